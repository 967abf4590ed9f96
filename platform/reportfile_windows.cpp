#include "reportfile.h"

#include "platform/widetext.h"

#include <windows.h>

#include <algorithm>

bool SaveReportFile(const std::string& fileName, std::string_view content)
{
    const std::optional<std::wstring> wideName = WideFromUtf8(fileName);
    if (!wideName)
        return false;
    // A name that leads elsewhere than to a disk file (a device, a pipe, a
    // folder) is not opened at all.
    const DWORD attributes = GetFileAttributesW(wideName->c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
        return false;
    // Written in place: an existing file keeps its security, attributes and
    // hard links, as the system keeps them for any program that rewrites it.
    const HANDLE file = CreateFileW(wideName->c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // The room for all of the new content is taken before a byte of the old
    // is overwritten, so a full disk or quota leaves the old file as it was.
    LARGE_INTEGER oldSize{};
    bool written = GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &oldSize);
    if (written && static_cast<unsigned long long>(oldSize.QuadPart) < content.size()) {
        LARGE_INTEGER newSize{};
        newSize.QuadPart = static_cast<LONGLONG>(content.size());
        if (!SetFilePointerEx(file, newSize, nullptr, FILE_BEGIN) || !SetEndOfFile(file)) {
            if (SetFilePointerEx(file, oldSize, nullptr, FILE_BEGIN))
                SetEndOfFile(file);
            written = false;
        }
        written = written && SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN);
    }
    while (written && !content.empty()) {
        DWORD chunk = 0;
        written = WriteFile(file, content.data(), static_cast<DWORD>(std::min<std::size_t>(content.size(), 1 << 20)),
                            &chunk, nullptr) &&
                  chunk > 0;
        content.remove_prefix(chunk);
    }
    // Cut to the new content where the old was longer.
    written = written && SetEndOfFile(file);
    return CloseHandle(file) && written;
}
