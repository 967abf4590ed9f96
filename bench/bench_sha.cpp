// SHA-1, SHA-256 and SHA-512 beside OpenSSL's on the same 16 KiB chunks.

#include "hash/sha1.h"
#include "hash/sha256.h"
#include "hash/sha512.h"

#include "chunk_cases.h"

namespace {

BENCHMARK(OursOnChunks<SHA1Start, SHA1Add, SHA1Finish>)->Name("SHA1_16KiB/ours");
BENCHMARK_CAPTURE(OpenSSLOnChunks, sha1, EVP_sha1())->Name("SHA1_16KiB/openssl");
BENCHMARK(OursOnChunks<SHA256Start, SHA256Add, SHA256Finish>)->Name("SHA256_16KiB/ours");
BENCHMARK_CAPTURE(OpenSSLOnChunks, sha256, EVP_sha256())->Name("SHA256_16KiB/openssl");
BENCHMARK(OursOnChunks<SHA512Start, SHA512Add, SHA512Finish>)->Name("SHA512_16KiB/ours");
BENCHMARK_CAPTURE(OpenSSLOnChunks, sha512, EVP_sha512())->Name("SHA512_16KiB/openssl");

} // namespace
