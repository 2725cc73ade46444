/*
 * Checks the editor model through marked text, where "|" is the caret and "^" the selection
 * anchor, as ParseMarked reads a case and Marked renders the model. Prepare loads bytes, sets
 * options and then the selection, so each case starts with no undo step and with the caret placed
 * under the options being tested. Table-driven tests run each command or caret move on a fresh
 * model and compare the rendering afterwards, and for edits also after Undo and Redo. Further
 * tests cover undo grouping, line-break bytes, text changed outside the undo list, selection
 * length, encodings and read-only mode.
 */
#include "EditorModel.h"

#include "FakeHighlighter.h"
#include "MarkedText.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvel {
namespace {

using test::Marked;
using test::ParseMarked;
using test::TMarkedText;

// The same options the editor page gives its editor: the defaults with the caret kept within the
// line.
const TEditorOptions PageOptions = DefaultEditorOptions - eoScrollPastEol;

// LoadFromBytes clears the undo and redo lists and puts the caret at {0, 0}. Options go in before
// the selection so that a caret past the line end is clamped, or kept, as the case's options
// decide.
void Prepare(TEditorModel& model, std::string_view marked, TEditorOptions options = PageOptions) {
    const TMarkedText parsed = ParseMarked(marked);
    model.Lines().LoadFromBytes(parsed.Text);
    model.SetOptions(options);
    model.SetSelection(parsed.Anchor, parsed.Caret);
}

// One row of a table: the marked text before, the command, and the marked text expected after.
// Rows that leave Options out run with PageOptions.
struct TCommandCase {
    const char* Before;
    std::function<void(TEditorModel&)> Command;
    const char* After;
    TEditorOptions Options = PageOptions;
};

// Typed text is UTF-32, while the lines and the marked strings hold bytes in the lines' encoding.
void Type(TEditorModel& m, const char32_t* text) { m.TypeText(text); }
// Captures by value so the returned command can sit in a table row. With extend set, the move
// drags the caret and leaves the anchor, as "a|bc" becomes "a^b|c".
auto Move(TCaretMove move, bool extend = false) {
    return [=](TEditorModel& m) { m.MoveCaret(move, extend); };
}

TEST(EditorModelTest, CommandsLeaveTextAndCaretAsExpectedAndUndoPutsBothBack) {
    // Without smart tabs, Tab pads to the next tab stop: "ab" at column 2 gets six spaces to reach
    // column 8.
    const TEditorOptions noSmart = PageOptions - eoSmartTabs;
    // With tabs-to-spaces also off, the same Tab inserts one tab character.
    const TEditorOptions plainTabs = PageOptions - eoSmartTabs - eoTabsToSpaces;
    // Smart Tab aligns to the next word start of the nearest non-empty line above: from column 0
    // under "mov  ax, 1" it goes to 5 ("ax"), then to 9 ("1"). With a multi-line selection, Tab
    // indents each selected line but one whose selection only reaches column 0. Smart Backspace
    // returns to the indent above, so eight spaces under "    mov" shrink to four.
    const TCommandCase cases[] = {
        // typing
        {"ab|c", [](TEditorModel& m) { Type(m, U"X"); }, "abX|c"},
        {"a^bc|d", [](TEditorModel& m) { Type(m, U"X"); }, "aX|d"},
        {"a|bc", [](TEditorModel& m) { m.SetInsertMode(false); Type(m, U"XYZ"); }, "aXYZ|"},
        {"|x", [](TEditorModel& m) { Type(m, U"\u043F\u0440"); }, "\xD0\xBF\xD1\x80|x"},
        {"ab|", [](TEditorModel& m) { m.InsertText("1\r\n2\n3"); }, "ab1\n2\n3|"},
        // Enter
        {"    mov|ax", [](TEditorModel& m) { m.NewLine(); }, "    mov\n    |ax"},
        {"  |  x", [](TEditorModel& m) { m.NewLine(); }, "  \n  |  x"},
        {"\t  |", [](TEditorModel& m) { m.NewLine(); }, "\t  \n\t  |"},
        {"    mov|ax", [](TEditorModel& m) { m.NewLine(); }, "    mov\n|ax", PageOptions - eoAutoIndent},
        {"a^bc|d", [](TEditorModel& m) { m.NewLine(); }, "a\n|d"},
        // Tab and Shift+Tab
        {"mov  ax, 1\n|", [](TEditorModel& m) { m.Tab(); }, "mov  ax, 1\n     |"},
        {"mov  ax, 1\n     |", [](TEditorModel& m) { m.Tab(); }, "mov  ax, 1\n         |"},
        {"mov  ax, 1\n\n|", [](TEditorModel& m) { m.Tab(); }, "mov  ax, 1\n\n     |"},
        {"ab|", [](TEditorModel& m) { m.Tab(); }, "ab      |", noSmart},
        {"ab|", [](TEditorModel& m) { m.Tab(); }, "ab\t|", plainTabs},
        {"mov     ax\n|", [](TEditorModel& m) { m.Tab(); }, "mov     ax\n\t|", PageOptions - eoTabsToSpaces},
        {"^ab\ncd\n|ef", [](TEditorModel& m) { m.Tab(); }, "^        ab\n        cd\n|ef"},
        {"x^ab\n\ncd|", [](TEditorModel& m) { m.Tab(); }, "        x^ab\n\n        cd|"},
        {"        a|b", [](TEditorModel& m) { m.ShiftTab(); }, "a|b"},
        {"\t\tx|", [](TEditorModel& m) { m.ShiftTab(); }, "\tx|"},
        {"^  a\n   b|", [](TEditorModel& m) { m.ShiftTab(); }, "^a\nb|"},
        // Backspace and Delete
        {"    mov\n        |x", [](TEditorModel& m) { m.Backspace(); }, "    mov\n    |x"},
        {"    |x", [](TEditorModel& m) { m.Backspace(); }, "|x"},
        {"  mov\n\t|x", [](TEditorModel& m) { m.Backspace(); }, "  mov\n  |x"},
        {"    mov\n        |x", [](TEditorModel& m) { m.Backspace(); }, "    mov\n       |x", PageOptions - eoSmartTabDelete},
        {"ab\n|cd", [](TEditorModel& m) { m.Backspace(); }, "ab|cd"},
        {"\xD0\xBF\xD1\x80|x", [](TEditorModel& m) { m.Backspace(); }, "\xD0\xBF|x"},
        {"ab|\ncd", [](TEditorModel& m) { m.DeleteChar(); }, "ab|cd"},
        {"|\xD0\xBF\xD1\x80", [](TEditorModel& m) { m.DeleteChar(); }, "|\xD1\x80"},
        {"mov| ax, 1", [](TEditorModel& m) { m.DeleteWordRight(); }, "mov|ax, 1"},
        {"mov ax|, 1", [](TEditorModel& m) { m.DeleteWordLeft(); }, "mov |, 1"},
        // Ctrl+Y
        {"a\nb|b\nc", [](TEditorModel& m) { m.DeleteLine(); }, "a\n|c"},
        {"a\nb|b", [](TEditorModel& m) { m.DeleteLine(); }, "|a"},
        {"ab|", [](TEditorModel& m) { m.DeleteLine(); }, "|"},
        // dragging the selection
        {"^ab|cd", [](TEditorModel& m) { m.MoveSelection({0, 4}, false); }, "cd^ab|"},
        {"^ab|cd", [](TEditorModel& m) { m.MoveSelection({0, 4}, true); }, "abcd^ab|"},
        {"x\n^ab|\ncd", [](TEditorModel& m) { m.MoveSelection({0, 0}, false); }, "^ab|x\n\ncd"},
        {"^a\nb|\ncd", [](TEditorModel& m) { m.MoveSelection({2, 1}, false); }, "\nc^a\nb|d"},
    };
    // "before" is the model's own rendering after Prepare, so Undo is checked against what was
    // loaded, not against the case string.
    for (const TCommandCase& c : cases) {
        SCOPED_TRACE(std::string(c.Before) + "  ->  " + c.After);
        TEditorModel model;
        Prepare(model, c.Before, c.Options);
        const std::string before = Marked(model);
        c.Command(model);
        EXPECT_EQ(Marked(model), c.After);
        // Each command, even one that replaces a selection, such as typing over "a^bc|d", must be
        // exactly one undo step.
        EXPECT_EQ(model.UndoCount(), 1);
        model.Undo();
        EXPECT_EQ(Marked(model), before);
        model.Redo();
        EXPECT_EQ(Marked(model), c.After);
    }
}

// Columns count bytes, so CharRight over a two-byte UTF-8 letter moves from 0 to 2. With a
// selection, CharLeft and CharRight collapse it to its start or end. "a\tb|" moves down to column
// 9 because the tab stretches to column 8. LineDown keeps the wanted column: from 6 it lands at 2
// on "ab", then at 6 again on the next line. PageDown by 10 stops on the last line.
TEST(EditorModelTest, CaretMovesByCharactersWordsAndLinesWithoutEditing) {
    const TCommandCase cases[] = {
        {"|\xD0\xBF\xD1\x80", Move(TCaretMove::CharRight), "\xD0\xBF|\xD1\x80"},
        {"\xD0\xBF\xD1\x80|", Move(TCaretMove::CharLeft), "\xD0\xBF|\xD1\x80"},
        {"ab|\ncd", Move(TCaretMove::CharRight), "ab\n|cd"},
        {"ab\n|cd", Move(TCaretMove::CharLeft), "ab|\ncd"},
        {"a|bc", Move(TCaretMove::CharRight, true), "a^b|c"},
        {"a^bc|d", Move(TCaretMove::CharLeft), "a|bcd"},
        {"a|bc^d", Move(TCaretMove::CharRight), "abc|d"},
        {"|mov ax, 1", Move(TCaretMove::WordRight), "mov |ax, 1"},
        {"mov |ax, 1", Move(TCaretMove::WordRight), "mov ax, |1"},
        {"mov ax, 1|\nx", Move(TCaretMove::WordRight), "mov ax, 1\n|x"},
        {"mov ax|, 1", Move(TCaretMove::WordLeft), "mov |ax, 1"},
        {"mov ax, |1", Move(TCaretMove::WordLeft, true), "mov |ax, ^1"},
        {"a|b \xD0\xBF\xD1\x80_1 c", [](TEditorModel& m) { m.MoveCaret(TCaretMove::WordRight, false); m.MoveCaret(TCaretMove::WordRight, false); },
         "ab \xD0\xBF\xD1\x80_1 |c"},
        {"    mo|v", Move(TCaretMove::LineStart), "    |mov"},
        {"    |mov", Move(TCaretMove::LineStart), "|    mov"},
        {"    mo|v", Move(TCaretMove::LineStart), "|    mov", PageOptions - eoEnhanceEndKey},
        {"m|ov   ", Move(TCaretMove::LineEnd), "mov|   "},
        {"mov|   ", Move(TCaretMove::LineEnd), "mov   |"},
        {"m|ov   ", Move(TCaretMove::LineEnd), "mov   |", PageOptions - eoEnhanceEndKey},
        {"abcdef|\nab\nabcdefgh", [](TEditorModel& m) { m.MoveCaret(TCaretMove::LineDown, false); m.MoveCaret(TCaretMove::LineDown, false); },
         "abcdef\nab\nabcdef|gh"},
        {"a\tb|\nabcdefghijk", Move(TCaretMove::LineDown), "a\tb\nabcdefghi|jk"},
        {"1\n2\n3|\n4\n5", [](TEditorModel& m) { m.MoveCaret(TCaretMove::PageUp, false, 2); }, "1|\n2\n3\n4\n5"},
        {"1\n2|\n3\n4\n5", [](TEditorModel& m) { m.MoveCaret(TCaretMove::PageDown, true, 10); }, "1\n2^\n3\n4\n5|"},
        {"ab\nc|d", Move(TCaretMove::TextStart, true), "|ab\nc^d"},
        {"a|b\ncd", Move(TCaretMove::TextEnd), "ab\ncd|"},
    };
    for (const TCommandCase& c : cases) {
        SCOPED_TRACE(std::string(c.Before) + "  ->  " + c.After);
        TEditorModel model;
        Prepare(model, c.Before, c.Options);
        c.Command(model);
        EXPECT_EQ(Marked(model), c.After);
        // Caret moves and selection changes are never undo steps.
        EXPECT_EQ(model.UndoCount(), 0);
    }
}

TEST(EditorModelTest, WordsFollowTheHighlightersWordCharactersLessItsWordBreakSet) {
    test::TFakeHighlighter highlighter;
    TEditorModel model;
    model.SetHighlighter(&highlighter);
    // '.' is a word character of this highlighter but in the word break set; '#' is in neither.
    Prepare(model, "|a.b#c d");
    model.MoveCaret(TCaretMove::WordRight, false);
    EXPECT_EQ(Marked(model), "a.|b#c d");
    // With the break set emptied, WordRight passes "a.b#c" and the space to reach "d", and
    // SelectWordAt from column 1 selects all of "a.b#c".
    highlighter.WordBreakSet = TCharSet();
    Prepare(model, "|a.b#c d");
    model.MoveCaret(TCaretMove::WordRight, false);
    EXPECT_EQ(Marked(model), "a.b#c |d");
    model.SelectWordAt({0, 1});
    EXPECT_EQ(Marked(model), "^a.b#c| d");
    model.SetHighlighter(nullptr);
}

TEST(EditorModelTest, WithoutScrollPastEolTheCaretNeverPassesTheLineEnd) {
    TEditorModel model;
    Prepare(model, "ab|\nabcdef", PageOptions);
    // At a line's end, CharRight wraps to the next line's start.
    model.MoveCaret(TCaretMove::CharRight, false);
    EXPECT_EQ(Marked(model), "ab\n|abcdef");
    // Column 30 on "ab" clamps to its end, column 2.
    model.SetCaretAtColumn(0, 30, false);
    EXPECT_EQ(Marked(model), "ab|\nabcdef");
    EXPECT_EQ(model.CaretPastEnd(), 0);

    Prepare(model, "ab|\nabcdef", DefaultEditorOptions);
    // With eoScrollPastEol, two CharRight moves leave the caret past the end at column 4, and
    // typing there pads the line with two spaces.
    model.MoveCaret(TCaretMove::CharRight, false);
    model.MoveCaret(TCaretMove::CharRight, false);
    EXPECT_EQ(model.CaretColumn(), 4);
    model.TypeText(U"X");
    EXPECT_EQ(Marked(model), "ab  X|\nabcdef");
    model.SetCaretAtColumn(1, 9, false);
    // Turning eoScrollPastEol off pulls the caret from column 9 back to the end of "abcdef",
    // column 6.
    model.SetOptions(PageOptions);
    EXPECT_EQ(Marked(model), "ab  X\nabcdef|");
}

// Grouped counts need consecutive edits of one kind. A caret move, a change of kind or a line
// break starts a new step. In "typing, undo, typing" grouping makes "ab" one step, which Undo
// removes, so only "c" is left (1). Without grouping, "a" stays and "c" is added (2).
TEST(EditorModelTest, LikeEditsGroupIntoOneUndoStepOnlyWithGroupUndo) {
    struct TGroupCase {
        const char* Name;
        std::function<void(TEditorModel&)> Edits;
        int Grouped;
        int Ungrouped;
    };
    const TGroupCase cases[] = {
        {"typed characters", [](TEditorModel& m) { Type(m, U"a"); Type(m, U"b"); Type(m, U"c"); }, 1, 3},
        {"backspaces", [](TEditorModel& m) { m.Backspace(); m.Backspace(); m.Backspace(); }, 1, 3},
        {"deletes", [](TEditorModel& m) { m.MoveCaret(TCaretMove::TextStart, false); m.DeleteChar(); m.DeleteChar(); }, 1, 2},
        {"typing then backspace", [](TEditorModel& m) { Type(m, U"a"); m.Backspace(); }, 2, 2},
        {"typing, a caret move, typing", [](TEditorModel& m) { Type(m, U"a"); m.MoveCaret(TCaretMove::CharLeft, false); Type(m, U"b"); }, 2, 2},
        {"line breaks never group", [](TEditorModel& m) { m.NewLine(); m.NewLine(); }, 2, 2},
        {"typing, undo, typing", [](TEditorModel& m) { Type(m, U"a"); Type(m, U"b"); m.Undo(); Type(m, U"c"); }, 1, 2},
    };
    for (const TGroupCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const bool grouping : {true, false}) {
            TEditorModel model;
            Prepare(model, "xyz|", grouping ? PageOptions : PageOptions - eoGroupUndo);
            c.Edits(model);
            EXPECT_EQ(model.UndoCount(), grouping ? c.Grouped : c.Ungrouped) << "grouping " << grouping;
            while (model.UndoCount() > 0) model.Undo();
            EXPECT_EQ(model.Lines().Text(), "xyz");
        }
    }
}

