#include "blockfunctions.h"

void ChooseBlockFunctions(BlockFunctions choice)
{
    ChooseSHA1BlockFunction(choice);
    ChooseSHA256BlockFunction(choice);
    ChooseSHA512BlockFunction(choice);
    ChooseMD5LaneFunctions(choice);
    ChooseSHA256LaneFunctions(choice);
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
    default:
        return "";
    }
}
