// DateText and TimeText on every 32-bit input: a date is dd.mm.yyyy naming
// the day it was given, or one of the two fallbacks; a time is hh:mm.ss of
// the seconds given, or empty.

#include "fuzz_check.h"
#include "platform/timeseparator.h"
#include "support/qorfunk.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Days since 1 March of year 0 in the proleptic Gregorian calendar, counted
// by whole 400-year cycles of 146097 days and, inside one, by years and by
// months from March (so the leap day ends the counting year).
std::int64_t DaysSinceMarchOfYear0(int year, int month, int day)
{
    const int y = month <= 2 ? year - 1 : year; // years 1599 to 3999: never negative
    const int era = y / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * ((month + 9) % 12) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return std::int64_t{era} * 146097 + dayOfEra;
}

std::int64_t DaysSince1600(int year, int month, int day)
{
    return DaysSinceMarchOfYear0(year, month, day) - DaysSinceMarchOfYear0(1600, 1, 1);
}

int Number(std::string_view digits)
{
    int value = 0;
    for (char c : digits) {
        FUZZ_CHECK(c >= '0' && c <= '9');
        value = value * 10 + (c - '0');
    }
    return value;
}

int DaysInMonth(int year, int month)
{
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : Days[month - 1];
}

void CheckDate(std::int32_t day)
{
    const ShortText10 text = DateText(day);
    const std::string_view t = text.view();
    FUZZ_CHECK(t.size() == 10);
    if (day == -5) {
        FUZZ_CHECK(t == "00.00.0000");
        return;
    }
    if (day < 1 || day > 876581) {
        FUZZ_CHECK(t == "          ");
        return;
    }
    FUZZ_CHECK(t[2] == '.' && t[5] == '.');
    const int d = Number(t.substr(0, 2));
    const int m = Number(t.substr(3, 2));
    const int y = Number(t.substr(6, 4));
    FUZZ_CHECK(y >= 1600 && y <= 3999);
    FUZZ_CHECK(m >= 1 && m <= 12);
    FUZZ_CHECK(d >= 1 && d <= DaysInMonth(y, m));
    // Days up to 65535 count from 1 January 1900 (day 109573).
    const std::int64_t full = day <= 65535 ? std::int64_t{day} + 109573 : day;
    FUZZ_CHECK(DaysSince1600(y, m, d) == full);
}

void CheckTime(std::int32_t seconds)
{
    const ShortText10 text = TimeText(seconds);
    const std::string_view t = text.view();
    if (seconds < 0 || seconds > 86399) {
        FUZZ_CHECK(t.empty());
        return;
    }
    FUZZ_CHECK(t.size() == 8);
    FUZZ_CHECK(t[2] == TimeSeparator() && t[5] == '.');
    FUZZ_CHECK(Number(t.substr(0, 2)) == seconds / 3600);
    FUZZ_CHECK(Number(t.substr(3, 2)) == seconds % 3600 / 60);
    FUZZ_CHECK(Number(t.substr(6, 2)) == seconds % 60);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    // Half the inputs aim at the ranges where the texts are made, half at all
    // 32-bit values.
    const bool near = input.ConsumeBool();
    const auto day = near ? input.ConsumeIntegralInRange<std::int32_t>(-10, 876600) : input.ConsumeIntegral<std::int32_t>();
    const auto seconds = near ? input.ConsumeIntegralInRange<std::int32_t>(-10, 86410) : input.ConsumeIntegral<std::int32_t>();
    CheckDate(day);
    CheckTime(seconds);
    return 0;
}
