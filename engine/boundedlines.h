#pragma once

// Splits bytes that arrive piece by piece into lines, holding at most
// `longest` bytes of one: a longer line is reported as overlong without being
// kept, so memory stays bounded whatever a file holds. No Qt.

#include <cstddef>
#include <string>
#include <string_view>

class BoundedLines {
public:
    // `ends` holds each byte that ends a line.
    BoundedLines(std::string_view ends, std::size_t longest) : ends_(ends), longest_(longest) {}

    // Calls `line(text, overlong)` for every line `bytes` completes; `text`
    // is empty when `overlong`.
    template <class LineFunction>
    void Feed(std::string_view bytes, LineFunction&& line)
    {
        while (!bytes.empty()) {
            const std::size_t end = bytes.find_first_of(ends_);
            const std::string_view piece = bytes.substr(0, end);
            if (!overlong_) {
                if (pending_.size() + piece.size() > longest_) {
                    overlong_ = true;
                    pending_.clear();
                    pending_.shrink_to_fit();
                } else {
                    pending_.append(piece);
                }
            }
            if (end == std::string_view::npos)
                return;
            bytes.remove_prefix(end + 1);
            line(std::string_view(pending_), overlong_);
            pending_.clear();
            overlong_ = false;
        }
    }

    // The last line, one without a line end, if there is one.
    template <class LineFunction>
    void Finish(LineFunction&& line)
    {
        if (overlong_ || !pending_.empty())
            line(std::string_view(pending_), overlong_);
        pending_.clear();
        overlong_ = false;
    }

private:
    std::string_view ends_;
    std::size_t longest_;
    std::string pending_;
    bool overlong_ = false;
};
