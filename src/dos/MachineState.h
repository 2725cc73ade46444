// The inside of TDosMachine, shared by the files that implement its services: the hardware (memory,
// processor, screen, keyboard), DOS's own state (memory blocks, drive, handles, searches, the
// transfer area) and where a run stands. Only the machine's thread touches it.
#pragma once

#include "DosDrive.h"
#include "DosFiles.h"
#include "DosMachine.h"
#include "DosMemory.h"
#include "FileSearch.h"
#include "MemoryArena.h"
#include "ProgramLoader.h"
#include "TextScreen.h"
#include "X86Processor.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace korvel {

// What a service did with the program's call.
enum class TServiceResult {
    Done,       // the registers hold the answer
    WaitForKey, // no key yet: the call runs again once one comes, as if it had not been made
    Ended,      // the program has ended (State::Ending says how)
};

// A line being typed for INT 21h function 0Ah or a read from the console device; it survives the
// waits for its keys.
struct TLineInput {
    bool Active = false;
    std::string Text;
};

struct TMachineState final : TProcessorEvents {
    TMachineState(TDosConsole& console, TKeyboard& keyboard);

    TDosConsole& Console;
    TKeyboard& Keyboard;
    TDosMemory Memory;
    TTextScreen Screen{Memory};
    TX86Processor Processor{Memory, *this};
    TMemoryArena Arena{Memory, FirstMemoryBlock};
    std::unique_ptr<TDosDrive> Drive;
    THandleTable Handles;
    TFileSearches Searches;
    TLoadedProgram Program;
    TStandardDevices Devices;
    TMachineLimits Limits;
    TSegmentedAddress TransferArea; // function 1Ah's disk transfer area

    std::optional<uint8_t> PendingScan; // the scan code of an extended key DOS has handed half of
    TLineInput Line;
    std::string ConsoleLine;            // what a console read has not handed out yet
    bool FlushDone = false;             // function 0Ch emptied the keyboard and waits for a key

    bool Waiting = false;
    bool Finished = false;
    TEnding Ending;

    TInstructionHook* Hook = nullptr;
    std::optional<TSegmentedAddress> HookPassed; // the instruction the hook stopped at, run next without asking

    std::chrono::steady_clock::time_point ClockStart;
    uint32_t TicksAtStart = 0;          // BIOS ticks since midnight when the program was loaded
    uint32_t LastTick = 0;              // the tick count the program last saw
    std::chrono::nanoseconds RunTime{0};
    std::chrono::steady_clock::time_point SliceStarted; // of the processor's present run

    // --- TProcessorEvents -----------------------------------------------------------------------
    bool Interrupt(uint8_t vector, bool fault) override;
    uint32_t PortRead(uint16_t port, unsigned bytes) override;
    void PortWrite(uint16_t port, unsigned bytes, uint32_t value) override;
    bool BeforeInstruction() override;

    // --- Helpers of the services -------------------------------------------------------------------
    // Ends the run at the current instruction; answers Ended.
    TServiceResult End(TEndReason reason);
    // `function` is AH, or AX for a function whose subfunction (AL) is not offered.
    TServiceResult EndUnsupported(uint8_t interrupt, uint16_t function);
    TEnding& EndingAt(TEndReason reason);
    // The interrupt table's entries as the machine made them; a program that sets its own is
    // called instead of the machine's service.
    void SetUpInterruptTable();
    bool VectorIsDefault(uint8_t vector) const;
    // BIOS ticks since midnight, from the host's clock.
    uint32_t Ticks() const;
    void UpdateTickCount();

    TServiceResult Service(uint8_t vector, TRegisters& r);

private:
    // A service called by INT (`fromStub` false) or by a program that jumped to the vector's old
    // entry (true: the INT's frame is on the stack, and the flags the service sets go into it).
    bool CallService(uint8_t vector, bool fromStub);
    void EndByFault(uint8_t vector);
    void EndByPort(uint16_t port);
};

// INT 21h, INT 20h (DosServices.cpp).
TServiceResult DosService(TMachineState& m, TRegisters& r);
// The character functions 01h to 0Ch (DosConsoleIo.cpp).
TServiceResult DosCharacterFunction(TMachineState& m, TRegisters& r);
// The file functions (DosFileServices.cpp); nullopt for a function that is not one of them.
std::optional<TServiceResult> DosFileFunction(TMachineState& m, TRegisters& r);
// INT 10h, INT 16h, INT 1Ah (BiosServices.cpp).
TServiceResult VideoService(TMachineState& m, TRegisters& r);
TServiceResult KeyboardService(TMachineState& m, TRegisters& r);
TServiceResult ClockService(TMachineState& m, TRegisters& r);

// Reading and writing through a handle (DosConsoleIo.cpp): the console device, the streams and
// disk files alike. A read that must wait for keys answers WaitForKey.
TServiceResult ReadHandle(TMachineState& m, uint16_t handle, size_t size, std::string& bytes, TFileResult& result);
TFileResult WriteHandle(TMachineState& m, uint16_t handle, std::string_view bytes);
// The console device's output: onto the screen as a teletype, tabs spread to the next multiple of
// eight columns, a BEL as a beep.
void ConsoleWrite(TMachineState& m, std::string_view bytes);

// DOS's answer: the carry flag clear, or set with the error in AX.
inline void Succeed(TRegisters& r) { r.SetFlag(FlagCarry, false); }
inline void Fail(TRegisters& r, TDosError error) {
    r.SetAx(static_cast<uint16_t>(error));
    r.SetFlag(FlagCarry, true);
}

} // namespace korvel
