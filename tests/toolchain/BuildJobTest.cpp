// A build's private folder and what becomes of the tools' work, with the emulator played by the
// test: it writes what the tools would have written, then the job finishes.
#include "BuildJob.h"
#include "BuildReport.h"
#include "FileIO.h"
#include "RunJob.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace korvel {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) { return ReadFileBytes(path.string()); }

class BuildJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        documents_ = temporary_.Path() / "Мои программы с пробелами";
        tools_ = temporary_.Path() / "Инструменты";
        fs::create_directories(documents_);
        fs::create_directories(tools_);
        for (const char* tool : {"tasm.exe", "TLINK.EXE"}) std::ofstream(tools_ / tool) << "MZ";
        document_ = (documents_ / "Очень длинное имя программы.v1.asm").string();
        std::ofstream(document_, std::ios::binary) << "\t.model small\r\n\t.code\r\nstart:\r\n\tend start\r\n";
    }

    TBuildRequest Request(bool clean = false) const {
        TBuildRequest request;
        request.DocumentPath = document_;
        request.Tools = FindToolChain(tools_.string(), "");
        request.Clean = clean;
        return request;
    }

    // What the emulator leaves in the folder: the tools' output files, exit codes, products.
    static void Leave(const TBuildJob& job, const std::string& name, const std::string& bytes) {
        std::ofstream(fs::path(job.Folder()) / name, std::ios::binary) << bytes;
    }

    test::TemporaryFolder temporary_;
    fs::path documents_;
    fs::path tools_;
    std::string document_;
};

TEST_F(BuildJobTest, ThePrivateFolderHoldsTheSourceUnderAShortNameAndLinksToTheUsersFolders) {
    TBuildJob job(Request());
    job.Prepare();
    const fs::path folder = job.Folder();
    EXPECT_TRUE(IsPlainAsciiPath(folder.string()));
    EXPECT_EQ(job.Plan().SourceName, "V1.ASM");
    EXPECT_EQ(job.Plan().ProgramName, "V1.EXE");
    EXPECT_EQ(ReadAll(folder / "V1.ASM"), ReadAll(document_));
    EXPECT_EQ(fs::read_symlink(folder / "SRC"), documents_);
    EXPECT_EQ(fs::read_symlink(folder / "TOOLS"), tools_);
    EXPECT_EQ(ReadAll(folder / "KORVEL.BAT"), BuildScript(job.Plan()));
    EXPECT_EQ(ReadAll(folder / "KORVEL.CFG"), EmulatorConfiguration(true, BuildAutoexec(folder.string())));

    const TEmulatorSession session = job.Session();
    EXPECT_TRUE(session.Headless);
    EXPECT_EQ(session.ConfigurationPath, (folder / "KORVEL.CFG").string());
    EXPECT_EQ(session.PrivateHome, (folder / "HOME").string());
    EXPECT_TRUE(fs::is_directory(folder / "HOME"));
}

TEST_F(BuildJobTest, TheFolderGoesWithTheJobAndTheLinkedFoldersStay) {
    fs::path folder;
    {
        TBuildJob job(Request());
        job.Prepare();
        folder = job.Folder();
        fs::create_directories(folder / ".config" / "dosbox"); // an emulator may leave such things
    }
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::exists(document_));
    EXPECT_TRUE(fs::exists(tools_ / "tasm.exe"));
}

