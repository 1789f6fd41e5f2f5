/*
 * Implements the framework's window peers with Qt widgets. CQtWindowBackend's Create methods build
 * a widget and wrap it in a peer; core then drives the widget through that peer, while closing,
 * activation, commands and GL events travel back to the framework object as messages or calls.
 * Peers hold their widget weakly and test it before use, because Qt may delete it first. Destroy
 * cuts the links back to the framework, hides the widget and leaves the deletion to the event
 * loop, so a widget can outlive its peer for a short time.
 */
#include "framework/qt/QtWindowBackend.h"

#include "framework/core/CmdTarget.h"
#include "framework/core/CommandBars.h"
#include "framework/core/Dialog.h"
#include "framework/core/FrameWnd.h"
#include "framework/core/Printing.h"
#include "framework/core/View.h"
#include "framework/core/ViewPaint.h"
#include "framework/core/WinApp.h"
#include "framework/gl/GLViewPeer.h"
#include "framework/qt/ChildWindow.h"
#include "framework/qt/CommandBarBuilder.h"
#include "framework/qt/GLViewWidget.h"
#include "framework/qt/HtmlView.h"
#include "framework/qt/ImageWindow.h"
#include "framework/qt/InputMessages.h"
#include "framework/qt/MainWindow.h"
#include "framework/qt/QtApplication.h"
#include "framework/qt/QtControls.h"
#include "framework/qt/QtImageCodec.h"
#include "framework/qt/QtPrintBackend.h"
#include "framework/qt/QtStrings.h"
#include "framework/qt/ViewWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QDropEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMimeData>
#include <QUrl>
#include <QMdiArea>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>

#include <cstdio>
#include <string>

namespace fwqt {

namespace {

// Follows the mouse with it grabbed until the left button goes up, or Esc cancels. Every
// mouse and key event of the drag stays here, so the window hears no input meanwhile.
class DragFollower : public QObject {
public:
    // Release starts at the press point, so a drag that ends before a mouse event arrives reports
    // no movement.
    DragFollower(QWidget* widget, CPoint press, const std::function<void(CPoint)>& moved)
        : Release(press), Widget(widget), Press(press), Moved(moved)
    {
    }
    // Blocks in a nested event loop until the drag ends, and returns true only if it was not
    // cancelled and ended away from the press point. A press at (10, 20) released at (11, 20) is a
    // drag; one that wanders off and comes back to (10, 20) is not.
    bool Run()
    {
        // The filter sits on the application, so it sees events before their receivers do,
        // whichever object they are meant for. The grabs bring in mouse and key input from outside
        // the widget as well.
        qApp->installEventFilter(this);
        Widget->grabMouse();
        Widget->grabKeyboard();
        Loop.exec();
        // The loop can also be ended from elsewhere, for example when the application quits.
        // Finish then still has the grabs and the filter to undo; after a normal end it returns at
        // once.
        Finish();
        return !Cancelled && (Release.x != Press.x || Release.y != Press.y);
    }
    CPoint Release;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Returning false passes the event on to its receiver, so whatever still gets here after
        // the end of the drag is not swallowed.
        if (Finished)
            return false;
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: {
            // Both event types carry a QMouseEvent. The position is taken from the global one
            // because the event may be addressed to another widget. At a pixel ratio of 2, a local
            // point of (30.5, 10) becomes (61, 20); fractions are cut off, not rounded.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Client coordinates of the view are device pixels.
            const QPointF local = Widget->mapFromGlobal(mouse->globalPosition()) * Widget->devicePixelRatioF();
            Release = CPoint {static_cast<int>(local.x()), static_cast<int>(local.y())};
            if (Moved)
                Moved(Release);
            // Letting go of another button only updates the position; the drag goes on until the
            // left one is released. Moved has already been called with the final point by then.
            if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
                Finish();
            return true;
        }
        // Swallowed without effect: a second button, a double click or a shortcut must not start
        // anything else while the drag runs.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            return true;
        case QEvent::KeyPress:
            // Release keeps the last position on a cancel; it is the Cancelled flag that makes Run
            // return false.
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                Cancelled = true;
                Finish();
            }
            return true;
        default:
            return false;
        }
    }

private:
    // The drag ends at once: the loop still delivers the events that came in with the
    // release (keys typed right after a click), and they go where they would have gone.
    void Finish()
    {
        // Run calls this again after the loop, so a second call must do nothing: by then the grabs
        // may belong to someone else.
        if (Finished)
            return;
        Finished = true;
        Widget->releaseKeyboard();
        Widget->releaseMouse();
        qApp->removeEventFilter(this);
        Loop.quit();
    }

    QWidget* Widget;
    CPoint Press;
    std::function<void(CPoint)> Moved;
    QEventLoop Loop;
    bool Cancelled = false;
    bool Finished = false;
};

