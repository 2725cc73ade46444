// korvel-run's console: the program's standard output and error go to the host's, converted to
// UTF-8 (unless raw), through buffers that are written out whenever the machine leaves Run.
// When the host's standard output is a terminal it stands for the screen: what the screen prints
// as a teletype goes there too, and a beep rings it.
#pragma once

#include "DosMachine.h"

#include <string>

namespace korvel {

class TRunConsole final : public TDosConsole {
public:
    TRunConsole(bool raw, bool outputIsTerminal) : raw_(raw), outputIsTerminal_(outputIsTerminal) {}

    void WriteStream(TStandardStream stream, std::string_view bytes) override;
    void Teletype(std::string_view bytes) override;
    void Beep() override;

    // Writes out what is buffered; false once a stream cannot be written (a closed pipe).
    bool Flush();
    // Text of our own (the screen's text) after the program's output, as it is.
    void WriteText(std::string_view text);

private:
    void Add(std::string& buffer, std::string_view bytes);

    bool raw_;
    bool outputIsTerminal_;
    std::string output_;
    std::string error_;
    bool failed_ = false;
};

} // namespace korvel
