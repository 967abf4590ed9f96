/*
 * Checks the texts made from a ListSession: digest cells, the report, checksum files, clipboard
 * lines, the caption and the summary sentence. Most tests fill a session with files or checksum
 * entries, hand it invented results through Digest, and compare the text with a literal, so no
 * file is read. Rows without a result count as stopped, and many expectations rely on that. The
 * last test, built only off Windows, digests real files and has md5sum and sha256sum read the
 * lines back.
 */
#include "session/listtexts.h"

#include "engine/checksumlines.h"
#include "engine_run.h"
#include "hash/hashunits.h"
#include "platform/pathparts.h"
#include "support/qorfunk.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Lists `files`, digests them with the chosen algorithm by `results`, and
// stops the rest.
void Digest(ListSession& session, const std::vector<FileResult>& results)
{
    // The order matters: the plan must exist before NextJob can hand out work, and the results
    // belong to that job. Stop comes last, so a row missing from `results` ends as "abgebrochen"
    // instead of waiting.
    session.PlanDigests();
    session.NextJob();
    session.ApplyResults(results);
    session.Stop();
}

// Builds expected digests from one byte's digits: Repeat("AB", 16) is the 32 digits of a 16-byte
// digest. With `times` 0 the result is empty.
std::string Repeat(std::string_view text, std::size_t times)
{
    std::string repeated;
    for (std::size_t i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// 400 * 365 + 97 leap days = 146097, the length of 400 Gregorian years. As this number is printed
// as 01.01.2000, day 0 falls on 01.01.1600.
constexpr DayNumber FirstOf2000 = 146097;
// Seconds since midnight: 1 * 3600 + 2 * 60 + 3.
constexpr std::int32_t AtOneOTwo = 3723; // 01:02.03

std::vector<std::size_t> AllRows(const ListSession& session)
{
    std::vector<std::size_t> rows(session.RowCount());
    for (std::size_t row = 0; row < rows.size(); ++row)
        rows[row] = row;
    return rows;
}

// The blank stands between blocks, not after the last one, so four characters gain none and eight
// gain one. Blocks are counted by position whatever the characters are: "ab  cdef" splits into "ab
// " and "cdef", and the added blank makes three in a row.
TEST(GroupDigest, BlocksOfFourSeparatedByOneBlank)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"", ""},
        {"A", "A"},
        {"ABCD", "ABCD"},
        {"ABCDEF", "ABCD EF"},
        {"ABCDEFGH", "ABCD EFGH"},
        {"0123456789ABCDEF0123456789ABCDEF", "0123 4567 89AB CDEF 0123 4567 89AB CDEF"},
        {"ab  cdef", "ab   cdef"}, // blanks inside are kept; only the ends are trimmed
    };
    for (const auto& c : cases)
        EXPECT_EQ(GroupDigest(c.in).view(), c.out) << c.in;

    // 255 characters would need 319 with their blanks: the result is cut at
    // 255, after the blank of the 51st block, which the trim then drops.
    const ShortText grouped = GroupDigest(std::string(255, 'x'));
    // 51 blocks of four and their blanks fill 51 * 5 = 255 places. Without the last blank, 204
    // characters and 50 blanks remain.
    EXPECT_EQ(grouped.size(), 254u);
    EXPECT_EQ(grouped.view().back(), 'x');
}

TEST(DigestCellText, ShowsTheDigestInTheChosenCaseAndBlocks)
{
    ListSession session;
    session.AddFiles({{"/d/a", "a"}, {"/d/b", "b"}, {"/d/c", "c"}, {"/d/e", "e"}});
    // The third argument of Result is the digest's length in bytes, the fourth the byte that fills
    // it. Row 2 is left out on purpose, so that Stop marks it.
    Digest(session, {Result(0, FileOutcome::Digested, 16, 0xAB), Result(1, FileOutcome::Unreadable, 0, 0),
                     Result(3, FileOutcome::Changed, 16, 0x0F)});
    // The two members of `style` are set by position: lowerCase first, then grouped. An empty pair
    // of braces means upper case without blanks.
    struct Case {
        std::size_t row;
        DigestStyle style;
        std::string shown;
    };
    const Case cases[] = {
        {0, {}, Repeat("AB", 16)},
        {0, {true, false}, Repeat("ab", 16)},
        {0, {false, true}, Repeat("ABAB ", 7) + "ABAB"},
        {0, {true, true}, Repeat("abab ", 7) + "abab"},
        {1, {}, ""},            // no digest: the note says why
        {2, {}, "abgebrochen"}, // never an empty cell for a stopped row
        {2, {true, true}, "abgebrochen"},
        {3, {}, Repeat("0F", 16)}, // changed while read: the digest is shown, the note adds to it
    };
    for (const Case& c : cases)
        EXPECT_EQ(DigestCellText(session, c.row, c.style), c.shown) << c.row;
    // The reason for a row's state is kept apart from the cell: row 1 has an empty cell and a
    // note, row 3 has both a digest and a note.
    EXPECT_EQ(NoteWord(session.Note(1)), "nicht lesbar");
    EXPECT_EQ(NoteWord(session.Note(3)), "beim Lesen geändert");
    EXPECT_EQ(NoteWord(session.Note(0)), "");
}

