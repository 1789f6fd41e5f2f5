#pragma once
// The Qt window backend: the main window, MDI child windows, views (plain, OpenGL, HTML),
// the status bar and docking panes behind the framework's window objects.

#include "framework/core/WindowPeers.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>

class QWidget;

namespace fwqt {

class CQtMainWindow;
class CQtChildWindow;
class CInputFilter;

class CQtWindowBackend : public IWindowBackend {
public:
    // Builds the content of a docking pane of a given kind ("CommandBar", ...).
    using PaneContentFactory = std::function<QWidget*(CDockPane& pane)>;

    // Installs the application's input filter while the backend exists: keys and clicks in the
    // framework's windows reach core as messages.
    CQtWindowBackend();
    ~CQtWindowBackend() override;

    std::unique_ptr<IMainFramePeer> CreateMainFrame(CMDIFrameWnd& frame) override;
    std::unique_ptr<IChildFramePeer> CreateChildFrame(CMDIChildWnd& child, IMainFramePeer* main) override;
    std::unique_ptr<IViewPeer> CreateView(CView& view, IChildFramePeer* frame) override;
    std::unique_ptr<IStatusBarPeer> CreateStatusBar(CStatusBar& bar, IMainFramePeer* main) override;
    std::unique_ptr<IDockPanePeer> CreateDockPane(CDockPane& pane, IMainFramePeer* main) override;
    std::unique_ptr<IWindowPeer> CreateControl(CWnd& control, ControlKind kind, CWnd& parent) override;
    std::unique_ptr<IWindowPeer> CreateImageWindow(CWnd& window, const CString& imagePath,
                                                   IMainFramePeer* main) override;
    UINT QueryKeyboardModifiers() const override;

    // A pane kind without a factory gets an empty panel.
    void RegisterPaneContent(const QString& kind, PaneContentFactory factory);

    // The Qt windows behind peers (null for peers of another backend).
    static CQtMainWindow* MainWindowOf(const IMainFramePeer* peer);
    static CQtChildWindow* ChildWindowOf(const IChildFramePeer* peer);
    static QWidget* ViewWidgetOf(const IViewPeer* peer);

private:
    std::map<QString, PaneContentFactory> PaneFactories;
    std::unique_ptr<CInputFilter> Filter;
};

}  // namespace fwqt
