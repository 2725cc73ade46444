// View > Zoom in, Zoom out, Normal size, Font... and Theme: how the documents look, in every tab
// alike, remembered in the user's config folder (ViewChoices.h) and taken up at the next start.
// Ctrl+wheel over an editor zooms too. The theme sets the whole program's palette, so every
// window and panel follows it; the editors make the rules' colours readable on it themselves.
#pragma once

#include "ViewChoices.h"

#include <QFont>
#include <QObject>

#include <functional>

class QAction;
class QMenu;

namespace korvel {

class IDocumentWindow;
class TCodeEditor;

class TViewCommands : public QObject {
    Q_OBJECT

public:
    // Adds the items to the window's View menu, and applies the remembered theme and font.
    explicit TViewCommands(IDocumentWindow& window);

    void ZoomIn1Click() { ZoomBy(1); }
    void ZoomOut1Click() { ZoomBy(-1); }
    void NormalSize1Click();
    void Font1Click();
    void SetTheme(TTheme theme);

    // By `steps` points, larger for positive ones, within the sizes that can be shown.
    void ZoomBy(int steps);
    int Zoom() const { return zoom_; }
    TTheme Theme() const { return theme_; }
    // The font chosen, and the font the editors show: the chosen one at the zoom.
    const QFont& ChosenFont() const { return chosenFont_; }
    QFont EditorFont() const;

    QAction* ZoomIn1 = nullptr;
    QAction* ZoomOut1 = nullptr;
    QAction* NormalSize1 = nullptr;
    QAction* Font1 = nullptr;
    QMenu* Theme1 = nullptr;
    QAction* DesktopTheme1 = nullptr;
    QAction* LightTheme1 = nullptr;
    QAction* DarkTheme1 = nullptr;

private:
    QAction* AddItem(QMenu& menu, const char* name, void (TViewCommands::*handler)());
    QAction* AddThemeItem(const char* name, TTheme theme);
    void ApplyTheme();
    void ApplyFont();
    void ApplyFont(TCodeEditor& editor) const;
    // Keeps a choice for the next start; one that cannot be kept is told in the status bar and
    // holds for this run all the same.
    void Remember(const std::function<void()>& save);

    IDocumentWindow& window_;
    TTheme theme_ = TTheme::Desktop;
    QFont chosenFont_;
    int zoom_ = 0;
};

} // namespace korvel
