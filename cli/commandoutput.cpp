#include "commandoutput.h"

namespace {

constexpr std::size_t WrittenAtOnce = 64 * 1024;

} // namespace

void CommandOutput::Line(std::string_view bytes)
{
    if (closed_)
        return;
    pending_ += bytes;
    if (pending_.size() >= WrittenAtOnce)
        Flush();
}

void CommandOutput::Message(std::string_view text)
{
    Flush();
    progress_.Clear();
    std::string message(ProgramName);
    message += ": ";
    message += text;
    message += '\n';
    console_.Err(message);
}

void CommandOutput::Flush()
{
    if (pending_.empty() || closed_)
        return;
    progress_.Clear();
    closed_ = !console_.Out(pending_);
    pending_.clear();
}
