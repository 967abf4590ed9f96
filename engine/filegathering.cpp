#include "filegathering.h"

#include "platform/pathparts.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Names cross this layer as UTF-8 on every system. The UTF-8 forms of a path
// convert to the system's own (UTF-16 on Windows) and keep the bytes as they
// are elsewhere, where a name need not be UTF-8 at all.
fs::path FsPath(const std::string& name)
{
    return fs::path(std::u8string(name.begin(), name.end()));
}

std::string Text(const std::u8string& text)
{
    return std::string(text.begin(), text.end());
}

// A file found below a folder by its path below it, parts joined by "/":
// one string a file, as a walk of a million files must not hold two paths
// (each with a list of its parts) for every one.
using Found = std::string;

// Path order, part by part, as fs::path compares: "a/b" before "a-b", so a
// folder's files stay together.
bool PathBefore(std::string_view a, std::string_view b)
{
    for (;;) {
        const std::size_t aEnd = std::min(a.find('/'), a.size());
        const std::size_t bEnd = std::min(b.find('/'), b.size());
        const int order = a.substr(0, aEnd).compare(b.substr(0, bEnd));
        if (order != 0)
            return order < 0;
        if (aEnd == a.size() || bEnd == b.size())
            return aEnd == a.size() && bEnd != b.size();
        a.remove_prefix(aEnd + 1);
        b.remove_prefix(bEnd + 1);
    }
}

// Every regular file below `top`, one folder at a time: a folder that cannot
// be read costs its own files only.
void Walk(const fs::path& top, std::vector<Found>& found, const std::atomic<bool>& stop)
{
    std::vector<fs::path> folders{fs::path()};
    while (!folders.empty() && !stop.load(std::memory_order_relaxed)) {
        const fs::path relative = std::move(folders.back());
        folders.pop_back();
        std::error_code error;
        fs::directory_iterator entry(top / relative, fs::directory_options::skip_permission_denied, error);
        for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
            if (stop.load(std::memory_order_relaxed))
                return;
            std::error_code statusError;
            const fs::file_status own = entry->symlink_status(statusError);
            const fs::path below = relative / entry->path().filename();
            if (fs::is_directory(own))
                folders.push_back(below);
            else if (fs::is_regular_file(own) ||
                     (fs::is_symlink(own) && fs::is_regular_file(entry->status(statusError))))
                found.push_back(Text(below.generic_u8string()));
        }
    }
}

} // namespace

std::vector<GatheredFile> GatherFiles(const std::vector<std::string>& items, const std::atomic<bool>& stop)
{
    std::vector<GatheredFile> files;
    for (const std::string& item : items) {
        if (stop.load(std::memory_order_relaxed))
            break;
        const fs::path path = FsPath(item);
        std::error_code error;
        // The item itself was chosen by the user: a link to a folder given
        // by name is followed.
        if (!fs::is_directory(path, error)) {
            files.push_back({item, std::string(FileNamePart(item))});
            continue;
        }
        std::vector<Found> found;
        Walk(path, found, stop);
        std::sort(found.begin(), found.end(), PathBefore);
        // Shown with "/" between the parts on every system, since a backslash
        // in a shown name stands for a backslash in the name.
        for (Found& file : found) {
            std::string full = Text((path / FsPath(file)).make_preferred().u8string());
            files.push_back({std::move(full), std::move(file)});
        }
        std::vector<Found>().swap(found);
    }
    return files;
}

struct FileGathering::State {
    std::mutex lock;
    std::atomic<bool> stop{false};
    bool ended = false;
};

FileGathering::~FileGathering()
{
    Stop();
}

void FileGathering::Start(std::vector<std::string> items, std::function<void(std::vector<GatheredFile>)> done)
{
    Stop();
    state_ = std::make_shared<State>();
    // The thread owns the state with this object, so a walk stuck in the
    // system may outlive both and end on its own.
    std::thread([state = state_, items = std::move(items), done = std::move(done)] {
        std::vector<GatheredFile> files = GatherFiles(items, state->stop);
        const std::lock_guard guard(state->lock);
        if (state->stop.load())
            return;
        state->ended = true;
        done(std::move(files));
    }).detach();
}

void FileGathering::Stop()
{
    if (!state_)
        return;
    // Taking the lock waits for a `done` under way; after it none starts.
    const std::lock_guard guard(state_->lock);
    state_->stop.store(true);
}

bool FileGathering::Running() const
{
    if (!state_)
        return false;
    const std::lock_guard guard(state_->lock);
    return !state_->stop.load() && !state_->ended;
}
