#include "console.h"

#include "platform/widetext.h"

#include <windows.h>

#include <algorithm>

namespace {

bool IsConsole(HANDLE handle)
{
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

// A console shows wide characters whatever its code page; a pipe or file
// gets the UTF-8 bytes as they are.
bool WriteTo(DWORD which, std::string_view bytes)
{
    const HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return false;
    if (IsConsole(handle)) {
        const std::optional<std::wstring> wide = WideFromUtf8(bytes);
        const std::wstring text = wide ? *wide : std::wstring(bytes.begin(), bytes.end());
        std::size_t done = 0;
        while (done < text.size()) {
            DWORD written = 0;
            const DWORD part = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 16 * 1024));
            if (!WriteConsoleW(handle, text.data() + done, part, &written, nullptr) || written == 0)
                return false;
            done += written;
        }
        return true;
    }
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD part = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
        if (!WriteFile(handle, bytes.data(), part, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

} // namespace

// The progress line overwrites itself with "\r" and ESC [K, which a console
// takes as commands only with virtual terminal processing on.
SystemConsole::SystemConsole()
{
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    errTerminal_ = GetConsoleMode(err, &mode) && SetConsoleMode(err, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

bool SystemConsole::Out(std::string_view bytes)
{
    return WriteTo(STD_OUTPUT_HANDLE, bytes);
}

void SystemConsole::Err(std::string_view bytes)
{
    WriteTo(STD_ERROR_HANDLE, bytes);
}

bool SystemConsole::ErrIsTerminal() const
{
    return errTerminal_;
}

std::int64_t SystemConsole::In(void* buffer, std::size_t count)
{
    const HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
    DWORD got = 0;
    const DWORD most = static_cast<DWORD>(std::min<std::size_t>(count, 1 << 30));
    if (ReadFile(handle, buffer, most, &got, nullptr))
        return got;
    const DWORD error = GetLastError();
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF)
        return 0;
    inError_ = "Input/output error";
    return -1;
}

std::string SystemConsole::InError() const
{
    return inError_;
}
