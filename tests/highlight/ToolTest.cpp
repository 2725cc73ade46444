// korvel-highlight as its users meet it: options, inputs, outputs, messages and exit statuses.
#include "HighlightTestSupport.h"
#include "ToolRunner.h"

#include <gtest/gtest.h>

namespace korvel::test {
namespace {

const std::string Rules = Crlf("<UniHighlighter>\n<Range Name=\"Code\"><CaseSensitive>false</CaseSensitive>\n"
                               "<KW Name=\"Instructions\"><Attri><Fore>$800000</Fore><Style>B</Style></Attri><W>mov</W></KW>\n"
                               "<KW Name=\"Registers\"><Attri><Fore>-16777208</Fore><Back>$00FFFF</Back><Style>IUS</Style>"
                               "</Attri><W>ax</W></KW>\n"
                               "<Range Name=\"Comment\"><OpenSymbol>;</OpenSymbol><CloseOnEol>true</CloseOnEol></Range>\n"
                               "<Range Name=\"String\"><OpenSymbol>'</OpenSymbol><CloseSymbol>'</CloseSymbol>"
                               "<Def><Fore>$0000FF</Fore></Def></Range>\n"
                               "</Range>\n</UniHighlighter>\n");

class Tool : public ::testing::Test {
protected:
    TTemporaryFolder folder;
    std::string rulesPath = folder.Write("rules.hgl", Rules);
};

TEST_F(Tool, PrintsTokenRecordsAndLineEnds) {
    const TToolResult result = RunTool({"--rules", rulesPath}, "Mov ax ; 'x\r\n'ab\r");
    EXPECT_EQ(result.ExitStatus, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    EXPECT_EQ(result.Out, "0\t0\t3\tr:g0\n"
                          "0\t3\t1\tr:def\n"
                          "0\t4\t2\tr:g1\n"
                          "0\t6\t1\tr:def\n"
                          "0\t7\t1\tr.0:def\n"
                          "0\t8\t1\tr.0:def\n"
                          "0\t9\t1\tr.0:def\n"
                          "0\t10\t1\tr.0:def\n"
                          "0\tend\tr\n"
                          "1\t0\t1\tr.1:def\n"
                          "1\t1\t2\tr.1:def\n"
                          "1\tend\tr.1\n"
                          "2\t0\t0\tr.1:def\n"
                          "2\tend\tr.1\n");
}

TEST_F(Tool, SplitsLinesAtEveryKindOfBreak) {
    struct TCase {
        std::string Input;
        std::string Out;
    };
    const TCase cases[] = {
        {"", "0\t0\t0\tr:def\n0\tend\tr\n"},
        {"a\r\n", "0\t0\t1\tr:def\n0\tend\tr\n1\t0\t0\tr:def\n1\tend\tr\n"},
        {"a\rb\nc", "0\t0\t1\tr:def\n0\tend\tr\n1\t0\t1\tr:def\n1\tend\tr\n2\t0\t1\tr:def\n2\tend\tr\n"},
        {"\n\r", "0\t0\t0\tr:def\n0\tend\tr\n1\t0\t0\tr:def\n1\tend\tr\n2\t0\t0\tr:def\n2\tend\tr\n"},
        {std::string("a\0b", 3), "0\t0\t1\tr:def\n0\tend\tr\n"},
    };
    for (const TCase& c : cases) {
        const TToolResult result = RunTool({"--rules", rulesPath, "--format", "tokens", "-"}, c.Input);
        EXPECT_EQ(result.Out, c.Out) << c.Input;
    }
}

TEST_F(Tool, FindsSyntaxHglInTheWorkingDirectory) {
    const TTemporaryFolder workspace;
    const std::string input = workspace.Write("prog.asm", "mov");
    EXPECT_EQ(RunTool({"prog.asm"}, "", workspace.Path()).Out, "0\t0\t3\tr:def\n0\tend\tr\n");
    workspace.Write("Syntax.hgl", Rules);
    EXPECT_EQ(RunTool({"prog.asm"}, "", workspace.Path()).Out, "0\t0\t3\tr:g0\n0\tend\tr\n");
    EXPECT_EQ(RunTool({"--check"}, "", workspace.Path()).Out, "ok\n");
    // --rules wins over the working directory's file.
    const std::string other = folder.Write("other.hgl", "<UniHighlighter></UniHighlighter>");
    EXPECT_EQ(RunTool({"--rules=" + other, input}, "", workspace.Path()).Out, "0\t0\t3\tr:def\n0\tend\tr\n");
}

TEST_F(Tool, CheckOnlyLoadsTheRules) {
    const TToolResult result = RunTool({"--check", "--rules", rulesPath, "no-such-input.asm"});
    EXPECT_EQ(result.ExitStatus, 0);
    EXPECT_EQ(result.Out, "ok\n");
    EXPECT_EQ(result.Err, "");
}

TEST_F(Tool, RejectedRulesPrintTheReadersMessageAlone) {
    struct TCase {
        std::string Rules;
        std::string Err;
    };
    const TCase cases[] = {
        {Crlf("<UniHighlighter>\n<Range>\n<Comment>"), "Tag \"Comment\" is unknown (line 2)\n"},
        {"", "Highlighter header tag (\"<UniHighlighter>\") was not found.\n"},
        // The message stays on one line whatever bytes the file puts into it.
        {"<UniHighlighter><Range><a\nb\x1b[31m>", "Tag \"a?b?[31m\" is unknown (line 0)\n"},
    };
    for (const TCase& c : cases) {
        const std::string path = folder.Write("bad.hgl", c.Rules);
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"--rules", path, "--check"}, std::vector<std::string>{"--rules", path}}) {
            const TToolResult result = RunTool(arguments, "mov");
            EXPECT_EQ(result.ExitStatus, 2);
            EXPECT_EQ(result.Out, "");
            EXPECT_EQ(result.Err, c.Err);
        }
    }
    const TToolResult missing = RunTool({"--rules", folder.Path() + "/missing.hgl"});
    EXPECT_EQ(missing.ExitStatus, 2);
    EXPECT_EQ(missing.Out, "");
    EXPECT_EQ(missing.Err, "Cannot open file \"" + folder.Path() + "/missing.hgl\". No such file or directory.\n");
}

