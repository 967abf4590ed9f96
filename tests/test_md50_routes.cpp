// Files in by drop and command line, digests out by the clipboard and the
// list's context menu.

#include "window_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTableView>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>

#ifndef _WIN32
#include <sys/inotify.h>
#include <unistd.h>

#include <poll.h>
#endif

// Stands in for the desktop's file manager: keeps the address it was asked to open.
class OpenedAddress : public QObject {
    Q_OBJECT
public:
    QUrl url;
public slots:
    void open(const QUrl& address) { url = address; }
};

namespace {

class RoutesTest : public WindowTest {
protected:
    // Drags `paths` over the list and drops them there, through the window's
    // platform window as a file manager's drop arrives. Gives the action the
    // window took, or IgnoreAction when it refused the drag.
    Qt::DropAction Drop(const QStringList& paths, Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction)
    {
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << (path.startsWith(QStringLiteral("http")) ? QUrl(path) : QUrl::fromLocalFile(path));
        auto mime = std::make_unique<QMimeData>();
        mime->setUrls(urls);
        QWidget* list = Get<QWidget>("Liste");
        const QPoint at = list->mapTo(window_.get(), list->rect().center());
        QWindow* handle = window_->windowHandle();
        QDragEnterEvent enter(at, offered, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &enter);
        if (!enter.isAccepted())
            return Qt::IgnoreAction;
        QDropEvent drop(QPointF(at), offered, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }

    void MakeFolder(const QString& name) { ASSERT_TRUE(QDir(folder_.path()).mkpath(name)); }

    QString Summary() { return Get<QLabel>("Pruefergebnis")->isVisible() ? Get<QLabel>("Pruefergebnis")->text().trimmed() : QString(); }

    QString Clipboard() { return QGuiApplication::clipboard()->text(); }

    // Opens the list's context menu over row `row` and runs `act` on it while it is shown.
    void WithListMenu(int row, const std::function<void(QMenu*)>& act)
    {
        auto* list = Get<QTableView>("Liste");
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << "no menu";
            seen = true;
            act(menu);
            if (menu->isVisible())
                menu->close();
        });
        emit list->customContextMenuRequested(at);
        EXPECT_TRUE(seen);
    }

    static QAction* Entry(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
        ADD_FAILURE() << "no entry " << text.toStdString();
        return nullptr;
    }
};

TEST_F(RoutesTest, DroppedFilesAreDigestedInTheOrderTheyCameAsACopy)
{
    Write("b.txt", "abc");
    Write("a.txt", "");
    EXPECT_EQ(Drop({folder_.filePath("b.txt"), folder_.filePath("a.txt")}), Qt::CopyAction);
    WaitForDigests(*window_);
    EXPECT_EQ(Rows(), (RowList{{"b.txt", DigestOfAbc}, {"a.txt", DigestOfEmpty}}));
}

// A file manager told that a drop was a move removes what it dragged: a drag
// that offers only moving is refused, and so is one without a local file.
TEST_F(RoutesTest, ADropIsNeverAMoveAndNeedsALocalFile)
{
    Write("a.txt", "abc");
    EXPECT_EQ(Drop({folder_.filePath("a.txt")}, Qt::MoveAction), Qt::IgnoreAction);
    EXPECT_EQ(Drop({QStringLiteral("https://example.org/a.iso")}), Qt::IgnoreAction);
    EXPECT_EQ(Drop({folder_.filePath("a.txt")}, Qt::LinkAction | Qt::MoveAction), Qt::LinkAction);
    WaitForDigests(*window_);
    EXPECT_EQ(Rows(), (RowList{{"a.txt", DigestOfAbc}}));
}

TEST_F(RoutesTest, ADroppedFolderGivesItsFilesByTheirPathBelowIt)
{
    MakeFolder("Fotos/Urlaub/2024");
    MakeFolder("Fotos/.cache");
    Write("Fotos/Urlaub/2024/bild 01.jpg", "abc");
    Write("Fotos/Urlaub/Grüße.txt", "");
    Write("Fotos/.cache/x", "abc");
    Write("einzeln.txt", "");
#ifndef _WIN32
    // A link back up, which a walk that followed it would never leave, a FIFO
    // that would never end, and a name with a line break.
    ASSERT_TRUE(QFile::link(folder_.filePath("Fotos"), folder_.filePath("Fotos/Urlaub/zurück")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder_.filePath("Fotos/rohr")).constData(), 0600), 0);
    Write("Fotos/zeile\nneu", "abc");
