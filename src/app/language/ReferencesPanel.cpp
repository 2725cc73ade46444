#include "ReferencesPanel.h"

#include "PluralForms.h"
#include "Translator.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeView>

#include <utility>

namespace korvel {

namespace {

class TReferenceRows final : public TMessageRows {
public:
    explicit TReferenceRows(std::vector<TMessageRow> rows) : rows_(std::move(rows)) {}
    int Count() const override { return static_cast<int>(rows_.size()); }
    TMessageRow Row(int index) const override { return rows_[static_cast<size_t>(index)]; }

private:
    std::vector<TMessageRow> rows_;
};

QString FromBytes(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

TReferencesPanel::TReferencesPanel(QWidget* parent) : TMessagePanel(parent) {
    // Names of its own, so that the window's texts find these and the build's panel alike.
    setObjectName(QStringLiteral("ReferencesPanel"));
    MessageSummary->setObjectName(QStringLiteral("ReferenceSummary"));
    PreviousMessageButton->setObjectName(QStringLiteral("PreviousReferenceButton"));
    NextMessageButton->setObjectName(QStringLiteral("NextReferenceButton"));
    CloseMessagesButton->setObjectName(QStringLiteral("CloseReferencesButton"));
    MessageList->setObjectName(QStringLiteral("ReferenceList"));
    RawOutputButton->setObjectName(QStringLiteral("ReferencesRawOutputButton"));
    RawOutputButton->hide();
    RawOutput->setObjectName(QStringLiteral("ReferencesRawOutput"));
    connect(this, &TMessagePanel::MessageActivated, this, [this] { emit ReferenceActivated(CurrentRow()); });
}

void TReferencesPanel::ShowReferences(const TProgram& program, int documentFile, const QString& name,
                                      const std::vector<TNameOccurrence>& references, const TTranslator& texts) {
    SetColumns({texts.LookupString("REFERENCE_COLUMN_KIND"), texts.LookupString("MESSAGE_COLUMN_FILE"),
                texts.LookupString("MESSAGE_COLUMN_LINE"), texts.LookupString("REFERENCE_COLUMN_TEXT")});
    std::vector<TMessageRow> rows;
    targets_.clear();
    for (const TNameOccurrence& reference : references) {
        const TProgramFile& file = *program.Files()[static_cast<size_t>(reference.Place.File)];
        TTarget target;
        target.InDocument = reference.Place.File == documentFile;
        target.Path = QFile::decodeName(QByteArray::fromStdString(file.Path));
        target.Line = reference.Place.Line;
        target.Column = reference.Place.Column;
        TMessageRow row;
        row.KindText = texts.LookupString(reference.Definition ? "REFERENCE_DEFINITION" : "REFERENCE_USE");
        // A document without a file yet is named as its tab is; the row still leads there.
        row.File = target.Path.isEmpty() ? texts.LookupString("REFERENCE_THIS_DOCUMENT") : QFileInfo(target.Path).fileName();
        row.Path = target.Path.isEmpty() ? row.File : target.Path;
        row.Line = target.Line + 1;
        if (file.Text && target.Line < file.Text->LineCount()) row.Text = FromBytes(file.Text->Line(target.Line)).trimmed();
        rows.push_back(std::move(row));
        targets_.push_back(std::move(target));
    }
    const int count = static_cast<int>(references.size());
    const QString summary = texts.LookupString(PluralKey("REFERENCES", texts.Language(), count)).arg(count).arg(name);
    Show(std::make_shared<TReferenceRows>(std::move(rows)), summary, [] { return QString(); });
}

const TReferencesPanel::TTarget* TReferencesPanel::Target(int row) const {
    return row >= 0 && row < static_cast<int>(targets_.size()) ? &targets_[static_cast<size_t>(row)] : nullptr;
}

} // namespace korvel