// What every widget-backed peer does alike.
template <class Base>
class WidgetPeer : public Base, public IQtContainerPeer {
public:
    QWidget* ContainerWidget() const override { return ClientWidget(); }
    // The parameters are ignored and the result is 0 for every message; the work is left to
    // LetNativeEventThrough.
    LRESULT DefaultProc(UINT message, WPARAM, LPARAM) override
    {
        LetNativeEventThrough(message);
        return 0;
    }
    // Works on the outer widget, not on ClientWidget: for a docking pane or a child window that is
    // the whole frame around the content. Enable, SetText and Show do the same.
    void SetGeometry(const CRect& rect) override
    {
        if (Widget)
            Widget->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    }
    void Enable(bool enable) override
    {
        if (Widget)
            Widget->setEnabled(enable);
    }
    void SetCapture(bool capture) override
    {
        QWidget* w = ClientWidget();
        if (!w)
            return;
        if (capture)
            w->grabMouse();
        else
            w->releaseMouse();
    }
    // A null handle removes the widget's own cursor, and Qt then shows the one inherited from its
    // parent.
    void SetCursorShape(HCURSOR cursor) override
    {
        QWidget* w = ClientWidget();
        if (!w)
            return;
        if (cursor)
            w->setCursor(CursorOf(*cursor));
        else
            w->unsetCursor();
    }
    UINT TrackPopupMenu(const CMenuItemDesc& popup, CPoint screen, CCmdTarget* state) override
    {
        return ExecPopupMenu(popup, QPoint(screen.x, screen.y), state, ClientWidget());
    }
    // Does not return until the drag is over. The release point is written back after a cancel
    // too, so callers must go by the result and not by the point. With no widget, release is left
    // as it was.
    bool TrackDrag(CPoint press, CPoint& release, const std::function<void(CPoint)>& moved) override
    {
        QWidget* w = ClientWidget();
        if (!w)
            return false;
        DragFollower follower(w, press, moved);
        const bool dragged = follower.Run();
        release = follower.Release;
        return dragged;
    }
    void SetText(const CString& text) override
    {
        if (Widget)
            Widget->setWindowTitle(ToQString(text));
    }
    void Show(int showCommand) override
    {
        if (!Widget)
            return;
        switch (showCommand) {
        case SW_HIDE:
            Widget->hide();
            break;
        case SW_SHOWMAXIMIZED:
            Widget->showMaximized();
            break;
        case SW_SHOWNORMAL:
            Widget->showNormal();
            break;
        // Any other show command makes the widget visible without changing whether it is maximized
        // or normal.
        default:
            Widget->show();
            break;
        }
    }
    bool IsVisible() const override
    {
        if (!Widget)
            return false;
        // A pane of a main window that is not on screen yet counts by its own state.
        return Widget->isWindow() ? Widget->isVisible() : Widget->isVisibleTo(Widget->window());
    }
    // Asks for a repaint that Qt runs later from the event loop, merging several requests into
    // one. UpdateNow paints before it returns.
    void Invalidate(bool) override
    {
        if (Widget)
            Widget->update();
    }
    void UpdateNow() override
    {
        if (Widget)
            Widget->repaint();
    }
    // In logical pixels, the same units that ScreenToClient and ClientToScreen use below.
    // GLViewPeer overrides all three together, and they have to stay in step.
    CSize GetClientSize() const override
    {
        const QWidget* w = ClientWidget();
        return w ? CSize{w->width(), w->height()} : CSize{};
    }
    // Screen points are device pixels; a widget's client points are its logical ones.
    CPoint ScreenToClient(CPoint screen) const override
    {
        const QWidget* w = ClientWidget();
        if (!w)
            return screen;
        const qreal ratio = w->devicePixelRatioF();
        const QPoint p = w->mapFromGlobal(QPointF(screen.x / ratio, screen.y / ratio)).toPoint();
        return {p.x(), p.y()};
    }
    CPoint ClientToScreen(CPoint client) const override
    {
        const QWidget* w = ClientWidget();
        if (!w)
            return client;
        const qreal ratio = w->devicePixelRatioF();
        const QPointF p = w->mapToGlobal(QPointF(client.x, client.y)) * ratio;
        return {qRound(p.x()), qRound(p.y())};
    }
    void SetFocus() override
    {
        if (QWidget* w = ClientWidget())
            w->setFocus(Qt::OtherFocusReason);
    }
    // Focus in a child widget counts as well, so a container has the focus while one of its
    // controls does. A null focus widget gives false.
    bool HasFocus() const override
    {
        const QWidget* w = ClientWidget();
        return w && (w->hasFocus() || w->isAncestorOf(QApplication::focusWidget()));
    }

    QWidget* GetWidget() const { return Widget; }

protected:
    // The widget that input, focus and client coordinates refer to. Peers whose outer widget is
    // only a frame override it to return the content inside.
    virtual QWidget* ClientWidget() const { return Widget; }
    // Turns null by itself when Qt deletes the widget, for example together with its parent
    // window, which is why the methods test it before each use.
    QPointer<QWidget> Widget;
};

