// Rebuilding display lists by family: order, pairs, conditional slots, the node copy and its
// deformation, recovery from a failing builder.
#include <algorithm>
#include <cmath>

#include "libs/zelTools/pqUnitTables.h"
#include "tests/view/ViewFixture.h"

namespace {

using viewtest::LoggingView;

// Each test calls Model() before anything else, because View stays null until then.
class MainViewLists : public viewtest::ViewFixture {
protected:
    // Node i gets Id i and stands at x = i, so the default model has nodes at x = 1 and x = 2.
    CMainDoc* Model(int nodes = 2)
    {
        CMainDoc* doc = NewModel();
        for (int i = 1; i <= nodes; ++i) {
            pqNd n;
            n.Id = i;
            n.x = i;
            doc->Nodes.push_back(n);
        }
        View = ViewOf(doc);
        // A camera on the model plane's -2 .. 2 square (a new model was fitted to its grid).
        View->Settings.PanX = View->Settings.PanY = 0;
        View->Settings.HalfSize = 0;
        View->Settings.Scale = 1;
        Grab(View);  // the first paint makes the context and builds everything
        // That paint has logged its own builds; with the log emptied, a test's Built holds just
        // the slots its own calls rebuild.
        View->Built.clear();
        return doc;
    }
    // How many vertices a list draws, counted in GL feedback mode.
    int Vertices(int slot)
    {
        auto* peer = View->GetGLPeer();
        EXPECT_TRUE(peer->MakeCurrent());
        // A list must fit in 4096 values: on overflow glRenderMode returns a negative count, and
        // -1 / 3 would read as an empty list.
        std::vector<GLfloat> buffer(4096);
        // GL wants the buffer named before feedback mode is entered.
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        // Feedback reports geometry after clipping, so the volume of 10 units each way must hold
        // whatever the list draws.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-10, 10, -10, 10, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glCallList(View->ListName(slot));
        // Leaving feedback mode is what yields the number of values written, so this has to come
        // before the context is released.
        const GLint size = glRenderMode(GL_RENDER);
        peer->DoneCurrent();
        // The result is approximate: one four-cornered polygon gives 2 + 4 * 3 = 14 values, and 14
        // / 3 = 4, but the tokens add up over several primitives. The tests therefore compare it
        // with zero and nothing finer.
        return size / 3;  // a rectangle's feedback is a polygon token, a count and its vertices
    }
    LoggingView* View = nullptr;
};

TEST_F(MainViewLists, FamiliesAreRebuiltInTheirOrder)
{
    Model();
    View->BuildDisplayLists(LF_ALL);
    // These are slot numbers in build order, which is not numeric: 22 to 24 come before 12, and 30
    // ends the row.
    const std::vector<int> expected = {0,  1,  2,  5,  6,  8,  22, 23, 24, 12, 13, 15, 16, 35, 33, 34,
                                       37, 17, 18, 20, 21, 25, 26, 31, 32, 38, 10, 36, 11, 27, 30};
    EXPECT_EQ(View->Built, expected);

    View->Built.clear();
    // Point loads and line loads share one slot, so either flag alone rebuilds the member-load
    // list.
    View->BuildDisplayLists(LF_POINT_LOADS);
    EXPECT_EQ(View->Built, std::vector<int> {SLOT_MEMBER_LOADS});
    View->Built.clear();
    // The flags are given in another order than the slots come out, since the rebuild sets the
    // order and not the caller.
    View->BuildDisplayLists(LF_LINE_LOADS | LF_DRAWING_GRID | LF_NODES);
    EXPECT_EQ(View->Built, (std::vector<int> {SLOT_DRAWING_GRID, SLOT_NODES, SLOT_MEMBER_LOADS}));
}

TEST_F(MainViewLists, BitFourRefreshesOnlyTheNodeCopyAndTheSelector)
{
    CMainDoc* doc = Model();
    doc->LoadCombinations = {pqLoadComb {}, pqLoadComb {}};
    doc->LoadCombinations[1].Label = "Wind";
    pqNd n;
    n.Id = 9;
    doc->Nodes.push_back(n);
    // With the selector emptied first, the count of 2 below can come only from this rebuild.
    Frame->Combo()->ResetContent();
    View->BuildDisplayLists(LF_SHELL3_SELECTION);
    EXPECT_TRUE(View->Built.empty());
    // The model's two nodes and the added node 9.
    EXPECT_EQ(View->DeformedNodes.size(), 3u);
    EXPECT_EQ(Frame->Combo()->GetCount(), 2);

    View->BuildDisplayLists(0);
    EXPECT_TRUE(View->Built.empty());
}

TEST_F(MainViewLists, ThePlainAndRenderedFormsNeverBothHoldGeometry)
{
    Model();
    // Each slot gets its own colour, so a painted pixel tells which of the two forms was shown.
    View->Quads = {{SLOT_MEMBER_LINES, 0xFF}, {SLOT_MEMBERS_RENDERED, 0xFF00}};
    View->Settings.RenderOn = 1;
    View->Settings.MemberRenderRatio = 0.8;
    View->BuildDisplayLists(LF_MEMBERS);
    EXPECT_EQ(View->Built, std::vector<int> {SLOT_MEMBERS_RENDERED});
    EXPECT_GT(Vertices(SLOT_MEMBERS_RENDERED), 0);
    EXPECT_EQ(Vertices(SLOT_MEMBER_LINES), 0);

    View->Settings.MemberRenderRatio = 0;
    View->BuildDisplayLists(LF_MEMBERS);
    // This list held geometry a moment ago, so zero here shows that switching form empties the one
    // left behind.
    EXPECT_EQ(Vertices(SLOT_MEMBERS_RENDERED), 0);
    EXPECT_GT(Vertices(SLOT_MEMBER_LINES), 0);

    // One rule for paint and rebuild: a negative or NaN value is the plain form in both.
    for (double value : {-0.5, std::nan("")}) {
        View->Settings.MemberRenderRatio = value;
        View->BuildDisplayLists(LF_MEMBERS);
        EXPECT_GT(Vertices(SLOT_MEMBER_LINES), 0);
        // Axes and grid are switched off so that they cannot colour the centre pixel tested below.
        View->Settings.ShowGlobalAxes = false;
        View->Settings.ShowDrawingGrid = false;
        const fwgl::GLImage image = Grab(View);
        // The colour 0xFF has red in its low byte while the image keeps red in its high byte, so
        // the plain form reads back as 0xFF0000; the rendered form would be green.
        EXPECT_EQ(image.Pixel(image.Width / 2, image.Height / 2) & 0xFFFFFF, 0xFF0000u) << value;
    }
}

TEST_F(MainViewLists, ResultSlotsFollowTheirFlagsAndStayStaleOtherwise)
{
    Model();
    View->Quads = {{SLOT_MEMBER_DIAGRAMS, 0xFF}};
    View->BuildDisplayLists(LF_MEMBER_DIAGRAMS);
    EXPECT_GT(Vertices(SLOT_MEMBER_DIAGRAMS), 0);

    View->Settings.ShowConcreteEnvelopes = true;
    // Without a quad a rebuilt list would come out empty, so vertices still found in slot 22 prove
    // that its builder did not run.
    View->Quads.clear();
    View->Built.clear();
    View->BuildDisplayLists(LF_MEMBER_DIAGRAMS | LF_CONTOURS);
    EXPECT_EQ(View->Built, std::vector<int> {SLOT_CONTOURS});
    EXPECT_GT(Vertices(SLOT_MEMBER_DIAGRAMS), 0) << "slot 22 keeps its old content";

    View->Settings.ShowPlateDesignContours = true;
    View->Built.clear();
    // Even a full rebuild takes the envelope and plate-design slots in place of the member
    // diagrams and the contours.
    View->BuildDisplayLists(LF_ALL);
    EXPECT_EQ(std::count(View->Built.begin(), View->Built.end(), SLOT_MEMBER_DIAGRAMS), 0);
    EXPECT_EQ(std::count(View->Built.begin(), View->Built.end(), SLOT_RC_ENVELOPES), 1);
    EXPECT_EQ(std::count(View->Built.begin(), View->Built.end(), SLOT_CONTOURS), 0);
    EXPECT_EQ(std::count(View->Built.begin(), View->Built.end(), SLOT_RC_PLATE_CONTOURS), 1);
}

TEST_F(MainViewLists, ModeShapesClampTheModeAndMoveNodesInLengthUnits)
{
    CMainDoc* doc = Model();
    doc->Units.UnitIds[0] = 4;  // the length unit and the displacement unit of examples/frame3d.trv
    doc->Units.UnitIds[7] = 2;
    // If the two factors were equal, a missing unit conversion would go unnoticed.
    ASSERT_NE(UnitConversionFactors[4], UnitConversionFactors[2]);
    doc->EigenResults.resize(3);
    for (int m = 0; m < 3; ++m)
        for (int id = 1; id <= 2; ++id) {
            pqResult6Val d;
            d.Id = id;
            // The modes shift x by 10, 20 and 30, so the result shows which mode was used.
            d.Values[0] = 10.0 * (m + 1);
            d.Values[5] = 99;  // rotations are not drawn
            doc->EigenResults[m].ModeShape.push_back(d);
        }
    View->Settings.ShowModeShape = true;
    View->Settings.ModeShapeScale = 2;
    // Index 7 is past the three modes; the rebuild brings it down to 2, the last one, and writes
    // that back to the settings.
    View->Settings.ModeIndex = 7;
    View->AnimationFactor = 0.5;
    View->BuildDisplayLists(LF_NODES);
    EXPECT_EQ(View->Settings.ModeIndex, 2);
    // Scale 2 times animation factor 0.5 is 1, so g is just the unit ratio and node 1 moves from x
    // = 1 by 30 converted units.
    const double g = UnitConversionFactors[2] / UnitConversionFactors[4] * 2 * 0.5;
    ASSERT_EQ(View->DeformedNodes.size(), 2u);
    EXPECT_DOUBLE_EQ(View->DeformedNodes[0].x, 1 + g * 30);
    EXPECT_DOUBLE_EQ(View->DeformedNodes[1].y, 0.0);

    // A node without a displacement: reported once, drawn undeformed, nothing escapes.
    doc->EigenResults[2].ModeShape.pop_back();
    const int boxes = MessageBoxes();
    doc->UpdateAllViews(nullptr, LF_NODES);
    doc->UpdateAllViews(nullptr, LF_NODES);
    EXPECT_EQ(MessageBoxes(), boxes + 1);
    // Node 1 still has its displacement, yet it is left undeformed too: one missing entry turns
    // off the deformation for it as well.
    EXPECT_EQ(View->DeformedNodes[0].x, 1.0);
}

TEST_F(MainViewLists, AFailingBuilderUndoesOnlyTheModelChangeThatBrokeIt)
{
    CMainDoc* doc = Model();
    doc->CheckPoint();
    // This stays set to the end of the test, so both rebuilds below fail in the node builder.
    View->ThrowInSlot = SLOT_NODES;

    // A view command: the message, the model repaired, the edit kept.
    pqNd extra;
    extra.Id = 50;
    doc->Nodes.push_back(extra);
    // The added node is checkpointed before the failure, which is why the repair keeps it.
    doc->CheckPoint();
    int boxes = MessageBoxes();
    View->BuildDisplayLists(LF_ALL);
    EXPECT_EQ(MessageBoxes(), boxes + 1);
    EXPECT_EQ(doc->Nodes.size(), 3u);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(std::count(View->Built.begin(), View->Built.end(), SLOT_MEMBER_LINES), 0) << "later families wait";

    // A model change that cannot be drawn is taken back.
    pqNd bad;
    bad.Id = 60;
    doc->Nodes.push_back(bad);
    boxes = MessageBoxes();
    // No checkpoint follows the adding of node 60, so the failed redraw takes the model back to
    // three nodes: the first two and node 50.
    doc->NotifyModelChanged(LF_NODES);
    EXPECT_EQ(MessageBoxes(), boxes + 1);
    EXPECT_EQ(doc->Nodes.size(), 3u);
    // The size alone would not tell which node was dropped, so the Id is looked up too.
    EXPECT_EQ(std::count_if(doc->Nodes.begin(), doc->Nodes.end(), [](const pqNd& n) { return n.Id == 60; }), 0);
}

TEST_F(MainViewLists, AModelWithoutCombinationsStillDrawsItsGrid)
{
    CMainDoc* doc = Model();
    doc->LoadCombinations.clear();
    doc->OnLoadCombinationsChanged();
    pqNd g;
    g.Id = 1;
    // The grid node sits at the origin, which the camera set in Model() puts at the image centre,
    // where the pixels are checked.
    doc->DrawingGridNodes = {g};
    View->Settings.ShowGlobalAxes = false;
    doc->UpdateAllViews(nullptr, LF_DRAWING_GRID);
    EXPECT_EQ(View->Built, std::vector<int> {SLOT_DRAWING_GRID});
    const fwgl::GLImage image = Grab(View);
    EXPECT_FALSE(
        viewtest::Drawn(image, image.Width / 2 - 2, image.Height / 2 - 2, image.Width / 2 + 2, image.Height / 2 + 2)
            .Empty());

    // With the grid flag clear, the grid list is compiled empty.
    View->Settings.ShowDrawingGrid = false;
    View->BuildDisplayLists(LF_DRAWING_GRID);
    EXPECT_EQ(Vertices(SLOT_DRAWING_GRID), 0);
}

TEST_F(MainViewLists, CommentsPrintWithTheirPlacementInTheirColour)
{
    CMainDoc* doc = Model();
    doc->CommentList = {pqComment {1, 2, 3, 17, "Roof"}};
    View->Settings.LabelFlags[19] = 1;
    View->Settings.LabelFlags[0] = 0;  // node numbers, on by default, print too
    std::vector<pqFontPrintRecord> printed;
    // The recorder writes into a local vector by reference, so the old one must be back in place
    // before this test returns.
    auto old = SetFontPrintRecorder([&](const pqFontPrintRecord& r) { printed.push_back(r); });
    View->BuildDisplayLists(LF_LABELS);
    // The second build, with the comment flag off, must add no record; the single record expected
    // below covers both builds.
    View->Settings.LabelFlags[19] = 0;
    View->BuildDisplayLists(LF_LABELS);
    // Restored ahead of the ASSERT, which would leave the function early on failure.
    SetFontPrintRecorder(old);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].Text, "Roof");
    EXPECT_EQ(printed[0].Code, 17);
    EXPECT_EQ(printed[0].Point[2], 3.0);
}

}  // namespace
