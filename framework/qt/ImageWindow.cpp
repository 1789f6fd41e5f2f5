#include "framework/qt/ImageWindow.h"

#include "framework/qt/InputMessages.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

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
