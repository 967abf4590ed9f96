#include "hash/blockfunctions.h"
#include "hash/hash.h"
#include "hash/hashunits.h"
#include "hash/md5.h"
#include "hash/mem_util.h"
#include "hash/sha1.h"
#include "hash/sha224.h"
#include "hash/sha256.h"
#include "hash/sha384.h"
#include "hash/sha512.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// What each of the six descriptors must hold, with the operations it must name.
struct Expected {
    const HashDescriptor& descriptor;
    const char* name;
    std::int32_t id;
    std::uint16_t blockLength;
    std::uint16_t digestLength;
    std::vector<std::uint32_t> oidArcs;
    HashInitProc start;
    HashUpdateProc add;
    HashFinalProc finish;
    HashFinalBitsProc finishBits;
};

const std::vector<Expected>& Descriptors()
{
    static const std::vector<Expected> all = {
        {MD5Descriptor, "MD5", 1, 64, 16, {1, 2, 840, 113549, 2, 5}, MD5Start, MD5Add, MD5Finish, MD5FinishBits},
        {SHA1Descriptor, "SHA1", 3, 64, 20, {1, 3, 14, 3, 2, 26}, SHA1Start, SHA1Add, SHA1Finish, SHA1FinishBits},
        {SHA224Descriptor, "SHA224", 4, 64, 28, {2, 16, 840, 1, 101, 3, 4, 2, 4}, SHA224Start, SHA224Add, SHA224Finish,
         SHA224FinishBits},
        {SHA256Descriptor, "SHA256", 5, 64, 32, {2, 16, 840, 1, 101, 3, 4, 2, 1}, SHA256Start, SHA256Add, SHA256Finish,
         SHA256FinishBits},
        {SHA384Descriptor, "SHA384", 6, 128, 48, {2, 16, 840, 1, 101, 3, 4, 2, 2}, SHA384Start, SHA384Add, SHA384Finish,
         SHA384FinishBits},
        {SHA512Descriptor, "SHA512", 7, 128, 64, {2, 16, 840, 1, 101, 3, 4, 2, 3}, SHA512Start, SHA512Add, SHA512Finish,
         SHA512FinishBits},
    };
    return all;
}

TEST(HashDescriptors, EveryFieldHoldsItsValue)
{
    for (const auto& e : Descriptors()) {
        const HashDescriptor& d = e.descriptor;
        SCOPED_TRACE(e.name);
        EXPECT_EQ(d.Signature, 0x3D7A);
        EXPECT_EQ(d.DescriptorSize, 80);
        EXPECT_EQ(d.Version, 0x00010004u);
        EXPECT_EQ(d.BlockLength, e.blockLength);
        EXPECT_EQ(d.DigestLength, e.digestLength);
        EXPECT_EQ(d.AlgorithmId, e.id);
        EXPECT_EQ(HashNameText(d.Name), e.name);
        EXPECT_TRUE(std::all_of(d.Name.Chars + d.Name.Length, std::end(d.Name.Chars), [](char c) { return c == 0; }))
            << "unused name characters are zero";
        ASSERT_EQ(d.OidLength, e.oidArcs.size());
        ASSERT_NE(d.OidArcs, nullptr);
        EXPECT_EQ(std::vector<std::uint32_t>(d.OidArcs, d.OidArcs + d.OidLength), e.oidArcs);
        EXPECT_EQ(d.Fill, 0);
        EXPECT_TRUE(std::all_of(std::begin(d.Reserved), std::end(d.Reserved), [](std::uint8_t b) { return b == 0; }));
        EXPECT_EQ(d.InitProc, e.start);
        EXPECT_EQ(d.UpdateProc, e.add);
        EXPECT_EQ(d.FinalProc, e.finish);
        EXPECT_EQ(d.FinalBitsProc, e.finishBits);
    }
}