#endif
    QStringList dropped{folder_.filePath("Fotos"), folder_.filePath("einzeln.txt")};
#ifndef _WIN32
    dropped << folder_.filePath("Fotos/rohr"); // dropped by itself, a FIFO is listed, without a digest
#endif
    EXPECT_EQ(Drop(dropped), Qt::CopyAction);
    WaitForDigests(*window_);
    RowList expected{{".cache/x", DigestOfAbc},
                     {"Urlaub/2024/bild 01.jpg", DigestOfAbc},
                     {"Urlaub/Grüße.txt", DigestOfEmpty}};
#ifndef _WIN32
    expected.push_back({"zeile\\nneu", DigestOfAbc});
#endif
    expected.push_back({"einzeln.txt", DigestOfEmpty});
#ifndef _WIN32
    expected.push_back({"rohr", ""});
#endif
    EXPECT_EQ(Rows(), expected);
}

// A folder of many files is listed in parts, the window answering between
// them; a stop in the middle leaves no row that could pass for a file
// without a digest.
TEST_F(RoutesTest, ABigFolderIsListedInPartsAndAStopMarksTheRowsListed)
{
    // Far more rows than a turn of the event loop lists: the rows cost so
    // little that a turn lists tens of thousands.
    constexpr int Files = 100000;
    MakeFolder("Viele");
    for (int i = 0; i < Files; ++i)
        Write(QStringLiteral("Viele/%1").arg(i, 5, 10, QLatin1Char('0')), "");
    auto* list = Get<QTableView>("Liste");
    // The stop comes as soon as the first part is in: a fast machine lists
    // the whole folder within one turn, before a wait could look.
    bool stopped = false;
    const auto stopAtFirstRows = QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list, [&] {
        if (!std::exchange(stopped, true))
            QTest::keyClick(list, Qt::Key_Escape);
    });
    Drop({folder_.filePath("Viele")});
    // The whole folder is walked and sorted before its first rows come: in
    // the sanitizer build, beside other tests, that takes many seconds.
    ASSERT_TRUE(QTest::qWaitFor([&stopped] { return stopped; }, 60000));
    QObject::disconnect(stopAtFirstRows);
    WaitForDigests(*window_);
    ASSERT_GT(list->model()->rowCount(), 0);
    ASSERT_LT(list->model()->rowCount(), Files) << "listed in one go";
    const int listed = list->model()->rowCount();
    QTest::qWait(100);
    EXPECT_EQ(list->model()->rowCount(), listed) << "rows came after the stop";
    for (const auto& [name, digest] : Rows())
        ASSERT_EQ(digest, "abgebrochen") << name.toStdString();

    // Dropped again and left alone, every file comes, in order.
    Drop({folder_.filePath("Viele")});
    WaitForDigests(*window_);
    ASSERT_EQ(list->model()->rowCount(), Files);
    EXPECT_EQ(CellText(list, Files - 1, 0), "99999");
    EXPECT_EQ(CellText(list, Files - 1, 1), DigestOfEmpty);
}

TEST_F(RoutesTest, ADroppedChecksumFileIsChecked)
{
    Write("a.txt", "abc");
    Write("b.txt", "abc");
    Write("SHA256SUMS", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad  a.txt\n"
                        "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad  fehlt.txt\n");
    EXPECT_EQ(Drop({folder_.filePath("b.txt"), folder_.filePath("SHA256SUMS")}), Qt::CopyAction);
    WaitForDigests(*window_);
    auto* list = Get<QTableView>("Liste");
    ASSERT_EQ(list->model()->rowCount(), 2);
    EXPECT_EQ(CellText(list, 0, 1), "stimmt");
    EXPECT_EQ(CellText(list, 1, 1), "fehlt");
    // The file dropped beside it is not lost without a word.
    EXPECT_TRUE(Summary().startsWith("1 von 2 stimmt, 1 fehlt")) << Summary().toStdString();
    EXPECT_TRUE(Summary().contains("1 weitere Datei nicht geprüft")) << Summary().toStdString();
}

