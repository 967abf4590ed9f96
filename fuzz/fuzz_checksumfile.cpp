// Checksum files of arbitrary bytes, under a name of no algorithm or of
// CRC32 (an SFV file), XXH3-64 or XXH3-128, which the input's last byte
// picks: read whole and piece by piece alike, the entries taken on the way or
// not; every entry read is written as a GNU line that reads back to the same
// name and digest in a file of the same name (unless the name's algorithm
// claims its digest), and every CRC of an SFV file as an SFV line that does;
// and an entry made of the input's bytes does too.

#include "engine/checksumfile.h"
#include "engine/sfvfile.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

void CheckRoundTrip(const ChecksumEntry& entry, HashAlgorithmId named = 0)
{
    const std::string line = WriteChecksumLine(entry);
    FUZZ_CHECK(!line.empty() && line.back() == '\n');
    // One line: every newline of the name is escaped.
    FUZZ_CHECK(line.find('\n') == line.size() - 1);
    // An SFV file reads its own lines; another file's name takes the GNU
    // lines of its digest length.
    if (named == CRC32CatalogueId || (entry.algorithm != named && entry.digestLength == DigestLengthOf(named)))
        return;
    const ChecksumFileContent back = ParseChecksumText(line, named);
    FUZZ_CHECK(back.notUnderstood == 0);
    FUZZ_CHECK(back.entries.size() == 1);
    FUZZ_CHECK(back.entries[0] == entry);
}

// An SFV line holds any CRC whose name has no line break, no backslash
// (read as a folder separator) and no blank at either end.
void CheckSfvRoundTrip(const ChecksumEntry& entry)
{
    const std::string& name = entry.name;
    if (entry.algorithm != CRC32CatalogueId || name.find_first_of("\r\n\\") != std::string::npos ||
        name.front() == ' ' || name.front() == '\t' || name.back() == ' ' || name.back() == '\t' || name[0] == ';' ||
        name[0] == '#')
        return;
    const SfvText sfv = WriteSfvFile({entry}, "fuzz", "now");
    FUZZ_CHECK(sfv.leftOut == 0);
    const ChecksumFileContent back = ParseChecksumText(sfv.text, CRC32CatalogueId);
    FUZZ_CHECK(back.notUnderstood == 0);
    FUZZ_CHECK(back.entries.size() == 1);
    FUZZ_CHECK(back.entries[0] == entry);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    constexpr HashAlgorithmId Names[] = {0, CRC32CatalogueId, XXH3_64CatalogueId, XXH3_128CatalogueId};
    const HashAlgorithmId named = size == 0 ? 0 : Names[data[size - 1] % 4];

    const ChecksumFileContent whole = ParseChecksumText(text, named);
    // Fed in two pieces, the entries of the first taken before the second
    // comes, as the reader's thread hands them over.
    ChecksumParser pieces(named);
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
        CheckRoundTrip(entry, named);
        if (named == CRC32CatalogueId)
            CheckSfvRoundTrip(entry);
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
