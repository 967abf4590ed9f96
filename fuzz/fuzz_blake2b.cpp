// One message in random pieces on the fastest functions against the portable
// ones whole (fuzz_catalogue_digest.h).

#include "fuzz_catalogue_digest.h"
#include "hash/blake2b.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzAgainstPortable(BLAKE2bAlgorithmId, data, size);
    return 0;
}