// A folder named as checksum files are is walked as any folder.
TEST_F(RoutesTest, AFolderOfAChecksumFilesNameIsWalked)
{
    MakeFolder("checksums");
    MakeFolder("Ablage.md5");
    Write("checksums/a.txt", "abc");
    Write("Ablage.md5/b.txt", "");
    EXPECT_EQ(Drop({folder_.filePath("checksums")}), Qt::CopyAction);
    WaitForDigests(*window_);
    EXPECT_EQ(Rows(), (RowList{{"a.txt", DigestOfAbc}}));
    EXPECT_EQ(Get<QTableView>("Liste")->model()->columnCount(), 2);

    EXPECT_EQ(Drop({folder_.filePath("Ablage.md5")}), Qt::CopyAction);
    WaitForDigests(*window_);
    EXPECT_EQ(Rows(), (RowList{{"b.txt", DigestOfEmpty}}));
}

TEST_F(RoutesTest, ADropWhileWorkRunsAddsNothingAndSaysSo)
{
    QFile endless(folder_.filePath("gross"));
    ASSERT_TRUE(endless.open(QIODevice::WriteOnly));
    ASSERT_TRUE(endless.resize(qint64(64) << 30));
    endless.close();
    Write("klein", "abc");
    Drop({folder_.filePath("gross")});
    ASSERT_TRUE(QTest::qWaitFor([this] { return Get<QWidget>("BAbbrechen")->isVisible(); }, 10000));
    ASSERT_EQ(Get<QTableView>("Liste")->model()->rowCount(), 1);
    EXPECT_EQ(Drop({folder_.filePath("klein")}), Qt::CopyAction);
    EXPECT_EQ(Summary(), "Während der Berechnung werden keine Dateien angenommen.");
    QTest::keyClick(Get<QWidget>("Liste"), Qt::Key_Escape);
    WaitForDigests(*window_);
    EXPECT_EQ(Rows(), (RowList{{"gross", "abgebrochen"}}));
}

TEST_F(RoutesTest, NamesFromTheCommandLineAreDigestedOnceTheOptionsAreRestored)
{
    window_.reset();
    MD50StartUp();
    Seed("MD5Klein", "1");
    Write("a.txt", "abc");
    MakeFolder("Ordner/innen");
    Write("Ordner/innen/b.txt", "");
    window_ = std::make_unique<TMD5Form>();
    window_->OpenOnStart({NativeBytes(folder_.filePath("a.txt")), NativeBytes(folder_.filePath("fehlt.txt")),
                          NativeBytes(folder_.filePath("Ordner"))});
    window_->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Get<QTableView>("Liste")->model()->rowCount() == 3; }, 5000));
    WaitForDigests(*window_);
    // A name without a file gets the empty digest of an unreadable file.
    EXPECT_EQ(Rows(), (RowList{{"a.txt", DigestOfAbc.toLower()}, {"fehlt.txt", ""}, {"innen/b.txt", DigestOfEmpty.toLower()}}));
}

