#include "SplashForm.h"

#include "BuildSettings.h"
#include "Catalogues.h"
#include "DataFiles.h"
#include "EventGuard.h"
#include "FileIO.h"
#include "MainForm.h"
#include "ProfileFile.h"
#include "RunForm.h"
#include "ToolChain.h"
#include "Translator.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <stdexcept>

namespace korvel {

namespace {

constexpr QSize PictureSize(200, 130);
constexpr QRect HintArea(8, 96, 185, 13);
const QColor HintColour(0x80, 0x80, 0x80);
constexpr qreal MinimumHintPointSize = 6;

} // namespace

TSplashForm::TSplashForm(TmainForm& mainForm, TrunForm& runForm, IPlatformDialogs& dialogs,
                         std::chrono::milliseconds duration)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint),
      mainForm_(mainForm),
      runForm_(runForm),
      dialogs_(dialogs) {
    setObjectName(QStringLiteral("SplashForm"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(PictureSize);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(QRect(QPoint(0, 0), PictureSize));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->installEventFilter(this);

    // The hint keeps its strip's centre; the strip grows to the font's height where 13 pixels
    // would clip the text.
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    const int hintHeight = std::max(HintArea.height(), Label1->fontMetrics().height());
    Label1->setGeometry(HintArea.x(), HintArea.center().y() - hintHeight / 2, HintArea.width(), hintHeight);
    Label1->setAlignment(Qt::AlignCenter);
    QPalette hintPalette = Label1->palette();
    hintPalette.setColor(QPalette::WindowText, HintColour);
    Label1->setPalette(hintPalette);
    Label1->installEventFilter(this);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(duration);
    connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
    Timer->start();

    grabRetry_ = new QTimer(this);
    grabRetry_->setInterval(50);
    connect(grabRetry_, &QTimer::timeout, this, [this] { GrabWindowKeyboard(); });

    Translator = new TTranslator(*this, SplashFormCatalogue(), true);
    FitHint();

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
    }
    RunGuarded(dialogs_, &mainForm_, [this] { FormCreate(); });
}

void TSplashForm::FitHint() {
    // The strip is as wide as the picture allows; a font wider than the one the picture was made
    // for gets smaller until the hint fits.
    QFont font = Label1->font();
    while (font.pointSizeF() > MinimumHintPointSize &&
           QFontMetrics(font).horizontalAdvance(Label1->text()) > Label1->width()) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    Label1->setFont(font);
}

bool TSplashForm::Waiting() const { return Timer->isActive(); }

void TSplashForm::FormCreate() {
    const std::string& folder = mainForm_.DataFolder();
    const std::string logo = mainForm_.DataFiles().File("Logo.bmp");
    if (FileExists(logo)) LoadLogo(logo);
    // The tools are DOS files: any letter case counts, and Settings.ini may name their folder.
    const std::string toolsFolder = mainForm_.SettingsFile ? ReadBuildSettings(*mainForm_.SettingsFile).ToolsFolder : "";
    const TToolChain tools = FindToolChain(folder, toolsFolder);
    if (!tools.CanBuild()) {
        mainForm_.Build1->setEnabled(false);
        mainForm_.SetAssemblerMissing(true);
    }
    if (tools.Debugger) runForm_.DebugCheckBox->setEnabled(true);
}

void TSplashForm::LoadLogo(const std::string& path) {
    // Only a Windows bitmap will do, whatever the file's contents look like.
    QImageReader reader(QString::fromStdString(path), "bmp");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull()) throw std::runtime_error("Bitmap image is not valid");
    Image1->setPixmap(QPixmap::fromImage(image)); // unscaled; the label clips it to its area
}

void TSplashForm::TimerTimer() { Timer->stop(); }
void TSplashForm::Image1Click() { TimerTimer(); }
void TSplashForm::Label1Click() { Timer->stop(); }
void TSplashForm::FormKeyDown() { TimerTimer(); }

bool TSplashForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == Image1) Image1Click();
        if (watched == Label1) Label1Click();
    }
    return QWidget::eventFilter(watched, event);
}

void TSplashForm::keyPressEvent(QKeyEvent*) { FormKeyDown(); }

void TSplashForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    grabKeyboard();  // keys that reach any of the program's windows come here
    GrabWindowKeyboard();
}

void TSplashForm::GrabWindowKeyboard() {
    QWindow* window = windowHandle();
    if (window != nullptr && window->isExposed() && window->setKeyboardGrabEnabled(true)) {
        grabRetry_->stop();
    } else if (!grabRetry_->isActive()) {
        grabRetry_->start();
    }
}

void TSplashForm::hideEvent(QHideEvent* event) {
    grabRetry_->stop();
    releaseKeyboard();
    QWidget::hideEvent(event);
}

} // namespace korvel