// Files dropped anywhere on the main window go to the frame while it accepts them. They are
// opened from the event loop, not inside the drop: opening may ask the user something.
class FileDropFilter : public QObject {
public:
    FileDropFilter(CMDIFrameWnd& frame, QWidget& window) : QObject(&window), Frame(frame.GetSafeHwnd())
    {
        window.setAcceptDrops(true);
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            // The frame is asked again on each move, so the drag stops being accepted as soon as
            // the frame no longer takes files. Returning false leaves the event to the window's
            // own handling.
            if (!LocalFiles(*drag).empty() && TargetFrame()) {
                drag->acceptProposedAction();
                return true;
            }
            return false;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            std::vector<CString> paths = LocalFiles(*drop);
            if (paths.empty() || !TargetFrame())
                return false;
            drop->acceptProposedAction();
            // The paths are moved into the closure because the event's data is gone once the drop
            // returns. With this filter as context, the call is dropped if the window is deleted
            // first, and TargetFrame is asked again because the frame may have changed its answer
            // meanwhile.
            QTimer::singleShot(0, this, [this, paths = std::move(paths)] {
                if (CMDIFrameWnd* frame = TargetFrame())
                    frame->OnDropFiles(paths);
            });
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    // By handle: the frame may have gone by the time the drop is handled.
    CMDIFrameWnd* TargetFrame() const
    {
        auto* frame = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandle(Frame));
        return frame && frame->AcceptsDroppedFiles() ? frame : nullptr;
    }
    // Picks the local files out of the dragged URLs as UTF-8 paths and skips the rest: a drop of
    // one file and one web link yields one path. An empty result means the drop is not for the
    // frame.
    static std::vector<CString> LocalFiles(const QDropEvent& event)
    {
        std::vector<CString> paths;
        const QMimeData* data = event.mimeData();
        if (!data || !data->hasUrls())
            return paths;
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                paths.push_back(CString(url.toLocalFile().toUtf8().constData()));
        return paths;
    }

    HWND Frame;
};

class MainFramePeer;

// Destroy and Activate reach the main frame's peer through the plain pointer Main while the
// child's window exists, so that peer must still be there at that time. Main is null for a child
// created without a main frame of this backend.
class ChildFramePeer : public WidgetPeer<IChildFramePeer> {
public:
    ChildFramePeer(CMDIChildWnd& child, MainFramePeer* main);
    ~ChildFramePeer() override { Destroy(); }
    void Activate() override;
    void Destroy() override;
    CQtChildWindow* Window() const { return static_cast<CQtChildWindow*>(Widget.data()); }

protected:
    // Before CreateView has put a view into the window there is no content widget, and the window
    // itself stands in for it.
    QWidget* ClientWidget() const override
    {
        CQtChildWindow* w = Window();
        return w && w->widget() ? w->widget() : Widget.data();
    }

private:
    CMDIChildWnd* Child;
    MainFramePeer* Main;
};

// Joins one frame to its main window in both directions: as a peer it carries out the frame's
// requests, and as the window's command router it turns commands and state queries into messages
// and updates for the frame. Frame becomes null in Destroy, and the methods that call back into
// the framework test it first.
class MainFramePeer : public WidgetPeer<IMainFramePeer>, public CCommandRouter {
public:
    explicit MainFramePeer(CMDIFrameWnd& frame) : Frame(&frame)
    {
        auto* window = new CQtMainWindow;
        Widget = window;
        BindWidget(window, &frame, WidgetRole::Container);
        window->SetRouter(this);
        // This closure and the activation one below hold the peer by plain pointer while the
        // window keeps them, so Destroy has to remove both before the peer goes.
        window->SetCloseHandler([this] {
            // The framework decides: it saves and closes the documents and destroys the frame.
            if (Frame)
                Frame->SendMessage(WM_CLOSE);
            return false;
        });
        Activation = QObject::connect(window, &CQtMainWindow::ActiveChildChanged, window,
                                      [this](CQtChildWindow* child) { OnUserActivated(child); });
        new FileDropFilter(frame, *window);
    }
    ~MainFramePeer() override { Destroy(); }

    CQtMainWindow* Window() const { return static_cast<CQtMainWindow*>(Widget.data()); }

