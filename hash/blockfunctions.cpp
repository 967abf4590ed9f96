#include "blockfunctions.h"

#include "blake2b.h"
#include "blake3.h"
#include "catalogue.h"
#include "crc32.h"
#include "sha3.h"
#include "xxh3.h"

void ChooseBlockFunctions(BlockFunctions choice)
{
    ChooseSHA1BlockFunction(choice);
    ChooseSHA256BlockFunction(choice);
    ChooseSHA512BlockFunction(choice);
    ChooseMD5LaneFunctions(choice);
    ChooseBLAKE2bBlockFunction(choice);
    ChooseBLAKE3LaneFunctions(choice);
    ChooseSHA3BlockFunction(choice);
    ChooseCRC32Function(choice == BlockFunctions::Fastest);
    ChooseXXH3Function(choice == BlockFunctions::Fastest);
}

const char* BlockFunctionName(HashAlgorithmId id)
{
    switch (id) {
    case MD5AlgorithmId:
        return "portable";
    case SHA1AlgorithmId:
        return SHA1BlockFunctionName();
    case SHA224AlgorithmId:
    case SHA256AlgorithmId:
        return SHA256BlockFunctionName();
    case SHA384AlgorithmId:
    case SHA512AlgorithmId:
        return SHA512BlockFunctionName();
    case BLAKE2bAlgorithmId:
        return BLAKE2bBlockFunctionName();
    case BLAKE3AlgorithmId:
        return BLAKE3BlockFunctionName();
    case SHA3_224AlgorithmId:
    case SHA3_256AlgorithmId:
    case SHA3_384AlgorithmId:
    case SHA3_512AlgorithmId:
        return SHA3BlockFunctionName();
    case CRC32CatalogueId:
        return CRC32FunctionName();
    case XXH3_64CatalogueId:
    case XXH3_128CatalogueId:
        return XXH3FunctionName();
    default:
        return "";
    }
}