// Takes the plain upper-case cell as the reference and derives the other three styles from it with
// LowerCaseText and GroupDigest. The session's algorithm stays the same while the length varies,
// so the cell has to follow the length stored in the result.
TEST(DigestCellText, IsWhatGroupDigestAndLowerCaseMakeOfTheDigitsForEveryLength)
{
    for (std::size_t length = 1; length <= sizeof(DigestBuffer); ++length) {
        ListSession session;
        session.AddFiles({{"/d/a", "a"}});
        FileResult result = Result(0, FileOutcome::Digested, length, 0);
        // The bytes run 11, 48, 85 and so on, wrapping at 256 (i = 7 gives 270, stored as 14). As
        // 37 is odd, no value repeats within 256 bytes, so a swapped or dropped byte changes the
        // text.
        for (std::size_t i = 0; i < length; ++i)
            result.digest[i] = static_cast<std::uint8_t>(i * 37 + 11);
        Digest(session, {result});
        const ShortText upper(DigestCellText(session, 0, {}));
        ASSERT_EQ(upper.size(), 2 * length);
        // The default style is missing here because `upper` already is that text.
        for (const DigestStyle style : {DigestStyle{true, false}, DigestStyle{false, true}, DigestStyle{true, true}}) {
            ShortText expected = style.lowerCase ? LowerCaseText(upper) : upper;
            if (style.grouped)
                expected = GroupDigest(expected);
            EXPECT_EQ(DigestCellText(session, 0, style), expected.view()) << length;
        }
    }
}

TEST(DigestCellText, ASha512DigestGroupedFitsWhole)
{
    ListSession session;
    session.ChooseAlgorithm(SHA512AlgorithmId);
    session.AddFiles({{"/d/a", "a"}});
    Digest(session, {Result(0, FileOutcome::Digested, 64, 0x12)});
    // 64 bytes give 128 digits in 32 blocks; with 31 blanks that is 159 characters, below the 255
    // at which GroupDigest cuts.
    EXPECT_EQ(DigestCellText(session, 0, {false, true}), Repeat("1212 ", 31) + "1212");
}

TEST(ListTexts, TheWordsOfVerdictsAndNotes)
{
    EXPECT_EQ(VerdictWord(Verdict::Match), "stimmt");
    EXPECT_EQ(VerdictWord(Verdict::Mismatch), "FALSCH");
    EXPECT_EQ(VerdictWord(Verdict::Missing), "fehlt");
    EXPECT_EQ(VerdictWord(Verdict::Unreadable), "nicht lesbar");
    // A stopped row has no verdict word. In the report its digest column says "abgebrochen" and
    // the result column stays blank.
    EXPECT_EQ(VerdictWord(Verdict::Stopped), "");
    EXPECT_EQ(VerdictWord(Verdict::None), "");
    EXPECT_EQ(NoteWord(RowNote::Missing), "nicht vorhanden");
    EXPECT_EQ(NoteWord(RowNote::NotAFile), "keine Datei");
}

