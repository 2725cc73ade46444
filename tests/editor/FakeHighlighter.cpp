/*
 * Splits one line at a time into coloured tokens for editor tests. StartLine resets the position
 * and scans the first token; NextToken then moves through the rest; TokenText, TokenStart and
 * TokenAttributes read the current token. The pointer to the current range is the state passed
 * between lines. A double quote enters String, and the closing quote returns to String's parent. A
 * ';' enters Comment, which drops back to Root at the line end. line_ only views the caller's
 * text, so that text must stay alive while tokens are read.
 */
#include "FakeHighlighter.h"

namespace korvel::test {

namespace {

// Bytes from 0x80 up count as word bytes, so multi-byte sequences never split a word.
bool IsWordByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '@' ||
           c >= 0x80;
}

// Only ASCII letters are lowered, so keyword matching ignores case only for them.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

} // namespace

TFakeHighlighter::TFakeHighlighter() {
    Root.Default.Name = "Root";
    // Root is its own parent, so leaving a range while at Root stays at Root.
    Root.Parent = &Root;
    String.Default = THighlighterAttributes("String");
    String.Default.Foreground = 0x0000FF;   // red
    String.Default.Background = 0xCCFFFF;   // light yellow
    String.Parent = &Root;
    Comment.Default = THighlighterAttributes("Comment");
    Comment.Default.Foreground = 0x008000;  // green
    Comment.Default.Style = fsItalic;
    Comment.Parent = &Root;
    // The range closes at the line end in NextToken, so the next line starts in Root.
    Comment.CloseOnEol = true;
    Keyword.Foreground = 0x800000;          // navy
    Keyword.Style = fsBold;
    Number.Foreground = 0x008080;           // olive
}

const THighlighterAttributes* TFakeHighlighter::StandardAttributes(int32_t kind) const {
    // Lets tests count how often attributes are looked up.
    ++StandardAttributesCalls;
    // Kinds 0 to 4 all give the current range's defaults rather than a set per kind.
    return kind >= 0 && kind <= 4 ? &current_->Default : nullptr;
}

TCharSet TFakeHighlighter::WordCharacters() const {
    // Bytes below 32 are never word characters.
    return TCharSet::Range(32, 255) - TCharSet::Of(" \t;,\"'[]()+-*/:=<>");
}

bool TFakeHighlighter::IsKeyword(std::string_view word) const {
    const std::string lower = Lower(word);
    return lower == "mov" || lower == "int" || lower == "db";
}

void TFakeHighlighter::StartLine(std::string_view line, int32_t lineIndex) {
    StartedLines.push_back(lineIndex);
    line_ = line;
    pos_ = 0;
    tokenBegin_ = 0;
    lineEnd_ = false;
    // An empty marker never makes a line loop, though every line starts with it.
    looping_ = line.substr(0, LoopMarker.size()) == LoopMarker && !LoopMarker.empty();
    stalls_ = 0;
    // Setting pos_ to the end makes the first token empty. For a looping line, NextToken then
    // stalls before reaching the end.
    if (line.empty() || looping_) {
        pos_ = static_cast<int32_t>(line.size());
        // The single empty token of an empty line.
        tokenAttributes_ = &current_->Default;
        return;
    }
    ScanToken();
}

void TFakeHighlighter::NextToken() {
    // A looping line stalls on empty tokens for a while, long enough to trip the painting's
    // guard, and then ends, so that a rescan of it still finishes.
    if (looping_ && ++stalls_ < 3) return;
    looping_ = false;
    // tokenBegin_ moves to the end so that TokenStart at the line end gives the line's length.
    if (pos_ >= static_cast<int32_t>(line_.size())) {
        if (current_->CloseOnEol) current_ = current_->Parent;
        lineEnd_ = true;
        tokenBegin_ = pos_;
        return;
    }
    ScanToken();
}

std::string_view TFakeHighlighter::TokenText() const {
    if (lineEnd_ || looping_) return {};
    return line_.substr(static_cast<size_t>(tokenBegin_), static_cast<size_t>(pos_ - tokenBegin_));
}

void TFakeHighlighter::ScanToken() {
    tokenBegin_ = pos_;
    const auto size = static_cast<int32_t>(line_.size());
    const auto at = [&](int32_t i) { return static_cast<unsigned char>(line_[static_cast<size_t>(i)]); };
    if (current_ == &String) {
        if (at(pos_) == '"') {
            ++pos_;
            current_ = current_->Parent;  // the close text: the range it returns to is current
            tokenAttributes_ = &String.Default;
            return;
        }
        // Keywords keep their own colours inside a string; the rest is string text.
        if (IsWordByte(at(pos_))) {
            while (pos_ < size && IsWordByte(at(pos_))) ++pos_;
            const std::string_view word = line_.substr(static_cast<size_t>(tokenBegin_), static_cast<size_t>(pos_ - tokenBegin_));
            tokenAttributes_ = IsKeyword(word) ? &Keyword : &String.Default;
            return;
        }
        while (pos_ < size && at(pos_) != '"' && !IsWordByte(at(pos_))) ++pos_;
        tokenAttributes_ = &String.Default;
        return;
    }
    if (current_ == &Comment) {
        // A line that starts inside Comment (set through SetLineState) is one token to its end.
        pos_ = size;
        tokenAttributes_ = &Comment.Default;
        return;
    }
    const unsigned char c = at(pos_);
    if (c == '"') {
        ++pos_;
        current_ = &String;  // the open text: the range it opens is current
        tokenAttributes_ = &String.Default;
        return;
    }
    if (c == ';') {
        current_ = &Comment;
        pos_ = size;
        tokenAttributes_ = &Comment.Default;
        return;
    }
    if (IsWordByte(c)) {
        bool digits = true;
        while (pos_ < size && IsWordByte(at(pos_))) {
            // Only all-digit words are numbers. For example, "12" is a Number, while "1a" goes on
            // to the keyword check and then gets Root's defaults.
            digits = digits && at(pos_) >= '0' && at(pos_) <= '9';
            ++pos_;
        }
        const std::string_view word = line_.substr(static_cast<size_t>(tokenBegin_), static_cast<size_t>(pos_ - tokenBegin_));
        tokenAttributes_ = digits ? &Number : IsKeyword(word) ? &Keyword : &Root.Default;
        return;
    }
    // Any other byte, such as ',' or a space, is a one-byte token.
    ++pos_;
    tokenAttributes_ = &Root.Default;
}

} // namespace korvel::test
