#pragma once

// A file open for digesting, its bytes mapped into memory to be read where
// the system's cache holds them, without a copy into a buffer.
//
// A mapped page that can no longer be read (the file was cut short under the
// mapping, or the disk fails) ends the process with a bus error unless the
// read runs under ReadMapped, which turns the error into a false result; a
// thread's work under it is then abandoned part way, so it must hold no lock
// and own no resource the jump would leak.
//
// POSIX systems map; on Windows, Map gives nothing and callers read the file:
// there a failed page is an exception that only structured exception
// handling catches, which GCC does not offer.

#include "platform/fileaccess.h"

#include <cstddef>
#include <cstdint>

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps the first `size` bytes (1 or more) of `file` for reading; whether
    // it could.
    bool Map(NativeFile file, std::uint64_t size);
    const std::uint8_t* Data() const { return data_; }

    // Whether the system holds the `length` mapped bytes at `offset` in
    // memory now, so reading them waits for no disk.
    bool InMemory(std::uint64_t offset, std::size_t length) const;

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// Runs `read(context)`, which reads mapped bytes only; false, with the read
// abandoned where it failed, when a page could not be read. Any thread.
bool ReadMapped(void (*read)(void* context), void* context);