TEST_F(BuildJobTest, ASuccessfulBuildPutsTheObjectAndTheProgramBesideTheDocument) {
    TBuildJob job(Request());
    job.Prepare();
    Leave(job, "ASM.OUT", "Turbo Assembler  Version 4.1\r\n\r\nAssembling file:   V1.ASM\r\n"
                          "*Warning* V1.ASM(3) Open procedure: MAIN\r\n");
    Leave(job, "ASM.RC", "0\r\n");
    Leave(job, "V1.OBJ", "object");
    Leave(job, "LINK.OUT", "Turbo Link  Version 7.1\r\n");
    Leave(job, "LINK.RC", "0\r\n");
    Leave(job, "V1.EXE", "MZprogram");

    const TBuildOutcome outcome = job.Finish({});
    EXPECT_EQ(outcome.Status, TBuildStatus::Succeeded);
    EXPECT_EQ(outcome.LastTool, TBuildTool::Linker);
    EXPECT_EQ(outcome.AssemblerExitCode, 0);
    EXPECT_EQ(outcome.LinkerExitCode, 0);
    const std::string program = (documents_ / "Очень длинное имя программы.v1.exe").string();
    EXPECT_EQ(outcome.ProgramPath, program);
    EXPECT_EQ(ReadAll(program), "MZprogram");
    EXPECT_EQ(ReadAll(documents_ / "Очень длинное имя программы.v1.obj"), "object");
    ASSERT_EQ(outcome.Messages.size(), 1u);
    EXPECT_EQ(outcome.Messages[0].Message.Line, 3);
    EXPECT_EQ(outcome.Messages[0].Path, document_);
    EXPECT_NE(outcome.RawOutput.find("C:\\>C:\\TOOLS\\TASM.EXE /iC:\\SRC V1.ASM,V1.OBJ\r\nTurbo Assembler"),
              std::string::npos);
    EXPECT_NE(outcome.RawOutput.find("C:\\>C:\\TOOLS\\TLINK.EXE V1.OBJ,V1.EXE\r\nTurbo Link"), std::string::npos);
}

TEST_F(BuildJobTest, ADebugInKorvelBuildPutsTheListingAndTheMapBesideTheDocument) {
    TBuildRequest request = Request();
    request.ListingAndMap = true;
    TBuildJob job(request);
    job.Prepare();
    EXPECT_EQ(job.Plan().ListingName, "V1.LST");
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
             {"ASM.RC", "0\r\n"}, {"V1.OBJ", "object"}, {"V1.LST", "listing"}, {"LINK.RC", "0\r\n"},
             {"V1.EXE", "MZprogram"}, {"V1.MAP", "map"}}) {
        Leave(job, name, bytes);
    }
    const TBuildOutcome outcome = job.Finish({});
    EXPECT_EQ(outcome.Status, TBuildStatus::Succeeded);
    const fs::path listing = documents_ / "Очень длинное имя программы.v1.lst";
    const fs::path map = documents_ / "Очень длинное имя программы.v1.map";
    EXPECT_EQ(outcome.ListingPath, listing.string());
    EXPECT_EQ(outcome.MapPath, map.string());
    EXPECT_EQ(ReadAll(listing), "listing");
    EXPECT_EQ(ReadAll(map), "map");

    // A linker that wrote no map: the tools' work cannot be debugged, and the build says so.
    TBuildJob again(request);
    again.Prepare();
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
             {"ASM.RC", "0\r\n"}, {"V1.OBJ", "object"}, {"V1.LST", "listing"}, {"LINK.RC", "0\r\n"},
             {"V1.EXE", "MZprogram"}}) {
        Leave(again, name, bytes);
    }
    EXPECT_EQ(again.Finish({}).Status, TBuildStatus::ProductsNotWritten);
}

