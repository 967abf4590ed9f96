// The settings store on Linux: one ini file in the user's configuration
// folder, which every copy of the program reads and writes.

#include "platform/stregini.h"

#include "temp_settings_store.h"

#include <gtest/gtest.h>

#include <QDir>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// A pipe on which children wait: they start when the parent closes it.
struct StartGate {
    int readEnd = -1;
    int writeEnd = -1;
};

// Runs body in a child process, which reads nothing the parent has cached.
// ExitStatus gives 0 when body returned and 1 when it threw.
pid_t StartChild(const std::function<void()>& body, StartGate gate = {})
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (gate.writeEnd >= 0)
        close(gate.writeEnd);
    char ignored;
    if (gate.readEnd >= 0 && read(gate.readEnd, &ignored, 1) < 0)
        _exit(2);
    try {
        body();
    } catch (...) {
        _exit(1);
    }
    _exit(0);
}

int ExitStatus(pid_t pid)
{
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

using StRegIniTest = TempSettingsStore;

TEST_F(StRegIniTest, TextsWrittenByOneRunReadBackExactlyInTheNext)
{
    struct Value {
        std::string name, text;
    };
    const std::vector<Value> values = {
        {"MD5Klein", "0"},
        {"MD5Gruppe", "1"},
        {"MD5LoadPath", "C:\\Daten"},
        {"MD5SavePath", " /home/x "},
        {"MD5FontName", "Schrift \xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F"}, // UTF-8 äöüß
        {"Ansi", "\xE4\xF6\xFC"},                                      // Windows-1252, not UTF-8
        {"Empty", ""},
        {"Markup", "\"quoted\" ; # = , [x] %41"},
        {"Prefix", "@String(x)"},
        {"Controls", std::string("tab\there\r\nzero\0end", 18)},
        {"Long", std::string(255, 'x')},
    };
    const pid_t writer = StartChild([&] {
        TStRegIni store = OpenUserStore();
        for (const auto& v : values)
            store.WriteString(v.name, v.text);
    });
    ASSERT_EQ(ExitStatus(writer), 0);

    const TStRegIni store = OpenUserStore();
    for (const auto& v : values)
        EXPECT_EQ(store.ReadString(v.name, "<absent>"), v.text) << v.name;
}

TEST_F(StRegIniTest, StoreIsOneFileInTheConfigFolderKeepingTheRegistryNames)
{
    TStRegIni store = OpenUserStore();
    store.WriteString("MD5Klein", "1");
    store.WriteString("MD5LoadPath", "/home/x");

    // Nothing else is left behind: no lock file, no half-written copy.
    EXPECT_EQ(QDir(StoreFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"md5hashwerte.ini"});
    const QByteArray contents = StoreFileContents();
    EXPECT_TRUE(contents.startsWith("[Software]\n")) << contents.toStdString();
    EXPECT_TRUE(contents.contains("\nMorvelan\\MD5Klein=1\n")) << contents.toStdString();
    EXPECT_TRUE(contents.contains("\nMorvelan\\MD5LoadPath=/home/x\n")) << contents.toStdString();
}

TEST_F(StRegIniTest, TwoProcessesWritingAtOnceLoseNothing)
{
    constexpr int WritesPerChild = 25;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const StartGate gate{fds[0], fds[1]};
    pid_t children[2];
    for (int child = 0; child < 2; ++child) {
        children[child] = StartChild([child] {
            TStRegIni store = OpenUserStore();
            for (int k = 0; k < WritesPerChild; ++k) {
                store.WriteString("MD5LoadPath", "/child" + std::to_string(child));
                store.WriteString("Child" + std::to_string(child) + "_" + std::to_string(k), std::to_string(k));
            }
        }, gate);
    }
    // Closing the write end releases both children at the same moment.
    close(gate.readEnd);
    close(gate.writeEnd);
    for (pid_t child : children)
        ASSERT_EQ(ExitStatus(child), 0);

    const TStRegIni store = OpenUserStore();
    const std::string last = store.ReadString("MD5LoadPath", "<absent>");
    EXPECT_TRUE(last == "/child0" || last == "/child1") << last;
    for (int child = 0; child < 2; ++child)
        for (int k = 0; k < WritesPerChild; ++k)
            EXPECT_EQ(store.ReadString("Child" + std::to_string(child) + "_" + std::to_string(k), "<lost>"),
                      std::to_string(k));
}

TEST_F(StRegIniTest, ARepairedStoreWorksAgain)
{
    ASSERT_NO_FATAL_FAILURE(Damage(StoreDamage::Garbage));
    TStRegIni store = OpenUserStore();
    EXPECT_THROW(store.ReadString("MD5Klein", "d"), EStRegIniError);
    EXPECT_THROW(store.WriteString("MD5Klein", "0"), EStRegIniError);

    ASSERT_NO_FATAL_FAILURE(WriteStoreFile("[Software]\nMorvelan\\MD5Klein=1\n"));
    EXPECT_EQ(store.ReadString("MD5Klein", "d"), "1");
    store.WriteString("MD5Gruppe", "1");
    EXPECT_EQ(store.ReadString("MD5Gruppe", "d"), "1");
}

struct DamageCase {
    StoreDamage damage;
    bool readFails;
    bool writeFails;
};

void PrintTo(const DamageCase& c, std::ostream* out)
{
    *out << DamageName(c.damage);
}

class StRegIniDamaged : public TempSettingsStore, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(StRegIniDamaged, FailuresThrowOnlyWhileTheSwitchIsOn)
{
    const DamageCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Damage(c.damage));
    const QByteArray before = StoreFileContents();
    TStRegIni store = OpenUserStore();

    TStRegIni::SetErrorSwitch(true);
    if (c.readFails)
        EXPECT_THROW(store.ReadString("MD5Klein", "d"), EStRegIniError);
    else
        EXPECT_EQ(store.ReadString("MD5Klein", "d"), "d");
    if (c.writeFails)
        EXPECT_THROW(store.WriteString("MD5Gruppe", "1"), EStRegIniError);
    else
        EXPECT_NO_THROW(store.WriteString("MD5Gruppe", "1"));

    TStRegIni::SetErrorSwitch(false);
    EXPECT_EQ(store.ReadString("MD5Klein", "d"), "d");
    EXPECT_NO_THROW(store.WriteString("MD5Gruppe", "2"));
    EXPECT_EQ(store.ReadString("MD5Gruppe", "d"), c.writeFails ? "d" : "2");
    if (c.writeFails) {
        EXPECT_EQ(StoreFileContents(), before); // a damaged store is left as it was
    }
}

INSTANTIATE_TEST_SUITE_P(Damages, StRegIniDamaged,
                         ::testing::Values(DamageCase{StoreDamage::Missing, false, false},
                                           DamageCase{StoreDamage::Garbage, true, true},
                                           DamageCase{StoreDamage::BadLine, true, true},
                                           DamageCase{StoreDamage::FolderInPlace, true, true},
                                           DamageCase{StoreDamage::ConfigFolderIsFile, false, true},
                                           DamageCase{StoreDamage::Huge, true, true}),
                         [](const auto& info) { return std::string(DamageName(info.param.damage)); });

} // namespace
