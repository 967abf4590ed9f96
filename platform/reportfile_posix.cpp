#include "reportfile.h"

#include "pathparts.h"

#include <cerrno>
#include <cstdio>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// A file descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    // Closes it now: a write error that shows only at the close counts too.
    bool Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, std::string_view content)
{
    // A write broken off by signal after signal, without progress, is given up.
    int interrupted = 0;
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR && ++interrupted < 100)
            continue;
        if (written <= 0)
            return false;
        content.remove_prefix(static_cast<std::size_t>(written));
        interrupted = 0;
    }
    return true;
}

// A new, empty file of its own in `folder` (with its separator, or empty for
// the current one) with the permission bits `mode` (less the umask), its
// name in `name`; -1 when the folder takes none.
int CreateIn(const std::string& folder, mode_t mode, std::string& name)
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char unique[24];
        std::snprintf(unique, sizeof unique, "%08x%08x", random(), random());
        name = folder + ".md5hashwerte-" + unique + ".tmp";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

enum class Outcome { Written, Failed, NotPossible };

// Writes the content to a new file beside `fileName` and renames it over the
// name. The new file gets the owner, group and permissions of `old`, or, for
// a name that is new, those of any new file. NotPossible when the folder takes
// no new file or the owner or permissions cannot be carried over; nothing has
// changed then.
Outcome ReplaceWhole(const std::string& fileName, std::string_view content, const struct stat* old)
{
    std::string tempName;
    Descriptor temp(CreateIn(FolderWithSeparatorWith(fileName, PathRules::Posix), old ? S_IRUSR | S_IWUSR : 0666, tempName));
    // Only a folder that refuses the user a new file leaves writing in place:
    // a disk or quota without a free inode or block would fail that write too,
    // after the old content was already given up.
    if (temp.get() < 0)
        return errno == EACCES || errno == EPERM ? Outcome::NotPossible : Outcome::Failed;
    auto discard = [&tempName](Outcome outcome) {
        ::unlink(tempName.c_str());
        return outcome;
    };
    if (old) {
        struct stat made {};
        if (::fstat(temp.get(), &made) != 0)
            return discard(Outcome::NotPossible);
        // The owner first: changing it clears the set-user-ID and set-group-ID bits.
        if ((made.st_uid != old->st_uid || made.st_gid != old->st_gid) &&
            ::fchown(temp.get(), old->st_uid, old->st_gid) != 0)
            return discard(Outcome::NotPossible);
        if (::fchmod(temp.get(), old->st_mode & 07777) != 0)
            return discard(Outcome::NotPossible);
    }
    // On disk before the rename, so a crash cannot leave an empty report in
    // place of the old one.
    if (!WriteAll(temp.get(), content) || ::fsync(temp.get()) != 0 || !temp.Close())
        return discard(Outcome::Failed);
    if (::rename(tempName.c_str(), fileName.c_str()) != 0)
        return discard(Outcome::Failed);
    return Outcome::Written;
}

// Writes the content over the file the name leads to and cuts it to the
// content's length; the system follows a link, and creates the file when it
// does not exist.
bool WriteInPlace(const std::string& fileName, std::string_view content)
{
    // Non-blocking, so a FIFO put there after the check cannot hold the
    // window; never a controlling terminal.
    Descriptor file(::open(fileName.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    if (file.get() < 0)
        return false;
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode))
        return false;
    // The room for all of the new content is taken before a byte of the old
    // is overwritten, so a full disk or quota leaves the old file as it was
    // (its length set back should the reservation have grown it).
    const auto size = static_cast<off_t>(content.size());
    if (size > opened.st_size && ::posix_fallocate(file.get(), 0, size) != 0) {
        (void)::ftruncate(file.get(), opened.st_size);
        return false;
    }
    return WriteAll(file.get(), content) && ::ftruncate(file.get(), size) == 0 && file.Close();
}

bool HasExtendedAttributes(const std::string& fileName)
{
    return ::listxattr(fileName.c_str(), nullptr, 0) > 0;
}

} // namespace

bool SaveReportFile(const std::string& fileName, std::string_view content)
{
    // What the name leads to, looked at before anything is opened: opening a
    // device or a FIFO can have effects of its own, or wait.
    struct stat target {};
    const bool exists = ::stat(fileName.c_str(), &target) == 0;
    if (!exists && errno != ENOENT)
        return false;
    if (exists && !S_ISREG(target.st_mode))
        return false;

    struct stat entry {};
    const bool nameIsLink = ::lstat(fileName.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode);
    const bool replaceable =
        !nameIsLink && (!exists || (target.st_nlink == 1 && !HasExtendedAttributes(fileName) &&
                                    ::faccessat(AT_FDCWD, fileName.c_str(), W_OK, AT_EACCESS) == 0));
    if (replaceable) {
        const Outcome outcome = ReplaceWhole(fileName, content, exists ? &target : nullptr);
        if (outcome != Outcome::NotPossible)
            return outcome == Outcome::Written;
    }
    return WriteInPlace(fileName, content);
}
