// The settings store on Windows: string values in the registry under the
// current user's key, UTF-8 inside, UTF-16 in the registry.

#include "platform/stregini.h"

#include "temp_registry_store.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

TStRegIni OpenUserStore()
{
    TStRegIni store("C_USERS", true);
    store.SetCurSubKey("Software\\Morvelan");
    return store;
}

using StRegIniTest = TempSettingsStore;

// Each text is stored as the string value another Windows program reads: its
// UTF-16 form with one terminating zero, type REG_SZ; and reads back exactly.
TEST_F(StRegIniTest, TextsAreStoredAsStringValuesAndReadBackExactly)
{
    struct Value {
        const wchar_t* name;
        std::string text;
        std::wstring stored;
    };
    const std::vector<Value> values = {
        {L"MD5Klein", "0", L"0"},
        {L"MD5LoadPath", "C:\\Daten", L"C:\\Daten"},
        {L"MD5FontName", "Schrift \xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", L"Schrift \x00E4\x00F6\x00FC\x00DF"}, // äöüß
        {L"Greek", "\xCE\xB1\xCE\xB2\xCE\xB3", L"\x03B1\x03B2\x03B3"},                                   // αβγ
        {L"Chinese", "\xE4\xB8\xAD\xE6\x96\x87", L"\x4E2D\x6587"},                                       // 中文
        {L"Emoji", "\xF0\x9F\x98\x80", L"\xD83D\xDE00"},                                                 // 😀
        {L"Empty", "", L""},
        {L"Markup", "\"quoted\" ; # = , [x] %41 @String(x)", L"\"quoted\" ; # = , [x] %41 @String(x)"},
        {L"Controls", "tab\there\r\n", L"tab\there\r\n"},
        {L"Long", std::string(255, 'x'), std::wstring(255, L'x')},
    };
    {
        TStRegIni store = OpenUserStore();
        for (const auto& v : values)
            store.WriteString(std::string(v.name, v.name + std::wcslen(v.name)), v.text);
    }
    const TStRegIni store = OpenUserStore();
    for (const auto& v : values) {
        const std::string name(v.name, v.name + std::wcslen(v.name));
        EXPECT_EQ(store.ReadString(name, "<absent>"), v.text) << name;
        const RawValue raw = ReadRaw(v.name);
        EXPECT_EQ(raw.type, static_cast<DWORD>(REG_SZ)) << name;
        EXPECT_EQ(raw.data, v.stored + L'\0') << name;
    }
}

// Values other programs stored (the earlier Windows program among them, whose
// texts were Windows-1252) are read as the text they show.
TEST_F(StRegIniTest, StringValuesOfOtherProgramsAreReadAsText)
{
    struct Stored {
        const wchar_t* name;
        std::wstring data; // exactly the stored units
        std::string text;
    };
    const Stored values[] = {
        {L"MD5LoadPath", std::wstring(L"C:\\M\x00FCller\\Daten") + L'\0', "C:\\M\xC3\xBCller\\Daten"},
        {L"NoTerminator", L"17", "17"},
        {L"TwoTerminators", std::wstring(L"1\0\0", 3), "1"},
        {L"ZeroInside", std::wstring(L"ab\0cd", 6), "ab"}, // a string ends at its zero
    };
    for (const auto& v : values)
        ASSERT_NO_FATAL_FAILURE(
            WriteRaw(v.name, REG_SZ, v.data.data(), static_cast<DWORD>(v.data.size() * sizeof(wchar_t))));
    const TStRegIni store = OpenUserStore();
    for (const auto& v : values)
        EXPECT_EQ(store.ReadString(std::string(v.name, v.name + std::wcslen(v.name)), "<absent>"), v.text);
}

TEST_F(StRegIniTest, AbsentValueOrSubkeyGivesTheDefault)
{
    TStRegIni store = OpenUserStore();
    EXPECT_EQ(store.ReadString("MD5Klein", "d"), "d"); // no key yet

    store.WriteString("MD5Klein", "1");
    EXPECT_EQ(store.ReadString("MD5Gruppe", "d"), "d");
    EXPECT_EQ(store.ReadString("MD5Gruppe", ""), "");

    const char* otherKeys[] = {"Software\\Andere", "Software", "Morvelan", ""};
    for (const char* key : otherKeys) {
        store.SetCurSubKey(key);
        EXPECT_EQ(store.ReadString("MD5Klein", "d"), "d") << key;
    }
    store.SetCurSubKey("Software\\Morvelan");
    EXPECT_EQ(store.ReadString("MD5Klein", "d"), "1");
}

TEST_F(StRegIniTest, OnlyTheUsersRootInRegistryModeOpens)
{
    EXPECT_NO_THROW(TStRegIni("C_USERS", true));
    EXPECT_THROW(TStRegIni("C_USERS", false), EStRegIniError);
    EXPECT_THROW(TStRegIni("C_LOCAL_MACHINE", true), EStRegIniError);
    EXPECT_THROW(TStRegIni("", true), EStRegIniError);
    TStRegIni::SetErrorSwitch(false); // no fallback store exists, so the switch does not matter
    EXPECT_THROW(TStRegIni("c_users", true), EStRegIniError);
}

// Bytes that are not UTF-8 have no UTF-16 form; storing a replaced character
// would store another text. The write fails and stores nothing.
TEST_F(StRegIniTest, TextThatIsNotUtf8IsNotWritten)
{
    TStRegIni store = OpenUserStore();
    const std::string ansi = "\xE4\xF6\xFC"; // Windows-1252 äöü
    EXPECT_THROW(store.WriteString("Ansi", ansi), EStRegIniError);
    TStRegIni::SetErrorSwitch(false);
    EXPECT_NO_THROW(store.WriteString("Ansi", ansi));
    EXPECT_FALSE(ReadRaw(L"Ansi").exists);
}

class StRegIniDamaged : public TempSettingsStore, public ::testing::WithParamInterface<StoreDamage> {};

// A value that is no text fails to read while the switch is on and gives the
// default while it is off; writing replaces it by a string value.
TEST_P(StRegIniDamaged, FailuresThrowOnlyWhileTheSwitchIsOn)
{
    ASSERT_NO_FATAL_FAILURE(Damage(GetParam()));
    TStRegIni store = OpenUserStore();
    const bool readFails = GetParam() != StoreDamage::Missing;

    TStRegIni::SetErrorSwitch(true);
    if (readFails)
        EXPECT_THROW(store.ReadString("MD5Klein", "d"), EStRegIniError);
    else
        EXPECT_EQ(store.ReadString("MD5Klein", "d"), "d");
    TStRegIni::SetErrorSwitch(false);
    EXPECT_EQ(store.ReadString("MD5Klein", "d"), "d");

    TStRegIni::SetErrorSwitch(true);
    EXPECT_NO_THROW(store.WriteString("MD5Klein", "1"));
    EXPECT_EQ(store.ReadString("MD5Klein", "d"), "1");
}

INSTANTIATE_TEST_SUITE_P(Damages, StRegIniDamaged, ::testing::ValuesIn(AllStoreDamages),
                         [](const auto& info) { return std::string(DamageName(info.param)); });

} // namespace
