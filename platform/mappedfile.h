#pragma once

// A stretch of a file open for digesting, or the whole of it, its bytes
// mapped into memory to be read where the system's cache holds them: a copy
// into a buffer would touch every byte once more, and on a small machine that
// copy, not the hashing, sets the pace.
//
// A mapped page that can no longer be read (the file was cut short under the
// mapping, or the disk fails) ends the process with a bus error unless the
// read runs under ReadMapped, which turns the error into a false result; a
// thread's work under it is then abandoned part way, so it must hold no lock
// and own no resource the jump would leak.
//
// POSIX systems map; on Windows, Map and Fetch give nothing and callers read
// the file: there a failed page is an exception that only structured
// exception handling catches, which GCC does not offer.

#include "platform/fileaccess.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Mappings start at multiples of this.
inline constexpr std::size_t MappedFileUnit = 64 * 1024;

class MappedFile {
public:
    // Bytes `offset` (a multiple of MappedFileUnit) to `offset + length` (1
    // or more) of `file`; null where the system cannot map them. Map leaves
    // the pages where they are, to be fetched from the disk as they are read;
    // Fetch brings them into memory here, on the caller's thread, in one
    // call, and gives null where it cannot (where the file has shrunk
    // already), so that a reader of them waits for no disk.
    static std::shared_ptr<const MappedFile> Map(NativeFile file, std::int64_t offset, std::uint64_t length);
    static std::shared_ptr<const MappedFile> Fetch(NativeFile file, std::int64_t offset, std::uint64_t length);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const std::uint8_t* Bytes() const { return bytes_; }
    std::int64_t Offset() const { return offset_; }
    std::size_t Length() const { return length_; }

    // Whether the system holds the `length` mapped bytes `at` bytes into the
    // mapping in memory now, so reading them waits for no disk. Asks the
    // file, which must still be open.
    bool InMemory(std::uint64_t at, std::size_t length) const;

private:
    MappedFile(NativeFile file, const std::uint8_t* bytes, std::int64_t offset, std::size_t length)
        : file_(file), bytes_(bytes), offset_(offset), length_(length)
    {
    }
    NativeFile file_;
    const std::uint8_t* bytes_;
    std::int64_t offset_;
    std::size_t length_;
};

// Runs `read(context)`, which reads mapped bytes; false when a page could not
// be read, and then `where` is the address it touched and `read` was cut off
// there: what it had changed is as far as it got. Any thread.
bool ReadMapped(void (*read)(void* context), void* context, const void*& where);

// ReadMapped over any callable.
template <class Read>
bool ReadMapped(Read& read, const void*& where)
{
    return ReadMapped([](void* r) { (*static_cast<Read*>(r))(); }, &read, where);
}
