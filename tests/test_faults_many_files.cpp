// The window over 1,000 files of mixed sizes chosen at once through the real
// open dialog: every row agrees with md5sum, the peak memory does not grow
// with the sizes of the files, and the window's event loop keeps turning
// while they are read (its longest pause is printed).

#include "window_fixture.h"

#include "app/filedialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QListView>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int FileCount = 1000;
constexpr std::size_t MiB = 1024 * 1024;
constexpr std::size_t LargestSize = 96 * MiB;

QString FileName(int i)
{
    return QStringLiteral("f%1.bin").arg(i, 4, 10, QLatin1Char('0'));
}

// Sizes from 0 bytes up: most files below 100 KiB, the chunk boundaries
// around 16384, nine of 1 to 9 MiB and one of 96 MiB; about 190 MiB in all.
// The largest is big enough that reading it whole would dwarf what the
// sanitizer build holds back of freed memory (its quarantine).
std::vector<std::size_t> Sizes()
{
    std::vector<std::size_t> sizes(FileCount);
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    for (auto& size : sizes) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        size = state % (100 * 1024);
    }
    const std::size_t boundaries[] = {0, 1, 16383, 16384, 16385, 32768};
    std::copy(std::begin(boundaries), std::end(boundaries), sizes.begin());
    for (int k = 1; k <= 9; ++k)
        sizes[100 * k + 50] = k * MiB + 123;
    sizes[FileCount / 2] = LargestSize;
    return sizes;
}

// Writes `size` bytes of noise, different for every file.
void WriteNoise(const QString& path, std::size_t size, std::uint64_t seed)
{
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(QFile::encodeName(path).constData(), "wb"), std::fclose);
    ASSERT_TRUE(out);
    std::vector<std::uint64_t> block(8192);
    std::uint64_t state = seed * 0x2545F4914F6CDD1Du + 1;
    for (std::size_t written = 0; written < size;) {
        for (auto& word : block) {
            state ^= state << 13, state ^= state >> 7, state ^= state << 17;
            word = state;
        }
        const std::size_t part = std::min(size - written, block.size() * sizeof block[0]);
        ASSERT_EQ(std::fwrite(block.data(), 1, part, out.get()), part);
        written += part;
    }
}

// md5sum over every file of `folder` in one run: name to upper-case digest.
std::map<QString, QString> Md5sumAll(const QString& folder)
{
    const QByteArray command = "cd '" + QFile::encodeName(folder) + "' && md5sum -- f*.bin";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.constData(), "r"), ::pclose);
    std::map<QString, QString> digests;
    char line[512];
    while (pipe && std::fgets(line, sizeof line, pipe.get())) {
        const QString text = QString::fromLocal8Bit(line).trimmed();
        digests[text.mid(34)] = text.left(32).toUpper();
    }
    return digests;
}

long PeakMemoryKiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class ManyFilesTest : public WindowTest {
protected:
    // Chooses every file of the folder in the real open dialog the way a user
    // does with many files: Ctrl+A in its list, then "Open". (Typing 1,000
    // names into its name box works too, but the dialog then selects them one
    // by one, re-reading its whole selection each time: about a minute.)
    void ChooseAllInTheDialog()
    {
        OnNextModalDialog([this](QDialog* dialog) {
            auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(fileDialog, nullptr);
            fileDialog->setDirectory(folder_.path());
            auto* list = fileDialog->findChild<QListView*>(QStringLiteral("listView"));
            ASSERT_NE(list, nullptr);
            // The dialog lists a folder in the background; wait for all of it.
            ASSERT_TRUE(QTest::qWaitFor([list] { return list->model()->rowCount(list->rootIndex()) == FileCount; }, 30000));
            list->setFocus();
            QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
            AcceptFileDialog(fileDialog, "the selection of every file");
        });
        Get<QPushButton>("BCalc")->click();
    }
};

TEST_F(ManyFilesTest, ThousandFilesAgreeWithMd5sumInBoundedMemory)
{
    const auto sizes = Sizes();
    QStringList names;
    for (int i = 0; i < FileCount; ++i) {
        names << FileName(i);
        WriteNoise(folder_.filePath(names.back()), sizes[i], static_cast<std::uint64_t>(i));
        ASSERT_FALSE(HasFatalFailure());
    }
    const auto expected = Md5sumAll(folder_.path());
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(FileCount));

    // A timer that wants to tick every millisecond shows how long the event
    // loop went without turning while the files were read.
    ChooseAllInTheDialog();
    QElapsedTimer sinceTick;
    qint64 longestPause = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] { longestPause = std::max(longestPause, sinceTick.restart()); });
    sinceTick.start();
    ticker.start();
    WaitForDigests(*window_);
    ticker.stop();
    std::cout << "[ pause  ] longest pause of the event loop while " << FileCount << " files were read: "
              << longestPause << " ms\n";
    const auto rows = Rows();
    // The rows follow the dialog's order, which is its own affair (it depends
    // on how far it has sorted the folder); every file comes once.
    const QStringList chosen = Child<TFileDialog>(*window_, "OpenDialog")->Files();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(FileCount));
    ASSERT_EQ(chosen.size(), FileCount);
    QStringList listed;
    for (int i = 0; i < FileCount; ++i) {
        EXPECT_EQ(rows[i].first, QFileInfo(chosen[i]).fileName());
        EXPECT_EQ(rows[i].second, expected.at(rows[i].first)) << rows[i].first.toStdString();
        listed << rows[i].first;
    }
    listed.sort();
    EXPECT_EQ(listed, names);

    // F5 reads every file again, with no dialog around it: the peak grows by
    // what the rows and the reading cost, not by the files.
    const long before = PeakMemoryKiB();
    Get<QCheckBox>("CGruppe")->click();
    QTest::keyClick(Get<QWidget>("Liste"), Qt::Key_F5);
    WaitForDigests(*window_);
    const long after = PeakMemoryKiB();
    std::cout << "[ memory ] peak " << before << " KiB before and " << after << " KiB after reading " << FileCount
              << " files again (largest " << LargestSize / 1024 << " KiB)\n";
    const auto grouped = Rows();
    ASSERT_EQ(grouped.size(), static_cast<std::size_t>(FileCount));
    for (int i = 0; i < FileCount; ++i)
        EXPECT_EQ(QString(grouped[i].second).remove(' '), expected.at(grouped[i].first)) << grouped[i].first.toStdString();
    // Streamed in fixed chunks, the files leave no trace of their sizes in the
    // peak: far less growth than half the largest file. AddressSanitizer keeps
    // freed memory resident for a while (its quarantine), so the reading
    // buffers of both jobs count there: no bound to hold in that build.
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(static_cast<std::size_t>(after - before) * 1024, LargestSize / 2);
#endif
}

} // namespace
