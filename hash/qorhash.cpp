#include "qorhash.h"
#include "qorhash_stream.h"

#include "md5.h"
#include "mem_util.h"
#include "support/qorfunk.h"

#include <array>
#include <memory>

namespace {

constexpr std::size_t ChunkSize = 16384; // must stay within MD5Add16's 16-bit count
static_assert(ChunkSize <= 0xFFFF);

// A failing read is tried this often at the same position before the file is
// given up; a digest that skipped a chunk would be a wrong digest shown as right.
constexpr int ReadAttempts = 3;

// An interrupted read is no fault of the file and is tried again, but a read
// interrupted this often in a row at the same place will not finish: the
// window would hang on it for good.
constexpr int InterruptedAttempts = 1000;

} // namespace

std::string FileMD5(const std::string& fileName)
{
    return FileMD5(fileName, SystemFileRead);
}

std::string DigestWholeFile(NativeFile file, FileReadFunction read)
{
    const auto buffer = std::make_unique<std::uint8_t[]>(ChunkSize);
    DigestContext context;
    MD5Start(context);

    // The size a file claims is not asked at all: kernel files claim 0 or 4096
    // bytes whatever they hold, and a file that grows or shrinks while it is
    // read ends where a read at the current position finds nothing.
    std::int64_t position = 0;
    int failures = 0;
    int interruptions = 0;
    for (;;) {
        const std::int64_t delivered = read(file, buffer.get(), ChunkSize, position);
        if (delivered == 0)
            break;
        if (delivered == ReadInterrupted) {
            if (++interruptions == InterruptedAttempts)
                return {};
            continue;
        }
        if (delivered < 0) {
            if (++failures == ReadAttempts)
                return {};
            continue;
        }
        failures = 0;
        interruptions = 0;
        MD5Add16(context, buffer.get(), static_cast<std::uint16_t>(delivered));
        position += delivered;
    }

    std::array<std::uint8_t, 16> digest;
    MD5FinishDigest(context, digest);
    return UpperCaseDE(ShortText(HexTextUpTo(digest.data(), 15))).str();
}
