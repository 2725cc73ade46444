// A build's outcome as the message panel's rows in the current language, each made only when the
// panel asks for it: the report decides what the rows are, this turns one into texts.
#pragma once

#include "BuildReport.h"
#include "MessageListModel.h"

#include <map>
#include <memory>

namespace korvel {

struct TMessageKindTexts {
    QString Error, Warning, Fatal;
};

class TBuildMessageRows final : public TMessageRows {
public:
    // `notes` holds the text of every note row of `report`, by the row's index.
    TBuildMessageRows(std::shared_ptr<const TBuildOutcome> outcome, TBuildReport report, TMessageKindTexts kinds,
                      std::map<size_t, QString> notes);

    int Count() const override;
    TMessageRow Row(int index) const override;

private:
    std::shared_ptr<const TBuildOutcome> outcome_;
    TBuildReport report_;
    TMessageKindTexts kinds_;
    std::map<size_t, QString> notes_;
};

} // namespace korvel
