#include "ListingCommands.h"

#include "CodeEditor.h"
#include "DocumentListing.h"
#include "DocumentWindow.h"
#include "EditorPage.h"
#include "EventGuard.h"
#include "FileIO.h"
#include "PaletteColors.h"
#include "RuleHighlighter.h"
#include "Translator.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

namespace korvel {

namespace {

// The item of `menu` named `name`; nullptr (the menu's end) when it has none.
QAction* ItemNamed(QMenu& menu, const QString& name) {
    for (QAction* item : menu.actions()) {
        if (item->objectName() == name) return item;
    }
    return nullptr;
}

// The item that follows the one named `name`, for adding after it.
QAction* ItemAfter(QMenu& menu, const QString& name) {
    const QList<QAction*> items = menu.actions();
    for (qsizetype index = 0; index + 1 < items.size(); ++index) {
        if (items[index]->objectName() == name) return items[index + 1];
    }
    return nullptr;
}

} // namespace

TListingCommands::TListingCommands(IDocumentWindow& window) : QObject(&window.Window()), window_(window) {
    const auto addItem = [this](QMenu& menu, QAction* before, const char* name, void (TListingCommands::*handler)()) {
        auto* item = new QAction(&menu);
        item->setObjectName(QLatin1String(name));
        menu.insertAction(before, item);
        connect(item, &QAction::triggered, this, Guarded(window_.Dialogs(), &window_.Window(), [this, handler] { (this->*handler)(); }));
        return item;
    };
    QMenu& file = window.FileMenu();
    QAction* exitSeparator = ItemNamed(file, QStringLiteral("N1"));
    file.insertSeparator(exitSeparator)->setObjectName(QStringLiteral("ExportSeparator1"));
    ExportHtml1 = addItem(file, exitSeparator, "ExportHtml1", &TListingCommands::ExportHtml1Click);
    QMenu& edit = window.EditMenu();
    CopyWithColours1 = addItem(edit, ItemAfter(edit, QStringLiteral("Copy1")), "CopyWithColours1",
                               &TListingCommands::CopyWithColours1Click);

    window.OnActivePageChanged(*this, [this] { UpdateItems(); });
    UpdateItems();
}

void TListingCommands::UpdateItems() {
    const bool hasPage = window_.ActivePage() != nullptr;
    for (QAction* item : {ExportHtml1, CopyWithColours1}) item->setEnabled(hasPage);
}

std::string TListingCommands::Listing(const TEditorPage& page, TWriter writer, const TPageColours& colours,
                                      bool selectionOnly) const {
    TRuleHighlighter highlighter;
    // Without the rules file the text is listed plain, as the editor shows it then.
    const std::string rules = window_.FindDataFile("Syntax.hgl");
    if (FileExists(rules)) highlighter.LoadFromFile(rules);
    const TCodeEditor& editor = *page.Editor;
    const TEditorModel& model = editor.Model();
    const TUtf8Part part = selectionOnly ? Utf8Part(editor.Lines(), model.SelStart(), model.SelEnd())
                                         : Utf8Part(editor.Lines(), TTextPos{0, 0}, editor.Lines().EndPos());
    const std::unique_ptr<TListingWriter> listingWriter =
        writer == TWriter::Html ? MakeHtmlListingWriter(highlighter, true, page.DisplayName().toStdString(), colours)
                                : MakeRtfListingWriter(highlighter, true, colours);
    return ListPart(*listingWriter, part);
}

void TListingCommands::ExportHtml1Click() {
    const TEditorPage* page = window_.ActivePage();
    if (page == nullptr) return;
    TTranslator& texts = window_.Texts();
    TFileDialogRequest request;
    request.Title = texts.LookupString("EXPORT_HTML_TITLE_STR");
    request.Filter = texts.LookupString("EXPORT_HTML_FILTER_STR");
    request.DefaultExt = QStringLiteral("html");
    const QFileInfo source(page->FileName.isEmpty() ? page->DisplayName() : page->FileName);
    request.FileName = source.completeBaseName() + QStringLiteral(".html");
    if (!page->FileName.isEmpty()) request.InitialDir = source.absolutePath();
    const std::optional<QString> target = window_.Dialogs().ChooseFileToSave(&window_.Window(), request);
    if (!target) return;
    // The page shows the document as the editor does, in the theme it is seen in.
    const std::string html = Listing(*page, TWriter::Html, PageColoursOf(SchemeOfPalette(page->Editor->palette())), false);
    WriteFileAtomically(QFile::encodeName(*target).toStdString(), html);
}

std::unique_ptr<QMimeData> TListingCommands::SelectionData(const TEditorPage& page) const {
    if (!page.Editor->Model().HasSelection()) return nullptr;
    const TPageColours colours = PageColoursOf(LightScheme());
    auto data = std::make_unique<QMimeData>();
    data->setText(page.Editor->SelText());
    data->setHtml(QString::fromUtf8(Listing(page, TWriter::Html, colours, true)));
    const QByteArray rtf = QByteArray::fromStdString(Listing(page, TWriter::Rtf, colours, true));
    // Word processors ask for either name.
    data->setData(QStringLiteral("text/rtf"), rtf);
    data->setData(QStringLiteral("application/rtf"), rtf);
    return data;
}

void TListingCommands::CopyWithColours1Click() {
    const TEditorPage* page = window_.ActivePage();
    if (page == nullptr) return;
    std::unique_ptr<QMimeData> data = SelectionData(*page);
    if (!data) {
        window_.Dialogs().Beep();
        return;
    }
    QGuiApplication::clipboard()->setMimeData(data.release());  // the clipboard's now
}

} // namespace korvel