TEST(HashDescriptors, NameHoldsAtMostNineteenCharacters)
{
    const HashName name = MakeHashName("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(name.Length, 19);
    EXPECT_EQ(HashNameText(name), "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(HashNameText(MakeHashName("")), "");
}

// Running an algorithm through its descriptor gives what the direct calls give.
TEST(HashDescriptors, DrivingThroughTheDescriptorEqualsTheDirectCalls)
{
    std::vector<std::uint8_t> message(1000);
    for (std::size_t i = 0; i < message.size(); ++i)
        message[i] = static_cast<std::uint8_t>(i * 29 + 5);
    const std::vector<int> pieces = {1, 63, 64, 65, 127, 128, 129, 200};

    for (const auto& e : Descriptors()) {
        SCOPED_TRACE(e.name);
        const HashDescriptor& d = e.descriptor;
        for (std::int32_t bitCount : {0, 5}) {
            DigestContext context;
            e.start(context);
            e.add(context, message.data(), static_cast<std::int32_t>(message.size()));
            DigestBuffer direct;
            if (bitCount == 0)
                e.finish(context, direct);
            else
                e.finishBits(context, direct, 0xB7, bitCount);

            d.InitProc(context);
            std::size_t offset = 0;
            for (std::size_t i = 0; offset < message.size(); ++i) {
                const std::size_t size = std::min<std::size_t>(pieces[i % pieces.size()], message.size() - offset);
                d.UpdateProc(context, message.data() + offset, static_cast<std::int32_t>(size));
                offset += size;
            }
            DigestBuffer viaDescriptor;
            if (bitCount == 0)
                d.FinalProc(context, viaDescriptor);
            else
                d.FinalBitsProc(context, viaDescriptor, 0xB7, bitCount);
            EXPECT_EQ(HexText(viaDescriptor.data(), d.DigestLength), HexText(direct.data(), d.DigestLength))
                << "bitCount " << bitCount;
        }
    }
}

// Every test starts from and leaves behind the registry as start-up fills it,
// so the order of the tests does not matter.
class HashRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { StartHashUnits(); }
    void TearDown() override { StartHashUnits(); }

    static HashRegistryTable StartUpSlots()
    {
        return {nullptr, &MD5Descriptor, nullptr, &SHA1Descriptor, &SHA224Descriptor, &SHA256Descriptor,
                &SHA384Descriptor, &SHA512Descriptor, nullptr};
    }

    // A valid copy of the SHA-1 descriptor with one field spoiled.
    template <typename Spoil>
    static HashDescriptor SHA1Copy(Spoil spoil)
    {
        HashDescriptor copy = SHA1Descriptor;
        spoil(copy);
        return copy;
    }
};

TEST_F(HashRegistryTest, StartUpFillsSlotsOneAndThreeToSeven)
{
    EXPECT_EQ(HashRegistry, StartUpSlots());
    ASSERT_NE(HashRegistry[1], nullptr);
    EXPECT_EQ(HashNameText(HashRegistry[1]->Name), "MD5");
    EXPECT_EQ(HashRegistry[1]->BlockLength, 64);
    EXPECT_EQ(HashRegistry[1]->DigestLength, 16);
    EXPECT_EQ(HashRegistry[1]->OidLength, 6);
}

TEST_F(HashRegistryTest, StartUpClearsWhatWasThereBefore)
{
    HashDescriptor replacement = SHA1Descriptor;
    RegisterDescriptor(3, &replacement);
    ASSERT_EQ(HashRegistry[3], &replacement);
    StartHashUnits();
    EXPECT_EQ(HashRegistry, StartUpSlots());
}

TEST_F(HashRegistryTest, ClearEmptiesEverySlot)
{
    ClearHashRegistry();
    EXPECT_TRUE(std::all_of(HashRegistry.begin(), HashRegistry.end(), [](const HashDescriptor* d) { return d == nullptr; }));
}

// A descriptor failing any check is dropped: a filled slot keeps its
// descriptor and an empty one stays empty.
TEST_F(HashRegistryTest, InvalidRegistrationsAreIgnored)
{
    const HashDescriptor badSignature = SHA1Copy([](HashDescriptor& d) { d.Signature = 0x3D7B; });
    const HashDescriptor badVersion = SHA1Copy([](HashDescriptor& d) { d.Version = 0x00010005; });
    const HashDescriptor badSize = SHA1Copy([](HashDescriptor& d) { d.DescriptorSize = 88; });
    // 259 is 3 in its low byte; the comparison is on 32 bits.
    const HashDescriptor wideId = SHA1Copy([](HashDescriptor& d) { d.AlgorithmId = 259; });
    const HashDescriptor negativeId = SHA1Copy([](HashDescriptor& d) { d.AlgorithmId = -253; });
    struct Case {
        const char* what;
        std::uint8_t id;
        const HashDescriptor* descriptor;
    };
    const Case cases[] = {
        {"null", 3, nullptr},
        {"id differs from AlgorithmId", 4, &SHA1Descriptor},
        {"id differs from AlgorithmId, empty slot", 2, &SHA1Descriptor},
        {"wrong Signature", 3, &badSignature},
        {"wrong Version", 3, &badVersion},
        {"wrong DescriptorSize", 3, &badSize},
        {"AlgorithmId 259", 3, &wideId},
        {"AlgorithmId -253", 3, &negativeId},
    };
    for (const bool emptyFirst : {false, true}) {
        for (const auto& c : cases) {
            StartHashUnits();
            if (emptyFirst)
                ClearHashRegistry();
            const HashRegistryTable before = HashRegistry;
            RegisterDescriptor(c.id, c.descriptor);
            EXPECT_EQ(HashRegistry, before) << c.what << (emptyFirst ? ", empty registry" : "");
        }
    }
}

// The table has nine slots; a descriptor that claims an identifier above 8
// passes every check but has nowhere to go.
TEST_F(HashRegistryTest, IdentifiersAboveEightAreIgnored)
{
    for (const int id : {9, 10, 255}) {
        const HashDescriptor beyond = SHA1Copy([id](HashDescriptor& d) { d.AlgorithmId = id; });
        RegisterDescriptor(static_cast<std::uint8_t>(id), &beyond);
        EXPECT_EQ(HashRegistry, StartUpSlots()) << id;
    }
}

TEST_F(HashRegistryTest, ALaterValidDescriptorReplacesTheFirst)
{
    const HashDescriptor second = SHA1Copy([](HashDescriptor& d) { d.Name = MakeHashName("SHA1 again"); });
    RegisterDescriptor(3, &second);
    EXPECT_EQ(HashRegistry[3], &second);

    // Slots without an algorithm take any descriptor that names them.
    const HashDescriptor inSlotEight = SHA1Copy([](HashDescriptor& d) { d.AlgorithmId = 8; });
    RegisterDescriptor(8, &inSlotEight);
    EXPECT_EQ(HashRegistry[8], &inSlotEight);

    HashRegistryTable expected = StartUpSlots();
    expected[3] = &second;
    expected[8] = &inSlotEight;
    EXPECT_EQ(HashRegistry, expected);
}

// Forcing the portable block functions reaches every algorithm, and start-up
// makes the processor's choice again.
TEST_F(HashRegistryTest, PortableBlockFunctionsCanBeForcedAndStartUpChoosesAgain)
{
    std::vector<std::string> chosen;
    for (HashAlgorithmId id = 0; id < HashRegistrySlots; ++id)
        chosen.emplace_back(BlockFunctionName(id));
    ChooseBlockFunctions(BlockFunctions::Portable);
    for (HashAlgorithmId id = 0; id < HashRegistrySlots; ++id)
        EXPECT_EQ(BlockFunctionName(id), std::string(HashRegistry[id] ? "portable" : "")) << int{id};
    StartHashUnits();
    for (HashAlgorithmId id = 0; id < HashRegistrySlots; ++id)
        EXPECT_EQ(BlockFunctionName(id), chosen[id]) << int{id};
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
// A processor that has the instructions gets the block functions built on
// them; otherwise the suites of the SHA tests would run only the portable
// ones there without a word.
TEST_F(HashRegistryTest, StartUpPicksTheBlockFunctionsThisProcessorRuns)
{
    const bool shaNi = __builtin_cpu_supports("sha") && __builtin_cpu_supports("sse4.1");
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
    const bool ssse3 = __builtin_cpu_supports("ssse3");
    const std::string shaFamily = shaNi ? "SHA-NI" : avx2 ? "AVX2" : ssse3 ? "SSSE3" : "portable";
    const std::string sha512Family = avx2 ? "AVX2" : ssse3 ? "SSSE3" : "portable";
    EXPECT_EQ(BlockFunctionName(MD5AlgorithmId), std::string("portable"));
    EXPECT_EQ(BlockFunctionName(SHA1AlgorithmId), shaFamily);
    EXPECT_EQ(BlockFunctionName(SHA224AlgorithmId), shaFamily);
    EXPECT_EQ(BlockFunctionName(SHA256AlgorithmId), shaFamily);
    EXPECT_EQ(BlockFunctionName(SHA384AlgorithmId), sha512Family);
    EXPECT_EQ(BlockFunctionName(SHA512AlgorithmId), sha512Family);
}
#endif

} // namespace
