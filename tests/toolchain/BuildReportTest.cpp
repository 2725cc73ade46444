// What the message list says about a build's outcome: a table of outcomes and the rows, counts
// and verdict each gives.
#include "BuildReport.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

constexpr TBuildTool Asm = TBuildTool::Assembler;
constexpr TBuildTool Link = TBuildTool::Linker;
constexpr TMessageKind Error = TMessageKind::Error;
constexpr TMessageKind Warning = TMessageKind::Warning;
constexpr TMessageKind Fatal = TMessageKind::Fatal;

TBuildMessage Message(TBuildTool tool, TMessageKind kind) {
    TBuildMessage message;
    message.Message.Tool = tool;
    message.Message.Kind = kind;
    return message;
}

struct ReportCase {
    const char* name;
    TBuildStatus status;
    TBuildTool lastTool;
    std::optional<int> assemblerCode;
    std::optional<int> linkerCode;
    std::vector<TBuildMessage> messages;
    std::string missingFile;
    // What the report says after the tools' messages: no note, or this one.
    std::optional<TMessageKind> noteKind;
    TBuildNote note;
    int errors;
    int warnings;
    TBuildVerdict verdict;
};

TEST(BuildReportTest, EachOutcomeGivesTheToolsMessagesThenANoteWhereTheyDoNotSayWhatWentWrong) {
    const TBuildMessage asmError = Message(Asm, Error);
    const TBuildMessage asmWarning = Message(Asm, Warning);
    const TBuildMessage linkFatal = Message(Link, Fatal);
    const ReportCase cases[] = {
        {"succeeded with a warning", TBuildStatus::Succeeded, Link, 0, 0, {asmWarning}, "", std::nullopt, {}, 0, 1,
         TBuildVerdict::Succeeded},
        {"assembler errors say it", TBuildStatus::Failed, Asm, 1, std::nullopt, {asmWarning, asmError}, "",
         std::nullopt, {}, 1, 1, TBuildVerdict::Failed},
        {"linker's fatal error says it", TBuildStatus::Failed, Link, 0, 2, {linkFatal}, "", std::nullopt, {}, 1, 0,
         TBuildVerdict::Failed},
        {"a failing exit code without a word", TBuildStatus::Failed, Asm, 3, std::nullopt, {asmWarning}, "", Error,
         {TBuildNoteKind::ExitCode, Asm, "", 3}, 1, 1, TBuildVerdict::Failed},
        {"the linker's exit code", TBuildStatus::Failed, Link, 0, 1, {}, "", Error,
         {TBuildNoteKind::ExitCode, Link, "", 1}, 1, 0, TBuildVerdict::Failed},
        {"no object although TASM ended well", TBuildStatus::Failed, Asm, 0, std::nullopt, {}, "V1.OBJ", Error,
         {TBuildNoteKind::NoFile, Asm, "V1.OBJ", 0}, 1, 0, TBuildVerdict::Failed},
        {"no program, errors or not", TBuildStatus::Failed, Link, 0, 0, {asmError}, "V1.EXE", Error,
         {TBuildNoteKind::NoFile, Link, "V1.EXE", 0}, 2, 0, TBuildVerdict::Failed},
        {"the result not written beside the document", TBuildStatus::ProductsNotWritten, Link, 0, 0, {asmWarning}, "",
         Error, {TBuildNoteKind::ProductsNotWritten, Link, "Cannot create file \"/w/v1.exe\". Is a directory", 0}, 1, 1,
         TBuildVerdict::Failed},
        {"the emulator ended during linking", TBuildStatus::NotFinished, Link, 0, std::nullopt, {}, "", Fatal,
         {TBuildNoteKind::NotFinished, Link, "", 0}, 1, 0, TBuildVerdict::Failed},
        {"a hung assembler", TBuildStatus::TimedOut, Asm, std::nullopt, std::nullopt, {asmWarning}, "", Fatal,
         {TBuildNoteKind::TimedOut, Asm, "", 45}, 1, 1, TBuildVerdict::Failed},
        {"stopped", TBuildStatus::Stopped, Asm, std::nullopt, std::nullopt, {asmError}, "", std::nullopt, {}, 1, 0,
         TBuildVerdict::Stopped},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        TBuildOutcome outcome;
        outcome.Status = c.status;
        outcome.LastTool = c.lastTool;
        outcome.AssemblerExitCode = c.assemblerCode;
        outcome.LinkerExitCode = c.linkerCode;
        outcome.Messages = c.messages;
        outcome.MissingFile = c.missingFile;
        outcome.MissingFileTool = c.note.Tool;
        outcome.ProductError = c.note.Kind == TBuildNoteKind::ProductsNotWritten ? c.note.File : "";
        const TBuildReport report = ReportBuild(outcome, 45);

        const size_t notes = c.noteKind ? 1 : 0;
        ASSERT_EQ(report.Rows.size(), c.messages.size() + notes);
        for (size_t i = 0; i < c.messages.size(); ++i) {
            EXPECT_EQ(report.Rows[i].Message, i);
            EXPECT_EQ(report.Rows[i].Kind, c.messages[i].Message.Kind);
        }
        if (c.noteKind) {
            EXPECT_TRUE(report.Rows.back().IsNote());
            EXPECT_EQ(report.Rows.back().Kind, *c.noteKind);
            EXPECT_EQ(report.Rows.back().Note, c.note);
        }
        EXPECT_EQ(report.Errors, c.errors);
        EXPECT_EQ(report.Warnings, c.warnings);
        EXPECT_EQ(report.Verdict, c.verdict);
    }
}

} // namespace
} // namespace korvel
