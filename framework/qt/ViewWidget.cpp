/*
 * Turns Qt events into messages for a CWnd. Each event is offered to ForwardInput first, and what
 * that does not take goes on to QWidget, which calls paintEvent and resizeEvent. A repaint asked
 * for during WM_PAINT is only noted, then queued when that paint ends, so paints never nest.
 */
#include "framework/qt/ViewWidget.h"

#include "framework/core/Wnd.h"
#include "framework/qt/InputMessages.h"

#include <QResizeEvent>
#include <QWheelEvent>

namespace fwqt {

CQtViewWidget::CQtViewWidget(CWnd* view, QWidget* parent) : QWidget(parent), View(view)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

bool CQtViewWidget::event(QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        // The wheel's point is a screen point, and screen points are device pixels.
        const auto& wheel = static_cast<const QWheelEvent&>(*event);
        // At a ratio of 2 the screen point (100, 50) goes on as (200, 100); the position within
        // the widget is left alone.
        const qreal ratio = devicePixelRatioF();
        QWheelEvent scaled(wheel.position(), wheel.globalPosition() * ratio, wheel.pixelDelta(), wheel.angleDelta(),
                           wheel.buttons(), wheel.modifiers(), wheel.phase(), wheel.inverted(), wheel.source(),
                           wheel.pointingDevice());
        return ForwardInput(View, scaled) || QWidget::event(event);
    }
    if (ForwardInput(View, *event))
        return true;
    return QWidget::event(event);
}

void CQtViewWidget::RepaintNow()
{
    if (InPaint)
        RepaintAfter = true;
    else
        repaint();
}

void CQtViewWidget::paintEvent(QPaintEvent*)
{
    if (!View || InPaint)
        return;
    InPaint = true;
    View->SendMessage(WM_PAINT);
    InPaint = false;
    if (RepaintAfter) {
        RepaintAfter = false;
        // Queued rather than painted at once, since this paint event has not returned yet.
        update();
    }
}

void CQtViewWidget::resizeEvent(QResizeEvent* event)
{
    if (View)
        View->SendMessage(WM_SIZE, 0, PackPoint(event->size().width(), event->size().height()));
}

}  // namespace fwqt
