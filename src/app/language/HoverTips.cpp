/*
 * Answers the editor viewport's tooltip events: the mouse point is turned into the character under
 * it, the page's assists are asked for hover sections there, and the sections are shown joined by
 * rules. The tip's rectangle covers the first section's span, so Qt keeps the tip while the mouse
 * stays on that word. The assists are held weakly; once they are gone no tip is shown.
 */
#include "HoverTips.h"

#include "CodeEditor.h"
#include "EventGuard.h"

#include <QHelpEvent>
#include <QToolTip>

namespace korvel {

THoverTips::THoverTips(TCodeEditor& editor, std::weak_ptr<TEditorAssists> assists, IPlatformDialogs& dialogs)
    : QObject(&editor), editor_(editor), viewport_(editor.viewport()), assists_(std::move(assists)), dialogs_(dialogs) {
    viewport_->installEventFilter(this);
}

bool THoverTips::eventFilter(QObject* watched, QEvent* event) {
    // Every tooltip event of the viewport is consumed; without a tip an earlier one is hidden
    // rather than left standing.
    if (event->type() != QEvent::ToolTip || watched != viewport_) return QObject::eventFilter(watched, event);
    const auto* help = static_cast<QHelpEvent*>(event);
    std::optional<TTip> tip;
    // A provider's error is reported through the dialogs and leaves tip empty, so nothing is
    // shown.
    RunGuarded(dialogs_, editor_.window(), [&] { tip = TipAt(help->pos()); });
    if (tip) {
        QToolTip::showText(help->globalPos(), tip->Html, editor_.viewport(), tip->Span);
    } else {
        QToolTip::hideText();
    }
    return true;
}

std::optional<THoverTips::TTip> THoverTips::TipAt(const QPoint& viewportPoint) const {
    const std::shared_ptr<TEditorAssists> assists = assists_.lock();
    if (!assists) return std::nullopt;
    const std::optional<TTextPos> pos = CharacterAt(viewportPoint);
    if (!pos) return std::nullopt;
    const std::vector<THoverSection> sections = assists->HoverAt({editor_.Lines(), *pos});
    if (sections.empty()) return std::nullopt;
    QString html;
    for (const THoverSection& section : sections) {
        if (!html.isEmpty()) html += QStringLiteral("<hr/>");
        html += QString::fromUtf8(section.Html.data(), static_cast<qsizetype>(section.Html.size()));
    }
    return TTip{html, SpanRect(sections.front().Span)};
}

// Example: characters 8 pixels wide, mouse at x = 13 over the character spanning 8 to 16.
// PositionAt(13) gives boundary 16, past that character, but the left point 9 gives boundary 8,
// whose rectangle contains 13. The byte test turns away the boundary at a line's end.
std::optional<TTextPos> THoverTips::CharacterAt(const QPoint& viewportPoint) const {
    // PositionAt gives the character boundary nearest to the point; the character under the point
    // starts there or at the boundary before, which is nearest to a point half a character left.
    const QPoint left(viewportPoint.x() - qRound(editor_.CharWidth() / 2), viewportPoint.y());
    for (const QPoint& point : {left, viewportPoint}) {
        const TTextPos pos = editor_.PositionAt(point);
        if (pos.Byte < static_cast<int>(editor_.Lines()[pos.Line].size()) &&
            editor_.CharacterRect(pos).contains(viewportPoint)) {
            return pos;
        }
    }
    return std::nullopt;
}

QRect THoverTips::SpanRect(const TTextRange& span) const {
    const QRect start = editor_.CharacterRect(span.Start);
    // A span over several lines, or an empty one, is marked by its first character alone.
    if (span.End.Line != span.Start.Line || span.End.Byte <= span.Start.Byte) return start;
    // The end is the boundary after the last character: its left edge closes the span.
    const QRect end = editor_.CharacterRect(span.End);
    // QRect's right edge is inclusive, hence the one pixel less.
    return QRect(QPoint(start.left(), start.top()), QPoint(end.left() - 1, start.bottom()));
}

} // namespace korvel