TEST(ReportText, APlainMd5ListAsItWasAlwaysWritten)
{
    ListSession session;
    // The escape \xE4 ends before the "p", which is no hex digit, so the name starts with a single
    // byte that is not valid UTF-8. The report must show that byte as the four characters \xE4,
    // while the valid UTF-8 of "Grüße" passes unchanged.
    session.AddFiles({{"/d/a.txt", "a.txt"}, {"/d/zeile\nneu", "zeile\nneu"}, {"/d/back\\slash", "back\\slash"},
                      {"/d/\xE4pfel", "\xE4pfel"}, {"/d/Grüße", "Grüße"}});
    Digest(session, {Result(0, FileOutcome::Digested, 16, 0xAB), Result(1, FileOutcome::Missing, 0, 0),
                     Result(2, FileOutcome::Digested, 16, 0x01), Result(4, FileOutcome::Digested, 16, 0x02)});
    // Names start at column 45 in each row: 32 digits + 13 blanks, "Hashwerte" 9 + 36,
    // "abgebrochen" 11 + 34. Line breaks and backslashes in names are escaped, so that a row stays
    // on one line. Lines end in CR LF.
    const std::string expected =
        "Ermittlung der MD5 Hashwerte    01.01.2000   01:02.03 Uhr.\r\n"
        "MD5 Hashwerte berechnen - Morvelan, Dezember 2026\r\n"
        "  \r\n"
        "Hashwerte" + std::string(36, ' ') + "Dateiname\r\n"
        "  \r\n" +
        Repeat("ab", 16) + std::string(13, ' ') + "a.txt\r\n" +
        std::string(45, ' ') + "zeile\\nneu\r\n" + // no digest: the note is not written
        Repeat("01", 16) + std::string(13, ' ') + "back\\\\slash\r\n" +
        "abgebrochen" + std::string(34, ' ') + "\\xE4pfel\r\n" +
        Repeat("02", 16) + std::string(13, ' ') + "Grüße\r\n";
    EXPECT_EQ(ReportText(session, {true, false}, FirstOf2000, AtOneOTwo), expected);
}

TEST(ReportText, ALongerDigestWidensItsColumnAndACheckAddsTheResults)
{
    ListSession session;
    // A check is filled in this order: StartCheck, the entries, EndChecksumRead, then the digests.
    // No algorithm is chosen here; the SHA-512 in the heading comes from the entries.
    session.StartCheck("/d/SHA512SUMS");
    ChecksumBatch batch;
    batch.entries = {Entry("a", SHA512AlgorithmId, 0x11), Entry("b", SHA512AlgorithmId, 0x22),
                     Entry("c", SHA512AlgorithmId, 0x33)};
    session.AddChecksumEntries(batch);
    session.EndChecksumRead({OpenResult::Opened, true});
    // Row 0 equals its entry, row 1 differs from the expected 0x22, and row 2 gets no result.
    Digest(session, {Result(0, FileOutcome::Digested, 64, 0x11), Result(1, FileOutcome::Digested, 64, 0x21)});
    // 128 digits and two blanks make the column 130 wide. The heading matches with 9 + 121 and the
    // stopped row with 11 + 119. The result column is 14 wide, as in "stimmt" and 8 blanks.
    const std::string width(130 - 128, ' ');
    const std::string expected =
        "Ermittlung der SHA-512 Hashwerte    01.01.2000   01:02.03 Uhr.\r\n"
        "MD5 Hashwerte berechnen - Morvelan, Dezember 2026\r\n"
        "  \r\n"
        "Hashwerte" + std::string(121, ' ') + "Ergebnis      Dateiname\r\n"
        "  \r\n" +
        Repeat("11", 64) + width + "stimmt        a\r\n" +
        Repeat("21", 64) + width + "FALSCH        b\r\n" +
        "abgebrochen" + std::string(119, ' ') + std::string(14, ' ') + "c\r\n";
    EXPECT_EQ(ReportText(session, {}, FirstOf2000, AtOneOTwo), expected);
}

TEST(ChecksumFileText, GnuLinesNamedBelowTheFilesFolder)
{
    ListSession session;
    session.AddFiles({{"/d/sub/a.txt", "a.txt"}, {"/d/x\ny", "x\ny"}, {"/d/b\\s", "b\\s"}, {"/d/\xE4", "\xE4"},
                      {"/anders/c", "c"}, {"/d/fehlt", "fehlt"}});
    // Row 5 has no digest and must not appear in the saved text at all, unlike in the report,
    // where such a row is still listed.
    Digest(session, {Result(0, FileOutcome::Digested, 16, 0xAB), Result(1, FileOutcome::Digested, 16, 0x01),
                     Result(2, FileOutcome::Digested, 16, 0x02), Result(3, FileOutcome::Digested, 16, 0x03),
                     Result(4, FileOutcome::Digested, 16, 0x04), Result(5, FileOutcome::Missing, 0, 0)});
    // A backslash is a character of a name on POSIX systems, escaped as
    // md5sum escapes it; on Windows it separates folders, written as "/".
    const std::string backslashLine = NativePathRules == PathRules::Windows
                                          ? Repeat("02", 16) + "  b/s\n"
                                          : std::string("\\").append(Repeat("02", 16)).append("  b\\\\s\n");
    // Names are relative to the folder of the checksum file, so /d/sub/a.txt becomes sub/a.txt,
    // while /anders/c lies outside /d and keeps its full path. A leading backslash marks a line
    // whose name is escaped. The byte \xE4 is written raw, since the tool must find the file by
    // it. Lines end in LF alone.
    const std::string expected = Repeat("ab", 16) + "  sub/a.txt\n" + "\\" + Repeat("01", 16) + "  x\\ny\n" +
                                 backslashLine + Repeat("03", 16) + "  \xE4\n" + Repeat("04", 16) + "  /anders/c\n";
    EXPECT_EQ(ChecksumFileText(session, "/d/MD5.md5"), expected);
}

