#pragma once

// ListSession: the list of files the window shows, without the window. It is
// the one place that knows the rows, what the list is (plain digests, a check
// against a checksum file, a comparison with a pasted digest), which rows go
// to the hashing engine with which algorithm, and what each row's result is.
// The window only views it; the texts that leave the program are built from
// it too (listtexts.h). No Qt and no threads: every call belongs to the
// owner's thread, and the services' results are handed in as they come.
//
// A row is kept compactly, since a checksum file may name a million files:
// its path's bytes once in a shared pool (the shown name is a trailing part
// of them, or a few bytes beside them where it is spelled otherwise), the
// digest's bytes beside them (as many as its algorithm gives), state and
// outcome as small enums, and an expected digest only where a checksum file
// gave one: 32 bytes a row beside the bytes in the pool.
//
// Names are the bytes the system spells them with (UTF-8 where the file
// system is, anything else kept as it is), so every text built from a row
// names the file it was listed for.
//
// The work goes: rows come (AddFiles then ListingDone; or StartCheck,
// AddChecksumEntries for each batch, EndChecksumRead); PlanDigests; then for
// each job NextJob, the engine started on its files, ApplyResults for every
// batch of results, and on the engine's end NextJob again until it gives
// none. Stop at any time. Each call that changes rows says which (RowSpan).

#include "engine/checksumreader.h"
#include "engine/filegathering.h"
#include "engine/filelist.h"
#include "engine/hashengine.h"
#include "hash/hash.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the list is.
enum class ListMode : std::uint8_t {
    Digests, // the listed files' digests, nothing compared
    Checked, // the files a checksum file names, each against its line's digest
    Pasted,  // every row compared with one digest from the clipboard
};

enum class RowState : std::uint8_t {
    Waiting, // listed, its digest not yet come
    Done,    // the engine reported it: Outcome() and Digest() hold what became of it
    Stopped, // the work was stopped before its file was done
};

// Why a row that is done has no digest, or why its digest is in doubt.
enum class RowNote : std::uint8_t {
    None,       // a plain digest, or the row is not done
    Changed,    // the file changed while it was read
    Missing,    // no such file
    NotAFile,   // a folder, FIFO, socket or device
    Unreadable, // could not be opened or read
};

// A row's result in a check or a comparison.
enum class Verdict : std::uint8_t {
    None,       // nothing to say: plain digests, a row not done yet, or (when
                // comparing with a pasted digest) a row that does not have it
    Match,      // the digest is the expected one
    Mismatch,   // a digest other than the expected one (checks only)
    Missing,    // the checksum file names no existing file
    Unreadable, // a folder, FIFO, device or a file that cannot be read
    Stopped,    // the work was stopped before the row was done (checks only)
};

// The verdicts of the list counted, and what a check adds to them.
struct ListSummary {
    std::size_t rows = 0;
    std::size_t matched = 0;
    std::size_t mismatched = 0;
    std::size_t missing = 0;
    std::size_t unreadable = 0;
    std::size_t stopped = 0;       // rows stopped, in any mode
    std::size_t notUnderstood = 0; // checksum file lines of no known form
    std::size_t itemsLeftOut = 0;  // items dropped beside the checked checksum file
    friend bool operator==(const ListSummary&, const ListSummary&) = default;
};

// The rows a call changed, first to last (a view redraws them): an empty span
// when none changed. Rows between the first and the last may be unchanged.
struct RowSpan {
    std::size_t first = 0;
    std::size_t count = 0;
    bool Empty() const { return count == 0; }
    // Grows the span to take in `row`.
    void Include(std::size_t row);
    friend bool operator==(const RowSpan&, const RowSpan&) = default;
};

// One engine job of the plan: the files to digest, in the order whose
// positions the engine's FileResult::index gives. The list lends the rows'
// own path bytes, which it keeps while anyone holds it, the list cleared
// meanwhile or not: starting a job copies no path.
struct DigestJobOrder {
    HashAlgorithmId algorithm = 0;
    std::shared_ptr<const FileList> files;
};

// How the reading of a checksum file left the list.
enum class CheckListing : std::uint8_t {
    Unreadable, // the file could not be read to its end: the list is empty
    NoEntries,  // it names no file (NotUnderstood() says how many lines were not understood)
    Ready,      // rows listed: PlanDigests starts their digests
};

