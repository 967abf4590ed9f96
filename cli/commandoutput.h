#pragma once

// What a command writes: result lines on standard output, gathered and
// written in large pieces, and messages on standard error, each after the
// lines before it, with the progress line out of the way.

#include "console.h"
#include "progressline.h"

#include <string>
#include <string_view>

class CommandOutput {
public:
    CommandOutput(Console& console, ProgressLine& progress) : console_(console), progress_(progress) {}
    ~CommandOutput() { Flush(); }

    void Line(std::string_view bytes);
    // "hashwerte: " and `text` and a line end.
    void Message(std::string_view text);
    // Writes the gathered lines, before the command waits for more.
    void Flush();
    // Whether standard output took no more: the command stops quietly.
    bool Closed() const { return closed_; }

    ProgressLine& Progress() { return progress_; }

private:
    Console& console_;
    ProgressLine& progress_;
    std::string pending_;
    bool closed_ = false;
};

// The name this program signs its messages with.
inline constexpr std::string_view ProgramName = "hashwerte";
