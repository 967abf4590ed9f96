// Checksum files of arbitrary bytes: read whole and piece by piece alike,
// the entries taken on the way or not; every entry read is written as a GNU
// line that reads back to the same name and digest; and an entry made of the
// input's bytes does too.

#include "engine/checksumfile.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

void CheckRoundTrip(const ChecksumEntry& entry)
{
    const std::string line = WriteChecksumLine(entry);
    FUZZ_CHECK(!line.empty() && line.back() == '\n');
    // One line: every newline of the name is escaped.
    FUZZ_CHECK(line.find('\n') == line.size() - 1);
    const ChecksumFileContent back = ParseChecksumText(line);
    FUZZ_CHECK(back.notUnderstood == 0);
    FUZZ_CHECK(back.entries.size() == 1);
    FUZZ_CHECK(back.entries[0] == entry);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const ChecksumFileContent whole = ParseChecksumText(text);
    // Fed in two pieces, the entries of the first taken before the second
    // comes, as the reader's thread hands them over.
    ChecksumParser pieces;
    const std::size_t cut = size == 0 ? 0 : data[0] % size;
    pieces.Feed(text.substr(0, cut));
    std::vector<ChecksumEntry> fed = pieces.TakeEntries();
    pieces.Feed(text.substr(cut));
    const ChecksumFileContent rest = pieces.Finish();
    fed.insert(fed.end(), rest.entries.begin(), rest.entries.end());
    FUZZ_CHECK(fed == whole.entries && rest.notUnderstood == whole.notUnderstood);

    // Entries of the report form name what follows its column, which a GNU
    // line keeps too; every entry's name is UTF-8 and never empty.
    for (const ChecksumEntry& entry : whole.entries) {
        FUZZ_CHECK(!entry.name.empty() && entry.name.find('\0') == std::string::npos);
        FUZZ_CHECK(DigestLengthOf(entry.algorithm) == entry.digestLength);
        FUZZ_CHECK(TextAsUtf8(entry.name) == entry.name);
        CheckRoundTrip(entry);
    }

    // A name of the input's bytes (as UTF-8, no NUL) with a SHA-256 digest.
    if (size > 0) {
        ChecksumEntry made;
        made.algorithm = SHA256AlgorithmId;
        made.digestLength = 32;
        for (std::size_t i = 0; i < made.digestLength; ++i)
            made.digest[i] = data[i % size];
        std::string name = TextAsUtf8(text);
        for (char& c : name)
            if (c == '\0')
                c = '0';
        made.name = name;
        CheckRoundTrip(made);
    }
    return 0;
}
