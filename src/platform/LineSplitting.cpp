#include "LineSplitting.h"

#include <algorithm>
#include <cstring>

namespace korvel {

namespace {

// The first `c` at or after `from`, or the text's size; memchr reads many bytes at a time.
size_t Find(std::string_view text, char c, size_t from) {
    if (from >= text.size()) return text.size();
    const void* found = std::memchr(text.data() + from, c, text.size() - from);
    return found == nullptr ? text.size() : static_cast<size_t>(static_cast<const char*>(found) - text.data());
}

} // namespace

TLineCursor::TLineCursor(std::string_view text, size_t from)
    : text_(text), pos_(from), nextCr_(Find(text, '\r', from)), nextLf_(Find(text, '\n', from)) {}

bool TLineCursor::Next(std::string_view& line) {
    if (done_) return false;
    if (nextCr_ < pos_) nextCr_ = Find(text_, '\r', pos_);
    if (nextLf_ < pos_) nextLf_ = Find(text_, '\n', pos_);
    const size_t lineBreak = std::min(nextCr_, nextLf_);
    line = text_.substr(pos_, lineBreak - pos_);
    if (lineBreak == text_.size()) {
        done_ = true;
        return true;
    }
    pos_ = lineBreak + 1;
    if (text_[lineBreak] == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    return true;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    TLineCursor cursor(text);
    for (std::string_view line; cursor.Next(line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> StringListFromText(std::string_view text) {
    std::vector<std::string_view> lines = SplitLines(text);
    if (lines.back().empty()) lines.pop_back();
    return {lines.begin(), lines.end()};
}

std::string TextFromStringList(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

} // namespace korvel
