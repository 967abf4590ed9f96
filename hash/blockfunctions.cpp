#include "blockfunctions.h"

#include "catalogue.h"
#include "crc32.h"
#include "xxh3.h"

void ChooseBlockFunctions(BlockFunctions choice)
{
    ChooseSHA1BlockFunction(choice);
    ChooseSHA256BlockFunction(choice);
    ChooseSHA512BlockFunction(choice);
    ChooseMD5LaneFunctions(choice);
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
    case CRC32CatalogueId:
        return CRC32FunctionName();
    case XXH3_64CatalogueId:
    case XXH3_128CatalogueId:
        return XXH3FunctionName();
    default:
        return "";
    }
}
