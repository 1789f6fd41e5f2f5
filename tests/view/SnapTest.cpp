// Object snap, the drawing and distance picks and the overlays of the model view, on a small
// frame painted offscreen: the readout in status pane 2, the nodes a click makes, the marker
// and band lines read back as pixels.
#include <GL/glu.h>

#include <cmath>
#include <map>

#include "framework/core/WinApp.h"
#include "framework/core/WndInput.h"
#include "libs/zelTools/pqUnitTables.h"
#include "tests/view/CameraFixture.h"
#include "view/ViewCursors.h"

namespace {

using viewtest::LoggingView;

class Snap : public viewtest::CameraFixture {
protected:
    LoggingView* Square()
    {
        LoggingView* view = Model({{1, 0, 0, 0}, {2, 10, 0, 0}, {3, 10, 4, 0}, {4, 0, 4, 0}},
                                  {{1, 1, 2}, {2, 2, 3}, {3, 3, 4}, {4, 4, 1}});
        Activate(view);
        view->FitToExtent();
        Grab(view);
        return view;
    }
    // The window point of a model point, y from the top.
    static CPoint WindowOf(CMainView* view, double x, double y, double z)
    {
        double wx = 0, wy = 0, wz = 0;
        gluProject(x, y, z, view->SavedModelView, view->SavedProjection, view->SavedViewport, &wx, &wy, &wz);
        CRect c;
        view->GetClientRect(&c);
        return {static_cast<int>(wx), static_cast<int>(c.Height() - wy)};
    }
    CString Readout(CMainView* view, CPoint at)
    {
        Frame->Panes[PANE_CURSOR] = "unset";
        view->OnMouseMove(0, at);
        return Frame->Panes[PANE_CURSOR];
    }
    static CString Unit(CMainView* view) { return UnitNameTable[view->GetDocument()->Units.UnitIds[0]]; }
    static pqNd NodeAt(int id, double x, double y, double z)
    {
        pqNd n;
        n.Id = id, n.x = x, n.y = y, n.z = z;
        return n;
    }
    static int Yellow(const fwgl::GLImage& image)
    {
        int n = 0;
        for (int y = 0; y < image.Height; ++y)
            for (int x = 0; x < image.Width; ++x) {
                const std::uint32_t p = image.Pixel(x, y);
                n += ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) < 60;
            }
        return n;
    }
};

// The readout: a node, the 1/2 point before the 1/3 point, the perpendicular foot only where
// it may be used, nothing on empty space.
TEST_F(Snap, ReadoutNamesThePointAndItsSnap)
{
    LoggingView* view = Square();
    CMainDoc* doc = view->GetDocument();
    Command(view, ID_SNAP2);
    Command(view, ID_SNAP3);
    const CString unit = Unit(view);
    view->MouseMode = 9;
    doc->CommandState.PickedNodes = {NodeAt(9, 4, 2, 0)};

    struct Case {
        double x, y;
        bool perpendicular;
        const char* expected;  // "%u" stands for the unit
    } cases[] = {
        {10, 0, false, "10, 0, 0 %u"},
        {5, 0, false, "5, 0, 0 %u [1/2-Pt]"},
        {10.0 / 3, 0, false, "3.33, 0, 0 %u [1/3-Pt]"},
        {20.0 / 3, 0, false, "6.67, 0, 0 %u [2/3-Pt]"},
        {4, 0, true, "4, 0, 0 %u [Perp]"},
        {4, 0, false, ""},
        {5, 2, true, ""},
    };
    for (const Case& c : cases) {
        view->SnapPerpendicular = c.perpendicular;
        CString expected = c.expected;
        expected.Replace("%u", unit);
        EXPECT_EQ(Readout(view, WindowOf(view, c.x, c.y, 0)), expected) << c.x << ", " << c.y;
    }

    // The perpendicular foot needs a picked node and a mode that builds elements.
    view->SnapPerpendicular = 1;
    const CPoint foot = WindowOf(view, 4, 0, 0);
    view->MouseMode = 8;
    EXPECT_EQ(Readout(view, foot), "");
    view->MouseMode = 30;
    EXPECT_EQ(Readout(view, foot), "");
    view->MouseMode = 9;
    doc->CommandState.PickedNodes.clear();
    EXPECT_EQ(Readout(view, foot), "");
}