// Each line keeps its own break bytes, "\r\n", "\n" or "\r", and undoing a deletion restores them.
TEST(EditorModelTest, UndoOfAnyDeletionRestoresMixedLineBreaksByteForByte) {
    const std::string original = "a\r\nb\nc\rd\r\n";
    TEditorModel model;
    model.Lines().LoadFromBytes(original);
    model.SelectAll();
    model.DeleteSelection();
    EXPECT_EQ(model.Lines().Text(), "");
    model.Undo();
    EXPECT_EQ(model.Lines().Text(), original);
    // {1, 1} is the end of "b": DeleteChar joins it with "c" by removing "\n", then DeleteLine
    // removes the joined line. Both undone steps stay on the redo list.
    model.SetCaret({1, 1}, false);
    model.DeleteChar();
    model.DeleteLine();
    model.Undo();
    model.Undo();
    EXPECT_EQ(model.Lines().Text(), original);
    EXPECT_EQ(model.RedoCount(), 2);
}

TEST(EditorModelTest, AppendedAndLoadedTextStaysOutOfTheUndoList) {
    TEditorModel model;
    model.Lines().LoadFromBytes("one\r\ntwo");
    EXPECT_EQ(model.UndoCount(), 0);
    model.SetCaret({1, 3}, false);
    Type(model, U"!");
    // Appended lines make no undo step but end the group of typed characters, so "!" and "?" count
    // as two steps.
    model.Lines().AppendLines({"x", "y"});
    Type(model, U"?");
    EXPECT_EQ(model.UndoCount(), 2) << "the append ends the group of typed characters";
    model.Undo();
    model.Undo();
    // The appended lines stay after both undos and take the text's "\r\n" break, the last line
    // included.
    EXPECT_EQ(model.Lines().Text(), "one\r\ntwo\r\nx\r\ny\r\n");
    EXPECT_EQ(model.UndoCount(), 0);

    model.Redo();
    // Loading new bytes drops both the undo list and the redo list and resets the caret.
    model.Lines().LoadFromBytes("fresh");
    EXPECT_EQ(model.UndoCount(), 0);
    EXPECT_EQ(model.RedoCount(), 0);
    EXPECT_EQ(model.Caret(), (TTextPos{0, 0}));
}

