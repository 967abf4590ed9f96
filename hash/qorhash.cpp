#include "qorhash.h"

#include "md5.h"
#include "mem_util.h"
#include "support/qorfunk.h"

#include <array>
#include <memory>

namespace {

constexpr std::size_t ChunkSize = 16384; // must stay within MD5Add16's 16-bit count
static_assert(ChunkSize <= 0xFFFF);

} // namespace

std::string FileMD5(const std::string& fileName)
{
    return FileMD5(fileName, SystemFileRead);
}

std::string FileMD5(const std::string& fileName, FileReadFunction read)
{
    DigestFile file;
    if (file.Open(fileName) != OpenResult::Opened)
        return {};

    const auto buffer = std::make_unique<std::uint8_t[]>(ChunkSize);
    DigestContext context;
    MD5Start(context);
    // The size a file claims is not asked at all: kernel files claim 0 or 4096
    // bytes whatever they hold, and a file that grows or shrinks while it is
    // read ends where a read at the current position finds nothing.
    std::int64_t position = 0;
    for (;;) {
        const std::int64_t delivered = ReadPiece(file.Native(), read, buffer.get(), ChunkSize, position);
        if (delivered == 0)
            break;
        if (delivered < 0)
            return {};
        MD5Add16(context, buffer.get(), static_cast<std::uint16_t>(delivered));
        position += delivered;
    }

    std::array<std::uint8_t, 16> digest;
    MD5FinishDigest(context, digest);
    return UpperCaseDE(ShortText(HexTextUpTo(digest.data(), 15))).str();
}