// Where the squares of the middle and the third point overlap, the middle wins.
TEST_F(Snap, HalfPointBeforeThirdPoint)
{
    LoggingView* view = Square();
    Command(view, ID_SNAP3);
    Command(view, ID_SNAP2);
    // Member 1 about 20 pixels long: its middle and its first third are 3 pixels apart.
    const CPoint a = WindowOf(view, 0, 0, 0), b = WindowOf(view, 10, 0, 0);
    view->Settings.Scale *= 20.0 / std::hypot(b.x - a.x, b.y - a.y);
    Grab(view);
    const CPoint at = WindowOf(view, 4.2, 0, 0);
    const CPoint half = WindowOf(view, 5, 0, 0), third = WindowOf(view, 10.0 / 3, 0, 0);
    ASSERT_LT(std::abs(half.x - at.x), 5);
    ASSERT_LT(std::abs(third.x - at.x), 5);
    EXPECT_EQ(Readout(view, at), "5, 0, 0 " + Unit(view) + " [1/2-Pt]");
}

TEST_F(Snap, CommandsToggleAndCheck)
{
    LoggingView* view = Square();
    Command(view, ID_SNAP5);
    Command(view, ID_PERPENDICULAR);
    EXPECT_EQ(view->SnapFractionFlags[3], 1);
    CCmdUI ui(ID_SNAP5);
    ui.DoUpdate(view, true);
    EXPECT_EQ(ui.m_check, 1);
    CCmdUI other(ID_SNAP6);
    other.DoUpdate(view, true);
    EXPECT_EQ(other.m_check, 0);
    Command(view, ID_CLEARSNAP);
    for (int32_t f : view->SnapFractionFlags)
        EXPECT_EQ(f, 0);
    EXPECT_EQ(view->SnapPerpendicular, 1);  // left alone by Clear Snap Points
    Command(view, ID_SNAP5);
    Command(view, ID_SNAP5);
    EXPECT_EQ(view->SnapFractionFlags[3], 0);
}

// Two clicks in member drawing make a member; a click on the node picked last does nothing; a
// division point makes a node; a frozen node still snaps.
TEST_F(Snap, DrawingPickFeedsTheDrawingCommand)
{
    LoggingView* view = Square();
    CMainDoc* doc = view->GetDocument();
    auto& bar = Frame->Bar;
    Command(view, ID_SNAP2);
    doc->Nodes[0].Flags = RECORD_FROZEN;
    view->OnDrawMember();
    ASSERT_EQ(view->MouseMode, 9);

    view->OnLButtonDown(0, WindowOf(view, 0, 0, 0));
    ASSERT_EQ(doc->CommandState.PickedNodes.size(), 1u);
    EXPECT_EQ(bar.Lines.back(), "Nodal Coordinates: 0, 0, 0");
    const size_t lines = bar.Lines.size();
    view->OnLButtonDown(0, WindowOf(view, 0, 0, 0));
    EXPECT_EQ(bar.Lines.size(), lines);

    // The middle of member 2 (x = 10, y from 0 to 4) becomes node 5, and the member ends there.
    view->OnLButtonDown(0, WindowOf(view, 10, 2, 0));
    ASSERT_EQ(doc->Nodes.size(), 5u);
    EXPECT_EQ(doc->Nodes.back().Id, 5);
    EXPECT_EQ(doc->Nodes.back().RenumberTarget, -1);
    EXPECT_DOUBLE_EQ(doc->Nodes.back().y, 2);
    ASSERT_EQ(doc->Beams.size(), 5u);
    EXPECT_EQ(doc->Beams.back().Nodes[0], 1);
    EXPECT_EQ(doc->Beams.back().Nodes[1], 5);
    EXPECT_EQ(bar.Lines.back(), "Nodal Coordinates: 10, 2, 0");

    // Nothing to snap to: no line, no node.
    const size_t before = bar.Lines.size();
    CRect c;
    view->GetClientRect(&c);
    view->OnLButtonDown(0, CPoint {2, 2});
    EXPECT_EQ(bar.Lines.size(), before);
    EXPECT_EQ(doc->Nodes.size(), 5u);
}

TEST_F(Snap, DistancePickReportsInPaneZero)
{
    LoggingView* view = Square();
    CMainDoc* doc = view->GetDocument();
    view->OnDistance();
    Frame->Panes[PANE_MESSAGE] = "old result";
    view->OnLButtonDown(0, WindowOf(view, 0, 0, 0));
    EXPECT_EQ(Frame->Panes[PANE_MESSAGE], "");
    // Division points are not used in this mode.
    Command(view, ID_SNAP2);
    view->OnLButtonDown(0, WindowOf(view, 5, 0, 0));
    EXPECT_EQ(doc->CommandState.PickedNodes.size(), 1u);
    view->OnLButtonDown(0, WindowOf(view, 10, 4, 0));
    EXPECT_TRUE(doc->CommandState.PickedNodes.empty());
    EXPECT_EQ(Frame->Panes[PANE_MESSAGE].Left(9), "Dist: 10.");
    EXPECT_EQ(doc->Nodes.size(), 4u);
}

