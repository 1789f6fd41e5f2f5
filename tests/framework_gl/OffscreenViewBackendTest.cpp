#include "framework/core/Document.h"
#include "framework/core/FrameWnd.h"
#include "framework/core/View.h"
#include "framework/gl/OffscreenViewBackend.h"
#include "tests/framework_gl/GLViewContract.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// A view that draws as the model view does: lists made for each context, called in OnPaint,
// the context current only while painting.
class CQuadView : public CView, public fwgl::GLViewClient {
public:
    Kind GetViewKind() const override { return Kind::OpenGL; }
    fwgl::GLViewPeer* Gl() const { return dynamic_cast<fwgl::GLViewPeer*>(GetViewPeer()); }

    void ContextCreated(fwgl::GLContext&) override
    {
        ++Contexts;
        List = glGenLists(1);
        glNewList(List, GL_COMPILE);
        glColor3f(1.0f, 1.0f, 0.0f);
        glBegin(GL_TRIANGLES);
        glVertex2f(-1.0f, -1.0f);
        glVertex2f(1.0f, -1.0f);
        glVertex2f(-1.0f, 1.0f);
        glEnd();
        glEndList();
    }
    void ContextDestroying(fwgl::GLContext&) override
    {
        if (ReleaseCounter)
            ++*ReleaseCounter;
        glDeleteLists(List, 1);
    }
    void Paint(fwgl::GLContext&) override {}
    void OnSize(UINT, int cx, int cy) override
    {
        Width = cx;
        Height = cy;
    }
    void OnPaint() override
    {
        ++Paints;
        PaintedInsidePaint = Gl()->IsPainting();
        if (!Gl()->MakeCurrent())
            return;
        glViewport(0, 0, Width, Height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glCallList(List);
        Gl()->DoneCurrent();
    }

    int Contexts = 0;
    int* ReleaseCounter = nullptr;
    int Paints = 0;
    bool PaintedInsidePaint = false;
    int Width = 0;
    int Height = 0;
    GLuint List = 0;
};

class OffscreenViewBackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        Backend.ViewWidth = 64;
        Backend.ViewHeight = 48;
        SetWindowBackend(&Backend);
        ASSERT_TRUE(Frame.LoadFrame("Trelvo"));
        Doc.m_bAutoDelete = false;
    }
    void TearDown() override
    {
        Frame.DestroyWindow();
        SetWindowBackend(nullptr);
    }
    CQuadView* Open()
    {
        auto view = std::make_unique<CQuadView>();
        CQuadView* raw = view.get();
        auto* child = new CMDIChildWnd;
        EXPECT_TRUE(child->Create(&Frame, std::move(view), &Doc));
        child->ActivateFrame(SW_SHOW);
        raw->ShowWindow(SW_SHOW);
        return raw;
    }

    fwgl::OffscreenWindowBackend Backend;
    CMDIFrameWnd Frame;
    CDocument Doc;
};

TEST_F(OffscreenViewBackendTest, ViewPaintsItsListWithoutADisplay)
{
    CQuadView* view = Open();
    ASSERT_TRUE(view->Gl());
    EXPECT_EQ(view->Width, 64);
    EXPECT_EQ(view->Height, 48);
    view->Invalidate();
    view->UpdateWindow();
    EXPECT_EQ(view->Paints, 1);
    EXPECT_TRUE(view->PaintedInsidePaint);
    EXPECT_FALSE(view->Gl()->IsPainting());
    EXPECT_EQ(view->Contexts, 1);
    const fwgl::GLImage image = view->Gl()->GrabImage();  // paints a frame of its own
    EXPECT_EQ(view->Paints, 2);
    ASSERT_EQ(image.Width, 64);
    EXPECT_EQ(image.Pixel(2, 45) & 0xFFFFFF, 0xFFFF00u);  // lower-left: inside the triangle
    EXPECT_EQ(image.Pixel(61, 2) & 0xFFFFFF, 0x000000u);  // upper-right: outside
    CRect client;
    view->GetClientRect(&client);
    EXPECT_EQ(client.Width(), 64);

    view->UpdateWindow();  // nothing invalid: no paint
    EXPECT_EQ(view->Paints, 2);

    auto* peer = dynamic_cast<fwgl::OffscreenViewPeer*>(view->GetViewPeer());
    ASSERT_TRUE(peer && peer->Resize(32, 32));
    EXPECT_EQ(view->Width, 32);
    view->UpdateWindow();
    EXPECT_EQ(view->Paints, 3);
    EXPECT_EQ(view->Gl()->GrabImage().Width, 32);
}