// Typing puts "x" at {3, 1}, making "4x". The outside Delete from {1, 0} to {3, 2} removes
// "2\n3\n4x", so the typed step points past the text. Undo then drops that step and leaves the
// text unchanged.
TEST(EditorModelTest, UndoAfterTheTextChangedElsewhereNeverReachesOutsideTheText) {
    TEditorModel model;
    model.Lines().LoadFromBytes("1\n2\n3\n4");
    model.SetCaret({3, 1}, false);
    Type(model, U"x");
    model.Lines().Delete({1, 0}, {3, 2});
    model.Undo();
    EXPECT_EQ(model.UndoCount(), 0);
    EXPECT_EQ(model.Lines().Text(), "1\n");
}

// The text is "пр" (4 bytes) and "ab", each line ended by "\r\n". A selection counts 2 + 1 + 2 + 1
// = 6, each break counting as one, and SelectedBytes gives the breaks as "\n".
TEST(EditorModelTest, SelectionLengthCountsCharactersAndOneForEachLineBreak) {
    TEditorModel model;
    model.Lines().LoadFromBytes("\xD0\xBF\xD1\x80\r\nab\r\n");
    EXPECT_EQ(model.SelLength(), 0);
    model.SelectAll();
    EXPECT_EQ(model.SelLength(), 2 + 1 + 2 + 1);
    EXPECT_EQ(model.SelectedBytes(), "\xD0\xBF\xD1\x80\nab\n");
    // Bytes 2 to 4 are one UTF-8 letter, but two characters once read as Windows-1251, where each
    // byte is a character.
    model.SetSelection({0, 2}, {0, 4});
    EXPECT_EQ(model.SelLength(), 1);
    model.Lines().SetEncoding(TTextEncoding::Windows1251);
    EXPECT_EQ(model.SelLength(), 2);
}

