#pragma once

// FileAccess: opening a file to digest it and reading it to its end, with the
// rules that FileMD5 and the hashing engine share, so both give the same
// digest of the same file. No Qt; one implementation file per system.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

// An open file as the system names it: a descriptor on POSIX systems, a
// handle on Windows.
#ifdef _WIN32
using NativeFile = void*;
#else
using NativeFile = int;
#endif

// What a read gives besides a count of bytes.
inline constexpr std::int64_t ReadFailed = -1;
// A signal ended the read before any byte arrived; nothing is wrong with the file.
inline constexpr std::int64_t ReadInterrupted = -2;

// A read of up to `count` bytes at byte `offset` of `file`, giving the number
// delivered (0 at the end of the file), ReadFailed or ReadInterrupted. Tests
// pass readers of their own that fail on purpose.
using FileReadFunction = std::int64_t (*)(NativeFile file, void* buffer, std::size_t count, std::int64_t offset);

// The system's positioned read (pread; ReadFile with the offset in an
// OVERLAPPED), which leaves the file's own position alone.
std::int64_t SystemFileRead(NativeFile file, void* buffer, std::size_t count, std::int64_t offset);

// What SystemFileReadIfCached gives for bytes the system would first have to
// fetch from the disk.
inline constexpr std::int64_t ReadWouldWait = -3;

// SystemFileRead of bytes the system already holds in memory only: what it
// holds from `offset` on (0 at the end of the file), or ReadWouldWait when
// the read would wait for the disk. Also ReadWouldWait for any failure and
// wherever the system cannot read this way (Windows): the caller then reads
// the ordinary way, with its retries.
std::int64_t SystemFileReadIfCached(NativeFile file, void* buffer, std::size_t count, std::int64_t offset);

// The next piece of a file: up to `count` bytes at `position` through `read`.
// A failing read is tried 3 times in all at the same position and an
// interrupted one up to 1000 times in a row before the file is given up: a
// digest that skipped a piece would be a wrong digest shown as right, and a
// read interrupted for good would never end. Gives the bytes delivered (0 at
// the end of the file) or ReadFailed when the file is given up.
std::int64_t ReadPiece(NativeFile file, FileReadFunction read, void* buffer, std::size_t count, std::int64_t position);

// Why a file does not open for digesting.
enum class OpenResult {
    Opened,
    Missing,    // no such file, or a name no system call takes
    NotAFile,   // a folder, FIFO, pipe, socket, device or console
    Unreadable, // exists but may not be read (rights, held without sharing)
};

// What a change of a file while it is read shows in. `modified` counts in the
// system's own unit (nanoseconds on POSIX, 100 ns on Windows).
struct FileIdentity {
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// A file open for digesting, closed when it goes. Opened for reading only,
// sharing reading, writing and deletion with everyone else, and never waiting:
// POSIX opens without blocking (a FIFO would wait for a writer) and without
// becoming the controlling terminal; only plain disk files are kept open.
// The system is told the file is read from start to end.
class DigestFile {
public:
    DigestFile() = default;
    ~DigestFile();
    DigestFile(const DigestFile&) = delete;
    DigestFile& operator=(const DigestFile&) = delete;

    // Opens `utf8Name`, closing the file held before.
    OpenResult Open(const std::string& utf8Name);
    void Close();
    bool IsOpen() const { return open_; }
    NativeFile Native() const { return file_; }

    // The file's size and modification time as the system states them now;
    // nothing when it cannot say.
    std::optional<FileIdentity> Identity() const;
    // The same, as the system stated them when the file was opened (the
    // opening asks anyway, whether it is a plain file).
    const FileIdentity& IdentityAtOpening() const { return opened_; }

private:
    NativeFile file_{};
    bool open_ = false;
    FileIdentity opened_;
};

// What a file looks like before it is opened: whether it is there, the size
// it claims, and whether it lies on a rotational disk, where reading several
// files at once would make the heads jump between them.
struct FileFacts {
    bool found = false;
    bool plain = false; // a plain disk file, not a folder, FIFO, device or socket
    std::uint64_t size = 0;
    bool rotational = false;
};

// Looks files up, asking the system about each disk once. A disk whose kind
// cannot be learned counts as not rotational.
class FileSurvey {
public:
    FileFacts LookUp(const std::string& utf8Name);

private:
    std::map<std::string, bool> rotationalDisks_; // by the system's name of the disk
};
