// korvel-highlight as its users meet it: options, inputs, outputs, messages and exit statuses.
#include "HighlightTestSupport.h"
#include "TextCodec.h"
#include "ToolRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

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
    EXPECT_NE(page.find("<pre>\n<span class=\"s1\">mov </span>&lt;a&amp;b&gt;\n"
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

// What a source file holds must never steer the terminal that shows it (clear the screen, set the
// window's title) nor break the page: controls other than the tab are shown, not passed on.
TEST_F(Tool, ControlCharactersAreShownNotPassedOn) {
    struct TCase {
        const char* Format;
        std::string Input;
        std::string Shown;
    };
    const TCase cases[] = {
        {"ansi", "x\x1b]0;owned\x07y", "x^[]0;owned^Gy"},
        {"ansi", "a\x1b[2Jb", "a^[[2Jb"},
        {"ansi", std::string("n\0u\x7fl", 5), "n^@u^?l"},
        {"ansi", "c1 \xc2\x9b" "31m \xc2\xa9", "c1 <U+009B>31m \xc2\xa9"},            // C1 CSI; the copyright sign stays
        {"ansi", "cp \xcf\x98\xf0\x1b", "cp \xd0\x9f<U+0098>\xd1\x80^["},               // Windows-1251 text
        {"ansi", "tab\tstays, sixteen bytes and more before \x1b", "tab\tstays, sixteen bytes and more before ^["},
        {"html", "d\x7f" "e\xc2\x85" "f", "d&#xFFFD;e&#xFFFD;f"},
        {"html", "w\xcf\x98\xf0", "w\xd0\x9f&#xFFFD;\xd1\x80"},
    };
    for (const TCase& c : cases) {
        const TToolResult result = RunTool({"--rules", rulesPath, "--format", c.Format}, c.Input);
        EXPECT_EQ(result.ExitStatus, 0) << result.Err;
        EXPECT_NE(result.Out.find(c.Shown), std::string::npos) << c.Format << ": " << result.Out;
        // Only the listing's own colour escapes and line breaks remain of the controls.
        std::string rest = result.Out;
        for (size_t escape = rest.find("\x1b["); escape != std::string::npos; escape = rest.find("\x1b[", escape)) {
            const size_t end = rest.find('m', escape);
            ASSERT_NE(end, std::string::npos) << rest;
            rest.erase(escape, end + 1 - escape);
        }
        for (size_t i = 0; i < rest.size(); ++i) {
            const auto byte = static_cast<unsigned char>(rest[i]);
            EXPECT_FALSE((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F) << c.Format << " byte " << i;
            if (byte == 0xC2 && i + 1 < rest.size()) {
                const auto next = static_cast<unsigned char>(rest[i + 1]);
                EXPECT_FALSE(next >= 0x80 && next < 0xA0) << c.Format << " C1 at " << i;
            }
        }
    }
}

TEST_F(Tool, PageKeepsALeadingEmptyLine) {
    const TToolResult result = RunTool({"--rules", rulesPath, "--format", "html"}, "\nfirst\n");
    // A page drops one line break right after <pre>, so the listing puts one there of its own.
    EXPECT_NE(result.Out.find("<pre>\n\nfirst\n</pre>"), std::string::npos) << result.Out;
}

TEST_F(Tool, PipeAndFileReadTextThatIsNotUtf8Alike) {
    // Mostly UTF-8, so that a guess of the encoding would take it for UTF-8, and a piece of it
    // read before the bad byte could be taken for UTF-8 too.
    std::string input;
    while (input.size() < (3u << 20)) input += "mov ax, 1 ; \xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\n";
    input += "bad \xcf\xf0\n";
    const std::string inputPath = folder.Write("input.asm", input);
    for (const char* format : {"ansi", "html"}) {
        const TToolResult fromFile = RunTool({"--rules", rulesPath, "--format", format, inputPath});
        const TToolResult fromPipe = RunTool({"--rules", rulesPath, "--format", format}, input);
        ASSERT_EQ(fromFile.ExitStatus, 0) << fromFile.Err;
        ASSERT_EQ(fromPipe.ExitStatus, 0) << fromPipe.Err;
        EXPECT_TRUE(IsValidUtf8(fromPipe.Out)) << format;
        EXPECT_TRUE(IsValidUtf8(fromFile.Out)) << format;
        std::string titled = fromPipe.Out;
        const std::string pipeTitle = "<title>standard input</title>";
        if (const size_t at = titled.find(pipeTitle); at != std::string::npos) {
            titled.replace(at, pipeTitle.size(), "<title>" + inputPath + "</title>");
        }
        EXPECT_TRUE(titled == fromFile.Out) << format;
    }
}

TEST_F(Tool, PageTitleIsUtf8WhateverTheFileName) {
    const std::string inputPath = folder.Write("\xcf\xf0\xe8 <1>.asm", "mov ax\n");
    const TToolResult result = RunTool({"--rules", rulesPath, "--format", "html", inputPath});
    ASSERT_EQ(result.ExitStatus, 0) << result.Err;
    EXPECT_TRUE(IsValidUtf8(result.Out));
    EXPECT_NE(result.Out.find("\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd &lt;1&gt;.asm</title>"), std::string::npos) << result.Out;
}

TEST_F(Tool, ThreadsBeyondTheProcessorsCostNoMemory) {
    std::string input;
    while (input.size() < (4u << 20)) input += "mov ax, 1 ; ax\n";
    const std::string inputPath = folder.Write("input.asm", input);
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    const TToolResult fitting = RunTool({"--rules", rulesPath, "--threads", std::to_string(processors), inputPath});
    const TToolResult many = RunTool({"--rules", rulesPath, "--threads", "5000", inputPath});
    ASSERT_EQ(many.ExitStatus, 0) << many.Err;
    EXPECT_TRUE(many.Out == fitting.Out);
    // Each thread beyond the processors would hold pieces and buffers of its own: some 500 MB for
    // these 5000. How much the fitting threads hold varies with how far they run ahead, so the
    // bound leaves room for that.
    EXPECT_LT(many.PeakKilobytes, fitting.PeakKilobytes * 2 + 64 * 1024)
        << many.PeakKilobytes << " KB with 5000 threads, " << fitting.PeakKilobytes << " KB with " << processors;
}

} // namespace
} // namespace korvel::test