    void TileVertical() override
    {
        if (Window())
            Window()->TileVertical();
    }
    void TileHorizontal() override
    {
        if (Window())
            Window()->TileHorizontal();
    }
    void Cascade() override
    {
        if (Window())
            Window()->Cascade();
    }
    void RecalcLayout() override
    {
        if (Window())
            Window()->updateGeometry();
    }
    void SetMenuBar(const CMenuDesc& menu) override
    {
        if (Window())
            BuildMenuBar(*Window(), menu);
    }
    bool AddToolBar(const CToolBarDesc& bar) override
    {
        // The bar has to be built first, because the loop below looks up the combo boxes that
        // building it puts into the window.
        if (!Window() || !BuildToolBar(*Window(), bar))
            return false;
        for (const CToolBarButtonDesc& button : bar.buttons) {
            if (button.comboWidth <= 0)
                continue;
            // Combo boxes are found by object name, made from the command id: id 1042 is looked up
            // as "Combo1042". Changing the naming on one side alone would leave these combos
            // without peers.
            auto* combo = Window()->findChild<QComboBox*>(QStringLiteral("Combo%1").arg(button.id));
            if (auto peer = MakeToolBarComboPeer(combo, Frame, button.id))
                Combos.emplace_back(button.id, std::move(peer));
        }
        return true;
    }
    // The pointer stays owned by Combos and is valid until Destroy clears the list. If an id was
    // added twice, the first one is found.
    IComboBoxPeer* FindToolBarCombo(UINT id) override
    {
        for (auto& [comboId, combo] : Combos)
            if (comboId == id)
                return combo.get();
        return nullptr;
    }
    void UpdateCommandUI() override
    {
        if (Window())
            Window()->UpdateToolBars();
    }
    // FindPane may return something other than a toolbar for an id. The cast makes such an id fail
    // here rather than show or hide the wrong kind of pane.
    bool ShowToolBar(UINT id, bool show) override
    {
        return Window() && qobject_cast<QToolBar*>(Window()->FindPane(id)) && Window()->ShowPane(id, show);
    }
    bool IsToolBarVisible(UINT id) const override
    {
        return Window() && qobject_cast<QToolBar*>(Window()->FindPane(id)) && Window()->IsPaneVisible(id);
    }
    // The keys reach core through the input filter; the frame translates them.
    void SetAccelerators(const CAcceleratorTable&) override {}
    void Destroy() override
    {
        // Cleared first, so that anything the window sends while it is being taken down finds no
        // frame: commands are refused and their state reads as disabled.
        Frame = nullptr;
        // The combo peers refer to widgets inside the window and were created with the frame, so
        // they go before the window does.
        Combos.clear();
        // The window outlives this peer until its deletion runs.
        QObject::disconnect(Activation);
        if (CQtMainWindow* window = Window()) {
            window->SetRouter(nullptr);
            window->SetCloseHandler({});
            window->hide();
            window->deleteLater();
        }
        Widget.clear();
    }

    // A nonzero result from the frame's command message counts as handled.
    bool ExecuteCommand(unsigned id) override
    {
        return Frame && Frame->SendMessage(WM_COMMAND, id, 0) != 0;
    }
    CommandState QueryCommandState(unsigned id) override
    {
        CommandState state;
        if (!Frame) {
            state.Enabled = false;
            return state;
        }
        // A temporary CCmdUI is run through the frame and then copied out. The Set flags tell
        // whether an update changed a property or it merely has its default, so the window can
        // leave alone what was not touched.
        CCmdUI ui(id);
        ui.DoUpdate(Frame, true);
        state.Enabled = ui.m_enabled;
        state.EnabledSet = ui.m_enableChanged;
        state.Check = ui.m_check;
        state.CheckSet = ui.m_checkChanged;
        state.TextSet = ui.m_textChanged;
        if (ui.m_textChanged)
            state.Text = ToQString(ui.m_text);
        state.Visible = ui.m_visible;
        state.VisibleSet = ui.m_visibleChanged;
        return state;
    }
    void UpdatePanes() override
    {
        if (Frame)
            Frame->UpdateDockPaneButtons();
    }

    // The map only pairs windows with their framework objects and owns neither. ChildFramePeer
    // registers itself after joining the MDI area and unregisters in its Destroy.
    void Register(CQtChildWindow* window, CMDIChildWnd* child) { Children[window] = child; }
    void Unregister(CQtChildWindow* window) { Children.erase(window); }
    // Set by ChildFramePeer::Activate while the framework itself switches children, so that the
    // resulting signal is not reported back as a choice by the user.
    bool Activating = false;

protected:
    QWidget* ClientWidget() const override
    {
        CQtMainWindow* w = Window();
        return w ? w->MdiArea() : nullptr;
    }

private:
    void OnUserActivated(CQtChildWindow* child)
    {
        if (Activating || !Frame)
            return;
        if (!child) {
            // Focus left the MDI area (a pane, another window): the child stays active, as
            // it does for the framework. Only an empty area has no active child.
            if (Window() && Window()->ChildWindows().empty())
                Frame->MDIActivate(nullptr);
            return;
        }
        // A window not registered yet, such as one just being added to the area, is ignored, and
        // so is the child that is already active. Without the second test each activation would be
        // sent to the framework twice.
        const auto it = Children.find(child);
        if (it != Children.end() && it->second != Frame->MDIGetActive())
            Frame->MDIActivate(it->second);
    }

    CMDIFrameWnd* Frame;
    std::map<CQtChildWindow*, CMDIChildWnd*> Children;
    std::vector<std::pair<UINT, std::unique_ptr<IComboBoxPeer>>> Combos;
    QMetaObject::Connection Activation;
};

ChildFramePeer::ChildFramePeer(CMDIChildWnd& child, MainFramePeer* main) : Child(&child), Main(main)
{
    auto* window = new CQtChildWindow;
    Widget = window;
    BindWidget(window, &child, WidgetRole::Container);
    // A starting size, given before the window joins the MDI area.
    window->resize(640, 480);
    if (main && main->Window()) {
        main->Window()->MdiArea()->addSubWindow(window);
        main->Register(window, &child);
    }
    // The framework gets WM_CLOSE and decides; the window goes when the framework destroys the
    // child and Destroy runs. The closure holds this peer, so Destroy replaces it with an empty
    // handler.
    window->SetCloseHandler([this] {
        if (Child)
            Child->SendMessage(WM_CLOSE);
        return false;
    });
}

