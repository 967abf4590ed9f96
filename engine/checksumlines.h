#pragma once

// Checksum lines: the one-line records that md5sum, sha256sum, cksum -a and
// this program's own report hold, read and written. No Qt, no files: the
// reader of whole checksum files and the fuzz target build on these.
//
// Forms read:
//   digest  name           (GNU text mode)
//   digest *name           (GNU binary mode)
//   \digest  escaped-name  (GNU, a name with a backslash, newline or CR)
//   TAG (name) = digest    (BSD tags: MD5, SHA1, SHA224, SHA256, SHA384,
//                           SHA512; sha256sum --tag and cksum -a write them)
//   \TAG (escaped-name) = digest
//   name CRC               (SFV files, with ; comments: in files whose name
//                           says they are SFV files)
// Digests are hexadecimal in either case; the algorithm comes from the tag,
// else as UntaggedDigests tells (an .xxh128 file's 32 digits are XXH3-128,
// not MD5).

#include "hash/catalogue.h"

#include <cstddef>
#include <string>
#include <string_view>

struct ChecksumEntry {
    HashAlgorithmId algorithm = 0;
    DigestBuffer digest{};        // bytes 0 to digestLength - 1
    std::size_t digestLength = 0;
    std::string name;             // UTF-8, as the line names the file
    friend bool operator==(const ChecksumEntry&, const ChecksumEntry&) = default;
};

enum class LineKind {
    Entry,         // a digest and a name
    Blank,         // empty, blanks only, or a # comment: not counted
    NotUnderstood, // none of the forms
};

struct ChecksumLine {
    LineKind kind = LineKind::NotUnderstood;
    ChecksumEntry entry;
};

// The first algorithm of the catalogue whose digest has `bytes` bytes (16,
// 20, 28, 32, 48, 64 give MD5 and the SHA family); 0 for any other length.
HashAlgorithmId AlgorithmOfDigestLength(std::size_t bytes);

// The algorithm a checksum file's name stands for: its extension ("x.b3",
// "x.sha3-256", "x.blake3", "x.sfv", "x.xxh128") or a name "<EXTENSION>SUMS"
// ("B3SUMS", "SHA256SUMS"), in any case, folders before it passed over; 0 for
// none.
HashAlgorithmId AlgorithmOfChecksumFileName(std::string_view utf8Name);

// Which algorithm a line without a tag means, where more than one has its
// digest's length (SHA-256, SHA3-256 and BLAKE3 all have 32 bytes, MD5 and
// XXH3-128 16): the one this program's report names in its first line, then
// the one the checksum file's name stands for, then the one chosen in the
// window, else the first of the catalogue with that length. A file named
// .sfv holds SFV lines ("name CRC", ; comments) besides the others.
struct UntaggedDigests {
    HashAlgorithmId byFileName = 0;
    HashAlgorithmId chosen = 0;
    HashAlgorithmId byReport = 0;
    bool sfv = false;
    HashAlgorithmId Resolve(std::size_t digestLength) const;
};

// The rules for the lines of the checksum file `utf8Name` (its name's
// algorithm, whether it is an SFV file), with `chosen` the window's choice.
UntaggedDigests UntaggedDigestsOfFile(std::string_view utf8Name, HashAlgorithmId chosen = 0);

// The bytes of a digest of `algorithm`, 0 for an algorithm of no checksum line.
std::size_t DigestLengthOf(HashAlgorithmId algorithm);

// The algorithm a tag or file extension names, in any case ("SHA256",
// "sha256", "md5"); 0 for none.
HashAlgorithmId AlgorithmOfTag(std::string_view tag);

// Whether `path` names a checksum file by its name: an extension that names
// an algorithm (".md5", ".sha256", …), or the "…SUMS" of the download pages,
// in any case. Not ".txt", which most text files have.
bool IsChecksumFileName(std::string_view path);

// Reads the hexadecimal digest `hex` (no blanks) into `entry`, setting its
// length; false when it is no whole number of bytes of hex digits or longer
// than a DigestBuffer.
bool ReadHexDigest(std::string_view hex, ChecksumEntry& entry);

// One line, its line end (LF, CR LF) already taken off, as UTF-8, of a file
// whose lines without a tag `untagged` tells.
ChecksumLine ReadChecksumLine(std::string_view line, const UntaggedDigests& untagged = {});

// The line GNU md5sum/sha256sum write for `entry`: lower-case digest, two
// blanks, the name; a name with a backslash, newline or CR escaped and the
// line begun with a backslash. Ends with LF. XXH3-64 has the BSD form
// "XXH3 (name) = digest" instead, the only one xxhsum reads it in.
std::string WriteChecksumLine(const ChecksumEntry& entry);

// What a text pasted by the user holds.
enum class FoundDigestKind {
    One,     // one digest (maybe shown more than once)
    None,    // no digest of a known length
    Several, // different digests: which one is meant is not guessed
};

struct FoundDigest {
    FoundDigestKind kind = FoundDigestKind::None;
    std::string hex; // the one digest's hex digits, as the text spells them
};

// The digest in a text pasted by the user, as pages, mails and tools show
// one: a run of whole hexadecimal words ("SHA256" is none) of the length of a
// digest of a known algorithm. Inside one digest, words are joined only by one
// blank (blocks) or by one line break (a digest wrapped over lines). Where
// the words so far on a line are a whole digest, the run goes on only with
// blocks of one size of up to 16 digits (a digest in groups of four), and into
// the next line only where that holds nothing but the rest, so a size, a date
// or a second digest beside one is never glued on. Longer digests win over the
// shorter ones inside them; the same digest twice is one. A digest of fewer
// than 16 bytes is taken only when it is all the text holds, so a plain number
// is never read as one. Only the text's first 64 KiB are looked at.
FoundDigest DigestInText(std::string_view text);

// `text` if it is valid UTF-8, else `text` read as Windows-1252 (what older
// Windows tools write) and given as UTF-8.
std::string TextAsUtf8(std::string_view text);
