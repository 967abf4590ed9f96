#pragma once

// The Windows side of TempSettingsStore: HKEY_CURRENT_USER is redirected, for
// this process only, to a fresh key of its own (RegOverridePredefKey), so the
// settings store writes beneath it and no test touches the user's settings.
// The key is deleted afterwards.

#include "platform/stregini.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <windows.h>

// Ways in which a value in the registry can be unusable as a setting.
enum class StoreDamage {
    Missing,    // no key Software\Morvelan yet
    NotAString, // the values hold a number and bytes, not strings
    BrokenText, // a string value that is no text: an unpaired surrogate
};

inline constexpr StoreDamage AllStoreDamages[] = {StoreDamage::Missing, StoreDamage::NotAString,
                                                  StoreDamage::BrokenText};

inline const char* DamageName(StoreDamage damage)
{
    switch (damage) {
    case StoreDamage::Missing:
        return "Missing";
    case StoreDamage::NotAString:
        return "NotAString";
    case StoreDamage::BrokenText:
        return "BrokenText";
    }
    return "?";
}

class TempSettingsStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device random;
        keyName_ = L"Software\\md5hashwerte-tests\\" + std::to_wstring(random());
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, keyName_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root_,
                                  nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, root_), ERROR_SUCCESS);
        savedSwitch_ = TStRegIni::ErrorSwitch();
        TStRegIni::SetErrorSwitch(true);
    }

    void TearDown() override
    {
        TStRegIni::SetErrorSwitch(savedSwitch_);
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        if (root_) {
            RegCloseKey(root_);
            RegDeleteTreeW(HKEY_CURRENT_USER, keyName_.c_str());
        }
    }

    // Stores raw data under Software\Morvelan, as another program could.
    void WriteRaw(const wchar_t* name, DWORD type, const void* data, DWORD bytes) const
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(root_, L"Software\\Morvelan", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const LONG result = RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), bytes);
        RegCloseKey(key);
        ASSERT_EQ(result, ERROR_SUCCESS);
    }

    // A value under Software\Morvelan as stored: its type and its data.
    struct RawValue {
        DWORD type = REG_NONE;
        std::wstring data; // the stored bytes as UTF-16 units, terminator included
        bool exists = false;
    };

    RawValue ReadRaw(const wchar_t* name) const
    {
        RawValue value;
        wchar_t buffer[1024] = {};
        DWORD bytes = sizeof buffer;
        if (RegGetValueW(root_, L"Software\\Morvelan", name, RRF_RT_ANY | RRF_NOEXPAND, &value.type, buffer, &bytes) ==
            ERROR_SUCCESS) {
            value.exists = true;
            value.data.assign(buffer, bytes / sizeof(wchar_t));
        }
        return value;
    }

    // Makes the values MD5Klein and MD5Gruppe unusable the given way.
    void Damage(StoreDamage damage) const
    {
        switch (damage) {
        case StoreDamage::Missing:
            return;
        case StoreDamage::NotAString: {
            const DWORD one = 1;
            ASSERT_NO_FATAL_FAILURE(WriteRaw(L"MD5Klein", REG_DWORD, &one, sizeof one));
            ASSERT_NO_FATAL_FAILURE(WriteRaw(L"MD5Gruppe", REG_BINARY, "1", 1));
            return;
        }
        case StoreDamage::BrokenText: {
            const wchar_t broken[] = {L'1', 0xD800, L'\0'};
            ASSERT_NO_FATAL_FAILURE(WriteRaw(L"MD5Klein", REG_SZ, broken, sizeof broken));
            ASSERT_NO_FATAL_FAILURE(WriteRaw(L"MD5Gruppe", REG_SZ, broken, sizeof broken));
            return;
        }
        }
    }

private:
    std::wstring keyName_;
    HKEY root_ = nullptr;
    bool savedSwitch_ = true;
};