TEST(EditorModelTest, ConvertingRewritesTheBytesAsOneStepThatUndoTakesBackWithTheEncoding) {
    struct Case {
        TTextEncoding from;
        TTextEncoding to;
    };
    const Case cases[] = {
        {TTextEncoding::Cp866, TTextEncoding::Utf8},
        {TTextEncoding::Utf8, TTextEncoding::Koi8R},
        {TTextEncoding::Koi8R, TTextEncoding::Windows1251},
        {TTextEncoding::Windows1251, TTextEncoding::Cp866},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EncodingName(c.from)) + " to " + std::string(EncodingName(c.to)));
        // The dash is in neither CP866 nor KOI8-R.
        const bool dashFits = CanEncode(c.from, U'—') && CanEncode(c.to, U'—');
        const std::u32string source = std::u32string(U"; Привет\r\nmov ax, 1\r\n; Ёлка ") + (dashFits ? U"—" : U"-") + U" ёж\r\n";
        TEditorModel model;
        model.Lines().LoadFromBytes(Encode(c.from, source));
        model.Lines().SetEncoding(c.from);
        // The caret's column is the byte length of "; Ёл" in the source encoding: 6 in UTF-8, 4 in
        // a one-byte code page. After the conversion it must stand at that length in the target
        // encoding.
        model.SetSelection({0, 0}, {2, static_cast<int>(Encode(c.from, U"; Ёл").size())});
        model.ConvertEncoding(c.to);
        EXPECT_EQ(model.Lines().Text(), Encode(c.to, source));
        EXPECT_EQ(model.Lines().Encoding(), c.to);
        EXPECT_EQ(model.Caret(), (TTextPos{2, static_cast<int>(Encode(c.to, U"; Ёл").size())})) << "the same character";
        EXPECT_EQ(model.Anchor(), (TTextPos{0, 0}));
        EXPECT_EQ(model.UndoCount(), 1);

        // Undo takes back the bytes, the encoding and the caret position together as one step.
        model.Undo();
        EXPECT_EQ(model.Lines().Text(), Encode(c.from, source));
        EXPECT_EQ(model.Lines().Encoding(), c.from);
        EXPECT_EQ(model.Caret(), (TTextPos{2, static_cast<int>(Encode(c.from, U"; Ёл").size())}));
        model.Redo();
        EXPECT_EQ(model.Lines().Text(), Encode(c.to, source));
        EXPECT_EQ(model.Lines().Encoding(), c.to);
    }
}

