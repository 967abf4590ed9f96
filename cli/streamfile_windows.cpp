#include "streamfile.h"

#include "platform/widetext.h"
#include "platform/winpath.h"

#include <windows.h>

namespace {

// The words md5sum would use for the commonest failures, so messages read
// alike on every system.
std::string ErrorText(DWORD error, bool folder)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
        return "No such file or directory";
    case ERROR_ACCESS_DENIED:
        return folder ? "Is a directory" : "Permission denied";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return "Device or resource busy";
    default:
        return "Input/output error";
    }
}

} // namespace

StreamFile::~StreamFile()
{
    if (open_)
        CloseHandle(handle_);
}

bool StreamFile::Open(const std::string& utf8Name)
{
    const std::optional<std::wstring> name = WideFromUtf8(utf8Name);
    const std::optional<std::wstring> wide = name ? std::optional(WindowsOpenPath(*name)) : std::nullopt;
    if (!wide || wide->empty()) {
        error_ = ErrorText(ERROR_INVALID_NAME, false);
        return false;
    }
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    if (folder) {
        error_ = ErrorText(ERROR_ACCESS_DENIED, true);
        return false;
    }
    handle_ = CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    open_ = handle_ != INVALID_HANDLE_VALUE;
    if (!open_)
        error_ = ErrorText(GetLastError(), false);
    return open_;
}

std::int64_t StreamFile::Read(void* buffer, std::size_t count)
{
    DWORD got = 0;
    const DWORD most = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
    if (ReadFile(handle_, buffer, most, &got, nullptr))
        return got;
    const DWORD error = GetLastError();
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF)
        return 0;
    error_ = ErrorText(error, false);
    return -1;
}

// Windows names no FIFO in the file system; its pipes and consoles are opened
// by names the engine turns away without waiting on them.
bool IsStreamOnly(const std::string&)
{
    return false;
}
