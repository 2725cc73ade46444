/*
 * Adds the language commands (folding, definitions, references, rename, matching, back and
 * forward) to the window's View and Edit menus, with the references and outline panels, and ties
 * each new page to them. Commands act on the active page's TDocumentProgram; those needing the
 * program show a notice while its index is still being built. Each page gets a number kept as a
 * property, so that history_ places and the references panel find the page again after others were
 * activated. The outline is refreshed a moment after an index change, when the active page changes
 * and when the panel is shown.
 */
#include "LanguageCommands.h"

#include "CodeEditor.h"
#include "DocumentProgram.h"
#include "DocumentWindow.h"
#include "EditorPage.h"
#include "EventGuard.h"
#include "OutlinePanel.h"
#include "PluralForms.h"
#include "ReferenceArticle.h"
#include "ReferencesPanel.h"
#include "Translator.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QFile>
#include <QMenu>
#include <QVariant>

#include <algorithm>

namespace korvel {

namespace {

// The outline follows edits a moment after the text stopped changing.
constexpr int OutlineDelayMs = 300;

} // namespace

TLanguageCommands::TLanguageCommands(IDocumentWindow& window) : QObject(&window.Window()), window_(window) {
    N6 = window.ViewMenu().addSeparator();
    N6->setObjectName(QStringLiteral("N6"));
    // Ctrl+Shift+[ and ] as the keys are marked: on a keyboard where Shift+[ gives "{" the
    // shortcut still matches the key's unshifted symbol.
    QMenu& view = window.ViewMenu();
    FoldAtCaret1 = AddItem(view, "FoldAtCaret1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketLeft),
                           &TLanguageCommands::FoldAtCaret);
    UnfoldAtCaret1 = AddItem(view, "UnfoldAtCaret1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketRight),
                             &TLanguageCommands::UnfoldAtCaret);
    FoldAll1 = AddItem(view, "FoldAll1", QKeySequence(), &TLanguageCommands::FoldAll);
    UnfoldAll1 = AddItem(view, "UnfoldAll1", QKeySequence(), &TLanguageCommands::UnfoldAll);

    QMenu& edit = window.EditMenu();
    N7 = edit.addSeparator();
    N7->setObjectName(QStringLiteral("N7"));
    GoToDefinition1 = AddItem(edit, "GoToDefinition1", QKeySequence(Qt::Key_F12), &TLanguageCommands::GoToDefinition);
    FindReferences1 = AddItem(edit, "FindReferences1", QKeySequence(Qt::SHIFT | Qt::Key_F12),
                              &TLanguageCommands::FindReferences);
    Rename1 = AddItem(edit, "Rename1", QKeySequence(Qt::Key_F2), &TLanguageCommands::Rename);
    // The default asks in a dialog; it is a field, so it can be assigned another function.
    AskNewName = [this](const QString& oldName) { return AskNewNameInDialog(oldName); };
    GoToMatching1 = AddItem(edit, "GoToMatching1", QKeySequence(Qt::CTRL | Qt::Key_BracketRight),
                            &TLanguageCommands::GoToMatching);
    GoBack1 = AddItem(edit, "GoBack1", QKeySequence(Qt::ALT | Qt::Key_Left), &TLanguageCommands::GoBack);
    GoForward1 = AddItem(edit, "GoForward1", QKeySequence(Qt::ALT | Qt::Key_Right), &TLanguageCommands::GoForward);
    // Alt+Left and Alt+Right act in the documents only: the reference panel has a Back of its own.
    for (QAction* item : {GoBack1, GoForward1}) item->setShortcutContext(Qt::WidgetWithChildrenShortcut);

    References = new TReferencesPanel(&window.Window());
    window.AddPanelBelowDocuments(*References);
    connect(References, &TReferencesPanel::ReferenceActivated, this,
            Guarded(window.Dialogs(), &window.Window(), [this] { GoToReference(References->CurrentRow()); }));

    // The outline asks kind names from kindNames_, made in UpdateOutline; a kind outside it gets
    // an empty name.
    Outline = new TOutlinePanel(&window.Window(), [this](TSymbolKind kind) {
        const auto index = static_cast<size_t>(kind);
        return index < kindNames_.size() ? kindNames_[index] : QString();
    });
    window.AddDockPanel(*Outline);
    connect(Outline, &TOutlinePanel::EntryChosen, this, [this](int line, int column) {
        if (TEditorPage* page = window_.ActivePage()) ShowName(*page, line, column);
    });
    connect(Outline, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        // UpdateOutline skips a hidden panel, so showing it must refresh.
        if (visible) UpdateOutline();
    });
    outlineTimer_ = new QTimer(this);
    outlineTimer_->setSingleShot(true);
    outlineTimer_->setInterval(OutlineDelayMs);
    connect(outlineTimer_, &QTimer::timeout, this, [this] { UpdateOutline(); });

