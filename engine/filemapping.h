#pragma once

// A stretch of a file the system holds in memory, mapped so the hasher reads
// it in place: reading it into the batches would copy every byte once more,
// and on a small machine that copy, not the hashing, sets the pace of many
// files in lanes.
//
// A mapped file that shrinks while it is mapped leaves bytes that can no
// longer be read, and touching one is a fault that would end the program.
// Whatever reads mapped bytes does so inside ReadMapped, which turns that
// fault into a false return.

#include "platform/fileaccess.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class FileMapping {
public:
    // Bytes `offset` (a multiple of FileMappingUnit) to `offset + length` of
    // `file`, their pages in place, fetched from the disk here where the
    // system did not hold them; null where the system cannot map them.
    static std::shared_ptr<const FileMapping> Map(NativeFile file, std::int64_t offset, std::size_t length);
    ~FileMapping();
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;

    const std::uint8_t* Bytes() const { return bytes_; }
    std::int64_t Offset() const { return offset_; }
    std::size_t Length() const { return length_; }

private:
    FileMapping(const std::uint8_t* bytes, std::int64_t offset, std::size_t length)
        : bytes_(bytes), offset_(offset), length_(length)
    {
    }
    const std::uint8_t* bytes_;
    std::int64_t offset_;
    std::size_t length_;
};

// Mappings start at multiples of this.
inline constexpr std::size_t FileMappingUnit = 64 * 1024;

// Runs `work(context)`; false when it touched a mapped byte its file no
// longer has, and then `where` is that byte's address and `work` was cut off
// there: what it had changed is as far as it got.
bool ReadMapped(void (*work)(void*), void* context, const void*& where);

// ReadMapped over any callable.
template <class Work>
bool ReadMapped(Work& work, const void*& where)
{
    return ReadMapped([](void* w) { (*static_cast<Work*>(w))(); }, &work, where);
}
