#pragma once

// MD5's block transform, shared by the single-stream unit and the portable
// lane function, which runs it lane by lane.

#include "hash.h"

#include <cstddef>
#include <cstdint>

// The RFC 1321 transform of `count` blocks of 64 bytes at `blocks` into
// State[0..3]; nothing else of the record changes.
void MD5ProcessBlocks(DigestContext& context, const std::uint8_t* blocks, std::size_t count);
