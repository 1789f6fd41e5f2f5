#include "tests/support/GuiTestMain.h"

#include "framework/qt/GLViewWidget.h"

#include <GL/gl.h>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// Draws through a display list, as the model view does, and counts its context events.
class ListClient : public fwgl::GLViewClient {
public:
    int Created = 0;
    int Destroyed = 0;
    int Painted = 0;
    GLuint List = 0;
    int LastWidth = 0;

    void ContextCreated(fwgl::GLContext&) override
    {
        ++Created;
        List = glGenLists(1);
        glNewList(List, GL_COMPILE);
        glColor3f(1.0f, 0.0f, 0.0f);
        glRectf(-1.0f, -1.0f, 0.0f, 1.0f);  // left half
        glEndList();
    }
    void ContextDestroying(fwgl::GLContext&) override
    {
        ++Destroyed;
        glDeleteLists(List, 1);
        List = 0;
    }
    void Resized(int width, int) override { LastWidth = width; }
    void Paint(fwgl::GLContext& context) override
    {
        ++Painted;
        glViewport(0, 0, context.Width(), context.Height());
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glEnable(GL_DEPTH_TEST);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glCallList(List);
    }
};

uint32_t Rgb(const fwgl::GLImage& image, int x, int y)
{
    return image.Pixel(x, y) & 0xFFFFFF;
}

TEST(GLViewWidget, MdiChildPaintsThroughDisplayList)
{
    guitest::App();
    ListClient client;
    QMainWindow frame;
    auto* mdi = new QMdiArea;
    frame.setCentralWidget(mdi);
    auto* view = new fwqt::CGLViewWidget;
    view->SetClient(&client);
    QMdiSubWindow* child = mdi->addSubWindow(view);
    child->resize(240, 180);
    frame.resize(640, 480);
    frame.show();
    child->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame, guitest::DefaultWaitMs));
    guitest::ProcessEvents(50);

    const fwgl::GLImage image = view->GrabImage();
    ASSERT_FALSE(image.IsEmpty());
    EXPECT_EQ(client.Created, 1);
    EXPECT_GE(client.Painted, 1);
    EXPECT_EQ(client.LastWidth, view->Width());
    EXPECT_EQ(Rgb(image, 5, image.Height / 2), 0xFF0000u);
    EXPECT_EQ(Rgb(image, image.Width - 5, image.Height / 2), 0x0000FFu);

    // The context is current only on request, and depth and compatibility come with it.
    ASSERT_TRUE(view->MakeCurrent());
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_TRUE(glIsList(client.List));
    view->DoneCurrent();
    EXPECT_GE(depthBits, 16);
}

TEST(GLViewWidget, ReparentToAnotherWindowKeepsDrawing)
{
    guitest::App();
    ListClient client;
    QWidget first, second;
    auto* view = new fwqt::CGLViewWidget(&first);
    view->SetClient(&client);
    view->resize(100, 80);
    first.resize(100, 80);
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first, guitest::DefaultWaitMs));
    guitest::ProcessEvents(20);
    view->GrabImage();
    ASSERT_EQ(client.Created, 1);

    view->setParent(&second);
    view->show();
    second.resize(100, 80);
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second, guitest::DefaultWaitMs));
    guitest::ProcessEvents(20);
    const fwgl::GLImage image = view->GrabImage();

    // Whether the move kept the context (one share group) or made a new one, the client
    // holds lists for exactly the live context and they draw.
    EXPECT_EQ(client.Created, client.Destroyed + 1);
    EXPECT_EQ(client.Created, view->ContextGeneration());
    EXPECT_EQ(Rgb(image, 5, 40), 0xFF0000u);
}

// A frame drawn outside the widget's paint (RepaintNow, as the view's commands draw) is the
// frame the screen shows and a grab returns, without drawing again: the widget's framebuffer
// is not cleared before the paint that shows it.
TEST(GLViewWidget, FrameOfRepaintNowIsShownAndGrabbed)
{
    guitest::App();
    ListClient client;
    fwqt::CGLViewWidget view;
    view.SetClient(&client);
    view.resize(60, 40);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, guitest::DefaultWaitMs));
    guitest::ProcessEvents(50);
    auto shown = [&] {
        // What the window system was last given: the widget's framebuffer as it stands (bound
        // by MakeCurrent).
        fwgl::GLImage image;
        if (!view.MakeCurrent())
            return image;
        image.Width = view.Width();
        image.Height = view.Height();
        image.Rgba.resize(static_cast<std::size_t>(image.Width) * image.Height * 4);
        glReadPixels(0, 0, image.Width, image.Height, GL_RGBA, GL_UNSIGNED_BYTE, image.Rgba.data());
        view.DoneCurrent();
        return image;
    };
    auto expectFrame = [](const fwgl::GLImage& image, const char* what) {
        ASSERT_FALSE(image.IsEmpty()) << what;
        EXPECT_EQ(Rgb(image, 5, image.Height / 2), 0xFF0000u) << what;
        EXPECT_EQ(Rgb(image, image.Width - 5, image.Height / 2), 0x0000FFu) << what;
    };

    // Print Current View paints, then grabs.
    int painted = client.Painted;
    view.RepaintNow();
    EXPECT_EQ(client.Painted, painted + 1);
    expectFrame(view.GrabImage(), "grabbed");
    EXPECT_EQ(client.Painted, painted + 1) << "one frame per paint";

    // A command paints, then the event loop shows it.
    guitest::ProcessEvents(50);
    painted = client.Painted;
    view.RepaintNow();
    guitest::ProcessEvents(50);
    EXPECT_EQ(client.Painted, painted + 1) << "one frame per paint";
    expectFrame(shown(), "shown");
}

TEST(GLViewWidget, DetachedClientLeavesABlackView)
{
    guitest::App();
    ListClient client;
    fwqt::CGLViewWidget view;
    view.SetClient(&client);
    view.resize(50, 50);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, guitest::DefaultWaitMs));
    view.GrabImage();
    view.SetClient(nullptr);
    EXPECT_EQ(client.Destroyed, 1);
    EXPECT_EQ(Rgb(view.GrabImage(), 25, 25), 0x000000u);
}

}  // namespace
