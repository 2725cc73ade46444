// Files dragged from a file manager onto a window: the window opens them. Text dragged within the
// editor is the editor's own business and never reaches here (the editor leaves file drags alone).
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QMimeData;
class QWidget;

namespace korvel {

// The local files among dragged data's URLs, in their order; none for text or remote URLs.
QStringList DroppedFiles(const QMimeData& data);

// Watches `window` for drags of local files and hands the files of a drop to `open`.
class TFileDropTarget : public QObject {
public:
    TFileDropTarget(QWidget& window, std::function<void(const QStringList&)> open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QStringList&)> open_;
};

} // namespace korvel
