#include "engine/filereader.h"
#include "engine/lanechoice.h"
#include "hash/blockfunctions.h"
#include "hash/hashunits.h"
#include "hash/md5lanes.h"
#include "hash/sha256lanes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class LaneChoiceTest : public ::testing::Test {
protected:
    void SetUp() override { StartHashUnits(); }
    void TearDown() override { StartHashUnits(); }
};

// Under every choice of block functions, SHA-256 and SHA-224 either take
// the whole width of their lane function or no lanes at all, and a run of
// lanes must hold at least as many files as MD5's; the other SHA algorithms
// have no lanes, MD5 has its own always.
TEST_F(LaneChoiceTest, EachAlgorithmTakesItsLanesOrNone)
{
    for (BlockFunctions choice : EveryBlockFunctionChoice) {
        ChooseBlockFunctions(choice);
        SCOPED_TRACE(static_cast<int>(choice));
        for (HashAlgorithmId id : {SHA256AlgorithmId, SHA224AlgorithmId}) {
            const std::size_t lanes = EngineLaneCount(id);
            EXPECT_TRUE(lanes == 0 || (lanes == SHA256LaneCount() && lanes > 1)) << lanes;
            EXPECT_GE(EngineLeastLanesWorthARun(id), LeastLanesWorthARun);
            if (lanes > 0) {
                EXPECT_LE(EngineLeastLanesWorthARun(id), lanes);
                EXPECT_EQ(EngineLaneGroupWidth(id), lanes);
            }
            EXPECT_NE(EngineLaneChoiceText(id).find(BlockFunctionName(id)), std::string::npos)
                << EngineLaneChoiceText(id);
        }
        // The two share one measurement.
        EXPECT_EQ(EngineLaneCount(SHA256AlgorithmId), EngineLaneCount(SHA224AlgorithmId));
        for (HashAlgorithmId id : {SHA1AlgorithmId, SHA384AlgorithmId, SHA512AlgorithmId})
            EXPECT_EQ(EngineLaneCount(id), 0u) << int{id};
        EXPECT_EQ(EngineLaneCount(MD5AlgorithmId), MD5LaneCount() > 1 ? MD5LaneCount() : 0);
    }
}

// The portable choice has no SHA-256 lanes to pick.
TEST_F(LaneChoiceTest, PortableFunctionsUseOneStream)
{
    ChooseBlockFunctions(BlockFunctions::Portable);
    EXPECT_EQ(EngineLaneCount(SHA256AlgorithmId), 0u);
    EXPECT_EQ(EngineLaneGroupWidth(SHA256AlgorithmId), 1u);
}

} // namespace
