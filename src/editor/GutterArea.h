// The strip left of the code editor's viewport where the gutter is painted and clicked.
#pragma once

#include <QWidget>

namespace korvel {

class TCodeEditor;

class TGutterArea final : public QWidget {
    Q_OBJECT

public:
    explicit TGutterArea(TCodeEditor* editor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    TCodeEditor* editor_;
};

} // namespace korvel
