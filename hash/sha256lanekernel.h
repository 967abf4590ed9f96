#pragma once

// One SHA-256 lane function as the choice in sha256lanes.cpp holds it; each
// instruction set's file defines its own.

#include "sha256lanes.h"

#include <cstddef>
#include <cstdint>

struct SHA256LaneKernel {
    SHA256LaneFunction function;
    // SHA256LanesRun with 1 <= lanes <= width.
    void (*run)(SHA256LaneStates& states, const std::uint8_t* const* data, std::size_t lanes, std::size_t blocks);
    std::size_t width; // lanes a run
    const char* name;
};
