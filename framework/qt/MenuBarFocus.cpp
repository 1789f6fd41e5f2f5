#include "framework/qt/MenuBarFocus.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMenuBar>

#include <functional>

namespace fwqt {

CMenuBarFocus::CMenuBarFocus(QMenuBar& bar, std::function<QWidget*()> fallback)
    : QObject(&bar), Bar(&bar), Fallback(std::move(fallback))
{
    bar.installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &CMenuBarFocus::RememberWhereFrom);
}

void CMenuBarFocus::RememberWhereFrom(QWidget* old, QWidget* now)
{
    if (now == Bar && old && old != Bar && old->window() == Bar->window())
        Before = old;
}

// The bar is meant to have the keyboard only while the user walks its menus: an item
// highlighted, or a menu of it open.
bool CMenuBarFocus::Idle() const
{
    return !Bar->activeAction() && !QApplication::activePopupWidget();
}

bool CMenuBarFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Bar && event->type() == QEvent::FocusIn
        && static_cast<QFocusEvent*>(event)->reason() != Qt::MenuBarFocusReason) {
        // Later: the window is still being made active, and moving the focus inside that
        // would be undone by it.
        QMetaObject::invokeMethod(this, &CMenuBarFocus::GiveBackIfIdle, Qt::QueuedConnection);
    }
    return false;
}

void CMenuBarFocus::GiveBackIfIdle()
{
    if (!Bar->hasFocus() || !Idle())
        return;
    QWidget* to = Before;
    if (!to || !to->isVisible() || !to->isEnabled() || to->window() != Bar->window())
        to = Fallback ? Fallback() : nullptr;
    if (to && to != Bar)
        to->setFocus(Qt::OtherFocusReason);
    else
        Bar->clearFocus();
}

}  // namespace fwqt
