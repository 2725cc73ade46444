#include "DosMachine.h"

#include "MachineState.h"
#include "PathParts.h"

#include <algorithm>
#include <ctime>
#include <thread>

namespace korvel {

namespace {

// The most instructions run between two looks at the requests and the limits: about two
// milliseconds at the library's speed.
constexpr uint64_t ChunkInstructions = 65536;

uint32_t TicksSinceMidnight() {
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    const uint64_t seconds = static_cast<uint64_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
    return static_cast<uint32_t>(seconds * 1193180 / 65536);
}

std::shared_ptr<TOpenFile> Device(TDeviceKind kind) { return std::make_shared<TOpenFile>(kind); }

} // namespace

TDosMachine::TDosMachine(TDosConsole& console) : console_(console) {}

TDosMachine::~TDosMachine() = default;

void TDosMachine::Load(const TProgramLaunch& launch) {
    auto state = std::make_unique<TMachineState>(console_, keyboard_);
    TMachineState& m = *state;
    try {
        m.Drive = std::make_unique<TDosDrive>(FolderOf(launch.ProgramPath));
    } catch (const std::runtime_error& error) {
        throw TLoadError(TLoadProblem::CannotOpen, launch.ProgramPath, error.what());
    }
    m.Devices = launch.Devices;
    m.Limits = launch.Limits;
    m.SetUpInterruptTable();
    m.Memory.SetWord(Linear(BiosDataSegment, 0x10), 0x0020); // equipment: colour text, no 8087
    m.Memory.SetWord(Linear(BiosDataSegment, 0x13), 640);    // kilobytes of memory
    m.Screen.SetTextMode(true);
    m.ClockStart = std::chrono::steady_clock::now();
    m.TicksAtStart = m.LastTick = TicksSinceMidnight();
    m.Memory.SetDword(Linear(BiosDataSegment, 0x6C), m.TicksAtStart);
    m.Program = LoadProgram(m.Memory, m.Arena, launch.ProgramPath, launch.Parameters);
    m.Processor.SetRegisters(m.Program.Entry);
    m.Processor.WatchWrites(Linear(VideoSegment, 0), 0x8000);
    m.TransferArea = {m.Program.Psp, 0x80};

    m.Handles.Add(Device(launch.Devices.InputIsConsole ? TDeviceKind::Console : TDeviceKind::InputStream));
    m.Handles.Add(Device(launch.Devices.OutputIsConsole ? TDeviceKind::Console : TDeviceKind::OutputStream));
    m.Handles.Add(Device(launch.Devices.ErrorIsConsole ? TDeviceKind::Console : TDeviceKind::ErrorStream));
    m.Handles.Add(Device(TDeviceKind::Null));
    m.Handles.Add(Device(TDeviceKind::Null));

    state_ = std::move(state);
    stopRequested_ = false;
    pauseRequested_ = false;
    PublishScreen();
}

TRunState TDosMachine::Run(uint64_t instructions) {
    if (!state_) return TRunState::Ended;
    const TRunState runState = RunChunks(instructions);
    if (runState == TRunState::Ended) state_->Handles.CloseAll();
    PublishScreen();
    return runState;
}

TRunState TDosMachine::RunChunks(uint64_t instructions) {
    TMachineState& m = *state_;
    // Endings between instructions are at the next one.
    const auto endHere = [&](TEndReason reason) -> TEnding& {
        TEnding& ending = m.EndingAt(reason);
        const TRegisters r = m.Processor.Registers();
        ending.Where = {r.Cs, r.Ip()};
        return ending;
    };
    m.Processor.SetHookWanted(m.Hook != nullptr);
    uint64_t remaining = instructions;
    while (!m.Finished) {
        if (stopRequested_.exchange(false)) {
            endHere(TEndReason::Stopped);
            return TRunState::Ended;
        }
        if (pauseRequested_.exchange(false)) return TRunState::Paused;
        const uint64_t count = m.Processor.InstructionCount();
        if (m.Limits.InstructionLimit != 0 && count >= m.Limits.InstructionLimit) {
            endHere(TEndReason::InstructionLimit).Limit = m.Limits.InstructionLimit;
            return TRunState::Ended;
        }
        if (m.Limits.TimeLimit.count() != 0 && m.RunTime >= m.Limits.TimeLimit) {
            const auto seconds = std::chrono::ceil<std::chrono::seconds>(m.Limits.TimeLimit);
            endHere(TEndReason::TimeLimit).Limit = static_cast<uint64_t>(seconds.count());
            return TRunState::Ended;
        }
        if (remaining == 0) return TRunState::Running;
        uint64_t chunk = std::min(remaining, ChunkInstructions);
        if (m.Limits.InstructionLimit != 0) chunk = std::min(chunk, m.Limits.InstructionLimit - count);

        m.UpdateTickCount();
        const auto started = m.SliceStarted = std::chrono::steady_clock::now();
        const TProcessorStop stop = m.Processor.Run(chunk);
        m.RunTime += std::chrono::steady_clock::now() - started;
        const uint64_t ran = m.Processor.InstructionCount() - count;
        remaining -= std::min(remaining, ran);
        PublishScreen();

        switch (stop) {
        case TProcessorStop::CountReached:
            break;
        case TProcessorStop::StopRequested:
            if (m.Waiting) {
                m.Waiting = false;
                if (!m.Finished) return TRunState::WaitingForInput;
            }
            break;
        case TProcessorStop::Halted: {
            const uint8_t opcode = m.Memory.Byte(m.Processor.InstructionStart().Linear());
            if (opcode != 0xF4) {
                m.EndingAt(TEndReason::InvalidInstruction).Bytes = Hex(opcode, 2);
                break;
            }
            // HLT waits for an interrupt: the clock's comes within a tick. The wait is the
            // program's running time, so that a program halted for good meets the time limit.
            const auto halted = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            m.RunTime += std::chrono::steady_clock::now() - halted;
            break;
        }
        case TProcessorStop::BeforeInstruction:
            return TRunState::AtHook;
        }
    }
    return TRunState::Ended;
}

void TDosMachine::WaitForInput(std::chrono::milliseconds timeout) { keyboard_.WaitForKey(timeout); }

bool TDosMachine::Ended() const { return !state_ || state_->Finished; }

const TEnding& TDosMachine::Ending() const {
    static const TEnding none;
    return state_ ? state_->Ending : none;
}

TRegisters TDosMachine::Registers() const { return state_->Processor.Registers(); }

void TDosMachine::SetRegisters(const TRegisters& registers) { state_->Processor.SetRegisters(registers); }

std::string TDosMachine::ReadMemory(uint32_t linear, size_t size) const { return state_->Memory.Read(linear, size); }

void TDosMachine::WriteMemory(uint32_t linear, std::string_view bytes) { state_->Memory.Write(linear, bytes); }

uint64_t TDosMachine::InstructionCount() const { return state_ ? state_->Processor.InstructionCount() : 0; }

uint16_t TDosMachine::ProgramSegmentPrefix() const { return state_->Program.Psp; }

uint16_t TDosMachine::LoadSegment() const { return state_->Program.LoadSegment; }

TProgramKind TDosMachine::ProgramKind() const { return state_->Program.Kind; }

void TDosMachine::SetInstructionHook(TInstructionHook* hook) { state_->Hook = hook; }

const TTextScreen& TDosMachine::Screen() const { return state_->Screen; }

bool TDosMachine::ScreenWrittenDirectly() const {
    return state_->Screen.DrawnDirectly() || state_->Processor.WatchedWrites() != 0;
}

void TDosMachine::RequestStop() {
    stopRequested_ = true;
    keyboard_.Wake();
}

void TDosMachine::RequestPause() { pauseRequested_ = true; }

TKeyboard& TDosMachine::Keyboard() { return keyboard_; }

TScreenSnapshot TDosMachine::PublishedScreen() const {
    const std::lock_guard lock(screenMutex_);
    return publishedScreen_;
}

void TDosMachine::PublishScreen() {
    TScreenSnapshot snapshot = state_->Screen.Snapshot();
    {
        const std::lock_guard lock(screenMutex_);
        snapshot.Sequence = publishedScreen_.Sequence;
        if (snapshot.Rows == publishedScreen_.Rows && snapshot.CursorRow == publishedScreen_.CursorRow &&
            snapshot.CursorColumn == publishedScreen_.CursorColumn && snapshot.CursorVisible == publishedScreen_.CursorVisible &&
            snapshot.Sequence != 0) {
            return;
        }
        snapshot.Sequence = publishedScreen_.Sequence + 1;
        publishedScreen_ = snapshot;
    }
    screenSequence_.store(snapshot.Sequence, std::memory_order_release);
    console_.ScreenChanged();
}

} // namespace korvel
