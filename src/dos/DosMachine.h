// The DOS machine: a real-mode x86 processor (libx86emu, X86Processor.h) with 640 KB of
// conventional memory, the colour text screen, the keyboard, the BIOS services a student's program
// uses (INT 10h text mode, INT 16h, INT 1Ah), DOS (INT 21h, INT 20h) with its own error codes, and
// drive C: standing for the program's folder. Korvel's console panel, its debugger and korvel-run
// all drive it through this class.
//
// Threads. One thread (the "machine's thread") loads and runs the program and is the only one that
// may call anything not marked otherwise: Run, WaitForInput and everything that reads or changes
// the processor, the memory or the files. Any thread may call RequestStop and RequestPause, type
// into Keyboard(), and read the published screen (ScreenSequence, PublishedScreen). The console's
// callbacks and the instruction hook are called on the machine's thread, inside Run.
//
// Running. Run executes the program a slice at a time and returns why it stopped: the slice was
// used up, the program waits for a key, a pause was asked for, the instruction hook asked to stop
// (the instruction it was asked about has not run yet; the next Run runs it without asking the
// hook again), or the program ended. The machine never blocks inside Run: a program that waits for
// a key leaves Run, and the caller waits (WaitForInput) and runs it again. A stop request is seen
// within a few milliseconds whatever the slice, as are the time limit (counted while Run runs,
// never while waiting for a key) and the instruction budget.
//
// Errors. Load throws TLoadError for a program that is missing, unreadable, malformed or too
// large; the program's own faults never throw: they end the run, and Ending says how and at which
// CS:IP. A service, interrupt, video mode, port or instruction the machine does not offer ends the
// run with a message that names it ("run it in DOSBox"), never with a silently wrong result.
//
// Ownership. The console is the caller's and must outlive the machine; so must the hook while it
// is set. The machine owns everything else, and closes the program's files when the run ends.
#pragma once

#include "Keyboard.h"
#include "MachineText.h"
#include "ProgramKind.h"
#include "Registers.h"
#include "TextScreen.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace korvel {

enum class TStandardStream { Output, Error };

// Where the standard handles lead: the console device (keys typed into the machine, the screen)
// or streams of the caller's (files and pipes, as DOS's "<" and ">" redirect them). With input
// from a stream, the keyboard's keys are its bytes, and its end (TKeyboard::EndInput) is the end
// of the file.
struct TStandardDevices {
    bool InputIsConsole = true;
    bool OutputIsConsole = true;
    bool ErrorIsConsole = true;
};

class TDosConsole {
public:
    virtual ~TDosConsole() = default;
    // What the program wrote to standard output or error where that is a stream.
    virtual void WriteStream(TStandardStream stream, std::string_view bytes) = 0;
    // Characters the screen printed as a teletype prints them (DOS's console output and INT 10h
    // function 0Eh), for a console shown as a stream of text (a terminal); tabs come as blanks.
    virtual void Teletype(std::string_view bytes) { (void)bytes; }
    virtual void Beep() {}
    // A screen with a new sequence was published.
    virtual void ScreenChanged() {}
};

// Called before each instruction while it is set.
class TInstructionHook {
public:
    virtual ~TInstructionHook() = default;
    // True stops the machine before the instruction at `at` (Run returns AtHook).
    virtual bool BeforeInstruction(TSegmentedAddress at) = 0;
};

struct TMachineLimits {
    std::chrono::milliseconds TimeLimit{0}; // of running; 0 for none
    uint64_t InstructionLimit = 0;          // 0 for none
};

struct TProgramLaunch {
    std::string ProgramPath;     // on the host; its folder becomes drive C:
    std::string Parameters;      // what follows the program's name, in DOS's bytes (code page 866)
    TStandardDevices Devices;
    TMachineLimits Limits;
};

enum class TRunState { Running, WaitingForInput, Paused, AtHook, Ended };

struct TMachineState;

class TDosMachine {
public:
    explicit TDosMachine(TDosConsole& console);
    ~TDosMachine();
    TDosMachine(const TDosMachine&) = delete;
    TDosMachine& operator=(const TDosMachine&) = delete;

    // --- The machine's thread ----------------------------------------------------------------
    // A fresh machine with the program loaded, its screen blank; keys already typed stay queued.
    // Throws TLoadError.
    void Load(const TProgramLaunch& launch);
    // Runs at most `instructions` instructions (fewer when the program waits, ends, or a request
    // or the hook stops it).
    TRunState Run(uint64_t instructions = 1'000'000);
    // Blocks until a key comes, the input ends, a stop is requested or `timeout` passes.
    void WaitForInput(std::chrono::milliseconds timeout);
    bool Ended() const;
    // How the run ended; valid once Run has returned Ended.
    const TEnding& Ending() const;

    TRegisters Registers() const;
    void SetRegisters(const TRegisters& registers);
    std::string ReadMemory(uint32_t linear, size_t size) const;
    void WriteMemory(uint32_t linear, std::string_view bytes);
    uint64_t InstructionCount() const;
    // The program's PSP and the segment its image was loaded at (PSP + 10h), for a map file's
    // segments; the kind of program.
    uint16_t ProgramSegmentPrefix() const;
    uint16_t LoadSegment() const;
    TProgramKind ProgramKind() const;
    // Nullptr removes it; without one, instructions cost nothing extra.
    void SetInstructionHook(TInstructionHook* hook);

    // The screen on the machine's own thread: the lines scrolled off the top, and whether text was
    // put on it other than as a teletype writes (INT 10h functions 09h, 0Ah, 13h, video memory).
    const TTextScreen& Screen() const;
    bool ScreenWrittenDirectly() const;

    // --- Any thread --------------------------------------------------------------------------
    void RequestStop();
    void RequestPause();
    TKeyboard& Keyboard();
    // Grows each time the shown screen changes; cheap to poll.
    uint64_t ScreenSequence() const { return screenSequence_.load(std::memory_order_acquire); }
    TScreenSnapshot PublishedScreen() const;

private:
    TRunState RunChunks(uint64_t instructions);
    void PublishScreen();

    TDosConsole& console_;
    TKeyboard keyboard_; // outlives the loads, so that a caller may hold on to it
    std::unique_ptr<TMachineState> state_;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> pauseRequested_{false};
    std::atomic<uint64_t> screenSequence_{0};
    mutable std::mutex screenMutex_;
    TScreenSnapshot publishedScreen_;
};

} // namespace korvel
