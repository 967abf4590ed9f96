#include "commands.h"

#include "checksumlisting.h"
#include "messagename.h"
#include "orderedresults.h"
#include "resultlines.h"
#include "streamdigest.h"
#include "streamfile.h"


#include <algorithm>
#include <chrono>
#include <map>
#include <memory>

namespace {

constexpr std::chrono::milliseconds Turn{100};

// The entries of one algorithm, digested by an engine of their own, so a
// file of mixed lines is checked in one pass.
struct AlgorithmGroup {
    const HashAlgorithm* algorithm = nullptr;
    std::vector<std::string> names;
    OrderedResults results;
};

struct Counts {
    std::size_t badLines = 0;
    std::size_t unreadable = 0;
    std::size_t mismatched = 0;
    std::size_t verified = 0;
};

std::string Plural(std::size_t count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// The figures of every group's engine, each as it stands now.
JobProgress Sum(const std::map<HashAlgorithmId, std::unique_ptr<AlgorithmGroup>>& groups)
{
    JobProgress sum;
    for (const auto& [id, group] : groups) {
        group->results.Collect();
        const JobProgress part = group->results.Progress();
        sum.bytesDone += part.bytesDone;
        sum.bytesTotal += part.bytesTotal;
        sum.filesDone += part.filesDone;
        sum.filesTotal += part.filesTotal;
    }
    return sum;
}

class FileCheck {
public:
    FileCheck(const CliOptions& options, Console& console, CommandOutput& output, const std::atomic<bool>& stop)
        : options_(options), console_(console), output_(output), stop_(stop)
    {
    }

    // The exit status of checking the files `name` lists.
    int Run(const std::string& name);

private:
    void Check(const ChecksumEntry& entry, const HashAlgorithm& algorithm, const FileResult& result);
    void BadLinesBefore(std::size_t line);

    const CliOptions& options_;
    Console& console_;
    CommandOutput& output_;
    const std::atomic<bool>& stop_;
    std::string shownName_;
    std::vector<std::size_t> badLines_;
    std::size_t nextBadLine_ = 0;
    Counts counts_;
};

int FileCheck::Run(const std::string& name)
{
    shownName_ = MessageName(name == "-" ? "standard input" : name);
    ChecksumListing listing = ReadChecksumListing(name, console_, stop_);
    if (stop_.load())
        return StoppedStatus;
    if (!listing.error.empty()) {
        output_.Message(shownName_ + ": " + listing.error);
        return 1;
    }
    // With an algorithm named, lines of any other are not understood, as
    // sha256sum understands no MD5 lines.
    std::vector<NumberedEntry> entries;
    badLines_ = std::move(listing.badLines);
    for (NumberedEntry& item : listing.entries) {
        if (options_.algorithm && item.entry.algorithm != options_.algorithm->Id)
            badLines_.push_back(item.line);
        else if (HashAlgorithmOfId(item.entry.algorithm))
            entries.push_back(std::move(item));
        else
            badLines_.push_back(item.line);
    }
    std::sort(badLines_.begin(), badLines_.end());
    counts_.badLines = badLines_.size();

    std::map<HashAlgorithmId, std::unique_ptr<AlgorithmGroup>> groups;
    std::vector<std::pair<AlgorithmGroup*, std::size_t>> places;
    places.reserve(entries.size());
    for (const NumberedEntry& item : entries) {
        std::unique_ptr<AlgorithmGroup>& group = groups[item.entry.algorithm];
        if (!group) {
            group = std::make_unique<AlgorithmGroup>();
            group->algorithm = HashAlgorithmOfId(item.entry.algorithm);
        }
        places.emplace_back(group.get(), group->names.size());
        // Standard input is read here; FIFOs and devices the engine leaves
        // unopened for this command to read.
        group->names.push_back(item.entry.name == "-" ? std::string() : item.entry.name);
    }
    for (auto& [id, group] : groups)
        group->results.Start(std::move(group->names), id, options_.jobs);

    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (stop_.load())
            return StoppedStatus;
        BadLinesBefore(entries[i].line);
        AlgorithmGroup& group = *places[i].first;
        std::optional<FileResult> result;
        while (!(result = group.results.Take(places[i].second, Turn))) {
            if (stop_.load())
                return StoppedStatus;
            output_.Flush();
            output_.Progress().Show(Sum(groups));
        }
        Check(entries[i].entry, *group.algorithm, *result);
        if (stop_.load())
            return StoppedStatus;
        if (output_.Closed())
            return 1;
    }
    BadLinesBefore(static_cast<std::size_t>(-1));

    if (entries.empty()) {
        output_.Message(shownName_ + ": no properly formatted checksum lines found");
        return 1;
    }
    if (options_.style != ReportStyle::Status) {
        if (counts_.badLines)
            output_.Message("WARNING: " + Plural(counts_.badLines, "line is", "lines are") + " improperly formatted");
        if (counts_.unreadable)
            output_.Message("WARNING: " +
                            Plural(counts_.unreadable, "listed file could not be read", "listed files could not be read"));
        if (counts_.mismatched)
            output_.Message("WARNING: " +
                            Plural(counts_.mismatched, "computed checksum did NOT match", "computed checksums did NOT match"));
    }
    bool failed = counts_.unreadable || counts_.mismatched || (options_.strict && counts_.badLines);
    if (options_.ignoreMissing && counts_.verified == 0) {
        output_.Message(shownName_ + ": no file was verified");
        failed = true;
    }
    return failed ? 1 : 0;
}

void FileCheck::Check(const ChecksumEntry& entry, const HashAlgorithm& algorithm, const FileResult& result)
{
    bool digested = result.outcome == FileOutcome::Digested || result.outcome == FileOutcome::Changed;
    DigestBuffer digest = result.digest;
    if (!digested) {
        // Standard input, a FIFO or a device is read here; a file the
        // engine could not read is tried once more to learn why.
        output_.Flush();
        const StreamDigest read = entry.name == "-" ? DigestStandardInput(algorithm, console_, stop_)
                                                   : DigestNamedStream(algorithm, entry.name, stop_);
        if (stop_.load())
            return;
        if (!read.digested) {
            // Missing as the engine saw it, not a FIFO or standard input read here.
            const bool readHere = entry.name == "-" || IsStreamOnly(entry.name);
            if (options_.ignoreMissing && result.outcome == FileOutcome::Missing && !readHere)
                return;
            output_.Message(MessageName(entry.name) + ": " + read.error);
            if (options_.style != ReportStyle::Status)
                output_.Line(CheckLine(entry.name, "FAILED open or read"));
            ++counts_.unreadable;
            return;
        }
        digest = read.digest;
    }
    ++counts_.verified;
    const bool same = entry.digestLength == algorithm.DigestLength &&
                      std::equal(digest.begin(), digest.begin() + algorithm.DigestLength, entry.digest.begin());
    if (!same) {
        ++counts_.mismatched;
        if (options_.style != ReportStyle::Status)
            output_.Line(CheckLine(entry.name, "FAILED"));
    } else if (options_.style == ReportStyle::Normal) {
        output_.Line(CheckLine(entry.name, "OK"));
    }
}

// With --warn, each line not understood is told in its place among the results.
void FileCheck::BadLinesBefore(std::size_t line)
{
    for (; nextBadLine_ < badLines_.size() && badLines_[nextBadLine_] < line; ++nextBadLine_)
        if (options_.warn)
            output_.Message(shownName_ + ": " + std::to_string(badLines_[nextBadLine_]) + ": improperly formatted " +
                            std::string(options_.algorithm ? options_.algorithm->Tag : HashAlgorithmOfId(MD5AlgorithmId)->Tag) +
                            " checksum line");
}

} // namespace

int CheckCommand(const CliOptions& options, Console& console, CommandOutput& output, const std::atomic<bool>& stop)
{
    std::vector<std::string> files = options.operands;
    if (files.empty())
        files.push_back("-");
    int status = 0;
    for (const std::string& file : files) {
        FileCheck check(options, console, output, stop);
        const int fileStatus = check.Run(file);
        if (fileStatus == StoppedStatus)
            return fileStatus;
        status = std::max(status, fileStatus);
        if (output.Closed())
            break;
    }
    output.Flush();
    return status;
}