// What a pasted text did to the list.
struct PasteOutcome {
    bool found = false;         // the text held a digest of a known length; else nothing changed
    bool several = false;       // it held different digests: none is guessed at, nothing changed
    bool switched = false;      // the digest is of another algorithm than the chosen one, which now is its
    bool digestsNeeded = false; // rows must be digested (anew) before they can be compared: PlanDigests
};

class ListSession {
public:
    ListSession() = default;

    // ---- The list ----------------------------------------------------------

    // Empties the list and forgets what was checked or compared; the chosen
    // algorithm stays.
    void Clear();

    // Adds rows for `files`, waiting, to be digested with the chosen
    // algorithm. A list that was checked or compared returns to plain digests.
    RowSpan AddFiles(const std::vector<GatheredFile>& files);

    // The listing is whole: rows that show the same name for different
    // files are shown by the shortest trailing part of their paths that
    // tells them apart ("2023/bild.jpg", "2024/bild.jpg"). Gives the rows
    // whose shown names changed.
    RowSpan ListingDone();

    // ---- A check against a checksum file ----------------------------------

    // Empties the list for a check of `checksumFile` (UTF-8 or the system's
    // bytes): its names are taken from its folder, as md5sum -c run there
    // takes them. `itemsLeftOut` items dropped beside it are counted in the
    // summary.
    void StartCheck(std::string_view checksumFile, std::size_t itemsLeftOut = 0);

    // Lists the entries of one batch of the reader, each to be digested with
    // the algorithm its line names and compared with its digest.
    RowSpan AddChecksumEntries(const ChecksumBatch& batch);

    // The read ended. A complete read that listed rows sharing one algorithm
    // makes it the chosen one (so the digest column names it); a file mixing
    // them keeps the chosen one. An incomplete read empties the list.
    CheckListing EndChecksumRead(const ChecksumReadEnd& end);

    // ---- A pasted digest ---------------------------------------------------

    // Compares the digest in `clipboardText` (as DigestInText finds it) with
    // every row; an empty list compares nothing (found stays false). A
    // digest of the chosen algorithm's length is taken as the chosen one's
    // (several algorithms share a length); one of another length switches to
    // the first algorithm of that length, dropping the digests of the old one (every row changes) and
    // a plan running for it; rows not yet digested with it must be digested
    // first (see PasteOutcome). A check's expectations are dropped.
    PasteOutcome ComparePasted(std::string_view clipboardText);

    // ---- The algorithm -----------------------------------------------------

    HashAlgorithmId Algorithm() const { return algorithm_; }

    // Chooses `algorithm` (a catalogue id). A list being checked or compared
    // returns to plain digests of the new algorithm: a checked digest of
    // another algorithm could only be shown under a name that is not its
    // own, and a verdict about digests no longer shown would say nothing.
    // The rows' digests of the old algorithm are dropped at once (every row
    // changes), and so is a plan running for it (the engine's job is to be
    // stopped: no result of it is taken any more). True when rows must be
    // digested anew (PlanDigests); false when the algorithm was chosen
    // already or the list is empty.
    bool ChooseAlgorithm(HashAlgorithmId algorithm);

    // ---- The job plan ------------------------------------------------------

    // Every row waits again (F5, a new list, a switch): the rows are planned
    // as one engine job for each algorithm among them, in the order the
    // algorithms first occur. Gives the rows that showed a result before.
    RowSpan PlanDigests();

    // The next engine job of the plan; none when the plan is through (the
    // digesting is then over). Results of earlier jobs are no longer taken.
    std::optional<DigestJobOrder> NextJob();

    // Results of the current job, by the engine's index. Results of no
    // current job, or for an index beyond it, are passed over.
    RowSpan ApplyResults(std::span<const FileResult> results);

    // Escape and "Abbrechen": the plan is dropped and every waiting row says
    // it was stopped.
    RowSpan Stop();

    // Whether a plan runs: PlanDigests was called and NextJob has not yet
    // said it is through, nor was Stop called.
    bool Digesting() const { return digesting_; }

    // ---- Reading the rows --------------------------------------------------

    std::size_t RowCount() const { return rows_.size(); }
    ListMode Mode() const { return mode_; }
    // Whether the rows carry a result (the list has a result column).
    bool ShowsResults() const { return mode_ != ListMode::Digests; }

