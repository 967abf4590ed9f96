#pragma once

// One large BLAKE3 file on several threads at once. BLAKE3's tree lets each
// part of a power of two of chunks be hashed on its own (blake3.h), so the
// threads read and hash the parts side by side, each taking the next part
// not yet taken, and the parts' chaining values are joined in order at the
// end. Only for a job of one file, whose workers would otherwise have
// nothing to share. On a rotational disk the parts the system holds in
// memory are read side by side, the others one at a time in the job's disk
// turn, as the workers read (job.h).
//
// The file is read by the same rules as on one stream: the parts up to the
// size it had at opening, then a read there must find its end. Where the
// system maps files (platform/mappedfile.h) the parts are hashed where its
// cache holds them, without the copy a read makes, which costs about a
// third of the hashing. A file that reads short, fails, loses mapped pages
// or goes on past that size is read again from its start as one stream on
// the calling thread, so its result is what the workers' would be.

struct EngineJob;

#include <cstddef>
#include <string>

// Digests the job's only file, `name`, in parts on up to `workers` threads
// and reports it; `rotational` says whether it lies on a rotational disk, as
// its look-up found. False when the algorithm, the file or the workers are
// not of the kind, or the file did not open: the file is then left for the
// workers.
bool DigestInParts(EngineJob& job, const std::string& name, bool rotational, std::size_t workers);
