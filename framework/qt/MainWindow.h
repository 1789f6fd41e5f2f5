#pragma once
// The program's main window: menu bar, toolbars, status bar with panes, dock panes and an
// MDI area of child windows. Every menu item, toolbar button and accelerator carries a
// numeric command id and runs through the command router.

#include "framework/qt/CommandActions.h"

#include <QElapsedTimer>
#include <QMainWindow>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class QDockWidget;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QTimer;

namespace fwqt {

class CQtChildWindow;
class CStatusPane;

class CQtMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit CQtMainWindow(QWidget* parent = nullptr);
    ~CQtMainWindow() override;

    // The router is not owned; commands and update-UI go nowhere while it is null.
    void SetRouter(CCommandRouter* router) { Router = router; }
    CCommandRouter* GetRouter() const { return Router; }
    // Asked when the user closes the main window; false keeps it open.
    void SetCloseHandler(std::function<bool()> handler) { CloseHandler = std::move(handler); }
    // Local files dragged over the window are taken while 'accepts' says so, and handed to
    // 'dropped' when let go.

    // Menus. The text after a tab ("&New\tCtrl+N") becomes the item's shortcut.
    QMenu* AddMenu(const QString& title, QMenu* parentMenu = nullptr);
    QAction* AddMenuCommand(QMenu* menu, unsigned id, const QString& text);
    void AddMenuSeparator(QMenu* menu);
    // An item whose key text after a tab is only shown: the key itself belongs to the
    // accelerator table (SetAccelerators), so a menu never binds a key on its own.
    // A null menu places the command on the menu bar itself.
    QAction* AddMenuItem(QMenu* menu, unsigned id, const QString& text);
    // A menu of its own (for a drop-down button), asking update-UI when it opens.
    QMenu* CreatePopupMenu(const QString& title);
    // Removes every menu of the menu bar.
    void ClearMenuBar();
    // A frame-wide key for a command; a key that a menu item already carries for the same
    // command is not added twice.
    void AddAccelerator(unsigned id, const QKeySequence& key);
    // Every action that carries the id (menu items, buttons, accelerators).
    std::vector<QAction*> FindCommandActions(unsigned id) const;

    // Toolbars and dock panes are both "panes", known by a numeric id (the command that
    // shows and hides them).
    QToolBar* AddToolBar(unsigned paneId, const QString& title, Qt::ToolBarArea area = Qt::TopToolBarArea);
    QAction* AddToolCommand(QToolBar* bar, unsigned id, const QString& text, const QIcon& icon = QIcon());
    // A button that opens 'menu' when clicked (its own command is not run).
    QAction* AddToolMenuButton(QToolBar* bar, unsigned id, const QString& text, QMenu* menu);
    QDockWidget* AddDockPane(unsigned paneId, const QString& title, QWidget* content,
                             Qt::DockWidgetArea area, Qt::DockWidgetAreas allowed = Qt::AllDockWidgetAreas);
    QWidget* FindPane(unsigned paneId) const;
    bool ShowPane(unsigned paneId, bool show);
    bool IsPaneVisible(unsigned paneId) const;

    // Status bar panes, left to right.
    struct StatusPaneSpec {
        int Width = 100;  // pixels
        bool Stretch = false;
        bool Border = true;
    };
    void SetStatusPanes(const std::vector<StatusPaneSpec>& panes);
    int StatusPaneCount() const { return static_cast<int>(Panes.size()); }
    bool SetPaneText(int index, const QString& text);
    QString PaneText(int index) const;
    void ShowStatusBar(bool show);
    bool IsStatusBarVisible() const;

    // MDI child windows.
    QMdiArea* MdiArea() const { return Mdi; }
    CQtChildWindow* AddChildWindow(QWidget* content, const QString& title);
    CQtChildWindow* ActiveChildWindow() const;
    std::vector<CQtChildWindow*> ChildWindows() const;
    void TileVertical();
    void TileHorizontal();
    // Each child a little down and right of the one before, all of one size that leaves most of
    // the area in view (a child's own size hint may be none at all).
    void Cascade();
    // The menu lists the children when it opens, after its own items.
    void AddWindowList(QMenu* menu);

    // Runs a command as a menu item would.
    bool ExecuteCommand(unsigned id);
    // Re-reads the state of every toolbar button (menus update when they open).
    void UpdateToolBars();

signals:
    void ActiveChildChanged(fwqt::CQtChildWindow* child);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ConnectAction(QAction* action);
    void HookMenuUpdate(QMenu* menu);
    void OnSubWindowActivated(QMdiSubWindow* window);
    void OnIdle();
    // Without a window manager a maximised window keeps its old size: take the screen's
    // available area then.
    void FitMaximisedToScreen();

    CCommandRouter* Router = nullptr;
    std::function<bool()> CloseHandler;
    QMdiArea* Mdi = nullptr;
    std::vector<CStatusPane*> Panes;
    std::map<unsigned, QWidget*> PaneWidgets;
    std::vector<QToolBar*> ToolBars;
    QTimer* IdleTimer = nullptr;
    QTimer* FitTimer = nullptr;
    QElapsedTimer SinceToolBarUpdate;
};

}  // namespace fwqt