TEST_F(BuildJobTest, EveryWayABuildFails) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> left; // files the tools left
        TEmulatorEnd end;
        TBuildStatus status;
        TBuildTool lastTool;
        std::string missingFile;
    };
    const std::pair<std::string, std::string> assembled[] = {{"ASM.RC", "0\r\n"}, {"V1.OBJ", "o"}};
    const Case cases[] = {
        {"assembler errors", {{"ASM.OUT", "**Error** V1.ASM(2) Undefined symbol: X\r\n"}, {"ASM.RC", "0\r\n1\r\n"}},
         {}, TBuildStatus::Failed, TBuildTool::Assembler, ""},
        {"no object", {{"ASM.RC", "0\r\n"}}, {}, TBuildStatus::Failed, TBuildTool::Assembler, "V1.OBJ"},
        {"linker errors", {assembled[0], assembled[1], {"LINK.OUT", "Error: Undefined symbol X in module V1.ASM\r\n"},
                           {"LINK.RC", "0\r\n1\r\n2\r\n"}},
         {}, TBuildStatus::Failed, TBuildTool::Linker, ""},
        {"no program", {assembled[0], assembled[1], {"LINK.RC", "0\r\n"}}, {}, TBuildStatus::Failed, TBuildTool::Linker,
         "V1.EXE"},
        // The assembler said all was well but left no object file (it wrote to a device, say):
        // the linker could not read it, yet the file missing is the assembler's.
        {"no object, though the linker ran",
         {{"ASM.RC", "0\r\n"}, {"LINK.OUT", "Fatal: Bad object file record in V1.OBJ\r\n"}, {"LINK.RC", "0\r\n1\r\n2\r\n"}},
         {}, TBuildStatus::Failed, TBuildTool::Linker, "V1.OBJ"},
        {"assembler never ended", {}, {}, TBuildStatus::NotFinished, TBuildTool::Assembler, ""},
        {"linker never ended", {assembled[0], assembled[1]}, {}, TBuildStatus::NotFinished, TBuildTool::Linker, ""},
        {"emulator failed", {}, {false, false, true, "Exit to error: no video"}, TBuildStatus::NotFinished,
         TBuildTool::Assembler, ""},
        {"assembler hung", {}, {true, false, false, ""}, TBuildStatus::TimedOut, TBuildTool::Assembler, ""},
        {"linker hung", {assembled[0], assembled[1]}, {true, false, false, ""}, TBuildStatus::TimedOut,
         TBuildTool::Linker, ""},
        {"stopped", {}, {false, true, false, ""}, TBuildStatus::Stopped, TBuildTool::Assembler, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBuildJob job(Request());
        job.Prepare();
        for (const auto& [name, bytes] : c.left) Leave(job, name, bytes);
        const TBuildOutcome outcome = job.Finish(c.end);
        EXPECT_EQ(outcome.Status, c.status);
        EXPECT_EQ(outcome.LastTool, c.lastTool);
        EXPECT_EQ(outcome.MissingFile, c.missingFile);
        if (!c.missingFile.empty()) {
            // The note names the tool that should have written the file.
            const TBuildReport report = ReportBuild(outcome, 60);
            ASSERT_TRUE(!report.Rows.empty() && report.Rows.back().IsNote());
            EXPECT_EQ(report.Rows.back().Note.Kind, TBuildNoteKind::NoFile);
            EXPECT_EQ(report.Rows.back().Note.Tool, c.missingFile == "V1.OBJ" ? TBuildTool::Assembler : TBuildTool::Linker);
        }
        EXPECT_TRUE(outcome.ProgramPath.empty());
        EXPECT_FALSE(fs::exists(documents_ / "Очень длинное имя программы.v1.exe"));
        EXPECT_FALSE(fs::exists(documents_ / "Очень длинное имя программы.v1.obj"));
        if (c.end.Failed) {
            EXPECT_NE(outcome.RawOutput.find("Exit to error: no video"), std::string::npos);
        }
    }
}

TEST_F(BuildJobTest, AProgramThatCannotBePutBesideTheDocumentFailsTheBuildAndKeepsTheMessages) {
    TBuildJob job(Request());
    job.Prepare();
    Leave(job, "ASM.OUT", "*Warning* V1.ASM(3) Open procedure: MAIN\r\n");
    Leave(job, "ASM.RC", "0\r\n");
    Leave(job, "V1.OBJ", "object");
    Leave(job, "LINK.RC", "0\r\n");
    Leave(job, "V1.EXE", "MZprogram");
    // Something took the program's place while the tools ran.
    fs::create_directory(documents_ / "Очень длинное имя программы.v1.exe");

    const TBuildOutcome outcome = job.Finish({});
    EXPECT_EQ(outcome.Status, TBuildStatus::ProductsNotWritten);
    EXPECT_TRUE(outcome.ProgramPath.empty());
    EXPECT_NE(outcome.ProductError.find("Очень длинное имя программы.v1.exe"), std::string::npos) << outcome.ProductError;
    ASSERT_EQ(outcome.Messages.size(), 1u);
    EXPECT_EQ(outcome.Messages[0].Message.Text, "Open procedure: MAIN");

    const TBuildReport report = ReportBuild(outcome, 60);
    ASSERT_EQ(report.Rows.size(), 2u);
    EXPECT_EQ(report.Rows[1].Note.Kind, TBuildNoteKind::ProductsNotWritten);
    EXPECT_EQ(report.Rows[1].Note.File, outcome.ProductError);
    EXPECT_EQ(report.Errors, 1);
    EXPECT_EQ(report.Verdict, TBuildVerdict::Failed);
}

