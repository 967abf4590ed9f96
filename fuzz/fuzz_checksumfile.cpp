// Checksum files of arbitrary bytes, under a name of no algorithm, an SFV
// file's, or an .xxh3 or .xxh128 file's, which the input's last byte picks:
// read whole and piece by piece alike, the entries taken on the way or not;
// every entry read is written as a GNU line that reads back to the same name
// and digest in a file of the same name (where that name's rules give its
// digest's length that algorithm), and every CRC of an SFV file as an SFV line
// that does; and an entry made of the input's bytes does too.

#include "engine/checksumfile.h"
#include "engine/sfvfile.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

void CheckRoundTrip(const ChecksumEntry& entry, const UntaggedDigests& untagged = {})
{
    const std::string line = WriteChecksumLine(entry);
    FUZZ_CHECK(!line.empty() && line.back() == '\n');
    // One line: every newline of the name is escaped.
    FUZZ_CHECK(line.find('\n') == line.size() - 1);
    // An SFV file reads its own lines; elsewhere a line without a tag is of
    // the algorithm the file's rules give its digest's length (a BLAKE3 tag
    // line's digest comes back as SHA-256's).
    if (untagged.sfv || untagged.Resolve(entry.digestLength) != entry.algorithm)
        return;
    const ChecksumFileContent back = ParseChecksumText(line, untagged);
    FUZZ_CHECK(back.notUnderstood == 0);
    FUZZ_CHECK(back.entries.size() == 1);
    FUZZ_CHECK(back.entries[0] == entry);
}

// An SFV line holds any CRC whose name has no line break, no backslash
// (read as a folder separator) and no blank at either end.
void CheckSfvRoundTrip(const ChecksumEntry& entry, const UntaggedDigests& sfvFile)
{
    const std::string& name = entry.name;
    if (entry.algorithm != CRC32CatalogueId || name.find_first_of("\r\n\\") != std::string::npos ||
        name.front() == ' ' || name.front() == '\t' || name.back() == ' ' || name.back() == '\t' || name[0] == ';' ||
        name[0] == '#')
        return;
    const SfvText sfv = WriteSfvFile({entry}, "fuzz", "now");
    FUZZ_CHECK(sfv.leftOut == 0);
    const ChecksumFileContent back = ParseChecksumText(sfv.text, sfvFile);
    FUZZ_CHECK(back.notUnderstood == 0);
    FUZZ_CHECK(back.entries.size() == 1);
    FUZZ_CHECK(back.entries[0] == entry);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view Names[] = {"sums", "sums.sfv", "sums.xxh3", "sums.xxh128"};
    const UntaggedDigests untagged = UntaggedDigestsOfFile(size == 0 ? Names[0] : Names[data[size - 1] % 4]);

    const ChecksumFileContent whole = ParseChecksumText(text, untagged);
    // Fed in two pieces, the entries of the first taken before the second
    // comes, as the reader's thread hands them over.
    ChecksumParser pieces(untagged);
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
        CheckRoundTrip(entry, untagged);
        if (untagged.sfv)
            CheckSfvRoundTrip(entry, untagged);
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