void ChildFramePeer::Activate()
{
    CQtChildWindow* window = Window();
    if (!window)
        return;
    if (Main)
        Main->Activating = true;
    // The signal from this call arrives while Activating is set, and OnUserActivated drops it. The
    // flag must be cleared right after, or later clicks by the user would be dropped too.
    window->Activate();
    if (Main)
        Main->Activating = false;
}

void ChildFramePeer::Destroy()
{
    // Child goes first, so a close arriving during the teardown sends no message to an object that
    // is being destroyed.
    Child = nullptr;
    if (CQtChildWindow* window = Window()) {
        // Taken out of the map while the pointer is still known, so that a late activation signal
        // cannot lead to a child that is gone.
        if (Main)
            Main->Unregister(window);
        window->SetCloseHandler({});
        window->hide();
        window->deleteLater();
    }
    Widget.clear();
}

// Hides at once but deletes from the event loop, since the call may come from inside one of the
// widget's own event handlers. The pointer is cleared straight away, so the peer behaves as having
// no widget and a second call does nothing.
void DestroyWidget(QPointer<QWidget>& widget)
{
    if (widget) {
        widget->hide();
        widget->deleteLater();
    }
    widget.clear();
}

class PlainViewPeer : public WidgetPeer<IViewPeer> {
public:
    explicit PlainViewPeer(CView& view)
    {
        Widget = new CQtViewWidget(&view);
        BindWidget(Widget, &view, WidgetRole::View);
    }
    ~PlainViewPeer() override { Destroy(); }
    void UpdateNow() override
    {
        if (auto* w = static_cast<CQtViewWidget*>(Widget.data()))
            w->RepaintNow();
    }
    void Destroy() override
    {
        // The widget was given the view when it was made and lives on until its deferred deletion,
        // so it must let go of the view first.
        if (auto* w = static_cast<CQtViewWidget*>(Widget.data()))
            w->Detach();
        DestroyWidget(Widget);
    }
};

// Paints and sizes of the GL window reach the view as its messages; context changes reach
// whoever asked for them (the view itself when it is a GL client).
class ViewGLClient : public fwgl::GLViewClient {
public:
    explicit ViewGLClient(CView& view) : View(&view), Own(dynamic_cast<fwgl::GLViewClient*>(&view)) {}
    void ContextCreated(fwgl::GLContext& context) override
    {
        if (Own)
            Own->ContextCreated(context);
    }
    void ContextDestroying(fwgl::GLContext& context) override
    {
        if (Own)
            Own->ContextDestroying(context);
    }
    void Resized(int width, int height) override
    {
        // Width and height travel packed into one message parameter.
        if (View)
            View->SendMessage(WM_SIZE, 0, PackPoint(width, height));
    }
    void Paint(fwgl::GLContext&) override
    {
        if (View)
            View->SendMessage(WM_PAINT);
    }
    CView* View;
    fwgl::GLViewClient* Own;
};

// The widget keeps the address of the member Client, so Destroy must take it back before the
// peer's members go. The destructor body runs before they are destroyed, which makes calling
// Destroy there early enough.
class GLViewPeer : public WidgetPeer<IViewPeer>, public fwgl::GLViewPeer {
public:
    explicit GLViewPeer(CView& view) : Client(view)
    {
        auto* widget = new CGLViewWidget;
        widget->SetInputTarget(&view);
        widget->SetClient(&Client);
        Widget = widget;
        BindWidget(widget, &view, WidgetRole::View);
    }
    ~GLViewPeer() override { Destroy(); }

    CGLViewWidget* Gl() const { return static_cast<CGLViewWidget*>(Widget.data()); }

    void Destroy() override
    {
        if (CGLViewWidget* widget = Gl()) {
            widget->SetInputTarget(nullptr);
            // The view frees its lists while its context still exists.
            widget->SetClient(nullptr);
        }
        // Cleared only after the widget has let go of Client: a ContextDestroying call made during
        // that step still needs Own to reach the view.
        Client.View = nullptr;
        Client.Own = nullptr;
        DestroyWidget(Widget);
    }

    void UpdateNow() override { RepaintNow(); }
    // The GL window's client area is its drawable: device pixels.
    CSize GetClientSize() const override { return Gl() ? CSize{Gl()->Width(), Gl()->Height()} : CSize{}; }
    CPoint ScreenToClient(CPoint screen) const override
    {
        CGLViewWidget* w = Gl();
        if (!w)
            return screen;
        const qreal ratio = w->devicePixelRatioF();
        // Scaled back up at the end, unlike in WidgetPeer. At a ratio of 2, screen point (400,
        // 300) in a widget at logical (50, 50) gives (300, 200), matching the size reported in
        // device pixels.
        const QPointF p = w->mapFromGlobal(QPointF(screen.x / ratio, screen.y / ratio)) * ratio;
        return {qRound(p.x()), qRound(p.y())};
    }
    CPoint ClientToScreen(CPoint client) const override
    {
        CGLViewWidget* w = Gl();
        if (!w)
            return client;
        const qreal ratio = w->devicePixelRatioF();
        const QPointF p = w->mapToGlobal(QPointF(client.x / ratio, client.y / ratio)) * ratio;
        return {qRound(p.x()), qRound(p.y())};
    }