#ifndef _WIN32
// The program itself, started as "Öffnen mit" starts it: every named file,
// and every file in a named folder, is read.
// Starts the program offscreen in the test's folder with `arguments` and gives
// the names of the files it read there and in `folders` below it, once
// `expected` were read or some seconds have passed; the program is ended
// after, and must have run until then.
QStringList FilesReadByTheProgram(const QString& top, const QString& configPath, const QStringList& folders,
                                  const QStringList& arguments, qsizetype expected)
{
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(watch, 0);
    EXPECT_GE(inotify_add_watch(watch, QFile::encodeName(top).constData(), IN_ACCESS), 0);
    for (const QString& folder : folders)
        EXPECT_GE(inotify_add_watch(watch, QFile::encodeName(top + "/" + folder).constData(), IN_ACCESS), 0);

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_CONFIG_HOME", configPath);
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(top);
    program.start(QStringLiteral(APP_BINARY), arguments);
    EXPECT_TRUE(program.waitForStarted());

    QStringList read;
    QElapsedTimer clock;
    clock.start();
    while (read.size() < expected && clock.elapsed() < 20000) {
        pollfd ready{watch, POLLIN, 0};
        if (poll(&ready, 1, 200) <= 0)
            continue;
        alignas(inotify_event) char buffer[4096];
        const ssize_t got = ::read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            const QString name = event->len ? QString::fromUtf8(event->name) : QString();
            if (!(event->mask & IN_ISDIR) && !name.isEmpty() && !read.contains(name))
                read << name;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    EXPECT_EQ(program.state(), QProcess::Running);
    program.kill();
    program.waitForFinished();
    read.sort();
    return read;
}

TEST_F(RoutesTest, TheProgramReadsTheFilesOnItsCommandLine)
{
    Write("a.txt", "abc");
    MakeFolder("Ordner");
    Write("Ordner/b.txt", "abc");
    // A relative name, taken from the folder the program starts in.
    EXPECT_EQ(FilesReadByTheProgram(folder_.path(), store_.ConfigPath(), {"Ordner"},
                                    {QStringLiteral("a.txt"), folder_.filePath("Ordner"), folder_.filePath("fehlt")}, 2),
              QStringList({"a.txt", "b.txt"}));
}

// Names on the command line are the user's, however they begin: "-reverse"
// is a file here, not Qt's option to mirror the window. Qt's own options are
// taken only before a "--"; a folder named as checksum files are is walked.
TEST_F(RoutesTest, EveryNameOnTheCommandLineIsTheUsersOwn)
{
    for (const char* name : {"-reverse", "-style", "fusion", "datei.txt", "--x", "SHA256SUMS/c.txt"}) {
        if (QString(name).contains('/'))
            MakeFolder("SHA256SUMS");
        Write(name, name);
    }
    EXPECT_EQ(FilesReadByTheProgram(folder_.path(), store_.ConfigPath(), {"SHA256SUMS"},
                                    {"-reverse", "-style", "fusion", "datei.txt", "--x", "SHA256SUMS"}, 6),
              QStringList({"--x", "-reverse", "-style", "c.txt", "datei.txt", "fusion"}));
    EXPECT_EQ(FilesReadByTheProgram(folder_.path(), store_.ConfigPath(), {}, {"-reverse", "--", "-style", "datei.txt"}, 2),
              QStringList({"-style", "datei.txt"}));
}
#endif

#ifndef _WIN32
// A report names its files with escapes (a backslash, a line break, an
// invisible or direction-turning character, a byte that is no UTF-8), a
// checksum file with GNU's escapes and the names' own bytes: checked with
// "Prüfen" beside the files they name, every unchanged one "stimmt".
TEST_F(RoutesTest, TheOwnReportOfHostileNamesChecksAsStimmt)
{
    const std::string folder = QFile::encodeName(folder_.filePath("Ordner")).toStdString();
    const std::string names[] = {"back\\slash",       "zeile\nneu\r",  "rechnung\u202Etxt.exe", "null\u200Bbreit",
                                 "gut\u2028zeile.txt", "lat1-\xE4.txt", "kurz\xE2\x80",           "tab\tsteuer\x01",
                                 "lit\\u2028"};
    for (const QString saved : {"bericht.txt", "bericht.md5"}) {
        SCOPED_TRACE(saved.toStdString());
        MakeFolder("Ordner");
        for (const std::string& name : names)
            std::ofstream(folder + "/" + name, std::ios::binary) << name;
        Drop({folder_.filePath("Ordner")});
        WaitForDigests(*window_);
        ASSERT_EQ(Get<QTableView>("Liste")->model()->rowCount(), static_cast<int>(std::size(names)));
        ConfirmFileDialog(*window_, "BSave", folder_.filePath("Ordner"), {saved});
        ASSERT_TRUE(QFile::exists(folder_.filePath("Ordner/" + saved)));

        ConfirmFileDialog(*window_, "BPruefen", folder_.filePath("Ordner"), {saved});
        WaitForDigests(*window_);
        auto* list = Get<QTableView>("Liste");
        ASSERT_EQ(list->model()->rowCount(), static_cast<int>(std::size(names)));
        ASSERT_EQ(list->model()->columnCount(), 3);
        for (int row = 0; row < list->model()->rowCount(); ++row)
            EXPECT_EQ(CellText(list, row, 1), "stimmt") << CellText(list, row, 0).toStdString();
        EXPECT_EQ(Summary(), QStringLiteral("%1 von %1 stimmen").arg(std::size(names)));
        std::filesystem::remove_all(folder);
    }
}
#endif

TEST_F(RoutesTest, CtrlCCopiesTheChosenRowsAsChecksumLines)
{
    Write("a b.txt", "abc");
    Write("leer", "");
    MakeUnreadable("nicht lesbar");
    Get<QWidget>("CGruppe")->setProperty("checked", true); // the groups' blanks are not copied
    Choose({"a b.txt", "leer", "nicht lesbar"});
    const QStringList names = ChosenNames();
    auto* list = Get<QTableView>("Liste");

    // Nothing selected: every row with a digest.
    list->clearSelection();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    QStringList expected;
    for (const QString& name : names)
        if (name != "nicht lesbar")
            expected << (name == "leer" ? DigestOfEmpty : DigestOfAbc).toLower() + "  " + name;
    EXPECT_EQ(Clipboard(), expected.join('\n') + '\n');

    // One row chosen with the keyboard, then all with Ctrl+A.
    list->setFocus();
    list->setCurrentIndex(list->model()->index(names.indexOf("leer"), 0));
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), DigestOfEmpty.toLower() + "  leer\n");
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 3);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), expected.join('\n') + '\n');

