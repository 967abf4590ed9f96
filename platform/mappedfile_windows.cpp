#include "mappedfile.h"

// Nothing is mapped here (mappedfile.h says why), so a read never runs on
// mapped bytes.

std::shared_ptr<const MappedFile> MappedFile::Map(NativeFile, std::int64_t, std::uint64_t)
{
    return nullptr;
}

std::shared_ptr<const MappedFile> MappedFile::Fetch(NativeFile, std::int64_t, std::uint64_t)
{
    return nullptr;
}

MappedFile::~MappedFile() = default;

bool MappedFile::InMemory(std::uint64_t, std::size_t) const
{
    return false;
}

bool ReadMapped(void (*read)(void* context), void* context, const void*&)
{
    read(context);
    return true;
}
