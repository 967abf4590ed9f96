#include "qorhash.h"
#include "qorhash_stream.h"

#include "platform/widetext.h"
#include "platform/winpath.h"

#include <windows.h>

namespace {

struct HandleCloser {
    HANDLE handle;
    ~HandleCloser() { CloseHandle(handle); }
};

} // namespace

std::int64_t SystemFileRead(NativeFile file, void* buffer, std::size_t count, std::int64_t offset)
{
    // The position travels with the read, as pread's does, so nothing depends
    // on the handle's own file pointer.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset));
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    DWORD delivered = 0;
    if (ReadFile(static_cast<HANDLE>(file), buffer, static_cast<DWORD>(count), &delivered, &at))
        return delivered;
    return GetLastError() == ERROR_HANDLE_EOF ? 0 : ReadFailed;
}

std::string FileMD5(const std::string& fileName, FileReadFunction read)
{
    const auto wideName = WideFromUtf8(fileName);
    if (!wideName || wideName->empty())
        return {};
    const std::wstring path = WindowsOpenPath(*wideName);
    if (path.empty())
        return {};
    // Others may go on reading, writing and even deleting the file while it is
    // digested; a folder does not open without backup semantics, so it fails
    // here already.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    const HandleCloser closer{file};

    // Pipes, consoles and devices would wait for input or never end.
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return {};
    return DigestWholeFile(file, read);
}
