#pragma once
// A plain view's window: paints, sizes and input go to the framework view as window messages.
// Its client points are logical pixels; the wheel's screen point is in device pixels, as all
// screen points are.

#include <QWidget>

class CWnd;

namespace fwqt {

class CQtViewWidget : public QWidget {
    Q_OBJECT
public:
    explicit CQtViewWidget(CWnd* view, QWidget* parent = nullptr);
    // The view is going: no message reaches it any more.
    void Detach() { View = nullptr; }
    // Paints before returning; asked for while the view paints, once that paint is done.
    void RepaintNow();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CWnd* View;
    bool InPaint = false;
    bool RepaintAfter = false;
};

}  // namespace fwqt