TEST(ClipboardLines, TheChosenRowsWithADigestUnderTheirOwnBytes)
{
    ListSession session;
    session.AddFiles({{"/p/2023/bild.jpg", "bild.jpg"}, {"/p/2024/bild.jpg", "bild.jpg"}, {"/p/\xE4pfel", "\xE4pfel"},
                      {"/p/fehlt", "fehlt"}, {"/p/b\\s", "b\\s"}});
    session.ListingDone();
    Digest(session, {Result(0, FileOutcome::Digested, 16, 0x01), Result(1, FileOutcome::Digested, 16, 0x02),
                     Result(2, FileOutcome::Digested, 16, 0x03), Result(3, FileOutcome::Missing, 0, 0),
                     Result(4, FileOutcome::Digested, 16, 0x04)});
    // Out of row order on purpose: the lines follow the order given, and row 3, without a digest,
    // is skipped.
    const std::vector<std::size_t> rows = {3, 2, 0};
    // Row 0 was added as "bild.jpg", a name it shares with row 1; the folder in "2023/bild.jpg"
    // keeps the two apart.
    EXPECT_EQ(ClipboardLines(session, rows), Repeat("03", 16) + "  \xE4pfel\n" + Repeat("01", 16) + "  2023/bild.jpg\n");
    // A backslash as in a saved checksum file: a character of the name on
    // POSIX systems, escaped; a folder's separator on Windows, written "/".
    const std::vector<std::size_t> backslash = {4};
    EXPECT_EQ(ClipboardLines(session, backslash), NativePathRules == PathRules::Windows
                                                      ? Repeat("04", 16) + "  b/s\n"
                                                      : std::string("\\").append(Repeat("04", 16)).append("  b\\\\s\n"));
    const std::vector<std::size_t> none = {3};
    EXPECT_EQ(ClipboardLines(session, none), "");
    // Here the line break only separates the digests, so none follows the last one; ClipboardLines
    // ends its last line with one.
    EXPECT_EQ(CopiedDigests(session, rows, {false, true}),
              Repeat("0303 ", 7) + "0303\n" + Repeat("0101 ", 7) + "0101");
    EXPECT_EQ(CopiedDigests(session, none, {}), "");
}

TEST(DigestCaption, NamesTheDigestsShownAfterAnotherAlgorithmIsChosen)
{
    ListSession session;
    session.StartCheck("/d/SHA256SUMS");
    ChecksumBatch batch;
    batch.entries = {Entry("a", SHA256AlgorithmId, 1)};
    session.AddChecksumEntries(batch);
    session.EndChecksumRead({OpenResult::Opened, true});
    Digest(session, {Result(0, FileOutcome::Digested, 32, 1)});
    EXPECT_EQ(DigestCaption(session), "SHA-256 Hashwert");
    // The caption changes at once, although the session still holds only the SHA-256 digest.
    session.ChooseAlgorithm(SHA1AlgorithmId);
    EXPECT_EQ(DigestCaption(session), "SHA-1 Hashwert");
    // Until the SHA-1 digests come, no line may carry the SHA-256 one.
    EXPECT_EQ(ChecksumFileText(session, "/d/x.sha1"), "");
    Digest(session, {Result(0, FileOutcome::Digested, 20, 7)});
    EXPECT_EQ(ChecksumFileText(session, "/d/x.sha1"), Repeat("07", 20) + "  a\n");
    // The session began as a check, yet with SHA-1 digests against a SHA-256 entry there are no
    // verdicts to count.
    EXPECT_EQ(SummaryText(session), "");
}

