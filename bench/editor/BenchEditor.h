// What the editor benchmark's parts share: an editor that counts its paintings, keys sent as the
// keyboard sends them, and the set-up an editor page gives its editor.
#pragma once

#include "CodeEditor.h"

#include <chrono>
#include <string>

namespace korvel::bench {

using Clock = std::chrono::steady_clock;

// Counts the paintings, so that every figure is known to include one.
class TCountingEditor final : public TCodeEditor {
public:
    int Paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        ++Paints;
        TCodeEditor::paintEvent(event);
    }
};

double MillisecondsSince(Clock::time_point start);
double PeakMegabytes();
void PressKey(TCodeEditor& editor, Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Key to repainted screen: the key's handling, then the painting of what the key changed, as
// the event loop does it, or (fullScreen) of every visible line.
double TimedKey(TCountingEditor& editor, Qt::Key key, const QString& text, bool fullScreen = true);
// Set up as an editor page sets up its editor, with a status handler that asks what the page
// asks at every change.
void ConfigureAsPage(TCodeEditor& editor, TCustomHighlighter* highlighter);
// Shows the editor and waits for its first painting.
void ShowAndWaitForPaint(TCountingEditor& editor);

// The long-line part: a file that is one line of 500,000 instructions.
void RunLongLineBench(TCustomHighlighter& highlighter);
// That line: 10 MB of short instructions, the same at every run.
std::string LongSourceLine();
// The main window's find bar on a file that is `line` alone (FindBarBench.cpp).
void RunFindBarBench(const std::string& line);

} // namespace korvel::bench
