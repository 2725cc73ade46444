// INT 21h: the dispatch to DOS's functions, and those about the program itself, its memory, the
// interrupt vectors, the clock and DOS's version. INT 20h comes here as function 00h.
#include "MachineState.h"

#include <ctime>

namespace korvel {

namespace {

TServiceResult Terminate(TMachineState& m, uint8_t returnCode) {
    m.EndingAt(TEndReason::Exited).ReturnCode = returnCode;
    return TServiceResult::Ended;
}

std::tm LocalNow(long& nanoseconds) {
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    nanoseconds = now.tv_nsec;
    std::tm local {};
    ::localtime_r(&now.tv_sec, &local);
    return local;
}

void Answer(TRegisters& r, const TArenaResult& result) {
    if (result.Error == TDosError::None) {
        r.SetAx(result.Segment);
        Succeed(r);
        return;
    }
    Fail(r, result.Error);
    if (result.Error == TDosError::NotEnoughMemory) r.SetBx(result.Largest);
}

} // namespace

TServiceResult DosService(TMachineState& m, TRegisters& r) {
    const uint8_t function = r.Ah();
    if (function >= 0x01 && function <= 0x0C) return DosCharacterFunction(m, r);
    if (const std::optional<TServiceResult> result = DosFileFunction(m, r)) return *result;
    long nanoseconds = 0;
    switch (function) {
    case 0x00:
        return Terminate(m, 0);
    case 0x4C:
        return Terminate(m, r.Al());
    case 0x0E: // select the default drive: there is only C:
        r.SetAl(3);
        return TServiceResult::Done;
    case 0x19:
        r.SetAl(2);
        return TServiceResult::Done;
    case 0x25: {
        const uint32_t entry = Linear(0, static_cast<uint16_t>(r.Al() * 4));
        m.Memory.SetWord(entry, r.Dx());
        m.Memory.SetWord(entry + 2, r.Ds);
        return TServiceResult::Done;
    }
    case 0x35: {
        const uint32_t entry = Linear(0, static_cast<uint16_t>(r.Al() * 4));
        r.SetBx(m.Memory.Word(entry));
        r.Es = m.Memory.Word(entry + 2);
        return TServiceResult::Done;
    }
    case 0x2A: {
        const std::tm now = LocalNow(nanoseconds);
        r.SetCx(static_cast<uint16_t>(now.tm_year + 1900));
        r.SetDh(static_cast<uint8_t>(now.tm_mon + 1));
        r.SetDl(static_cast<uint8_t>(now.tm_mday));
        r.SetAl(static_cast<uint8_t>(now.tm_wday));
        return TServiceResult::Done;
    }
    case 0x2C: {
        const std::tm now = LocalNow(nanoseconds);
        r.SetCh(static_cast<uint8_t>(now.tm_hour));
        r.SetCl(static_cast<uint8_t>(now.tm_min));
        r.SetDh(static_cast<uint8_t>(now.tm_sec));
        r.SetDl(static_cast<uint8_t>(nanoseconds / 10'000'000));
        return TServiceResult::Done;
    }
    case 0x30: // MS-DOS 5.0
        r.SetBh(r.Al() == 1 ? 0x10 : 0xFF);
        r.SetAx(0x0005);
        r.SetBl(0);
        r.SetCx(0);
        return TServiceResult::Done;
    case 0x48:
        Answer(r, m.Arena.Allocate(r.Bx(), m.Program.Psp));
        return TServiceResult::Done;
    case 0x49: {
        const TDosError error = m.Arena.Free(r.Es);
        if (error == TDosError::None) {
            Succeed(r);
        } else {
            Fail(r, error);
        }
        return TServiceResult::Done;
    }
    case 0x4A:
        Answer(r, m.Arena.Resize(r.Es, r.Bx()));
        if (!r.Flag(FlagCarry)) r.SetAx(r.Es);
        return TServiceResult::Done;
    case 0x4D: // the return code of the last child: there was none
        r.SetAx(0);
        return TServiceResult::Done;
    case 0x51:
    case 0x62:
        r.SetBx(m.Program.Psp);
        return TServiceResult::Done;
    default:
        return m.EndUnsupported(0x21, function);
    }
}

} // namespace korvel
