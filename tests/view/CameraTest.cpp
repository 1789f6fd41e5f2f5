// The camera commands of the model view: zoom and its cap, the wheel, steps, preset and named
// views, the zoom history, the interactive modes and Restore Model, then what Zoom Extent and
// Zoom Object put on screen, read back as pixels.
#include <cmath>
#include <limits>

#include "framework/core/CommandBars.h"
#include "framework/core/WndInput.h"
#include "tests/view/CameraFixture.h"

namespace {

using viewtest::Box;
using viewtest::LoggingView;

// Each test builds a small model, sets the camera directly through SetCamera, sends one command
// and compares the view's Settings with expected numbers, using ExpectCamera when the whole camera
// matters. Setting the camera by hand bypasses the zoom history and the modified flag, so what a
// test finds there comes from the commands. Dialog commands take their answer from Host, which has
// to be queued before the command is sent. The later tests also render the view with Grab and
// measure the bounding box of one colour, because right numbers alone do not prove that the model
// lands where it should.
constexpr double Cap = 3.4028234663852886e38;

// The order of the members is the contract here: the tests fill this by position, so {0.2, -0.4,
// 0, 0, 0, 2, 5} means a pan of (0.2, -0.4), no rotation, Scale 2 and HalfSize 5. A member added
// or moved must be matched in CameraOf and in every braced list below.
struct Camera {
    double PanX, PanY, RotX, RotY, RotZ, Scale, HalfSize;
};

Camera CameraOf(const CMainView* v)
{
    const ViewSetting& s = v->Settings;
    return {s.PanX, s.PanY, s.RotX, s.RotY, s.RotZ, s.Scale, s.HalfSize};
}

// Writes the settings straight into the view, so nothing is pushed on ZoomHistory and the document
// is not marked modified. Tests rely on this to set a start state without disturbing what they
// check.
void SetCamera(CMainView* v, const Camera& c)
{
    ViewSetting& s = v->Settings;
    s.PanX = c.PanX;
    s.PanY = c.PanY;
    s.RotX = c.RotX;
    s.RotY = c.RotY;
    s.RotZ = c.RotZ;
    s.Scale = c.Scale;
    s.HalfSize = c.HalfSize;
}

// EXPECT_DOUBLE_EQ allows a few units in the last place, which the step tests need: 0.2 - 0.05 is
// not exactly the double written as 0.15.
void ExpectCamera(const CMainView* v, const Camera& c)
{
    const Camera a = CameraOf(v);
    EXPECT_DOUBLE_EQ(a.PanX, c.PanX);
    EXPECT_DOUBLE_EQ(a.PanY, c.PanY);
    EXPECT_DOUBLE_EQ(a.RotX, c.RotX);
    EXPECT_DOUBLE_EQ(a.RotY, c.RotY);
    EXPECT_DOUBLE_EQ(a.RotZ, c.RotZ);
    EXPECT_DOUBLE_EQ(a.Scale, c.Scale);
    EXPECT_DOUBLE_EQ(a.HalfSize, c.HalfSize);
}

class CameraCommands : public viewtest::CameraFixture {
protected:
    // Key states are set through free functions rather than the fixture, so they are reset here to
    // keep a pressed Ctrl from reaching the next test.
    void TearDown() override
    {
        ResetKeyStates();
        CameraFixture::TearDown();
    }
    // A closed 10 x 4 outline in the XY plane with one corner at the origin. Its centre is (5, 2),
    // not the origin, so fitting it has to change the pan as well as the scale.
    LoggingView* Square()
    {
        return Model({{1, 0, 0, 0}, {2, 10, 0, 0}, {3, 10, 4, 0}, {4, 0, 4, 0}},
                     {{1, 1, 2}, {2, 2, 3}, {3, 3, 4}, {4, 4, 1}});
    }
};

TEST_F(CameraCommands, ZoomInStopsAtTheScaleCapAndThenLeavesThePanAlone)
{
    LoggingView* view = Square();
    SetCamera(view, {0.2, -0.4, 0, 0, 0, 2, 5});
    // One zoom step multiplies Scale by 1.25, and the pan by the same factor so that the window
    // centre stays put: 2 becomes 2.5, 0.2 becomes 0.25 and -0.4 becomes -0.5.
    Command(view, ID_Z2X);
    EXPECT_DOUBLE_EQ(view->Settings.Scale, 2.5);
    EXPECT_DOUBLE_EQ(view->Settings.PanX, 0.25);
    EXPECT_DOUBLE_EQ(view->Settings.PanY, -0.5);
    EXPECT_TRUE(view->GetDocument()->IsModified());

    const double old = Cap / 1.1;  // times 1.25 passes the cap
    view->Settings.Scale = old;
    Command(view, ID_Z2X);
    EXPECT_EQ(view->Settings.Scale, Cap);
    // The pan follows the ratio really reached, not the nominal 1.25. Scale could grow only by 1.1
    // before the cap, so PanX goes from 0.25 to about 0.275; using 1.25 here would shift the
    // model.
    EXPECT_DOUBLE_EQ(view->Settings.PanX, 0.25 * (Cap / old));
    const Camera atCap = CameraOf(view);
    // At the cap the ratio is 1, so a further zoom must leave the pan alone too. Otherwise the
    // model would drift away with each command while its size stood still.
    Command(view, ID_Z2X);
    ExpectCamera(view, atCap);
    // The wheel obeys the same cap.
    CPoint centre = ClientCentre(view);
    // The wheel handler takes its point in screen coordinates, so the client point is converted
    // first.
    view->ClientToScreen(&centre);
    view->OnMouseWheel(0, 120, centre);
    ExpectCamera(view, atCap);

    // Zoom Out has no lower bound and keeps the window centre.
    SetCamera(view, {0.5, 0.5, 0, 0, 0, 1e-300, 5});
    // The step out is 0.8, the inverse of 1.25, so the pan of 0.5 becomes 0.4 even at a scale this
    // small.
    Command(view, ID_Z_HALF_X);
    EXPECT_DOUBLE_EQ(view->Settings.Scale, 0.8e-300);
    EXPECT_DOUBLE_EQ(view->Settings.PanX, 0.4);
}

TEST_F(CameraCommands, TheWheelZoomsOneStepAboutTheCursor)
{
    // The size has to be set before Square() creates the view; the assertions below confirm that
    // it took effect, since the expected pans divide by 300.
    Backend.ViewWidth = 400;
    Backend.ViewHeight = 300;
    LoggingView* view = Square();
    ASSERT_EQ(view->ClientWidth, 400);
    ASSERT_EQ(view->ClientHeight, 300);
    const CPoint centre = ClientCentre(view);
    struct Case {
        int dx, dy;
        short delta;
        double panX, panY;
    };
    const double p = 0.3, q = -0.2;
    // The cursor's offset from the centre shifts the pan before the zoom factor is applied. For
    // 100 pixels to the right the shift is 2 * -100 * 0.1 / 300 = -0.0667, so PanX becomes (0.3 -
    // 0.0667) * 1.1 = 0.2567. Screen y grows downwards, hence the opposite sign for dy. Zooming
    // out uses -0.1 in the shift but 1/1.1 as the factor, giving (0.3 + 0.0667) / 1.1 = 0.3333.
    const Case cases[] = {
        {0, 0, 120, p * 1.1, q * 1.1},                                // over the centre: pure zoom
        {100, 0, 120, (p + 2 * (-100) * 0.1 / 300) * 1.1, q * 1.1},   // right of the centre
        {0, 50, 120, p * 1.1, (q - 2 * (-50) * 0.1 / 300) * 1.1},     // below the centre
        {100, 0, 0, (p + 2 * (-100) * 0.1 / 300) * 1.1, q * 1.1},     // a delta of 0 zooms in
        {100, 0, 1200, (p + 2 * (-100) * 0.1 / 300) * 1.1, q * 1.1},  // one step whatever the size
        {100, 0, -120, (p + 2 * (-100) * -0.1 / 300) * 0.9090909090909091, q * 0.9090909090909091},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " delta " << c.delta);
        SetCamera(view, {p, q, 10, 20, 30, 2, 5});
        CPoint at {centre.x + c.dx, centre.y + c.dy};
        view->ClientToScreen(&at);
        view->OnMouseWheel(0, c.delta, at);
        EXPECT_NEAR(view->Settings.PanX, c.panX, 1e-15);
        EXPECT_NEAR(view->Settings.PanY, c.panY, 1e-15);
        EXPECT_DOUBLE_EQ(view->Settings.Scale, c.delta >= 0 ? 2.2 : 2 * 0.9090909090909091);
    }
    // Each message pushed the camera before it.
    EXPECT_EQ(view->ZoomHistory.size(), std::size(cases));
}

