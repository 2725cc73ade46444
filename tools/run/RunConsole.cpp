#include "RunConsole.h"

#include "FileDescriptor.h"
#include "StreamText.h"

#include <unistd.h>

namespace korvel {

namespace {

constexpr size_t BufferLimit = 1 << 16;

} // namespace

void TRunConsole::Add(std::string& buffer, std::string_view bytes) {
    buffer += raw_ ? std::string(bytes) : OutputText(bytes);
    if (buffer.size() >= BufferLimit) Flush();
}

void TRunConsole::WriteStream(TStandardStream stream, std::string_view bytes) {
    Add(stream == TStandardStream::Output ? output_ : error_, bytes);
}

void TRunConsole::Teletype(std::string_view bytes) {
    if (outputIsTerminal_) Add(output_, bytes);
}

void TRunConsole::Beep() {
    if (outputIsTerminal_) output_ += '\a';
}

void TRunConsole::WriteText(std::string_view text) {
    output_ += text;
    Flush();
}

bool TRunConsole::Flush() {
    if (!output_.empty() && !WriteAll(STDOUT_FILENO, output_)) failed_ = true;
    if (!error_.empty() && !WriteAll(STDERR_FILENO, error_)) failed_ = true;
    output_.clear();
    error_.clear();
    return !failed_;
}

} // namespace korvel
