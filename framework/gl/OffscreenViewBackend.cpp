#include "framework/gl/OffscreenViewBackend.h"

#include "framework/core/View.h"
#include "framework/core/WinApp.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdint>

namespace fwgl {

namespace {

double ValidScale(double scale)
{
    return scale > 0.0 && std::isfinite(scale) ? scale : 1.0;
}

LPARAM PackPoint(int x, int y)
{
    const auto lo = static_cast<std::uint32_t>(static_cast<std::uint16_t>(x));
    const auto hi = static_cast<std::uint32_t>(static_cast<std::uint16_t>(y));
    return static_cast<LPARAM>(lo | (hi << 16));
}

}  // namespace

OffscreenViewPeer::OffscreenViewPeer(CView& view, int width, int height, double scale)
    : HeadlessViewPeer(&view),
      View(&view),
      Scale(ValidScale(scale)),
      Context(static_cast<int>(std::lround(width * Scale)), static_cast<int>(std::lround(height * Scale))),
      Client(dynamic_cast<GLViewClient*>(&view))
{
    m_size = {Context.Width(), Context.Height()};
}

OffscreenViewPeer::~OffscreenViewPeer()
{
    Destroy();
}

int OffscreenViewPeer::ToDevice(int logical) const
{
    return static_cast<int>(std::lround(logical * Scale));
}

void OffscreenViewPeer::SendSize()
{
    SizeSent = {Context.Width(), Context.Height()};
    if (View && !m_destroyed)
        View->SendMessage(WM_SIZE, 0, PackPoint(Context.Width(), Context.Height()));
}

bool OffscreenViewPeer::Resize(int width, int height)
{
    if (!Context.Resize(ToDevice(width), ToDevice(height)))
        return false;
    m_size = {Context.Width(), Context.Height()};
    SendSize();
    Invalidate(true);
    return true;
}

CPoint OffscreenViewPeer::ScreenToClient(CPoint screen) const
{
    return {screen.x - ToDevice(Origin.x), screen.y - ToDevice(Origin.y)};
}

CPoint OffscreenViewPeer::ClientToScreen(CPoint client) const
{
    return {client.x + ToDevice(Origin.x), client.y + ToDevice(Origin.y)};
}

void OffscreenViewPeer::Deliver(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!View || m_destroyed)
        return;
    if (CWinApp* app = AfxGetApp())
        app->ProcessInputMessage(MSG{View->GetSafeHwnd(), message, wParam, lParam});
    else
        View->SendMessage(message, wParam, lParam);
}

void OffscreenViewPeer::SendMouse(UINT message, CPoint logical, WPARAM flags)
{
    Deliver(message, flags, PackPoint(ToDevice(logical.x), ToDevice(logical.y)));
}

void OffscreenViewPeer::SendWheel(short delta, CPoint logical, WPARAM flags)
{
    const CPoint screen = ClientToScreen({ToDevice(logical.x), ToDevice(logical.y)});
    const WPARAM high = static_cast<WPARAM>(static_cast<std::uint16_t>(delta)) << 16;
    Deliver(WM_MOUSEWHEEL, high | (flags & 0xFFFF), PackPoint(screen.x, screen.y));
}

void OffscreenViewPeer::Show(int showCommand)
{
    HeadlessWindowPeer::Show(showCommand);
    if (m_visible && SizeSent.cx < 0)
        SendSize();
}

void OffscreenViewPeer::UpdateNow()
{
    if (!m_invalid || m_destroyed)
        return;
    if (Painting) {
        RepaintAfter = true;
        return;
    }
    PaintFrame();
    if (RepaintAfter && !m_destroyed) {
        RepaintAfter = false;
        m_invalid = true;
        PaintFrame();
    }
}

void OffscreenViewPeer::PaintFrame()
{
    if (!Context.MakeCurrent())
        return;
    Painting = true;
    if (Client && !ClientHasContext) {
        Client->ContextCreated(*this);
        ClientHasContext = true;
    }
    if (SizeSent != CSize{Context.Width(), Context.Height()})
        SendSize();
    HasPainted = true;
    HeadlessWindowPeer::UpdateNow();
    Painting = false;
    glFinish();
}

void OffscreenViewPeer::RepaintNow()
{
    Invalidate(true);
    UpdateNow();
}

void OffscreenViewPeer::Destroy()
{
    if (m_destroyed)
        return;
    if (Client && ClientHasContext && Context.MakeCurrent()) {
        Client->ContextDestroying(*this);
        Context.DoneCurrent();
    }
    ClientHasContext = false;
    Client = nullptr;
    View = nullptr;
    HeadlessWindowPeer::Destroy();
}

void OffscreenViewPeer::SetClient(GLViewClient* client)
{
    if (client == Client)
        return;
    if (Client && ClientHasContext && Context.MakeCurrent()) {
        Client->ContextDestroying(*this);
        if (!Painting)
            Context.DoneCurrent();
    }
    ClientHasContext = false;
    Client = client;
    Invalidate(true);
}

GLImage OffscreenViewPeer::GrabImage()
{
    if (!Painting)
        RepaintNow();
    if (!HasPainted)
        return {};
    return Context.ReadPixels();
}

bool OffscreenViewPeer::MakeCurrent()
{
    return HasPainted && Context.MakeCurrent();
}

void OffscreenViewPeer::DoneCurrent()
{
    // The paint still has to be read back: the context stays current inside it.
    if (!Painting)
        Context.DoneCurrent();
}

std::unique_ptr<IViewPeer> OffscreenWindowBackend::CreateView(CView& view, IChildFramePeer* frame)
{
    if (view.GetViewKind() != CView::Kind::OpenGL)
        return HeadlessWindowBackend::CreateView(view, frame);
    auto peer = std::make_unique<OffscreenViewPeer>(view, ViewWidth, ViewHeight, Scale);
    // No context, no window: the view's creation fails as it does when a window system
    // cannot give it a rendering context.
    if (!peer->IsValid())
        return nullptr;
    return peer;
}

}  // namespace fwgl