TEST(EditorModelTest, ConvertingRefusesACharacterWithoutAPlaceAndChangesNothing) {
    TEditorModel model;
    model.Lines().LoadFromBytes("; price\n; 5 \xE2\x82\xAC each\n");  // the euro sign, in UTF-8
    try {
        // The euro sign has no CP866 byte, so conversion throws. The error names the character,
        // the target encoding and the zero-based line, 1 here for the second line.
        model.ConvertEncoding(TTextEncoding::Cp866);
        FAIL() << "no error";
    } catch (const TUnencodableCharacterError& error) {
        EXPECT_EQ(error.Character(), U'€');
        EXPECT_EQ(error.Encoding(), TTextEncoding::Cp866);
        EXPECT_EQ(error.Line(), 1);
    }
    EXPECT_EQ(model.Lines().Text(), "; price\n; 5 \xE2\x82\xAC each\n");
    EXPECT_EQ(model.Lines().Encoding(), TTextEncoding::Utf8);
    EXPECT_EQ(model.UndoCount(), 0);

    // ASCII reads the same in every encoding: only the encoding changes, with nothing to undo.
    model.Lines().LoadFromBytes("mov ax, 1\n");
    model.ConvertEncoding(TTextEncoding::Koi8R);
    EXPECT_EQ(model.Lines().Encoding(), TTextEncoding::Koi8R);
    EXPECT_EQ(model.UndoCount(), 0);
}

