#include "digester.h"

#include "job.h"

#include "hash/md5.h"
#include "hash/md5lanes.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace {

constexpr std::size_t BlockBytes = 64;

// The running digests of one hasher: files on a single stream each with a
// context of their own, and MD5 files in lanes.
class Digester {
public:
    explicit Digester(EngineJob& job) : job_(job), algorithm_(*job.algorithm) {}

    void Take(const Batch& batch)
    {
        if (batch.laneBytes > 0) {
            TakeLanes(batch);
            return;
        }
        for (const Piece& piece : batch.pieces) {
            if (job_.Stopping())
                return;
            TakeOnStream(piece, batch.bytes.get() + piece.offset);
        }
    }

private:
    struct Lane {
        bool busy = false;
        std::size_t file = 0;
        std::uint64_t bytes = 0; // taken into the lane's state so far
    };

    void Add(HashState& state, const std::uint8_t* bytes, std::size_t length)
    {
        if (job_.hooks.hash)
            algorithm_.Add(state, bytes, length);
    }

    void Report(std::size_t file, FileOutcome outcome, HashState* state)
    {
        FileResult result;
        result.index = file;
        result.outcome = outcome;
        if (state && (outcome == FileOutcome::Digested || outcome == FileOutcome::Changed)) {
            algorithm_.Finish(*state, result.digest);
            result.digestLength = algorithm_.DigestLength;
        }
        job_.Report(result);
    }

    // A file's lane as MD5's record on the single stream; the lane is free.
    HashState& LeaveLane(std::size_t lane)
    {
        HashState& state = streams_[lanes_[lane].file];
        MD5LaneToContext(states_, lane, lanes_[lane].bytes, reinterpret_cast<DigestContext&>(state));
        lanes_[lane].busy = false;
        return state;
    }

    std::size_t LaneOf(std::size_t file) const
    {
        for (std::size_t lane = 0; lane < MD5MaxLanes; ++lane)
            if (lanes_[lane].busy && lanes_[lane].file == file)
                return lane;
        return NoLane;
    }

    void TakeOnStream(const Piece& piece, const std::uint8_t* bytes)
    {
        if (piece.starts)
            algorithm_.Start(streams_[piece.file]);
        // A file that was in a lane goes on here.
        if (const std::size_t lane = LaneOf(piece.file); lane != NoLane)
            LeaveLane(lane);
        const auto stream = streams_.find(piece.file);
        if (piece.length > 0 && stream != streams_.end()) {
            Add(stream->second, bytes, piece.length);
            job_.Hashed(piece.length);
        }
        if (piece.ends) {
            Report(piece.file, piece.outcome, stream != streams_.end() ? &stream->second : nullptr);
            if (stream != streams_.end())
                streams_.erase(stream);
        }
    }

    // One batch of lanes: every lane's whole blocks in as few runs as the
    // pieces' lengths allow. A lane whose piece is shorter than its slot (its
    // file ends) leaves the runs once its own blocks are in, and its tail is
    // finished on the single stream.
    void TakeLanes(const Batch& batch)
    {
        std::vector<const Piece*> inLanes;
        std::size_t lanesRun = 0;
        for (const Piece& piece : batch.pieces) {
            if (piece.lane == NoLane || streams_.count(piece.file) > 0) {
                TakeOnStream(piece, batch.bytes.get() + piece.offset);
                continue;
            }
            if (piece.starts) {
                MD5LaneStart(states_, piece.lane);
                lanes_[piece.lane] = {true, piece.file, 0};
            }
            inLanes.push_back(&piece);
            lanesRun = std::max(lanesRun, piece.lane + 1);
        }
        // The block counts at which lanes leave, smallest first.
        std::vector<std::size_t> stops;
        for (const Piece* piece : inLanes)
            stops.push_back(piece->length / BlockBytes);
        std::sort(stops.begin(), stops.end());
        stops.erase(std::unique(stops.begin(), stops.end()), stops.end());

        std::size_t done = 0; // blocks of every remaining lane taken
        for (const std::size_t stop : stops) {
            if (job_.Stopping())
                return;
            if (stop > done && job_.hooks.hash) {
                // Lanes without a piece here, or out already, run on their
                // own slot's bytes to no purpose: each run covers lanes 0 to
                // lanesRun - 1.
                std::array<const std::uint8_t*, MD5MaxLanes> data{};
                for (std::size_t lane = 0; lane < lanesRun; ++lane)
                    data[lane] = batch.bytes.get() + lane * batch.laneBytes;
                for (const Piece* piece : inLanes)
                    if (piece->length / BlockBytes >= stop)
                        data[piece->lane] += done * BlockBytes;
                MD5LanesRun(states_, data.data(), lanesRun, stop - done);
            }
            for (const Piece* piece : inLanes)
                if (piece->length / BlockBytes == stop)
                    LeaveRun(*piece, batch);
            done = stop;
        }
        for (const Piece* piece : inLanes)
            job_.Hashed(piece->length);
    }

    // A lane whose blocks of this batch are all in: it stays in its lane
    // when its whole slot was full and the file goes on; else its tail goes
    // on the single stream, where the file ends (or, read short, goes on).
    void LeaveRun(const Piece& piece, const Batch& batch)
    {
        const std::size_t whole = piece.length / BlockBytes * BlockBytes;
        lanes_[piece.lane].bytes += whole;
        if (whole == batch.laneBytes && !piece.ends)
            return;
        HashState& state = LeaveLane(piece.lane);
        Add(state, batch.bytes.get() + piece.offset + whole, piece.length - whole);
        if (piece.ends) {
            Report(piece.file, piece.outcome, &state);
            streams_.erase(piece.file);
        }
    }

    EngineJob& job_;
    const HashAlgorithm& algorithm_;
    std::map<std::size_t, HashState> streams_;
    MD5LaneStates states_{};
    std::array<Lane, MD5MaxLanes> lanes_{};
};

} // namespace

void DigestPieces(const std::shared_ptr<EngineJob>& job, const std::shared_ptr<BatchChannel>& channel)
{
    Digester digester(*job);
    while (Batch* batch = channel->TakeFull(*job)) {
        digester.Take(*batch);
        channel->GiveBack(batch);
    }
}
