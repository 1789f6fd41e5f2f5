// The view's mouse and key handlers on a small frame painted offscreen: clicks and scripted
// drags at the projected node positions.
#include "framework/core/HeadlessPeers.h"
#include "framework/core/WndInput.h"
#include "tests/view/CameraFixture.h"
#include "view/Picking.h"

namespace {

using viewtest::LoggingView;

class MouseDispatch : public viewtest::CameraFixture {
protected:
    // A square of four members in the plane z = 0 and a diagonal node pair off to the side.
    LoggingView* Square()
    {
        return Model({{1, 0, 0, 0}, {2, 10, 0, 0}, {3, 10, 4, 0}, {4, 0, 4, 0}},
                     {{1, 1, 2}, {2, 2, 3}, {3, 3, 4}, {4, 4, 1}});
    }
    static CPoint At(CMainView* view, int nodeIndex)
    {
        const pqNd n = view->ProjectNodes().at(nodeIndex);
        return {static_cast<int>(n.x), static_cast<int>(n.y)};
    }
    static void ScriptDrag(CMainView* view, CPoint release)
    {
        dynamic_cast<HeadlessWindowPeer*>(view->GetViewPeer())->m_dragReleases.push_back(release);
    }
    static std::vector<int> SelectedBeams(CMainView* view)
    {
        std::vector<int> ids;
        for (const pqBm& b : view->GetDocument()->Beams)
            if (IsRecordSelected(b))
                ids.push_back(b.Id);
        return ids;
    }
};

// A window box catches the members wholly inside; the same box dragged the other way also
// catches those it crosses. Ctrl keeps what a second click would toggle off.
TEST_F(MouseDispatch, WindowAndCrossingBoxes)
{
    LoggingView* view = Square();
    const CPoint n1 = At(view, 0), n2 = At(view, 1), n3 = At(view, 2);
    // Around member 2 (nodes 2 and 3) only, reaching into the middle of members 1 and 3.
    const int midX = (n1.x + n2.x) / 2;
    const CPoint topLeft {midX, std::min(n2.y, n3.y) - 8}, bottomRight {n2.x + 8, std::max(n2.y, n3.y) + 8};

    ScriptDrag(view, bottomRight);
    view->OnLButtonDown(0, topLeft);
    EXPECT_EQ(SelectedBeams(view), (std::vector<int> {2}));

    // Right to left: toggles 2 off, and 1 and 3 on.
    ScriptDrag(view, CPoint {midX, bottomRight.y});
    view->OnLButtonDown(0, CPoint {bottomRight.x, topLeft.y});
    EXPECT_EQ(SelectedBeams(view), (std::vector<int> {1, 3}));

    // A click on member 1's middle toggles it; with Ctrl held it stays selected.
    const CPoint mid1 {midX, n1.y};
    SetKeyStateDown(VK_CONTROL, true);
    view->OnLButtonDown(0, mid1);
    SetKeyStateDown(VK_CONTROL, false);
    EXPECT_EQ(SelectedBeams(view), (std::vector<int> {1, 3}));
    view->OnLButtonDown(0, mid1);
    EXPECT_EQ(SelectedBeams(view), (std::vector<int> {3}));
}

TEST_F(MouseDispatch, LineSelectCrossesMembersOnly)
{
    LoggingView* view = Square();
    view->MouseMode = 15;
    const CPoint n1 = At(view, 0), n2 = At(view, 1), n4 = At(view, 3);
    const int midX = (n1.x + n2.x) / 2;
    // A vertical line through the middle crosses members 1 and 3.
    ScriptDrag(view, CPoint {midX, n1.y + 10});
    view->OnLButtonDown(0, CPoint {midX, n4.y - 10});
    EXPECT_EQ(SelectedBeams(view), (std::vector<int> {1, 3}));
    for (const pqNd& n : view->GetDocument()->Nodes)
        EXPECT_FALSE(IsRecordSelected(n));
}

TEST_F(MouseDispatch, EscapeAndRightButtonByMode)
{
    LoggingView* view = Square();
    CMainDoc* doc = view->GetDocument();
    int calls = 0;
    view->PickPointCallback = [&] { ++calls; };

    // Mode 31: "Ready", back to selecting, no callback.
    view->MouseMode = 31;
    view->OnKeyDown(VK_ESCAPE, 1, 0);
    EXPECT_EQ(view->MouseMode, 5);
    EXPECT_EQ(Frame->Panes[0], "Ready");
    EXPECT_EQ(calls, 0);

    // Drawing a Shell4 with nodes picked: forget them and stay; then leave.
    view->MouseMode = 10;
    doc->CommandState.PickedNodes.resize(2);
    view->OnRButtonDown(0, CPoint {5, 5});
    EXPECT_EQ(view->MouseMode, 10);
    EXPECT_TRUE(doc->CommandState.PickedNodes.empty());
    view->OnRButtonDown(0, CPoint {5, 5});
    EXPECT_EQ(view->MouseMode, 5);

    // Drawing a brick: a right click always leaves.
    view->MouseMode = 11;
    doc->CommandState.PickedNodes.resize(2);
    view->OnRButtonDown(0, CPoint {5, 5});
    EXPECT_EQ(view->MouseMode, 5);

    // Selecting: the context menu, with its exact texts.
    auto* peer = dynamic_cast<HeadlessWindowPeer*>(view->GetViewPeer());
    const size_t before = peer->m_popups.size();
    view->OnRButtonDown(0, CPoint {5, 5});
    ASSERT_EQ(peer->m_popups.size(), before + 1);
    const CMenuItemDesc& menu = peer->m_popups.back().menu;
    EXPECT_EQ(menu.text, "&Context");
    const CMenuItemDesc* motion = nullptr;
    for (const CMenuItemDesc& item : menu.items)
        if (item.text == "Real &Time Motion")
            motion = &item;
    ASSERT_NE(motion, nullptr);
    ASSERT_EQ(motion->items.size(), 3u);
    EXPECT_EQ(motion->items[1].text, "Real-Tiime &Zoom");
    EXPECT_EQ(motion->items[1].id, 32950u);
    EXPECT_EQ(view->MouseMode, 5);
}

TEST_F(MouseDispatch, PickAPointOnAHitAndAMiss)
{
    LoggingView* view = Square();
    CMainDoc* doc = view->GetDocument();
    int calls = 0;
    view->PickPointCallback = [&] { ++calls; };
    view->MouseMode = 31;
    view->OnLButtonDown(0, At(view, 2));
    EXPECT_EQ(view->MouseMode, 5);
    EXPECT_EQ(calls, 1);
    EXPECT_DOUBLE_EQ(doc->CommandState.PickedPoint[0], 10);
    EXPECT_DOUBLE_EQ(doc->CommandState.PickedPoint[1], 4);
    EXPECT_FALSE(IsRecordSelected(doc->Nodes[2]));

    view->MouseMode = 31;
    view->OnLButtonDown(0, CPoint {2, 2});
    EXPECT_EQ(calls, 2);
    EXPECT_DOUBLE_EQ(doc->CommandState.PickedPoint[0], 10); // the previous point stays
}

// A zoom window on half the client doubles the scale; the single-precision maximum caps it.
TEST_F(MouseDispatch, ZoomWindowAndRealTimeZoom)
{
    LoggingView* view = Square();
    CRect c;
    view->GetClientRect(&c);
    view->MouseMode = 0;
    const double scale = view->Settings.Scale;
    ScriptDrag(view, CPoint {c.Width() * 3 / 4, c.Height() * 3 / 4});
    view->OnLButtonDown(0, CPoint {c.Width() / 4, c.Height() / 4});
    EXPECT_DOUBLE_EQ(view->Settings.Scale, 2 * scale);

    view->Settings.Scale = 3e38;
    ScriptDrag(view, CPoint {c.Width() * 3 / 4, c.Height() * 3 / 4});
    view->OnLButtonDown(0, CPoint {c.Width() / 4, c.Height() / 4});
    EXPECT_EQ(view->Settings.Scale, 3.4028234663852886e38);

    // A fast move down in real-time zoom shrinks the view but keeps the scale positive.
    view->Settings.Scale = 1;
    view->MouseMode = 3;
    view->OnLButtonDown(MK_LBUTTON, CPoint {10, 0});
    view->OnMouseMove(MK_LBUTTON, CPoint {10, c.Height()});
    EXPECT_DOUBLE_EQ(view->Settings.Scale, 0.1);
}

// After the deformed-shape question is answered No the click selects nothing.
TEST_F(MouseDispatch, DeformedShapeGuardStopsTheClick)
{
    LoggingView* view = Square();
    CMainDoc* doc = view->GetDocument();
    doc->CombinationResults.resize(1);
    doc->CombinationResults[0].NodalDisplacements.resize(4);
    view->Settings.DeflectionScale = 5;
    view->Settings.ResultCombinationIndex = 7;
    Host.ExpectMessageBox(IDNO);
    view->OnLButtonDown(0, At(view, 0));
    EXPECT_EQ(MessageBoxes(), 1);
    EXPECT_EQ(view->Settings.ResultCombinationIndex, 0); // clamped and stored
    EXPECT_FALSE(IsRecordSelected(doc->Nodes[0]));
    EXPECT_EQ(view->Settings.DeflectionScale, 5);

    Host.ExpectMessageBox(IDYES);
    view->OnLButtonDown(0, At(view, 0));
    EXPECT_EQ(view->Settings.DeflectionScale, 0);
    EXPECT_FALSE(IsRecordSelected(doc->Nodes[0]));
}

// Esc while selecting posts Unselect All; freezing hides the selection from the pickers.
TEST_F(MouseDispatch, EscapeUnselectsAndFreezeThawOrphans)
{
    LoggingView* view = Square();
    CMainDoc* doc = view->GetDocument();
    doc->Beams[0].Flags = RECORD_SELECTED;
    view->OnKeyDown(VK_ESCAPE, 1, 0);
    EXPECT_TRUE(IsRecordSelected(doc->Beams[0])); // posted, not run yet
    App.PumpPending();
    EXPECT_TRUE(SelectedBeams(view).empty());

    // Freeze Selected: the selected member becomes frozen and unselected; a box over everything
    // then passes it over; Thaw brings it back unselected.
    doc->Beams[1].Flags = RECORD_SELECTED;
    Command(view, ID_FREEZE);
    EXPECT_EQ(doc->Beams[1].Flags, RECORD_FROZEN);
    CRect c;
    view->GetClientRect(&c);
    ScriptDrag(view, CPoint {c.right - 1, c.bottom - 1});
    view->OnLButtonDown(0, CPoint {1, 1});
    EXPECT_EQ(SelectedBeams(view), (std::vector<int> {1, 3, 4}));
    Command(view, ID_THAW);
    EXPECT_EQ(doc->Beams[1].Flags, 0u);

    // Freeze All Except Selected: only the former selection stays unfrozen, nothing selected.
    doc->SelectAll(0, 0);
    doc->Beams[0].Flags = RECORD_SELECTED;
    Command(view, ID_FREEZEEXCEPTSELECTED);
    EXPECT_EQ(doc->Beams[0].Flags, 0u);
    for (std::size_t i = 1; i < doc->Beams.size(); ++i)
        EXPECT_EQ(doc->Beams[i].Flags, RECORD_FROZEN);
    for (const pqNd& n : doc->Nodes)
        EXPECT_EQ(n.Flags, RECORD_FROZEN);
    Command(view, ID_THAW);

    // Orphaned nodes: member 2 lists node 2 twice, node 3 loses its members and is orphaned;
    // the old selection is cleared.
    doc->Beams[0].Flags = RECORD_SELECTED;
    doc->Beams[1].Nodes[1] = 2;
    doc->Beams[2].Nodes[0] = 4;
    Command(view, ID_SELECTORPHAN);
    EXPECT_TRUE(SelectedBeams(view).empty());
    const bool orphaned[] = {false, false, true, false};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(IsRecordSelected(doc->Nodes[i]), orphaned[i]) << i;
    EXPECT_EQ(doc->Nodes[1].RenumberTarget, 3); // members 1 and twice 2
}

} // namespace
