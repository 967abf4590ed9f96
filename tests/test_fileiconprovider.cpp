// The file dialogs show every file by its name and kind without ever opening
// it: a file whose read never returns (/proc/kmsg for root) must not hang the
// dialog. The kernel's own record of opens (inotify) shows whether anything in
// the program opened a file of the folder.

#include "window_fixture.h"

#include <QAbstractFileIconProvider>
#include <QAbstractItemModel>
#include <QDir>
#include <QTreeView>

#include <map>
#include <set>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

// Names of the folder's entries that were opened or read since the watch
// began; opening the folder itself or a folder inside does not count.
class OpenWatch {
public:
    explicit OpenWatch(const QString& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ >= 0)
            ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS);
    }
    ~OpenWatch()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }

    QStringList OpenedFiles()
    {
        QStringList names;
        alignas(inotify_event) char buffer[16384];
        ssize_t got;
        while ((got = ::read(fd_, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < got;) {
                inotify_event event;
                std::memcpy(&event, buffer + at, sizeof event);
                if (event.len > 0 && !(event.mask & IN_ISDIR))
                    names << QFile::decodeName(buffer + at + sizeof event);
                at += static_cast<ssize_t>(sizeof event + event.len);
            }
        }
        names.removeDuplicates();
        return names;
    }

private:
    int fd_;
};

class FileIconTest : public WindowTest {
protected:
    // Regular files whose names say little or the opposite of their content,
    // a folder, a FIFO (an open for reading would wait for a writer) and a link.
    void SetUp() override
    {
        WindowTest::SetUp();
        Write("daten", "%PDF-1.4\n");
        Write("bild.png", "#!/bin/sh\n");
        Write("notiz.txt", "abc");
        ASSERT_TRUE(QDir(folder_.path()).mkdir("ordner"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(folder_.filePath("pipe")).constData(), 0600), 0);
        ASSERT_TRUE(QFile::link(folder_.filePath("daten"), folder_.filePath("verweis")));
    }

    QFileInfoList Entries() const
    {
        return QDir(folder_.path()).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    }
};

TEST_F(FileIconTest, TheDialogsProvidersNeverOpenAFile)
{
    for (const char* name : {"OpenDialog", "SaveDialog"}) {
        SCOPED_TRACE(name);
        QAbstractFileIconProvider* provider = Get<QFileDialog>(name)->iconProvider();
        ASSERT_NE(provider, nullptr);
        OpenWatch watch(folder_.path());
        ASSERT_TRUE(watch.ok());
        for (const QFileInfo& entry : Entries()) {
            SCOPED_TRACE(entry.fileName().toStdString());
            EXPECT_FALSE(provider->icon(entry).isNull());
            EXPECT_FALSE(provider->type(entry).isEmpty());
        }
        EXPECT_EQ(watch.OpenedFiles(), QStringList());
    }
}

// The file model keeps the icon of every file it lists: each kind has one
// icon, made once and shared, so a folder of 20,000 files costs no more than
// a folder of one.
TEST_F(FileIconTest, EachKindHasOneSharedIcon)
{
    QAbstractFileIconProvider* provider = Get<QFileDialog>("OpenDialog")->iconProvider();
    ASSERT_NE(provider, nullptr);
    std::map<QString, std::set<qint64>> iconsOfKind;
    for (int round = 0; round < 2; ++round)
        for (const QFileInfo& entry : Entries())
            iconsOfKind[entry.isDir() ? "folder" : "file"].insert(provider->icon(entry).cacheKey());
    iconsOfKind["file"].insert(provider->icon(QAbstractFileIconProvider::File).cacheKey());
    iconsOfKind["folder"].insert(provider->icon(QAbstractFileIconProvider::Folder).cacheKey());
    EXPECT_EQ(iconsOfKind["file"].size(), 1u);
    EXPECT_EQ(iconsOfKind["folder"].size(), 1u);
    EXPECT_NE(*iconsOfKind["file"].begin(), *iconsOfKind["folder"].begin());
}

// The open dialog showing the folder, with every entry's type fetched by the
// file model's own thread, has opened none of them.
TEST_F(FileIconTest, TheOpenDialogShowsAFolderWithoutOpeningItsFiles)
{
    OpenWatch watch(folder_.path());
    ASSERT_TRUE(watch.ok());
    // Everything but the FIFO, which the dialog leaves out as a special file.
    const QStringList listed{"bild.png", "daten", "notiz.txt", "ordner", "verweis"};
    bool shown = false;
    OnNextModalDialog([&](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        files->setDirectory(folder_.path());
        auto* view = files->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        const QAbstractItemModel* model = view->model();
        const QModelIndex root = view->rootIndex();
        constexpr int TypeColumn = 2;
        shown = QTest::qWaitFor(
            [&] {
                QStringList typed;
                for (int row = 0; row < model->rowCount(root); ++row)
                    if (!model->index(row, TypeColumn, root).data().toString().isEmpty())
                        typed << model->index(row, 0, root).data().toString();
                typed.sort();
                return typed == listed;
            },
            10000);
        dialog->reject();
    });
    Get<QPushButton>("BCalc")->click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(watch.OpenedFiles(), QStringList());
}

} // namespace
