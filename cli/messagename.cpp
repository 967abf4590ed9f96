#include "messagename.h"

#include <cstdio>

namespace {

bool Printable(unsigned char c)
{
    return c >= 0x20 && c < 0x7f;
}

// Whether `c` at `position` of a name of `length` bytes makes the shell read
// the name other than as it is.
bool ShellSpecial(unsigned char c, std::size_t position, std::size_t length)
{
    switch (c) {
    case '#': case '~':
        return position == 0;
    case '{': case '}':
        return length == 1;
    case ' ': case '!': case '"': case '$': case '&': case '(': case ')': case '*': case ':': case ';':
    case '<': case '=': case '>': case '?': case '[': case '\\': case '^': case '`': case '|': case '\'':
        return true;
    default:
        return !Printable(c);
    }
}

// Whether `c` stands for itself between double quotes as GNU accepts it
// there: letters, digits, the blank, the colon and the harmless marks, but
// none of the shell's other characters.
bool SafeInDoubleQuotes(unsigned char c, std::size_t position, std::size_t length)
{
    switch (c) {
    case '#': case '~':
        return position == 0;
    case '{': case '}':
        return false;
    case ' ': case ':': case '\'':
        return true;
    default:
        return Printable(c) && !ShellSpecial(c, position, length);
    }
}

void AppendEscape(std::string& out, unsigned char c)
{
    switch (c) {
    case '\a': out += "\\a"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\v': out += "\\v"; return;
    default: {
        char octal[5];
        std::snprintf(octal, sizeof octal, "\\%03o", c);
        out += octal;
    }
    }
}

} // namespace

std::string MessageName(std::string_view name)
{
    if (name.empty())
        return "''";
    bool special = false;
    bool quote = false;
    bool doubleQuotesDo = true;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        special = special || ShellSpecial(c, i, name.size());
        quote = quote || c == '\'';
        doubleQuotesDo = doubleQuotesDo && SafeInDoubleQuotes(c, i, name.size());
    }
    if (!special)
        return std::string(name);
    if (quote && doubleQuotesDo) {
        std::string out(1, '"');
        out += name;
        out += '"';
        return out;
    }

    std::string out = "'";
    bool inDollar = false;
    for (const char byte : name) {
        const auto c = static_cast<unsigned char>(byte);
        if (c == '\'') {
            out += "'\\''";
            inDollar = false;
        } else if (!Printable(c)) {
            if (!inDollar)
                out += "'$'";
            inDollar = true;
            AppendEscape(out, c);
        } else {
            if (inDollar)
                out += "''";
            inDollar = false;
            out += byte;
        }
    }
    out += '\'';
    return out;
}
