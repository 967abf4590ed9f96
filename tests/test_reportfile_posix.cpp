// Saving the result file over what lies under the chosen name: links, special
// files, other users' files, read-only files and folders, hard links.

#include "platform/reportfile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <linux/capability.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr uid_t Nobody = 65534;
const std::string Report = "Ermittlung der MD5 Hashwerte\r\n  \r\n";

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<missing>";
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void Write(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

struct stat Stat(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

struct stat LinkStat(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

class ReportFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/reportfile-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        // Other users may pass through, for the tests that write as one.
        ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
    }
    void TearDown() override
    {
        // Folders made read-only by a test are opened again first.
        std::filesystem::permissions(folder_ + "/closed", std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, ignored_);
        std::filesystem::remove_all(folder_, ignored_);
    }

    std::string Path(const std::string& name) const { return folder_ + "/" + name; }

    // The names in the test's folder or one below it, sorted, one a line: so
    // no temporary file is left over.
    std::string Names(const std::string& sub = "") const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Path(sub)))
            names.insert(entry.path().filename().string());
        std::string lines;
        for (const std::string& name : names)
            lines += name + "\n";
        return lines;
    }

    std::string folder_;
    std::error_code ignored_;
};

// Runs `save` in a child process as the user nobody and gives its result.
bool AsNobody(const std::function<bool()>& save)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0;
        ::_exit(dropped ? (save() ? 0 : 1) : 2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 2) << "could not become nobody";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(ReportFileTest, NewFileGetsTheContentAndNothingIsLeftBeside)
{
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(SaveReportFile(Path("MD5.txt"), Report));
    ::umask(mask);
    EXPECT_EQ(Read(Path("MD5.txt")), Report);
    EXPECT_EQ(Stat(Path("MD5.txt")).st_mode & 07777, 0644u); // as any new file
    EXPECT_EQ(Names(), "MD5.txt\n");
}

// An existing report keeps its permissions (even 444, which root may write),
// its owner and its hard links; only the content is new.
TEST_F(ReportFileTest, ExistingFileKeepsPermissionsOwnerAndHardLinks)
{
    struct Case {
        const char* name;
        mode_t mode;
        bool secondLink;
        bool otherOwner;
    };
    const Case cases[] = {
        {"plain", 0640, false, false},
        {"readonly", 0444, false, false},
        {"linked", 0600, true, false},
        {"foreign", 02754, false, true}, // set-group-ID survives the change of owner
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only root may write a file without the write bit, or give one away.
        if (((c.mode & 0200) == 0 || c.otherOwner) && ::geteuid() != 0)
            continue;
        const std::string path = Path(c.name);
        Write(path, std::string(4000, 'x'));
        if (c.otherOwner) {
            ASSERT_EQ(::chown(path.c_str(), Nobody, Nobody), 0);
        }
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        if (c.secondLink) {
            ASSERT_EQ(::link(path.c_str(), (path + ".second").c_str()), 0);
        }
        const struct stat before = Stat(path);

        ASSERT_TRUE(SaveReportFile(path, Report));
        const struct stat after = Stat(path);
        EXPECT_EQ(Read(path), Report);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
        if (c.secondLink) {
            EXPECT_EQ(Read(path + ".second"), Report);
        }
    }
}

// Extended attributes, ACLs among them, stay with the file.
TEST_F(ReportFileTest, ExistingFileKeepsItsExtendedAttributes)
{
    const std::string path = Path("tagged");
    Write(path, "old");
    if (::setxattr(path.c_str(), "user.herkunft", "Prüfung", 8, 0) != 0)
        GTEST_SKIP() << "this file system takes no user attributes: " << std::strerror(errno);
    ASSERT_TRUE(SaveReportFile(path, Report));
    EXPECT_EQ(Read(path), Report);
    char value[16] = {};
    EXPECT_EQ(::getxattr(path.c_str(), "user.herkunft", value, sizeof value), 8);
    EXPECT_STREQ(value, "Prüfung");
}

// A link is followed by the system, as for any program: its target is
// written in place and keeps what it is, and the link stays a link. A link
// that leads nowhere gets its target created.
TEST_F(ReportFileTest, LinksAreFollowedNotReplaced)
{
    ASSERT_EQ(::mkdir(Path("elsewhere").c_str(), 0755), 0);
    const std::string target = Path("elsewhere/report.txt");
    Write(target, std::string(4000, 'x'));
    ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
    ASSERT_EQ(::symlink(target.c_str(), Path("link").c_str()), 0);
    const struct stat before = Stat(target);

    ASSERT_TRUE(SaveReportFile(Path("link"), Report));
    EXPECT_TRUE(S_ISLNK(LinkStat(Path("link")).st_mode));
    const struct stat after = Stat(target);
    EXPECT_EQ(Read(target), Report);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(Names("elsewhere"), "report.txt\n");

    ASSERT_EQ(::symlink("elsewhere/new.txt", Path("dangling").c_str()), 0);
    ASSERT_TRUE(SaveReportFile(Path("dangling"), Report));
    EXPECT_TRUE(S_ISLNK(LinkStat(Path("dangling")).st_mode));
    EXPECT_EQ(Read(Path("elsewhere/new.txt")), Report);
}

