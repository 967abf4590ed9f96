#pragma once

// A worker's hasher thread: digests the pieces its reader hands over, with
// the job's algorithm from the catalogue, and reports each
// file as its last piece arrives.

#include "batchchannel.h"

#include <memory>

void DigestPieces(const std::shared_ptr<EngineJob>& job, const std::shared_ptr<BatchChannel>& channel);
