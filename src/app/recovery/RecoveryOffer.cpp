// At start: what earlier runs left in their recovery folders, offered to the user; restored
// copies open as unsaved documents with the names they had.
#include "RecoveryKeeper.h"

#include "CodeEditor.h"
#include "EditorPage.h"
#include "EventGuard.h"
#include "FileErrors.h"
#include "FileIO.h"
#include "DocumentWindow.h"
#include "QtText.h"
#include "TextCodec.h"

#include <QFile>
#include <QRegularExpression>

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
    int first = -1;
    for (const TLeftover& leftover : leftovers) {
        // A page that cannot be made (a rules file the reader rejects) keeps its copy for later.
        RunGuarded(window_.Dialogs(), &window_.Window(), [&] {
            TEditorPage& page = AddRestoredPage(leftover.Copy);
            Adopt(page, leftover.Path);
            if (first < 0) first = window_.IndexOfPage(page);
        });
    }
    if (first < 0) return;
    // The commands follow the page shown first, not the last one restored.
    window_.ShowPage(first);
    window_.ActivePage()->UpdateUndoState();
}

TEditorPage& TRecoveryKeeper::AddRestoredPage(const TRecoveryCopy& copy) {
    // Made as New makes a page, then given the copy's names and text; a restored "Untitled N"
    // keeps its number, and New goes on after the highest such number.
    const int untitledBefore = window_.UntitledNumber();
    const int index = window_.AddPage(QString(), true);
    const QString name = QString::fromStdString(copy.DisplayName);
    static const QRegularExpression untitled(QStringLiteral("^Untitled (\\d+)$"));
    const QRegularExpressionMatch match = untitled.match(name);
    window_.SetUntitledNumber(std::max(untitledBefore, copy.FileName.empty() && match.hasMatch() ? match.captured(1).toInt() : 0));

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
    tracked.WrittenVersion = tracked.SeenVersion = page.Editor->Model().TextVersion();
}

} // namespace korvel