TEST_F(CameraCommands, StepsMoveOneAngleOrPanAndRememberTheCameraBefore)
{
    LoggingView* view = Square();
    // The three angles differ from each other, as do the two pans, so a step applied to the wrong
    // one shows up.
    const Camera start {0.1, 0.2, 10, 20, 30, 1.5, 5};
    struct Case {
        UINT id;
        Camera after;
    };
    // Angles move by 5 and pans by 0.05. Left and Down lower the pan, Right and Up raise it; the
    // other six values must stay as they were.
    const Case cases[] = {
        {ID_PLUS_X, {0.1, 0.2, 15, 20, 30, 1.5, 5}}, {ID_MINUS_X, {0.1, 0.2, 5, 20, 30, 1.5, 5}},
        {ID_PLUS_Y, {0.1, 0.2, 10, 25, 30, 1.5, 5}}, {ID_MINUS_Y, {0.1, 0.2, 10, 15, 30, 1.5, 5}},
        {ID_PLUS_Z, {0.1, 0.2, 10, 20, 35, 1.5, 5}}, {ID_MINUS_Z, {0.1, 0.2, 10, 20, 25, 1.5, 5}},
        {ID_LEFT, {0.05, 0.2, 10, 20, 30, 1.5, 5}},  {ID_RIGHT, {0.15, 0.2, 10, 20, 30, 1.5, 5}},
        {ID_UP, {0.1, 0.25, 10, 20, 30, 1.5, 5}},    {ID_DOWN, {0.1, 0.15, 10, 20, 30, 1.5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        SetCamera(view, start);
        // Starting from an empty history and a clean document makes the checks below count this
        // one command's push and its own modified mark.
        view->ZoomHistory.clear();
        view->GetDocument()->SetModifiedFlag(FALSE);
        Command(view, c.id);
        ExpectCamera(view, c.after);
        EXPECT_TRUE(view->GetDocument()->IsModified());
        ASSERT_EQ(view->ZoomHistory.size(), 1u);
        Command(view, ID_ZOOMPREVIOUS);
        ExpectCamera(view, start);
    }
    // No angle wraps.
    SetCamera(view, {0, 0, 358, 0, 0, 1, 5});
    Command(view, ID_PLUS_X);
    // 358 + 5 is kept as 363, not brought back to 3.
    EXPECT_EQ(view->Settings.RotX, 363);
}

TEST_F(CameraCommands, PresetViewsFollowTheVerticalAxisAndCtrlTurnsTheButtonsAround)
{
    LoggingView* view = Square();
    CMainDoc* doc = view->GetDocument();
    struct Case {
        int zVertical;
        UINT id;
        bool ctrl;
        double rot[3];
    };
    // The same view needs other angles for each axis setting: the front view is -90 about X with
    // VerticalAxis 1 and no rotation at all with 0. With Ctrl a toolbar button gives the opposite
    // view, so its angles must equal those of that view's own command.
    const Case cases[] = {
        {1, ID_VFRONT, false, {-90, 0, 0}},
        {0, ID_VFRONT, false, {0, 0, 0}},
        {1, ID_VBACK, false, {-90, 0, 180}},
        {0, ID_VBACK, false, {0, 180, 0}},
        {1, ID_VRIGHT, false, {-90, 0, -90}},
        {0, ID_VLEFT, false, {0, 90, 0}},
        {1, ID_VBOTTOM, false, {180, 0, 0}},
        {0, ID_VTOP, false, {90, 0, 0}},
        {1, ID_ISOMETRIC, false, {-70, 0, 20}},
        {0, ID_ISOMETRIC, false, {45, -30, 0}},
        {1, ID_FRONT_VIEW_BUTTON, false, {-90, 0, 0}},
        {1, ID_FRONT_VIEW_BUTTON, true, {-90, 0, 180}},  // Back
        {0, ID_RIGHT_VIEW_BUTTON, false, {0, -90, 0}},
        {0, ID_RIGHT_VIEW_BUTTON, true, {0, 90, 0}},  // Left
        {1, ID_TOP_VIEW_BUTTON, false, {0, 0, 0}},
        {1, ID_TOP_VIEW_BUTTON, true, {180, 0, 0}},  // Bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << (c.ctrl ? " with Ctrl" : "") << " z " << c.zVertical);
        doc->VerticalAxis = c.zVertical;
        // The start angles are 1, 2 and 3, so a preset that added to the rotation, or left one
        // angle unwritten, would miss the expected values.
        SetCamera(view, {0.3, 0.3, 1, 2, 3, 0.7, 9});
        // The key must be down while the command runs and up again before the next case, which may
        // expect the plain view.
        SetKeyStateDown(VK_CONTROL, c.ctrl);
        Command(view, c.id);
        SetKeyStateDown(VK_CONTROL, false);
        EXPECT_EQ(view->Settings.RotX, c.rot[0]);
        EXPECT_EQ(view->Settings.RotY, c.rot[1]);
        EXPECT_EQ(view->Settings.RotZ, c.rot[2]);
        // and fitted
        EXPECT_EQ(view->Settings.Scale, 1.8);
    }
}

TEST_F(CameraCommands, ZoomPreviousRestoresTheWholeCameraOrSaysThereIsNone)
{
    LoggingView* view = Square();
    // Rotation, Scale and HalfSize all differ from what the front view sets, so a restore that
    // forgot one of them would fail.
    SetCamera(view, {0.3, -0.1, 12, 24, 36, 0.7, 9});
    const Camera before = CameraOf(view);
    view->GetDocument()->VerticalAxis = 1;
    Command(view, ID_VFRONT);
    EXPECT_EQ(view->Settings.HalfSize, 10);  // the fit of the 10 x 4 square seen from the front
    Command(view, ID_ZOOMPREVIOUS);
    ExpectCamera(view, before);
    EXPECT_TRUE(view->ZoomHistory.empty());

    view->GetDocument()->SetModifiedFlag(FALSE);
    Frame->Bar.Lines.clear();
    Command(view, ID_ZOOMPREVIOUS);
    ExpectCamera(view, before);
    // Checked with ASSERT because back() on an empty list is undefined.
    ASSERT_FALSE(Frame->Bar.Lines.empty());
    EXPECT_EQ(Frame->Bar.Lines.back(), "There is no previous zoom");
    EXPECT_FALSE(view->GetDocument()->IsModified());
    EXPECT_EQ(MessageBoxes(), 0);
}

TEST_F(CameraCommands, CameraCommandsNeverRebuildListsButRestoreModelDoes)
{
    LoggingView* view = Square();
    // Empties the log first, so that it holds only what the commands below build.
    view->Built.clear();
    for (UINT id : {ID_ZOOMEXTENT, ID_Z2X, ID_Z_HALF_X, ID_PLUS_Y, ID_LEFT, ID_VTOP, ID_ZOOMPREVIOUS, ID_REALTIMEPAN})
        Command(view, id);
    EXPECT_TRUE(view->Built.empty());

    // Restore Model: a plain model view, every one of the 36 labels off (the comments too).
    ViewSetting& s = view->Settings;
    // Label 19 starts switched on, so clearing the labels is not the same as going back to this
    // view's starting flags.
    ASSERT_EQ(s.LabelFlags[19], 1);
    for (int& flag : s.LabelFlags)
        flag = 1;
    s.IsoSurfaceMode = 0;
    s.DeflectionScale = 3;
    s.ModeShapeScale = 2;
    s.HideUndeformedShadow = 1;
    s.DiagramScope = 0;
    s.MemberRenderRatio = s.ShellRenderRatio = s.BrickRenderRatio = 0.5;
    s.RenderOn = s.RenderShellThickness = 1;
    s.AreaLoadTransparency = 70;
    s.ShowUnityCheck = 1;
    s.ShowDiaphragms = s.ShowMeshModel = 0;
    s.Scale = 40;
    Command(view, ID_RESTORE);
    for (int i = 0; i < LabelFlagCount; ++i)
        EXPECT_EQ(s.LabelFlags[i], 0) << "label " << i;
    EXPECT_EQ(s.IsoSurfaceMode, 3);
    EXPECT_EQ(s.DeflectionScale, 0);
    EXPECT_EQ(s.ModeShapeScale, 0);
    EXPECT_EQ(s.HideUndeformedShadow, 0);
    EXPECT_EQ(s.DiagramScope, 2);
    EXPECT_EQ(s.MemberRenderRatio + s.ShellRenderRatio + s.BrickRenderRatio, 0);
    EXPECT_EQ(s.RenderOn + s.RenderShellThickness, 0);
    EXPECT_EQ(s.AreaLoadTransparency, 20);
    EXPECT_EQ(s.ShowUnityCheck, 0);
    EXPECT_EQ(s.ShowDiaphragms, 1);
    EXPECT_EQ(s.ShowMeshModel, 1);
    // Restore Model fits the view as well: the scale of 40 set above comes back to the fitted 1.8.
    EXPECT_EQ(s.Scale, 1.8);
    // The node list is rebuilt exactly once; a second entry would mean the work was done twice.
    EXPECT_EQ(std::count(view->Built.begin(), view->Built.end(), SLOT_NODES), 1);
}

TEST_F(CameraCommands, TheModeCommandsToggleAndCheckTheirItems)
{
    LoggingView* view = Square();
    struct Case {
        UINT id;
        int mode;
        bool toggles, marksModified;
    };
    // Pan alone does not toggle: sending it again keeps mode 1. Query alone leaves the document
    // unmodified, although it changes the mode like the others.
    const Case cases[] = {
        {ID_ZOOM, 0, true, true},         {ID_PAN, 1, false, true},           {ID_REALTIMEPAN, 2, true, true},
        {ID_REALTIMEZOOM, 3, true, true}, {ID_REALTIMEROTATE, 4, true, true}, {ID_QUERY, 12, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // 5 is the mode that a toggled command falls back to, and no case expects it after the
        // first command, so both changes are visible.
        view->MouseMode = 5;
        view->GetDocument()->SetModifiedFlag(FALSE);
        Command(view, c.id);
        EXPECT_EQ(view->MouseMode, c.mode);
        EXPECT_EQ(view->GetDocument()->IsModified() != FALSE, c.marksModified);
        CCmdUI ui(c.id);
        ui.DoUpdate(view);
        EXPECT_EQ(ui.m_check, 1);
        Command(view, c.id);
        EXPECT_EQ(view->MouseMode, c.toggles ? 5 : c.mode);
        // A fresh CCmdUI is used so that the check mark read below cannot be left over from the
        // first update.
        CCmdUI again(c.id);
        again.DoUpdate(view);
        EXPECT_EQ(again.m_check, c.toggles ? 0 : 1);
    }
}

TEST_F(CameraCommands, NamedViewsSaveTheCameraAndShowASavedOne)
{
    LoggingView* view = Square();
    CMainDoc* doc = view->GetDocument();
    SetCamera(view, {0.1, 0.2, 30, 40, 50, 2.5, 7});
    // A new row takes the camera shown now.
    Host.ExpectOk("CNamedViewDlg", {{"Views.rows", "1"}, {"Views[0].Name", "Plan"}});
    // The dialog opens inside this command, which is why its answer was queued beforehand.
    Command(view, ID_NAMEDVIEW);
    ASSERT_EQ(doc->NamedViews.size(), 1u);
    EXPECT_EQ(doc->NamedViews[0].Name, "Plan");
    EXPECT_EQ(doc->NamedViews[0].RotZ, 50);
    EXPECT_EQ(doc->NamedViews[0].Scale, 2.5);

    SetCamera(view, {0, 0, 0, 0, 0, 1, 7});
    view->ZoomHistory.clear();
    doc->SetModifiedFlag(FALSE);
    // A cancelled dialog must leave both the camera and the zoom history untouched.
    Host.ExpectCancel("CNamedViewDlg");
    Command(view, ID_NAMEDVIEW);
    ExpectCamera(view, {0, 0, 0, 0, 0, 1, 7});
    EXPECT_TRUE(view->ZoomHistory.empty());

    Host.ExpectOk("CNamedViewDlg", {{"ShownView", "1"}});
    Command(view, ID_NAMEDVIEW);
    ExpectCamera(view, {0.1, 0.2, 30, 40, 50, 2.5, 7});  // HalfSize kept
    EXPECT_TRUE(doc->IsModified());
    // Showing a named view pushes the camera it replaces, so Zoom Previous leads back to the plain
    // one.
    Command(view, ID_ZOOMPREVIOUS);
    ExpectCamera(view, {0, 0, 0, 0, 0, 1, 7});
}

TEST_F(CameraCommands, AOneNodeModelFitsToOneUnitAboutItsNode)
{
    LoggingView* view = Model({{1, 3, 4, 5}});
    // Without a drawing grid to fall back on, the model has no extent at all.
    view->GetDocument()->DrawingGridNodes.clear();
    Command(view, ID_ZOOMEXTENT);
    // The only node gives an extent of zero, which cannot serve as a size, so HalfSize becomes 1.
    // The pan is then minus the node's coordinate times the scale of 1.8: -5.4 and -7.2.
    EXPECT_EQ(view->Settings.HalfSize, 1);
    EXPECT_DOUBLE_EQ(view->Settings.PanX, -3 * 1.8);
    EXPECT_DOUBLE_EQ(view->Settings.PanY, -4 * 1.8);
    // The node is drawn at the window centre.
    const Box node = viewtest::PixelsOf(Grab(view), viewtest::NodeGreen);
    ASSERT_FALSE(node.Empty());
    EXPECT_NEAR((node.Left + node.Right) / 2.0, view->ClientWidth / 2.0, 1.5);
    EXPECT_NEAR((node.Top + node.Bottom) / 2.0, view->ClientHeight / 2.0, 1.5);
}

// --- what the camera puts on screen ------------------------------------------------------

TEST_F(CameraCommands, ZoomExtentCentresTheModelAndSpansNinetyPercentOfTheShorterSide)
{
    // The rectangle is centred on (25, 7), well away from the origin, so it can only appear in the
    // middle if the pan really follows the model.
    LoggingView* view = Model({{1, 20, 5, 0}, {2, 30, 5, 0}, {3, 30, 9, 0}, {4, 20, 9, 0}},
                              {{1, 1, 2}, {2, 2, 3}, {3, 3, 4}, {4, 4, 1}});
    SetCamera(view, {0.7, -0.3, 0, 0, 0, 0.2, 3});
    Command(view, ID_ZOOMEXTENT);
    const Box members = viewtest::PixelsOf(Grab(view), viewtest::MemberRed);
    ASSERT_FALSE(members.Empty());
    const int w = view->ClientWidth, h = view->ClientHeight;  // 200 x 150
    EXPECT_NEAR((members.Left + members.Right) / 2.0, w / 2.0, 1.5);
    EXPECT_NEAR((members.Top + members.Bottom) / 2.0, h / 2.0, 1.5);
    // In a 200 x 150 window the shorter side is 150, so the 10 unit width should cover 135 pixels
    // and the 4 unit height 54. The tolerance allows for line width and rounding to whole pixels.
    EXPECT_NEAR(members.Right - members.Left, 0.9 * std::min(w, h), 2.5);
    EXPECT_NEAR(members.Bottom - members.Top, 0.9 * std::min(w, h) * 4 / 10, 2.5);
    ASSERT_EQ(view->ZoomHistory.size(), 1u);
    EXPECT_EQ(view->ZoomHistory.back().Scale, 0.2);
}

TEST_F(CameraCommands, ZoomObjectOnACentredMemberStopsAfterOneRound)
{
    // Member 1 is centred on the origin and so already in the middle of the unpanned view; member
    // 2 has its midpoint at (3.5, 2).
    LoggingView* view = Model({{1, -1, 0, 0}, {2, 1, 0, 0}, {3, 3, 2, 0}, {4, 4, 2, 0}}, {{1, 1, 2}, {2, 3, 4}});
    SetCamera(view, {0, 0, 0, 0, 0, 1, 5});
    Grab(view);
    Host.ExpectOk("CZoomObjectDlg", {{"Kind", "1"}, {"Id", "1"}});
    Command(view, ID_ZOOMOBJECT);
    ExpectCamera(view, {0, 0, 0, 0, 0, 1, 5});
    // The document is marked modified although the camera did not move, yet nothing is pushed on
    // the zoom history, unlike with the step commands.
    EXPECT_TRUE(view->GetDocument()->IsModified());
    EXPECT_TRUE(view->ZoomHistory.empty());

    // An off-centre member is brought to the centre and zoomed to fill the shorter side.
    Host.ExpectOk("CZoomObjectDlg", {{"Kind", "1"}, {"Id", "2"}});
    Command(view, ID_ZOOMOBJECT);
    const fwgl::GLImage image = Grab(view);
    const Box member = viewtest::PixelsOf(image, viewtest::MemberRed);
    ASSERT_FALSE(member.Empty());
    EXPECT_NEAR((member.Left + member.Right) / 2.0, view->ClientWidth / 2.0, 2.5);
    EXPECT_NEAR((member.Top + member.Bottom) / 2.0, view->ClientHeight / 2.0, 2.5);
    // The node marks drawn over both ends hide a few of its pixels.
    EXPECT_NEAR(member.Right - member.Left, std::min(view->ClientWidth, view->ClientHeight) - 3, 4);
}

TEST_F(CameraCommands, ZoomObjectOnANodeCentresItWithoutZooming)
{
    LoggingView* view = Model({{1, 0, 0, 0}, {7, 3, -2, 0}});
    SetCamera(view, {0, 0, 0, 0, 0, 1.3, 5});
    Grab(view);
    Host.ExpectOk("CZoomObjectDlg", {{"Kind", "0"}, {"Id", "7"}});
    Command(view, ID_ZOOMOBJECT);
    EXPECT_EQ(view->Settings.Scale, 1.3);
    const fwgl::GLImage image = Grab(view);
    const int cx = view->ClientWidth / 2, cy = view->ClientHeight / 2;
    // The mask drops the top byte and compares colour only. Green sits in the middle byte, so the
    // test holds whether red or blue comes first.
    EXPECT_EQ(image.Pixel(cx, cy) & 0xFFFFFF, 0x00FF00u) << "node 7 is not on the centre pixel";

    // An id that is not there: its message, and the camera as it was.
    const Camera before = CameraOf(view);
    // Counted beforehand, so that the check below means exactly one new message.
    const int boxes = MessageBoxes();
    Host.ExpectOk("CZoomObjectDlg", {{"Kind", "2"}, {"Id", "99"}});
    Command(view, ID_ZOOMOBJECT);
    EXPECT_EQ(MessageBoxes(), boxes + 1);
    EXPECT_EQ(Host.Records().back().name, "error finding shell4 99");
    ExpectCamera(view, before);
}

}  // namespace
