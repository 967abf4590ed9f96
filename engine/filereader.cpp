#include "filereader.h"

#include "job.h"

#include "platform/fileaccess.h"
#include "platform/mappedfile.h"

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
constexpr std::size_t LargestLaneSlot = 16 * 1024;

// A file of at least this size is read in place through mappings of up to
// MappedStretch each (platform/mappedfile.h); a smaller one costs less to copy than
// to map and unmap.
constexpr std::uint64_t LeastMappedFile = 256 * 1024;
constexpr std::size_t MappedStretch = 4 * 1024 * 1024;
static_assert(MappedStretch % MappedFileUnit == 0, "each stretch starts where a mapping may");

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

// A file being read: where the next read starts, and its identity at opening.
struct OpenFile {
    std::size_t index = 0;
    DigestFile handle;
    FileIdentity before;
    std::int64_t position = 0;
    bool rotational = false; // on a rotational disk
    bool started = false; // its first piece has been marked
    bool mappable = false; // read in place up to its size at opening, while mappings succeed
    std::shared_ptr<const MappedFile> stretch; // the mapping the next piece lies in
};

// The next piece of `file` at its position.
std::int64_t ReadNext(const EngineJob& job, const OpenFile& file, void* buffer, std::size_t count)
{
    return job.ReadAt(file.handle.Native(), file.rotational, buffer, count, file.position);
}

// How a file read to its end came out: changed when its size or time moved
// while it was read.
FileOutcome OutcomeAtEnd(const OpenFile& file)
{
    const auto after = file.handle.Identity();
    return after && file.before == *after ? FileOutcome::Digested : FileOutcome::Changed;
}

// Whether a read of `asked` bytes that gave `delivered` found the end: it fell
// short where the file ended when it was opened. A read more would give
// nothing, and on a small file it is a third of the calls to the system; a
// file that grew since is told by its identity at the end all the same.
bool FoundTheEnd(const OpenFile& file, std::size_t delivered, std::size_t asked)
{
    return delivered < asked && file.position + static_cast<std::int64_t>(delivered) ==
                                    static_cast<std::int64_t>(file.before.size);
}

// Opens file `index`; null with `outcome` set when it did not open. What the
// survey found to be no plain file is not opened at all: opening a FIFO
// would let a writer waiting on it go on into a pipe closed at once.
std::unique_ptr<OpenFile> Open(EngineJob& job, FileSurvey& survey, std::size_t index, FileOutcome& outcome)
{
    const EngineJob::Facts facts = *job.LookUp(index, survey, true);
    if (facts.found && !facts.plain) {
        outcome = FileOutcome::NotAFile;
        return nullptr;
    }
    auto file = std::make_unique<OpenFile>();
    file->index = index;
    file->rotational = facts.rotational;
    const OpenResult opened = file->handle.Open(std::string(job.files->Name(index)));
    if (opened != OpenResult::Opened) {
        outcome = OutcomeOfOpen(opened);
        return nullptr;
    }
    file->before = file->handle.IdentityAtOpening();
    file->mappable = job.hooks.read == SystemFileRead && file->before.size >= LeastMappedFile;
    return file;
}

// The stretch of `file` from its position on. On a rotational disk a
// mapping takes the disk turn as a read does: it may fetch its pages.
std::shared_ptr<const MappedFile> MapNext(const EngineJob& job, const OpenFile& file, std::size_t length)
{
    if (!file.rotational)
        return MappedFile::Fetch(file.handle.Native(), file.position, length);
    const auto turn = job.TakeDiskTurn();
    return MappedFile::Fetch(file.handle.Native(), file.position, length);
}