#ifndef _WIN32
    // What the clipboard holds checks with md5sum -c in the files' folder.
    Write("kopiert.md5", Clipboard().toStdString());
    QProcess md5sum;
    md5sum.setWorkingDirectory(folder_.path());
    md5sum.start(QStringLiteral("md5sum"), {QStringLiteral("-c"), QStringLiteral("kopiert.md5")});
    ASSERT_TRUE(md5sum.waitForFinished(10000));
    EXPECT_EQ(md5sum.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(md5sum.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 2);
    for (const QString& line : lines)
        EXPECT_TRUE(line.endsWith(": OK")) << line.toStdString();
#endif
}

#ifndef _WIN32
TEST_F(RoutesTest, CopiedLinesOfAFolderDropCheckWithSha256sumInThatFolder)
{
    Get<QComboBox>("Verfahren")->setCurrentText("SHA-256");
    WaitForDigests(*window_);
    MakeFolder("Ordner/unter");
    Write("Ordner/unter/a\\b.txt", "abc");
    Write("Ordner/zeile\nneu", "");
    Drop({folder_.filePath("Ordner")});
    WaitForDigests(*window_);
    QTest::keyClick(Get<QWidget>("Liste"), Qt::Key_C, Qt::ControlModifier);
    Write("Ordner/kopiert.sha256", Clipboard().toStdString());
    QProcess sha256sum;
    sha256sum.setWorkingDirectory(folder_.filePath("Ordner"));
    sha256sum.start(QStringLiteral("sha256sum"), {QStringLiteral("-c"), QStringLiteral("kopiert.sha256")});
    ASSERT_TRUE(sha256sum.waitForFinished(10000));
    EXPECT_EQ(sha256sum.exitCode(), 0) << sha256sum.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(sha256sum.readAllStandardOutput()).count(": OK"), 2);
}
#endif

