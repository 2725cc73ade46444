// At start: what earlier runs left behind, offered to the user: the saves in place they did not
// finish, then the copies in their recovery folders, which open as unsaved documents with the
// names they had.
#include "RecoveryKeeper.h"

#include "CodeEditor.h"
#include "EditorPage.h"
#include "EventGuard.h"
#include "FileErrors.h"
#include "FileIO.h"
#include "DocumentWindow.h"
#include "QtText.h"
#include "RestoredNames.h"
#include "TextCodec.h"
#include "UnfinishedSaveOffer.h"
#include "UnfinishedSaves.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace korvel {

namespace {

// The buttons of the question, in order.
enum TRecoveryChoice { ChoiceRestore, ChoiceDiscard, ChoiceLater };

QString ListEntry(const TRecoveryCopy& copy) {
    QString entry = QString::fromStdString(copy.DisplayName);
    if (!copy.FileName.empty()) entry += QStringLiteral(" (") + QFile::decodeName(copy.FileName.c_str()) + QLatin1Char(')');
    return entry;
}

} // namespace

QString TRecoveryKeeper::DamagedText(TRecoveryDamage damage) const {
    switch (damage) {
    case TRecoveryDamage::NotACopy: return Text("RECOVERY_NOT_A_COPY");
    case TRecoveryDamage::WrongLength: return Text("RECOVERY_WRONG_LENGTH");
    case TRecoveryDamage::WrongChecksum: return Text("RECOVERY_WRONG_CHECKSUM");
    case TRecoveryDamage::UnknownEncoding: return Text("RECOVERY_UNKNOWN_ENCODING");
    }
    return {};
}

void TRecoveryKeeper::OfferLeftovers() {
    // A file on disk that may be half written comes first; a document restored after it may
    // hold the text its save did not finish writing.
    OfferUnfinishedSaves(window_, SavingFolder());

    // Locked now: another Korvel starting at the same time passes these folders by.
    const std::vector<std::unique_ptr<TRecoveryFolder>> folders = TRecoveryFolder::TakeLeftovers(root_);
    std::vector<TLeftover> leftovers;
    QStringList damaged;
    for (const auto& folder : folders) {
        for (const std::string& path : folder->Copies()) {
            QString reason;
            try {
                leftovers.push_back({path, ParseRecoveryCopy(ReadFileBytes(path))});
                continue;
            } catch (const TRecoveryCopyDamaged& error) {
                reason = DamagedText(error.Damage());
            } catch (const FileOpenError& error) {
                reason = TextFromBytes(error.what());
            }
            const QString kept = QFile::decodeName(TRecoveryFolder::KeepDamaged(root_, path).c_str());
            damaged << Text("RECOVERY_DAMAGED").arg(reason, kept);
        }
    }
    if (!damaged.isEmpty()) window_.Dialogs().ShowError(&window_.Window(), damaged.join(QStringLiteral("\n\n")));

    if (!leftovers.empty()) {
        QStringList names;
        for (const TLeftover& leftover : leftovers) names << ListEntry(leftover.Copy);
        TChoiceRequest request;
        request.Title = Text("RECOVERY_TITLE");
        request.Text = Text("RECOVERY_QUESTION").arg(names.join(QLatin1Char('\n')));
        request.Choices = {Text("RECOVERY_RESTORE"), Text("RECOVERY_DISCARD"), Text("RECOVERY_LATER")};
        request.Default = ChoiceRestore;
        request.Escape = ChoiceLater;
        switch (window_.Dialogs().AskChoice(&window_.Window(), request)) {
        case ChoiceRestore: Restore(leftovers); break;
        case ChoiceDiscard:
            for (const TLeftover& leftover : leftovers) ::unlink(leftover.Path.c_str());
            break;
        default: break;  // the copies stay for the next start
        }
    }
    for (const auto& folder : folders) folder->RemoveIfEmpty();
}

void TRecoveryKeeper::Restore(const std::vector<TLeftover>& leftovers) {
    std::vector<TRestoredCopyName> copies;
    for (const TLeftover& leftover : leftovers) {
        copies.push_back({leftover.Copy.DisplayName, !leftover.Copy.FileName.empty()});
    }
    std::vector<std::string> open;
    for (int index = 0; index < window_.PageCount(); ++index) {
        if (const TEditorPage* page = window_.Page(index)) open.push_back(page->DisplayName().toStdString());
    }
    const TRestoredNames names = NameRestoredDocuments(copies, open, window_.UntitledNumber());

    int first = -1;
    for (size_t index = 0; index < leftovers.size(); ++index) {
        // A page that cannot be made (a rules file the reader rejects) keeps its copy for later.
        RunGuarded(window_.Dialogs(), &window_.Window(), [&] {
            TEditorPage& page = AddRestoredPage(leftovers[index].Copy, QString::fromStdString(names.Names[index]));
            Adopt(page, leftovers[index].Path);
            if (first < 0) first = window_.IndexOfPage(page);
        });
    }
    // New goes on after every number in use.
    window_.SetUntitledNumber(std::max(window_.UntitledNumber(), names.Highest));
    if (first < 0) return;
    // The commands follow the page shown first, not the last one restored.
    window_.ShowPage(first);
    window_.ActivePage()->UpdateUndoState();
}

TEditorPage& TRecoveryKeeper::AddRestoredPage(const TRecoveryCopy& copy, const QString& name) {
    // Made as New makes a page, then given its name, the copy's file name and text; the page
    // takes no number of its own.
    const int untitledBefore = window_.UntitledNumber();
    const int index = window_.AddPage(QString(), true);
    window_.SetUntitledNumber(untitledBefore);

    TEditorPage& page = *window_.Page(index);
    page.SetDisplayName(name);
    page.FileName = QFile::decodeName(copy.FileName.c_str());
    window_.ShowPage(index);
    TTextLines& lines = page.Editor->Lines();
    lines.LoadFromBytes(copy.Bytes);
    if (const std::optional<TTextEncoding> encoding = EncodingByName(copy.EncodingName)) lines.SetEncoding(*encoding);
    page.MarkChangedOutsideUndo();
    return page;
}

void TRecoveryKeeper::Adopt(TEditorPage& page, const std::string& path) {
    // The copy is the page's text as it is: it moves into this run's folder as the page's copy.
    if (!EnsureFolder()) return;
    TTracked& tracked = Track(page, TClock::now());
    if (::rename(path.c_str(), folder_->PathOf(tracked.CopyName).c_str()) != 0) return;
    tracked.HasCopy = true;
    tracked.Written = tracked.Seen = StateOf(page);
}

} // namespace korvel
