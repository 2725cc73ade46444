// A plain reference for the text model, to drive it with random operations and compare after
// every one: the text as a list of lines, each with the line break that ends it, and the undo
// history as the whole texts that undo and redo lead to. Appended lines go into every text of
// that history, so undo and redo must take back and redo exactly the user's edits around them.
//
// The operations keep to text the reference can follow without the editor's finer rules: letters
// and digits only (no blanks, so no indentation rules), any mix of line breaks. Whether an edit
// joined the previous undo step (grouping) is the model's decision; the reference follows it and
// checks that the counts agree.
#pragma once

#include "EditorModel.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvel::test {

class TTextModelOracle {
public:
    // The reference's own text: Breaks[i] ends Lines[i], the last one is empty.
    struct TText {
        std::vector<std::string> Lines{std::string()};
        std::vector<std::string> Breaks{std::string()};

        std::string Bytes() const {
            std::string bytes;
            for (size_t i = 0; i < Lines.size(); ++i) bytes += Lines[i] + Breaks[i];
            return bytes;
        }
        int LastLine() const { return static_cast<int>(Lines.size()) - 1; }
        int Length(int line) const { return static_cast<int>(Lines[static_cast<size_t>(line)].size()); }
        TTextPos End() const { return {LastLine(), Length(LastLine())}; }

        // Puts `lines` (with `breaks` between them) in place of the text between two positions.
        void Replace(TTextPos from, TTextPos to, const std::vector<std::string>& lines,
                     const std::vector<std::string>& breaks) {
            const auto first = static_cast<size_t>(from.Line);
            const auto last = static_cast<size_t>(to.Line);
            const std::string head = Lines[first].substr(0, static_cast<size_t>(from.Byte));
            const std::string tail = Lines[last].substr(static_cast<size_t>(to.Byte));
            const std::string tailBreak = Breaks[last];
            std::vector<std::string> newLines = lines;
            std::vector<std::string> newBreaks = breaks;
            newLines.front() = head + newLines.front();
            newLines.back() += tail;
            newBreaks.push_back(tailBreak);
            Lines.erase(Lines.begin() + from.Line, Lines.begin() + to.Line + 1);
            Breaks.erase(Breaks.begin() + from.Line, Breaks.begin() + to.Line + 1);
            Lines.insert(Lines.begin() + from.Line, newLines.begin(), newLines.end());
            Breaks.insert(Breaks.begin() + from.Line, newBreaks.begin(), newBreaks.end());
        }
        void Erase(TTextPos from, TTextPos to) { Replace(from, to, {std::string()}, {}); }

        // Whole lines after the last line break: before an empty last line, else after the last
        // line, which gets a break first.
        void Append(const std::vector<std::string>& added, const std::string& lineBreak) {
            if (!Lines.back().empty()) {
                Breaks.back() = lineBreak;
                Lines.emplace_back();
                Breaks.emplace_back();
            }
            for (const std::string& line : added) {
                Lines.insert(Lines.end() - 1, line);
                Breaks.insert(Breaks.end() - 1, lineBreak);
            }
        }
    };

    // A document to start from: a few lines with breaks of every kind.
    template <typename TNext>
    static std::string RandomDocument(TNext&& next) {
        std::string text = RandomWord(next, next() % 4);
        for (uint32_t i = next() % 5; i > 0; --i) text += RandomText(next);
        return text;
    }

    explicit TTextModelOracle(std::string_view initial) {
        model_.SetOptions(DefaultEditorOptions - eoScrollPastEol);
        model_.Lines().LoadFromBytes(initial);
        TText text;
        std::string line;
        for (size_t i = 0; i < initial.size(); ++i) {
            const char c = initial[i];
            if (c != '\r' && c != '\n') {
                line += c;
                continue;
            }
            const bool crlf = c == '\r' && i + 1 < initial.size() && initial[i + 1] == '\n';
            const std::string lineBreak = crlf ? "\r\n" : std::string(1, c);
            if (newBreak_.empty()) newBreak_ = lineBreak;
            text.Lines.back() = line;
            text.Breaks.back() = lineBreak;
            text.Lines.emplace_back();
            text.Breaks.emplace_back();
            line.clear();
            if (crlf) ++i;
        }
        text.Lines.back() = line;
        if (newBreak_.empty()) newBreak_ = "\r\n";
        history_.push_back(std::move(text));
    }

    TEditorModel& Model() { return model_; }
    const TText& Current() const { return history_[current_]; }

