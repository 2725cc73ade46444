// What the window offers its helpers (DocumentWindow.h) beyond the documents' own commands: pages
// by index, a file shown at a line, saving for a helper, the status area, the room below the
// documents, dock panels, and the notifications they follow.
#include "MainForm.h"

#include "CodeEditor.h"
#include "CommandStates.h"
#include "EditorPage.h"
#include "EventGuard.h"
#include "StatusBar.h"
#include "Translator.h"

#include <QDockWidget>
#include <QFileInfo>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>

#include <algorithm>

namespace korvel {

int TmainForm::PageCount() const { return PageControl->count(); }

int TmainForm::IndexOfPage(const TEditorPage& page) const {
    return PageControl->indexOf(const_cast<TEditorPage*>(&page));
}

TEditorPage* TmainForm::ShowFileLine(const QString& path, int line) {
    const QString wanted = QFileInfo(path).canonicalFilePath();
    int index = -1;
    for (int i = 0; i < PageControl->count() && index < 0; ++i) {
        const TEditorPage* page = Page(i);
        if (page == nullptr) continue;
        const QString& own = page->FileName.isEmpty() ? page->LoadedFrom() : page->FileName;
        if (!own.isEmpty() && QFileInfo(own).canonicalFilePath() == wanted) index = i;
    }
    if (index < 0) index = AddPage(path, false);
    ShowPage(index);
    TEditorPage* page = Page(index);
    if (page == nullptr || line <= 0) return page;
    TCodeEditor& editor = *page->Editor;
    const int target = std::clamp(line, 1, std::max(1, editor.Lines().Count())) - 1;
    editor.RevealLine(target);
    editor.SetCaretPos({target, 0});
    return page;
}

void TmainForm::PageWritten() { commandStates_->SaveWritten(); }

QStatusBar& TmainForm::StatusArea() { return *StatusBar; }

void TmainForm::AddPanelBelowDocuments(QWidget& panel) {
    panel.hide();
    documentsSplitter_->addWidget(&panel);
    documentsSplitter_->setStretchFactor(0, 3);
    documentsSplitter_->setStretchFactor(documentsSplitter_->indexOf(&panel), 1);
}

void TmainForm::AddDockPanel(QDockWidget& panel) {
    addDockWidget(Qt::RightDockWidgetArea, &panel);
    panel.hide();
    QAction* item = panel.toggleViewAction();
    item->setObjectName(panel.objectName() + QLatin1Char('1'));
    View1->addAction(item);
}

void TmainForm::OnActivePageChanged(QObject& context, std::function<void()> handler) {
    connect(PageControl, &QTabWidget::currentChanged, &context, Guarded(dialogs_, this, std::move(handler)));
}

void TmainForm::OnPageAdded(QObject& context, std::function<void(TEditorPage&)> handler) {
    connect(this, &TmainForm::PageAdded, &context, [this, handler = std::move(handler)](TEditorPage* page) {
        RunGuarded(dialogs_, this, [&] { handler(*page); });
    });
}

void TmainForm::OnLanguageChanged(QObject& context, std::function<void()> handler) {
    connect(Translator, &TTranslator::AfterTranslated, &context, Guarded(dialogs_, this, std::move(handler)));
}

void TmainForm::OnWindowClosing(QObject& context, std::function<void()> handler) {
    connect(this, &TmainForm::WindowClosing, &context, Guarded(dialogs_, this, std::move(handler)));
}

} // namespace korvel
