/*
 * Runs a loaded DOS program on a worker thread while another thread steers it and reads its state.
 * Load prepares the machine, the debug info from the listing and map, and the step control hook,
 * takes the entry snapshot, and then starts Work. Commands are posted under mutex_ only while
 * Paused. Work wakes on wake_, runs Execute in slices, and re-applies changed breakpoints between
 * slices. After each stop it records a snapshot, sets state_ and calls the listener. The state,
 * the pending command, the breakpoint list and the snapshot are all shared under mutex_, and
 * memory or registers can be read or changed only when the program is not running.
 */
#include "DebugSession.h"

#include "AsciiCase.h"
#include "FileIO.h"
#include "IncludeFiles.h"
#include "ListingReader.h"
#include "RegisterNames.h"
#include "ReportText.h"
#include "StepControl.h"

#include <filesystem>
#include <span>

namespace korvel {

namespace {

// Instructions between two looks at changed breakpoints: a few milliseconds of running.
constexpr uint64_t SliceInstructions = 262144;
// How long one WaitForInput call blocks before the loop checks again.
constexpr std::chrono::milliseconds KeyWait{50};
// The number of 16-bit words from SS:SP that each snapshot records.
constexpr int StackWords = 16;
// The longest x86 instruction, in bytes, so one read always holds a whole instruction for the
// decoder.
constexpr size_t LongestInstruction = 15;

std::string Canonical(const std::string& path) {
    // An empty path stays empty, so FileOf never matches it. A path that cannot be made canonical
    // is kept as given.
    if (path.empty()) return {};
    std::error_code error;
    const auto canonical = std::filesystem::weakly_canonical(path, error);
    return error ? path : canonical.string();
}

std::optional<std::string> ReadIfThere(const std::string& path) {
    // A missing file, an empty path and a failed read all give nullopt, which callers treat alike.
    if (path.empty() || !FileExists(path)) return std::nullopt;
    try {
        return ReadFileBytes(path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A processor directive of the 386 or later, or TASM's @CPU with the 386 bit: the program may
// use the 32-bit registers.
bool ListingUses386(const TListing& listing) {
    static constexpr std::string_view Directives[] = {".386", ".386P", ".386C", ".486", ".486P", ".486C", ".586",
                                                      ".586P", ".686", ".686P", "P386", "P386N", "P486", "P486N",
                                                      "P586", "P586N", "P686", "P686N"};
    // Only a line's first word is checked against the directives.
    for (const auto& line : listing.Lines) {
        const auto words = debuginfo::SplitWords(line.Text);
        if (words.empty()) continue;
        for (const std::string_view directive : Directives) {
            if (EqualsIgnoringCase(words[0], directive)) return true;
        }
    }
    if (const TListingSymbol* cpu = listing.FindSymbol("@CPU")) {
        std::string_view value = cpu->Value;
        // OR-ing with 0x20 lowercases the letter, so both "h" and "H" are stripped. For example,
        // "8Fh" gives 0x8F, and 0x8F & 0x08 is nonzero, so the result is true.
        if (!value.empty() && (value.back() | 0x20) == 'h') value.remove_suffix(1);
        if (const auto bits = debuginfo::ParseHex(value)) return (*bits & 0x08) != 0;
    }
    return false;
}

} // namespace

TDebugSession::TDebugSession(TDosConsole& console, TDebugListener& listener)
    : listener_(listener), machine_(console) {}

// quit_ is set and a stop is requested under the lock, so a Work thread inside Execute returns
// from Run, then sees quit_ when it next waits. The notify comes after the lock is released, and
// the join waits for the thread to end.
TDebugSession::~TDebugSession() {
    {
        const std::lock_guard lock(mutex_);
        quit_ = true;
        machine_.RequestStop();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void TDebugSession::Load(const TDebugLaunch& launch) {
    // A session loads once: after the worker has started, a later Load does nothing.
    if (thread_.joinable()) return;
    // The machine is loaded first because LoadListing reads its PSP segment and memory. The step
    // control is built only after info_ is final, and the entry snapshot is taken before the
    // worker starts.
    machine_.Load(launch.Program);
    LoadListing(launch);
    stepControl_ = std::make_unique<TStepControl>(machine_, info_, disassembler_);
    machine_.SetInstructionHook(stepControl_.get());
    TakeSnapshot(TStopReason::Entry);
    thread_ = std::thread(&TDebugSession::Work, this);
}

// --- What the listing and the map say ------------------------------------------------------------

void TDebugSession::LoadListing(const TDebugLaunch& launch) {
    // Index 0 is always the document, so filePaths_ lines up with the listing's file indices.
    filePaths_ = {launch.DocumentPath};
    const std::optional<std::string> text = ReadIfThere(launch.ListingPath);
    if (!text) {
        // NoListing means there is no path or no file. Unreadable means the file exists but could
        // not be read.
        listingProblem_ = launch.ListingPath.empty() || !FileExists(launch.ListingPath) ? TListingProblem::NoListing
                                                                                       : TListingProblem::Unreadable;
    } else {
        const auto pathOf = [&](int file, const std::string& name) -> std::optional<std::string> {
            // File 0 is the document itself; any other file is searched for as an include file
            // next to it.
            return file == 0 ? std::optional<std::string>(launch.DocumentPath) : FindIncludeFile(launch.DocumentPath, name);
        };
        const TSourceTexts sources = [&](int file, const std::string& name) -> std::optional<std::string> {
            const auto path = pathOf(file, name);
            return path ? ReadIfThere(*path) : std::nullopt;
        };
        const TListing listing = korvel::ReadListing(*text, sources);
        std::optional<TLinkMap> map;
        // A missing or unreadable map leaves map empty, so TDebugInfo falls back to the
        // one-segment rule.
        if (const auto mapText = ReadIfThere(launch.MapPath)) map = ReadLinkMap(*mapText);
        const uint16_t base = TDebugInfo::BaseSegmentOf(machine_.ProgramKind() == TProgramKind::Com,
                                                        machine_.ProgramSegmentPrefix());
        info_ = TDebugInfo(listing, map ? &*map : nullptr, base);
        // The checks run in order. A listing that placed no code is Unreadable; then its bytes
        // must match memory, or it is taken to be another program.
        if (info_.Code().empty()) {
            listingProblem_ = TListingProblem::Unreadable;
        } else if (!ListingMatchesMemory(listing)) {
            listingProblem_ = TListingProblem::OtherProgram;
        } else {
            listingProblem_ = TListingProblem::None;
            listing386_ = ListingUses386(listing);
            for (size_t file = 1; file < info_.Files().size(); ++file) {
                // An include file that cannot be found keeps an empty path, so indices stay
                // aligned, and LineAt and FileOf skip it.
                filePaths_.push_back(pathOf(static_cast<int>(file), info_.Files()[file]).value_or(std::string()));
            }
        }
        // Any problem leaves info_ empty, so no breakpoint, line or variable resolves.
        if (listingProblem_ != TListingProblem::None) info_ = TDebugInfo();
    }
    // canonicalPaths_ runs parallel to filePaths_ and is what FileOf compares against.
    for (const auto& path : filePaths_) canonicalPaths_.push_back(Canonical(path));
}

// A listing of another build (an older source, another program) would put breakpoints and lines
// in the wrong places: every byte it knows must be in memory where it says.
bool TDebugSession::ListingMatchesMemory(const TListing& listing) const {
    size_t compared = 0;
    for (const auto& line : listing.Lines) {
        // Lines with no bytes, bytes the listing marks unknown, or no address are not compared.
        if (!line.Offset || line.Bytes.empty() || !line.BytesKnown) continue;
        const auto address = info_.AddressIn(line.Segment, *line.Offset);
        if (!address) continue;
        const std::string memory = machine_.ReadMemory(address->Linear(), line.Bytes.size());
        for (size_t i = 0; i < line.Bytes.size(); ++i) {
            // Bytes marked UnfixedByte are skipped, and only compared bytes are counted.
            if (line.Bytes[i] == UnfixedByte) continue;
            if (static_cast<uint8_t>(memory[i]) != line.Bytes[i]) return false;
            ++compared;
        }
    }
    // The first mismatch returns false, and so does a listing with no byte that could be compared.
    return compared > 0;
}

const std::string& TDebugSession::FilePath(int file) const {
    // Returned by reference, so an index out of range needs an empty string that outlives the
    // call.
    static const std::string none;
    return file >= 0 && static_cast<size_t>(file) < filePaths_.size() ? filePaths_[static_cast<size_t>(file)] : none;
}

std::optional<int> TDebugSession::FileOf(const std::string& path) const {
    const std::string canonical = Canonical(path);
    for (size_t file = 0; file < canonicalPaths_.size(); ++file) {
        if (!canonical.empty() && canonicalPaths_[file] == canonical) return static_cast<int>(file);
    }
    return std::nullopt;
}

std::optional<TSourceLine> TDebugSession::LineAt(const TRegisters& registers) const {
    // The line is looked up at CS:IP as a linear address. A line in a file with no known path
    // gives nullopt.
    const auto place = info_.PlaceAt(TSegmentedAddress{registers.Cs, registers.Ip()}.Linear());
    if (!place || FilePath(place->File).empty()) return std::nullopt;
    return TSourceLine{FilePath(place->File), place->Line};
}

// --- Breakpoints -----------------------------------------------------------------------------------

TResolvedBreakpoint TDebugSession::Resolve(const TBreakpointLine& line) const {
    // Line stays nullopt when the path is not a listing file, the line is below 1, or that file
    // has no code from that line on. Otherwise the line may move forward to the next line with
    // code.
    TResolvedBreakpoint resolved{line, std::nullopt};
    const auto file = FileOf(line.Path);
    if (!file || line.Line < 1) return resolved;
    if (const auto place = info_.LineWithCodeFrom({*file, line.Line})) resolved.Line = place->Line;
    return resolved;
}

std::vector<TResolvedBreakpoint> TDebugSession::SetBreakpoints(const std::vector<TBreakpointLine>& lines) {
    // The whole set is replaced. The results come back in the order of lines, and the addresses
    // are worked out before the lock is taken.
    std::vector<TResolvedBreakpoint> resolved;
    std::vector<uint32_t> addresses;
    for (const auto& line : lines) {
        resolved.push_back(Resolve(line));
        if (!resolved.back().Line) continue;
        const auto file = FileOf(line.Path);
        // FileOf cannot fail here because Resolve has just found the same file.
        if (const auto address = info_.AddressOf({*file, *resolved.back().Line})) addresses.push_back(address->Linear());
    }
    const std::lock_guard lock(mutex_);
    breakpointAddresses_ = std::move(addresses);
    // Only the worker thread changes the hook's set, in ApplyBreakpoints, so this call just marks
    // the new list as pending.
    breakpointsChanged_ = true;
    return resolved;
}

void TDebugSession::ApplyBreakpoints() {
    const std::lock_guard lock(mutex_);
    if (!breakpointsChanged_) return;
    breakpointsChanged_ = false;
    TAddressSet& set = stepControl_->Breakpoints();
    // The set is rebuilt from scratch, and Add ignores duplicate addresses.
    set.Clear();
    for (const uint32_t address : breakpointAddresses_) set.Add(address);
}

// --- Commands --------------------------------------------------------------------------------------

bool TDebugSession::Post(TCommand command, uint32_t target) {
    {
        const std::lock_guard lock(mutex_);
        // Posting needs a running worker and a paused program. Because state_ becomes Running at
        // once, a second Post fails until the next stop.
        if (!thread_.joinable() || state_ != TSessionState::Paused) return false;
        command_ = command;
        target_ = target;
        state_ = TSessionState::Running;
    }
    wake_.notify_all();
    return true;
}

bool TDebugSession::Continue() { return Post(TCommand::Continue); }
bool TDebugSession::StepInto() { return Post(TCommand::StepInto); }
bool TDebugSession::StepOver() { return Post(TCommand::StepOver); }
bool TDebugSession::StepOut() { return Post(TCommand::StepOut); }

bool TDebugSession::RunTo(const TBreakpointLine& line) {
    const TResolvedBreakpoint resolved = Resolve(line);
    if (!resolved.Line) return false;
    // The line's starting address becomes the step control's target, and the call fails if there
    // is none or the program is not paused.
    const auto address = info_.AddressOf({*FileOf(line.Path), *resolved.Line});
    return address && Post(TCommand::RunTo, address->Linear());
}

void TDebugSession::Pause() {
    const std::lock_guard lock(mutex_);
    // A pause is asked for only while running; Work and Execute see it as TRunState::Paused.
    if (state_ == TSessionState::Running) machine_.RequestPause();
}

void TDebugSession::Stop() {
    {
        const std::lock_guard lock(mutex_);
        // A running program is stopped through the machine, while a paused one gets a Stop
        // command. Once the program has ended, Post fails and nothing happens.
        if (state_ == TSessionState::Running) {
            machine_.RequestStop();
            return;
        }
    }
    Post(TCommand::Stop);
}

void TDebugSession::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // The lock is held while waiting and released during Execute, so other threads can pause,
        // stop or change breakpoints meanwhile.
        wake_.wait(lock, [&] { return quit_ || command_ != TCommand::None; });
        if (quit_) break;
        const TCommand command = command_;
        const uint32_t target = target_;
        command_ = TCommand::None;
        lock.unlock();
        TStopReason reason = Execute(command, target);
        lock.lock();
        // A pause asked for just as the program stopped by itself is used up here, so that it
        // cannot stop the next command before its first instruction.
        if (!machine_.Ended() && machine_.Run(0) == TRunState::Ended) reason = TStopReason::Ended;
        // However Execute returned, an ended machine always reports Ended.
        if (machine_.Ended()) reason = TStopReason::Ended;
        TakeSnapshot(reason);
        state_ = reason == TStopReason::Ended ? TSessionState::Ended : TSessionState::Paused;
        lock.unlock();
        // The lock is released first so that the listener can call State or Snapshot without
        // deadlocking.
        listener_.Stopped();
        lock.lock();
    }
}

TStepCommand TDebugSession::StepCommandOf(TCommand command) {
    switch (command) {
    case TCommand::StepInto: return TStepCommand::StepInto;
    case TCommand::StepOver: return TStepCommand::StepOver;
    case TCommand::StepOut: return TStepCommand::StepOut;
    case TCommand::RunTo: return TStepCommand::RunTo;
    // Continue ends up here, and so would Stop, but Execute handles Stop before asking.
    default: return TStepCommand::Continue;
    }
}

TStopReason TDebugSession::Execute(TCommand command, uint32_t target) {
    if (command == TCommand::Stop) {
        // Run(0) lets the machine carry out the requested stop and end.
        machine_.RequestStop();
        machine_.Run(0);
        return TStopReason::Ended;
    }
    // Breakpoints changed while paused take effect before the first instruction.
    ApplyBreakpoints();
    // The entry's instruction is still to be asked about as a new one for Continue, so that a
    // breakpoint on the program's first line stops there.
    const bool entryAsked = atEntry_ && command == TCommand::Continue;
    atEntry_ = false;
    // The second argument is false after a stop by the hook, or when Continue starts from the
    // entry, and true otherwise, for example after a pause. stoppedByHook_ is cleared so that only
    // the previous stop counts.
    stepControl_->Begin(StepCommandOf(command), !stoppedByHook_ && !entryAsked, target);
    stoppedByHook_ = false;
    bool toldWaiting = false;
    for (;;) {
        // Running in slices lets breakpoints changed during a long run take effect within
        // SliceInstructions.
        switch (machine_.Run(SliceInstructions)) {
        case TRunState::Running:
            ApplyBreakpoints();
            break;
        case TRunState::WaitingForInput:
            // The listener is told only once per command, however many waits follow. After each
            // wait the step control is told that running has resumed.
            if (!toldWaiting) listener_.WaitingForKey();
            toldWaiting = true;
            machine_.WaitForInput(KeyWait);
            stepControl_->Restarted();
            break;
        case TRunState::Paused:
            return TStopReason::Pause;
        case TRunState::AtHook:
            // Remembered for the next Begin.
            stoppedByHook_ = true;
            return stepControl_->Stopped() == THookStop::Breakpoint ? TStopReason::Breakpoint : TStopReason::Step;
        case TRunState::Ended:
            return TStopReason::Ended;
        }
    }
}

// --- The program, while paused -------------------------------------------------------------------

void TDebugSession::TakeSnapshot(TStopReason reason) {
    // Stops counts the snapshots taken. On the first one, the Before values equal the current
    // ones, so nothing shows as changed.
    const bool first = snapshot_.Stops == 0;
    TDebugSnapshot next;
    next.Reason = reason;
    next.Stops = snapshot_.Stops + 1;
    // Uses386 carries over, so once the 32-bit registers are shown they stay shown.
    next.Uses386 = snapshot_.Uses386;
    RefreshSnapshot(next);
    next.Before = first ? next.Registers : snapshot_.Registers;
    for (size_t i = 0; i < next.Variables.size(); ++i) {
        // Indices match the previous snapshot because info_ does not change after Load.
        next.Variables[i].Before = first ? next.Variables[i].Bytes : snapshot_.Variables[i].Bytes;
    }
    snapshot_ = std::move(next);
}

void TDebugSession::RefreshSnapshot(TDebugSnapshot& snapshot) const {
    // Also called after a memory or register write. It leaves Before as it was, so the edit shows
    // as a change since the last stop.
    snapshot.State = machine_.Ended() ? TSessionState::Ended : TSessionState::Paused;
    if (machine_.Ended()) snapshot.Ending = machine_.Ending();
    snapshot.Registers = machine_.Registers();
    snapshot.Uses386 = snapshot.Uses386 || listing386_ || UsesHighHalves(snapshot.Registers);
    snapshot.Line = LineAt(snapshot.Registers);
    const auto& variables = info_.Variables();
    snapshot.Variables.resize(variables.size());
    for (size_t i = 0; i < variables.size(); ++i) {
        snapshot.Variables[i].Variable = &variables[i];
        snapshot.Variables[i].Bytes = machine_.ReadMemory(variables[i].Address.Linear(), variables[i].Length);
    }
    snapshot.Stack.clear();
    const TRegisters& r = snapshot.Registers;
    for (int i = 0; i < StackWords; ++i) {
        // The offset wraps at 16 bits as SS:SP does, so with SP 0xFFFE the second word is read
        // from offset 0.
        const auto offset = static_cast<uint16_t>(r.Sp() + 2 * i);
        const std::string word = machine_.ReadMemory(TSegmentedAddress{r.Ss, offset}.Linear(), 2);
        // The two bytes form a little-endian word.
        snapshot.Stack.push_back(static_cast<uint16_t>(static_cast<uint8_t>(word[0]) | static_cast<uint8_t>(word[1]) << 8));
    }
}

TSessionState TDebugSession::State() const {
    const std::lock_guard lock(mutex_);
    return state_;
}

TDebugSnapshot TDebugSession::Snapshot() const {
    const std::lock_guard lock(mutex_);
    TDebugSnapshot snapshot = snapshot_;
    // The live state_ replaces the State that RefreshSnapshot recorded when the snapshot was
    // taken.
    snapshot.State = state_;
    return snapshot;
}

std::optional<std::string> TDebugSession::ReadMemory(uint32_t linear, size_t size) const {
    const std::lock_guard lock(mutex_);
    // Memory is refused while the program runs or before Load has started the worker; reading is
    // allowed once it has ended.
    if (state_ == TSessionState::Running || !thread_.joinable()) return std::nullopt;
    return machine_.ReadMemory(linear, size);
}

bool TDebugSession::WriteMemory(uint32_t linear, std::string_view bytes) {
    const std::lock_guard lock(mutex_);
    // Writing is allowed only while paused, not after the end, and the snapshot is refreshed so
    // that views show the new bytes.
    if (state_ != TSessionState::Paused || !thread_.joinable()) return false;
    machine_.WriteMemory(linear, bytes);
    RefreshSnapshot(snapshot_);
    return true;
}

bool TDebugSession::SetRegisters(const TRegisters& registers) {
    const std::lock_guard lock(mutex_);
    if (state_ != TSessionState::Paused || !thread_.joinable()) return false;
    machine_.SetRegisters(registers);
    RefreshSnapshot(snapshot_);
    return true;
}

std::vector<TDisassembledInstruction> TDebugSession::Disassemble(TSegmentedAddress from, int count) const {
    std::vector<TDisassembledInstruction> instructions;
    const std::lock_guard lock(mutex_);
    if (state_ == TSessionState::Running || !thread_.joinable()) return instructions;
    TSegmentedAddress at = from;
    // Instructions are decoded one after another, each starting right after the previous one's
    // bytes. The offset wraps at 16 bits within the same segment.
    for (int i = 0; i < count; ++i) {
        const std::string bytes = machine_.ReadMemory(at.Linear(), LongestInstruction);
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        TInstruction instruction = disassembler_.Decode(std::span<const uint8_t>(data, bytes.size()), at.Offset);
        instructions.push_back({at, bytes.substr(0, instruction.Length), std::move(instruction)});
        at.Offset = static_cast<uint16_t>(at.Offset + instructions.back().Instruction.Length);
    }
    return instructions;
}

} // namespace korvel
