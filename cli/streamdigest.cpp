#include "streamdigest.h"

#include "streamfile.h"

#include <vector>

namespace {

constexpr std::size_t Piece = 256 * 1024;

template <typename Read, typename ErrorText>
StreamDigest Digest(const HashAlgorithm& algorithm, Read read, ErrorText errorText, const std::atomic<bool>& stop)
{
    StreamDigest result;
    std::vector<unsigned char> buffer(Piece);
    HashState state;
    algorithm.Start(state);
    while (!stop.load(std::memory_order_relaxed)) {
        const std::int64_t got = read(buffer.data(), buffer.size());
        if (got < 0) {
            result.error = errorText();
            return result;
        }
        if (got == 0) {
            algorithm.Finish(state, result.digest);
            result.digested = true;
            return result;
        }
        algorithm.Add(state, buffer.data(), static_cast<std::size_t>(got));
    }
    return result;
}

} // namespace

StreamDigest DigestStandardInput(const HashAlgorithm& algorithm, Console& console, const std::atomic<bool>& stop)
{
    return Digest(
        algorithm, [&](void* buffer, std::size_t count) { return console.In(buffer, count); },
        [&] { return console.InError(); }, stop);
}

StreamDigest DigestNamedStream(const HashAlgorithm& algorithm, const std::string& utf8Name,
                               const std::atomic<bool>& stop)
{
    StreamFile file;
    if (!file.Open(utf8Name)) {
        StreamDigest failed;
        failed.error = file.Error();
        return failed;
    }
    return Digest(
        algorithm, [&](void* buffer, std::size_t count) { return file.Read(buffer, count); },
        [&] { return file.Error(); }, stop);
}