TEST(SummaryText, CountsTheVerdictsOfACheck)
{
    struct Case {
        std::vector<FileResult> results; // the expected digests' bytes are 5
        std::size_t notUnderstood;
        std::size_t leftOut;
        std::string text;
    };
    // Each checksum entry below expects bytes of 5, so 5 matches and 6 is "FALSCH". The lambda
    // `unreadable` uses NotAFile, which the summary counts under "nicht lesbar".
    const auto match = [](std::size_t i) { return Result(i, FileOutcome::Digested, 16, 5); };
    const auto wrong = [](std::size_t i) { return Result(i, FileOutcome::Digested, 16, 6); };
    const auto missing = [](std::size_t i) { return Result(i, FileOutcome::Missing, 0, 0); };
    const auto unreadable = [](std::size_t i) { return Result(i, FileOutcome::NotAFile, 0, 0); };
    // The total is the three entries; lines not understood and files left out are named separately
    // and do not raise it. Counts of zero are omitted. The verb follows the number of matches: 1
    // takes "stimmt", while 0, 2 and 3 take "stimmen".
    const Case cases[] = {
        {{match(0), match(1), match(2)}, 0, 0, "3 von 3 stimmen"},
        {{match(0), wrong(1), wrong(2)}, 0, 0, "1 von 3 stimmt, 2 FALSCH"},
        {{match(0), missing(1), match(2)}, 0, 0, "2 von 3 stimmen, 1 fehlt"},
        {{missing(0), missing(1), unreadable(2)}, 0, 0, "0 von 3 stimmen, 2 fehlen, 1 nicht lesbar"},
        {{match(0)}, 0, 0, "1 von 3 stimmt, 2 abgebrochen"},
        {{match(0), match(1), match(2)}, 1, 0, "3 von 3 stimmen, 1 Zeile nicht verstanden"},
        {{match(0), match(1), wrong(2)}, 2, 1, "2 von 3 stimmen, 1 FALSCH, 2 Zeilen nicht verstanden, 1 weitere Datei nicht geprüft"},
        {{match(0), match(1), match(2)}, 0, 3, "3 von 3 stimmen, 3 weitere Dateien nicht geprüft"},
    };
    for (const Case& c : cases) {
        ListSession session;
        session.StartCheck("/d/SUMS", c.leftOut);
        ChecksumBatch batch;
        batch.entries = {Entry("a", MD5AlgorithmId, 5), Entry("b", MD5AlgorithmId, 5), Entry("c", MD5AlgorithmId, 5)};
        batch.notUnderstood = c.notUnderstood;
        session.AddChecksumEntries(batch);
        session.EndChecksumRead({OpenResult::Opened, true});
        Digest(session, c.results);
        EXPECT_EQ(SummaryText(session), c.text);
    }
}

TEST(SummaryText, SaysWhatAPastedDigestFound)
{
    ListSession session;
    session.AddFiles({{"/d/a", "a"}, {"/d/b", "b"}, {"/d/c", "c"}});
    Digest(session, {Result(0, FileOutcome::Digested, 16, 0xAA), Result(1, FileOutcome::Digested, 16, 0xAA),
                     Result(2, FileOutcome::Digested, 16, 0xBB)});
    EXPECT_EQ(SummaryText(session), "");

    // `found` says that the pasted text holds a digest, not that a file has it: the paste of 32
    // "c" below is found too, and matches no file. Case and a leading "MD5 = " do not matter.
    ASSERT_TRUE(session.ComparePasted(std::string(32, 'a')).found);
    EXPECT_EQ(SummaryText(session), "2 Dateien haben den MD5-Hashwert aus der Zwischenablage.");
    ASSERT_TRUE(session.ComparePasted("MD5 = " + std::string(32, 'B')).found);
    EXPECT_EQ(SummaryText(session), "1 Datei hat den MD5-Hashwert aus der Zwischenablage.");
    ASSERT_TRUE(session.ComparePasted(std::string(32, 'c')).found);
    EXPECT_EQ(SummaryText(session), "Keine Datei hat den MD5-Hashwert aus der Zwischenablage.");

    // 64 digits are 32 bytes, too long for MD5, so the session switches to SHA-256 and the MD5
    // digests it holds no longer serve. The caller has to plan and start the new run.
    const PasteOutcome switched = session.ComparePasted(std::string(64, 'c'));
    ASSERT_TRUE(switched.digestsNeeded);
    session.PlanDigests();
    session.NextJob();
    EXPECT_EQ(SummaryText(session), "Verfahren auf SHA-256 gewechselt: die Dateien werden neu berechnet …");
    // Only row 2 gets a SHA-256 digest, 0xCC as pasted, so the sentence counts one file.
    const FileResult results[] = {Result(2, FileOutcome::Digested, 32, 0xCC)};
    session.ApplyResults(results);
    session.NextJob();
    EXPECT_EQ(SummaryText(session), "1 Datei hat den SHA-256-Hashwert aus der Zwischenablage (Verfahren auf SHA-256 gewechselt).");
}

