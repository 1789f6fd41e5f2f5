#include "framework/qt/MainWindow.h"

#include "framework/qt/ChildWindow.h"
#include "framework/qt/MenuBarFocus.h"
#include "framework/qt/StatusPane.h"

#include <QAbstractEventDispatcher>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFontMetrics>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace fwqt {

namespace {
// Toolbars show their state without being opened, so they are refreshed when the event loop
// goes idle; during a burst of events (drags, animation) at most this often.
constexpr int ToolBarUpdateMs = 100;
constexpr int DockBandHeight = 150;
}

CQtMainWindow::CQtMainWindow(QWidget* parent) : QMainWindow(parent)
{
    Mdi = new QMdiArea(this);
    Mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(Mdi);
    // Panes docked at the sides run the full height; the bottom band fits between them.
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    connect(Mdi, &QMdiArea::subWindowActivated, this, &CQtMainWindow::OnSubWindowActivated);
    statusBar();
    IdleTimer = new QTimer(this);
    IdleTimer->setSingleShot(true);
    connect(IdleTimer, &QTimer::timeout, this, &CQtMainWindow::OnIdle);
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &CQtMainWindow::OnIdle);
    SinceToolBarUpdate.start();
    FitTimer = new QTimer(this);
    FitTimer->setSingleShot(true);
    // A window manager maximises within moments; only when none did is the size ours to set.
    FitTimer->setInterval(100);
    connect(FitTimer, &QTimer::timeout, this, &CQtMainWindow::FitMaximisedToScreen);
    new CMenuBarFocus(*menuBar(), [this]() -> QWidget* {
        QMdiSubWindow* active = Mdi->activeSubWindow();
        return active && active->widget() ? active->widget() : nullptr;
    });
}

void CQtMainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMaximized())
        FitTimer->start();
}

void CQtMainWindow::FitMaximisedToScreen()
{
    QScreen* screen = this->screen();
    if (!screen || !isMaximized() || !isVisible())
        return;
    const QRect available = screen->availableGeometry();
    if (frameGeometry().width() >= available.width() && frameGeometry().height() >= available.height())
        return;
    // Setting the geometry counts as leaving the maximised state; the window is still meant
    // to be maximised.
    const Qt::WindowStates state = windowState();
    setGeometry(available);
    if (!isMaximized())
        setWindowState(state);
}

void CQtMainWindow::OnIdle()
{
    if (!Router)
        return;
    const qint64 elapsed = SinceToolBarUpdate.elapsed();
    if (elapsed < ToolBarUpdateMs) {
        if (!IdleTimer->isActive())
            IdleTimer->start(static_cast<int>(ToolBarUpdateMs - elapsed));
        return;
    }
    UpdateToolBars();
}

CQtMainWindow::~CQtMainWindow()
{
    // The base classes still delete children and may still be told of idle time; neither may
    // reach this part of the object any more.
    disconnect(Mdi, nullptr, this, nullptr);
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        disconnect(dispatcher, nullptr, this, nullptr);
}

void CQtMainWindow::ConnectAction(QAction* action)
{
    // The frame asks the command's state before it runs it, as for keys and typed commands, so
    // an action whose state was not refreshed yet cannot run a disabled command.
    connect(action, &QAction::triggered, this, [this, action] {
        if (const unsigned id = CommandIdOf(action))
            ExecuteCommand(id);
    });
}

void CQtMainWindow::HookMenuUpdate(QMenu* menu)
{
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        if (Router)
            UpdateMenuActions(*menu, *Router);
    });
}

QMenu* CQtMainWindow::AddMenu(const QString& title, QMenu* parentMenu)
{
    QMenu* menu = parentMenu ? parentMenu->addMenu(title) : menuBar()->addMenu(title);
    HookMenuUpdate(menu);
    return menu;
}

QMenu* CQtMainWindow::CreatePopupMenu(const QString& title)
{
    auto* menu = new QMenu(title, this);
    HookMenuUpdate(menu);
    return menu;
}

void CQtMainWindow::ClearMenuBar()
{
    std::vector<QMenu*> menus;
    for (QAction* action : menuBar()->actions()) {
        if (QMenu* menu = action->menu())
            menus.push_back(menu);
    }
    // Deletes the menu bar's own actions (the commands placed on it directly).
    menuBar()->clear();
    // Later: the call may come from a handler that one of these menus is still running.
    for (QMenu* menu : menus)
        menu->deleteLater();
}

QAction* CQtMainWindow::AddMenuItem(QMenu* menu, unsigned id, const QString& text)
{
    // QMenu shows the text after a tab in its key column.
    QAction* action = MakeCommandAction(id, text, menu ? static_cast<QWidget*>(menu) : menuBar());
    if (menu)
        menu->addAction(action);
    else
        menuBar()->addAction(action);
    ConnectAction(action);
    return action;
}

