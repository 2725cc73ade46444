// Keeps recovery copies of the main window's unsaved documents, and at start offers what an
// earlier run of the program left behind.
//
// A copy is written in the background a few seconds after its document's last change (and at
// least every half minute while the changes go on), never on a key press and never holding up
// typing: taking the text costs a pointer per block of lines on this thread, and a worker thread
// writes it. A copy goes when its document is saved or back at its saved text, or is closed;
// all go when the program ends normally, since closing asks about every unsaved document first.
// Copies live in a folder of this run's own (TRecoveryFolder), which no other Korvel touches.
// A failure to write is told in the notice panel (a box would take the keys being typed), once,
// and again only after a copy was written since. A copy says how its bytes read: reopened in
// another encoding, the document gets a new copy as after an edit.
#pragma once

#include "RecoveryCopy.h"
#include "RecoveryFolder.h"
#include "SerialWorker.h"
#include "TextCodec.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QTimer;

namespace korvel {

class TEditorPage;
class IDocumentWindow;

struct TRecoveryTiming {
    std::chrono::milliseconds Poll{1000};      // how often the documents are looked at
    std::chrono::milliseconds Quiet{2000};     // the pause after a change before its copy
    std::chrono::milliseconds Longest{30000};  // the longest a change waits while typing goes on
};

class TRecoveryKeeper : public QObject {
    Q_OBJECT

public:
    using TClock = std::chrono::steady_clock;

    // Looks after `window`'s documents; the runs' folders live under `root`.
    explicit TRecoveryKeeper(IDocumentWindow& window, std::string root = TRecoveryFolder::Root(), TRecoveryTiming timing = {});
    // Removes this run's copies and folder: the program ends normally.
    ~TRecoveryKeeper() override;
    TRecoveryKeeper(const TRecoveryKeeper&) = delete;
    TRecoveryKeeper& operator=(const TRecoveryKeeper&) = delete;

    // At start, after the splash: first offers the copies of files whose save in place did not
    // finish (UnfinishedSaveOffer.h); then reports damaged recovery copies (kept in "damaged"
    // under the root) and asks whether to restore the intact ones, as unsaved documents with
    // their names (an "Untitled N" taken already gets a number of its own), to discard them, or
    // to decide at a later start.
    void OfferLeftovers();

    // Looks at every document now and writes or removes copies as they are due (the timer's work).
    void Check();
    // Blocks until the copies asked for so far are written or removed.
    void Flush();
    // This run's folder; empty until the first copy needs it.
    std::string Folder() const;

private:
    // What a copy must follow: the text, and the encoding it reads in.
    struct TTextState {
        uint64_t Version = 0;
        TTextEncoding Encoding = TTextEncoding::Utf8;
        bool operator==(const TTextState&) const = default;
    };
    static TTextState StateOf(const TEditorPage& page);

    struct TTracked {
        std::string CopyName;  // in this run's folder
        bool HasCopy = false;
        TTextState Written;
        TTextState Seen;
        bool Waiting = false;  // a change waits for its copy
        TClock::time_point LastChange;
        TClock::time_point FirstWaiting;
    };

    TTracked& Track(TEditorPage& page, TClock::time_point now);
    void Write(TEditorPage& page, TTracked& tracked);
    void Remove(TTracked& tracked);
    bool EnsureFolder();
    void WriteFailed(const QString& reason);
    QString Text(const char* key) const;

    // Restoring (RecoveryOffer.cpp).
    struct TLeftover {
        std::string Path;
        TRecoveryCopy Copy;
    };
    void Restore(const std::vector<TLeftover>& leftovers);
    TEditorPage& AddRestoredPage(const TRecoveryCopy& copy, const QString& name);
    void Adopt(TEditorPage& page, const std::string& path);
    QString DamagedText(TRecoveryDamage damage) const;

    IDocumentWindow& window_;
    std::string root_;
    TRecoveryTiming timing_;
    std::unique_ptr<TRecoveryFolder> folder_;
    std::map<const TEditorPage*, TTracked> tracked_;
    int nextCopy_ = 1;
    QTimer* timer_ = nullptr;
    bool failureShown_ = false;
    TSerialWorker worker_;  // last: its thread ends before the members its tasks use
};

} // namespace korvel