TEST_F(Tool, UnreadableInputIsAnError) {
    for (const char* threads : {"1", "2"}) {
        const TToolResult result = RunTool({"--rules", rulesPath, "--threads", threads, folder.Path() + "/missing.asm"});
        EXPECT_EQ(result.ExitStatus, 1);
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(result.Err, "korvel-highlight: Cannot open file \"" + folder.Path() +
                                  "/missing.asm\". No such file or directory.\n");
    }
}

TEST_F(Tool, WrongCommandLines) {
    const std::vector<std::string> wrong[] = {{"--colour"},        {"--format", "pdf"},  {"--rules"},
                                              {"a.asm", "b.asm"}, {"--threads", "0"},   {"--threads=x"},
                                              {"--threads", "-2"}};
    for (const std::vector<std::string>& arguments : wrong) {
        const TToolResult result = RunTool(arguments);
        EXPECT_EQ(result.ExitStatus, 64) << arguments.front();
        EXPECT_EQ(result.Out, "");
        EXPECT_NE(result.Err.find("korvel-highlight --help"), std::string::npos) << result.Err;
    }
}

TEST_F(Tool, HelpExplainsTheFormats) {
    const TToolResult result = RunTool({"--help"});
    EXPECT_EQ(result.ExitStatus, 0);
    for (const char* part : {"--rules FILE", "--format tokens", "LINE START LENGTH ATTR", "LINE end PATH", "PATH:gK",
                             "--threads N", "--check", "./Syntax.hgl", "Exit status"}) {
        EXPECT_NE(result.Out.find(part), std::string::npos) << part;
    }
}

TEST_F(Tool, AnsiListingChangesColourOnlyWhereTheLookChanges) {
    const TToolResult result = RunTool({"--rules", rulesPath, "--format", "ansi"}, "mov ax ax\n'\xE0 b'\n;a b\n");
    EXPECT_EQ(result.ExitStatus, 0) << result.Err;
    // The blank after "mov" shows the same bold or not; the one between the two "ax" shows their
    // background and lines only inside them. The string's tokens are one run, and each line ends
    // in the terminal's own colours.
    EXPECT_EQ(result.Out, "\x1b[38;2;0;0;128;1mmov \x1b[0;38;2;0;0;0;48;2;255;255;0;3;4;9max\x1b[0m "
                          "\x1b[38;2;0;0;0;48;2;255;255;0;3;4;9max\x1b[0m\n"
                          // Not UTF-8: read as Windows-1251.
                          "\x1b[38;2;255;0;0m'\xD0\xB0 b'\x1b[0m\n"
                          ";a b\n");
}

TEST_F(Tool, HtmlListingIsAStandalonePage) {
    const TToolResult result = RunTool({"--rules", rulesPath, "--format", "html"}, "mov <a&b>\n'x y'\n\x01");
    EXPECT_EQ(result.ExitStatus, 0) << result.Err;
    const std::string& page = result.Out;
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(page.find("<title>standard input</title>"), std::string::npos);
    // A class for every look of the rules, in the order of the rules.
    EXPECT_NE(page.find(".s1 { color:#000080;font-weight:bold; }\n"
                        ".s2 { color:#000000;background-color:#ffff00;font-style:italic;"
                        "text-decoration: underline line-through; }\n"
                        ".s3 { color:#ff0000; }\n"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<pre><span class=\"s1\">mov </span>&lt;a&amp;b&gt;\n"
                        "<span class=\"s3\">'x y'</span>\n"
                        "&#xFFFD;</pre>\n</body>\n</html>\n"),
              std::string::npos)
        << page;
}

TEST_F(Tool, ThreadsChangeNothingInTheOutput) {
    // Over a megabyte, so that the text is cut into pieces; the string runs over line ends.
    std::string input;
    while (input.size() < (2u << 20) + 4096) input += "mov ax, 1 ; ax\r\n'a\nb' mov\n\n";
    // A file is read by the threads themselves as it is listed; its page is titled by its name.
    const std::string inputPath = folder.Write("input.asm", input);
    for (const char* format : {"tokens", "ansi", "html"}) {
        const TToolResult one = RunTool({"--rules", rulesPath, "--format", format, "--threads", "1", inputPath});
        ASSERT_EQ(one.ExitStatus, 0) << one.Err;
        for (const char* threads : {"2", "3"}) {
            const TToolResult several = RunTool({"--rules", rulesPath, "--format", format, "--threads", threads, inputPath});
            EXPECT_EQ(several.ExitStatus, 0) << several.Err;
            EXPECT_TRUE(several.Out == one.Out) << format << " on " << threads << " threads";
            const TToolResult piped = RunTool({"--rules", rulesPath, "--format", format, "--threads", threads}, input);
            EXPECT_EQ(piped.ExitStatus, 0) << piped.Err;
            // The page's title names the input, so only the other formats are the same from a pipe.
            if (std::string_view(format) != "html") {
                EXPECT_TRUE(piped.Out == one.Out) << format << " from a pipe";
            }
        }
    }
}

} // namespace
} // namespace korvel::test
