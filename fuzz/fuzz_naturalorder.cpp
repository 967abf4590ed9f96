// NaturalCompare and NaturalPathLess on arbitrary bytes: a total order that
// a sort can rely on, so a folder's listing never depends on the sort's steps.
// The input is three names, separated by zero bytes.

#include "support/naturalorder.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::string_view names[3];
    for (std::string_view& name : names) {
        const std::size_t end = rest.find('\0');
        name = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    for (const std::string_view a : names) {
        FUZZ_CHECK(NaturalCompare(a, a) == 0);
        FUZZ_CHECK(!NaturalPathLess(a, a));
        for (const std::string_view b : names) {
            const int ab = Sign(NaturalCompare(a, b));
            FUZZ_CHECK(ab == -Sign(NaturalCompare(b, a)));
            FUZZ_CHECK((ab == 0) == (a == b));
            FUZZ_CHECK(!(NaturalPathLess(a, b) && NaturalPathLess(b, a)));
            FUZZ_CHECK(NaturalPathLess(a, b) || NaturalPathLess(b, a) || a == b);
            for (const std::string_view c : names) {
                if (ab < 0 && NaturalCompare(b, c) < 0)
                    FUZZ_CHECK(NaturalCompare(a, c) < 0);
                if (NaturalPathLess(a, b) && NaturalPathLess(b, c))
                    FUZZ_CHECK(NaturalPathLess(a, c));
            }
        }
    }
    return 0;
}
