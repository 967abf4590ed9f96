#include "fileaccess.h"

#include "widetext.h"
#include "winpath.h"

#include <windows.h>
#include <winioctl.h>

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

std::int64_t SystemFileReadIfCached(NativeFile, void*, std::size_t, std::int64_t)
{
    // Windows cannot read only what its cache holds: every read may wait.
    return ReadWouldWait;
}

namespace {

// The name as the system opens it: UTF-16, in the \\?\ form when long. Empty
// when the name cannot be one (not UTF-8, empty).
std::wstring SystemName(const std::string& utf8Name)
{
    const auto wideName = WideFromUtf8(utf8Name);
    if (!wideName || wideName->empty())
        return {};
    return WindowsOpenPath(*wideName);
}

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    return {(std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
            static_cast<std::int64_t>((std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                      info.ftLastWriteTime.dwLowDateTime)};
}

bool IsFolder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace

DigestFile::~DigestFile()
{
    Close();
}

void DigestFile::Close()
{
    if (open_)
        CloseHandle(static_cast<HANDLE>(file_));
    open_ = false;
}

OpenResult DigestFile::Open(const std::string& utf8Name)
{
    Close();
    const std::wstring path = SystemName(utf8Name);
    if (path.empty())
        return OpenResult::Missing;
    // Others may go on reading, writing and even deleting the file while it is
    // digested; a folder does not open without backup semantics, so it fails
    // here already.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
            return OpenResult::Missing;
        default:
            return IsFolder(path) ? OpenResult::NotAFile : OpenResult::Unreadable;
        }
    }
    // Pipes, consoles and devices would wait for input or never end.
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(file);
        return OpenResult::NotAFile;
    }
    opened_ = IdentityOf(info);
    file_ = file;
    open_ = true;
    return OpenResult::Opened;
}

std::optional<FileIdentity> DigestFile::Identity() const
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!open_ || !GetFileInformationByHandle(static_cast<HANDLE>(file_), &info))
        return std::nullopt;
    return IdentityOf(info);
}

namespace {

// Whether the volume whose root is `volumeRoot` (C:\, or \\?\Volume{...}\)
// incurs a seek penalty, as a spinning disk does. Nothing when the system
// does not say (network shares, virtual disks, Wine).
std::optional<bool> VolumeSeeks(const std::wstring& volumeRoot)
{
    // The volume's device: its root without the closing backslash, opened
    // without any access right, which is all the query needs.
    std::wstring device = volumeRoot;
    if (!device.empty() && device.back() == L'\\')
        device.pop_back();
    if (device.size() == 2 && device[1] == L':')
        device = L"\\\\.\\" + device;
    const HANDLE volume = CreateFileW(device.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      0, nullptr);
    if (volume == INVALID_HANDLE_VALUE)
        return std::nullopt;
    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = StorageDeviceSeekPenaltyProperty;
    query.QueryType = PropertyStandardQuery;
    DEVICE_SEEK_PENALTY_DESCRIPTOR answer{};
    DWORD returned = 0;
    const BOOL asked = DeviceIoControl(volume, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, &answer,
                                       sizeof answer, &returned, nullptr);
    CloseHandle(volume);
    if (!asked || returned < sizeof answer)
        return std::nullopt;
    return answer.IncursSeekPenalty != FALSE;
}

} // namespace

FileFacts FileSurvey::LookUp(const std::string& utf8Name)
{
    const std::wstring path = SystemName(utf8Name);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (path.empty() || !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return {};
    FileFacts facts;
    facts.found = true;
    // Pipes and consoles have names of their own that opening turns away.
    facts.plain = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    if (facts.plain)
        facts.size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    wchar_t root[MAX_PATH + 1] = {};
    if (!GetVolumePathNameW(path.c_str(), root, MAX_PATH))
        return facts;
    const auto disk = Utf8FromWide(root);
    if (!disk)
        return facts;
    auto known = rotationalDisks_.find(*disk);
    if (known == rotationalDisks_.end())
        known = rotationalDisks_.emplace(*disk, VolumeSeeks(root).value_or(false)).first;
    facts.rotational = known->second;
    return facts;
}