TEST_F(BuildJobTest, ErrorsAreCountedWithTheirFilesAndExitCodes) {
    std::ofstream(documents_ / "io.inc") << "x";
    TBuildJob job(Request());
    job.Prepare();
    Leave(job, "ASM.OUT", "**Error** V1.ASM(4) Undefined symbol: X\r\n**Error** C:\\SRC\\IO.INC(2) Bad\r\n"
                          "*Warning* NOWHERE.INC(1) Odd\r\n");
    Leave(job, "ASM.RC", "0\r\n1\r\n");
    const TBuildOutcome outcome = job.Finish({});
    EXPECT_EQ(outcome.AssemblerExitCode, 1);
    EXPECT_EQ(outcome.LinkerExitCode, std::nullopt);
    ASSERT_EQ(outcome.Messages.size(), 3u);
    EXPECT_EQ(outcome.Messages[0].Path, document_);
    EXPECT_EQ(outcome.Messages[1].Path, (documents_ / "io.inc").string());
    EXPECT_EQ(outcome.Messages[2].Path, "");
    EXPECT_EQ(outcome.RawOutput.find("TLINK"), std::string::npos); // the linker never ran
}

TEST_F(BuildJobTest, IncludedFilesGoInUnderShortNamesAndTheirMessagesLeadBack) {
    std::ofstream(documents_ / "Макросы для ввода и вывода.inc") << "; io\r\nx db 1\r\n";
    std::ofstream(document_, std::ios::binary) << "\t.model small\r\n\tinclude \"Макросы для ввода и вывода.inc\"\r\n\tend\r\n";
    TBuildJob job(Request());
    job.Prepare();
    const fs::path folder = job.Folder();
    EXPECT_EQ(ReadAll(folder / "V1.ASM"), "\t.model small\r\n\tinclude INC~1.INC\r\n\tend\r\n");
    EXPECT_EQ(ReadAll(folder / "INC~1.INC"), "; io\r\nx db 1\r\n");
    Leave(job, "ASM.OUT", "*Warning* INC~1.INC(2) Open segment\r\n**Error** V1.ASM(3) Bad\r\n");
    Leave(job, "ASM.RC", "0\r\n1\r\n");
    const TBuildOutcome outcome = job.Finish({});
    ASSERT_EQ(outcome.Messages.size(), 2u);
    EXPECT_EQ(outcome.Messages[0].Path, (documents_ / "Макросы для ввода и вывода.inc").string());
    EXPECT_EQ(outcome.Messages[1].Path, document_);
}

TEST_F(BuildJobTest, AProductThatIsAnIncludedFileIsRefused) {
    const fs::path program = documents_ / "Очень длинное имя программы.v1.exe";
    std::ofstream(program) << "; not a program\r\n";
    std::ofstream(document_, std::ios::binary) << "\tinclude \"Очень длинное имя программы.v1.exe\"\r\n";
    for (const bool clean : {false, true}) {
        TBuildJob job(Request(clean));
        try {
            job.Prepare();
            ADD_FAILURE() << "not refused";
        } catch (const TProductRefusal& refusal) {
            EXPECT_EQ(refusal.Reason(), TProductRefusal::TReason::IsAnIncludedFile);
            EXPECT_EQ(refusal.Product(), program.string());
        }
        EXPECT_EQ(ReadAll(program), "; not a program\r\n");
    }
}

