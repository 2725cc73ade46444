// The encodings of documents as the main window offers them: File > Encoding, with "Reopen in"
// (the same bytes read in another encoding), "Convert to" (the bytes rewritten, one undoable edit)
// and "For new documents" (the user's choice, kept in the config folder); a panel in the status
// bar that shows the active document's encoding and opens the same menu; and the notice when
// typed or pasted text holds a character the document's encoding cannot hold.
#pragma once

#include "TextCodec.h"

#include <QObject>

#include <array>
#include <iterator>

class QAction;
class QMenu;
class QToolButton;

namespace korvel {

class TEditorPage;
class IDocumentWindow;

class TEncodingCommands : public QObject {
    Q_OBJECT

public:
    // Adds the submenu to the window's File menu, in front of `before`, and the panel to its
    // status bar.
    TEncodingCommands(IDocumentWindow& window, QAction* before);

    // A page has been built: a new document takes the chosen encoding (an opened one keeps the
    // detected one); the page's editor is watched for refused text and changes of encoding.
    void PageAdded(TEditorPage& page, bool isNew);

    // On the active page.
    void Reopen(TTextEncoding encoding);
    void Convert(TTextEncoding encoding);

    TTextEncoding NewDocumentEncoding() const { return newDocumentEncoding_; }
    // Throws FileCreateError when the choice cannot be kept; it holds for this run all the same.
    void ChooseForNewDocuments(TTextEncoding encoding);

    // The item for an encoding in one of the three menus.
    QAction* ReopenItem(TTextEncoding encoding) const { return Item(reopenItems_, encoding); }
    QAction* ConvertItem(TTextEncoding encoding) const { return Item(convertItems_, encoding); }
    QAction* NewDocumentItem(TTextEncoding encoding) const { return Item(newDocumentItems_, encoding); }

    QMenu* Encoding1 = nullptr;
    QMenu* ReopenEncoding1 = nullptr;
    QMenu* ConvertEncoding1 = nullptr;
    QMenu* NewDocumentEncoding1 = nullptr;
    QToolButton* EncodingPanel = nullptr;

private:
    using TItems = std::array<QAction*, std::size(AllEncodings)>;

    static QAction* Item(const TItems& items, TTextEncoding encoding);
    QMenu* AddSubmenu(const char* name);
    TItems AddItems(QMenu& menu, const char* menuName, void (TEncodingCommands::*handler)(TTextEncoding));
    // The panel, the checked items and which commands are available, for the active page.
    void UpdateState();
    void RefuseCharacter(TEditorPage& page, char32_t character);

    IDocumentWindow& window_;
    TItems reopenItems_{};
    TItems convertItems_{};
    TItems newDocumentItems_{};
    TTextEncoding newDocumentEncoding_ = TTextEncoding::Utf8;
};

} // namespace korvel
