// Rename (F2): the name at the caret and every use of it, in the document and its INCLUDE files,
// as one step to undo per document. INCLUDE files that are not open are opened in tabs with the
// change made and left unsaved, so that the user sees every changed file and saves it; nothing is
// written behind the user's back.
#include "LanguageCommands.h"

#include "CodeEditor.h"
#include "DocumentProgram.h"
#include "DocumentWindow.h"
#include "EditorPage.h"
#include "LanguageWords.h"
#include "Translator.h"

#include <QFile>
#include <QFileInfo>
#include <QInputDialog>

namespace korvel {

namespace {

const char* RefusalKey(TRenameRefusal refusal) {
    switch (refusal) {
    case TRenameRefusal::None: break;
    case TRenameRefusal::NotAName: return "GOTO_NO_NAME";
    case TRenameRefusal::NotDefined: return "RENAME_NOT_DEFINED";
    case TRenameRefusal::NotRenamable: return "RENAME_NOT_RENAMABLE";
    case TRenameRefusal::InvalidName: return "RENAME_INVALID";
    case TRenameRefusal::Register: return "RENAME_REGISTER";
    case TRenameRefusal::Instruction: return "RENAME_INSTRUCTION";
    case TRenameRefusal::Directive: return "RENAME_DIRECTIVE";
    case TRenameRefusal::LocalPrefix: return "RENAME_LOCAL_PREFIX";
    case TRenameRefusal::NameTaken: return "RENAME_TAKEN";
    case TRenameRefusal::SharedField: return "RENAME_SHARED_FIELD";
    }
    return "RENAME_NOT_RENAMABLE";
}

QString FromBytes(std::string_view bytes) { return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())); }

// The open page of the file at `path`, nullptr when none is.
TEditorPage* OpenPageOf(IDocumentWindow& window, const QString& path) {
    const QString wanted = QFileInfo(path).canonicalFilePath();
    for (int i = 0; i < window.PageCount(); ++i) {
        TEditorPage* page = window.Page(i);
        if (page == nullptr) continue;
        const QString& own = page->FileName.isEmpty() ? page->LoadedFrom() : page->FileName;
        if (!own.isEmpty() && QFileInfo(own).canonicalFilePath() == wanted) return page;
    }
    return nullptr;
}

// Whether every edit replaces the name where the page's text has it now (an INCLUDE file open
// and edited since it was saved is read by the program from disk).
bool EditsFit(const TTextLines& lines, const std::vector<TTextEdit>& edits, const std::string& key) {
    for (const TTextEdit& edit : edits) {
        if (edit.Line >= lines.Count()) return false;
        const std::string_view line = lines[edit.Line];
        if (edit.Column + edit.Length > static_cast<int>(line.size())) return false;
        if (NameKey(line.substr(static_cast<size_t>(edit.Column), static_cast<size_t>(edit.Length))) != key) return false;
    }
    return true;
}

} // namespace

void TLanguageCommands::Rename() {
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
    const QString oldName = FromBytes(name->Name);
    const std::optional<QString> newName = AskNewName(oldName);
    if (!newName || *newName == oldName) return;
    RenameAtCaret(*newName);
}

std::optional<QString> TLanguageCommands::AskNewNameInDialog(const QString& oldName) {
    const TTranslator& texts = window_.Texts();
    bool ok = false;
    const QString text = QInputDialog::getText(&window_.Window(), texts.LookupString("RENAME_TITLE"),
                                               texts.LookupString("RENAME_LABEL").arg(oldName), QLineEdit::Normal,
                                               oldName, &ok);
    if (!ok) return std::nullopt;
    return text.trimmed();
}

bool TLanguageCommands::RenameAtCaret(const QString& newName) {
    TEditorPage* page = window_.ActivePage();
    if (page == nullptr) return false;
    const TProgramView view = TDocumentProgram::Of(*page).View();
    if (!view.Program) {
        Notice("PROGRAM_NOT_READY");
        return false;
    }
    const TTextPos caret = page->Editor->CaretPos();
    const std::optional<TIndexItem> name = view.Program->NameAt(view.File, caret.Line, caret.Byte);
    const QString oldName = name ? FromBytes(name->Name) : QString();
    const std::string key = name ? NameKey(name->Name) : std::string();
    const QByteArray newBytes = newName.toUtf8();
    const TRenamePlan plan = view.Program->PlanRename(view.File, caret.Line, caret.Byte, newBytes.toStdString());
    if (plan.Refusal != TRenameRefusal::None) {
        window_.ShowNotice(window_.Texts().LookupString(RefusalKey(plan.Refusal)).replace("%1", oldName).replace("%2", newName));
        return false;
    }

    // Every file's page first, so that nothing changes when one of them cannot be had.
    std::vector<std::pair<TEditorPage*, const TFileEdits*>> targets;
    for (const TFileEdits& file : plan.Files) {
        TEditorPage* target = page;
        if (file.File != view.File) {
            const QString path = QFile::decodeName(QByteArray::fromStdString(view.Program->Files()[static_cast<size_t>(file.File)]->Path));
            target = OpenPageOf(window_, path);
            if (target == nullptr) target = window_.Page(window_.AddPage(path, false));
            if (target == nullptr) return false;
        }
        if (!EditsFit(target->Editor->Lines(), file.Edits, key)) {
            window_.ShowNotice(window_.Texts().LookupString("RENAME_FILE_CHANGED").arg(target->DisplayName()));
            return false;
        }
        targets.emplace_back(target, &file);
    }
    for (const auto& [target, file] : targets) {
        // Made in the active page, so that the page and the window's commands see the change
        // (the tab shows it modified, closing it asks about saving).
        window_.ShowPage(window_.IndexOfPage(*target));
        std::vector<TTextReplacement> replacements;
        // The plan gives them from the last to the first; the editor takes them in text order.
        for (auto edit = file->Edits.rbegin(); edit != file->Edits.rend(); ++edit) {
            replacements.push_back({{{edit->Line, edit->Column}, {edit->Line, edit->Column + edit->Length}}, edit->Text});
        }
        target->Editor->ReplaceRanges(replacements);
    }
    window_.ShowPage(window_.IndexOfPage(*page));
    window_.ShowNotice(window_.Texts().LookupString("RENAME_DONE").arg(oldName, newName).arg(targets.size()));
    return true;
}

} // namespace korvel
