#include "qorhash.h"
#include "qorhash_stream.h"

#include "platform/widetext.h"

#include <windows.h>

namespace {

struct HandleCloser {
    HANDLE handle;
    ~HandleCloser() { CloseHandle(handle); }
};

// The name CreateFileW is given. Relative names are made absolute first, as
// the process's current folder would otherwise count at the open. Names at or
// beyond the classic limit of 260 characters only open in the \\?\ form, which
// takes the name as it stands: GetFullPathNameW has already resolved "." and
// ".." and cut trailing dots and blanks, as the classic form would.
std::wstring SystemPath(const std::wstring& name)
{
    const DWORD needed = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return {};
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(name.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed)
        return {};
    full.resize(length);
    if (full.size() < MAX_PATH || full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\"))
        return full;
    if (full.starts_with(L"\\\\")) // \\server\share\...
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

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
    const std::wstring path = SystemPath(*wideName);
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