TEST_F(BuildJobTest, MakeRemovesTheOldProductsFirstAndBuildLeavesThem) {
    for (const char* name : {"Очень длинное имя программы.v1.OBJ", "Очень длинное имя программы.v1.com",
                             "Очень длинное имя программы.v1.exe", "other.exe"}) {
        std::ofstream(documents_ / name) << "old";
    }
    TBuildJob build(Request(false));
    build.Prepare();
    EXPECT_TRUE(fs::exists(documents_ / "Очень длинное имя программы.v1.com"));

    TBuildJob make(Request(true));
    make.Prepare();
    EXPECT_FALSE(fs::exists(documents_ / "Очень длинное имя программы.v1.OBJ"));
    EXPECT_FALSE(fs::exists(documents_ / "Очень длинное имя программы.v1.com"));
    EXPECT_FALSE(fs::exists(documents_ / "Очень длинное имя программы.v1.exe"));
    EXPECT_TRUE(fs::exists(documents_ / "other.exe"));
    EXPECT_TRUE(fs::exists(document_));
}

TEST_F(BuildJobTest, ATinyModelSourceBecomesACom) {
    std::ofstream(document_, std::ios::binary) << "\t.model tiny\r\n\t.code\r\n\torg 100h\r\nstart:\r\n\tend start\r\n";
    TBuildJob job(Request());
    job.Prepare();
    EXPECT_EQ(job.Plan().ProgramName, "V1.COM");
    EXPECT_EQ(job.Plan().Kind, TProgramKind::Com);
    Leave(job, "ASM.RC", "0\r\n");
    Leave(job, "V1.OBJ", "o");
    Leave(job, "LINK.RC", "0\r\n");
    Leave(job, "V1.COM", "\xB4\x4C\xCD\x21");
    EXPECT_EQ(job.Finish({}).ProgramPath, (documents_ / "Очень длинное имя программы.v1.com").string());
}

TEST_F(BuildJobTest, AMissingDocumentFailsToPrepare) {
    TBuildRequest request = Request();
    request.DocumentPath = (documents_ / "gone.asm").string();
    TBuildJob job(request);
    EXPECT_THROW(job.Prepare(), std::runtime_error);
}

TEST_F(BuildJobTest, ARunSeesTheDocumentsFolderAsCAndTheProgramUnderAShortName) {
    std::ofstream(tools_ / "TD.EXE") << "MZ";
    const std::string program = (documents_ / "Очень длинное имя программы.v1.exe").string();
    std::ofstream(program) << "MZ";
    TRunRequest request;
    request.ProgramPath = program;
    request.DocumentPath = document_;
    request.Parameters = "-v 5";
    request.Debug = true;
    request.Tools = FindToolChain(tools_.string(), "");
    TRunJob job(request);
    ASSERT_EQ(job.Check().Problem, TParametersCheck::TProblem::None);
    job.Prepare();
    const fs::path folder = job.Folder();
    EXPECT_EQ(job.Plan().ProgramName, "V1.EXE");
    EXPECT_EQ(fs::read_symlink(folder / "WORK"), documents_);
    EXPECT_EQ(fs::read_symlink(folder / "V1.EXE"), program);
    EXPECT_EQ(fs::read_symlink(folder / "V1.ASM"), document_);
    EXPECT_EQ(fs::read_symlink(folder / "TOOLS"), tools_);
    EXPECT_EQ(ReadAll(folder / "KORVEL.BAT"), RunScript(job.Plan()));
    EXPECT_NE(ReadAll(folder / "KORVEL.BAT").find("D:\\TOOLS\\TD.EXE D:\\V1.EXE -v 5\r\n"), std::string::npos);
    EXPECT_FALSE(job.Session().Headless);

    request.Parameters = "> NUL";
    EXPECT_EQ(TRunJob(request).Check().Problem, TParametersCheck::TProblem::Character);
}

} // namespace
} // namespace korvel
