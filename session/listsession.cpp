#include "listsession.h"

#include "engine/checksumlines.h"
#include "hash/catalogue.h"
#include "platform/pathparts.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The pool grows in chunks of this size; longer texts get a chunk of their own.
constexpr std::size_t PoolChunkSize = std::size_t{1} << 20;

// The folder a checksum file's names are relative to, with its separator.
std::string FolderOf(std::string_view path)
{
    return std::string(path.substr(0, path.size() - FileNamePart(path).size()));
}

// An absolute name stays as it is; any other is taken from the checksum
// file's folder, as md5sum -c run in that folder takes it.
std::string ResolvedPath(std::string_view folder, std::string_view name)
{
    bool absolute = name.starts_with('/');
    if constexpr (NativePathRules == PathRules::Windows)
        absolute = absolute || name.starts_with('\\') || (name.size() >= 2 && name[1] == ':');
    if (absolute)
        return std::string(name);
    std::string path(folder);
    path += name;
    return path;
}

// The rows' PathPlaces are kept in blocks of this many.
constexpr std::size_t PathBlockRows = std::size_t{1} << 14;

} // namespace

// A job's files as the rows hold their paths: the pool's chunks and the
// blocks of the paths' places, kept for as long as the job's threads read
// them. A row's path and place never change once it is listed, so the
// session goes on writing beside them (digests, new rows) while they read.
class ListSession::JobPaths final : public FileList {
public:
    JobPaths(const ListSession& session, std::size_t count, std::shared_ptr<const std::vector<std::uint32_t>> rows)
        : count_(count), rows_(std::move(rows))
    {
        chunks_.reserve(session.pool_.size());
        for (const PoolChunk& chunk : session.pool_)
            chunks_.emplace_back(chunk.bytes);
        blocks_.assign(session.pathBlocks_.begin(), session.pathBlocks_.end());
    }

    std::size_t Count() const override { return count_; }
    std::string_view Name(std::size_t index) const override
    {
        const std::size_t row = rows_ ? (*rows_)[index] : index;
        const PathPlace& place = blocks_[row / PathBlockRows][row % PathBlockRows];
        return {chunks_[place.chunk].get() + place.offset, place.length};
    }

private:
    std::vector<std::shared_ptr<const char[]>> chunks_;
    std::vector<std::shared_ptr<const PathPlace[]>> blocks_;
    const std::size_t count_;
    const std::shared_ptr<const std::vector<std::uint32_t>> rows_;
};

void RowSpan::Include(std::size_t row)
{
    if (Empty()) {
        first = row;
        count = 1;
        return;
    }
    const std::size_t last = std::max(first + count - 1, row);
    first = std::min(first, row);
    count = last - first + 1;
}

void ListSession::Clear()
{
    rows_.clear();
    pool_.clear();
    pathBlocks_.clear();
    mode_ = ListMode::Digests;
    checkFolder_.clear();
    notUnderstood_ = 0;
    itemsLeftOut_ = 0;
    pastedLength_ = 0;
    pasteSwitched_ = false;
    jobsToCome_.clear();
    jobSize_ = 0;
    jobRows_.reset();
    digesting_ = false;
}

ListSession::PoolPlace ListSession::Store(std::size_t size)
{
    static_assert(sizeof(Row) <= 32, "a row's record stays small beside its bytes");
    if (pool_.empty() || pool_.back().capacity - pool_.back().size < size) {
        const std::size_t capacity = std::max(PoolChunkSize, size);
        pool_.push_back({std::make_shared_for_overwrite<char[]>(capacity), 0, capacity});
    }
    PoolChunk& chunk = pool_.back();
    const PoolPlace place{static_cast<std::uint32_t>(pool_.size() - 1), static_cast<std::uint32_t>(chunk.size)};
    chunk.size += size;
    return place;
}

char* ListSession::At(PoolPlace place)
{
    return pool_[place.chunk].bytes.get() + place.offset;
}

const char* ListSession::At(PoolPlace place) const
{
    return pool_[place.chunk].bytes.get() + place.offset;
}

