#include "ViewCommands.h"

#include "CodeEditor.h"
#include "DocumentWindow.h"
#include "EditorPage.h"
#include "EventGuard.h"
#include "PaletteColors.h"
#include "Translator.h"

#include <QActionGroup>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenu>

#include <cmath>

namespace korvel {

namespace {

// The size of a font in whole points, also of one given in pixels.
int PointSizeOf(const QFont& font) {
    if (font.pointSize() > 0) return font.pointSize();
    return std::max(1, static_cast<int>(std::lround(QFontInfo(font).pointSizeF())));
}

QFont DefaultEditorFont() { return QFontDatabase::systemFont(QFontDatabase::FixedFont); }

// The font a kept description names. None for a description the toolkit did not write, and for
// a family no longer installed: the system's fixed-width font is then a better stand-in than
// whatever font the toolkit would find.
std::optional<QFont> RememberedFont(const std::string& description) {
    const QString text = QString::fromUtf8(description);
    QFont font;
    if (!text.contains(QLatin1Char(',')) || !font.fromString(text) || font.pointSizeF() <= 0) return std::nullopt;
    if (font.family() != DefaultEditorFont().family() && !QFontDatabase::families().contains(font.family())) {
        return std::nullopt;
    }
    return font;
}

} // namespace

TViewCommands::TViewCommands(IDocumentWindow& window) : QObject(&window.Window()), window_(window) {
    theme_ = ReadTheme(ThemeStorePath());
    zoom_ = ReadEditorZoom(EditorZoomStorePath());
    chosenFont_ = RememberedFont(ReadEditorFont(EditorFontStorePath())).value_or(DefaultEditorFont());

    QMenu& view = window.ViewMenu();
    view.addSeparator()->setObjectName(QStringLiteral("ViewSeparator1"));
    ZoomIn1 = AddItem(view, "ZoomIn1", &TViewCommands::ZoomIn1Click);
    // Ctrl+= is the plus key without Shift on most keyboards.
    ZoomIn1->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    ZoomOut1 = AddItem(view, "ZoomOut1", &TViewCommands::ZoomOut1Click);
    ZoomOut1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    NormalSize1 = AddItem(view, "NormalSize1", &TViewCommands::NormalSize1Click);
    NormalSize1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    Font1 = AddItem(view, "Font1", &TViewCommands::Font1Click);

    Theme1 = new QMenu(&window.Window());
    Theme1->setObjectName(QStringLiteral("Theme1"));
    view.addMenu(Theme1);
    auto* themes = new QActionGroup(Theme1);
    for (QAction* item : {DesktopTheme1 = AddThemeItem("DesktopTheme1", TTheme::Desktop),
                          LightTheme1 = AddThemeItem("LightTheme1", TTheme::Light),
                          DarkTheme1 = AddThemeItem("DarkTheme1", TTheme::Dark)}) {
        themes->addAction(item);
    }

    window.OnPageAdded(*this, [this](TEditorPage& page) {
        ApplyFont(*page.Editor);
        connect(page.Editor, &TCodeEditor::ZoomRequested, this,
                [this](int steps) { RunGuarded(window_.Dialogs(), &window_.Window(), [&] { ZoomBy(steps); }); });
    });
    ApplyTheme();
    ApplyFont();
}

QAction* TViewCommands::AddItem(QMenu& menu, const char* name, void (TViewCommands::*handler)()) {
    QAction* item = menu.addAction(QString());
    item->setObjectName(QLatin1String(name));
    connect(item, &QAction::triggered, this, Guarded(window_.Dialogs(), &window_.Window(), [this, handler] { (this->*handler)(); }));
    return item;
}

QAction* TViewCommands::AddThemeItem(const char* name, TTheme theme) {
    QAction* item = Theme1->addAction(QString());
    item->setObjectName(QLatin1String(name));
    item->setCheckable(true);
    item->setChecked(theme == theme_);
    connect(item, &QAction::triggered, this, Guarded(window_.Dialogs(), &window_.Window(), [this, theme] { SetTheme(theme); }));
    return item;
}

QFont TViewCommands::EditorFont() const {
    QFont font = chosenFont_;
    font.setPointSize(ZoomedPointSize(PointSizeOf(chosenFont_), zoom_));
    return font;
}

void TViewCommands::ZoomBy(int steps) {
    const int zoom = ZoomAfterSteps(PointSizeOf(chosenFont_), zoom_, steps);
    if (zoom == zoom_) return;
    zoom_ = zoom;
    ApplyFont();
    Remember([this] { SaveEditorZoom(EditorZoomStorePath(), zoom_); });
}

void TViewCommands::NormalSize1Click() {
    if (zoom_ == 0) return;
    zoom_ = 0;
    ApplyFont();
    Remember([] { SaveEditorZoom(EditorZoomStorePath(), 0); });
}

void TViewCommands::Font1Click() {
    TTranslator& texts = window_.Texts();
    TFontRequest request;
    request.Title = texts.LookupString("FONT_TITLE_STR");
    request.FixedWidthHeading = texts.LookupString("FONT_FIXED_STR");
    request.OtherHeading = texts.LookupString("FONT_OTHER_STR");
    request.SizeLabel = texts.LookupString("FONT_SIZE_STR");
    request.Sample = QStringLiteral("mov ax, @data  ; 0123456789 AaBbCc\nЗагрузка сегмента данных");
    // The dialog starts from the size the user sees.
    request.Current = EditorFont();
    const std::optional<QFont> chosen = window_.Dialogs().ChooseFont(&window_.Window(), request);
    if (!chosen) return;
    // The size chosen is the size to see: the zoom starts again from it.
    chosenFont_ = *chosen;
    zoom_ = 0;
    ApplyFont();
    Remember([this] {
        SaveEditorFont(EditorFontStorePath(), chosenFont_.toString().toStdString());
        SaveEditorZoom(EditorZoomStorePath(), 0);
    });
}

void TViewCommands::SetTheme(TTheme theme) {
    theme_ = theme;
    ApplyTheme();
    Remember([theme] { SaveTheme(ThemeStorePath(), theme); });
}

void TViewCommands::ApplyTheme() {
    DesktopTheme1->setChecked(theme_ == TTheme::Desktop);
    LightTheme1->setChecked(theme_ == TTheme::Light);
    DarkTheme1->setChecked(theme_ == TTheme::Dark);
    switch (theme_) {
    case TTheme::Light: QApplication::setPalette(PaletteOfScheme(LightScheme())); break;
    case TTheme::Dark: QApplication::setPalette(PaletteOfScheme(DarkScheme())); break;
    // A palette that sets no colour gives the desktop's own back, and follows it when it changes.
    case TTheme::Desktop: QApplication::setPalette(QPalette()); break;
    }
}

void TViewCommands::ApplyFont() {
    for (int index = 0; index < window_.PageCount(); ++index) {
        if (TEditorPage* page = window_.Page(index)) ApplyFont(*page->Editor);
    }
}

void TViewCommands::ApplyFont(TCodeEditor& editor) const { editor.setFont(EditorFont()); }

void TViewCommands::Remember(const std::function<void()>& save) {
    try {
        save();
    } catch (const std::exception& error) {
        window_.ShowNotice(window_.Texts().LookupString("VIEW_NOT_SAVED_STR").arg(QString::fromUtf8(error.what())));
    }
}

} // namespace korvel
