#include "hashunits.h"

#include "blockfunctions.h"
#include "hash.h"
#include "md5.h"
#include "sha1.h"
#include "sha224.h"
#include "sha256.h"
#include "sha384.h"
#include "sha512.h"

// Registration runs here, called explicitly, rather than from static
// initialisers, whose order across files the language leaves open.
void StartHashUnits()
{
    ClearHashRegistry();
    RegisterDescriptor(SHA1AlgorithmId, &SHA1Descriptor);
    RegisterDescriptor(SHA256AlgorithmId, &SHA256Descriptor);
    RegisterDescriptor(SHA512AlgorithmId, &SHA512Descriptor);
    RegisterDescriptor(SHA384AlgorithmId, &SHA384Descriptor);
    RegisterDescriptor(MD5AlgorithmId, &MD5Descriptor);
    RegisterDescriptor(SHA224AlgorithmId, &SHA224Descriptor);
    ChooseBlockFunctions(BlockFunctions::Fastest);
}
