// The panel below the documents that lists the references of a name (Find references): the
// message list of the build, with a row per occurrence (definition or use, file, line, the line's
// text) and a summary of how many. Activating a row asks, through ReferenceActivated, to go to it.
#pragma once

#include "MessagePanel.h"
#include "Program.h"

#include <string>
#include <vector>

namespace korvel {

class TTranslator;

class TReferencesPanel : public TMessagePanel {
    Q_OBJECT

public:
    // Where a row leads: a file of the program that was asked, and the name's place in it.
    struct TTarget {
        bool InDocument = false;  // the document asked from (which may have no file yet)
        QString Path;
        int Line = 0;
        int Column = 0;
    };

    explicit TReferencesPanel(QWidget* parent);

    // Lists `references` of `name` in `program`, whose file `documentFile` is the document asked
    // from; the texts in the translator's language.
    void ShowReferences(const TProgram& program, int documentFile, const QString& name,
                        const std::vector<TNameOccurrence>& references, const TTranslator& texts);
    const TTarget* Target(int row) const;

signals:
    void ReferenceActivated(int row);

private:
    std::vector<TTarget> targets_;
};

} // namespace korvel
