#include "checksumlisting.h"

#include "streamfile.h"

#include <vector>

void ChecksumListingReader::Feed(std::string_view bytes)
{
    lines_.Feed(bytes, [this](std::string_view line, bool overlong) { Ended(line, overlong); });
}

ChecksumListing ChecksumListingReader::Finish()
{
    lines_.Finish([this](std::string_view line, bool overlong) { Ended(line, overlong); });
    return std::move(listing_);
}

void ChecksumListingReader::Ended(std::string_view line, bool overlong)
{
    ++number_;
    if (overlong)
        listing_.badLines.push_back(number_);
    else
        Line(line);
}

void ChecksumListingReader::Line(std::string_view line)
{
#ifndef _WIN32
    // The shared reader takes a line that is not UTF-8 for Windows-1252; here
    // names are bytes, and such a line names a file by exactly those bytes.
    if (TextAsUtf8(line) != line) {
        std::string_view text = line;
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        const ChecksumLine read = ReadChecksumLine(text);
        if (read.kind == LineKind::Entry)
            listing_.entries.push_back({number_, read.entry});
        else if (read.kind == LineKind::NotUnderstood)
            listing_.badLines.push_back(number_);
        return;
    }
#endif
    const std::size_t before = parser_.NotUnderstood();
    parser_.Feed(line);
    parser_.Feed("\n");
    for (ChecksumEntry& entry : parser_.TakeEntries())
        listing_.entries.push_back({number_, std::move(entry)});
    if (parser_.NotUnderstood() != before)
        listing_.badLines.push_back(number_);
}

ChecksumListing ReadChecksumListing(const std::string& name, Console& console, const std::atomic<bool>& stop)
{
    ChecksumListing failed;
    StreamFile file;
    const bool standardInput = name == "-";
    if (!standardInput && !file.Open(name)) {
        failed.error = file.Error();
        return failed;
    }
    ChecksumListingReader reader;
    std::vector<char> buffer(ChecksumFilePiece);
    while (!stop.load(std::memory_order_relaxed)) {
        const std::int64_t got =
            standardInput ? console.In(buffer.data(), buffer.size()) : file.Read(buffer.data(), buffer.size());
        if (got < 0) {
            // md5sum's words for a file that opened but could not be read.
            failed.opened = true;
            failed.error = "read error";
            return failed;
        }
        if (got == 0)
            break;
        reader.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    }
    ChecksumListing listing = reader.Finish();
    listing.opened = true;
    return listing;
}
