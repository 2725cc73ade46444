// What the message list and the status bar say about a build, decided here and only translated
// and shown by the window: every message of the tools in order, then a note of the build's own
// when the tools' messages do not tell what went wrong (a tool that wrote nothing, an exit code,
// a hang, an emulator that ended early), the counts, and the verdict.
#pragma once

#include "BuildJob.h"

#include <cstddef>
#include <string>
#include <vector>

namespace korvel {

// The build's own notes, each with the words it needs (the window has a text for each).
enum class TBuildNoteKind {
    NoFile,      // Tool ended without writing File
    ExitCode,    // Tool ended with exit code Number
    NotFinished, // the emulator ended before Tool had finished
    TimedOut,    // Tool did not finish within Number seconds
    ProductsNotWritten, // the build's result could not be put beside the document: File is why
};

struct TBuildNote {
    TBuildNoteKind Kind = TBuildNoteKind::ExitCode;
    TBuildTool Tool = TBuildTool::Assembler;
    std::string File;
    int Number = 0;

    bool operator==(const TBuildNote&) const = default;
};

struct TReportRow {
    static constexpr size_t NoMessage = static_cast<size_t>(-1);

    TMessageKind Kind = TMessageKind::Other;
    size_t Message = NoMessage; // the index of a tool's message in the outcome, or
    TBuildNote Note;            // the build's own note when Message is NoMessage

    bool IsNote() const { return Message == NoMessage; }
};

enum class TBuildVerdict { Succeeded, Failed, Stopped };

struct TBuildReport {
    std::vector<TReportRow> Rows;
    int Errors = 0; // rows of errors and fatal errors, the build's notes among them
    int Warnings = 0;
    TBuildVerdict Verdict = TBuildVerdict::Failed;
};

// `timeLimitSeconds` is the limit the build ran under, for the note of a hung tool.
TBuildReport ReportBuild(const TBuildOutcome& outcome, int timeLimitSeconds);

} // namespace korvel
