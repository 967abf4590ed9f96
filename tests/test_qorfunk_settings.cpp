#include "support/qorfunk.h"

#include "platform/stregini.h"
#ifdef _WIN32
#include "temp_registry_store.h"
#else
#include "temp_settings_store.h"
#endif

#include <gtest/gtest.h>

#include <string>

namespace {

TStRegIni OpenUserStore()
{
    TStRegIni store("C_USERS", true);
    store.SetCurSubKey("Software\\Morvelan");
    return store;
}

using SettingsTest = TempSettingsStore;

TEST_F(SettingsTest, ReadSettingGivesTheWrittenTextOrTheDefault)
{
    TStRegIni store = OpenUserStore();
    WriteSetting(store, "MD5Klein", "1");
    WriteSetting(store, "MD5LoadPath", " C:\\Daten ");
    EXPECT_EQ(ReadSetting(store, "MD5Klein", "").view(), "1");
    EXPECT_EQ(ReadSetting(store, "MD5LoadPath", "").view(), " C:\\Daten ");
    EXPECT_EQ(ReadSetting(store, "MD5Gruppe", "").view(), "");
    EXPECT_EQ(ReadSetting(store, "MD5Gruppe", "nein").view(), "nein");
}

TEST_F(SettingsTest, NamesAndDefaultsAreCutTo80)
{
    TStRegIni store = OpenUserStore();
    const std::string longName = std::string(80, 'N') + "Rest";
    WriteSetting(store, longName, "v");
    EXPECT_EQ(store.ReadString(longName.substr(0, 80), "<absent>"), "v");
    EXPECT_EQ(store.ReadString(longName, "<absent>"), "<absent>");
    EXPECT_EQ(ReadSetting(store, longName, "").view(), "v");

    EXPECT_EQ(ReadSetting(store, "MD5Gruppe", std::string(100, 'd')).view(), std::string(80, 'd'));
}

TEST_F(SettingsTest, StoredTextLongerThan255IsCut)
{
    TStRegIni store = OpenUserStore();
    store.WriteString("MD5LoadPath", std::string(300, 'p'));
    EXPECT_EQ(ReadSetting(store, "MD5LoadPath", "").view(), std::string(255, 'p'));
}

class SettingsOnDamagedStore : public TempSettingsStore, public ::testing::WithParamInterface<StoreDamage> {};

TEST_P(SettingsOnDamagedStore, ReadSettingGivesTheDefaultAndLeavesTheSwitchOn)
{
    ASSERT_NO_FATAL_FAILURE(Damage(GetParam()));
    TStRegIni store = OpenUserStore();
    for (const bool switchBefore : {true, false}) {
        TStRegIni::SetErrorSwitch(switchBefore);
        ShortText read;
        EXPECT_NO_THROW(read = ReadSetting(store, "MD5Klein", "d"));
        EXPECT_EQ(read.view(), "d");
        EXPECT_TRUE(TStRegIni::ErrorSwitch()) << "switch before: " << switchBefore;
    }
}

TEST_P(SettingsOnDamagedStore, WriteSettingNeverThrowsAndLeavesTheSwitchAlone)
{
    ASSERT_NO_FATAL_FAILURE(Damage(GetParam()));
    TStRegIni store = OpenUserStore();
    for (const bool switchBefore : {true, false}) {
        TStRegIni::SetErrorSwitch(switchBefore);
        EXPECT_NO_THROW(WriteSetting(store, "MD5Gruppe", "1"));
        EXPECT_EQ(TStRegIni::ErrorSwitch(), switchBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Damages, SettingsOnDamagedStore,
                         ::testing::ValuesIn(AllStoreDamages),
                         [](const auto& info) { return std::string(DamageName(info.param)); });

} // namespace
