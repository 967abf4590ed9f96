#pragma once

// What every table of the benchmarks is printed with: the processor's name
// and the block and lane functions chosen on it, so that figures from
// different machines are never mistaken for one another.

#include "hash/blockfunctions.h"
#include "hash/md5lanes.h"
#include "hash/sha256lanes.h"

#include <cstdio>
#include <cstring>
#include <string>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#endif

// The name the processor gives itself (CPUID's brand text), or what the
// system calls it where that is not to be had.
inline std::string ProcessorName()
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    unsigned regs[12] = {};
    if (__get_cpuid(0x80000000, &regs[0], &regs[1], &regs[2], &regs[3]) && regs[0] >= 0x80000004) {
        for (unsigned leaf = 0; leaf < 3; ++leaf)
            __get_cpuid(0x80000002 + leaf, &regs[4 * leaf], &regs[4 * leaf + 1], &regs[4 * leaf + 2],
                        &regs[4 * leaf + 3]);
        char text[49] = {};
        std::memcpy(text, regs, 48);
        std::string name = text;
        name.erase(0, name.find_first_not_of(' '));
        return name;
    }
#endif
    return "an unnamed processor";
}

// Prints the processor and the functions StartHashUnits chose on it.
inline void PrintProcessorAndPaths()
{
    std::printf("Processor: %s\n", ProcessorName().c_str());
    std::printf("Chosen: SHA-1 %s, SHA-256 %s, SHA-512 %s; lanes: MD5 %s x%zu, SHA-256 %s x%zu\n",
                BlockFunctionName(SHA1AlgorithmId), BlockFunctionName(SHA256AlgorithmId),
                BlockFunctionName(SHA512AlgorithmId), MD5LaneFunctionName(), MD5LaneCount(), SHA256LaneFunctionName(),
                SHA256LaneCount());
}
