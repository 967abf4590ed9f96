// Names in messages quoted as md5sum quotes them in the C locale; the cases
// are those md5sum was seen to quote so (check_hashwerte.sh compares the two
// programs on such names).

#include "cli/messagename.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    const char* shown;
};

TEST(MessageName, QuotesAsGnu)
{
    const Case cases[] = {
        {"plain.txt", "plain.txt"},
        {"a/b-c_d.e", "a/b-c_d.e"},
        {"a%b+c,d@e]", "a%b+c,d@e]"},
        {"", "''"},
        {"a b", "'a b'"},
        {" lead", "' lead'"},
        {"-x", "-x"},
        {"a*b", "'a*b'"},
        {"a:b", "'a:b'"},
        {"a=b", "'a=b'"},
        {"back\\slash", "'back\\slash'"},
        {"a#b", "a#b"},
        {"#a", "'#a'"},
        {"a~", "a~"},
        {"~a", "'~a'"},
        {"{a", "{a"},
        {"{}", "{}"},
        {"}", "'}'"},
        {"a'", "\"a'\""},
        {"a' b", "\"a' b\""},
        {"a':b", "\"a':b\""},
        {"#'", "\"#'\""},
        {"a'#", "'a'\\''#'"},
        {"{'", "'{'\\'''"},
        {"a'*b", "'a'\\''*b'"},
        {"it's $x", "'it'\\''s $x'"},
        {"a'\"b", "'a'\\''\"b'"},
        {"a\tb", "'a'$'\\t''b'"},
        {"a\nb\x01" "c", "'a'$'\\n''b'$'\\001''c'"},
        {"\a\b\f\v", "''$'\\a\\b\\f\\v'"},
        {"a\x7f" "b", "'a'$'\\177''b'"},
        {"\xc3\xa9", "''$'\\303\\251'"},
        {"a\xff", "'a'$'\\377'"},
        {"a'\tb", "'a'\\'''$'\\t''b'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageName(c.name), c.shown) << c.name;
}

} // namespace
