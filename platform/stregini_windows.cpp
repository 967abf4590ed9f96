#include "stregini.h"

#include "widetext.h"

#include <optional>
#include <windows.h>

namespace {

bool errorSwitch = true;

// Reports a failed operation: an exception while the switch is on. Returns
// when the switch is off, so the caller goes on with its fallback.
void Fail(const std::string& message)
{
    if (errorSwitch)
        throw EStRegIniError(message);
}

std::string SystemMessage(LONG code)
{
    return "system error " + std::to_string(code);
}

struct KeyCloser {
    HKEY key;
    ~KeyCloser() { RegCloseKey(key); }
};

// A REG_SZ value's data as text: the string ends at its first zero character,
// as every program reading the value takes it; data without a terminating
// zero ends with the data.
std::wstring TextOfStringData(const std::wstring& data)
{
    return data.substr(0, data.find(L'\0'));
}

} // namespace

TStRegIni::TStRegIni(std::string_view rootName, bool registryMode)
{
    if (rootName != "C_USERS" || !registryMode)
        throw EStRegIniError("settings store: only the current user's root C_USERS in registry mode exists, not \"" +
                             std::string(rootName) + "\"");
    location_ = "HKEY_CURRENT_USER";
}

void TStRegIni::SetCurSubKey(std::string_view subKey)
{
    subKey_.assign(subKey);
}

std::string TStRegIni::QualifiedName(std::string_view name) const
{
    return subKey_.empty() ? std::string(name) : subKey_ + '\\' + std::string(name);
}

std::string TStRegIni::ReadString(std::string_view name, std::string_view defaultValue) const
{
    const std::string what = "settings store: reading " + location_ + "\\" + QualifiedName(name);
    const auto wideKey = WideFromUtf8(subKey_);
    const auto wideName = WideFromUtf8(name);
    if (!wideKey || !wideName) {
        Fail(what + ": the name is not UTF-8 text");
        return std::string(defaultValue);
    }
    HKEY key = nullptr;
    LONG result = RegOpenKeyExW(HKEY_CURRENT_USER, wideKey->c_str(), 0, KEY_QUERY_VALUE, &key);
    if (result == ERROR_FILE_NOT_FOUND)
        return std::string(defaultValue);
    if (result != ERROR_SUCCESS) {
        Fail(what + ": " + SystemMessage(result));
        return std::string(defaultValue);
    }
    const KeyCloser closer{key};

    // Another program may change the value between asking its size and
    // reading it; then the size is asked again.
    DWORD type = 0;
    DWORD bytes = 0;
    std::wstring data;
    do {
        result = RegQueryValueExW(key, wideName->c_str(), nullptr, &type, nullptr, &bytes);
        if (result != ERROR_SUCCESS)
            break;
        data.assign(bytes / sizeof(wchar_t) + 1, L'\0');
        bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        result = RegQueryValueExW(key, wideName->c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &bytes);
    } while (result == ERROR_MORE_DATA);
    if (result == ERROR_FILE_NOT_FOUND)
        return std::string(defaultValue);
    if (result != ERROR_SUCCESS) {
        Fail(what + ": " + SystemMessage(result));
        return std::string(defaultValue);
    }
    if (type != REG_SZ) {
        Fail(what + ": not a string value");
        return std::string(defaultValue);
    }
    data.resize(bytes / sizeof(wchar_t));
    const auto text = Utf8FromWide(TextOfStringData(data));
    if (!text) {
        Fail(what + ": the value is not text");
        return std::string(defaultValue);
    }
    return *text;
}

void TStRegIni::WriteString(std::string_view name, std::string_view value)
{
    const std::string what = "settings store: writing " + location_ + "\\" + QualifiedName(name);
    const auto wideKey = WideFromUtf8(subKey_);
    const auto wideName = WideFromUtf8(name);
    const auto wideValue = WideFromUtf8(value);
    if (!wideKey || !wideName || !wideValue) {
        // Bytes that are no UTF-8 have no UTF-16 form; a replaced character
        // would store another text than the one given.
        Fail(what + ": not UTF-8 text");
        return;
    }
    HKEY key = nullptr;
    LONG result = RegCreateKeyExW(HKEY_CURRENT_USER, wideKey->c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_SET_VALUE, nullptr, &key, nullptr);
    if (result != ERROR_SUCCESS) {
        Fail(what + ": " + SystemMessage(result));
        return;
    }
    const KeyCloser closer{key};
    // A string value holds its terminating zero.
    const DWORD bytes = static_cast<DWORD>((wideValue->size() + 1) * sizeof(wchar_t));
    result = RegSetValueExW(key, wideName->c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wideValue->c_str()), bytes);
    if (result != ERROR_SUCCESS)
        Fail(what + ": " + SystemMessage(result));
}

void TStRegIni::SetErrorSwitch(bool on)
{
    errorSwitch = on;
}

bool TStRegIni::ErrorSwitch()
{
    return errorSwitch;
}
