// Completion in an editor: while a word is typed (from its second character, or at once with
// Ctrl+Space) a list offers what the page's providers (EditorAssists.h) know that starts with it.
// Typing on narrows the list; Enter or Tab puts the chosen word in place of what was typed, as
// one step to undo; Esc closes it, and after an Esc it stays closed until the next word. It never
// opens inside comments and strings. While the list shows, Up, Down, Page Up and Page Down move
// in it; every other key goes to the editor as ever, and moving the caret closes the list.
//
// Owned by the editor (a child of it), as its list is; it asks the page's providers only while
// the page lives. A provider's error goes to the error box and closes the list.
#pragma once

#include "EditorAssists.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QKeyEvent;

namespace korvel {

class IPlatformDialogs;
class TCodeEditor;
class TCompletionPopup;

class TCompletionController final : public QObject {
    Q_OBJECT

public:
    // Characters of a word typed before the list opens by itself.
    static constexpr int kCharactersToOpen = 2;

    // `listName` names the list for screen readers, in the interface's language when asked.
    TCompletionController(TCodeEditor& editor, std::weak_ptr<TEditorAssists> assists, IPlatformDialogs& dialogs,
                          std::function<QString()> listName);

    // Opens the list for the word at the caret, as Ctrl+Space does.
    void Open();
    void Close();
    bool IsOpen() const;
    // Puts the chosen item in place of the typed part of the word, and closes the list.
    void Accept();

    // The list; only while the editor lives.
    TCompletionPopup& Popup() const;
    // What the list shows, in its order.
    const std::vector<TCompletionItem>& Items() const { return items_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TTypedWord {
        TTextPos Start;
        std::string Prefix; // from the word's start to the caret
    };
    // The word the caret ends or stands in, when the caret is in code.
    std::optional<TTypedWord> WordAtCaret() const;
    bool HandleKey(const QKeyEvent& key);
    void EditorChanged();
    // Asks the providers for the word at the caret and shows what they offer; closes the list
    // when they offer nothing. `asked`: Ctrl+Space, which opens it before two characters too.
    void Update(bool asked);

    TCodeEditor& editor_;
    std::weak_ptr<TEditorAssists> assists_;
    IPlatformDialogs& dialogs_;
    std::function<QString()> listName_;
    // A child of the editor, which may take it down before this controller.
    QPointer<TCompletionPopup> popup_;
    std::vector<TCompletionItem> items_;
    TTextPos wordStart_;               // of the word the list offers for
    std::optional<TTextPos> closedAt_; // the start of the word an Esc closed the list on
    bool keyTyped_ = false;            // the key being handled types text
    uint64_t textVersion_ = 0;
    TTextPos caret_;
    int topLine_ = 0;
};

} // namespace korvel
