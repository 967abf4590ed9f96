#pragma once

// One lane function as the choice in md5lanes.cpp holds it; each instruction
// set's file defines its own.

#include "md5lanes.h"

#include <cstddef>
#include <cstdint>

struct MD5LaneKernel {
    MD5LaneFunction function;
    // MD5LanesRun with 1 <= lanes <= count.
    void (*run)(MD5LaneStates& states, const std::uint8_t* const* data, std::size_t lanes, std::size_t blocks);
    std::size_t width; // lanes a group
    std::size_t count; // the groups one run interleaves at most, times width
    const char* name;
};