// Nothing but a regular file is ever written or replaced: a folder, a FIFO
// (with nobody reading it, so an open could wait), a socket and a device,
// each named directly or through a link, give false and stay as they were.
TEST_F(ReportFileTest, SpecialFilesAreLeftUntouched)
{
    ASSERT_EQ(::mkdir(Path("folder").c_str(), 0755), 0);
    Write(Path("folder/keep"), "kept");
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0666), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = Path("socket");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    // A device of our own: the null device, which only root may make.
    const bool device = ::mknod(Path("null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;

    struct Case {
        const char* name;
        mode_t type;
    };
    const Case cases[] = {{"fifo", S_IFIFO}, {"folder", S_IFDIR}, {"null", S_IFCHR}, {"socket", S_IFSOCK}};
    std::string expectedNames;
    for (const auto& c : cases) {
        if (c.type == S_IFCHR && !device)
            continue;
        const std::string path = Path(c.name);
        ASSERT_EQ(::symlink(path.c_str(), (path + "-link").c_str()), 0);
        expectedNames += std::string(c.name) + "\n" + c.name + "-link\n";
        for (const std::string& name : {path, path + "-link"}) {
            SCOPED_TRACE(name);
            const struct stat before = Stat(path);
            EXPECT_FALSE(SaveReportFile(name, Report));
            const struct stat after = Stat(path);
            EXPECT_EQ(after.st_mode & S_IFMT, c.type);
            EXPECT_EQ(after.st_ino, before.st_ino);
        }
    }
    ::close(sock);
    EXPECT_EQ(Read(Path("folder/keep")), "kept");
    EXPECT_EQ(Names("folder"), "keep\n");
    EXPECT_EQ(Names(), expectedNames);
}

// A user who may write a file but not its folder saves in place; a file the
// user may not write is not replaced, though the folder would take a new one.
TEST_F(ReportFileTest, TheFilesOwnRightDecides)
{
    ASSERT_EQ(::mkdir(Path("closed").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(Path("open").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(Path("open").c_str(), 0777), 0); // past the umask
    const std::string writable = Path("closed/writable.txt");
    const std::string readOnly = Path("open/readonly.txt");
    Write(writable, "old");
    Write(readOnly, "old");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);

    if (::geteuid() == 0) {
        // The folder belongs to root; the files to nobody, who writes them.
        for (const std::string& path : {writable, readOnly}) {
            ASSERT_EQ(::chown(path.c_str(), Nobody, Nobody), 0);
        }
        EXPECT_TRUE(AsNobody([&] { return SaveReportFile(writable, Report); }));
        EXPECT_FALSE(AsNobody([&] { return SaveReportFile(readOnly, Report); }));
    } else {
        ASSERT_EQ(::chmod(Path("closed").c_str(), 0555), 0);
        EXPECT_TRUE(SaveReportFile(writable, Report));
        EXPECT_FALSE(SaveReportFile(readOnly, Report));
    }
    EXPECT_EQ(Read(writable), Report);
    EXPECT_EQ(Read(readOnly), "old");
    EXPECT_EQ(Stat(readOnly).st_mode & 07777, 0444u);
    EXPECT_EQ(Names("closed"), "writable.txt\n");
    EXPECT_EQ(Names("open"), "readonly.txt\n");
}

// A folder that is missing, or a name whose folder is a file, fails cleanly.
TEST_F(ReportFileTest, MissingFolderFails)
{
    Write(Path("file"), "kept");
    EXPECT_FALSE(SaveReportFile(Path("missing/MD5.txt"), Report));
    EXPECT_FALSE(SaveReportFile(Path("file/MD5.txt"), Report));
    EXPECT_EQ(Read(Path("file")), "kept");
    EXPECT_EQ(Names(), "file\n");
}

// What a save on a full disk did, as the bits of a child's exit status; or
// that the machine made no disk for it.
enum SaveOutcome : int { Saved = 1, OldKept = 2, NewWritten = 4, SetUpFailed = 64, Refused = 96 };

// Gives the calling process a small disk of its own at `disk`, seen by it
// alone: the system's reason when the machine allows none (a container
// without the right to mount, a root folder that is no mount point), else
// the empty text.
std::string MountPrivateDisk(const std::string& disk, const char* options)
{
    const auto reason = [](const char* step) { return std::string(step) + ": " + std::strerror(errno); };
    if (::unshare(CLONE_NEWNS) != 0)
        return reason("unshare(CLONE_NEWNS)");
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return reason("mount --make-rprivate /");
    if (::mount("none", disk.c_str(), "tmpfs", 0, options) != 0)
        return reason("mount -t tmpfs");
    return {};
}

// Fills the disk under `folder` up: with empty files until no inode is left,
// or with one file until no block is.
bool Fill(const std::string& folder, bool inodes)
{
    if (inodes) {
        for (int n = 0;; ++n) {
            const int fd = ::open((folder + "/fill-" + std::to_string(n)).c_str(), O_WRONLY | O_CREAT, 0644);
            if (fd < 0)
                return errno == ENOSPC;
            ::close(fd);
        }
    }
    const int fd = ::open((folder + "/fill").c_str(), O_WRONLY | O_CREAT, 0644);
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

// No save on a full disk leaves the old report damaged: not when the folder
// takes no new file for want of an inode, nor when a new file takes no block,
// nor in place (a folder the user may not write) without the room for the new
// content. In place with room, the save goes through.
TEST_F(ReportFileTest, AFullDiskLeavesTheOldReportWhole)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small disk takes root";
    struct Case {
        const char* name;
        const char* mountOptions;
        bool fillInodes;
        bool fillBlocks;
        bool inPlace; // the folder closed, the file written by nobody
        int expected;
    };
    const Case cases[] = {
        {"no inode", "size=1m,nr_inodes=16", true, false, false, OldKept},
        {"no block", "size=64k", false, true, false, OldKept},
        {"no block, in place", "size=64k", false, true, true, OldKept},
        {"room, in place", "size=64k", false, false, true, Saved | NewWritten},
    };
    const std::string oldReport(2801, 'a');
    const std::string newReport(3 * 4096 + 100, 'b');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string disk = Path(c.name);
        ASSERT_EQ(::mkdir(disk.c_str(), 0755), 0);
        int why[2];
        ASSERT_EQ(::pipe(why), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(why[0]);
            // A disk of its own, seen by this child only.
            if (const std::string refusal = MountPrivateDisk(disk, c.mountOptions); !refusal.empty()) {
                [[maybe_unused]] const ssize_t told = ::write(why[1], refusal.data(), refusal.size());
                ::_exit(Refused);
            }
            if (::mkdir((disk + "/closed").c_str(), 0755) != 0)
                ::_exit(SetUpFailed);
            const std::string report = disk + "/closed/MD5.txt";
            Write(report, oldReport);
            if (Read(report) != oldReport || ::chown(report.c_str(), Nobody, Nobody) != 0)
                ::_exit(SetUpFailed);
            if ((c.fillInodes && !Fill(disk, true)) || (c.fillBlocks && !Fill(disk, false)))
                ::_exit(SetUpFailed);
            if (c.inPlace && (::chmod((disk + "/closed").c_str(), 0555) != 0 || ::setgroups(0, nullptr) != 0 ||
                              ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0))
                ::_exit(SetUpFailed);
            const bool saved = SaveReportFile(report, newReport);
            const std::string now = Read(report);
            ::_exit((saved ? Saved : 0) | (now == oldReport ? OldKept : 0) | (now == newReport ? NewWritten : 0));
        }
        ::close(why[1]);
        std::string refusal;
        char buffer[512];
        for (ssize_t got; (got = ::read(why[0], buffer, sizeof buffer)) > 0;)
            refusal.append(buffer, static_cast<std::size_t>(got));
        ::close(why[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == Refused)
            GTEST_SKIP() << "this machine makes no private disk for the case: " << refusal;
        EXPECT_EQ(WEXITSTATUS(status), c.expected);
    }
}

// A machine that lets root make no private mount namespace (a container
// without that right, as CI containers are) skips the full-disk case with the
// system's reason instead of failing it. The refusal is real: the case runs in
// a child of this program that has lost the right to mount.
TEST_F(ReportFileTest, AFullDiskCaseTheMachineRefusesIsSkippedWithTheReason)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "taking the right to mount away takes root";
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        // Root's program after exec keeps only the rights left in the bounding set.
        if (::prctl(PR_CAPBSET_DROP, CAP_SYS_ADMIN, 0, 0, 0) != 0)
            ::_exit(100);
        ::execl("/proc/self/exe", "test_reportfile", "--gtest_filter=ReportFileTest.AFullDiskLeavesTheOldReportWhole",
                "--gtest_color=no", static_cast<char*>(nullptr));
        ::_exit(101);
    }
    ::close(out[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(got));
    ::close(out[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_LT(WEXITSTATUS(status), 100) << "the child could not be started without the right to mount";
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_NE(output.find("[  SKIPPED ] ReportFileTest.AFullDiskLeavesTheOldReportWhole"), std::string::npos) << output;
    EXPECT_NE(output.find(std::strerror(EPERM)), std::string::npos) << output;
}

} // namespace
