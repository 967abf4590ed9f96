#include "checksumfile.h"

#include "support/qorfunk.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view ReportStart = "Ermittlung der ";
constexpr std::string_view ReportNameCaption = "Dateiname";
constexpr std::string_view ReportAlgorithmEnd = " Hashwerte";

} // namespace

void ChecksumParser::Feed(std::string_view bytes)
{
    lines_.Feed(bytes, [this](std::string_view line, bool overlong) { Ended(line, overlong); });
}

void ChecksumParser::Ended(std::string_view line, bool overlong)
{
    if (overlong)
        ++content_.notUnderstood;
    else
        Line(line);
    ++linesRead_;
}

std::vector<ChecksumEntry> ChecksumParser::TakeEntries()
{
    return std::exchange(content_.entries, {});
}

ChecksumFileContent ChecksumParser::Finish()
{
    lines_.Finish([this](std::string_view line, bool overlong) { Ended(line, overlong); });
    return std::move(content_);
}

void ChecksumParser::Line(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    const std::string text = TextAsUtf8(line);
    if (linesRead_ == 0 && text.starts_with(ReportStart)) {
        report_ = true;
        // "Ermittlung der XXH3-128 Hashwerte ...": its digests are of that one.
        const std::string_view rest = std::string_view(text).substr(ReportStart.size());
        if (const HashAlgorithm* algorithm = HashAlgorithmNamed(rest.substr(0, rest.find(ReportAlgorithmEnd))))
            untagged_.byReport = algorithm->Id;
    }
    if (report_ && ReportLine(text))
        return;
    ChecksumLine read = ReadChecksumLine(text, untagged_);
    // md5sum writes a name's bytes as they are; on a system that names files
    // by bytes, those name the file where one of them is there.
    if (read.kind == LineKind::Entry && bytesNameHeld_ && text != line) {
        ChecksumLine bytes = ReadChecksumLine(line, untagged_);
        if (bytes.kind == LineKind::Entry && bytesNameHeld_(bytes.entry.name))
            read.entry.name = std::move(bytes.entry.name);
    }
    if (read.kind == LineKind::Entry)
        content_.entries.push_back(std::move(read.entry));
    else if (read.kind == LineKind::NotUnderstood)
        ++content_.notUnderstood;
}

// The report's rows: the digest (in blocks of four or not) and maybe a
// result before the name's column, which the header line gives.
bool ChecksumParser::ReportLine(std::string_view line)
{
    if (linesRead_ < 5) {
        if (linesRead_ == 3) {
            const std::size_t column = line.find(ReportNameCaption);
            if (column == std::string_view::npos)
                report_ = false;
            nameColumn_ = column;
        }
        return report_;
    }
    // A name begins at a character, not within one.
    if (line.size() <= nameColumn_ || (static_cast<unsigned char>(line[nameColumn_]) & 0xC0) == 0x80)
        return false;
    std::string_view front = line.substr(0, nameColumn_);
    front = front.substr(0, front.find("  "));
    std::string hex;
    for (const char c : front)
        if (c != ' ')
            hex += c;
    ChecksumEntry entry;
    if (!ReadHexDigest(hex, entry) || (entry.algorithm = untagged_.Resolve(entry.digestLength)) == 0)
        return false;
    // The report shows each name with escapes (a control character, a byte
    // that is no UTF-8, an invisible or direction-turning character, a
    // backslash); the file is the one the name spells without them.
    entry.name = FileNameOfVisible(line.substr(nameColumn_));
    if (entry.name.find('\0') != std::string::npos)
        return false;
    content_.entries.push_back(std::move(entry));
    return true;
}

std::function<bool(const std::string&)> ChecksumNamesBeside(const std::string& utf8Name)
{
#ifdef _WIN32
    (void)utf8Name;
    return nullptr;
#else
    const std::size_t slash = utf8Name.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : utf8Name.substr(0, slash + 1);
    return [folder](const std::string& name) {
        std::error_code error;
        // A link is there even where it leads nowhere: no other file is meant.
        return std::filesystem::exists(
            std::filesystem::symlink_status(name.starts_with('/') ? name : folder + name, error));
    };
#endif
}

ChecksumFileContent ParseChecksumText(std::string_view text, UntaggedDigests untagged)
{
    ChecksumParser parser(untagged);
    parser.Feed(text);
    return parser.Finish();
}

bool FeedChecksumFile(const DigestFile& file, FileReadFunction read, ChecksumParser& parser,
                      const std::function<bool(std::uint64_t)>& goOn)
{
    std::vector<char> buffer(ChecksumFilePiece);
    std::int64_t position = 0;
    for (;;) {
        const std::int64_t got = ReadPiece(file.Native(), read, buffer.data(), buffer.size(), position);
        if (got == ReadFailed)
            return false;
        if (got == 0)
            return true;
        parser.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
        position += got;
        if (!goOn(static_cast<std::uint64_t>(position)))
            return false;
    }
}

ChecksumFileRead ReadChecksumFile(const std::string& utf8Name, HashAlgorithmId chosen)
{
    ChecksumFileRead read;
    DigestFile file;
    read.open = file.Open(utf8Name);
    if (read.open != OpenResult::Opened)
        return read;
    ChecksumParser parser(UntaggedDigestsOfFile(utf8Name, chosen));
    parser.TakeBytesNames(ChecksumNamesBeside(utf8Name));
    read.complete = FeedChecksumFile(file, SystemFileRead, parser, [](std::uint64_t) { return true; });
    read.content = parser.Finish();
    return read;
}
