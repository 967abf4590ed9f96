#include "mappedfile.h"

// Nothing is mapped here (mappedfile.h says why), so a read never runs on
// mapped bytes.

MappedFile::~MappedFile() = default;

bool MappedFile::Map(NativeFile, std::uint64_t)
{
    return false;
}

bool MappedFile::InMemory(std::uint64_t, std::size_t) const
{
    return false;
}

bool ReadMapped(void (*read)(void* context), void* context)
{
    read(context);
    return true;
}