// The next piece of `file` in place, at most `most` bytes, when it lies
// below the size the file had at opening and maps; else false, and `file`
// is read from here on. Where the mapped bytes reach the size at opening, a
// read of one byte more tells whether the file ends there, as a read of
// nothing would tell a file read into the batches: then the piece ends it;
// one that grew goes on with reads from there in its next piece.
bool MapPiece(const EngineJob& job, Batch& batch, OpenFile& file, Piece& piece, std::size_t most)
{
    const auto size = static_cast<std::int64_t>(file.before.size);
    if (!file.mappable || file.position >= size)
        return false;
    if (!file.stretch || file.position >= file.stretch->Offset() + static_cast<std::int64_t>(file.stretch->Length())) {
        const auto length = static_cast<std::size_t>(std::min<std::int64_t>(MappedStretch, size - file.position));
        file.stretch = MapNext(job, file, length);
        if (!file.stretch) {
            file.mappable = false;
            return false;
        }
    }
    const std::int64_t end = file.stretch->Offset() + static_cast<std::int64_t>(file.stretch->Length());
    piece.length = static_cast<std::size_t>(std::min<std::int64_t>(most, end - file.position));
    piece.mapped = file.stretch->Bytes() + (file.position - file.stretch->Offset());
    if (batch.mappings.empty() || batch.mappings.back() != file.stretch)
        batch.mappings.push_back(file.stretch);
    file.position += static_cast<std::int64_t>(piece.length);
    if (file.position == end)
        file.stretch.reset();
    if (file.position == size) {
        std::uint8_t probe = 0;
        const std::int64_t delivered = ReadNext(job, file, &probe, 1);
        if (delivered <= 0) {
            piece.ends = true;
            piece.outcome = delivered < 0 ? FileOutcome::Unreadable : OutcomeAtEnd(file);
        }
    }
    return true;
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
        Piece mapped{file.index, 0, 0, false, false, FileOutcome::Digested};
        if (MapPiece(job, *batch, file, mapped, MappedStretch)) {
            filler.Mark(mapped);
            // A stretch in place is a batch's worth, the file's last one
            // too: handed on at once, it is hashed while the next one is
            // mapped. Kept, a batch of mapped files took up to 512 of them
            // before its hasher saw any (1,000 files of 1 MiB on two
            // workers: both hashers idle for the first 70 ms).
            filler.HandOver();
            if (mapped.ends)
                return true;
            continue;
        }
        const std::int64_t delivered =
            ReadNext(job, file, batch->bytes.get() + batch->used, batch->capacity - batch->used);
        if (delivered < 0) {
            filler.Mark({file.index, 0, 0, false, true, FileOutcome::Unreadable});
            return true;
        }
        if (delivered == 0)
            break;
        const auto length = static_cast<std::size_t>(delivered);
        const bool atEnd = FoundTheEnd(file, length, batch->capacity - batch->used);
        filler.Mark({file.index, batch->used, length, false, false, FileOutcome::Digested});
        batch->used += length;
        file.position += delivered;
        if (atEnd)
            break;
    }
    filler.Mark({file.index, 0, 0, false, true, OutcomeAtEnd(file)});
    return true;
}

// Reads files one after the other as one stream.
bool ReadAsStream(EngineJob& job, FileSurvey& survey, Filler& filler)
{
    while (const auto index = job.TakeFile()) {
        if (job.Stopping() || !filler.Current())
            return false;
        FileOutcome outcome = FileOutcome::Unreadable;
        const auto file = Open(job, survey, *index, outcome);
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
    if (MapPiece(job, batch, file, piece, batch.laneBytes)) {
        batch.pieces.push_back(piece);
        return !piece.ends;
    }
    for (;;) {
        const std::int64_t delivered =
            ReadNext(job, file, batch.bytes.get() + offset + piece.length, batch.laneBytes - piece.length);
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
        const bool atEnd = FoundTheEnd(file, static_cast<std::size_t>(delivered), batch.laneBytes - piece.length);
        piece.length += static_cast<std::size_t>(delivered);
        file.position += delivered;
        if (atEnd) {
            piece.ends = true;
            piece.outcome = OutcomeAtEnd(file);
            break;
        }
        if (piece.length == batch.laneBytes)
            break;
    }
    batch.pieces.push_back(piece);
    return !piece.ends;
}

// Reads up to `lanes` files at once, a slot of each per batch, while enough
// files are open for lanes to pay; the few left at the end as one stream.
bool ReadInLanes(EngineJob& job, FileSurvey& survey, BatchChannel& channel, Filler& filler, std::size_t lanes)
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
                lane = Open(job, survey, *index, outcome);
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
    FileSurvey survey;
    if (lanes >= 2)
        ReadInLanes(*job, survey, *channel, filler, lanes);
    else
        ReadAsStream(*job, survey, filler);
    filler.HandOver();
    channel->Close();
}