    // fwgl::GLViewPeer: the client set here hears of context changes; paints stay the view's.
    void SetClient(fwgl::GLViewClient* client) override
    {
        // Setting the same client again must not take the widget through a detach and a new
        // attach.
        if (client == Client.Own)
            return;
        CGLViewWidget* widget = Gl();
        // Detached while Own is still the old client, so that one can free its GL objects before
        // the new one takes over. Attaching again afterwards introduces the new client to the
        // context. A null client leaves the view with paints and sizes only.
        if (widget)
            widget->SetClient(nullptr);
        Client.Own = client;
        if (widget && Client.View)
            widget->SetClient(&Client);
    }
    void RequestRepaint() override
    {
        if (Gl())
            Gl()->RequestRepaint();
    }
    void RepaintNow() override
    {
        if (Gl())
            Gl()->RepaintNow();
    }
    // Without a widget these queries give neutral answers: not painting, an empty image, no
    // context made current, a size of 0 by 0 and a ratio of 1.
    bool IsPainting() const override { return Gl() && Gl()->IsPainting(); }
    fwgl::GLImage GrabImage() override { return Gl() ? Gl()->GrabImage() : fwgl::GLImage{}; }
    bool MakeCurrent() override { return Gl() && Gl()->MakeCurrent(); }
    void DoneCurrent() override
    {
        if (Gl())
            Gl()->DoneCurrent();
    }
    int Width() const override { return Gl() ? Gl()->Width() : 0; }
    int Height() const override { return Gl() ? Gl()->Height() : 0; }
    double DevicePixelRatio() const override { return Gl() ? Gl()->DevicePixelRatio() : 1.0; }

private:
    ViewGLClient Client;
};

// Knows nothing of its view: the constructor takes none, and the page shown is whatever path
// Navigate was last given or the history leads to.
class HtmlViewPeer : public WidgetPeer<IHtmlViewPeer> {
public:
    HtmlViewPeer() { Widget = new CQtHtmlView; }
    ~HtmlViewPeer() override { Destroy(); }
    CQtHtmlView* Html() const { return static_cast<CQtHtmlView*>(Widget.data()); }

    void Destroy() override { DestroyWidget(Widget); }
    void Navigate(const CString& path) override
    {
        if (Html())
            Html()->Navigate(ToQString(path));
    }
    void GoBack() override
    {
        if (Html())
            Html()->GoBack();
    }
    void GoForward() override
    {
        if (Html())
            Html()->GoForward();
    }
    void Exec(Command command) override
    {
        CQtHtmlView* html = Html();
        if (!html)
            return;
        switch (command) {
        case Command::Copy:
            html->CopySelection();
            break;
        case Command::SelectAll:
            html->SelectAllText();
            break;
        case Command::Save:
        case Command::SaveAs: {
            // The shown file is on disk already: saving means keeping a copy elsewhere, as a
            // browser saves a page.
            CFileDialog chooser(FALSE, "htm", nullptr, OFN_OVERWRITEPROMPT, "HTML Files (*.htm;*.html)|*.htm;*.html||");
            // Cancelling the file dialog ends the command without a message; only a failed save is
            // reported to the user.
            if (chooser.DoModal() != IDOK)
                break;
            QString error;
            if (!html->SaveAs(ToQString(chooser.GetPathName()), &error)) {
                CString text;
                text.Format("The report could not be saved to %s: %s.", chooser.GetPathName().c_str(),
                            error.toUtf8().constData());
                AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
            }
            break;
        }
        case Command::Print:
            // With the Qt print backend the page is drawn on the printer it supplies. With another
            // backend, a printer made for this one job is used, and only if its dialog is
            // accepted.
            if (CQtPrintBackend* backend = QtPrinting()) {
                backend->PrintDocument([html](QPrinter& printer) { html->PrintTo(printer); });
            } else {
                QPrinter printer(QPrinter::HighResolution);
                QPrintDialog dialog(&printer, html);
                if (dialog.exec() == QDialog::Accepted)
                    html->PrintTo(printer);
            }
            break;
        case Command::PrintPreview:
            if (CQtPrintBackend* backend = QtPrinting())
                backend->PreviewDocument([html](QPrinter& printer) { html->PrintTo(printer); });
            else
                html->ShowPrintPreview();
            break;
        case Command::PageSetup:
            GetPrintBackend().PrintSetup();
            break;
        }
    }

private:
    // The program's printer, so that a report prints on the printer and pages the user set up.
    static CQtPrintBackend* QtPrinting() { return dynamic_cast<CQtPrintBackend*>(&GetPrintBackend()); }
};