    // The name to open, as the system spells it.
    std::string_view Path(std::size_t row) const;
    // The name shown for the row, before it is made visible (VisibleFileName):
    // the file's name part or path below its folder, as the checksum file
    // names it, or the longer trailing part of its path that tells it apart.
    std::string_view Name(std::size_t row) const;
    RowState State(std::size_t row) const;
    HashAlgorithmId RowAlgorithm(std::size_t row) const;
    // The digest's bytes; empty for a row without a digest.
    std::span<const std::uint8_t> Digest(std::size_t row) const;
    bool HasDigest(std::size_t row) const { return !Digest(row).empty(); }
    RowNote Note(std::size_t row) const;
    Verdict VerdictOf(std::size_t row) const;

    // The verdicts counted (linear in the rows).
    ListSummary Summary() const;
    std::size_t NotUnderstood() const { return notUnderstood_; }
    // Whether the pasted digest switched the algorithm (mode Pasted).
    bool PasteSwitched() const { return pasteSwitched_; }
    // The memory the rows take: their records, the pool of their bytes, where
    // their paths lie and the plan.
    std::size_t BytesHeld() const;

private:
    struct Row;
    struct PoolPlace {
        std::uint32_t chunk = 0;
        std::uint32_t offset = 0;
    };
    // A chunk of the pool: shared, so a job's list keeps the paths it lends.
    struct PoolChunk {
        std::shared_ptr<char[]> bytes;
        std::size_t size = 0;
        std::size_t capacity = 0;
    };
    // Where a row's path lies in the pool.
    struct PathPlace {
        std::uint32_t chunk = 0;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    class JobPaths;

    void AddRow(std::string_view path, std::string_view name, HashAlgorithmId algorithm,
                std::span<const std::uint8_t> expected);
    PoolPlace Store(std::size_t size);
    char* At(PoolPlace place);
    const char* At(PoolPlace place) const;
    std::span<const std::uint8_t> Expected(const Row& row) const;
    std::string_view PathOf(const Row& row) const;
    Verdict VerdictOfRow(const Row& row) const;
    void LeaveComparison();
    void SwitchRows(HashAlgorithmId algorithm);

    struct Row {
        // In the pool: the expected digest's bytes, the path's, then the
        // name's where it is no trailing part of the path.
        PoolPlace place;
        // Room for the digest, made for the row's algorithm, and made anew
        // only when a longer digest comes.
        PoolPlace digestPlace;
        std::uint32_t pathLength = 0;
        std::uint32_t nameLength = 0;
        std::uint8_t outcome = 0; // a FileOutcome, once done
        RowState state = RowState::Waiting;
        HashAlgorithmId algorithm = 0;
        bool nameApart = false;
        std::uint8_t digestLength = 0;
        std::uint8_t digestRoom = 0;
        std::uint8_t expectedLength = 0; // the expected digest's bytes in the pool
        bool expecting = false;          // whether they are still compared with
    };

    std::deque<Row> rows_;
    // The bytes of the rows in chunks that never move, so a million rows
    // grow without copying what is stored.
    std::vector<PoolChunk> pool_;
    // Each row's PathPlace, in blocks that never move and are shared like
    // the pool's chunks: a job's list reads its paths from them, so the rows
    // need not be gone through to start it.
    std::vector<std::shared_ptr<PathPlace[]>> pathBlocks_;
    ListMode mode_ = ListMode::Digests;
    HashAlgorithmId algorithm_ = MD5AlgorithmId;
    std::string checkFolder_; // the checksum file's folder, with its separator
    std::size_t notUnderstood_ = 0;
    std::size_t itemsLeftOut_ = 0;
    DigestBuffer pasted_{};
    std::size_t pastedLength_ = 0;
    bool pasteSwitched_ = false;
    // The plan: the algorithms still to run, whether none has run yet, and
    // the current job: its size (0: none) and its rows by the engine's
    // index (null: every row, in order, the usual job of one algorithm).
    std::vector<HashAlgorithmId> jobsToCome_;
    bool planFresh_ = false;
    std::size_t jobSize_ = 0;
    std::shared_ptr<const std::vector<std::uint32_t>> jobRows_;
    bool digesting_ = false;
};