TEST_F(OffscreenViewBackendTest, ClosingTheWindowFreesTheViewsLists)
{
    CQuadView* view = Open();
    int released = 0;
    view->ReleaseCounter = &released;
    view->Gl()->GrabImage();
    ASSERT_EQ(view->Contexts, 1);
    // The child takes its view with it; the view hears of its context's end first.
    Frame.GetChildFrames().front()->DestroyWindow();
    EXPECT_EQ(released, 1);
    EXPECT_TRUE(Frame.GetChildFrames().empty());
}

TEST_F(OffscreenViewBackendTest, FeedbackModeSeesWhatTheViewDraws)
{
    CQuadView* view = Open();
    fwgl::GLViewPeer* gl = view->Gl();
    gl->RepaintNow();
    ASSERT_TRUE(gl->MakeCurrent());
    std::vector<GLfloat> buffer(64);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    glViewport(0, 0, gl->Width(), gl->Height());
    glCallList(view->List);
    const GLint values = glRenderMode(GL_RENDER);
    gl->DoneCurrent();
    // One polygon token, its vertex count and three window-space vertices.
    ASSERT_EQ(values, 8);
    EXPECT_EQ(buffer[0], static_cast<GLfloat>(GL_POLYGON_TOKEN));
    EXPECT_EQ(buffer[1], 3.0f);
    EXPECT_FLOAT_EQ(buffer[2], 0.0f);
    EXPECT_FLOAT_EQ(buffer[3], 0.0f);
    EXPECT_FLOAT_EQ(buffer[4], 64.0f);
    EXPECT_FLOAT_EQ(buffer[7], 48.0f);
}

// The offscreen peer as the contract's harness: painting happens when asked, input comes
// through the peer as a window system would send it.
class OffscreenHarness : public glcontract::Harness {
public:
    explicit OffscreenHarness(double scale)
    {
        unsetenv("DISPLAY");
        Backend.ViewWidth = 80;
        Backend.ViewHeight = 60;
        Backend.Scale = scale;
        SetWindowBackend(&Backend);
        EXPECT_TRUE(Frame.LoadFrame("Trelvo"));
        Doc.m_bAutoDelete = false;
    }
    ~OffscreenHarness() override
    {
        Frame.DestroyWindow();
        SetWindowBackend(nullptr);
    }
    glcontract::ContractView* Open() override
    {
        auto view = std::make_unique<glcontract::ContractView>();
        glcontract::ContractView* raw = view.get();
        auto* child = new CMDIChildWnd;
        EXPECT_TRUE(child->Create(&Frame, std::move(view), &Doc));
        child->ActivateFrame(SW_SHOW);
        raw->ShowWindow(SW_SHOW);
        if (auto* peer = Peer(*raw))
            peer->SetScreenOrigin({300, 200});
        return raw;
    }
    void Settle() override {}
    CSize LogicalSize(glcontract::ContractView&) override { return {Backend.ViewWidth, Backend.ViewHeight}; }
    void Click(glcontract::ContractView& view, CPoint logical) override
    {
        Peer(view)->SendMouse(WM_LBUTTONDOWN, logical, 0x0001);
    }
    void Wheel(glcontract::ContractView& view, CPoint logical, short delta) override
    {
        Peer(view)->SendWheel(delta, logical);
    }

private:
    static fwgl::OffscreenViewPeer* Peer(CView& view)
    {
        return dynamic_cast<fwgl::OffscreenViewPeer*>(view.GetViewPeer());
    }
    fwgl::OffscreenWindowBackend Backend;
    CMDIFrameWnd Frame;
    CDocument Doc;
};

TEST(OffscreenGLViewContract, KeptAtScaleOne)
{
    OffscreenHarness harness(1.0);
    glcontract::CheckContract(harness);
}

TEST(OffscreenGLViewContract, KeptAtScaleTwo)
{
    OffscreenHarness harness(2.0);
    glcontract::CheckContract(harness);
}

}  // namespace