#ifndef _WIN32
// A name that is not UTF-8 (Latin-1 from an old archive) goes to the
// clipboard's plain text as its own bytes, so md5sum -c in its folder opens
// that file; the Unicode text only shows a stand-in for the byte.
TEST_F(RoutesTest, CopiedLinesCarryTheNamesOwnBytes)
{
    MakeFolder("Ordner");
    const std::string latin1 = "caf\xe9 \xc4rger.txt";
    const std::string path = folder_.filePath("Ordner").toStdString() + "/" + latin1;
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("abc", file);
        std::fclose(file);
    }
    Write("Ordner/utf8 \xc3\xa4.txt", "");
    Drop({folder_.filePath("Ordner")});
    WaitForDigests(*window_);
    QTest::keyClick(Get<QWidget>("Liste"), Qt::Key_C, Qt::ControlModifier);
    const QByteArray lines = QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain"));
    EXPECT_TRUE(lines.contains(QByteArray::fromStdString(DigestOfAbc.toLower().toStdString() + "  " + latin1 + "\n")))
        << lines.toStdString();
    EXPECT_TRUE(lines.contains("  utf8 \xc3\xa4.txt\n")) << lines.toStdString();

    const std::string sums = folder_.filePath("Ordner").toStdString() + "/kopiert.md5";
    {
        std::FILE* file = std::fopen(sums.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(lines.constData(), 1, static_cast<std::size_t>(lines.size()), file);
        std::fclose(file);
    }
    QProcess md5sum;
    md5sum.setWorkingDirectory(folder_.filePath("Ordner"));
    md5sum.start(QStringLiteral("md5sum"), {QStringLiteral("-c"), QStringLiteral("kopiert.md5")});
    ASSERT_TRUE(md5sum.waitForFinished(10000));
    EXPECT_EQ(md5sum.exitCode(), 0) << md5sum.readAllStandardError().toStdString();
    EXPECT_EQ(md5sum.readAllStandardOutput().count(": OK"), 2);
}
#endif

TEST_F(RoutesTest, TheListMenuCopiesDigestsAsShownAndShowsTheFolder)
{
    Write("a.txt", "abc");
    Get<QWidget>("CGruppe")->setProperty("checked", true);
    Choose({"a.txt"});
    WithListMenu(0, [](QMenu* menu) {
        QStringList entries;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                entries << action->text() + " " + action->shortcut().toString(QKeySequence::NativeText); // as the menu shows it
        // The keys in the words of the desktop's language ("Strg+C" in German).
        const auto key = [](const char* keys) { return QKeySequence(keys).toString(QKeySequence::NativeText); };
        EXPECT_EQ(entries, QStringList({"Hashwert kopieren ", "Zeilen kopieren " + key("Ctrl+C"),
                                        "Mit Hashwert aus der Zwischenablage vergleichen " + key("Ctrl+V"),
                                        "Neu berechnen F5", "Im Ordner anzeigen "}));
        // Every entry is shown whole, its shortcut beside it.
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                EXPECT_GE(menu->actionGeometry(action).width(),
                          menu->fontMetrics().horizontalAdvance(action->text()))
                    << action->text().toStdString();
            }
        }
        Entry(menu, "Hashwert kopieren")->trigger();
    });
    EXPECT_EQ(Clipboard(), "9001 5098 3CD2 4FB0 D696 3F7D 28E1 7F72");

    // The folder is opened by the desktop's file manager; here a stand-in
    // receives the address.
    OpenedAddress opened;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
    WithListMenu(0, [](QMenu* menu) { Entry(menu, "Im Ordner anzeigen")->trigger(); });
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_EQ(QFileInfo(opened.url.toLocalFile()).canonicalFilePath(), QFileInfo(folder_.path()).canonicalFilePath());

    // "Neu berechnen" reads the file as it is now.
    Write("a.txt", "");
    WithListMenu(0, [](QMenu* menu) { Entry(menu, "Neu berechnen")->trigger(); });
    WaitForDigests(*window_);
    EXPECT_EQ(Rows(), (RowList{{"a.txt", "D41D 8CD9 8F00 B204 E980 0998 ECF8 427E"}}));
}

// The keyboard reaches the menu too: the context-menu key opens it on the
// current row.
TEST_F(RoutesTest, TheMenuKeyOpensTheListMenu)
{
    Write("a.txt", "abc");
    Choose({"a.txt"});
    auto* list = Get<QTableView>("Liste");
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    bool shown = false;
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shown = true;
            menu->close();
        }
    });
    const QPoint at = list->visualRect(list->model()->index(0, 0)).center();
    QContextMenuEvent key(QContextMenuEvent::Keyboard, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &key);
    EXPECT_TRUE(shown);
}

} // namespace

#include "test_md50_routes.moc"
