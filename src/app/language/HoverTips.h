// The tip shown where the mouse rests on an editor's text: what the page's providers
// (EditorAssists.h) say of the word there, one after another in the order of their ranks. Shown
// after the platform's tip delay, it stays while the mouse stays on that word.
//
// Owned by the editor (a child of it); it asks the page's providers only while the page lives.
// Errors of a provider go to the error box and show no tip.
#pragma once

#include "EditorAssists.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

namespace korvel {

class IPlatformDialogs;
class TCodeEditor;

class THoverTips final : public QObject {
    Q_OBJECT

public:
    THoverTips(TCodeEditor& editor, std::weak_ptr<TEditorAssists> assists, IPlatformDialogs& dialogs);

    struct TTip {
        QString Html;
        QRect Span; // in the editor's viewport: the tip stays while the mouse is in it
    };
    // The tip for a point of the editor's viewport; nothing where no provider has anything.
    std::optional<TTip> TipAt(const QPoint& viewportPoint) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The first byte of the character under the point; nothing past a line's end or below the text.
    std::optional<TTextPos> CharacterAt(const QPoint& viewportPoint) const;
    QRect SpanRect(const TTextRange& span) const;

    TCodeEditor& editor_;
    // Kept apart from the editor: its events still come while the editor is being taken down.
    QPointer<QWidget> viewport_;
    std::weak_ptr<TEditorAssists> assists_;
    IPlatformDialogs& dialogs_;
};

} // namespace korvel
