#include "splitdigest.h"

#include "job.h"

#include "hash/blake3.h"
#include "platform/fileaccess.h"
#include "platform/mappedfile.h"
#include "platform/processors.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// A part is 256 chunks, 256 KiB: small enough that a thread's part stays in
// the processor's second-level cache between its read and its hashing, large
// enough that a read costs little beside hashing it.
constexpr std::uint64_t PartChunks = 256;
constexpr std::size_t PartBytes = PartChunks * BLAKE3ChunkLength;
constexpr std::size_t PartsPerThread = 4;
// Below this a second thread's start costs about what it saves.
constexpr std::uint64_t LeastBytes = 4 * 1024 * 1024;

// The parts of the file, shared by its threads.
struct Parts {
    NativeFile file;
    bool rotational;
    std::uint64_t size;
    std::size_t count;
    BLAKE3Context started;
    std::vector<std::array<std::uint32_t, 8>> cvs;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    // The file where the system's cache holds it, when the job reads the
    // system's way and hashes. On a rotational disk only parts the system
    // holds in memory are taken from it: the threads' page faults would
    // move the heads between them.
    std::shared_ptr<const MappedFile> mapped;
    // Whether every part may be taken from the mapping without asking:
    // not on a rotational disk, or there with the whole file in memory at
    // the start.
    bool allInMemory = false;
};

// One part hashed where the system's cache holds it.
struct MappedPart {
    Parts& parts;
    std::size_t part;
    std::uint64_t at;
    std::size_t length;
};

void HashMappedPart(void* context)
{
    const MappedPart& mapped = *static_cast<const MappedPart*>(context);
    BLAKE3SubtreeCv(mapped.parts.started, mapped.part * PartChunks, mapped.parts.mapped->Bytes() + mapped.at,
        mapped.length, mapped.parts.cvs[mapped.part].data());
}

// One thread: takes parts until none is left, or one reads short or fails.
void HashParts(EngineJob& job, Parts& parts)
{
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(PartBytes);
    for (;;) {
        const std::size_t part = parts.next.fetch_add(1);
        if (part >= parts.count || job.Stopping() || parts.failed.load())
            return;
        const std::uint64_t at = static_cast<std::uint64_t>(part) * PartBytes;
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(PartBytes, parts.size - at));
        if (parts.mapped && (parts.allInMemory || parts.mapped->InMemory(at, length))) {
            MappedPart mapped{parts, part, at, length};
            const void* where = nullptr;
            if (!ReadMapped(HashMappedPart, &mapped, where)) {
                parts.failed = true;
                return;
            }
            job.Hashed(length);
            continue;
        }
        for (std::size_t got = 0; got < length;) {
            const std::int64_t delivered =
                job.ReadAt(parts.file, parts.rotational, buffer.get() + got, length - got,
                           static_cast<std::int64_t>(at + got));
            if (delivered <= 0) {
                parts.failed = true;
                return;
            }
            got += static_cast<std::size_t>(delivered);
        }
        if (job.hooks.hash)
            BLAKE3SubtreeCv(parts.started, part * PartChunks, buffer.get(), length, parts.cvs[part].data());
        job.Hashed(length);
    }
}

// The digest of the whole file as one stream, from its start until a read
// finds nothing; false when a read fails.
bool DigestAsStream(EngineJob& job, bool rotational, NativeFile file, DigestBuffer& digest)
{
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(PartBytes);
    BLAKE3Context context;
    BLAKE3Start(context);
    for (std::uint64_t position = 0;;) {
        if (job.Stopping())
            return false;
        const std::int64_t delivered = job.ReadAt(file, rotational, buffer.get(), PartBytes, static_cast<std::int64_t>(position));
        if (delivered < 0)
            return false;
        if (delivered == 0)
            break;
        if (job.hooks.hash)
            BLAKE3Add(context, buffer.get(), static_cast<std::size_t>(delivered));
        job.Hashed(static_cast<std::uint64_t>(delivered));
        position += static_cast<std::uint64_t>(delivered);
    }
    BLAKE3Finish(context, digest);
    return true;
}

// Whether the file ends where it ended at opening: a read there finds
// nothing.
bool EndsAt(const EngineJob& job, bool rotational, NativeFile file, std::uint64_t size)
{
    std::uint8_t byte;
    return job.ReadAt(file, rotational, &byte, 1, static_cast<std::int64_t>(size)) == 0;
}

} // namespace

bool DigestInParts(EngineJob& job, const std::string& name, bool rotational, std::size_t workers)
{
    if (!job.algorithm || job.algorithm->Id != BLAKE3AlgorithmId || workers < 2)
        return false;
    DigestFile file;
    if (file.Open(name) != OpenResult::Opened || file.IdentityAtOpening().size < LeastBytes)
        return false;
    const auto index = job.TakeFile();
    if (!index)
        return true;

    Parts parts;
    parts.file = file.Native();
    parts.rotational = rotational;
    parts.size = file.IdentityAtOpening().size;
    parts.count = static_cast<std::size_t>((parts.size + PartBytes - 1) / PartBytes);
    BLAKE3Start(parts.started);
    parts.cvs.resize(parts.count);
    if (job.hooks.read == SystemFileRead && job.hooks.hash)
        parts.mapped = MappedFile::Map(parts.file, 0, parts.size);
    if (parts.mapped)
        parts.allInMemory = !rotational || parts.mapped->InMemory(0, parts.mapped->Length());
    std::vector<std::thread> threads;
    // A thread for every PartsPerThread parts at most: a thread that starts
    // costs about what hashing a part does. Each goes to a processor of its
    // own first (platform/processors.h).
    const int here = CurrentProcessor();
    for (std::size_t i = 1; i < std::min(workers, parts.count / PartsPerThread); ++i) {
        try {
            threads.emplace_back([&job, &parts, here, i] {
                MoveOffStarter(here, i);
                HashParts(job, parts);
            });
        } catch (const std::system_error&) {
            break;
        }
    }
    HashParts(job, parts);
    for (std::thread& thread : threads)
        thread.join();
    if (job.Stopping())
        return true;

    FileResult result;
    result.index = *index;
    result.outcome = FileOutcome::Unreadable;
    if (!parts.failed && EndsAt(job, rotational, parts.file, parts.size)) {
        BLAKE3Context combined;
        BLAKE3Start(combined);
        for (std::size_t part = 0; part < parts.count; ++part) {
            const std::uint64_t at = static_cast<std::uint64_t>(part) * PartBytes;
            const std::uint64_t chunks = (std::min<std::uint64_t>(PartBytes, parts.size - at) + BLAKE3ChunkLength - 1) /
                                         BLAKE3ChunkLength;
            BLAKE3AddSubtreeCv(combined, parts.cvs[part].data(), chunks);
        }
        BLAKE3Finish(combined, result.digest);
        result.outcome = FileOutcome::Digested;
    } else if (DigestAsStream(job, rotational, parts.file, result.digest)) {
        result.outcome = FileOutcome::Digested;
    }
    if (result.outcome == FileOutcome::Digested) {
        const auto after = file.Identity();
        if (!after || !(*after == file.IdentityAtOpening()))
            result.outcome = FileOutcome::Changed;
        result.digestLength = job.algorithm->DigestLength;
    }
    job.Report(result);
    return true;
}