    window.OnActivePageChanged(*this, [this] { UpdateOutline(); });
    window.OnActivePageChanged(*this, [this] { UpdateState(); });
    window.OnPageAdded(*this, [this](TEditorPage& page) { PageAdded(page); });
    UpdateState();
}

void TLanguageCommands::FollowLanguage() {
    // The fold label is asked at each painting, so repainting every editor makes it speak the new
    // language.
    window_.OnLanguageChanged(*this, [this] {
        for (int i = 0; i < window_.PageCount(); ++i) {
            if (TEditorPage* page = window_.Page(i)) page->Editor->viewport()->update();
        }
    });
}

// Each handler runs through Guarded with the window's dialogs, like the other handlers here.
QAction* TLanguageCommands::AddItem(QMenu& menu, const char* name, const QKeySequence& shortcut,
                                    void (TLanguageCommands::*handler)()) {
    QAction* item = menu.addAction(QString());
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
    // Called on each change of the active page and for each new page.
    const bool open = window_.ActivePage() != nullptr;
    for (QAction* item : {FoldAtCaret1, UnfoldAtCaret1, FoldAll1, UnfoldAll1, GoToDefinition1, FindReferences1, Rename1,
                           GoToMatching1, GoBack1, GoForward1}) {
        item->setEnabled(open);
    }
}

