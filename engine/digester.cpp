#include "digester.h"

#include "job.h"

#include "hash/md5lanes.h"
#include "hash/sha256lanes.h"
#include "platform/mappedfile.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <vector>

namespace {

constexpr std::size_t BlockBytes = 64;
static_assert(SHA256MaxLanes <= MD5MaxLanes, "one table of lanes serves both");

// The running digests of one hasher: files on a single stream each with a
// context of their own, and MD5 or SHA-256 (SHA-224) files in lanes.
class Digester {
public:
    explicit Digester(EngineJob& job) : job_(job), algorithm_(*job.algorithm), md5_(algorithm_.Id == MD5AlgorithmId) {}

    void Take(const Batch& batch)
    {
        if (batch.laneBytes > 0) {
            TakeLanes(batch);
            return;
        }
        for (const Piece& piece : batch.pieces) {
            if (job_.Stopping())
                return;
            TakeOnStream(piece, batch.BytesOf(piece));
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

    // The lanes of SHA-256 and SHA-224 start from the algorithm's own
    // initial state, that of a started record.
    void StartLane(std::size_t lane)
    {
        if (md5_) {
            MD5LaneStart(md5States_, lane);
            return;
        }
        HashState started;
        algorithm_.Start(started);
        SHA256LaneStart(sha256States_, lane, reinterpret_cast<const DigestContext&>(started));
    }

    void RunLanes(const std::uint8_t* const* data, std::size_t lanes, std::size_t blocks)
    {
        if (md5_)
            MD5LanesRun(md5States_, data, lanes, blocks);
        else
            SHA256LanesRun(sha256States_, data, lanes, blocks);
    }

    // A file's lane as the algorithm's record on the single stream; the lane
    // is free.
    HashState& LeaveLane(std::size_t lane)
    {
        HashState& state = streams_[lanes_[lane].file];
        auto& context = reinterpret_cast<DigestContext&>(state);
        if (md5_)
            MD5LaneToContext(md5States_, lane, lanes_[lane].bytes, context);
        else
            SHA256LaneToContext(sha256States_, lane, lanes_[lane].bytes, context);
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

    // Adds bytes to a file's record; false when they were mapped and their
    // file shrank under the read (platform/mappedfile.h).
    bool AddRead(HashState& state, const std::uint8_t* bytes, std::size_t length, bool mapped)
    {
        if (!mapped) {
            Add(state, bytes, length);
            return true;
        }
        auto add = [&] { Add(state, bytes, length); };
        const void* where = nullptr;
        return ReadMapped(add, where);
    }

    // A file whose mapped bytes could not be read: it is reported unreadable
    // now (the command line then tries it once more itself), and what comes of
    // it later is dropped.
    void GiveUp(const Piece& piece)
    {
        Report(piece.file, FileOutcome::Unreadable, nullptr);
        streams_.erase(piece.file);
        if (!piece.ends)
            givenUp_.insert(piece.file);
    }

    // Whether the piece belongs to a file given up; its last one ends that.
    bool OfGivenUp(const Piece& piece)
    {
        const auto up = givenUp_.find(piece.file);
        if (up == givenUp_.end())
            return false;
        if (piece.ends)
            givenUp_.erase(up);
        return true;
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
            if (!AddRead(stream->second, bytes, piece.length, piece.mapped != nullptr)) {
                GiveUp(piece);
                return;
            }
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
        std::vector<const Piece*> inLanes; // null once its file is given up
        std::size_t lanesRun = 0;
        for (const Piece& piece : batch.pieces) {
            if (OfGivenUp(piece))
                continue;
            if (piece.lane == NoLane || streams_.count(piece.file) > 0) {
                TakeOnStream(piece, batch.BytesOf(piece));
                continue;
            }
            if (piece.starts) {
                StartLane(piece.lane);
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
            if (stop > done && job_.hooks.hash)
                RunBlocks(batch, inLanes, lanesRun, done, stop);
            for (const Piece*& piece : inLanes)
                if (piece && piece->length / BlockBytes == stop && !LeaveRun(*piece, batch))
                    piece = nullptr;
            done = stop;
        }
        for (const Piece* piece : inLanes)
            if (piece)
                job_.Hashed(piece->length);
    }

    // Blocks `done` to `stop` of every lane still in. Lanes without a piece
    // here, or out already, run on their own slot's bytes to no purpose: each
    // run covers lanes 0 to lanesRun - 1. A run over mapped bytes whose file
    // shrank under it is taken again from its start without that file's lane.
    void RunBlocks(const Batch& batch, std::vector<const Piece*>& inLanes, std::size_t lanesRun, std::size_t done,
                   std::size_t stop)
    {
        for (;;) {
            std::array<const std::uint8_t*, MD5MaxLanes> data{};
            for (std::size_t lane = 0; lane < lanesRun; ++lane)
                data[lane] = batch.bytes.get() + lane * batch.laneBytes;
            bool mapped = false;
            for (const Piece* piece : inLanes)
                if (piece && piece->length / BlockBytes >= stop) {
                    data[piece->lane] = batch.BytesOf(*piece) + done * BlockBytes;
                    mapped = mapped || piece->mapped;
                }
            if (!mapped) {
                RunLanes(data.data(), lanesRun, stop - done);
                return;
            }
            const MD5LaneStates md5Before = md5States_;
            const SHA256LaneStates sha256Before = sha256States_;
            auto run = [&] { RunLanes(data.data(), lanesRun, stop - done); };
            const void* where = nullptr;
            if (ReadMapped(run, where))
                return;
            md5States_ = md5Before;
            sha256States_ = sha256Before;
            // The lane that touched it; every mapped one when none owns the
            // address, so the run cannot fault again.
            const auto touched = static_cast<const std::uint8_t*>(where);
            const auto owns = [&](const Piece* piece) {
                return piece && piece->mapped && touched >= piece->mapped && touched < piece->mapped + piece->length;
            };
            const bool found = std::any_of(inLanes.begin(), inLanes.end(), owns);
            for (const Piece*& piece : inLanes)
                if (piece && piece->mapped && (owns(piece) || !found)) {
                    lanes_[piece->lane].busy = false;
                    GiveUp(*piece);
                    piece = nullptr;
                }
        }
    }

    // A lane whose blocks of this batch are all in: it stays in its lane
    // when its whole slot was full and the file goes on; else its tail goes
    // on the single stream, where the file ends (or, read short, goes on).
    // False when the file was given up.
    bool LeaveRun(const Piece& piece, const Batch& batch)
    {
        const std::size_t whole = piece.length / BlockBytes * BlockBytes;
        lanes_[piece.lane].bytes += whole;
        if (whole == batch.laneBytes && !piece.ends)
            return true;
        HashState& state = LeaveLane(piece.lane);
        if (!AddRead(state, batch.BytesOf(piece) + whole, piece.length - whole, piece.mapped != nullptr)) {
            GiveUp(piece);
            return false;
        }
        if (piece.ends) {
            Report(piece.file, piece.outcome, &state);
            streams_.erase(piece.file);
        }
        return true;
    }

    EngineJob& job_;
    const HashAlgorithm& algorithm_;
    std::map<std::size_t, HashState> streams_;
    std::set<std::size_t> givenUp_; // files whose later pieces are dropped
    const bool md5_; // else SHA-256 or SHA-224
    MD5LaneStates md5States_{};
    SHA256LaneStates sha256States_{};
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
