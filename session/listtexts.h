#pragma once

// The texts that leave the program, all built from the list session's rows:
// the digest and name as a row shows them, the report "Speichern" writes, the
// checksum file's lines, the lines and digests copied to the clipboard, the
// words of the verdicts and the summary above the list. No Qt: the window
// turns them into its strings, and nothing it shows is read back from it.
//
// Names keep their own bytes wherever a program reads them back (the report,
// the checksum file, the clipboard's lines): a name that is not UTF-8 stays
// the bytes the file system spells it with.

#include "listsession.h"

#include "platform/calendar.h"
#include "platform/shorttext.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The options "Kleinbuchstaben" and "Hashwerte gruppieren".
struct DigestStyle {
    bool lowerCase = false;
    bool grouped = false;
};

// A digest in blocks of four characters separated by single blanks, the last
// block shorter when the length is not a multiple of four.
ShortText GroupDigest(const ShortText& text);

// The digest as the row shows it in `style`: two hex digits a byte, upper
// case unless lower is chosen, then in blocks of four if grouped. A stopped
// row says "abgebrochen" (never an empty cell, which would read as a file
// without a digest); a waiting row and a row without a digest are empty.
std::string DigestCellText(const ListSession& session, std::size_t row, DigestStyle style);

// The row's name as the list and the report show it: whole, on one line, and
// reading back to this one name only (VisibleFileName).
std::string NameCellText(const ListSession& session, std::size_t row);

// The word of a verdict in the result column and the report: "stimmt",
// "FALSCH", "fehlt", "nicht lesbar"; empty for None and Stopped (a stopped
// row says so in its digest column).
std::string_view VerdictWord(Verdict verdict);

// The words a row that is done shows as its grey note: "beim Lesen
// geändert", "nicht vorhanden", "keine Datei", "nicht lesbar"; empty for None.
std::string_view NoteWord(RowNote note);

// The digest column's caption: "MD5 Hashwert".
std::string DigestCaption(const ListSession& session);

// The report "Speichern" writes, CR LF line ends: a five-line header (its
// first line dated `day` at `secondsOfDay`), then one line a row with the
// digest as shown in `style`, a checked or compared list's verdict, and the
// name as shown.
std::string ReportText(const ListSession& session, DigestStyle style, DayNumber day, std::int32_t secondsOfDay);

// The checksum file of the rows with a digest, as md5sum and sha256sum write
// them (lower case, LF, GNU's escapes); names of files below the folder of
// `checksumFileName` relative to it, every other name whole.
std::string ChecksumFileText(const ListSession& session, std::string_view checksumFileName);

// The SFV file of the rows' CRC32 digests, as the Windows tools write it
// (names as ChecksumFileText gives them), its header naming the program and
// the moment of `day` and `secondsOfDay`.
std::string SfvFileText(const ListSession& session, std::string_view checksumFileName, DayNumber day,
                        std::int32_t secondsOfDay);

// Ctrl+C: `rows`' checksum lines under their shown names, in the order
// given; rows without a digest have none (md5sum -c would take the line for a
// malformed one). Empty when none has a digest.
std::string ClipboardLines(const ListSession& session, std::span<const std::size_t> rows);

// "Hashwert kopieren": `rows`' digests as shown in `style`, one a line,
// joined by LF; rows without a digest are left out.
std::string CopiedDigests(const ListSession& session, std::span<const std::size_t> rows, DigestStyle style);

// The summary above a checked or compared list ("47 von 48 stimmen, 1
// FALSCH"); empty for plain digests.
std::string SummaryText(const ListSession& session);
