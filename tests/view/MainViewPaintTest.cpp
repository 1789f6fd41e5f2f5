// One frame of the model view, read back from the offscreen context: the projection that picking
// relies on, the axis cube, the line width, the first update and sizing.
#include <GL/glu.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "tests/view/ViewFixture.h"

namespace {

const auto* const g_sandbox = ::testing::AddGlobalTestEnvironment(new trelvo::test::SandboxEnvironment("view"));

using viewtest::Drawn;
using viewtest::LoggingView;

class MainViewPaint : public viewtest::ViewFixture {
protected:
    // A model whose only drawing is its grid of a few points.
    LoggingView* GridModel(std::vector<std::array<double, 3>> points)
    {
        CMainDoc* doc = NewModel();
        doc->DrawingGridNodes.clear();
        int id = 1;
        for (const auto& p : points) {
            pqNd n;
            n.Id = id++;
            n.x = p[0];
            n.y = p[1];
            n.z = p[2];
            doc->DrawingGridNodes.push_back(n);
        }
        LoggingView* view = ViewOf(doc);
        view->Settings.ShowGlobalAxes = false;
        view->BuildDisplayLists(LF_DRAWING_GRID);
        return view;
    }
};

TEST_F(MainViewPaint, GridPointsLieWhereTheSavedProjectionPutsThem)
{
    LoggingView* view = GridModel({{0.5, 0.25, 0.0}, {-1.0, 0.75, 0.3}});
    view->Settings.RotX = 20;
    view->Settings.RotY = -35;
    view->Settings.PanX = 0.1;
    view->Settings.Scale = 1.3;
    const fwgl::GLImage image = Grab(view);
    ASSERT_EQ(view->ProjectedGridPoints.size(), 2u);
    const CMainDoc* doc = view->GetDocument();
    for (std::size_t i = 0; i < 2; ++i) {
        const pqNd& g = doc->DrawingGridNodes[i];
        double wx, wy, wz;
        ASSERT_TRUE(
            gluProject(g.x, g.y, g.z, view->SavedModelView, view->SavedProjection, view->SavedViewport, &wx, &wy, &wz));
        // gluProject counts from the bottom, the projected points from the top.
        EXPECT_NEAR(view->ProjectedGridPoints[i].x, wx, 1e-9);
        EXPECT_NEAR(view->ProjectedGridPoints[i].y, image.Height - wy, 1e-9);
        const int px = static_cast<int>(wx), py = image.Height - 1 - static_cast<int>(wy);
        const viewtest::Box box = Drawn(image, px - 1, py - 1, px + 2, py + 2);
        EXPECT_FALSE(box.Empty()) << "grid point " << i << " not drawn near " << px << "," << py;
    }
    // Nothing else is drawn: every lit pixel belongs to one of the two points.
    int lit = 0;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            lit += (image.Pixel(x, y) & 0xFFFFFF) != 0;
    EXPECT_GT(lit, 0);
    EXPECT_LE(lit, 2 * 9);

    // A grid colour equal to the background is drawn as its complement, never invisible.
    view->GetDocument()->ColorTable[1] = view->GetDocument()->ColorTable[0];
    view->BuildDisplayLists(LF_DRAWING_GRID);
    const fwgl::GLImage again = Grab(view);
    std::uint32_t brightest = 0;
    for (int y = 0; y < again.Height; ++y)
        for (int x = 0; x < again.Width; ++x)
            brightest = std::max(brightest, again.Pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(brightest, 0xFFFFFFu);
}

TEST_F(MainViewPaint, TheShorterSideShowsTwiceTheHalfSize)
{
    struct Case {
        int w, h;
    };
    LoggingView* view = GridModel({});
    view->Settings.HalfSize = 5;
    auto* peer = dynamic_cast<fwgl::OffscreenViewPeer*>(view->GetGLPeer());
    ASSERT_NE(peer, nullptr);
    for (Case c : {Case {300, 100}, Case {100, 300}, Case {120, 120}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        ASSERT_TRUE(peer->Resize(c.w, c.h));
        Grab(view);
        EXPECT_EQ(view->ClientWidth, c.w);
        EXPECT_EQ(view->ClientHeight, c.h);
        // glOrtho's x and y scales: 2 / width and 2 / height of the box.
        const double xSpan = 2 / view->SavedProjection[0];
        const double ySpan = 2 / view->SavedProjection[5];
        EXPECT_NEAR(std::min(xSpan, ySpan), 10.0, 1e-5);  // GL keeps floats
        EXPECT_NEAR(xSpan / ySpan, static_cast<double>(c.w) / c.h, 1e-5);
        EXPECT_EQ(view->SavedViewport[0], -1);
        EXPECT_EQ(view->SavedViewport[2], c.w + 2);
        EXPECT_EQ(view->SavedViewport[3], c.h + 2);
    }
}

TEST_F(MainViewPaint, AxisCubeStaysInTheLowerLeftCornerWhateverThePanAndZoom)
{
    LoggingView* view = GridModel({});
    view->Settings.ShowGlobalAxes = true;
    view->Settings.RotX = 30;
    view->Settings.RotY = 40;
    const fwgl::GLImage before = Grab(view);
    const viewtest::Box box = Drawn(before);
    ASSERT_FALSE(box.Empty());
    EXPECT_LE(box.Right, 80);
    EXPECT_GE(box.Top, before.Height - 80);
    // Its centre is drawn, 60 px in from both edges.
    EXPECT_NE(before.Pixel(60, before.Height - 61) & 0xFFFFFF, 0u);

    view->Settings.PanX = 0.7;
    view->Settings.PanY = -0.4;
    view->Settings.Scale = 4;
    const fwgl::GLImage after = Grab(view);
    EXPECT_EQ(after.Rgba, before.Rgba);
}

TEST_F(MainViewPaint, ALineWidthOfZeroPaintsAndStoresOne)
{
    LoggingView* view = GridModel({});
    view->Lines.push_back(SLOT_MEMBER_LINES);
    view->BuildDisplayLists(LF_MEMBERS);
    view->Settings.GraphicScales[LineWidth] = 0;
    const int boxes = MessageBoxes();
    const fwgl::GLImage image = Grab(view);
    EXPECT_EQ(view->Settings.GraphicScales[LineWidth], 1.0);
    EXPECT_EQ(MessageBoxes(), boxes) << "the GL error check found an invalid width";
    const viewtest::Box line = Drawn(image);
    ASSERT_FALSE(line.Empty());
    EXPECT_LE(line.Bottom - line.Top, 2);
}

TEST_F(MainViewPaint, ASecondWindowStartsWithTheCameraOfTheFirst)
{
    CMainDoc* doc = NewModel();
    pqNd n;
    n.Id = 1;
    doc->Nodes.push_back(n);
    LoggingView* first = ViewOf(doc);
    first->Settings.RotX = 33;
    first->Settings.Scale = 2.5;
    first->Settings.ShowDrawingGrid = false;
    doc->ViewSetting.RotX = -90;
    CFrameWnd* frame = Models->CreateNewFrame(doc);
    ASSERT_NE(frame, nullptr);
    Models->InitialUpdateFrame(frame, doc);
    LoggingView* second = ViewOf(doc, 1);
    EXPECT_EQ(second->Settings.RotX, 33);
    EXPECT_EQ(second->Settings.Scale, 2.5);
    EXPECT_FALSE(second->Settings.ShowDrawingGrid);
    // Each window added its renderer and version lines.
    Grab(second);
    std::size_t lines = 0;
    for (std::size_t p = 0; (p = Frame->GraphicsInfo.str().find("\nOpenGL ", p)) != std::string::npos; ++p)
        ++lines;
    EXPECT_EQ(lines, 2u);
}

TEST_F(MainViewPaint, AModelFromTheLinkToolOpensAtFortyFiveAndMinusThirty)
{
    std::ifstream in(std::string(TRELVO_SOURCE_DIR) + "/examples/frame3d.trv");
    std::stringstream text;
    text << in.rdbuf();
    std::string model = text.str();
    const std::string from = "[VERSION Block]\nTrelvo\n";
    ASSERT_EQ(model.rfind(from, 0), 0u);
    model.replace(0, from.size(), "[VERSION Block]\nTrelvo from Oxbrell link\n");
    const auto path = trelvo::test::SandboxEnvironment::Current().Folder("oxbrell") / "linked.trv";
    std::ofstream(path) << model;

    CMainDoc* doc = OpenModel(path.string());
    ASSERT_NE(doc, nullptr);
    LoggingView* view = ViewOf(doc);
    EXPECT_EQ(view->Settings.RotX, 45);
    EXPECT_EQ(view->Settings.RotY, -30);
    EXPECT_EQ(view->Settings.Scale, 1.8);
    EXPECT_GT(view->Settings.HalfSize, 0);
    EXPECT_FALSE(doc->IsModified());

    // The same model without the mark keeps the camera it stored.
    CMainDoc* plain = OpenModel(std::string(TRELVO_SOURCE_DIR) + "/examples/frame3d.trv");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(ViewOf(plain)->Settings.RotX, plain->ViewSetting.RotX);
    EXPECT_EQ(ViewOf(plain)->Settings.Scale, plain->ViewSetting.Scale);
}

TEST_F(MainViewPaint, ResizingToTheSameSizeDoesNotRepaint)
{
    LoggingView* view = GridModel({});
    Grab(view);
    const int paints = view->Paints;
    view->SendMessage(WM_SIZE, 0, static_cast<LPARAM>(MAKEWPARAM(view->ClientWidth, view->ClientHeight)));
    EXPECT_EQ(view->Paints, paints);
    view->SendMessage(WM_SIZE, 0, static_cast<LPARAM>(MAKEWPARAM(view->ClientWidth, view->ClientHeight - 10)));
    EXPECT_EQ(view->Paints, paints + 1);
}

TEST_F(MainViewPaint, AFailingPaintIsReportedOnceAndTheFrameEnds)
{
    LoggingView* view = GridModel({});
    // An orthographic box of no depth: glOrtho refuses it and the error check throws.
    view->Settings.Scale = 0;
    const int boxes = MessageBoxes();
    Grab(view);
    Grab(view);
    EXPECT_EQ(MessageBoxes(), boxes + 1);
    EXPECT_NE(Host.Records().back().name.str().find("OpenGL error: GL_INVALID_VALUE"), std::string::npos);
    // The context was released: the next good frame paints.
    view->Settings.Scale = 1;
    view->Settings.ShowGlobalAxes = true;
    EXPECT_FALSE(Drawn(Grab(view)).Empty());
}

}  // namespace

namespace {

TEST_F(MainViewPaint, ANewContextFreesTheOldObjectsOnceAndRebuildsEverything)
{
    LoggingView* view = GridModel({{0, 0, 0}});
    Grab(view);
    ASSERT_TRUE(view->HasContext());
    ASSERT_NE(view->TextFont2d, nullptr);
    // The window changes parent: its context goes, and a new one comes with the next paint.
    view->GetGLPeer()->SetClient(nullptr);
    EXPECT_FALSE(view->HasContext());
    EXPECT_EQ(view->TextFont2d, nullptr);
    EXPECT_EQ(view->ContourTexture, 0u);
    view->ContextDestroying(*view->GetGLPeer());  // a second release frees nothing twice
    view->Built.clear();
    view->GetGLPeer()->SetClient(view);
    const fwgl::GLImage image = Grab(view);
    EXPECT_TRUE(view->HasContext());
    EXPECT_NE(view->TextFont2d, nullptr);
    EXPECT_EQ(view->Built.size(), 31u);
    EXPECT_FALSE(viewtest::Drawn(image).Empty()) << "the grid point is drawn again";
}

class MainViewScale2 : public MainViewPaint {
protected:
    void SetUp() override
    {
        Backend.Scale = 2;
        MainViewPaint::SetUp();
    }
};

TEST_F(MainViewScale2, TheAxisCubeKeepsItsLogicalSizeOnADenseScreen)
{
    LoggingView* view = GridModel({});
    view->Settings.ShowGlobalAxes = true;
    const fwgl::GLImage image = Grab(view);
    EXPECT_EQ(view->ClientWidth, 400);  // device pixels
    const viewtest::Box box = Drawn(image);
    ASSERT_FALSE(box.Empty());
    EXPECT_LE(box.Right, 160);
    EXPECT_GE(box.Top, image.Height - 160);
    EXPECT_GT(box.Right, 100) << "drawn at twice the size";
    EXPECT_NE(image.Pixel(120, image.Height - 121) & 0xFFFFFF, 0u);
}

}  // namespace
