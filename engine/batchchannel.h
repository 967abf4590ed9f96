#pragma once

// The hand-over between a worker's reader thread and its hasher thread: a
// few fixed buffers ("batches") go round between the two, so the next one is
// read while the last one is hashed, and memory stays at what the buffers
// hold however many and however large the files are.

#include "platform/mappedfile.h"
#include "results.h"

struct EngineJob;

#include <condition_variable>
#include <cstdint>
#include <limits>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

inline constexpr std::size_t NoLane = std::numeric_limits<std::size_t>::max();

// A stretch of one file's bytes in a batch, or a mark where a file starts or
// ends. Each file's pieces come in order.
struct Piece {
    std::size_t file = 0;     // index in the job's list
    std::size_t offset = 0;   // in the batch's bytes
    std::size_t length = 0;
    bool starts = false;      // the first piece of a file that opened: start a digest
    bool ends = false;        // the file's last piece: finish it with `outcome`
    FileOutcome outcome = FileOutcome::Digested;
    std::size_t lane = NoLane; // the file's MD5 lane, in a batch of lanes
    const std::uint8_t* mapped = nullptr; // the bytes in place in a mapping the batch holds,
                                          // not at `offset` in the batch's own
};

// In a batch of one stream, the pieces of one file follow each other, a file
// whole before the next. In a batch of lanes (laneBytes > 0), the bytes are
// one slot of laneBytes per lane and each lane's piece is the next stretch of
// the file that lane holds, so MD5 runs over all of them at once; a lane's
// piece of a file the system holds in memory is read in place from a mapping
// instead, and the batch holds that mapping until the hasher is done with it.
struct Batch {
    explicit Batch(std::size_t size) : bytes(std::make_unique_for_overwrite<std::uint8_t[]>(size)), capacity(size) {}
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t capacity;
    std::size_t used = 0;
    std::size_t laneBytes = 0;
    std::vector<Piece> pieces;
    std::vector<std::shared_ptr<const MappedFile>> mappings;

    const std::uint8_t* BytesOf(const Piece& piece) const { return piece.mapped ? piece.mapped : bytes.get() + piece.offset; }
};

class BatchChannel {
public:
    BatchChannel(std::size_t batches, std::size_t capacity);

    // Reader: an empty batch, waiting for the hasher to give one back; null
    // once the job is stopping.
    Batch* TakeEmpty(const EngineJob& job);
    // Reader: hands a filled batch over.
    void PassFull(Batch* batch);
    // Reader: no more batches come.
    void Close();

    // Hasher: the next filled batch; null when the reader has closed the
    // channel and all was handed over, or once the job is stopping.
    Batch* TakeFull(const EngineJob& job);
    // Hasher: the batch is done with.
    void GiveBack(Batch* batch);

private:
    std::vector<std::unique_ptr<Batch>> storage_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Batch*> empty_; // under lock_
    std::deque<Batch*> full_;  // under lock_
    bool closed_ = false;      // under lock_
};
