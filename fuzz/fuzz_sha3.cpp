// One message in random pieces on the fastest functions against the portable
// ones whole (fuzz_catalogue_digest.h).

#include "fuzz_catalogue_digest.h"
#include "hash/sha3.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The variants differ only in the rate; the widest and the narrowest.
    FuzzAgainstPortable(SHA3_224AlgorithmId, data, size);
    FuzzAgainstPortable(SHA3_512AlgorithmId, data, size);
    return 0;
}
