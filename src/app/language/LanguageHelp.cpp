/*
 * Builds the main window's language help. The constructor makes the reference panel, docks it,
 * puts the F1 action first in the Help menu and subscribes to each page as it is added. For every
 * page, PageAdded adds hover and completion providers, from the reference library and from the
 * page's own program, and attaches the tip and completion widgets to its editor. HelpAtCaret turns
 * the word at the caret into a reference link, then either shows that entry or, when it is shown
 * already, moves the keyboard into it. FollowLanguage must wait for the translator, since it hooks
 * the panel's retranslation to language changes.
 */
#include "LanguageHelp.h"

#include "CodeEditor.h"
#include "CompletionController.h"
#include "DocumentWindow.h"
#include "EditorPage.h"
#include "EventGuard.h"
#include "HelpPanel.h"
#include "HoverTips.h"
#include "DocumentProgram.h"
#include "ProgramAssists.h"
#include "ReferenceAssists.h"
#include "Translator.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTextBrowser>

namespace korvel {

TLanguageHelp::TLanguageHelp(IDocumentWindow& window)
    : QObject(&window.Window()), window_(window),
      library_([&window] { return window.FindDataFolder("Reference"); }) {
    setObjectName(QStringLiteral("LanguageHelp"));

    // The panel gets a callback for its texts instead of a fixed set, so each call of Texts()
    // reads the window's current catalogue and language.
    Panel = new THelpPanel(window.Window(), library_, [this] { return Texts(); });
    window.AddDockPanel(*Panel);
    // Leaving the panel gives the keyboard back to the active page's editor; with no page open,
    // nothing is done.
    Panel->OnLeave = [this] {
        if (TEditorPage* page = window_.ActivePage()) page->Editor->setFocus();
    };

    QMenu& help = window.HelpMenu();
    ReferenceHelp1 = new QAction(&help);
    ReferenceHelp1->setObjectName(QStringLiteral("ReferenceHelp1"));
    ReferenceHelp1->setShortcut(QKeySequence(Qt::Key_F1));
    // As a window shortcut, F1 also works while the keyboard is in the panel, which HelpAtCaret
    // answers with the index.
    ReferenceHelp1->setShortcutContext(Qt::WindowShortcut);
    // value(0) gives nullptr for an empty menu, and inserting before nullptr appends, so the
    // action is first in the menu either way.
    help.insertAction(help.actions().value(0), ReferenceHelp1);
    connect(ReferenceHelp1, &QAction::triggered, this,
            Guarded(window.Dialogs(), &window.Window(), [this] { HelpAtCaret(); }));

    window.OnPageAdded(*this, [this](TEditorPage& page) { PageAdded(page); });
}

void TLanguageHelp::FollowLanguage() {
    window_.OnLanguageChanged(*this, [this] { Panel->Retranslate(); });
}

TArticleTexts TLanguageHelp::Texts() const {
    const TTranslator& translator = window_.Texts();
    return TArticleTexts(translator.Catalogue(), translator.Language());
}

void TLanguageHelp::PageAdded(TEditorPage& page) {
    // Every provider shares this callback, so tips and completions are worded in the language
    // current when they are asked for.
    const auto texts = [this] { return Texts(); };
    TCodeEditor& editor = *page.Editor;
    page.Assists().AddHoverProvider(std::make_unique<TReferenceHover>(library_, texts), assist_rank::kReference);
    page.Assists().AddCompletionSource(std::make_unique<TReferenceCompletions>(library_, texts),
                                       assist_rank::kReference);
    // The document's own names, from the page's program, kept up to date as the text is edited.
    TDocumentProgram& program = TDocumentProgram::Of(page);
    // A callback, not a snapshot: each hover or completion asks View() for the program as it is at
    // that moment.
    const TProgramSource source = [&program] { return program.View(); };
    page.Assists().AddHoverProvider(std::make_unique<TDefinitionHover>(source, texts), assist_rank::kDefinitions);
    page.Assists().AddCompletionSource(std::make_unique<TNameCompletions>(source, texts), assist_rank::kDefinitions);

    // Both are the editor's children.
    new THoverTips(editor, page.AssistsWhileAlive(), window_.Dialogs());
    // The completion list's label is looked up each time, so it follows a change of language.
    new TCompletionController(editor, page.AssistsWhileAlive(), window_.Dialogs(),
                              [this] { return window_.Texts().LookupString("COMPLETION_LIST"); });
}

void TLanguageHelp::HelpAtCaret() {
    TEditorPage* page = window_.ActivePage();
    // F1 pressed with the keyboard in the panel goes to the index; with no focus widget this test
    // is false.
    const bool inPanel = Panel->isAncestorOf(QApplication::focusWidget());
    if (page == nullptr || inPanel) {
        Panel->ShowIndex();
        return;
    }
    const TReference& reference = library_.Reference();
    const std::optional<TReferenceTopic> topic =
        ReferenceTopicInText(reference, page->Editor->Lines(), page->Editor->CaretPos(), TPlaceKind::Caret);
    if (!topic) {
        Panel->ShowIndex();
        return;
    }
    // The link is computed only to tell whether the panel already shows this topic.
    const std::string link = topic->Entry != nullptr ? EntryLink(reference, *topic->Entry)
                                                     : InterruptLink(topic->Interrupt);
    // A second F1 on the same word does not reload the entry; it moves the keyboard into the entry
    // view.
    if (Panel->isVisible() && Panel->Shown() == link) {
        Panel->EntryView->setFocus();
        return;
    }
    // A topic has either a reference entry or an interrupt, whose functions are listed instead.
    if (topic->Entry != nullptr) {
        Panel->ShowEntry(*topic->Entry);
    } else {
        Panel->ShowFunctions(topic->Interrupt);
    }
}

} // namespace korvel
