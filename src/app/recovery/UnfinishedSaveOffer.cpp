#include "UnfinishedSaveOffer.h"

#include "DocumentWindow.h"
#include "EventGuard.h"
#include "Translator.h"
#include "UnfinishedSaves.h"

#include <QDateTime>
#include <QFile>

#include <memory>
#include <vector>

namespace korvel {

namespace {

// The buttons of the question, in order.
enum TSaveChoice { ChoicePutBack, ChoiceDeleteCopy, ChoiceKeepCopy, ChoiceLater };

QString PathText(const std::string& path) { return QFile::decodeName(path.c_str()); }

class TOffer {
public:
    explicit TOffer(IDocumentWindow& window) : window_(window) {}

    // A record or copy that cannot be used: what is wrong, for the report. The record goes out of
    // the way of later starts; what there is of the copy stays where it is.
    QString Problem(TUnfinishedSave& save) const {
        if (!save.Record()) return Text("SAVING_UNREADABLE").arg(PathText(save.SetAside()));
        const TSaveRecord& record = *save.Record();
        const bool missing = save.CopyState() == TUnfinishedSave::TCopyState::Missing;
        save.Forget(false);
        return Text(missing ? "SAVING_COPY_MISSING" : "SAVING_COPY_DAMAGED")
            .arg(PathText(record.File), PathText(record.Copy));
    }

    void Ask(TUnfinishedSave& save) const {
        const TSaveRecord& record = *save.Record();
        TChoiceRequest request;
        request.Title = Text("SAVING_TITLE");
        const QString started = QDateTime::fromSecsSinceEpoch(record.Started).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
        request.Text = Text("SAVING_QUESTION").arg(PathText(record.File), started, FileStateText(save.FileState()),
                                                   PathText(record.Copy));
        request.Choices = {Text("SAVING_PUT_BACK"), Text("SAVING_DELETE_COPY"), Text("SAVING_KEEP_COPY"),
                           Text("RECOVERY_LATER")};
        request.Default = ChoicePutBack;
        request.Escape = ChoiceLater;
        switch (window_.Dialogs().AskChoice(&window_.Window(), request)) {
        // A failure is shown, and the record and the copy stay for the next start.
        case ChoicePutBack: RunGuarded(window_.Dialogs(), &window_.Window(), [&] { save.PutBack(); }); break;
        case ChoiceDeleteCopy: save.Forget(true); break;
        case ChoiceKeepCopy: save.Forget(false); break;
        default: break;  // asked again at the next start
        }
    }

private:
    QString Text(const char* key) const { return window_.Texts().LookupString(key); }

    QString FileStateText(TUnfinishedSave::TFileState state) const {
        switch (state) {
        case TUnfinishedSave::TFileState::Missing: return Text("SAVING_FILE_MISSING");
        case TUnfinishedSave::TFileState::OldContents: return Text("SAVING_FILE_OLD");
        case TUnfinishedSave::TFileState::Changed: break;
        }
        return Text("SAVING_FILE_MIXED");
    }

    IDocumentWindow& window_;
};

} // namespace

void OfferUnfinishedSaves(IDocumentWindow& window, const std::string& folder) {
    // Locked now: another Korvel starting at the same time passes these records by.
    const std::vector<std::unique_ptr<TUnfinishedSave>> saves = TUnfinishedSave::Take(folder);
    const TOffer offer(window);
    QStringList problems;
    std::vector<TUnfinishedSave*> intact;
    for (const auto& save : saves) {
        if (save->Record() && save->CopyState() == TUnfinishedSave::TCopyState::Intact) {
            intact.push_back(save.get());
        } else {
            problems << offer.Problem(*save);
        }
    }
    if (!problems.isEmpty()) window.Dialogs().ShowError(&window.Window(), problems.join(QStringLiteral("\n\n")));
    for (TUnfinishedSave* save : intact) offer.Ask(*save);
}

} // namespace korvel
