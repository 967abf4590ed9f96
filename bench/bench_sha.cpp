// SHA-1, SHA-256 and SHA-512 beside OpenSSL's on the same 16 KiB chunks, on
// each block function this processor runs. SHA-224 and SHA-384 run on the
// block functions of SHA-256 and SHA-512.

#include "bench_cases.h"

#include "chunk_cases.h"

void RegisterSHACases()
{
    RegisterChunkCases("SHA1", SHA1AlgorithmId, EVP_sha1());
    RegisterChunkCases("SHA256", SHA256AlgorithmId, EVP_sha256());
    RegisterChunkCases("SHA512", SHA512AlgorithmId, EVP_sha512());
}
