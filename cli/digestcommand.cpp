#include "commands.h"

#include "messagename.h"
#include "orderedresults.h"
#include "resultlines.h"
#include "streamdigest.h"

#include "engine/filegathering.h"

#include <chrono>
#include <map>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// How long the command waits for a result before it looks at the progress
// line and at Ctrl+C again.
constexpr std::chrono::milliseconds Turn{100};

// One file up to this size is read on the main thread: starting the engine's
// threads costs more (some milliseconds on an idle machine) than reading and
// hashing it alongside would gain.
constexpr std::uintmax_t SmallFile = 4 * 1024 * 1024;

bool AloneAndSmall(const std::vector<std::string>& paths)
{
    if (paths.size() != 1)
        return false;
    if (paths[0] == "-")
        return true;
    std::error_code error;
    const fs::path path(std::u8string(paths[0].begin(), paths[0].end()));
    return !fs::is_regular_file(path, error) || fs::file_size(path, error) <= SmallFile;
}

struct FileNames {
    std::vector<std::string> paths;               // as opened
    std::map<std::size_t, std::string> shownApart; // as written, where not as opened (a walk's
                                                   // "/" on Windows), so a million names are held once
    std::vector<bool> walked;                     // found below a folder: a plain file

    const std::string& Shown(std::size_t index) const
    {
        const auto apart = shownApart.find(index);
        return apart == shownApart.end() ? paths[index] : apart->second;
    }
};

FileNames Names(const CliOptions& options)
{
    FileNames files;
    std::vector<std::string> items = options.operands;
    if (items.empty())
        items.push_back("-");
    if (!options.recursive) {
        files.paths = std::move(items);
        files.walked.assign(files.paths.size(), false);
        return files;
    }
    const std::atomic<bool> never{false};
    for (const std::string& item : items) {
        const bool separated = !item.empty() && (item.back() == '/' || item.back() == '\\');
        for (GatheredFile& file : GatherFiles({item}, never)) {
            const bool walked = file.path != item;
            std::string shown = walked ? item + (separated ? "" : "/") + file.name : item;
            if (shown != file.path)
                files.shownApart.emplace(files.paths.size(), std::move(shown));
            files.walked.push_back(walked);
            files.paths.push_back(std::move(file.path));
        }
    }
    return files;
}

} // namespace

int DigestCommand(const CliOptions& options, Console& console, CommandOutput& output, const std::atomic<bool>& stop)
{
    const HashAlgorithm& algorithm = options.algorithm ? *options.algorithm : *HashAlgorithmOfId(MD5AlgorithmId);
    const FileNames files = Names(options);
    // Standard input is read here, in its turn; the engine is given a name
    // that no file has in its place. FIFOs and devices the engine does not
    // open (it looks at each name before it opens it) and they are read here
    // too.
    std::vector<std::string> engineNames = files.paths;
    const bool alone = AloneAndSmall(files.paths);
    for (std::size_t i = 0; i < engineNames.size(); ++i)
        if (alone || (!files.walked[i] && engineNames[i] == "-"))
            engineNames[i].clear();

    OrderedResults results;
    if (!alone)
        results.Start(std::move(engineNames), algorithm.Id, options.jobs);

    const LineForm form{options.tag, options.binary, options.zero};
    int status = 0;
    for (std::size_t index = 0; index < files.paths.size(); ++index) {
        if (stop.load())
            return StoppedStatus;
        std::optional<FileResult> result;
        if (alone)
            result = FileResult{.outcome = FileOutcome::Missing};
        while (!result && !(result = results.Take(index, Turn))) {
            if (stop.load())
                return StoppedStatus;
            output.Flush();
            output.Progress().Show(results.Progress());
        }
        const std::string& name = files.Shown(index);
        if (result->outcome == FileOutcome::Digested || result->outcome == FileOutcome::Changed) {
            output.Line(DigestLine(algorithm, result->digest, name, form));
        } else {
            // What the engine does not read (standard input, a FIFO, a
            // device) is read here as md5sum reads it; and a name it could
            // not read is tried once more to learn why.
            output.Flush();
            const StreamDigest read = name == "-" ? DigestStandardInput(algorithm, console, stop)
                                                  : DigestNamedStream(algorithm, files.paths[index], stop);
            if (stop.load())
                return StoppedStatus;
            if (read.digested) {
                output.Line(DigestLine(algorithm, read.digest, name, form));
            } else {
                output.Message(MessageName(name) + ": " + read.error);
                status = 1;
            }
        }
        if (output.Closed())
            return status;
    }
    output.Flush();
    return status;
}
