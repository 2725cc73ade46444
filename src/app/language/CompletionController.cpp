#include "CompletionController.h"

#include "CodeEditor.h"
#include "CompletionPopup.h"
#include "EventGuard.h"
#include "SourceWords.h"
#include "TextConversion.h"

#include <QKeyEvent>

#include <utility>

namespace korvel {

namespace {

bool IsCompletionKey(const QKeyEvent& key) {
    return key.key() == Qt::Key_Space && (key.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// The keys the list takes while it shows.
bool IsListKey(const QKeyEvent& key) {
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Escape: return true;
    default: return false;
    }
}

// A key that types text into the editor, as the editor itself tells them (AltGr types text).
bool TypesText(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    const bool command = (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
    const QString text = key.text();
    return !text.isEmpty() && text.front().isPrint() && (!command || (modifiers & Qt::AltModifier) != 0);
}

int CharacterCount(std::string_view bytes) {
    int count = 0;
    for (const char c : bytes) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

} // namespace

TCompletionController::TCompletionController(TCodeEditor& editor, std::weak_ptr<TEditorAssists> assists,
                                             IPlatformDialogs& dialogs, std::function<QString()> listName)
    : QObject(&editor), editor_(editor), assists_(std::move(assists)), dialogs_(dialogs),
      listName_(std::move(listName)), popup_(new TCompletionPopup(editor)) {
    textVersion_ = editor.Model().TextVersion();
    caret_ = editor.CaretPos();
    topLine_ = editor.TopLine();
    editor.installEventFilter(this);
    connect(&editor, &TCodeEditor::StatusChanged, this, [this] { EditorChanged(); });
    connect(popup_, &TCompletionPopup::RowClicked, this, [this](int row) {
        if (TCompletionPopup* popup = popup_.data()) popup->MoveChoice(row - popup->Choice());
        RunGuarded(dialogs_, editor_.window(), [this] { Accept(); });
    });
}

TCompletionPopup& TCompletionController::Popup() const { return *popup_; }

bool TCompletionController::IsOpen() const {
    const TCompletionPopup* popup = popup_.data();
    return popup != nullptr && popup->isVisible();
}

void TCompletionController::Open() { Update(true); }

void TCompletionController::Close() {
    if (TCompletionPopup* popup = popup_.data()) popup->hide();
    items_.clear();
}

bool TCompletionController::eventFilter(QObject* watched, QEvent* event) {
    // Nothing of the editor is asked here but for keys: other events still come while the editor
    // is being taken down.
    if (watched != &editor_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // The list's keys and Ctrl+Space are the editor's while the list may want them, whatever
        // shortcut the window gives them.
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (IsCompletionKey(key) || (IsOpen() && IsListKey(key))) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        bool handled = false;
        RunGuarded(dialogs_, editor_.window(), [&] { handled = HandleKey(key); });
        if (handled) return true;
        keyTyped_ = TypesText(key);
        break;
    }
    case QEvent::InputMethod: keyTyped_ = true; break;
    case QEvent::FocusOut:
    case QEvent::Hide: Close(); break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

bool TCompletionController::HandleKey(const QKeyEvent& key) {
    if (IsCompletionKey(key)) {
        Update(true);
        return true;
    }
    TCompletionPopup* popup = popup_.data();
    if (popup == nullptr || !popup->isVisible() || !IsListKey(key)) return false;
    switch (key.key()) {
    case Qt::Key_Up: popup->MoveChoice(-1); break;
    case Qt::Key_Down: popup->MoveChoice(1); break;
    case Qt::Key_PageUp: popup->MoveChoice(1 - TCompletionPopup::kVisibleRows); break;
    case Qt::Key_PageDown: popup->MoveChoice(TCompletionPopup::kVisibleRows - 1); break;
    case Qt::Key_Escape:
        closedAt_ = wordStart_;
        Close();
        break;
    default: Accept(); break;
    }
    return true;
}

void TCompletionController::EditorChanged() {
    const bool typed = std::exchange(keyTyped_, false);
    const uint64_t version = editor_.Model().TextVersion();
    const TTextPos caret = editor_.CaretPos();
    const int topLine = editor_.TopLine();
    const bool textChanged = version != textVersion_;
    const bool moved = caret != caret_ || topLine != topLine_;
    textVersion_ = version;
    caret_ = caret;
    topLine_ = topLine;
    if (textChanged && (IsOpen() || typed)) {
        RunGuarded(dialogs_, editor_.window(), [this] { Update(false); });
    } else if (moved) {
        Close();
    }
}

std::optional<TCompletionController::TTypedWord> TCompletionController::WordAtCaret() const {
    const TTextPos caret = editor_.CaretPos();
    const std::string_view line = editor_.Lines()[caret.Line];
    const auto byte = static_cast<size_t>(caret.Byte);
    if (SourceContextAt(line, byte) != TSourceContext::Code) return std::nullopt;
    const std::optional<TSourceSpan> word = SourceWordAt(line, byte);
    const size_t start = word ? word->Start : byte;
    return TTypedWord{{caret.Line, static_cast<int>(start)}, std::string(line.substr(start, byte - start))};
}

void TCompletionController::Update(bool asked) {
    const std::optional<TTypedWord> word = WordAtCaret();
    const std::shared_ptr<TEditorAssists> assists = assists_.lock();
    if (word && word->Prefix.empty()) closedAt_.reset(); // the word an Esc closed the list on is gone
    TCompletionPopup* popup = popup_.data();
    const bool wanted = word && assists && popup != nullptr && (asked || IsOpen() || closedAt_ != word->Start) &&
                        (asked || CharacterCount(word->Prefix) >= (IsOpen() ? 1 : kCharactersToOpen));
    if (!wanted) {
        Close();
        return;
    }
    if (asked) closedAt_.reset();
    items_ = assists->CompletionsFor({editor_.Lines(), editor_.CaretPos(), word->Start, word->Prefix});
    if (items_.size() > static_cast<size_t>(TCompletionPopup::kMostRows)) items_.resize(TCompletionPopup::kMostRows);
    if (items_.empty()) {
        Close();
        return;
    }
    wordStart_ = word->Start;
    if (listName_) popup->setAccessibleName(listName_());
    const QRect start = editor_.CharacterRect(wordStart_);
    const QRect caret(editor_.viewport()->mapToGlobal(start.topLeft()), start.size());
    popup->ShowItems(items_, caret);
}

void TCompletionController::Accept() {
    const TCompletionPopup* popup = popup_.data();
    const int choice = popup != nullptr ? popup->Choice() : -1;
    if (choice < 0 || choice >= static_cast<int>(items_.size())) {
        Close();
        return;
    }
    const TCompletionItem item = items_[static_cast<size_t>(choice)];
    const TTextPos caret = editor_.CaretPos();
    Close();
    if (caret.Line != wordStart_.Line || caret.Byte < wordStart_.Byte) return;
    const std::string bytes = EncodeForDocument(editor_.Lines(), QString::fromUtf8(item.Text.data(),
                                                                                  static_cast<qsizetype>(item.Text.size())));
    editor_.ReplaceRanges({{{wordStart_, caret}, bytes}});
}

} // namespace korvel
