// Marks on whole lines that move with the text (the debugger's breakpoints): lines inserted above
// a mark push it down, lines deleted above it pull it up, and a mark on a deleted line goes with
// it (an edit that joins two lines keeps the first). Lines are numbered from 0. The marks follow
// the text once added to its listeners (TTextLines::AddListener).
#pragma once

#include "TextLines.h"

#include <functional>
#include <set>
#include <vector>

namespace korvel {

class TLineMarks final : public ITextLinesListener {
public:
    bool Has(int line) const { return lines_.count(line) != 0; }
    // Sets the mark when it is not there, else clears it; answers whether it is there now.
    bool Toggle(int line);
    void Set(int line, bool marked);
    void Clear();
    bool Empty() const { return lines_.empty(); }
    std::vector<int> Lines() const { return {lines_.begin(), lines_.end()}; }
    // Called after every change of the marks, by the user or by an edit of the text.
    void OnChanged(std::function<void()> handler) { changed_ = std::move(handler); }

    void LineChanged(int) override {}
    void LinesInserted(int line, int count) override;
    void LinesDeleted(int line, int count) override;
    void LinesReset() override;

private:
    void Changed() const {
        if (changed_) changed_();
    }

    std::set<int> lines_;
    std::function<void()> changed_;
};

} // namespace korvel
