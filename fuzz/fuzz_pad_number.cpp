// PadText and NumberText on arbitrary widths, alignments and values: the
// column is always exactly as wide as asked, and a number is either a row of
// dollar signs or a German-notation number that reads back as the value.

#include "fuzz_check.h"
#include "support/qorfunk.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void CheckPadText(FuzzedDataProvider& input)
{
    const auto width = input.ConsumeIntegral<std::uint8_t>();
    const char alignment = input.ConsumeIntegral<char>();
    const ShortText text(input.ConsumeRandomLengthString(300));

    const ShortText padded = PadText(text, width, alignment);
    FUZZ_CHECK(padded.size() == width);

    const std::string_view kept = text.view().substr(0, ShortTextCutPoint(text.view(), width));
    const std::size_t blanks = width - kept.size();
    const char letter = alignment >= 'a' && alignment <= 'z' ? static_cast<char>(alignment - 0x20) : alignment;
    const std::size_t left = letter == 'R' ? blanks : letter == 'C' || letter == 'Z' ? blanks / 2 : 0;
    const std::string expected = std::string(left, ' ') + std::string(kept) + std::string(blanks - left, ' ');
    FUZZ_CHECK(padded.view() == expected);
}

long double ConsumeValue(FuzzedDataProvider& input)
{
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return static_cast<long double>(input.ConsumeIntegral<std::int64_t>());
    case 1: {
        const auto whole = input.ConsumeIntegral<std::int64_t>();
        return static_cast<long double>(whole) / std::pow(10.0L, input.ConsumeIntegralInRange(0, 20));
    }
    case 2:
        return static_cast<long double>(input.ConsumeFloatingPoint<double>());
    default: {
        long double value = 0;
        const auto bytes = input.ConsumeBytes<std::uint8_t>(10);
        if (!bytes.empty())
            std::memcpy(&value, bytes.data(), bytes.size());
        return value;
    }
    }
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The number text without its leading blanks: an optional minus, integer
// digits (in groups of three after the first when grouped), and with decimals
// a comma followed by exactly that many digits.
void CheckNumberForm(std::string_view body, std::uint8_t decimals, bool grouped)
{
    if (StartsWith(body, "-"))
        body.remove_prefix(1);
    const std::size_t comma = body.find(',');
    std::string_view integer = body.substr(0, comma);
    if (decimals == 0) {
        FUZZ_CHECK(comma == std::string_view::npos);
    } else {
        FUZZ_CHECK(comma != std::string_view::npos);
        const std::string_view fraction = body.substr(comma + 1);
        FUZZ_CHECK(fraction.size() == decimals);
        FUZZ_CHECK(std::all_of(fraction.begin(), fraction.end(), IsDigit));
    }
    FUZZ_CHECK(!integer.empty());
    if (!grouped) {
        FUZZ_CHECK(std::all_of(integer.begin(), integer.end(), IsDigit));
        return;
    }
    // Groups: the first of one to three digits, every later one of three.
    std::size_t group = 0;
    while (true) {
        const std::size_t point = integer.find('.');
        const std::string_view digits = integer.substr(0, point);
        FUZZ_CHECK(std::all_of(digits.begin(), digits.end(), IsDigit));
        FUZZ_CHECK(group == 0 ? digits.size() >= 1 && digits.size() <= 3 : digits.size() == 3);
        if (point == std::string_view::npos)
            break;
        integer.remove_prefix(point + 1);
        ++group;
    }
}

void CheckNumberText(FuzzedDataProvider& input)
{
    const auto width = input.ConsumeIntegral<std::uint8_t>();
    const auto decimals = input.ConsumeIntegralInRange<std::uint8_t>(0, 40);
    const auto grouping = input.ConsumeIntegralInRange<std::uint8_t>(0, 3);
    const long double value = ConsumeValue(input);

    const ShortText30 text = NumberText(width, decimals, grouping, value);
    const std::size_t columns = std::min<std::size_t>(width, 30);
    FUZZ_CHECK(text.size() == columns);
    const std::string_view t = text.view();
    if (t.find_first_not_of('$') == std::string_view::npos) {
        // A small whole number with room to spare is never refused.
        if (std::isfinite(value) && decimals == 0 && grouping != 1 && value == std::trunc(value) &&
            std::fabs(value) < 1e15L) {
            const std::string plain = std::to_string(static_cast<long long>(value));
            FUZZ_CHECK(plain.size() > columns);
        }
        return;
    }
    FUZZ_CHECK(std::isfinite(value));
    const std::string_view body = t.substr(t.find_first_not_of(' '));
    FUZZ_CHECK(body.find(' ') == std::string_view::npos);
    CheckNumberForm(body, decimals, grouping == 1);

    // The text reads back as the value, to half a unit of its last digit.
    std::string plain;
    for (char c : body)
        if (c != '.')
            plain += c == ',' ? '.' : c;
    const long double shown = std::strtold(plain.c_str(), nullptr);
    const long double taken = std::fabs(value) < 1e-9L ? 0.0L : value;
    const long double tolerance = 0.5L * std::pow(10.0L, -static_cast<int>(decimals)) * 1.000001L + std::fabs(taken) * 1e-17L;
    FUZZ_CHECK(std::fabs(shown - taken) <= tolerance);
    if (shown == 0)
        FUZZ_CHECK(body.front() != '-');
    if (decimals == 0 && grouping != 1 && taken == std::trunc(taken) && std::fabs(taken) < 1e15L)
        FUZZ_CHECK(body == std::to_string(static_cast<long long>(taken)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    if (input.ConsumeBool())
        CheckPadText(input);
    else
        CheckNumberText(input);
    return 0;
}
