#include "RecoveryKeeper.h"

#include "CodeEditor.h"
#include "EditorPage.h"
#include "FileErrors.h"
#include "DocumentWindow.h"
#include "QtText.h"
#include "RecoveryCopyWriting.h"
#include "TextCodec.h"
#include "Translator.h"

#include <QFile>
#include <QTimer>

#include <unistd.h>

namespace korvel {

TRecoveryKeeper::TRecoveryKeeper(IDocumentWindow& window, std::string root, TRecoveryTiming timing)
    : window_(window), root_(std::move(root)), timing_(timing) {
    timer_ = new QTimer(this);
    timer_->setInterval(timing_.Poll);
    connect(timer_, &QTimer::timeout, this, [this] { Check(); });
    timer_->start();
}

TRecoveryKeeper::~TRecoveryKeeper() {
    timer_->stop();
    worker_.WaitIdle();
    if (!folder_) return;
    for (const std::string& copy : folder_->Copies()) ::unlink(copy.c_str());
    folder_->RemoveIfEmpty();
}

std::string TRecoveryKeeper::Folder() const { return folder_ ? folder_->Path() : std::string(); }

QString TRecoveryKeeper::Text(const char* key) const { return window_.Texts().LookupString(key); }

void TRecoveryKeeper::Flush() { worker_.WaitIdle(); }

TRecoveryKeeper::TTextState TRecoveryKeeper::StateOf(const TEditorPage& page) {
    return {page.Editor->Model().TextVersion(), page.Editor->Lines().Encoding()};
}

TRecoveryKeeper::TTracked& TRecoveryKeeper::Track(TEditorPage& page, TClock::time_point now) {
    const auto found = tracked_.find(&page);
    if (found != tracked_.end()) return found->second;
    TTracked& tracked = tracked_[&page];
    tracked.CopyName = std::to_string(nextCopy_++) + std::string(RecoveryCopyExtension);
    tracked.Seen = StateOf(page);
    tracked.LastChange = now;
    // A closed document's copy goes at once; the page is only a key here by then.
    connect(&page, &QObject::destroyed, this, [this, key = &page] {
        const auto gone = tracked_.find(key);
        if (gone == tracked_.end()) return;
        Remove(gone->second);
        tracked_.erase(gone);
    });
    return tracked;
}

void TRecoveryKeeper::Check() {
    const TClock::time_point now = TClock::now();
    for (int index = 0; index < window_.PageCount(); ++index) {
        TEditorPage* page = window_.Page(index);
        if (page == nullptr) continue;
        TTracked& tracked = Track(*page, now);
        const TTextState state = StateOf(*page);
        if (state != tracked.Seen) {
            tracked.Seen = state;
            tracked.LastChange = now;
        }
        if (!page->HasUnsavedText()) {
            Remove(tracked);
            tracked.Waiting = false;
            continue;
        }
        if (tracked.HasCopy && tracked.Written == state) continue;
        if (!tracked.Waiting) {
            tracked.Waiting = true;
            tracked.FirstWaiting = now;
        }
        if (now - tracked.LastChange >= timing_.Quiet || now - tracked.FirstWaiting >= timing_.Longest) {
            Write(*page, tracked);
        }
    }
}

bool TRecoveryKeeper::EnsureFolder() {
    if (folder_) return true;
    try {
        folder_ = TRecoveryFolder::Create(root_);
        return true;
    } catch (const FileCreateError& error) {
        WriteFailed(TextFromBytes(error.what()));
        return false;
    }
}

void TRecoveryKeeper::Write(TEditorPage& page, TTracked& tracked) {
    if (!EnsureFolder()) return;
    TRecoveryCopy copy;
    copy.DisplayName = page.DisplayName().toStdString();
    copy.FileName = QFile::encodeName(page.FileName).toStdString();
    copy.EncodingName = std::string(EncodingName(page.Editor->Lines().Encoding()));
    const std::string path = folder_->PathOf(tracked.CopyName);
    worker_.Post([this, path, copy = std::move(copy), text = page.Editor->Lines().Snapshot()] {
        try {
            WriteRecoveryCopy(path, copy, text);
            QMetaObject::invokeMethod(this, [this] { failureShown_ = false; }, Qt::QueuedConnection);
        } catch (const std::exception& error) {
            const QString reason = TextFromBytes(error.what());
            QMetaObject::invokeMethod(this, [this, reason] { WriteFailed(reason); }, Qt::QueuedConnection);
        }
    });
    tracked.HasCopy = true;
    tracked.Written = tracked.Seen;
    tracked.Waiting = false;
}

void TRecoveryKeeper::Remove(TTracked& tracked) {
    if (!tracked.HasCopy || !folder_) return;
    worker_.Post([path = folder_->PathOf(tracked.CopyName)] { ::unlink(path.c_str()); });
    tracked.HasCopy = false;
}

void TRecoveryKeeper::WriteFailed(const QString& reason) {
    if (failureShown_) return;
    failureShown_ = true;
    window_.ShowNotice(Text("RECOVERY_WRITE_FAILED").arg(reason));
}

} // namespace korvel
