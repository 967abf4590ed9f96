#include "qorfunk.h"

#include "platform/timeseparator.h"

namespace {

// Day number of 1 January 1900, the day before the first short day number.
constexpr DayNumber ShortDayBase = 109573;
constexpr DayNumber LastShortDay = 65535;

// A value from 0 to 99 as two digits, with a leading zero below 10.
void AppendTwoDigits(std::string& out, int value)
{
    out += value >= 10 ? static_cast<char>('0' + value / 10) : '0';
    out += static_cast<char>('0' + value % 10);
}

} // namespace

ShortText10 DateText(DayNumber day)
{
    if (day == ZeroDate)
        return "00.00.0000";
    if (day >= 1 && day <= LastShownDay)
        return DottedDateText(DateDigits(ExpandShortDayNumber(day)));
    return Blanks(10);
}

ShortText10 TimeText(std::int32_t seconds)
{
    if (seconds < 0 || seconds > 86399)
        return {};
    std::string text;
    AppendTwoDigits(text, seconds / 3600);
    text += TimeSeparator();
    AppendTwoDigits(text, seconds % 3600 / 60);
    text += '.';
    AppendTwoDigits(text, seconds % 60);
    return text;
}

ShortText10 DottedDateText(const ShortText& digits)
{
    const ShortText10 first10(digits);
    const std::string eight(ReplaceChar(PadText(first10, 8, 'L'), ' ', '0').view());
    return eight.substr(0, 2) + '.' + eight.substr(2, 2) + '.' + eight.substr(4, 4);
}

DayNumber ExpandShortDayNumber(DayNumber day)
{
    if (day >= 1 && day <= LastShortDay)
        return day + ShortDayBase;
    return day;
}

ShortText10 DateDigits(DayNumber day)
{
    if (day == ZeroDate)
        return "00000000";
    if (!DayNumberValid(day))
        return Blanks(8);
    // Expanded valid days lie in 1779 to 3999, so every field fills its width.
    const CalendarDate date = SplitDayNumber(ExpandShortDayNumber(day));
    std::string digits;
    AppendTwoDigits(digits, date.day);
    AppendTwoDigits(digits, date.month);
    AppendTwoDigits(digits, date.year / 100);
    AppendTwoDigits(digits, date.year % 100);
    return digits;
}

bool DayNumberValid(DayNumber day)
{
    return day == ZeroDate || (day >= 1 && day <= LastShownDay);
}
