#include "filereader.h"

#include "job.h"

#include "platform/fileaccess.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// A batch of one stream is handed over once less room than this is left, so
// reads stay large, or once it marks this many pieces, so a list of missing
// files is reported as it goes.
constexpr std::size_t LeastRoom = 64 * 1024;
constexpr std::size_t MostPieces = 1024;

// The slot of each lane: small enough that the slots of all lanes stay in
// the processor's second-level cache while MD5 runs over them.
constexpr std::size_t LargestLaneSlot = 64 * 1024;

FileOutcome OutcomeOfOpen(OpenResult result)
{
    switch (result) {
    case OpenResult::Missing:
        return FileOutcome::Missing;
    case OpenResult::NotAFile:
        return FileOutcome::NotAFile;
    default:
        return FileOutcome::Unreadable;
    }
}

// The longest a reader waits for the disk turn: far beyond one read of a
// batch from a spinning disk, so only a turn whose read hangs lasts that
// long. Then the reader goes to the disk without its turn, so the hanging
// read holds its own thread only, not every file of the job behind it.
constexpr std::chrono::seconds LongestTurnWait{1};

// The next piece of `file` at `position`. On a rotational disk a piece the
// system holds in memory is taken at once; one that must come from the disk
// waits for the job's disk turn, so the heads serve one file at a time.
std::int64_t ReadNext(const EngineJob& job, NativeFile file, void* buffer, std::size_t count, std::int64_t position)
{
    if (!job.rotational)
        return ReadPiece(file, job.hooks.read, buffer, count, position);
    if (job.hooks.read == SystemFileRead) {
        const std::int64_t cached = SystemFileReadIfCached(file, buffer, count, position);
        if (cached >= 0)
            return cached;
    }
    const std::unique_lock turn(job.diskTurn, LongestTurnWait);
    return ReadPiece(file, job.hooks.read, buffer, count, position);
}

// A file being read: where the next read starts, and its identity at opening.
struct OpenFile {
    std::size_t index = 0;
    DigestFile handle;
    FileIdentity before;
    std::int64_t position = 0;
    bool started = false; // its first piece has been marked
};

// How a file read to its end came out: changed when its size or time moved
// while it was read.
FileOutcome OutcomeAtEnd(const OpenFile& file)
{
    const auto after = file.handle.Identity();
    return after && file.before == *after ? FileOutcome::Digested : FileOutcome::Changed;
}

// Opens file `index`; null with `outcome` set when it did not open.
std::unique_ptr<OpenFile> Open(const EngineJob& job, std::size_t index, FileOutcome& outcome)
{
    auto file = std::make_unique<OpenFile>();
    file->index = index;
    const OpenResult opened = file->handle.Open(job.files[index]);
    if (opened != OpenResult::Opened) {
        outcome = OutcomeOfOpen(opened);
        return nullptr;
    }
    file->before = file->handle.IdentityAtOpening();
    return file;
}

// The batch of one stream being filled, handed over when full.
class Filler {
public:
    Filler(EngineJob& job, BatchChannel& channel) : job_(job), channel_(channel) {}

    // The batch with room for more, or null when the job is stopping.
    Batch* Current()
    {
        if (batch_ && (batch_->capacity - batch_->used < LeastRoom || batch_->pieces.size() >= MostPieces))
            HandOver();
        if (!batch_)
            batch_ = channel_.TakeEmpty(job_);
        return batch_;
    }

    void Mark(const Piece& piece) { batch_->pieces.push_back(piece); }

    void HandOver()
    {
        if (batch_ && !batch_->pieces.empty())
            channel_.PassFull(batch_);
        else if (batch_)
            channel_.GiveBack(batch_);
        batch_ = nullptr;
    }

private:
    EngineJob& job_;
    BatchChannel& channel_;
    Batch* batch_ = nullptr;
};

// Reads the rest of `file` as one stream; false once the job is stopping.
// The file is read until a read finds nothing, whatever size it claims, as
// FileMD5 reads it.
bool ReadRest(EngineJob& job, Filler& filler, OpenFile& file)
{
    Batch* batch = filler.Current();
    if (!batch)
        return false;
    if (!file.started) {
        filler.Mark({file.index, 0, 0, true, false, FileOutcome::Digested});
        file.started = true;
    }
    for (;;) {
        if (job.Stopping() || !(batch = filler.Current()))
            return false;
        const std::int64_t delivered = ReadNext(job, file.handle.Native(), batch->bytes.get() + batch->used,
                                                batch->capacity - batch->used, file.position);
        if (delivered < 0) {
            filler.Mark({file.index, 0, 0, false, true, FileOutcome::Unreadable});
            return true;
        }
        if (delivered == 0)
            break;
        const auto length = static_cast<std::size_t>(delivered);
        filler.Mark({file.index, batch->used, length, false, false, FileOutcome::Digested});
        batch->used += length;
        file.position += delivered;
    }
    filler.Mark({file.index, 0, 0, false, true, OutcomeAtEnd(file)});
    return true;
}