// The marker shows in member drawing and not in brick drawing; with "RubberBanding" 0 the
// readout stays and nothing is drawn.
TEST_F(Snap, MarkerByModeAndPreference)
{
    LoggingView* view = Square();
    const CPoint node = WindowOf(view, 10, 4, 0);
    view->MouseMode = 9;
    view->OnMouseMove(0, node);
    EXPECT_EQ(view->Overlay.Markers.size(), 1u);
    EXPECT_GT(Yellow(Grab(view)), 5);
    EXPECT_TRUE(view->Overlay.Empty());  // the paint drew and reset them
    EXPECT_EQ(view->RubberBand.Restart, 1);

    view->MouseMode = 11;
    view->OnMouseMove(0, node);
    EXPECT_EQ(Yellow(Grab(view)), 0);

    App.WriteProfileInt("Preferences", "RubberBanding", 0);
    view->MouseMode = 9;
    EXPECT_NE(Readout(view, node), "");
    EXPECT_TRUE(view->Overlay.Empty());
    EXPECT_EQ(Yellow(Grab(view)), 0);
    App.WriteProfileInt("Preferences", "RubberBanding", 1);
}

// Band lines: member drawing from the node picked last; Shell4 drawing from the first and the
// last picked node; each move takes back what the last one drew, unless a paint came between.
TEST_F(Snap, BandLinesFollowTheCursor)
{
    using Line = OverlayPicture::Line;
    LoggingView* view = Square();
    CMainDoc* doc = view->GetDocument();
    const CPoint n1 = WindowOf(view, 0, 0, 0), n2 = WindowOf(view, 10, 0, 0);
    const CPoint c1 {60, 20}, c2 {70, 25};

    view->MouseMode = 9;
    doc->CommandState.PickedNodes = {doc->Nodes[0]};
    view->OnMouseMove(0, c1);
    EXPECT_EQ(view->Overlay.Lines, (std::vector<Line> {{n1.x, n1.y, c1.x, c1.y}}));
    view->OnMouseMove(0, c2);
    EXPECT_EQ(view->Overlay.Lines, (std::vector<Line> {{n1.x, n1.y, c2.x, c2.y}}));
    EXPECT_EQ(view->RubberBand.Previous.x, c2.x);
    EXPECT_EQ(view->RubberBand.Previous.y, c2.y);

    view->MouseMode = 10;
    doc->CommandState.PickedNodes = {doc->Nodes[0], doc->Nodes[1]};
    Grab(view);  // a paint: the next move starts afresh
    view->OnMouseMove(0, c1);
    EXPECT_EQ(view->Overlay.Lines, (std::vector<Line> {{n1.x, n1.y, c1.x, c1.y}, {n2.x, n2.y, c1.x, c1.y}}));
    view->OnMouseMove(0, c2);
    EXPECT_EQ(view->Overlay.Lines, (std::vector<Line> {{n1.x, n1.y, c2.x, c2.y}, {n2.x, n2.y, c2.x, c2.y}}));

    // Selecting: no band; the line-drawn flag is cleared.
    view->MouseMode = 10;
    view->OnMouseMove(0, c1);
    view->MouseMode = 5;
    view->OnMouseMove(0, c2);
    EXPECT_TRUE(view->Overlay.Lines.empty());
    EXPECT_EQ(view->RubberBand.LineDrawn, 0);
}

// A drag shows its band while it lasts: translucent or plain, dashed when crossing.
TEST_F(Snap, DragBandStyles)
{
    LoggingView* view = Square();
    // The model out of the picture: frozen records are not drawn.
    CMainDoc* doc = view->GetDocument();
    for (pqNd& n : doc->Nodes)
        n.Flags = RECORD_FROZEN;
    for (pqBm& b : doc->Beams)
        b.Flags = RECORD_FROZEN;
    view->BuildDisplayLists(LF_ALL);
    const CPoint a {40, 30}, b {160, 120};
    auto inside = [](const fwgl::GLImage& image) { return image.Pixel(100, 75) & 0xFFFFFF; };
    auto edgeLit = [](const fwgl::GLImage& image) {
        int lit = 0;
        for (int x = 50; x < 150; ++x)
            lit += (image.Pixel(x, 29) & 0xFFFFFF) != 0 || (image.Pixel(x, 30) & 0xFFFFFF) != 0
                   || (image.Pixel(x, 31) & 0xFFFFFF) != 0;
        return lit;
    };
    view->BeginDragBand(DragBand::Kind::Box, a, true);
    view->Drag.To = b;
    fwgl::GLImage image = Grab(view);
    EXPECT_NE(inside(image), 0u);
    EXPECT_GT(edgeLit(image), 95);

    App.WriteProfileInt("Preferences", "UseTraditionalSelectionRectangle", 1);
    view->BeginDragBand(DragBand::Kind::Box, b, true);
    view->Drag.To = a;  // right to left: crossing, dashed
    image = Grab(view);
    EXPECT_EQ(inside(image), 0u);
    EXPECT_GT(edgeLit(image), 20);
    EXPECT_LT(edgeLit(image), 80);
    App.WriteProfileInt("Preferences", "UseTraditionalSelectionRectangle", 0);

    view->EndDragBand();
    EXPECT_TRUE(viewtest::Drawn(Grab(view)).Empty());
}

