#include "filemapping.h"

// Windows reports a view's byte that its shrunk file no longer has as an
// in-page error that only structured exception handling catches, which
// nothing else here uses: the engine reads every file into its batches.

std::shared_ptr<const FileMapping> FileMapping::Map(NativeFile, std::int64_t, std::size_t)
{
    return nullptr;
}

FileMapping::~FileMapping() = default;

bool ReadMapped(void (*work)(void*), void* context, const void*&)
{
    work(context);
    return true;
}
