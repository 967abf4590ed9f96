#include "listtexts.h"

#include "engine/checksumlines.h"
#include "engine/sfvfile.h"
#include "hash/catalogue.h"
#include "platform/pathparts.h"
#include "support/qorfunk.h"

#include <algorithm>

namespace {

// What a stopped row shows, and the report writes, instead of a digest.
constexpr std::string_view StoppedText = "abgebrochen";

// Line 2 of every report: the program's maker, with month and year.
constexpr std::string_view MakerNotice = "MD5 Hashwerte berechnen - Morvelan, Dezember 2026";

// The report's digest column: the 45 characters an MD5 report always had,
// wider where a longer digest needs it.
constexpr std::size_t DigestColumnWidth = 45;
// The result column of a report after a check: "nicht lesbar" and a gap.
constexpr std::uint8_t ResultColumnWidth = 14;

// The catalogue's name of `id`, whether or not its unit was started: the
// texts name the digests the rows hold.
std::string_view AlgorithmNameOf(HashAlgorithmId id)
{
    for (const HashAlgorithm& algorithm : HashCatalogue())
        if (algorithm.Id == id)
            return algorithm.Name;
    return {};
}

std::string Counted(std::size_t count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + ' ' + std::string(count == 1 ? one : many);
}

ChecksumEntry LineOf(const ListSession& session, std::size_t row, std::string_view name)
{
    ChecksumEntry entry;
    entry.algorithm = session.RowAlgorithm(row);
    const std::span<const std::uint8_t> digest = session.Digest(row);
    std::copy(digest.begin(), digest.end(), entry.digest.begin());
    entry.digestLength = digest.size();
    entry.name = name;
    return entry;
}

// The length of a digest cell of `bytes` bytes in `style`.
std::size_t DigestCellLength(std::size_t bytes, DigestStyle style)
{
    const std::size_t digits = 2 * bytes;
    return style.grouped && digits > 0 ? digits + (digits - 1) / 4 : digits;
}

// Appends the row's digest cell: what GroupDigest and LowerCaseText make of
// the upper-case digits, written at once, since a report of a million rows
// writes a million of them.
void AppendDigestCell(std::string& out, const ListSession& session, std::size_t row, DigestStyle style)
{
    if (session.State(row) == RowState::Stopped) {
        out += StoppedText;
        return;
    }
    const char* digits = style.lowerCase ? "0123456789abcdef" : "0123456789ABCDEF";
    std::size_t written = 0;
    for (const std::uint8_t byte : session.Digest(row)) {
        for (const char digit : {digits[byte >> 4], digits[byte & 0x0F]}) {
            if (style.grouped && written > 0 && written % 4 == 0)
                out += ' ';
            out += digit;
            ++written;
        }
    }
}

std::size_t CellLength(const ListSession& session, std::size_t row, DigestStyle style)
{
    if (session.State(row) == RowState::Stopped)
        return StoppedText.size();
    return DigestCellLength(session.Digest(row).size(), style);
}

void AppendBlanks(std::string& out, std::size_t count)
{
    out.append(count, ' ');
}

} // namespace

ShortText GroupDigest(const ShortText& text)
{
    std::string_view rest = text.view();
    ShortText result;
    while (!rest.empty()) {
        const std::string_view block = rest.substr(0, 4);
        result = result.str() + std::string(block) + ' ';
        rest.remove_prefix(block.size());
    }
    return ShortText(TrimText(result.view()));
}

std::string DigestCellText(const ListSession& session, std::size_t row, DigestStyle style)
{
    std::string text;
    AppendDigestCell(text, session, row, style);
    return text;
}

std::string NameCellText(const ListSession& session, std::size_t row)
{
    return VisibleFileName(session.Name(row));
}

std::string_view VerdictWord(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Match:
        return "stimmt";
    case Verdict::Mismatch:
        return "FALSCH";
    case Verdict::Missing:
        return "fehlt";
    case Verdict::Unreadable:
        return "nicht lesbar";
    case Verdict::None:
    case Verdict::Stopped:
        break;
    }
    return {};
}

std::string_view NoteWord(RowNote note)
{
    switch (note) {
    case RowNote::Changed:
        return "beim Lesen geändert";
    case RowNote::Missing:
        return "nicht vorhanden";
    case RowNote::NotAFile:
        return "keine Datei";
    case RowNote::Unreadable:
        return "nicht lesbar";
    case RowNote::None:
        break;
    }
    return {};
}

std::string DigestCaption(const ListSession& session)
{
    return std::string(AlgorithmNameOf(session.Algorithm())) + " Hashwert";
}

std::string ReportText(const ListSession& session, DigestStyle style, DayNumber day, std::int32_t secondsOfDay)
{
    const std::size_t rows = session.RowCount();
    const bool results = session.ShowsResults();
    std::size_t longest = 0;
    for (std::size_t row = 0; row < rows; ++row)
        longest = std::max(longest, CellLength(session, row, style));
    const auto width = static_cast<std::uint8_t>(std::max(DigestColumnWidth, longest + 2));

    std::string text;
    // Lines of any length: a row names its file whole, however long the name.
    auto addLine = [&text](std::string_view line) { text.append(line).append("\r\n"); };
    addLine("Ermittlung der " + std::string(AlgorithmNameOf(session.Algorithm())) + " Hashwerte    " +
            DateText(day).str() + "   " + TimeText(secondsOfDay).str() + " Uhr.");
    addLine(MakerNotice);
    addLine("  ");
    addLine(PadText("Hashwerte", width, 'L').str() + (results ? PadText("Ergebnis", ResultColumnWidth, 'L').str() : "") +
            "Dateiname");
    addLine("  ");
    // Each cell is padded with blanks to its column, as PadText pads it: no
    // cell is longer than its column.
    for (std::size_t row = 0; row < rows; ++row) {
        const std::size_t start = text.size();
        AppendDigestCell(text, session, row, style);
        AppendBlanks(text, width - (text.size() - start));
        if (results) {
            const std::string_view verdict = VerdictWord(session.VerdictOf(row));
            text += verdict;
            AppendBlanks(text, ResultColumnWidth - verdict.size());
        }
        addLine(NameCellText(session, row));
    }
    return text;
}

