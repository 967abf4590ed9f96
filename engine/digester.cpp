#include "digester.h"

#include "job.h"

#include <algorithm>
#include <climits>

namespace {

void Digest(EngineJob& job, DigestContext& context, const Piece& piece, const std::uint8_t* bytes)
{
    const HashDescriptor& algorithm = *job.descriptor;
    if (piece.starts)
        algorithm.InitProc(context);
    if (piece.length > 0) {
        if (job.hooks.hash) {
            // An add takes at most 2^31 - 1 bytes; batches are far smaller,
            // but nothing here relies on it.
            for (std::size_t done = 0; done < piece.length;) {
                const std::size_t step = std::min<std::size_t>(piece.length - done, INT_MAX);
                algorithm.UpdateProc(context, bytes + piece.offset + done, static_cast<std::int32_t>(step));
                done += step;
            }
        }
        job.Hashed(piece.length);
    }
    if (!piece.ends)
        return;
    FileResult result;
    result.index = piece.file;
    result.outcome = piece.outcome;
    if (piece.outcome == FileOutcome::Digested || piece.outcome == FileOutcome::Changed) {
        algorithm.FinalProc(context, result.digest);
        result.digestLength = algorithm.DigestLength;
    }
    job.Report(result);
}

} // namespace

void DigestPieces(const std::shared_ptr<EngineJob>& job, const std::shared_ptr<BatchChannel>& channel)
{
    DigestContext context{};
    while (Batch* batch = channel->TakeFull(*job)) {
        for (const Piece& piece : batch->pieces) {
            if (job->Stopping())
                break;
            Digest(*job, context, piece, batch->bytes.get());
        }
        channel->GiveBack(batch);
    }
}