QAction* CQtMainWindow::AddMenuCommand(QMenu* menu, unsigned id, const QString& text)
{
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    QAction* action = MakeCommandAction(id, tab >= 0 ? text.left(tab) : text, menu);
    if (tab >= 0) {
        const QKeySequence key(text.mid(tab + 1), QKeySequence::PortableText);
        if (!key.isEmpty()) {
            action->setShortcut(key);
            action->setShortcutContext(Qt::WindowShortcut);
        }
    }
    menu->addAction(action);
    ConnectAction(action);
    return action;
}

void CQtMainWindow::AddMenuSeparator(QMenu* menu)
{
    menu->addSeparator();
}

void CQtMainWindow::AddAccelerator(unsigned id, const QKeySequence& key)
{
    for (QAction* existing : FindCommandActions(id)) {
        if (existing->shortcuts().contains(key))
            return;
    }
    QAction* action = MakeCommandAction(id, QString(), this);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    ConnectAction(action);
}

std::vector<QAction*> CQtMainWindow::FindCommandActions(unsigned id) const
{
    std::vector<QAction*> found;
    for (QAction* action : findChildren<QAction*>()) {
        if (CommandIdOf(action) == id)
            found.push_back(action);
    }
    return found;
}

QToolBar* CQtMainWindow::AddToolBar(unsigned paneId, const QString& title, Qt::ToolBarArea area)
{
    auto* bar = new QToolBar(title, this);
    bar->setObjectName(QStringLiteral("ToolBar%1").arg(paneId));
    QMainWindow::addToolBar(area, bar);
    ToolBars.push_back(bar);
    PaneWidgets[paneId] = bar;
    return bar;
}

QAction* CQtMainWindow::AddToolCommand(QToolBar* bar, unsigned id, const QString& text, const QIcon& icon)
{
    QAction* action = MakeCommandAction(id, text, bar);
    if (!icon.isNull())
        action->setIcon(icon);
    bar->addAction(action);
    ConnectAction(action);
    return action;
}

QAction* CQtMainWindow::AddToolMenuButton(QToolBar* bar, unsigned id, const QString& text, QMenu* menu)
{
    QAction* action = MakeCommandAction(id, text, bar);
    action->setMenu(menu);
    bar->addAction(action);
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
        button->setPopupMode(QToolButton::InstantPopup);
    return action;
}

QDockWidget* CQtMainWindow::AddDockPane(unsigned paneId, const QString& title, QWidget* content,
                                        Qt::DockWidgetArea area, Qt::DockWidgetAreas allowed)
{
    auto* dock = new QDockWidget(title, this);
    dock->setObjectName(QStringLiteral("Pane%1").arg(paneId));
    dock->setAllowedAreas(allowed);
    dock->setWidget(content);
    addDockWidget(area, dock);
    // A pane along the bottom or top (the command line) starts a few lines high, not half
    // the window.
    if (area == Qt::BottomDockWidgetArea || area == Qt::TopDockWidgetArea)
        resizeDocks({dock}, {DockBandHeight}, Qt::Vertical);
    PaneWidgets[paneId] = dock;
    return dock;
}

QWidget* CQtMainWindow::FindPane(unsigned paneId) const
{
    const auto it = PaneWidgets.find(paneId);
    return it == PaneWidgets.end() ? nullptr : it->second;
}

bool CQtMainWindow::ShowPane(unsigned paneId, bool show)
{
    QWidget* pane = FindPane(paneId);
    if (!pane)
        return false;
    pane->setVisible(show);
    return true;
}

bool CQtMainWindow::IsPaneVisible(unsigned paneId) const
{
    const QWidget* pane = FindPane(paneId);
    // Hidden means not shown by choice; a pane of a window not yet shown counts as visible.
    return pane && !pane->isHidden();
}

