#include "resultlines.h"

namespace {

bool NeedsEscape(std::string_view name)
{
    return name.find_first_of("\\\n\r") != std::string_view::npos;
}

std::string Escaped(std::string_view name)
{
    std::string out;
    out.reserve(name.size() + 8);
    for (const char c : name) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

void AppendHex(std::string& out, const DigestBuffer& digest, std::size_t length)
{
    constexpr char Digits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < length; ++i) {
        out += Digits[digest[i] >> 4];
        out += Digits[digest[i] & 15];
    }
}

} // namespace

std::string DigestLine(const HashAlgorithm& algorithm, const DigestBuffer& digest, std::string_view name,
                       const LineForm& form)
{
    const bool escape = !form.zero && NeedsEscape(name);
    const std::string shown = escape ? Escaped(name) : std::string(name);
    std::string line;
    line.reserve(shown.size() + 2 * algorithm.DigestLength + 16);
    if (escape)
        line += '\\';
    if (form.tag) {
        line += algorithm.Tag;
        line += " (";
        line += shown;
        line += ") = ";
        AppendHex(line, digest, algorithm.DigestLength);
    } else {
        AppendHex(line, digest, algorithm.DigestLength);
        line += form.binary ? " *" : "  ";
        line += shown;
    }
    line += form.zero ? '\0' : '\n';
    return line;
}

std::string CheckLine(std::string_view name, std::string_view verdict)
{
    std::string line;
    // md5sum -c escapes only a name with a newline, the one that would
    // break its line.
    if (name.find('\n') != std::string_view::npos) {
        line += '\\';
        line += Escaped(name);
    } else {
        line += name;
    }
    line += ": ";
    line += verdict;
    line += '\n';
    return line;
}
