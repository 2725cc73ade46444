#include "BuildMessageRows.h"

#include "ToolText.h"

#include <QFileInfo>

namespace korvel {

namespace {

QString Readable(std::string_view dosBytes) { return QString::fromStdU32String(ReadableToolText(dosBytes)); }

} // namespace

TBuildMessageRows::TBuildMessageRows(std::shared_ptr<const TBuildOutcome> outcome, TBuildReport report,
                                     TMessageKindTexts kinds, std::map<size_t, QString> notes)
    : outcome_(std::move(outcome)), report_(std::move(report)), kinds_(std::move(kinds)), notes_(std::move(notes)) {}

int TBuildMessageRows::Count() const { return static_cast<int>(report_.Rows.size()); }

TMessageRow TBuildMessageRows::Row(int index) const {
    const TReportRow& reported = report_.Rows[static_cast<size_t>(index)];
    TMessageRow row;
    row.Kind = reported.Kind;
    switch (row.Kind) {
    case TMessageKind::Error: row.KindText = kinds_.Error; break;
    case TMessageKind::Warning: row.KindText = kinds_.Warning; break;
    case TMessageKind::Fatal: row.KindText = kinds_.Fatal; break;
    case TMessageKind::Other: break;
    }
    if (reported.IsNote()) {
        const auto note = notes_.find(static_cast<size_t>(index));
        if (note != notes_.end()) row.Text = note->second;
        return row;
    }
    const TBuildMessage& message = outcome_->Messages[reported.Message];
    row.Path = QString::fromStdString(message.Path);
    row.File = row.Path.isEmpty() ? Readable(message.Message.File) : QFileInfo(row.Path).fileName();
    row.Line = message.Message.Line;
    row.Text = Readable(message.Message.Macro.empty() ? message.Message.Text
                                                     : message.Message.Macro + " " + message.Message.Text);
    return row;
}

} // namespace korvel
