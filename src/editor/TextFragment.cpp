#include "TextPosition.h"

namespace korvel {

std::string_view LineBreakBytes(TLineBreak lineBreak) {
    switch (lineBreak) {
    case TLineBreak::CrLf: return "\r\n";
    case TLineBreak::Lf: return "\n";
    case TLineBreak::Cr: return "\r";
    case TLineBreak::None: break;
    }
    return {};
}

TTextFragment TTextFragment::FromText(std::string_view text, TLineBreak lineBreak) {
    TTextFragment fragment;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        fragment.Lines.back().assign(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        fragment.Breaks.push_back(lineBreak);
        fragment.Lines.emplace_back();
        start = i + 1;
    }
    fragment.Lines.back().assign(text.substr(start));
    return fragment;
}

TTextFragment TTextFragment::SingleLine(std::string text) {
    TTextFragment fragment;
    fragment.Lines[0] = std::move(text);
    return fragment;
}

std::string TTextFragment::Join(std::string_view separator) const {
    std::string joined;
    for (size_t i = 0; i < Lines.size(); ++i) {
        if (i > 0) joined += separator;
        joined += Lines[i];
    }
    return joined;
}

TTextPos TTextFragment::EndWhenInsertedAt(TTextPos at) const {
    if (Lines.size() == 1) return {at.Line, at.Byte + static_cast<int>(Lines[0].size())};
    return {at.Line + static_cast<int>(Breaks.size()), static_cast<int>(Lines.back().size())};
}

void TTextFragment::Append(const TTextFragment& other) {
    Lines.back() += other.Lines.front();
    for (size_t i = 1; i < other.Lines.size(); ++i) Lines.push_back(other.Lines[i]);
    Breaks.insert(Breaks.end(), other.Breaks.begin(), other.Breaks.end());
}

} // namespace korvel