void ListSession::AddRow(std::string_view path, std::string_view name, HashAlgorithmId algorithm,
                         std::span<const std::uint8_t> expected)
{
    Row row;
    row.pathLength = static_cast<std::uint32_t>(path.size());
    row.nameLength = static_cast<std::uint32_t>(name.size());
    row.nameApart = !path.ends_with(name);
    row.algorithm = algorithm;
    row.expectedLength = static_cast<std::uint8_t>(std::min(expected.size(), sizeof(DigestBuffer)));
    row.expecting = row.expectedLength > 0;
    const HashAlgorithm* digests = HashAlgorithmOfId(algorithm);
    row.digestRoom = static_cast<std::uint8_t>(digests == nullptr ? 0 : std::min<std::size_t>(digests->DigestLength, sizeof(DigestBuffer)));
    const std::size_t before = row.expectedLength + path.size() + (row.nameApart ? name.size() : 0);
    row.place = Store(before + row.digestRoom);
    row.digestPlace = {row.place.chunk, static_cast<std::uint32_t>(row.place.offset + before)};
    char* bytes = At(row.place);
    if (row.expectedLength > 0)
        std::memcpy(bytes, expected.data(), row.expectedLength);
    bytes += row.expectedLength;
    if (!path.empty())
        std::memcpy(bytes, path.data(), path.size());
    if (row.nameApart)
        std::memcpy(bytes + path.size(), name.data(), name.size());
    if (rows_.size() % PathBlockRows == 0)
        pathBlocks_.push_back(std::make_shared_for_overwrite<PathPlace[]>(PathBlockRows));
    pathBlocks_.back()[rows_.size() % PathBlockRows] = {row.place.chunk, row.place.offset + row.expectedLength,
                                                        row.pathLength};
    rows_.push_back(row);
}

RowSpan ListSession::AddFiles(const std::vector<GatheredFile>& files)
{
    if (mode_ != ListMode::Digests)
        LeaveComparison();
    const std::size_t first = rows_.size();
    for (const GatheredFile& file : files)
        AddRow(file.path, file.name, algorithm_, {});
    return {first, files.size()};
}

void ListSession::StartCheck(std::string_view checksumFile, std::size_t itemsLeftOut)
{
    Clear();
    mode_ = ListMode::Checked;
    checkFolder_ = FolderOf(checksumFile);
    itemsLeftOut_ = itemsLeftOut;
}

RowSpan ListSession::AddChecksumEntries(const ChecksumBatch& batch)
{
    const std::size_t first = rows_.size();
    for (const ChecksumEntry& entry : batch.entries)
        AddRow(ResolvedPath(checkFolder_, entry.name), entry.name, entry.algorithm,
               std::span(entry.digest.data(), std::min(entry.digestLength, entry.digest.size())));
    notUnderstood_ = batch.notUnderstood;
    return {first, batch.entries.size()};
}

CheckListing ListSession::EndChecksumRead(const ChecksumReadEnd& end)
{
    if (!end.complete) {
        Clear();
        return CheckListing::Unreadable;
    }
    if (rows_.empty())
        return CheckListing::NoEntries;
    const HashAlgorithmId shared = rows_.front().algorithm;
    if (std::all_of(rows_.begin(), rows_.end(), [shared](const Row& row) { return row.algorithm == shared; }))
        algorithm_ = shared;
    return CheckListing::Ready;
}

void ListSession::LeaveComparison()
{
    mode_ = ListMode::Digests;
    // The expected digests' bytes stay in the pool unused: they were paid for
    // when the rows came, and the rows will soon be listed anew anyway.
    for (Row& row : rows_)
        row.expecting = false;
    checkFolder_.clear();
    notUnderstood_ = 0;
    itemsLeftOut_ = 0;
    pastedLength_ = 0;
    pasteSwitched_ = false;
}

PasteOutcome ListSession::ComparePasted(std::string_view clipboardText)
{
    if (rows_.empty())
        return {};
    const FoundDigest found = DigestInText(clipboardText);
    if (found.kind == FoundDigestKind::Several) {
        PasteOutcome several;
        several.several = true;
        return several;
    }
    const std::string& hex = found.hex;
    const HashAlgorithmId pastedAlgorithm = hex.size() / 2 == DigestLengthOf(algorithm_)
                                                ? algorithm_
                                                : AlgorithmOfDigestLength(hex.size() / 2);
    ChecksumEntry pasted;
    if (found.kind != FoundDigestKind::One || pastedAlgorithm == 0 || !ReadHexDigest(hex, pasted))
        return {};
    LeaveComparison();
    mode_ = ListMode::Pasted;
    pasted_ = pasted.digest;
    pastedLength_ = pasted.digestLength;
    PasteOutcome outcome;
    outcome.found = true;
    for (const Row& row : rows_)
        outcome.digestsNeeded = outcome.digestsNeeded || row.algorithm != pastedAlgorithm || row.state != RowState::Done;
    SwitchRows(pastedAlgorithm);
    // The digest says which algorithm it is of: the files are digested with
    // that one, and the choice shows it.
    outcome.switched = pastedAlgorithm != algorithm_;
    pasteSwitched_ = outcome.switched;
    algorithm_ = pastedAlgorithm;
    return outcome;
}

