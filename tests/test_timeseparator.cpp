#include "platform/timeseparator.h"

#include <gtest/gtest.h>

namespace {

TEST(TimeSeparatorOfFormat, FindsTheFirstSeparatorOutsideTheConversions)
{
    struct Case {
        const char* format;
        char separator;
    };
    const Case cases[] = {
        {"%H:%M:%S", ':'},
        {"%H.%M.%S", '.'},
        {"%T", ':'},
        {"%R", ':'},
        {"%r", ':'},
        {"", ':'},
        {"%H%M%S", ':'},                       // no separator at all
        {"%H-%M", '-'},
        {"%I.%M.%S %p", '.'},
        {"%p%I.%M.%S %Z", '.'},
        {"%Z %I:%M:%S %p", ':'},               // the blank after the zone is no separator
        {"kl. %H.%M %z", '.'},                 // letters of a word are skipped
        {"%OH.%OM.%OS", '.'},                  // modifiers belong to the conversion
        {"%-H.%M", '.'},                       // so do flags ...
        {"%_10H/%M", '/'},                     // ... and field widths
        {"%%%H.%M", '.'},                      // %% is a conversion, not a separator
        {"%H\xE6\x97\xB6%M\xE5\x88\x86", ':'}, // 时 and 分 cannot be one byte
        {"%H\t%M", ':'},
        {"%H %", ':'},                         // a lone % at the end ends the format
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeSeparatorOfFormat(c.format), c.separator) << '"' << c.format << '"';
}

} // namespace
