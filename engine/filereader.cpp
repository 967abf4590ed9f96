#include "filereader.h"

#include "job.h"

#include "platform/fileaccess.h"

namespace {

// A batch is handed over once less room than this is left, so reads stay
// large, or once it marks this many pieces, so a list of missing files is
// reported as it goes.
constexpr std::size_t LeastRoom = 64 * 1024;
constexpr std::size_t MostPieces = 1024;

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

// The batch being filled, handed over when full.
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

// Reads file `index` into the batches; false once the job is stopping.
bool ReadFile(EngineJob& job, Filler& filler, std::size_t index)
{
    DigestFile file;
    const OpenResult opened = file.Open(job.files[index]);
    Batch* batch = filler.Current();
    if (!batch)
        return false;
    if (opened != OpenResult::Opened) {
        filler.Mark({index, 0, 0, false, true, OutcomeOfOpen(opened)});
        return true;
    }
    const auto before = file.Identity();
    filler.Mark({index, 0, 0, true, false, FileOutcome::Digested});

    // Read until a read finds nothing, whatever size the file claims, as
    // FileMD5 does.
    std::int64_t position = 0;
    for (;;) {
        if (job.Stopping() || !(batch = filler.Current()))
            return false;
        const std::int64_t delivered = ReadPiece(file.Native(), job.hooks.read, batch->bytes.get() + batch->used,
                                                 batch->capacity - batch->used, position);
        if (delivered < 0) {
            filler.Mark({index, 0, 0, false, true, FileOutcome::Unreadable});
            return true;
        }
        if (delivered == 0)
            break;
        const auto length = static_cast<std::size_t>(delivered);
        filler.Mark({index, batch->used, length, false, false, FileOutcome::Digested});
        batch->used += length;
        position += delivered;
    }
    const auto after = file.Identity();
    const bool unchanged = before && after && *before == *after;
    filler.Mark({index, 0, 0, false, true, unchanged ? FileOutcome::Digested : FileOutcome::Changed});
    return true;
}

} // namespace

void ReadFiles(const std::shared_ptr<EngineJob>& job, const std::shared_ptr<BatchChannel>& channel)
{
    Filler filler(*job, *channel);
    while (const auto index = job->TakeFile()) {
        if (job->Stopping() || !ReadFile(*job, filler, *index))
            break;
    }
    filler.HandOver();
    channel->Close();
}
