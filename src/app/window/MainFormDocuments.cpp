// The document commands of the main window: New, Open, Save, Save as, Close and Close all, the
// pages they add and close, and the question about unsaved documents before the window closes.
#include "MainForm.h"

#include "CodeEditor.h"
#include "CommandStates.h"
#include "EditorPage.h"
#include "EncodingCommands.h"
#include "EventGuard.h"
#include "FileDialog.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QTabWidget>

namespace korvel {

TEditorPage* TmainForm::Page(int index) const { return qobject_cast<TEditorPage*>(PageControl->widget(index)); }

TEditorPage* TmainForm::ActivePage() const { return qobject_cast<TEditorPage*>(PageControl->currentWidget()); }

int TmainForm::AddPage(const QString& name, bool isNew) {
    auto page = std::make_unique<TEditorPage>(PageControl, *commandStates_, EditorPopupMenu,
                                              dataFiles_.File("Syntax.hgl"));
    if (isNew) {
        ++UntitledCount;
        page->SetDisplayName(QStringLiteral("Untitled %1").arg(UntitledCount));
    } else {
        page->SetDisplayName(QFileInfo(name).fileName());
        page->LoadFromFile(name);
    }
    EncodingCommands->PageAdded(*page, isNew);
    // Errors raised inside the editor's own event handling (painting, keys) go to the error box.
    connect(page->Editor, &TCodeEditor::ErrorRaised, this,
            [this](const QString& message) { dialogs_.ShowError(this, message); });
    const int index = PageControl->addTab(page.get(), page->TabCaption());
    emit PageAdded(page.release()); // the page control's now
    UpdatePageCommands();
    return index;
}

bool TmainForm::AskToSave(TEditorPage& page) {
    switch (dialogs_.AskYesNoCancel(this, QStringLiteral("File ") + page.DisplayName() +
                                              QStringLiteral(" unsaved, save it now?"))) {
    case TQuestionAnswer::Cancel: return false;
    case TQuestionAnswer::No: return true;
    case TQuestionAnswer::Yes: break;
    }
    // Always the dialog, preset to the tab's text, even for a page that has a file name.
    SaveDialog->FileName = page.DisplayName();
    if (!SaveDialog->Execute()) return false;
    page.SaveToFile(SaveDialog->FileName);
    return true;
}

bool TmainForm::ClosePage(int index) {
    QWidget* widget = PageControl->widget(index);
    if (widget == nullptr) return false;
    TEditorPage* page = qobject_cast<TEditorPage*>(widget);
    if (page != nullptr && page->Modified && !AskToSave(*page)) return false;
    widget->hide();
    PageControl->removeTab(index);
    delete widget; // with its editor and highlighter
    ActivateAfterRemoval(index);
    UpdatePageCommands();
    return true;
}

void TmainForm::ActivateAfterRemoval(int index) {
    if (PageControl->count() == 0) return;
    ShowPage(index < PageControl->count() ? index : 0);
}

void TmainForm::ShowPage(int index) {
    PageControl->setCurrentIndex(index);
    if (TEditorPage* page = Page(index)) page->Editor->setFocus();
}

void TmainForm::New1Click() { ShowPage(AddPage(QString(), true)); }

void TmainForm::ToolButton1Click() { New1Click(); }

void TmainForm::Open1Click() {
    if (!OpenDialog->Execute()) return;
    OpenFile(OpenDialog->FileName);
}

void TmainForm::ToolButton2Click() { Open1Click(); }

void TmainForm::SaveToolBtnClick() {
    TEditorPage* page = ActivePage();
    if (page == nullptr) return;
    // A page without a file name fails here like any unwritable path.
    page->SaveToFile(page->FileName);
    commandStates_->SaveWritten();
    page->Modified = false;
}

void TmainForm::Save1Click() {
    TEditorPage* page = ActivePage();
    if (page == nullptr) return;
    if (!page->FileName.isEmpty()) {
        SaveToolBtnClick();
        return;
    }
    // Only Save as gives a document its file name; an opened one is most likely kept beside
    // the file it came from.
    SaveActivePageAsFrom(page->LoadedFrom().isEmpty() ? QString() : QFileInfo(page->LoadedFrom()).absolutePath());
}

void TmainForm::SaveAsToolBtnClick() { SaveActivePageAs(); }

bool TmainForm::SaveActivePageAs() { return SaveActivePageAsFrom(QString()); }

bool TmainForm::SaveActivePageAsFrom(const QString& folder) {
    TEditorPage* page = ActivePage();
    if (page == nullptr) return false;
    SaveDialog->FileName = page->DisplayName();
    SaveDialog->InitialDir = folder;
    const bool chosen = SaveDialog->Execute();
    SaveDialog->InitialDir.clear();
    if (!chosen) return false;
    page->SaveToFile(SaveDialog->FileName);
    page->FileName = SaveDialog->FileName;
    commandStates_->SavedAs();
    return true;
}

void TmainForm::Close1Click() {
    if (PageControl->count() > 0) ClosePage(PageControl->currentIndex());
}

void TmainForm::ToolButton5Click() { Close1Click(); }

void TmainForm::ToolButton6Click() {
    while (PageControl->count() > 0) {
        if (!ClosePage(0)) break;
    }
}

void TmainForm::FormCloseQuery(bool& canClose) {
    canClose = false;
    // Nothing is closed on the way, so that a Cancel leaves every document open.
    for (int index = 0; index < PageControl->count(); ++index) {
        TEditorPage* page = Page(index);
        if (page != nullptr && page->Modified && !AskToSave(*page)) return;
    }
    canClose = true;
}

void TmainForm::closeEvent(QCloseEvent* event) {
    bool canClose = false;
    RunGuarded(dialogs_, this, [&] { FormCloseQuery(canClose); });
    if (!canClose) {
        event->ignore();
        return;
    }
    emit WindowClosing();
    QMainWindow::closeEvent(event);
}

} // namespace korvel
