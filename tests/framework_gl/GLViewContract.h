#pragma once
// The contract of GLViewPeer.h, checked the same way against each peer: the offscreen one here
// and the Qt widget in the widget tests. A harness opens views in its backend and lets its
// event loop run.

#include "framework/core/Document.h"
#include "framework/core/FrameWnd.h"
#include "framework/core/View.h"
#include "framework/gl/GLViewPeer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace glcontract {

// Builds one list per context, clears to blue and draws its list (a red lower-right quarter);
// logs what reaches it in order.
class ContractView : public CView, public fwgl::GLViewClient {
public:
    Kind GetViewKind() const override { return Kind::OpenGL; }
    fwgl::GLViewPeer* Gl() const { return dynamic_cast<fwgl::GLViewPeer*>(GetViewPeer()); }

    void ContextCreated(fwgl::GLContext&) override
    {
        Log.push_back(Gl() && Gl()->IsPainting() ? "created in paint" : "created outside paint");
        List = glGenLists(1);
        glNewList(List, GL_COMPILE);
        glColor3f(1.0f, 0.0f, 0.0f);
        glRectf(0.0f, -1.0f, 1.0f, 0.0f);
        glEndList();
    }
    void ContextDestroying(fwgl::GLContext&) override { glDeleteLists(List, 1); }
    void Paint(fwgl::GLContext&) override {}
    void OnSize(UINT, int cx, int cy) override
    {
        Log.push_back("size");
        Size = {cx, cy};
    }
    void OnPaint() override
    {
        Log.push_back("paint");
        ++Paints;
        ++Depth;
        MaxDepth = std::max(MaxDepth, Depth);
        if (Gl()->MakeCurrent()) {
            glViewport(0, 0, Size.cx, Size.cy);
            glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glCallList(List);
            Gl()->DoneCurrent();
        }
        if (GrabInPaint)
            InnerGrab = Gl()->GrabImage();
        if (RepaintInPaint) {
            RepaintInPaint = false;
            Invalidate();
            UpdateWindow();
            Gl()->RepaintNow();
        }
        --Depth;
    }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const CPoint p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (message == WM_LBUTTONDOWN)
            Click = p;
        if (message == WM_MOUSEWHEEL) {
            Wheel = p;
            WheelDelta = GET_WHEEL_DELTA_WPARAM(wParam);
        }
        return 0;
    }

    std::vector<std::string> Log;
    CSize Size;
    int Paints = 0;
    int Depth = 0;
    int MaxDepth = 0;
    bool RepaintInPaint = false;
    bool GrabInPaint = false;
    fwgl::GLImage InnerGrab;
    CPoint Click{-1, -1};
    CPoint Wheel{-1, -1};
    short WheelDelta = 0;
    GLuint List = 0;
};

class Harness {
public:
    virtual ~Harness() = default;
    // A new view in a child window of the harness's frame, shown (painted or not yet).
    virtual ContractView* Open() = 0;
    // Lets the event loop run (paints that were asked for happen).
    virtual void Settle() = 0;
    // The view window's size in logical pixels.
    virtual CSize LogicalSize(ContractView& view) = 0;
    // A left click and a wheel turn at a point in the window's logical pixels.
    virtual void Click(ContractView& view, CPoint logical) = 0;
    virtual void Wheel(ContractView& view, CPoint logical, short delta) = 0;
};

inline void Paint(Harness& h, ContractView& view)
{
    view.Invalidate();
    view.UpdateWindow();
    h.Settle();
}

inline int Device(int logical, double ratio)
{
    return static_cast<int>(std::lround(logical * ratio));
}