TEST(SummaryText, APasteWaitingForDigestsOfTheSameAlgorithmSaysItCompares)
{
    ListSession session;
    session.AddFiles({{"/d/a", "a"}});
    session.PlanDigests();
    session.NextJob();
    // Stopping before any result leaves the row without a digest. The paste then needs a new run
    // although the algorithm stays MD5, which is why digestsNeeded is true and switched is false.
    session.Stop();
    const PasteOutcome outcome = session.ComparePasted(std::string(32, 'a'));
    ASSERT_TRUE(outcome.digestsNeeded);
    EXPECT_FALSE(outcome.switched);
    session.PlanDigests();
    EXPECT_EQ(SummaryText(session), "Vergleich mit dem MD5-Hashwert aus der Zwischenablage …");
}

#ifndef _WIN32
// The lines copied and saved are read back by md5sum -c and sha256sum -c in
// the files' folder, over names no text form holds: a line break, a
// backslash, a byte that is no UTF-8 (a Latin-1 name from an old archive).
class ListTextsOracleTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        StartHashUnits();
    }

    bool Checks(const std::string& tool, const std::string& fileName, const std::string& text)
    {
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before the tool starts. Binary mode keeps the bytes as they are.
        std::ofstream(dir_ / fileName, std::ios::binary) << text;
        // The tool runs inside the folder because the lines hold relative names. With --status it
        // prints no verdicts and reports through its exit code, 0 if all listed files match.
        const std::string command = "cd '" + dir_.string() + "' && " + tool + " -c --status '" + fileName + "'";
        return std::system(command.c_str()) == 0;
    }
};

TEST_F(ListTextsOracleTest, TheCopiedAndSavedLinesCheckWithTheGnuTools)
{
    if (std::system("md5sum --version > /dev/null 2>&1 && sha256sum --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "md5sum or sha256sum is not installed";
    const char* names[] = {"zeile\nneu.txt", "back\\slash.txt", "\xE4pfel.txt", "Grüße.txt", "leer zeichen.txt",
                           "-strich", "a\rb"};
    std::vector<GatheredFile> files;
    for (const char* name : names) {
        // Each file contains its own name, so the contents differ and a digest written beside the
        // wrong name fails the check.
        std::ofstream(dir_ / name, std::ios::binary) << "Inhalt von " << name;
        files.push_back({(dir_ / name).string(), name});
    }
    for (const auto& [algorithm, tool] : {std::pair{MD5AlgorithmId, "md5sum"}, std::pair{SHA256AlgorithmId, "sha256sum"}}) {
        ListSession session;
        session.ChooseAlgorithm(algorithm);
        session.AddFiles(files);
        session.ListingDone();
        session.PlanDigests();
        const std::optional<DigestJobOrder> job = session.NextJob();
        ASSERT_TRUE(job);
        // RunToEnd computes real digests and files them by index; they are then copied into a
        // vector for ApplyResults.
        std::map<std::size_t, FileResult> results;
        ASSERT_TRUE(RunToEnd(job->files, job->algorithm, results));
        std::vector<FileResult> all;
        for (const auto& [index, result] : results)
            all.push_back(result);
        session.ApplyResults(all);
        // Rows without a digest are left out of both texts, and the tools would accept the shorter
        // list. Without this test a failed file could go unnoticed.
        for (std::size_t row = 0; row < session.RowCount(); ++row)
            ASSERT_TRUE(session.HasDigest(row)) << session.Name(row);

        EXPECT_TRUE(Checks(tool, "kopiert.txt", ClipboardLines(session, AllRows(session)))) << tool;
        // The path lies in the same folder as the files, so the saved names are relative to the
        // place where Checks runs the tool.
        const std::string sums = (dir_ / "gespeichert.sum").string();
        EXPECT_TRUE(Checks(tool, "gespeichert.sum", ChecksumFileText(session, sums))) << tool;
    }
}
#endif

} // namespace
