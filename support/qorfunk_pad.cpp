#include "qorfunk.h"

#include "platform/codepage.h"

ShortText PadText(const ShortText& text, std::uint8_t width, char alignment)
{
    const std::string_view kept = text.view().substr(0, ShortTextCutPoint(text.view(), width));
    const std::size_t fill = width - kept.size();
    std::size_t left = 0;
    switch (UpperCaseAnsiChar(static_cast<std::uint8_t>(alignment))) {
    case 'C':
    case 'Z':
        left = fill / 2;
        break;
    case 'R':
        left = fill;
        break;
    default:
        break;
    }
    std::string result(left, ' ');
    result += kept;
    result.append(fill - left, ' ');
    return ShortText(result);
}

ShortText ReplaceChar(const ShortText& text, char oldChar, char newChar)
{
    std::string result(text.view());
    for (char& c : result)
        if (c == oldChar)
            c = newChar;
    return ShortText(result);
}

ShortText RepeatChar(std::uint8_t count, char ch)
{
    return ShortText(std::string(count, ch));
}

ShortText Blanks(std::uint8_t count)
{
    return RepeatChar(count, ' ');
}