    // One random operation, its arguments taken from `next` (a source of random 32-bit numbers).
    // Returns what went wrong, empty when the model and the reference agree.
    template <typename TNext>
    std::string Step(TNext&& next) {
        const uint32_t choice = next() % 100;
        if (choice < 14) return Select(RandomPos(next), RandomPos(next));
        if (choice < 32) return Type(RandomWord(next, 1 + next() % 4));
        if (choice < 38) return Paste(RandomText(next));
        if (choice < 46) return NewLine();
        if (choice < 56) return Backspace();
        if (choice < 64) return DeleteChar();
        if (choice < 67) return DeleteLine();
        if (choice < 70) return Move(RandomPos(next), next() % 2 == 0);
        if (choice < 78) return Append(RandomLines(next));
        if (choice < 91) return Undo();
        return Redo();
    }

    std::string Select(TTextPos anchor, TTextPos caret) {
        model_.SetSelection(anchor, caret);
        return Check("select");
    }

    std::string Type(const std::string& letters) {
        return Edit(
            "type " + letters, [&](TEditorModel& m) { m.TypeText(std::u32string(letters.begin(), letters.end())); },
            [&](TText& text, TTextPos from, TTextPos to, TTextPos) { text.Replace(from, to, {letters}, {}); });
    }

    std::string Paste(const std::string& pasted) {
        return Edit("paste", [&](TEditorModel& m) { m.InsertText(pasted); },
                    [&](TText& text, TTextPos from, TTextPos to, TTextPos) {
                        std::vector<std::string> lines = SplitLines(pasted);
                        text.Replace(from, to, lines, std::vector<std::string>(lines.size() - 1, newBreak_));
                    });
    }

    std::string NewLine() {
        return Edit("Enter", [](TEditorModel& m) { m.NewLine(); },
                    [&](TText& text, TTextPos from, TTextPos to, TTextPos) {
                        text.Replace(from, to, {std::string(), std::string()}, {newBreak_});
                    });
    }

    std::string Backspace() {
        return Edit("Backspace", [](TEditorModel& m) { m.Backspace(); },
                    [](TText& text, TTextPos from, TTextPos to, TTextPos caret) {
                        if (from != to) {
                            text.Erase(from, to);
                        } else if (caret.Byte > 0) {
                            text.Erase({caret.Line, caret.Byte - 1}, caret);
                        } else if (caret.Line > 0) {
                            text.Erase({caret.Line - 1, text.Length(caret.Line - 1)}, caret);
                        }
                    });
    }

    std::string DeleteChar() {
        return Edit("Delete", [](TEditorModel& m) { m.DeleteChar(); },
                    [](TText& text, TTextPos from, TTextPos to, TTextPos caret) {
                        if (from != to) {
                            text.Erase(from, to);
                        } else if (caret.Byte < text.Length(caret.Line)) {
                            text.Erase(caret, {caret.Line, caret.Byte + 1});
                        } else if (caret.Line < text.LastLine()) {
                            text.Erase(caret, {caret.Line + 1, 0});
                        }
                    });
    }

    std::string DeleteLine() {
        return Edit("Ctrl+Y", [](TEditorModel& m) { m.DeleteLine(); },
                    [](TText& text, TTextPos, TTextPos, TTextPos caret) {
                        const int line = caret.Line;
                        if (line < text.LastLine()) {
                            text.Erase({line, 0}, {line + 1, 0});
                        } else if (line > 0) {
                            text.Erase({line - 1, text.Length(line - 1)}, {line, text.Length(line)});
                        } else {
                            text.Erase({0, 0}, {0, text.Length(0)});
                        }
                    });
    }

    // Dragging the selection to `target`, or a copy of it.
    std::string Move(TTextPos target, bool copy) {
        return Edit(copy ? "drag a copy" : "drag", [&](TEditorModel& m) { m.MoveSelection(target, copy); },
                    [&](TText& text, TTextPos from, TTextPos to, TTextPos) {
                        const bool inside = target > from && target < to;
                        if (from == to || inside || (!copy && (target == from || target == to))) return;
                        TText moved = text;
                        moved.Erase(to, moved.End());
                        moved.Erase({0, 0}, {from.Line, from.Byte});
                        TTextPos at = target;
                        if (!copy) {
                            text.Erase(from, to);
                            if (at >= to) at = at.Line == to.Line ? TTextPos{from.Line, from.Byte + at.Byte - to.Byte}
                                                                  : TTextPos{at.Line - (to.Line - from.Line), at.Byte};
                        }
                        moved.Breaks.pop_back();
                        text.Replace(at, at, moved.Lines, moved.Breaks);
                    });
    }

    std::string Append(const std::vector<std::string>& lines) {
        model_.Lines().AppendLines(lines);
        std::vector<std::string> split;
        for (const std::string& line : lines) {
            const std::vector<std::string> pieces = SplitLines(line);
            split.insert(split.end(), pieces.begin(), pieces.end());
        }
        for (TText& text : history_) text.Append(split, newBreak_);
        return Check("append");
    }

