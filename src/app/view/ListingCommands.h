// File > Export as HTML... and Edit > Copy with colours: the active document (or its selection)
// as a coloured listing, written by the same writers as korvel-highlight's. The page exported
// shows the document's colours as the editor shows them; a word processor's page is white, so a
// copy takes the light theme's colours.
#pragma once

#include <QObject>

#include <memory>

class QAction;
class QMimeData;

namespace korvel {

class IDocumentWindow;
class TEditorPage;
struct TPageColours;

class TListingCommands : public QObject {
    Q_OBJECT

public:
    // Adds the items to the window's File and Edit menus.
    explicit TListingCommands(IDocumentWindow& window);

    void ExportHtml1Click();
    void CopyWithColours1Click();

    // What Copy with colours puts on the clipboard for a page's selection: plain text, a page and
    // rich text. Nullptr when nothing is selected.
    std::unique_ptr<QMimeData> SelectionData(const TEditorPage& page) const;

    QAction* ExportHtml1 = nullptr;
    QAction* CopyWithColours1 = nullptr;

private:
    enum class TWriter { Html, Rtf };
    // The listing of the page's selection, or of its whole text.
    std::string Listing(const TEditorPage& page, TWriter writer, const TPageColours& colours, bool selectionOnly) const;
    void UpdateItems();

    IDocumentWindow& window_;
};

} // namespace korvel
