// The commands on the active document's editor: Undo, Redo, Cut, Copy, Paste and Add macro. With
// no document open they do nothing (Cut and Copy may still be enabled then), and Add macro does
// nothing without a chosen template, or with one that holds a character the document's encoding
// lacks.
#include "MainForm.h"

#include "CodeEditor.h"
#include "EditorPage.h"
#include "TemplatesManager.h"

namespace korvel {

void TmainForm::Undo1Click() {
    if (TEditorPage* page = ActivePage()) page->Editor->Undo();
}

void TmainForm::ToolButton12Click() { Undo1Click(); }

void TmainForm::Redo1Click() {
    if (TEditorPage* page = ActivePage()) page->Editor->Redo();
}

void TmainForm::ToolButton13Click() { Redo1Click(); }

void TmainForm::Copy1Click() {
    if (TEditorPage* page = ActivePage()) page->Editor->CopyToClipboard();
}

void TmainForm::ToolButton9Click() { Copy1Click(); }

void TmainForm::Cut1Click() {
    if (TEditorPage* page = ActivePage()) page->Editor->CutToClipboard();
}

void TmainForm::ToolButton8Click() { Cut1Click(); }

void TmainForm::Paste2Click() {
    if (TEditorPage* page = ActivePage()) page->Editor->PasteFromClipboard();
}

void TmainForm::ToolButton10Click() { Paste2Click(); }

void TmainForm::TemplatesAddMacroBtnClick() {
    TEditorPage* page = ActivePage();
    const int index = SelectedTemplateIndex();
    if (!TemplatesManager || page == nullptr || index < 0 || index >= TemplatesManager->Count()) return;
    try {
        TemplatesManager->AppendTemplate(index, page->Editor->Lines());
    } catch (const TUnencodableCharacterError& error) {
        page->Editor->RefuseText(error);  // as typed text is refused, with the same notice
    }
    page->Editor->setFocus(); // back to the text the button took the focus from
}

} // namespace korvel
