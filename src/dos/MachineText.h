// What the machine says to its user: why a program could not be loaded and how a run ended. The
// machine gives a problem and its particulars; the words come from the caller's catalogue (keys
// DOS_...), so that the panel and korvel-run say the same in English and in Russian.
#pragma once

#include "Registers.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvel {

// The text of a catalogue key, with "%1", "%2", ... standing for the particulars.
using TTextLookup = std::function<std::string(std::string_view key)>;

enum class TLoadProblem {
    CannotOpen,         // Detail: the system's reason
    NotAFile,           // a folder or a device
    ComTooLarge,        // Detail: the size
    ExeHeaderBroken,    // the MZ header is cut short or its sizes contradict the file
    ExeRelocationBroken,// a relocation lies outside the file or points outside the program
    NotEnoughMemory,    // Detail: the kilobytes needed
    CommandLineTooLong, // Detail: the most bytes allowed
};

class TLoadError : public std::runtime_error {
public:
    TLoadError(TLoadProblem problem, std::string path, std::string detail = "");
    TLoadProblem Problem() const { return problem_; }
    const std::string& Path() const { return path_; }
    const std::string& Detail() const { return detail_; }

private:
    TLoadProblem problem_;
    std::string path_;
    std::string detail_;
};

enum class TEndReason {
    Exited,               // INT 21h function 4Ch or 00h, INT 20h: ReturnCode
    CtrlC,                // Ctrl+C typed at a DOS input function
    Stopped,              // the machine was asked to stop
    TimeLimit,            // Limit: seconds of running
    InstructionLimit,     // Limit: instructions
    InputEnded,           // the program waits for a key after its input has ended
    UnsupportedService,   // Interrupt and Function (AH, or AX when only the subfunction is missing)
    UnsupportedInterrupt, // Interrupt
    VideoMode,            // Function: the mode a program asked INT 10h for
    PortAccess,           // Port
    FloatingPoint,        // an 8087 instruction
    InvalidInstruction,   // Bytes: the instruction's first bytes, hexadecimal
    DivideError,          // division by zero or a quotient too large
    ProcessorException,   // Interrupt: the exception's vector
    UnterminatedString,   // INT 21h function 09h found no "$" in 64 KB
};

struct TEnding {
    TEndReason Reason = TEndReason::Exited;
    uint8_t ReturnCode = 0;
    TSegmentedAddress Where; // the instruction the program was at
    uint8_t Interrupt = 0;
    uint16_t Function = 0;
    uint16_t Port = 0;
    uint64_t Limit = 0;
    std::string Bytes;
};

std::string DescribeLoadError(const TLoadError& error, const TTextLookup& text);
std::string DescribeEnding(const TEnding& ending, const TTextLookup& text);

// Replaces "%1", "%2", ... in `pattern` by the arguments.
std::string FillIn(std::string pattern, std::initializer_list<std::string> arguments);

} // namespace korvel
