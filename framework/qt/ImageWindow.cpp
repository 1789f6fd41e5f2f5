#include "framework/qt/ImageWindow.h"

#include "framework/qt/InputMessages.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace fwqt {

CQtImageWindow::CQtImageWindow(const QImage& image, CWnd* window, QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      Picture(image),
      Window(window)
{
    // The keyboard stays with the program's window, whatever is typed while the picture shows.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(Picture.deviceIndependentSize().toSize());
    CentreOverOwner();
    if (owner)
        owner->window()->installEventFilter(this);
}

bool CQtImageWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::WindowActivate:
    case QEvent::WindowStateChange:
        // After the owner's own handling: its window is mapped or raised only then.
        QTimer::singleShot(0, this, &CQtImageWindow::KeepAboveOwner);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void CQtImageWindow::KeepAboveOwner()
{
    if (!isVisible())
        return;
    // Made before its owner had a window of its own, it has no transient owner yet: a window
    // manager then stacks the owner over it.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    QWindow* self = windowHandle();
    if (owner && self && owner->windowHandle() && self->transientParent() != owner->windowHandle())
        self->setTransientParent(owner->windowHandle());
    raise();
}

void CQtImageWindow::CentreOverOwner()
{
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    QRect area;
    if (owner && owner->isVisible())
        area = owner->frameGeometry();
    else if (const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
}

bool CQtImageWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
        if (Window) {
            ForwardInput(Window, *event);
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void CQtImageWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(rect(), Picture);
}

}  // namespace fwqt
