// Big lists through the real window on Qt's offscreen platform: what a
// million-line checksum file, a dropped folder of a hundred thousand files
// and options toggled over a million rows cost in memory and in the longest
// time the event loop does not answer. There is no peer to run beside these:
// the figures are held against fixed targets.
//
// Each case runs three times, each run in a process of its own (so its peak
// resident memory is its own); the medians are printed.
//
//   bench_big_lists FOLDER          every case, its files made in FOLDER
//   bench_big_lists --run CASE DIR  one run of CASE over the files in DIR

#include "app/md50.h"
#include "hash/hashunits.h"
#include "platform/timeseparator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

constexpr int SumsLines = 1000000;
constexpr int FolderFiles = 100000;
constexpr int Runs = 3;

// The longest gap between two ticks of a fast timer: the longest the event
// loop did not answer.
class PauseWatch : public QObject {
public:
    PauseWatch()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(2);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
        clock_.start();
        timer_.start();
        Reset();
    }
    void Reset()
    {
        last_ = clock_.nsecsElapsed();
        longest_ = 0;
    }
    double LongestMs() const { return static_cast<double>(std::max(longest_, clock_.nsecsElapsed() - last_)) / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

double PeakResidentMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// Runs the event loop until `done` holds; false after `patienceMs`.
bool RunUntil(const std::function<bool()>& done, int patienceMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > patienceMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void RunFor(int ms)
{
    RunUntil([] { return false; }, ms);
}

// Drops `path` on the list, as a file manager's drop arrives.
void Drop(QWidget& window, const QString& path)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setUrls({QUrl::fromLocalFile(path)});
    QWidget* list = window.findChild<QWidget*>(QStringLiteral("Liste"));
    const QPoint at = list->mapTo(&window, list->rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.windowHandle(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.windowHandle(), &drop);
}

bool Idle(QWidget& window)
{
    return window.findChild<QWidget*>(QStringLiteral("BCalc"))->isEnabled();
}

// One run of `name`; prints its figures on one line: peak resident MB, first
// rows ms, longest pause ms, and (for the toggles) the longest pause of a
// toggle and the time of Ctrl+A, Ctrl+C.
int RunCase(int argc, char* argv[], const std::string& name, const std::string& dir)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(QString::fromStdString(dir + "/config")));
    StartHashUnits();
    LoadTimeSeparator();
    MD50StartUp();
    QApplication application(argc, argv);
    TMD5Form window;
    window.show();
    // The remembered options are restored half a second after the window shows.
    RunFor(800);
    PauseWatch watch;
    QTableView* list = window.findChild<QTableView*>(QStringLiteral("Liste"));
    QElapsedTimer clock;
    clock.start();
    Drop(window, QString::fromStdString(dir + (name == "folder" ? "/Ordner" : "/SHA256SUMS")));
    if (!RunUntil([list] { return list->model()->rowCount() > 0; }, 60000))
        return 1;
    const double firstMs = static_cast<double>(clock.elapsed());
    if (!RunUntil([&window] { return Idle(window); }, 600000))
        return 1;
    RunFor(200);
    const double pauseMs = watch.LongestMs();
    double toggleMs = 0;
    double copyMs = 0;
    if (name == "toggles") {
        for (const char* option : {"CGruppe", "RKlein", "CGruppe", "RGross"}) {
            watch.Reset();
            window.findChild<QAbstractButton*>(QString::fromLatin1(option))->click();
            RunFor(300);
            toggleMs = std::max(toggleMs, watch.LongestMs());
        }
        list->setFocus();
        clock.restart();
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        copyMs = static_cast<double>(clock.elapsed());
    }
    std::printf("%.1f %.1f %.1f %.1f %.1f\n", PeakResidentMb(), firstMs, pauseMs, toggleMs, copyMs);
    return 0;
}

void MakeFiles(const std::string& dir)
{
    fs::create_directories(dir + "/config");
    if (!fs::exists(dir + "/SHA256SUMS")) {
        std::ofstream sums(dir + "/SHA256SUMS", std::ios::binary);
        const std::string digest(64, 'a');
        char name[64];
        for (int i = 0; i < SumsLines; ++i) {
            std::snprintf(name, sizeof name, "fehlt/ordner%03d/datei%07d.iso\n", i % 1000, i);
            sums << digest << "  " << name;
        }
    }
    if (!fs::exists(dir + "/Ordner/999")) {
        for (int i = 0; i < FolderFiles; ++i) {
            const std::string folder = dir + "/Ordner/" + std::to_string(i / 100);
            if (i % 100 == 0)
                fs::create_directories(folder);
            std::ofstream(folder + "/datei " + std::to_string(i) + ".txt", std::ios::binary) << i;
        }
    }
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 4 && std::string(argv[1]) == "--run")
        return RunCase(argc, argv, argv[2], argv[3]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string dir = fs::absolute(argv[1]).string();
    MakeFiles(dir);
    struct Case {
        const char* name;
        const char* what;
    } cases[] = {
        {"sums", "a 1,000,000-line SHA256SUMS checked, every file missing (targets: 300 MB, 1000 ms, 50 ms)"},
        {"folder", "a folder of 100,000 small files dropped (targets: 150 MB, -, 50 ms)"},
        {"toggles", "1,000,000 rows: options toggled, Ctrl+A and Ctrl+C (targets: toggle 50 ms, copy 1000 ms)"},
    };
    std::printf("== Big lists through the window (offscreen), medians of %d runs\n", Runs);
    std::printf("%-8s %12s %14s %14s %14s %12s\n", "case", "peak MB", "first rows ms", "longest pause", "toggle pause", "copy ms");
    for (const Case& c : cases) {
        std::vector<double> figures[5];
        for (int run = 0; run < Runs; ++run) {
            const std::string command = std::string("'") + argv[0] + "' --run " + c.name + " '" + dir + "'";
            std::FILE* child = ::popen(command.c_str(), "r");
            double values[5] = {};
            const bool read = child != nullptr && std::fscanf(child, "%lf %lf %lf %lf %lf", &values[0], &values[1],
                                                              &values[2], &values[3], &values[4]) == 5;
            if (child == nullptr || ::pclose(child) != 0 || !read) {
                std::fprintf(stderr, "%s: run %d failed\n", c.name, run + 1);
                return 1;
            }
            for (int i = 0; i < 5; ++i)
                figures[i].push_back(values[i]);
        }
        std::printf("%-8s %12.1f %14.1f %14.1f %14.1f %12.1f   %s\n", c.name, Median(figures[0]), Median(figures[1]),
                    Median(figures[2]), Median(figures[3]), Median(figures[4]), c.what);
    }
    return 0;
}
