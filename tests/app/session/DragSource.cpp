// A stand-in file manager for the desktop session test: a small window at the screen's top left
// that, when pressed, drags the files named on its command line as file managers do (their URLs,
// and their paths as text), prints what the drop target did, and ends a while later.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class TDragSource : public QWidget {
public:
    explicit TDragSource(QStringList files) : files_(std::move(files)) {}

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* dragged = new QMimeData;
        QList<QUrl> urls;
        for (const QString& file : files_) urls << QUrl::fromLocalFile(file);
        dragged->setUrls(urls);
        dragged->setText(files_.join(QLatin1Char('\n')));
        auto* drag = new QDrag(this);
        drag->setMimeData(dragged);
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        std::printf("drop: %s\n", action == Qt::CopyAction ? "copied" : "refused");
        std::fflush(stdout);
        // A file manager stays: the target reads the dragged data after the drag has ended.
        QTimer::singleShot(5000, qApp, &QApplication::quit);
    }

private:
    QStringList files_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    TDragSource window(QApplication::arguments().mid(1));
    window.setWindowTitle(QStringLiteral("Drag source"));
    window.setGeometry(0, 0, 160, 120);
    window.show();
    return QApplication::exec();
}