void TLanguageCommands::PageAdded(TEditorPage& page) {
    TCodeEditor& editor = *page.Editor;
    // The fold marks come from the page's program.
    TDocumentProgram::Of(page);
    editor.Gutter().ShowFoldMarks = true;
    SetFoldLabel(editor);
    editor.viewport()->update();
    editor.addAction(GoBack1);
    editor.addAction(GoForward1);
    // The click has put the caret on the name.
    connect(&editor, &TCodeEditor::ControlClicked, this,
            Guarded(window_.Dialogs(), &window_.Window(), [this, &page] {
                if (window_.ActivePage() == &page) GoToDefinition();
            }));
    // Each change restarts the timer, so a run of edits gives one outline update after the last.
    connect(&TDocumentProgram::Of(page), &TDocumentProgram::IndexChanged, this, [this, &page] {
        if (window_.ActivePage() == &page) outlineTimer_->start();
    });
    connect(&editor, &TCodeEditor::StatusChanged, this, [this, &page] {
        if (window_.ActivePage() != &page) return;
        FollowCaretInOutline();
        MarkBlockPartner(page);
    });
    // Taken now and captured by value: when destroyed fires the page is being taken down.
    const uint64_t document = DocumentOf(page);
    connect(&page, &QObject::destroyed, this, [this, document] { history_.Forget(document); });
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

void TLanguageCommands::Notice(const char* key, const QString& argument) {
    QString text = window_.Texts().LookupString(key);
    if (!argument.isNull()) text = text.arg(argument);
    window_.ShowNotice(text);
}

// The first call stores ++lastDocument_ on the page; later calls read it. Numbers start at 1 and
// are not reused: pages opened A, then B get 1 and 2, and closing A frees no number.
uint64_t TLanguageCommands::DocumentOf(TEditorPage& page) {
    static constexpr const char* Property = "korvelDocument";
    const QVariant known = page.property(Property);
    if (known.isValid()) return known.toULongLong();
    page.setProperty(Property, QVariant::fromValue<qulonglong>(++lastDocument_));
    return lastDocument_;
}

TPlace TLanguageCommands::PlaceOf(TEditorPage& page) {
    const TTextPos caret = page.Editor->CaretPos();
    return {DocumentOf(page), caret.Line, caret.Byte};
}

void TLanguageCommands::ShowName(TEditorPage& page, int line, int byte) {
    TCodeEditor& editor = *page.Editor;
    const int target = std::clamp(line, 0, editor.Lines().Count() - 1);
    editor.RevealLine(target);
    editor.SetCaretPos({target, std::clamp(byte, 0, static_cast<int>(editor.Lines()[target].size()))});
}

void TLanguageCommands::GoToDefinition() {
    TEditorPage* page = window_.ActivePage();
    if (page == nullptr) return;
    const TProgramView view = TDocumentProgram::Of(*page).View();
    if (!view.Program) {
        Notice("PROGRAM_NOT_READY");
        return;
    }
    const TTextPos caret = page->Editor->CaretPos();
    // Three notices: program not built yet, no name at the caret, and a name without a definition.
    // Only the first definition is used.
    const std::optional<TIndexItem> name = view.Program->NameAt(view.File, caret.Line, caret.Byte);
    if (!name) {
        Notice("GOTO_NO_NAME");
        return;
    }
    const std::vector<TSymbol> definitions = view.Program->DefinitionsAt(view.File, caret.Line, caret.Byte);
    if (definitions.empty()) {
        Notice("GOTO_NO_DEFINITION", QString::fromUtf8(name->Name.data(), static_cast<qsizetype>(name->Name.size())));
        return;
    }
    const TSourcePlace& place = definitions.front().Place;
    const TPlace from = PlaceOf(*page);
    TEditorPage* target = page;
    if (place.File != view.File) {
        const std::string& path = view.Program->Files()[static_cast<size_t>(place.File)]->Path;
        target = window_.ShowFileLine(QFile::decodeName(QByteArray::fromStdString(path)), 0);
        if (target == nullptr) return;
    }
    // Recorded only once the target page is known.
    history_.Jumped(from);
    ShowName(*target, place.Line, place.Column);
}

void TLanguageCommands::UpdateOutline() {
    if (!Outline->isVisible()) return;
    outlineTimer_->stop();
    const TTranslator& texts = window_.Texts();
    const TArticleTexts articleTexts(texts.Catalogue(), texts.Language());
    kindNames_.clear();
    // The kind names are made again in the current language, one for each kind from 0 through
    // External.
    for (int kind = 0; kind <= static_cast<int>(TSymbolKind::External); ++kind) {
        kindNames_.push_back(QString::fromStdString(SymbolKindName(static_cast<TSymbolKind>(kind), articleTexts)));
    }
    TEditorPage* page = window_.ActivePage();
    // Without an active page or while the index is built the outline is emptied.
    const TProgramView view = page == nullptr ? TProgramView{} : TDocumentProgram::Of(*page).View();
    Outline->SetEntries(view.Program ? view.Program->Outline(view.File) : std::vector<TOutlineEntry>{});
    FollowCaretInOutline();
}

void TLanguageCommands::FollowCaretInOutline() {
    TEditorPage* page = window_.ActivePage();
    // Left alone while the focus is in the outline, so the user's choice there is not moved.
    if (page == nullptr || !Outline->isVisible() || Outline->isAncestorOf(QApplication::focusWidget())) return;
    Outline->FollowLine(page->Editor->CaretPos().Line);
}

void TLanguageCommands::FindReferences() {
    TEditorPage* page = window_.ActivePage();
    if (page == nullptr) return;
    const TProgramView view = TDocumentProgram::Of(*page).View();
    if (!view.Program) {
        Notice("PROGRAM_NOT_READY");
        return;
    }
    const TTextPos caret = page->Editor->CaretPos();
    const std::optional<TIndexItem> name = view.Program->NameAt(view.File, caret.Line, caret.Byte);
    if (!name) {
        Notice("GOTO_NO_NAME");
        return;
    }
    const QString nameText = QString::fromUtf8(name->Name.data(), static_cast<qsizetype>(name->Name.size()));
    const std::vector<TSymbol> definitions = view.Program->DefinitionsAt(view.File, caret.Line, caret.Byte);
    if (definitions.empty()) {
        Notice("GOTO_NO_DEFINITION", nameText);
        return;
    }
    // Kept so in-document results go back to that page even after another page became active.
    referencesDocument_ = DocumentOf(*page);
    References->ShowReferences(*view.Program, view.File, nameText, view.Program->ReferencesOf(definitions.front()),
                               window_.Texts());
    References->show();
}

void TLanguageCommands::GoToReference(int row) {
    const TReferencesPanel::TTarget* target = References->Target(row);
    TEditorPage* page = window_.ActivePage();
    if (target == nullptr || page == nullptr) return;
    const TPlace from = PlaceOf(*page);
    if (target->InDocument) {
        // A jump is recorded only when the page is still open.
        if (GoTo({referencesDocument_, target->Line, target->Column})) history_.Jumped(from);
        return;
    }
    TEditorPage* shown = window_.ShowFileLine(target->Path, 0);
    if (shown == nullptr) return;
    history_.Jumped(from);
    ShowName(*shown, target->Line, target->Column);
}

// Finds a page by its number among the open pages; false when it was closed.
bool TLanguageCommands::GoTo(const TPlace& place) {
    for (int i = 0; i < window_.PageCount(); ++i) {
        TEditorPage* page = window_.Page(i);
        if (page == nullptr || DocumentOf(*page) != place.Document) continue;
        if (window_.ActivePage() != page) window_.ShowPage(i);
        ShowName(*page, place.Line, place.Byte);
        return true;
    }
    return false;
}

void TLanguageCommands::GoBack() {
    TEditorPage* page = window_.ActivePage();
    if (page == nullptr) return;
    // The current place is handed to the history, so Forward can come back to it; a place in a
    // closed page does nothing.
    if (const std::optional<TPlace> place = history_.Back(PlaceOf(*page))) GoTo(*place);
}

void TLanguageCommands::GoForward() {
    TEditorPage* page = window_.ActivePage();
    if (page == nullptr) return;
    if (const std::optional<TPlace> place = history_.Forward(PlaceOf(*page))) GoTo(*place);
}

} // namespace korvel
