#include "commands.h"

#include "messagename.h"
#include "orderedresults.h"
#include "resultlines.h"
#include "streamdigest.h"

#include "engine/filegathering.h"

#include <chrono>

namespace {

// How long the command waits for a result before it looks at the progress
// line and at Ctrl+C again.
constexpr std::chrono::milliseconds Turn{100};

std::vector<std::string> FileNames(const CliOptions& options)
{
    std::vector<std::string> items = options.operands;
    if (items.empty())
        items.push_back("-");
    if (!options.recursive)
        return items;
    std::vector<std::string> files;
    const std::atomic<bool> never{false};
    for (const std::string& item : items) {
        if (item == "-") {
            files.push_back(item);
            continue;
        }
        for (GatheredFile& file : GatherFiles({item}, never))
            files.push_back(std::move(file.path));
    }
    return files;
}

} // namespace

int DigestCommand(const CliOptions& options, Console& console, CommandOutput& output, const std::atomic<bool>& stop)
{
    const HashAlgorithm& algorithm = options.algorithm ? *options.algorithm : *HashAlgorithmOfId(MD5AlgorithmId);
    const std::vector<std::string> names = FileNames(options);
    // Standard input is read here, in its turn; the engine is given a name
    // that no file has in its place.
    std::vector<std::string> engineNames = names;
    for (std::string& name : engineNames)
        if (name == "-")
            name.clear();

    OrderedResults results;
    HashEngine engine;
    engine.LimitWorkers(options.jobs);
    engine.Start(std::move(engineNames), algorithm.Id, results.Callbacks());

    const LineForm form{options.tag, options.binary, options.zero};
    int status = 0;
    for (std::size_t index = 0; index < names.size(); ++index) {
        std::optional<FileResult> result;
        while (!(result = results.Take(index, Turn))) {
            if (stop.load())
                return StoppedStatus;
            output.Flush();
            output.Progress().Show(results.Progress());
        }
        const std::string& name = names[index];
        if (result->outcome == FileOutcome::Digested || result->outcome == FileOutcome::Changed) {
            output.Line(DigestLine(algorithm, result->digest, name, form));
        } else {
            // What the engine does not read (standard input, a FIFO, a
            // device) is read here as md5sum reads it; and a name it could
            // not read is tried once more to learn why.
            output.Flush();
            const StreamDigest read = name == "-" ? DigestStandardInput(algorithm, console, stop)
                                                  : DigestNamedStream(algorithm, name, stop);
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
