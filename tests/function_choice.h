#pragma once

// For the units that keep one function per instruction set and pick one by
// the choice of block functions: what each choice must pick.

#include "hash/blockfunctions.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

struct FunctionChoiceCase {
    BlockFunctions choice;
    std::vector<std::string_view> allowed; // fastest first
};

// The name of the fastest of `functions` (slowest first) that this processor
// runs; the portable one runs everywhere.
template <class Functions>
const char* FastestRunning(const Functions& functions)
{
    const char* fastest = "portable";
    for (const auto& function : functions)
        if (function.available())
            fastest = function.name;
    return fastest;
}

// Each choice takes the first of the functions it allows that this processor
// runs: a processor without the later instructions is served as one with them
// would be under the lower choice. `functions` have a name and say whether
// they run here; `choose(choice)` picks, `chosen()` names the pick.
template <class Functions, class Choose, class Chosen>
void ExpectEachChoiceTakesTheFastestItAllows(const Functions& functions, Choose choose, Chosen chosen,
                                             const std::vector<FunctionChoiceCase>& cases)
{
    const auto runs = [&](std::string_view name) {
        for (const auto& function : functions)
            if (name == function.name)
                return function.available();
        return false;
    };
    for (const FunctionChoiceCase& c : cases) {
        choose(c.choice);
        std::string_view expected;
        for (const std::string_view name : c.allowed)
            if (expected.empty() && runs(name))
                expected = name;
        EXPECT_EQ(std::string_view(chosen()), expected) << static_cast<int>(c.choice);
    }
}