// Windows-1251 has a byte for "и" and for "€" but none for "╔". Text with any character the
// encoding cannot hold is refused whole: the "и" typed with "╔" is not inserted either, and no
// undo step is made.
TEST(EditorModelTest, TypedTextTheEncodingCannotHoldIsRefusedWhole) {
    TEditorModel model;
    Prepare(model, "; \xEF\xF0|");  // "пр" in Windows-1251
    model.Lines().SetEncoding(TTextEncoding::Windows1251);
    EXPECT_THROW(Type(model, U"и╔"), TUnencodableCharacterError);
    EXPECT_EQ(Marked(model), "; \xEF\xF0|");
    EXPECT_EQ(model.UndoCount(), 0);
    Type(model, U"и€");
    EXPECT_EQ(Marked(model), "; \xEF\xF0\xE8\x88|");
    // A character outside the Basic Multilingual Plane is refused as well.
    EXPECT_THROW(Type(model, U"\U0001D11E"), TUnencodableCharacterError);
}

TEST(EditorModelTest, ReadingTheBytesInAnotherEncodingKeepsTheCaretOnACharacter) {
    TEditorModel model;
    Prepare(model, "\xD0\xBF|\xD1\x80");  // "пр" in UTF-8, the caret between the letters
    // SetEncoding reads the same bytes in another encoding and makes no undo step. Column 2 is a
    // character start in both encodings, so the caret stays.
    model.Lines().SetEncoding(TTextEncoding::Windows1251);
    EXPECT_EQ(model.Caret(), (TTextPos{0, 2}));
    model.SetCaret({0, 3}, false);
    EXPECT_EQ(model.Caret(), (TTextPos{0, 3})) << "every byte is a character in a code page";
    model.Lines().SetEncoding(TTextEncoding::Utf8);
    EXPECT_EQ(model.Caret(), (TTextPos{0, 2})) << "onto the start of the character holding the byte";
    EXPECT_EQ(model.Lines().Text(), "\xD0\xBF\xD1\x80");
    EXPECT_EQ(model.UndoCount(), 0);
}

// Each edit is ignored without throwing, since none of these calls is guarded.
TEST(EditorModelTest, ReadOnlyRefusesEveryEdit) {
    TEditorModel model;
    Prepare(model, "ab|c");
    model.SetReadOnly(true);
    Type(model, U"x");
    model.NewLine();
    model.Backspace();
    model.DeleteLine();
    model.Tab();
    model.InsertText("y");
    EXPECT_EQ(Marked(model), "ab|c");
    EXPECT_EQ(model.UndoCount(), 0);
}

} // namespace
} // namespace korvel