bool ListSession::ChooseAlgorithm(HashAlgorithmId algorithm)
{
    if (algorithm == algorithm_)
        return false;
    algorithm_ = algorithm;
    // Every row returns to plain digests of the new algorithm, a checked
    // one too: its line's digest is of the old algorithm, and showing it
    // under the new name would label it falsely.
    LeaveComparison();
    SwitchRows(algorithm);
    return !rows_.empty();
}

void ListSession::SwitchRows(HashAlgorithmId algorithm)
{
    // A digest of the old algorithm is dropped at once: no text may carry it
    // under the new name, not even before the new digests come.
    bool switched = false;
    for (Row& row : rows_) {
        if (row.algorithm == algorithm)
            continue;
        row.algorithm = algorithm;
        row.state = RowState::Waiting;
        row.digestLength = 0;
        switched = true;
    }
    // Results of a job planned for the old algorithm would land as digests
    // of the new one: the plan is dropped with them.
    if (switched) {
        jobsToCome_.clear();
        jobSize_ = 0;
        jobRows_.reset();
        digesting_ = false;
    }
}

RowSpan ListSession::PlanDigests()
{
    RowSpan shown;
    jobsToCome_.clear();
    jobSize_ = 0;
    jobRows_.reset();
    std::size_t index = 0;
    HashAlgorithmId last = 0; // most rows share their neighbour's algorithm
    for (Row& row : rows_) {
        if (row.state != RowState::Waiting)
            shown.Include(index);
        row.state = RowState::Waiting;
        row.digestLength = 0;
        if (row.algorithm != last &&
            std::find(jobsToCome_.begin(), jobsToCome_.end(), row.algorithm) == jobsToCome_.end())
            jobsToCome_.push_back(row.algorithm);
        last = row.algorithm;
        ++index;
    }
    planFresh_ = true;
    digesting_ = true;
    return shown;
}

std::optional<DigestJobOrder> ListSession::NextJob()
{
    jobSize_ = 0;
    jobRows_.reset();
    if (!digesting_ || jobsToCome_.empty()) {
        digesting_ = false;
        jobsToCome_.clear();
        return std::nullopt;
    }
    DigestJobOrder order;
    order.algorithm = jobsToCome_.front();
    jobsToCome_.erase(jobsToCome_.begin());
    // The plan's one job takes every row as it stands, which costs nothing
    // however many there are. A checksum file mixing algorithms is digested
    // one algorithm after the other, each file once, with the algorithm its
    // line names: each job then lists its own rows.
    const bool everyRow = std::exchange(planFresh_, false) && jobsToCome_.empty();
    if (everyRow) {
        jobSize_ = rows_.size();
    } else {
        auto rows = std::make_shared<std::vector<std::uint32_t>>();
        std::uint32_t index = 0;
        for (const Row& row : rows_) {
            if (row.algorithm == order.algorithm && row.state == RowState::Waiting)
                rows->push_back(index);
            ++index;
        }
        jobSize_ = rows->size();
        jobRows_ = std::move(rows);
    }
    order.files = std::make_shared<JobPaths>(*this, jobSize_, jobRows_);
    return order;
}

RowSpan ListSession::ApplyResults(std::span<const FileResult> results)
{
    RowSpan changed;
    for (const FileResult& result : results) {
        if (result.index >= jobSize_)
            continue;
        const std::size_t index = jobRows_ ? (*jobRows_)[result.index] : result.index;
        Row& row = rows_[index];
        row.state = RowState::Done;
        row.outcome = static_cast<std::uint8_t>(result.outcome);
        row.digestLength = static_cast<std::uint8_t>(std::min(result.digestLength, sizeof(DigestBuffer)));
        if (row.digestLength > row.digestRoom) {
            // A longer digest than the row's first algorithm gives: the old
            // room stays unused in the pool.
            row.digestPlace = Store(row.digestLength);
            row.digestRoom = row.digestLength;
        }
        if (row.digestLength > 0)
            std::memcpy(At(row.digestPlace), result.digest.data(), row.digestLength);
        changed.Include(index);
    }
    return changed;
}

RowSpan ListSession::Stop()
{
    jobsToCome_.clear();
    jobSize_ = 0;
    jobRows_.reset();
    digesting_ = false;
    RowSpan stopped;
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        if (rows_[index].state == RowState::Waiting) {
            rows_[index].state = RowState::Stopped;
            stopped.Include(index);
        }
    }
    return stopped;
}