    std::string Undo() {
        model_.Undo();
        if (current_ > 0) --current_;
        return Check("undo");
    }

    std::string Redo() {
        model_.Redo();
        if (current_ + 1 < history_.size()) ++current_;
        return Check("redo");
    }

private:
    // Runs an edit command on the model and its plain meaning on the reference (given the
    // selection's start and end and the caret), then records the result as a new step or, when the
    // model grouped the edit with the previous one, in place of that step's text.
    template <typename TCommand, typename TMeaning>
    std::string Edit(const std::string& name, TCommand command, TMeaning meaning) {
        TText text = Current();
        meaning(text, model_.SelStart(), model_.SelEnd(), model_.Caret());
        const int undoBefore = model_.UndoCount();
        command(model_);
        return Record(name, std::move(text), undoBefore);
    }

    std::string Record(const std::string& name, TText text, int undoBefore) {
        const bool changed = text.Bytes() != Current().Bytes() || text.Lines.size() != Current().Lines.size();
        const int undoAfter = model_.UndoCount();
        if (undoAfter == undoBefore + 1) {  // a step of its own (its net change may be none)
            history_.resize(current_ + 1);
            history_.push_back(std::move(text));
            ++current_;
        } else if (undoAfter == undoBefore && changed && undoBefore > 0) {  // grouped with the last step
            history_.resize(current_ + 1);
            history_[current_] = std::move(text);
        } else if (undoAfter != undoBefore || changed) {
            return name + ": " + std::to_string(undoAfter) + " undo steps after " + std::to_string(undoBefore) +
                   (changed ? ", the text changed" : ", the text is as it was");
        }
        return Check(name);
    }

    std::string Check(const std::string& name) const {
        const TTextLines& lines = model_.Lines();
        const TText& expected = Current();
        std::string actual = lines.Text();
        if (actual != expected.Bytes() || lines.Count() != static_cast<int>(expected.Lines.size())) {
            return name + ": the text is \"" + Escaped(actual) + "\" (" + std::to_string(lines.Count()) +
                   " lines), expected \"" + Escaped(expected.Bytes()) + "\" (" +
                   std::to_string(expected.Lines.size()) + " lines)";
        }
        const auto redo = static_cast<int>(history_.size() - 1 - current_);
        if (model_.UndoCount() != static_cast<int>(current_) || model_.RedoCount() != redo) {
            return name + ": " + std::to_string(model_.UndoCount()) + " undo and " +
                   std::to_string(model_.RedoCount()) + " redo steps, expected " + std::to_string(current_) +
                   " and " + std::to_string(redo);
        }
        return {};
    }

    static std::string Escaped(const std::string& bytes) {
        std::string escaped;
        for (const char c : bytes) escaped += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
        return escaped;
    }

    // The lines of a text given to the editor, split at CR LF, LF and CR.
    static std::vector<std::string> SplitLines(const std::string& text) {
        std::vector<std::string> lines{std::string()};
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\r' && text[i] != '\n') {
                lines.back() += text[i];
                continue;
            }
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        }
        return lines;
    }

    template <typename TNext>
    TTextPos RandomPos(TNext& next) const {
        const TText& text = Current();
        const auto line = static_cast<int>(next() % text.Lines.size());
        return {line, static_cast<int>(next() % (text.Lines[static_cast<size_t>(line)].size() + 1))};
    }

    template <typename TNext>
    static std::string RandomWord(TNext& next, uint32_t length) {
        static constexpr std::string_view Letters = "abcxyz019";
        std::string word;
        for (uint32_t i = 0; i < length; ++i) word += Letters[next() % Letters.size()];
        return word;
    }

    // Words with line breaks of every kind between them.
    template <typename TNext>
    static std::string RandomText(TNext& next) {
        static constexpr std::string_view Breaks[] = {"\r\n", "\n", "\r"};
        std::string text = RandomWord(next, next() % 3);
        for (uint32_t i = next() % 3; i > 0; --i) text += std::string(Breaks[next() % 3]) + RandomWord(next, next() % 3);
        return text;
    }

    template <typename TNext>
    static std::vector<std::string> RandomLines(TNext& next) {
        std::vector<std::string> lines;
        for (uint32_t i = 1 + next() % 3; i > 0; --i) lines.push_back(next() % 5 == 0 ? RandomText(next) : RandomWord(next, next() % 4));
        return lines;
    }

    TEditorModel model_;
    std::vector<TText> history_;
    size_t current_ = 0;
    std::string newBreak_;
};

} // namespace korvel::test
