// The reference panel, docked at the window's side: a search field, the list of every entry (a
// row for each word, then the DOS and BIOS functions) and the entry chosen, with links to the
// entries it names. Its contents are made the first time it is shown, so that the reference is
// read at its first use.
//
// By keyboard: Tab goes from the search field to the list and to the entry; Down in the search
// field goes to the list, and Enter there shows the first entry found; in the entry, Tab goes
// from link to link and Enter follows one; Alt+Left goes back, Esc returns to the document.
// Screen readers read every part: the field, the list and the entry have names, and the entry is
// a text browser whose text they read.
#pragma once

#include "ReferenceArticle.h"
#include "ReferenceLibrary.h"

#include <QDockWidget>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class QLineEdit;
class QListWidget;
class QTextBrowser;
class QToolButton;

namespace korvel {

class THelpPanel final : public QDockWidget {
    Q_OBJECT

public:
    // `texts` gives the article texts in the interface's language at the time of asking.
    THelpPanel(QWidget& window, TReferenceLibrary& library, std::function<TArticleTexts()> texts);

    // Show the panel with an entry, the list of an interrupt's functions, or the first page with
    // the search field ready for a word.
    void ShowEntry(const TReferenceEntry& entry);
    void ShowFunctions(uint8_t interrupt);
    void ShowIndex();
    // Goes back to what was shown before; false when nothing was.
    bool Back();
    // The link of what is shown ("entry:12", "int:33", "index:"); empty before anything is.
    const std::string& Shown() const { return shown_; }
    // Writes the list and what is shown again in the interface's language.
    void Retranslate();

    // Called when the user leaves the panel with Esc, to give the keyboard back to the document.
    std::function<void()> OnLeave;

    QLineEdit* Search = nullptr;
    QListWidget* Index = nullptr;
    QTextBrowser* EntryView = nullptr;
    QToolButton* BackButton = nullptr;
    QToolButton* ContentsButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Fills the list at the first call, reading the reference.
    void Fill();
    void FillRows();
    void Follow(const std::string& link, bool remember);
    void Filter(const QString& text);
    void ShowFirstFound();

    TReferenceLibrary& library_;
    std::function<TArticleTexts()> texts_;
    bool filled_ = false;
    bool choosing_ = false; // the list's choice is being set by the panel, not by the user
    std::string shown_;
    std::vector<std::string> history_;
    std::unordered_map<std::string, int> rowOfLink_; // an entry's first row in the list
};

} // namespace korvel