// The bar belongs to the main window, so this peer owns no widget and needs no Destroy. Once the
// window is gone, or if there never was one, calls do nothing and IsVisible is false.
class StatusBarPeer : public IStatusBarPeer {
public:
    explicit StatusBarPeer(CQtMainWindow* window) : Window(window) {}
    void SetPanes(const std::vector<Pane>& panes) override
    {
        if (!Window)
            return;
        std::vector<CQtMainWindow::StatusPaneSpec> layouts;
        // The last field says whether a border is drawn, the reverse of noBorders.
        for (const Pane& pane : panes)
            layouts.push_back({pane.width, pane.stretch, !pane.noBorders});
        Window->SetStatusPanes(layouts);
    }
    void SetPaneText(int index, const CString& text) override
    {
        if (Window)
            Window->SetPaneText(index, ToQString(text));
    }
    void Show(bool visible) override
    {
        if (Window)
            Window->ShowStatusBar(visible);
    }
    bool IsVisible() const override { return Window && Window->IsStatusBarVisible(); }

private:
    QPointer<CQtMainWindow> Window;
};

// Widget is the dock, so showing and hiding affect the whole pane with its title, while input,
// focus and the controls placed in it refer to the content widget.
class DockPanePeer : public WidgetPeer<IDockPanePeer> {
public:
    DockPanePeer(QDockWidget* dock, CDockPane& pane)
    {
        Widget = dock;
        BindWidget(dock, &pane, WidgetRole::Container);
    }
    ~DockPanePeer() override { Destroy(); }
    void Destroy() override { DestroyWidget(Widget); }

protected:
    QWidget* ClientWidget() const override
    {
        auto* dock = static_cast<QDockWidget*>(Widget.data());
        return dock && dock->widget() ? dock->widget() : Widget.data();
    }
};

class ImageWindowPeer : public WidgetPeer<IWindowPeer> {
public:
    explicit ImageWindowPeer(CQtImageWindow* window) { Widget = window; }
    ~ImageWindowPeer() override { Destroy(); }
    void Destroy() override
    {
        // The window was created with a pointer to its framework object and is deleted only later,
        // so it is detached first.
        if (auto* w = static_cast<CQtImageWindow*>(Widget.data()))
            w->Detach();
        DestroyWidget(Widget);
    }
};

Qt::DockWidgetArea DockArea(CDockPane::Side side)
{
    switch (side) {
    case CDockPane::Side::Left: return Qt::LeftDockWidgetArea;
    case CDockPane::Side::Top: return Qt::TopDockWidgetArea;
    case CDockPane::Side::Right: return Qt::RightDockWidgetArea;
    case CDockPane::Side::Bottom: return Qt::BottomDockWidgetArea;
    }
    // Reached only by a value outside the enumerators; it gives such a pane a defined place.
    return Qt::BottomDockWidgetArea;
}

}  // namespace

CQtWindowBackend::CQtWindowBackend() : Filter(std::make_unique<CInputFilter>())
{
    InstallQtImageCodec();
    // A message box asked for during a paint runs from the event loop once the paint is done.
    SetAfterPaintPoster([](std::function<void()> work) {
        // A zero timer runs the work on the next pass of the event loop. The application is its
        // context, so the work is dropped if the application object goes first.
        QTimer::singleShot(0, qApp, std::move(work));
    });
}

CQtWindowBackend::~CQtWindowBackend()
{
    // The poster is set outside this object and would otherwise stay installed after the backend
    // is gone.
    SetAfterPaintPoster({});
}

std::unique_ptr<IMainFramePeer> CQtWindowBackend::CreateMainFrame(CMDIFrameWnd& frame)
{
    return std::make_unique<MainFramePeer>(frame);
}

std::unique_ptr<IChildFramePeer> CQtWindowBackend::CreateChildFrame(CMDIChildWnd& child, IMainFramePeer* main)
{
    // A null main frame, or one from another backend, becomes null here, and the child window is
    // then created outside any MDI area.
    return std::make_unique<ChildFramePeer>(child, dynamic_cast<MainFramePeer*>(main));
}

// Builds the peer for the view's kind and puts its widget into the child window. Null means that
// the view could not be made, which happens only for OpenGL views; callers must check for it.
std::unique_ptr<IViewPeer> CQtWindowBackend::CreateView(CView& view, IChildFramePeer* frame)
{
    std::unique_ptr<IViewPeer> peer;
    QWidget* widget = nullptr;
    switch (view.GetViewKind()) {
    case CView::Kind::OpenGL: {
        // No GL here: the view is not created, as when a rendering context cannot be made.
        std::string why;
        if (!CanCreateGLViews(&why)) {
            // Said where it can be read even when no window shows (an offscreen platform).
            static const bool said = (std::fprintf(stderr, "%s The model view cannot be shown.\n", why.c_str()), true);
            (void)said;
            return nullptr;
        }
        auto gl = std::make_unique<GLViewPeer>(view);
        // The widget is fetched before the peer is moved, because the typed pointer is empty
        // afterwards. The other two cases keep the same order.
        widget = gl->Gl();
        peer = std::move(gl);
        break;
    }
    case CView::Kind::Html: {
        auto html = std::make_unique<HtmlViewPeer>();
        widget = html->Html();
        peer = std::move(html);
        break;
    }
    case CView::Kind::Plain:
    default: {
        auto plain = std::make_unique<PlainViewPeer>(view);
        widget = ViewWidgetOf(plain.get());
        peer = std::move(plain);
        break;
    }
    }
    // setWidget puts the view's widget inside the child window, so Qt deletes it along with that
    // window; the peer's weak pointer then turns null. Without a child window of this backend the
    // widget stays on its own.
    if (auto* child = dynamic_cast<ChildFramePeer*>(frame); child && child->Window())
        child->Window()->setWidget(widget);
    return peer;
}

