#include "EncodingCommands.h"

#include "Catalogues.h"
#include "CodeEditor.h"
#include "EditorPage.h"
#include "EventGuard.h"
#include "DocumentWindow.h"
#include "Translator.h"
#include "UserChoices.h"

#include <QActionGroup>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>

namespace korvel {

namespace {

size_t IndexOf(TTextEncoding encoding) {
    return static_cast<size_t>(std::find(std::begin(AllEncodings), std::end(AllEncodings), encoding) - std::begin(AllEncodings));
}

QString EncodingText(TTextEncoding encoding) { return QString::fromUtf8(EncodingName(encoding).data()); }

// A character as messages name it: itself in quotes, and its code.
QString CharacterDescription(char32_t character) {
    return QStringLiteral("\"%1\" (%2)")
        .arg(QString::fromUcs4(&character, 1), QString::fromStdString(CharacterCode(character)));
}

} // namespace

TEncodingCommands::TEncodingCommands(IDocumentWindow& window, QAction* before)
    : QObject(&window.Window()), window_(window) {
    newDocumentEncoding_ = ReadNewDocumentEncoding(NewDocumentEncodingStorePath());

    Encoding1 = new QMenu(&window.Window());
    Encoding1->setObjectName(QStringLiteral("Encoding1"));
    window.FileMenu().insertMenu(before, Encoding1);
    ReopenEncoding1 = AddSubmenu("ReopenEncoding1");
    ConvertEncoding1 = AddSubmenu("ConvertEncoding1");
    Encoding1->addSeparator();
    NewDocumentEncoding1 = AddSubmenu("NewDocumentEncoding1");
    reopenItems_ = AddItems(*ReopenEncoding1, EncodingMenuReopen, &TEncodingCommands::Reopen);
    convertItems_ = AddItems(*ConvertEncoding1, EncodingMenuConvert, &TEncodingCommands::Convert);
    newDocumentItems_ = AddItems(*NewDocumentEncoding1, EncodingMenuNew, &TEncodingCommands::ChooseForNewDocuments);

    EncodingPanel = new QToolButton(&window.StatusArea());
    EncodingPanel->setObjectName(QStringLiteral("EncodingPanel"));
    EncodingPanel->setAutoRaise(true);
    EncodingPanel->setFocusPolicy(Qt::NoFocus);
    // Pressing it, with the mouse or through a screen reader, opens the Encoding menu above it.
    // Queued, so that the reader's call returns while the menu is open (a tool button's own menu
    // would hold the call until the menu closes).
    connect(EncodingPanel, &QToolButton::clicked, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { Encoding1->popup(EncodingPanel->mapToGlobal(QPoint(0, -Encoding1->sizeHint().height()))); },
            Qt::QueuedConnection);
    });
    window.StatusArea().addPermanentWidget(EncodingPanel);

    window.OnActivePageChanged(*this, [this] { UpdateState(); });
    UpdateState();
}

QMenu* TEncodingCommands::AddSubmenu(const char* name) {
    auto* menu = new QMenu(Encoding1);
    menu->setObjectName(QLatin1String(name));
    Encoding1->addMenu(menu);
    return menu;
}

TEncodingCommands::TItems TEncodingCommands::AddItems(QMenu& menu, const char* menuName,
                                                     void (TEncodingCommands::*handler)(TTextEncoding)) {
    TItems items{};
    auto* group = new QActionGroup(&menu);
    for (const TTextEncoding encoding : AllEncodings) {
        QAction* item = menu.addAction(QString());
        item->setObjectName(QString::fromStdString(EncodingItemName(menuName, encoding)));
        item->setCheckable(true);
        group->addAction(item);
        connect(item, &QAction::triggered, this,
                Guarded(window_.Dialogs(), &window_.Window(), [this, handler, encoding] { (this->*handler)(encoding); }));
        items[IndexOf(encoding)] = item;
    }
    return items;
}

QAction* TEncodingCommands::Item(const TItems& items, TTextEncoding encoding) { return items[IndexOf(encoding)]; }

void TEncodingCommands::PageAdded(TEditorPage& page, bool isNew) {
    if (isNew) page.Editor->Lines().SetEncoding(newDocumentEncoding_);
    connect(page.Editor, &TCodeEditor::CharacterRefused, this,
            [this, &page](char32_t character) { RefuseCharacter(page, character); });
    connect(page.Editor, &TCodeEditor::DocumentEncodingChanged, this, [this] { UpdateState(); });
}

void TEncodingCommands::Reopen(TTextEncoding encoding) {
    if (TEditorPage* page = window_.ActivePage()) page->Editor->ReopenInEncoding(encoding);
    UpdateState();
}

void TEncodingCommands::Convert(TTextEncoding encoding) {
    TEditorPage* page = window_.ActivePage();
    try {
        if (page != nullptr) page->Editor->ConvertToEncoding(encoding);
    } catch (const TUnencodableCharacterError& error) {
        UpdateState();
        throw std::runtime_error(window_.Texts().LookupString("CONVERT_REFUSED_STR")
                                     .arg(EncodingText(encoding), CharacterDescription(error.Character()),
                                          QString::number(error.Line() + 1))
                                     .toStdString());
    }
    UpdateState();
}

void TEncodingCommands::ChooseForNewDocuments(TTextEncoding encoding) {
    newDocumentEncoding_ = encoding;
    UpdateState();
    SaveNewDocumentEncoding(NewDocumentEncodingStorePath(), encoding);
}

void TEncodingCommands::RefuseCharacter(TEditorPage& page, char32_t character) {
    window_.ShowNotice(window_.Texts().LookupString("REFUSED_CHAR_STR")
                         .arg(CharacterDescription(character), EncodingText(page.Editor->Lines().Encoding())));
}

void TEncodingCommands::UpdateState() {
    const TEditorPage* page = window_.ActivePage();
    ReopenEncoding1->setEnabled(page != nullptr);
    ConvertEncoding1->setEnabled(page != nullptr);
    EncodingPanel->setVisible(page != nullptr);
    if (page != nullptr) {
        const TTextEncoding current = page->Editor->Lines().Encoding();
        EncodingPanel->setText(EncodingText(current));
        ReopenItem(current)->setChecked(true);
        ConvertItem(current)->setChecked(true);
        for (const TTextEncoding encoding : AllEncodings) ConvertItem(encoding)->setEnabled(encoding != current);
    }
    NewDocumentItem(newDocumentEncoding_)->setChecked(true);
}

} // namespace korvel
