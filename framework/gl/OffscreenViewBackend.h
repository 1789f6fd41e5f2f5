#pragma once
// Headless windows whose OpenGL views draw for real into an offscreen context, so that a
// view's paint can be checked through its pixels and GL feedback without any display. The
// views keep the contract of GLViewPeer.h as the Qt widget does, scale included.

#include "framework/core/HeadlessPeers.h"
#include "framework/gl/GLViewPeer.h"
#include "framework/gl/OffscreenContext.h"

namespace fwgl {

class OffscreenViewPeer : public HeadlessViewPeer, public GLViewPeer {
public:
    // The window is width x height logical pixels; its drawable has 'scale' device pixels per
    // logical one.
    OffscreenViewPeer(CView& view, int width, int height, double scale = 1.0);
    ~OffscreenViewPeer() override;

    bool IsValid() const { return Context.IsValid(); }
    const std::string& ErrorText() const { return Context.ErrorText(); }
    // A new window size in logical pixels; the view hears of the drawable's as WM_SIZE.
    bool Resize(int width, int height);
    // Where the window's client area is on the screen, in logical pixels.
    void SetScreenOrigin(CPoint logical) { Origin = logical; }

    // Input as a window system delivers it: a point given in the window's logical pixels
    // reaches the view in device pixels (client ones for buttons and moves, screen ones for
    // the wheel), through the application first.
    void SendMouse(UINT message, CPoint logical, WPARAM flags = 0);
    void SendWheel(short delta, CPoint logical, WPARAM flags = 0);

    // IWindowPeer: a paint makes the context current around the view's WM_PAINT.
    void Show(int showCommand) override;
    void UpdateNow() override;
    CSize GetClientSize() const override { return {Context.Width(), Context.Height()}; }
    CPoint ScreenToClient(CPoint screen) const override;
    CPoint ClientToScreen(CPoint client) const override;
    void Destroy() override;

    // GLViewPeer
    void SetClient(GLViewClient* client) override;
    void RequestRepaint() override { Invalidate(true); }
    void RepaintNow() override;
    bool IsPainting() const override { return Painting; }
    GLImage GrabImage() override;
    bool MakeCurrent() override;
    void DoneCurrent() override;
    int Width() const override { return Context.Width(); }
    int Height() const override { return Context.Height(); }
    double DevicePixelRatio() const override { return Scale; }

private:
    int ToDevice(int logical) const;
    void Deliver(UINT message, WPARAM wParam, LPARAM lParam);
    void PaintFrame();
    void SendSize();

    CView* View;
    double Scale;
    OffscreenContext Context;
    GLViewClient* Client;
    CPoint Origin;
    CSize SizeSent{-1, -1};
    bool ClientHasContext = false;
    bool HasPainted = false;
    bool Painting = false;
    bool RepaintAfter = false;
};

// The headless backend with offscreen GL views. Views of other kinds stay headless.
class OffscreenWindowBackend : public HeadlessWindowBackend {
public:
    std::unique_ptr<IViewPeer> CreateView(CView& view, IChildFramePeer* frame) override;

    // Size of each new GL view's window in logical pixels, and its device pixels per logical one.
    int ViewWidth = 640;
    int ViewHeight = 480;
    double Scale = 1.0;
};

}  // namespace fwgl
