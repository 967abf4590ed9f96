#include "filegathering.h"

#include "servicethread.h"

#include "platform/pathparts.h"
#include "support/naturalorder.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <iterator>
#include <mutex>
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
        // In the order a file manager lists them ("bild 2" before "bild 10",
        // "Äpfel" beside "Apfel"), part by part, so a folder's files stay together.
        std::sort(found.begin(), found.end(),
                  [](const Found& a, const Found& b) { return NaturalPathLess(a, b); });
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
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::condition_variable changed;  // the thread's end
    std::function<void()> ready;      // under lock; dropped by Stop
    bool found = false;               // under lock: the list is whole
    bool ended = false;               // under lock: the thread is returning
    std::vector<GatheredFile> files;  // under lock once found
    std::size_t taken = 0;            // the owner's thread only
    bool endTaken = false;            // the owner's thread only
    std::thread thread;
};

FileGathering::~FileGathering()
{
    Release(true);
}

void FileGathering::Start(std::vector<std::string> items, std::function<void()> ready)
{
    Stop();
    auto state = std::make_shared<State>();
    state->ready = std::move(ready);
    // The thread owns the state with this object, so a walk stuck in the
    // system may outlive both and end on its own.
    state->thread = std::thread([state, items = std::move(items)] {
        std::vector<GatheredFile> files = GatherFiles(items, state->stop);
        const std::lock_guard guard(state->lock);
        if (!state->stop.load()) {
            state->files = std::move(files);
            state->found = true;
            state->ready();
        }
        state->ended = true;
        state->changed.notify_all();
    });
    state_ = std::move(state);
}

void FileGathering::Stop()
{
    Release(false);
}

void FileGathering::Release(bool waitBriefly)
{
    if (!state_)
        return;
    // Destroyed on this thread, after the lock is let go.
    std::function<void()> dropped;
    std::vector<GatheredFile> untaken;
    bool ended = false;
    {
        // Taking the lock waits for a `ready` under way; after it none starts.
        std::unique_lock guard(state_->lock);
        state_->stop.store(true);
        dropped = std::move(state_->ready);
        state_->ready = nullptr;
        untaken.swap(state_->files);
        if (waitBriefly)
            state_->changed.wait_for(guard, EndGrace, [this] { return state_->ended; });
        ended = state_->ended;
    }
    ReleaseThread(state_->thread, ended);
    state_.reset();
}

GatherBatch FileGathering::Take(std::size_t most)
{
    GatherBatch batch;
    if (!state_ || state_->endTaken)
        return batch;
    State& state = *state_;
    const std::lock_guard guard(state.lock);
    if (!state.found)
        return batch;
    const auto from = state.files.begin() + static_cast<std::ptrdiff_t>(state.taken);
    const std::size_t count = std::min(most, state.files.size() - state.taken);
    batch.files.assign(std::make_move_iterator(from), std::make_move_iterator(from + static_cast<std::ptrdiff_t>(count)));
    state.taken += count;
    batch.more = state.taken < state.files.size();
    if (!batch.more) {
        batch.finished = true;
        state.endTaken = true;
        std::vector<GatheredFile>().swap(state.files);
    }
    return batch;
}

bool FileGathering::Running() const
{
    return state_ && !state_->endTaken;
}