// Reads files one after the other as one stream.
bool ReadAsStream(EngineJob& job, Filler& filler)
{
    while (const auto index = job.TakeFile()) {
        if (job.Stopping() || !filler.Current())
            return false;
        FileOutcome outcome = FileOutcome::Unreadable;
        const auto file = Open(job, *index, outcome);
        if (!file)
            filler.Mark({*index, 0, 0, false, true, outcome});
        else if (!ReadRest(job, filler, *file))
            return false;
    }
    return true;
}

// Fills lane `lane`'s slot of `batch` with the next bytes of `file`, reading
// until the slot is full or a read finds the end; marks the piece. Whether the
// file goes on.
bool ReadIntoLane(const EngineJob& job, Batch& batch, std::size_t lane, OpenFile& file)
{
    const std::size_t offset = lane * batch.laneBytes;
    Piece piece{file.index, offset, 0, !file.started, false, FileOutcome::Digested, lane};
    file.started = true;
    for (;;) {
        const std::int64_t delivered =
            ReadNext(job, file.handle.Native(), batch.bytes.get() + offset + piece.length,
                     batch.laneBytes - piece.length, file.position);
        if (delivered < 0) {
            piece.ends = true;
            piece.outcome = FileOutcome::Unreadable;
            break;
        }
        if (delivered == 0) {
            piece.ends = true;
            piece.outcome = OutcomeAtEnd(file);
            break;
        }
        piece.length += static_cast<std::size_t>(delivered);
        file.position += delivered;
        if (piece.length == batch.laneBytes)
            break;
    }
    batch.pieces.push_back(piece);
    return !piece.ends;
}

// Reads up to `lanes` files at once, a slot of each per batch, while enough
// files are open for lanes to pay; the few left at the end as one stream.
bool ReadInLanes(EngineJob& job, BatchChannel& channel, Filler& filler, std::size_t lanes)
{
    std::vector<std::unique_ptr<OpenFile>> open(lanes);
    bool listTaken = false;
    for (;;) {
        Batch* batch = channel.TakeEmpty(job);
        if (!batch)
            return false;
        batch->laneBytes = std::min(LargestLaneSlot, batch->capacity / lanes / LaneSlotUnit * LaneSlotUnit);
        // Free lanes take the next files of the list; the lowest lanes first,
        // so runs cover as few lanes as they can.
        for (auto& lane : open) {
            while (!lane && !listTaken) {
                const auto index = job.TakeFile();
                if (!index) {
                    listTaken = true;
                    break;
                }
                FileOutcome outcome = FileOutcome::Unreadable;
                lane = Open(job, *index, outcome);
                if (!lane)
                    batch->pieces.push_back({*index, 0, 0, false, true, outcome, NoLane});
            }
        }
        const auto active = static_cast<std::size_t>(std::count_if(open.begin(), open.end(), [](const auto& f) {
            return f != nullptr;
        }));
        if (listTaken && active < job.leastLanesWorthARun) {
            batch->laneBytes = 0;
            if (batch->pieces.empty())
                channel.GiveBack(batch);
            else
                channel.PassFull(batch);
            for (auto& file : open)
                if (file && !ReadRest(job, filler, *file))
                    return false;
            return true;
        }
        for (std::size_t lane = 0; lane < lanes; ++lane) {
            if (job.Stopping()) {
                channel.GiveBack(batch);
                return false;
            }
            if (open[lane] && !ReadIntoLane(job, *batch, lane, *open[lane]))
                open[lane].reset();
        }
        batch->used = batch->capacity;
        channel.PassFull(batch);
    }
}

} // namespace

void ReadFiles(const std::shared_ptr<EngineJob>& job, const std::shared_ptr<BatchChannel>& channel, std::size_t lanes)
{
    Filler filler(*job, *channel);
    if (lanes >= 2)
        ReadInLanes(*job, *channel, filler, lanes);
    else
        ReadAsStream(*job, filler);
    filler.HandOver();
    channel->Close();
}
