// Texts with the caret marked by '|' and, when there is a selection, its anchor by '^'; lines
// are separated by LF. Tests state an editor's text and caret in one string this way.
#pragma once

#include "EditorModel.h"

#include <string>
#include <string_view>

namespace korvel::test {

struct TMarkedText {
    std::string Text;
    TTextPos Caret;
    TTextPos Anchor;
};

inline TMarkedText ParseMarked(std::string_view marked) {
    TMarkedText result;
    TTextPos pos;
    bool anchorSeen = false;
    for (char c : marked) {
        if (c == '|') {
            result.Caret = pos;
        } else if (c == '^') {
            result.Anchor = pos;
            anchorSeen = true;
        } else {
            result.Text += c;
            if (c == '\n') {
                pos = {pos.Line + 1, 0};
            } else {
                ++pos.Byte;
            }
        }
    }
    if (!anchorSeen) result.Anchor = result.Caret;
    return result;
}

inline std::string Marked(const TEditorModel& model) {
    std::string text;
    const TTextLines& lines = model.Lines();
    for (int line = 0; line < lines.Count(); ++line) {
        if (line > 0) text += '\n';
        const std::string_view bytes = lines[line];
        for (int byte = 0; byte <= static_cast<int>(bytes.size()); ++byte) {
            const TTextPos pos{line, byte};
            if (model.HasSelection() && pos == model.Anchor()) text += '^';
            if (pos == model.Caret()) text += '|';
            if (byte < static_cast<int>(bytes.size())) text += bytes[static_cast<size_t>(byte)];
        }
    }
    return text;
}

} // namespace korvel::test
