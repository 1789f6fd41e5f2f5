#pragma once
// A borderless window showing one picture at its own size (the splash window), centred over
// its owner, or over the screen while the owner is not shown yet. Like any owned window it stays
// above its owner, also when the owner is shown, maximised or activated after it. It never takes
// the keyboard; clicks on it reach its framework window as messages, so the application sees
// them first as with any input.

#include <QImage>
#include <QWidget>

class CWnd;

namespace fwqt {

class CQtImageWindow : public QWidget {
    Q_OBJECT
public:
    CQtImageWindow(const QImage& image, CWnd* window, QWidget* owner);
    // The framework window is going: no message reaches it any more.
    void Detach() { Window = nullptr; }
    void CentreOverOwner();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void KeepAboveOwner();

    QImage Picture;
    CWnd* Window;
};

}  // namespace fwqt