// The checks, in the order a view meets them.
inline void CheckContract(Harness& h)
{
    ContractView* a = h.Open();
    ASSERT_TRUE(a && a->Gl());
    fwgl::GLViewPeer& gl = *a->Gl();
    // No context before the first paint (a window system may paint while showing the window).
    if (a->Paints == 0) {
        EXPECT_FALSE(gl.MakeCurrent());
        EXPECT_TRUE(std::find(a->Log.begin(), a->Log.end(), "created in paint") == a->Log.end());
    }

    Paint(h, *a);
    // The context comes from the paint path, before the view paints with it.
    const auto created = std::find(a->Log.begin(), a->Log.end(), "created in paint");
    ASSERT_NE(created, a->Log.end()) << "no ContextCreated in a paint";
    EXPECT_EQ(std::count(a->Log.begin(), a->Log.end(), "created outside paint"), 0);
    EXPECT_NE(std::find(created, a->Log.end(), "paint"), a->Log.end());
    EXPECT_EQ(std::find(a->Log.begin(), created, "paint"), created) << "painted before the context was announced";

    // Device pixels: the drawable, WM_SIZE and the client rectangle agree.
    const double ratio = gl.DevicePixelRatio();
    const CSize logical = h.LogicalSize(*a);
    EXPECT_EQ(gl.Width(), Device(logical.cx, ratio));
    EXPECT_EQ(gl.Height(), Device(logical.cy, ratio));
    EXPECT_EQ(a->Size.cx, gl.Width());
    EXPECT_EQ(a->Size.cy, gl.Height());
    CRect client;
    a->GetClientRect(&client);
    EXPECT_EQ(client.Width(), gl.Width());
    EXPECT_EQ(client.Height(), gl.Height());

    // One share group: the first view's list draws in the second view's context.
    ContractView* b = h.Open();
    ASSERT_TRUE(b && b->Gl());
    Paint(h, *b);
    ASSERT_TRUE(b->Gl()->MakeCurrent());
    EXPECT_NE(a->List, b->List) << "two name spaces of lists";
    EXPECT_TRUE(glIsList(a->List));
    b->Gl()->DoneCurrent();

    // No paint inside a paint: asked for during one, it follows once.
    int paints = a->Paints;
    a->RepaintInPaint = true;
    Paint(h, *a);
    h.Settle();
    EXPECT_EQ(a->MaxDepth, 1);
    EXPECT_GE(a->Paints, paints + 2);
    EXPECT_LE(a->Paints, paints + 3);

    // GrabImage paints a frame; inside a paint it reads what is there without painting again.
    paints = a->Paints;
    const fwgl::GLImage image = gl.GrabImage();
    EXPECT_EQ(a->Paints, paints + 1);
    ASSERT_EQ(image.Width, gl.Width());
    ASSERT_EQ(image.Height, gl.Height());
    EXPECT_EQ(image.Pixel(2, 2) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(image.Pixel(image.Width - 3, image.Height - 3) & 0xFFFFFF, 0xFF0000u);
    a->GrabInPaint = true;
    paints = a->Paints;
    Paint(h, *a);
    a->GrabInPaint = false;
    EXPECT_EQ(a->MaxDepth, 1);
    EXPECT_EQ(a->InnerGrab.Width, gl.Width());

    // A click lands where it was made: in the red quarter, in device pixels; the wheel's screen
    // point maps to the same client point.
    const CPoint at{logical.cx * 3 / 4, logical.cy * 3 / 4};
    h.Click(*a, at);
    EXPECT_NEAR(a->Click.x, Device(at.x, ratio), ratio);
    EXPECT_NEAR(a->Click.y, Device(at.y, ratio), ratio);
    EXPECT_EQ(image.Pixel(a->Click.x, a->Click.y) & 0xFFFFFF, 0xFF0000u);
    h.Wheel(*a, at, -120);
    EXPECT_EQ(a->WheelDelta, -120);
    CPoint wheel = a->Wheel;
    a->ScreenToClient(&wheel);
    EXPECT_NEAR(wheel.x, a->Click.x, ratio);
    EXPECT_NEAR(wheel.y, a->Click.y, ratio);
    CPoint back = wheel;
    a->ClientToScreen(&back);
    EXPECT_EQ(back.x, a->Wheel.x);
    EXPECT_EQ(back.y, a->Wheel.y);
}

}  // namespace glcontract
