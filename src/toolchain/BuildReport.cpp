#include "BuildReport.h"

namespace korvel {

namespace {

// The note that says what went wrong when the tools' own messages may not; nullopt when the
// outcome needs none.
std::optional<TReportRow> OwnNote(const TBuildOutcome& outcome, int toolErrors, int timeLimitSeconds) {
    TReportRow row;
    row.Note.Tool = outcome.LastTool;
    switch (outcome.Status) {
    case TBuildStatus::Succeeded:
    case TBuildStatus::Stopped: return std::nullopt;
    case TBuildStatus::Failed: {
        row.Kind = TMessageKind::Error;
        if (!outcome.MissingFile.empty()) {
            row.Note.Kind = TBuildNoteKind::NoFile;
            row.Note.Tool = outcome.MissingFileTool;
            row.Note.File = outcome.MissingFile;
            return row;
        }
        // A tool that failed and said why needs no word of ours.
        if (toolErrors > 0) return std::nullopt;
        const std::optional<int>& code =
            outcome.LastTool == TBuildTool::Assembler ? outcome.AssemblerExitCode : outcome.LinkerExitCode;
        row.Note.Kind = TBuildNoteKind::ExitCode;
        row.Note.Number = code.value_or(0);
        return row;
    }
    case TBuildStatus::NotFinished:
        row.Kind = TMessageKind::Fatal;
        row.Note.Kind = TBuildNoteKind::NotFinished;
        return row;
    case TBuildStatus::ProductsNotWritten:
        row.Kind = TMessageKind::Error;
        row.Note.Kind = TBuildNoteKind::ProductsNotWritten;
        row.Note.File = outcome.ProductError;
        return row;
    case TBuildStatus::TimedOut:
        row.Kind = TMessageKind::Fatal;
        row.Note.Kind = TBuildNoteKind::TimedOut;
        row.Note.Number = timeLimitSeconds;
        return row;
    }
    return std::nullopt;
}

void Count(TBuildReport& report, TMessageKind kind) {
    if (kind == TMessageKind::Error || kind == TMessageKind::Fatal) ++report.Errors;
    if (kind == TMessageKind::Warning) ++report.Warnings;
}

} // namespace

TBuildReport ReportBuild(const TBuildOutcome& outcome, int timeLimitSeconds) {
    TBuildReport report;
    report.Rows.reserve(outcome.Messages.size() + 1);
    for (size_t index = 0; index < outcome.Messages.size(); ++index) {
        TReportRow row;
        row.Kind = outcome.Messages[index].Message.Kind;
        row.Message = index;
        Count(report, row.Kind);
        report.Rows.push_back(row);
    }
    if (std::optional<TReportRow> note = OwnNote(outcome, report.Errors, timeLimitSeconds)) {
        Count(report, note->Kind);
        report.Rows.push_back(std::move(*note));
    }
    report.Verdict = outcome.Status == TBuildStatus::Succeeded ? TBuildVerdict::Succeeded
                     : outcome.Status == TBuildStatus::Stopped ? TBuildVerdict::Stopped
                                                               : TBuildVerdict::Failed;
    return report;
}

} // namespace korvel
