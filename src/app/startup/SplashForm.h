// The splash screen of start-up: shows Logo.bmp until its timer fires, or until a click on the
// picture or the hint or a key press stops the timer. Its creation runs the probes for the picture
// and the tools, which set controls of the main window and the Run dialog.
#pragma once

#include "PlatformDialogs.h"

#include <QWidget>

#include <chrono>
#include <string>

class QLabel;
class QTimer;

namespace korvel {

class TmainForm;
class TrunForm;
class TTranslator;

class TSplashForm : public QWidget {
    Q_OBJECT

public:
    // The probes look in the main window's data folder; `duration` is the timer's interval.
    TSplashForm(TmainForm& mainForm, TrunForm& runForm, IPlatformDialogs& dialogs, std::chrono::milliseconds duration);

    // True until the timer fires or a click or key stops it.
    bool Waiting() const;

    void FormCreate();
    void TimerTimer();
    void Image1Click();
    void Label1Click();
    void FormKeyDown();

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QTimer* Timer = nullptr;
    TTranslator* Translator = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // While it shows, the splash holds the keyboard: desktops often give a splash no focus, and
    // a key pressed anywhere must end it all the same.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void LoadLogo(const std::string& path);
    void FitHint();
    // The window system's grab fails until the window is on the screen; it is tried again.
    void GrabWindowKeyboard();

    TmainForm& mainForm_;
    TrunForm& runForm_;
    IPlatformDialogs& dialogs_;
    QTimer* grabRetry_ = nullptr;
};

} // namespace korvel
