#pragma once
// The Qt peers of child controls (edit, list box, push button), of toolbar combo boxes, the
// panel that holds a pane's controls, cursors and pop-up menus.

#include "framework/core/WindowPeers.h"

#include <QCursor>
#include <QPoint>
#include <QWidget>

#include <memory>

class QComboBox;
class QMenu;
class CMDIFrameWnd;

namespace fwqt {

// A peer whose widget can hold child controls.
class IQtContainerPeer {
public:
    virtual ~IQtContainerPeer() = default;
    virtual QWidget* ContainerWidget() const = 0;
};

// The content of a pane without content of its own: its size reaches the pane as WM_SIZE, and
// the pane places its controls in it.
class CQtPaneContent : public QWidget {
    Q_OBJECT
public:
    explicit CQtPaneContent(CWnd* pane, QWidget* parent = nullptr);
    // Room for the widest control as it would like to be (a column of buttons).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    HWND Pane;
};

// A control of that kind inside 'container' (null when there is none).
std::unique_ptr<IWindowPeer> CreateQtControl(CWnd& control, IWindowBackend::ControlKind kind, QWidget* container);

// The peer of a toolbar's combo box; a choice reaches the frame's OnToolBarComboNotify.
std::unique_ptr<IComboBoxPeer> MakeToolBarComboPeer(QComboBox* combo, CMDIFrameWnd* frame, UINT id);

QCursor CursorOf(const CCursorDesc& cursor);

// The popup as a Qt menu, its commands' state asked of 'state' (null: all enabled).
std::unique_ptr<QMenu> BuildPopupMenu(const CMenuItemDesc& popup, CCmdTarget* state, QWidget* parent);

// Shows the popup at a screen point, its commands' state asked of 'state' as it opens; the
// chosen command id, 0 for none.
UINT ExecPopupMenu(const CMenuItemDesc& popup, QPoint screen, CCmdTarget* state, QWidget* parent);

}  // namespace fwqt