// The cursor follows the mode; in the real-time modes the prompt is set only when another one
// shows, so typing is not wiped on every move.
TEST_F(Snap, CursorByModeAndPrompt)
{
    LoggingView* view = Square();
    CMainDoc* doc = view->GetDocument();
    const std::pair<int, int> modes[] = {{0, 1207},  {1, 1209},  {3, 1207},  {4, 188},   {5, 1212},
                                         {6, 1212},  {9, 1211},  {12, 187},  {15, 1213}, {16, 1214},
                                         {21, 1222}, {22, 1219}, {29, 1227}, {30, 1228}, {31, 1229}};
    for (const auto& [mode, id] : modes) {
        view->MouseMode = mode;
        ASSERT_TRUE(view->OnSetCursor(view, HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(GetCursor(), LoadCursor(id)) << mode;
        ASSERT_NE(GetCursor(), nullptr);
        EXPECT_EQ(GetCursor()->pixels.size(), 32u * 32u);
    }
    view->MouseMode = 9;
    view->MiddleDrag = 1;
    view->OnSetCursor(view, HTCLIENT, WM_MOUSEMOVE);
    EXPECT_EQ(GetCursor(), LoadCursor(1209));
    view->MiddleDrag = 0;

    view->MouseMode = 3;
    Frame->Bar.SetPromptCalls = 0;
    view->OnSetCursor(view, HTCLIENT, WM_MOUSEMOVE);
    EXPECT_EQ(Frame->Bar.SetPromptCalls, 0);
    doc->CommandState.Prompt = "Enter nodal coordinates: ";
    view->OnSetCursor(view, HTCLIENT, WM_MOUSEMOVE);
    EXPECT_EQ(Frame->Bar.SetPromptCalls, 1);
}

// The projected list is kept while the matrices and the model stay, and is the same list a
// fresh projection gives.
TEST_F(Snap, ProjectedListKeptUntilCameraOrModelChange)
{
    LoggingView* view = Square();
    CMainDoc* doc = view->GetDocument();
    auto fresh = [&] {
        view->ProjectedCacheValid = false;
        return view->ProjectNodes();
    };
    const std::vector<pqNd> first = view->ProjectNodes();
    EXPECT_EQ(view->ProjectNodes(), first);
    EXPECT_EQ(fresh(), first);

    view->Settings.Scale *= 2;
    Grab(view);
    const std::vector<pqNd> zoomed = view->ProjectNodes();
    EXPECT_NE(zoomed[1].x, first[1].x);
    EXPECT_EQ(fresh(), zoomed);

    doc->Nodes[1].x = 5;
    doc->UpdateAllViews(nullptr, LF_NODES);
    const std::vector<pqNd> moved = view->ProjectNodes();
    EXPECT_NE(moved[1].x, zoomed[1].x);
    EXPECT_EQ(fresh(), moved);
}

// Items of the context menu without a handler are greyed.
TEST_F(Snap, ContextMenuGreysItemsWithoutHandler)
{
    LoggingView* view = Square();
    auto* peer = dynamic_cast<HeadlessWindowPeer*>(view->GetViewPeer());
    view->OnRButtonDown(0, CPoint {5, 5});
    ASSERT_FALSE(peer->m_popups.empty());
    std::map<UINT, bool> enabled;
    for (const CCmdUI& s : peer->m_popups.back().states)
        enabled[s.m_nID] = s.m_enabled;
    EXPECT_TRUE(enabled.at(ID_SELECTALL));  // in a sub-menu
    EXPECT_TRUE(enabled.at(ID_FREEZE));
    EXPECT_FALSE(enabled.at(33098));  // Select by Properties > Groups...: no handler yet
}

}  // namespace