namespace {

// The lines of a checksum file named `checksumFileName`: every row with a
// digest, names below the file's folder relative to it, so the file checks
// the same wherever the folder is taken.
std::vector<ChecksumEntry> ChecksumFileEntries(const ListSession& session, std::string_view checksumFileName)
{
    const std::size_t slash =
        checksumFileName.find_last_of(NativePathRules == PathRules::Windows ? std::string_view("\\/") : "/");
    const std::string_view folder =
        slash == std::string_view::npos ? std::string_view() : checksumFileName.substr(0, slash + 1);
    std::vector<ChecksumEntry> entries;
    for (std::size_t row = 0; row < session.RowCount(); ++row) {
        if (!session.HasDigest(row))
            continue;
        std::string_view path = session.Path(row);
        if (!folder.empty() && path.starts_with(folder))
            path.remove_prefix(folder.size());
        entries.push_back(LineOf(session, row, path));
    }
    return entries;
}

// A line as md5sum writes it. A backslash in a Windows path separates
// folders and is never part of a name: the lines separate them with "/",
// which md5sum reads on every system and Windows opens, where a backslash
// would be taken for a character of the name and escaped.
std::string GnuLine(ChecksumEntry entry)
{
    if (NativePathRules == PathRules::Windows)
        std::replace(entry.name.begin(), entry.name.end(), '\\', '/');
    return WriteChecksumLine(entry);
}

} // namespace

std::string ChecksumFileText(const ListSession& session, std::string_view checksumFileName)
{
    std::string text;
    for (const ChecksumEntry& entry : ChecksumFileEntries(session, checksumFileName))
        text += GnuLine(entry);
    return text;
}

std::string SfvFileText(const ListSession& session, std::string_view checksumFileName, DayNumber day,
                        std::int32_t secondsOfDay)
{
    return WriteSfvFile(ChecksumFileEntries(session, checksumFileName), "MD5 Hashwerte berechnen",
                        DateText(day).str() + " " + TimeText(secondsOfDay).str())
        .text;
}

std::string ClipboardLines(const ListSession& session, std::span<const std::size_t> rows)
{
    // Lines as md5sum and sha256sum write them, which their -c reads back:
    // lower case, without the blanks of the groups.
    std::string text;
    for (const std::size_t row : rows)
        if (session.HasDigest(row))
            text += GnuLine(LineOf(session, row, session.Name(row)));
    return text;
}

std::string CopiedDigests(const ListSession& session, std::span<const std::size_t> rows, DigestStyle style)
{
    std::string text;
    for (const std::size_t row : rows) {
        if (!session.HasDigest(row))
            continue;
        if (!text.empty())
            text += '\n';
        AppendDigestCell(text, session, row, style);
    }
    return text;
}

std::string SummaryText(const ListSession& session)
{
    if (session.Mode() == ListMode::Digests)
        return {};
    const ListSummary summary = session.Summary();
    const std::string algorithm(AlgorithmNameOf(session.Algorithm()));
    std::string text;
    if (session.Mode() == ListMode::Pasted) {
        const bool running = session.Digesting();
        // A switch to the digest's algorithm is said: the user chose another.
        if (running)
            text = session.PasteSwitched()
                       ? "Verfahren auf " + algorithm + " gewechselt: die Dateien werden neu berechnet …"
                       : "Vergleich mit dem " + algorithm + "-Hashwert aus der Zwischenablage …";
        else if (summary.matched == 0)
            text = "Keine Datei hat den " + algorithm + "-Hashwert aus der Zwischenablage";
        else
            text = Counted(summary.matched, "Datei hat", "Dateien haben") + " den " + algorithm +
                   "-Hashwert aus der Zwischenablage";
        if (session.PasteSwitched() && !running)
            text += " (Verfahren auf " + algorithm + " gewechselt)";
        if (!running)
            text += '.';
        return text;
    }
    text = std::to_string(summary.matched) + " von " + std::to_string(summary.rows) +
           (summary.matched == 1 ? " stimmt" : " stimmen");
    if (summary.mismatched > 0)
        text += ", " + std::to_string(summary.mismatched) + " FALSCH";
    if (summary.missing > 0)
        text += ", " + Counted(summary.missing, "fehlt", "fehlen");
    if (summary.unreadable > 0)
        text += ", " + std::to_string(summary.unreadable) + " nicht lesbar";
    if (summary.stopped > 0)
        text += ", " + std::to_string(summary.stopped) + " abgebrochen";
    if (summary.notUnderstood > 0)
        text += ", " + Counted(summary.notUnderstood, "Zeile nicht verstanden", "Zeilen nicht verstanden");
    if (summary.itemsLeftOut > 0)
        text += ", " + Counted(summary.itemsLeftOut, "weitere Datei nicht geprüft", "weitere Dateien nicht geprüft");
    return text;
}
