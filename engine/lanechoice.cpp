#include "lanechoice.h"

#include "filereader.h"

#include "hash/blockfunctions.h"
#include "hash/md5lanes.h"
#include "hash/sha256.h"
#include "hash/sha256lanes.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// Both sides hash this many bytes a lane, from a buffer that stays in the
// processor's caches, and the better of a few tries counts: a thread taken
// off its core for a moment must not decide the choice.
constexpr std::size_t BytesPerLane = 16 * 1024;
constexpr int Tries = 5;

struct Speeds {
    double lanes = 0;  // bytes a second over all lanes of a run
    double stream = 0; // bytes a second on the single stream
};

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The two speeds of the SHA-256 functions chosen now.
Speeds MeasureSHA256()
{
    const std::size_t lanes = SHA256LaneCount();
    std::vector<std::uint8_t> bytes(lanes * BytesPerLane);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 2654435761u >> 11);
    std::vector<const std::uint8_t*> data;
    for (std::size_t i = 0; i < lanes; ++i)
        data.push_back(bytes.data() + i * BytesPerLane);

    DigestContext started;
    SHA256Start(started);
    const double size = static_cast<double>(bytes.size());
    Speeds best;
    // The single stream is timed first: where the lanes run on AVX-512, the
    // core lowers its clock for some time after, which would make the
    // stream look slower than it is when the lanes are not running.
    for (int t = 0; t < Tries; ++t) {
        DigestContext context = started;
        const auto begin = std::chrono::steady_clock::now();
        SHA256Add(context, bytes.data(), static_cast<std::int32_t>(bytes.size()));
        const double seconds = Seconds(std::chrono::steady_clock::now() - begin);
        // The result is kept where the compiler cannot drop the work.
        volatile std::uint32_t sink = context.State[0];
        static_cast<void>(sink);
        if (seconds > 0)
            best.stream = std::max(best.stream, size / seconds);
    }
    for (int t = 0; t < Tries; ++t) {
        SHA256LaneStates states;
        for (std::size_t i = 0; i < lanes; ++i)
            SHA256LaneStart(states, i, started);
        const auto begin = std::chrono::steady_clock::now();
        SHA256LanesRun(states, data.data(), lanes, BytesPerLane / 64);
        const double seconds = Seconds(std::chrono::steady_clock::now() - begin);
        volatile std::uint32_t sink = states.H[0][0];
        static_cast<void>(sink);
        if (seconds > 0)
            best.lanes = std::max(best.lanes, size / seconds);
    }
    return best;
}

// The measured speeds per pair of chosen functions, kept for the process.
Speeds SHA256Speeds()
{
    static std::mutex guard;
    static std::map<std::pair<SHA256LaneFunction, std::string>, Speeds> measured;
    const std::lock_guard lock(guard);
    const auto key = std::make_pair(ChosenSHA256LaneFunction(), std::string(BlockFunctionName(SHA256AlgorithmId)));
    const auto found = measured.find(key);
    if (found != measured.end())
        return found->second;
    const Speeds speeds = MeasureSHA256();
    measured.emplace(key, speeds);
    return speeds;
}

bool IsSHA256Family(HashAlgorithmId id)
{
    return id == SHA256AlgorithmId || id == SHA224AlgorithmId;
}

} // namespace

std::size_t EngineLaneCount(HashAlgorithmId id)
{
    if (id == MD5AlgorithmId)
        return MD5LaneCount() > 1 ? MD5LaneCount() : 0;
    if (IsSHA256Family(id) && SHA256LaneCount() > 1) {
        const Speeds speeds = SHA256Speeds();
        return speeds.lanes > speeds.stream ? SHA256LaneCount() : 0;
    }
    return 0;
}

std::size_t EngineLeastLanesWorthARun(HashAlgorithmId id)
{
    if (!IsSHA256Family(id) || EngineLaneCount(id) == 0)
        return LeastLanesWorthARun;
    const Speeds speeds = SHA256Speeds();
    const auto least = static_cast<std::size_t>(static_cast<double>(SHA256LaneCount()) * speeds.stream / speeds.lanes) + 1;
    return std::max(least, LeastLanesWorthARun);
}

std::size_t EngineLaneGroupWidth(HashAlgorithmId id)
{
    if (EngineLaneCount(id) == 0)
        return 1;
    // A SHA-256 run is one group.
    return id == MD5AlgorithmId ? MD5LaneGroupWidth() : SHA256LaneCount();
}

std::string EngineLaneChoiceText(HashAlgorithmId id)
{
    if (id == MD5AlgorithmId)
        return MD5LaneCount() > 1 ? std::string("lanes ") + MD5LaneFunctionName() + " x" + std::to_string(MD5LaneCount())
                                  : std::string("one stream portable");
    if (!IsSHA256Family(id))
        return std::string("one stream ") + BlockFunctionName(id);
    if (SHA256LaneCount() <= 1)
        return std::string("one stream ") + BlockFunctionName(id) + " (no lanes here)";
    const Speeds speeds = SHA256Speeds();
    char text[160];
    std::snprintf(text, sizeof text, "%s %s x%zu: %.0f MB/s against one stream %s: %.0f MB/s",
                  speeds.lanes > speeds.stream ? "lanes" : "one stream, not lanes", SHA256LaneFunctionName(),
                  SHA256LaneCount(), speeds.lanes / 1e6, BlockFunctionName(id), speeds.stream / 1e6);
    return text;
}
