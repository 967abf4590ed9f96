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
// Digests are hexadecimal in either case; the algorithm comes from the tag,
// else from the digest's length.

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

// The bytes of a digest of `algorithm`, 0 for an algorithm of no checksum line.
std::size_t DigestLengthOf(HashAlgorithmId algorithm);

// The algorithm a tag or file extension names, in any case ("SHA256",
// "sha256", "md5"); 0 for none.
HashAlgorithmId AlgorithmOfTag(std::string_view tag);

// Reads the hexadecimal digest `hex` (no blanks) into `entry`, setting its
// length; false when it is no whole number of bytes of hex digits or longer
// than a DigestBuffer.
bool ReadHexDigest(std::string_view hex, ChecksumEntry& entry);

// One line, its line end (LF, CR LF) already taken off, as UTF-8.
ChecksumLine ReadChecksumLine(std::string_view line);

// The line GNU md5sum/sha256sum write for `entry`: lower-case digest, two
// blanks, the name; a name with a backslash, newline or CR escaped and the
// line begun with a backslash. Ends with LF.
std::string WriteChecksumLine(const ChecksumEntry& entry);

// The digest in a text pasted by the user: the longest run of hexadecimal
// words, joined by blanks only (so in blocks of four or not), that has the
// length of a digest of a known algorithm; other text around it (a "SHA256:"
// before it, say) is passed over. Gives its hex digits, empty for none. Only
// the text's first 64 KiB are looked at.
std::string DigestInText(std::string_view text);

// `text` if it is valid UTF-8, else `text` read as Windows-1252 (what older
// Windows tools write) and given as UTF-8.
std::string TextAsUtf8(std::string_view text);