void CQtMainWindow::SetStatusPanes(const std::vector<StatusPaneSpec>& layouts)
{
    for (QLabel* pane : Panes) {
        statusBar()->removeWidget(pane);
        delete pane;
    }
    Panes.clear();
    for (const StatusPaneSpec& wanted : layouts) {
        auto* pane = new CStatusPane(wanted.Width, statusBar());
        pane->setFrameStyle(wanted.Border ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
        pane->setObjectName(QStringLiteral("StatusPane%1").arg(Panes.size()));
        if (wanted.Stretch) {
            statusBar()->addWidget(pane, 1);
        } else {
            statusBar()->addPermanentWidget(pane);
        }
        Panes.push_back(pane);
    }
}

bool CQtMainWindow::SetPaneText(int index, const QString& text)
{
    if (index < 0 || index >= StatusPaneCount())
        return false;
    Panes[static_cast<std::size_t>(index)]->SetFullText(text);
    return true;
}

QString CQtMainWindow::PaneText(int index) const
{
    if (index < 0 || index >= StatusPaneCount())
        return QString();
    return Panes[static_cast<std::size_t>(index)]->FullText();
}

void CQtMainWindow::ShowStatusBar(bool show)
{
    statusBar()->setVisible(show);
}

bool CQtMainWindow::IsStatusBarVisible() const
{
    return !statusBar()->isHidden();
}

CQtChildWindow* CQtMainWindow::AddChildWindow(QWidget* content, const QString& title)
{
    auto* child = new CQtChildWindow;
    child->setWidget(content);
    child->setWindowTitle(title);
    Mdi->addSubWindow(child);
    return child;
}

CQtChildWindow* CQtMainWindow::ActiveChildWindow() const
{
    return qobject_cast<CQtChildWindow*>(Mdi->activeSubWindow());
}

std::vector<CQtChildWindow*> CQtMainWindow::ChildWindows() const
{
    std::vector<CQtChildWindow*> children;
    for (QMdiSubWindow* window : Mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (auto* child = qobject_cast<CQtChildWindow*>(window))
            children.push_back(child);
    }
    return children;
}

void CQtMainWindow::TileVertical()
{
    // Side by side: each child gets the full height and an equal share of the width.
    const auto children = ChildWindows();
    std::vector<CQtChildWindow*> shown;
    for (CQtChildWindow* child : children) {
        if (!child->isHidden() && !child->isMinimized())
            shown.push_back(child);
    }
    if (shown.empty())
        return;
    const QRect area = Mdi->viewport()->rect();
    const int n = static_cast<int>(shown.size());
    const int width = area.width() / n;
    for (int i = 0; i < n; ++i) {
        shown[static_cast<std::size_t>(i)]->showNormal();
        const int w = i == n - 1 ? area.width() - width * i : width;
        shown[static_cast<std::size_t>(i)]->setGeometry(width * i, 0, w, area.height());
    }
}

void CQtMainWindow::TileHorizontal()
{
    Mdi->tileSubWindows();
}

void CQtMainWindow::Cascade()
{
    // The area's own cascade sizes each child from its size hint, which a GL view has none of:
    // every child then shrinks to its title bar.
    std::vector<CQtChildWindow*> shown;
    for (CQtChildWindow* child : ChildWindows()) {
        if (!child->isHidden() && !child->isMinimized())
            shown.push_back(child);
    }
    if (shown.empty())
        return;
    const QRect area = Mdi->viewport()->rect();
    const int step = std::max(QFontMetrics(font()).height() + 12, 24);
    const int n = static_cast<int>(shown.size());
    // At least two thirds of the area each; the offsets wrap round when they would run past it.
    const int width = std::max(area.width() * 2 / 3, area.width() - step * (n - 1));
    const int height = std::max(area.height() * 2 / 3, area.height() - step * (n - 1));
    const int steps = std::max(1, std::min((area.width() - width) / step, (area.height() - height) / step) + 1);
    for (int i = 0; i < n; ++i) {
        CQtChildWindow* child = shown[static_cast<std::size_t>(i)];
        child->showNormal();
        const int offset = (i % steps) * step;
        child->setGeometry(offset, offset, width, height);
        child->raise();
    }
    if (CQtChildWindow* active = ActiveChildWindow())
        active->raise();
}

void CQtMainWindow::AddWindowList(QMenu* menu)
{
    // The list is made anew each time the menu opens: its entries go with it when it closes.
    const char* listed = "windowListEntry";
    connect(menu, &QMenu::aboutToShow, this, [this, menu, listed] {
        for (QAction* action : menu->actions()) {
            if (!action->property(listed).toBool())
                continue;
            menu->removeAction(action);
            action->deleteLater();
        }
        const std::vector<CQtChildWindow*> children = ChildWindows();
        if (children.empty())
            return;
        QAction* separator = menu->addSeparator();
        separator->setProperty(listed, true);
        CQtChildWindow* active = ActiveChildWindow();
        int number = 0;
        for (CQtChildWindow* child : children) {
            ++number;
            QString title = child->windowTitle();
            title.replace(QLatin1Char('&'), QLatin1String("&&"));
            const QString text = number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(title)
                                             : QStringLiteral("%1 %2").arg(number).arg(title);
            QAction* action = menu->addAction(text);
            action->setProperty(listed, true);
            action->setCheckable(true);
            action->setChecked(child == active);
            QPointer<CQtChildWindow> target(child);
            connect(action, &QAction::triggered, this, [target] {
                if (!target)
                    return;
                if (target->isMinimized())
                    target->showNormal();
                target->Activate();
            });
        }
    });
}

bool CQtMainWindow::ExecuteCommand(unsigned id)
{
    if (!Router)
        return false;
    const bool handled = Router->ExecuteCommand(id);
    UpdateToolBars();
    return handled;
}

void CQtMainWindow::UpdateToolBars()
{
    SinceToolBarUpdate.restart();
    if (!Router)
        return;
    for (QToolBar* bar : ToolBars) {
        if (!bar->isHidden())
            UpdateToolBarActions(*bar, *Router);
    }
    Router->UpdatePanes();
}

void CQtMainWindow::OnSubWindowActivated(QMdiSubWindow* window)
{
    emit ActiveChildChanged(qobject_cast<CQtChildWindow*>(window));
}

void CQtMainWindow::closeEvent(QCloseEvent* event)
{
    // A copy: the handler may destroy the framework's frame, which clears the handler.
    const auto handler = CloseHandler;
    if (handler && !handler()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

}  // namespace fwqt
