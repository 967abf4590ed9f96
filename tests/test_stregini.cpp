// The settings store's cases that hold alike on every system; each system's
// own cases (where and in what form the values are kept) are in
// test_stregini_<system>.cpp.

#include "platform/stregini.h"

#include "temp_settings_store.h"

#include <gtest/gtest.h>

namespace {

using StRegIniTest = TempSettingsStore;

TEST_F(StRegIniTest, AbsentValueOrSubkeyGivesTheDefault)
{
    TStRegIni store = OpenUserStore();
    EXPECT_EQ(store.ReadString("MD5Klein", "d"), "d"); // nothing stored yet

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

} // namespace
