#include "MachineText.h"

namespace korvel {

TLoadError::TLoadError(TLoadProblem problem, std::string path, std::string detail)
    : std::runtime_error("cannot load " + path + (detail.empty() ? "" : ": " + detail)),
      problem_(problem),
      path_(std::move(path)),
      detail_(std::move(detail)) {}

std::string FillIn(std::string pattern, std::initializer_list<std::string> arguments) {
    std::string text;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        const size_t index = static_cast<size_t>(next - '1');
        if (pattern[i] == '%' && next >= '1' && next <= '9' && index < arguments.size()) {
            text += *(arguments.begin() + index);
            ++i;
            continue;
        }
        text += pattern[i];
    }
    return text;
}

std::string DescribeLoadError(const TLoadError& error, const TTextLookup& text) {
    const std::string& path = error.Path();
    const std::string& detail = error.Detail();
    switch (error.Problem()) {
    case TLoadProblem::CannotOpen: return FillIn(text("DOS_LOAD_CANNOT_OPEN"), {path, detail});
    case TLoadProblem::NotAFile: return FillIn(text("DOS_LOAD_NOT_A_FILE"), {path});
    case TLoadProblem::ComTooLarge: return FillIn(text("DOS_LOAD_COM_TOO_LARGE"), {path, detail});
    case TLoadProblem::ExeHeaderBroken: return FillIn(text("DOS_LOAD_EXE_HEADER"), {path});
    case TLoadProblem::ExeRelocationBroken: return FillIn(text("DOS_LOAD_EXE_RELOCATION"), {path});
    case TLoadProblem::NotEnoughMemory: return FillIn(text("DOS_LOAD_NO_MEMORY"), {path, detail});
    case TLoadProblem::CommandLineTooLong: return FillIn(text("DOS_LOAD_COMMAND_LINE"), {detail});
    }
    return path;
}

std::string DescribeEnding(const TEnding& ending, const TTextLookup& text) {
    const std::string where = FormatAddress(ending.Where);
    const std::string interrupt = Hex(ending.Interrupt, 2) + "h";
    switch (ending.Reason) {
    case TEndReason::Exited: return FillIn(text("DOS_END_EXITED"), {std::to_string(ending.ReturnCode)});
    case TEndReason::CtrlC: return FillIn(text("DOS_END_CTRL_C"), {where});
    case TEndReason::Stopped: return FillIn(text("DOS_END_STOPPED"), {where});
    case TEndReason::TimeLimit: return FillIn(text("DOS_END_TIME_LIMIT"), {std::to_string(ending.Limit), where});
    case TEndReason::InstructionLimit:
        return FillIn(text("DOS_END_INSTRUCTION_LIMIT"), {std::to_string(ending.Limit), where});
    case TEndReason::InputEnded: return FillIn(text("DOS_END_INPUT_ENDED"), {where});
    case TEndReason::UnsupportedService:
        return FillIn(text("DOS_END_UNSUPPORTED_SERVICE"), {interrupt, Hex(ending.Function, 2) + "h", where});
    case TEndReason::UnsupportedInterrupt: return FillIn(text("DOS_END_UNSUPPORTED_INTERRUPT"), {interrupt, where});
    case TEndReason::VideoMode: return FillIn(text("DOS_END_VIDEO_MODE"), {Hex(ending.Function, 2) + "h", where});
    case TEndReason::PortAccess: return FillIn(text("DOS_END_PORT"), {Hex(ending.Port, 2) + "h", where});
    case TEndReason::FloatingPoint: return FillIn(text("DOS_END_FLOATING_POINT"), {where});
    case TEndReason::InvalidInstruction: return FillIn(text("DOS_END_INVALID_INSTRUCTION"), {where, ending.Bytes});
    case TEndReason::DivideError: return FillIn(text("DOS_END_DIVIDE_ERROR"), {where});
    case TEndReason::ProcessorException: return FillIn(text("DOS_END_EXCEPTION"), {interrupt, where});
    case TEndReason::UnterminatedString: return FillIn(text("DOS_END_NO_DOLLAR"), {where});
    }
    return where;
}

} // namespace korvel
