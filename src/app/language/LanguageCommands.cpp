#include "LanguageCommands.h"

#include "CodeEditor.h"
#include "DocumentProgram.h"
#include "DocumentWindow.h"
#include "EditorPage.h"
#include "EventGuard.h"
#include "PluralForms.h"
#include "Translator.h"

#include <QAction>
#include <QMenu>

namespace korvel {

TLanguageCommands::TLanguageCommands(IDocumentWindow& window) : QObject(&window.Window()), window_(window) {
    N6 = window.ViewMenu().addSeparator();
    N6->setObjectName(QStringLiteral("N6"));
    // Ctrl+Shift+[ and ] as the keys are marked: on a keyboard where Shift+[ gives "{" the
    // shortcut still matches the key's unshifted symbol.
    FoldAtCaret1 = AddItem("FoldAtCaret1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketLeft),
                           &TLanguageCommands::FoldAtCaret);
    UnfoldAtCaret1 = AddItem("UnfoldAtCaret1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketRight),
                             &TLanguageCommands::UnfoldAtCaret);
    FoldAll1 = AddItem("FoldAll1", QKeySequence(), &TLanguageCommands::FoldAll);
    UnfoldAll1 = AddItem("UnfoldAll1", QKeySequence(), &TLanguageCommands::UnfoldAll);

    window.OnActivePageChanged(*this, [this] { UpdateState(); });
    window.OnPageAdded(*this, [this](TEditorPage& page) { PageAdded(page); });
    UpdateState();
}

void TLanguageCommands::FollowLanguage() {
    window_.OnLanguageChanged(*this, [this] {
        for (int i = 0; i < window_.PageCount(); ++i) {
            if (TEditorPage* page = window_.Page(i)) page->Editor->viewport()->update();
        }
    });
}

QAction* TLanguageCommands::AddItem(const char* name, const QKeySequence& shortcut,
                                    void (TLanguageCommands::*handler)()) {
    QAction* item = window_.ViewMenu().addAction(QString());
    item->setObjectName(QLatin1String(name));
    item->setShortcut(shortcut);
    connect(item, &QAction::triggered, this,
            Guarded(window_.Dialogs(), &window_.Window(), [this, handler] { (this->*handler)(); }));
    return item;
}

TCodeEditor* TLanguageCommands::ActiveEditor() const {
    TEditorPage* page = window_.ActivePage();
    return page == nullptr ? nullptr : page->Editor;
}

void TLanguageCommands::UpdateState() {
    const bool open = window_.ActivePage() != nullptr;
    for (QAction* item : {FoldAtCaret1, UnfoldAtCaret1, FoldAll1, UnfoldAll1}) item->setEnabled(open);
}

void TLanguageCommands::PageAdded(TEditorPage& page) {
    TCodeEditor& editor = *page.Editor;
    // The fold marks come from the page's program.
    TDocumentProgram::Of(page);
    editor.Gutter().ShowFoldMarks = true;
    SetFoldLabel(editor);
    editor.viewport()->update();
    UpdateState();
}

void TLanguageCommands::SetFoldLabel(TCodeEditor& editor) {
    // Asked at every painting, so that it speaks the language of the moment.
    editor.SetFoldLabel([this](int hiddenLines) {
        const TTranslator& texts = window_.Texts();
        return texts.LookupString(PluralKey("FOLD_LINES", texts.Language(), hiddenLines)).arg(hiddenLines);
    });
}

void TLanguageCommands::FoldAtCaret() {
    if (TCodeEditor* editor = ActiveEditor()) editor->FoldAroundCaret();
}

void TLanguageCommands::UnfoldAtCaret() {
    if (TCodeEditor* editor = ActiveEditor()) editor->UnfoldAtCaret();
}

void TLanguageCommands::FoldAll() {
    if (TCodeEditor* editor = ActiveEditor()) editor->FoldAll();
}

void TLanguageCommands::UnfoldAll() {
    if (TCodeEditor* editor = ActiveEditor()) editor->UnfoldAll();
}

} // namespace korvel