std::unique_ptr<IStatusBarPeer> CQtWindowBackend::CreateStatusBar(CStatusBar&, IMainFramePeer* main)
{
    return std::make_unique<StatusBarPeer>(MainWindowOf(main));
}

std::unique_ptr<IDockPanePeer> CQtWindowBackend::CreateDockPane(CDockPane& pane, IMainFramePeer* main)
{
    CQtMainWindow* window = MainWindowOf(main);
    if (!window)
        return nullptr;
    QWidget* content = nullptr;
    // A factory may be missing, empty or return null; in each case the pane gets the default
    // content made below.
    const auto factory = PaneFactories.find(ToQString(pane.GetPaneKind()));
    if (factory != PaneFactories.end() && factory->second)
        content = factory->second(pane);
    if (!content)
        content = new CQtPaneContent(&pane);
    // A pane that docks only at its side is allowed that one area, so a left pane cannot be
    // dragged to the right. Other panes may go to any area but still start at this one.
    const Qt::DockWidgetArea area = DockArea(pane.GetDockSide());
    QDockWidget* dock = window->AddDockPane(pane.GetDlgCtrlID(), ToQString(pane.GetWindowText()), content, area,
                                            pane.DocksOnlyAtSide() ? Qt::DockWidgetAreas(area) : Qt::AllDockWidgetAreas);
    return std::make_unique<DockPanePeer>(dock, pane);
}

std::unique_ptr<IWindowPeer> CQtWindowBackend::CreateControl(CWnd& control, ControlKind kind, CWnd& parent)
{
    // Controls go into the parent's client widget, for instance the content of a docking pane and
    // not the dock around it. A parent with no peer, or with one that is not a container, gives a
    // null parent widget.
    const auto* container = dynamic_cast<const IQtContainerPeer*>(parent.GetPeer());
    return CreateQtControl(control, kind, container ? container->ContainerWidget() : nullptr);
}

UINT CQtWindowBackend::QueryKeyboardModifiers() const
{
    // Asked of the window system, not from events: a toolbar click carries no key state.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    // The held keys are combined as bits, so Shift and Ctrl together give FSHIFT | FCONTROL, and
    // no key gives 0.
    UINT modifiers = 0;
    if (held & Qt::ShiftModifier)
        modifiers |= FSHIFT;
    if (held & Qt::ControlModifier)
        modifiers |= FCONTROL;
    if (held & Qt::AltModifier)
        modifiers |= FALT;
    return modifiers;
}

std::unique_ptr<IWindowPeer> CQtWindowBackend::CreateImageWindow(CWnd& window, const CString& imagePath,
                                                                IMainFramePeer* main)
{
    // The picture is loaded before any window is made, so a file that is missing or cannot be read
    // gives null and leaves nothing to clean up.
    const QImage image(ToQString(imagePath));
    if (image.isNull())
        return nullptr;
    auto* widget = new CQtImageWindow(image, &window, MainWindowOf(main));
    widget->show();
    return std::make_unique<ImageWindowPeer>(widget);
}

// Factories are looked up when a pane is created, so a kind must be registered before its first
// pane. Registering it again replaces the factory for later panes and leaves existing ones as they
// are.
void CQtWindowBackend::RegisterPaneContent(const QString& kind, PaneContentFactory factory)
{
    PaneFactories[kind] = std::move(factory);
}

CQtMainWindow* CQtWindowBackend::MainWindowOf(const IMainFramePeer* peer)
{
    const auto* p = dynamic_cast<const MainFramePeer*>(peer);
    // Also null after the peer's Destroy, since that clears its widget.
    return p ? p->Window() : nullptr;
}

CQtChildWindow* CQtWindowBackend::ChildWindowOf(const IChildFramePeer* peer)
{
    const auto* p = dynamic_cast<const ChildFramePeer*>(peer);
    return p ? p->Window() : nullptr;
}

// Tries the view peer classes in turn. A new kind of view peer has to be added here, or its widget
// cannot be found and the result is null.
QWidget* CQtWindowBackend::ViewWidgetOf(const IViewPeer* peer)
{
    if (const auto* p = dynamic_cast<const PlainViewPeer*>(peer))
        return p->GetWidget();
    if (const auto* p = dynamic_cast<const GLViewPeer*>(peer))
        return p->Gl();
    if (const auto* p = dynamic_cast<const HtmlViewPeer*>(peer))
        return p->Html();
    return nullptr;
}

}  // namespace fwqt