std::string_view ListSession::PathOf(const Row& r) const
{
    return {At(r.place) + r.expectedLength, r.pathLength};
}

std::string_view ListSession::Path(std::size_t row) const
{
    return PathOf(rows_[row]);
}

std::string_view ListSession::Name(std::size_t row) const
{
    const Row& r = rows_[row];
    const char* path = At(r.place) + r.expectedLength;
    if (r.nameApart)
        return {path + r.pathLength, r.nameLength};
    return {path + r.pathLength - r.nameLength, r.nameLength};
}

RowState ListSession::State(std::size_t row) const
{
    return rows_[row].state;
}

HashAlgorithmId ListSession::RowAlgorithm(std::size_t row) const
{
    return rows_[row].algorithm;
}

std::span<const std::uint8_t> ListSession::Digest(std::size_t row) const
{
    const Row& r = rows_[row];
    if (r.state != RowState::Done)
        return {};
    return {reinterpret_cast<const std::uint8_t*>(At(r.digestPlace)), r.digestLength};
}

std::span<const std::uint8_t> ListSession::Expected(const Row& row) const
{
    return {reinterpret_cast<const std::uint8_t*>(At(row.place)), row.expectedLength};
}

RowNote ListSession::Note(std::size_t row) const
{
    const Row& r = rows_[row];
    if (r.state != RowState::Done)
        return RowNote::None;
    switch (static_cast<FileOutcome>(r.outcome)) {
    case FileOutcome::Digested:
        return RowNote::None;
    case FileOutcome::Changed:
        return RowNote::Changed;
    case FileOutcome::Missing:
        return RowNote::Missing;
    case FileOutcome::NotAFile:
        return RowNote::NotAFile;
    case FileOutcome::Unreadable:
        return RowNote::Unreadable;
    }
    return RowNote::None;
}

Verdict ListSession::VerdictOf(std::size_t row) const
{
    return VerdictOfRow(rows_[row]);
}

Verdict ListSession::VerdictOfRow(const Row& r) const
{
    if (mode_ == ListMode::Digests || r.state == RowState::Waiting)
        return Verdict::None;
    if (r.state == RowState::Stopped)
        return mode_ == ListMode::Checked ? Verdict::Stopped : Verdict::None;
    const std::span<const std::uint8_t> digest(reinterpret_cast<const std::uint8_t*>(At(r.digestPlace)), r.digestLength);
    if (mode_ == ListMode::Pasted) {
        // A pasted digest is looked for among the rows: only the ones that
        // have it say so.
        const bool same = !digest.empty() && std::ranges::equal(digest, std::span(pasted_.data(), pastedLength_));
        return same ? Verdict::Match : Verdict::None;
    }
    if (!r.expecting)
        return Verdict::None;
    switch (static_cast<FileOutcome>(r.outcome)) {
    case FileOutcome::Missing:
        return Verdict::Missing;
    case FileOutcome::NotAFile:
    case FileOutcome::Unreadable:
        return Verdict::Unreadable;
    case FileOutcome::Digested:
    case FileOutcome::Changed:
        break;
    }
    return std::ranges::equal(digest, Expected(r)) ? Verdict::Match : Verdict::Mismatch;
}

ListSummary ListSession::Summary() const
{
    ListSummary summary;
    summary.rows = rows_.size();
    summary.notUnderstood = notUnderstood_;
    summary.itemsLeftOut = itemsLeftOut_;
    if (mode_ == ListMode::Digests) {
        for (const Row& row : rows_)
            summary.stopped += row.state == RowState::Stopped;
        return summary;
    }
    for (const Row& row : rows_) {
        summary.stopped += row.state == RowState::Stopped;
        switch (VerdictOfRow(row)) {
        case Verdict::Match:
            ++summary.matched;
            break;
        case Verdict::Mismatch:
            ++summary.mismatched;
            break;
        case Verdict::Missing:
            ++summary.missing;
            break;
        case Verdict::Unreadable:
            ++summary.unreadable;
            break;
        case Verdict::None:
        case Verdict::Stopped:
            break;
        }
    }
    return summary;
}

std::size_t ListSession::BytesHeld() const
{
    std::size_t bytes = rows_.size() * sizeof(Row) + pathBlocks_.size() * PathBlockRows * sizeof(PathPlace) +
                        (jobRows_ ? jobRows_->capacity() * sizeof(std::uint32_t) : 0);
    for (const PoolChunk& chunk : pool_)
        bytes += chunk.capacity;
    return bytes;
}
