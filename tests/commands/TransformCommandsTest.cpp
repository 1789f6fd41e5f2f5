// Move, Rotate, Scale and Switch Coordinates: the coordinates of the selected nodes only, the
// hint and checkpoint, the merge, and a failure in the merge that puts the move back.
#include <cmath>
#include <stdexcept>

#include "commands/TransformCommands.h"
#include "tests/commands/CopyCommandFixture.h"

namespace {

using Values = HeadlessDialogHost::Values;

class TransformCommands : public trelvo::test::EditCommandTest {
protected:
    // Node 1 at (1, 0, 5) selected, node 2 at (2, 1, 0), member 1 between them.
    void BuildPair()
    {
        StructBuilder b(Doc);
        b.Node(1, 1, 0, 5).Flags = RECORD_SELECTED;
        b.Node(2, 2, 1, 0);
        b.Beam(1, 1, 2);
    }
};

}  // namespace

// Node 1 starts at (1, 0, 5). Choice 0 exchanges x and z, choice 1 does the same with the new z
// negated, and choices 2 and 3 bring z into y. The star in the expected text shows that node 1
// stays selected; node 2, unselected, must not change.
TEST_F(TransformCommands, SwitchChoicesExchangeTheAxesOfSelectedNodes)
{
    const struct {
        const char* choice;
        const char* expected;
    } cases[] = {
        {"0", "N 1 5 0 1 *\nN 2 2 1 0\nB 1: 1 2\n"},
        {"1", "N 1 5 0 -1 *\nN 2 2 1 0\nB 1: 1 2\n"},
        {"2", "N 1 1 5 0 *\nN 2 2 1 0\nB 1: 1 2\n"},
        {"3", "N 1 1 5 0 *\nN 2 2 1 0\nB 1: 1 2\n"},
    };
    for (const auto& c : cases) {
        // Each choice starts from a fresh pair, as the previous one has already changed node 1.
        Doc.DeleteContents();
        BuildPair();
        Start();
        Host.ExpectOk("CSwitchCoordintesDlg", {{"Switch", c.choice}});
        Run(ID_SWITCH);
        ExpectOneEdit(-1);
        EXPECT_EQ(Lists(), c.expected) << c.choice;
    }
    // Nothing selected: still one notification.
    Doc.SelectAll(0, 0);
    Start();
    Host.ExpectOk("CSwitchCoordintesDlg", {{"Switch", "1"}});
    Run(ID_SWITCH);
    ExpectOneEdit(-1);
}

TEST_F(TransformCommands, MoveTakesOnlySelectedNodesAndMergesOntoAnExistingOne)
{
    BuildPair();
    // Only the member is selected here. That does not select its end nodes, so the move has
    // nothing to act on.
    Doc.Nodes[0].Flags = 0;
    Doc.Beams[0].Flags = RECORD_SELECTED;
    Start();
    Host.ExpectOk("CMoveDlg", {{"Dx", "1"}});
    Run(ID_MOVE);
    ExpectNoEdit();

    Doc.Nodes[0].Flags = RECORD_SELECTED;
    Doc.Beams[0].Flags = 0;
    // Node 3 waits at (4, 0, 5), exactly where node 1 arrives after Dx = 3. The merge keeps the
    // lower id 1 at that place, and the node ends up deselected.
    StructBuilder(Doc).Node(3, 4, 0, 5);
    Start();
    Host.ExpectOk("CMoveDlg", {{"Dx", "3"}, {"Merge", "1"}});
    Run(ID_MOVE);
    ExpectOneEdit(-1);
    EXPECT_EQ(Lists(), "N 1 4 0 5\nN 2 2 1 0\nB 1: 1 2\n");
}

TEST_F(TransformCommands, AFailureInTheMergeAfterMovePutsTheNodesBack)
{
    BuildPair();
    Start();
    // The probe throws only at the step named "merge", when the nodes have already moved, so the
    // command has a real change to put back.
    EditFailureProbe = [](const char* at) {
        if (std::string(at) == "merge")
            throw std::runtime_error("injected");
    };
    Host.ExpectOk("CMoveDlg", {{"Dx", "3"}, {"Merge", "1"}});
    Run(ID_MOVE);
    ExpectNoEdit();
}

// Calls the engines on a bare structure, without document or dialogs. Each returns the number of
// nodes it changed; node 2 starts at the same point as node 1 but is not selected, so the count
// must be 1.
TEST(TransformEngines, RotateAndScaleChangeSelectedNodesAboutTheCentre)
{
    CpqStruct m;
    StructBuilder b(m);
    b.Node(1, 2, 1, 0).Flags = RECORD_SELECTED;
    b.Node(2, 2, 1, 0);
    const double centre[3] = {1, 1, 0};
    EXPECT_EQ(RotateSelectedNodes(m, centre, 90, 2), 1);
    // Turned through 1.57079637 rad, a little past a right angle.
    EXPECT_NEAR(m.Nodes[0].x, 1 + std::cos(90 * 0.017453293), 1e-12);
    // Relative to the centre (1, 1, 0) node 1 is at (1, 0), so after the turn its offset is the
    // cosine and sine of the angle.
    EXPECT_NEAR(m.Nodes[0].y, 1 + std::sin(90 * 0.017453293), 1e-12);
    // The factor's angle error, 4.3e-8 rad, moves the node that far from the exact (1, 2, 0).
    EXPECT_NEAR(m.Nodes[0].x, 1, 5e-8);
    EXPECT_NEAR(m.Nodes[0].y, 2, 1e-8);
    EXPECT_EQ(m.Nodes[1].x, 2);

    const double origin[3] = {0, 0, 0};
    const double factor[3] = {2, 1, 1};
    // Clearing the whole record also removes its id and selection, so both are set again below.
    m.Nodes[0] = {};
    m.Nodes[0].Id = 1, m.Nodes[0].x = 3, m.Nodes[0].y = 4, m.Nodes[0].z = 5, m.Nodes[0].Flags = RECORD_SELECTED;
    // Scaling about the origin doubles x from 3 to 6; the factors of 1 leave y and z alone.
    EXPECT_EQ(ScaleSelectedNodes(m, origin, factor), 1);
    EXPECT_EQ(m.Nodes[0].x, 6);
    EXPECT_EQ(m.Nodes[0].y, 4);
    EXPECT_EQ(m.Nodes[0].z, 5);
    EXPECT_EQ(m.Nodes[1].x, 2);
}

TEST_F(TransformCommands, RotateKeepsItsMergeChoiceAndStartsAgainFromAngleZeroAboutZ)
{
    BuildPair();
    // The picked point becomes (1, 0, 5), the position of node 1, and serves as the centre of
    // rotation.
    Doc.CommandState.PickedPoint[0] = 1;
    Doc.CommandState.PickedPoint[2] = 5;
    Start();
    Host.ExpectOk("CRotateDlg", {{"Angle", "30"}, {"Axis", "0"}, {"Merge", "1"}});
    Run(ID_ROTATE);
    ExpectOneEdit(-1);
    // Node 1 was the centre: it stays.
    EXPECT_EQ(Lists(), "N 1 1 0 5\nN 2 2 1 0\nB 1: 1 2\n");
    // After the command the angle and axis return to 0 and 2, the merge choice stays, and the
    // picked point is used up.
    EXPECT_EQ(Doc.RotateDlg.Angle, 0.0);
    EXPECT_EQ(Doc.RotateDlg.Axis, 2);
    EXPECT_EQ(Doc.RotateDlg.Merge, 1);
    for (double v : Doc.CommandState.PickedPoint)
        EXPECT_EQ(v, 0.0);
}

// The picked point is shared between commands: cancelling the scale must leave it for the rotation
// that follows, where it arrives as the dialog's point.
TEST_F(TransformCommands, CancelKeepsThePickedPointForTheNextCommand)
{
    BuildPair();
    Doc.CommandState.PickedPoint[0] = 1, Doc.CommandState.PickedPoint[1] = 2, Doc.CommandState.PickedPoint[2] = 3;
    Start();
    Host.ExpectCancel("CScaleCoordinateDlg");
    Run(ID_SCALE);
    ExpectNoEdit();
    EXPECT_EQ(Doc.CommandState.PickedPoint[1], 2.0);
    Host.ExpectOk("CRotateDlg", {{"Angle", "0"}});
    Run(ID_ROTATE);
    EXPECT_EQ(Doc.RotateDlg.Point[0], 1.0);
    EXPECT_EQ(Doc.RotateDlg.Point[1], 2.0);
    EXPECT_EQ(Doc.RotateDlg.Point[2], 3.0);
}

// With x centred on 1 and doubled, node 1 stays at 1 and node 2 goes from 2 to 3. The factor -1
// mirrors y, and the factor 0 is accepted and flattens z from 5 to 0. Both nodes end up
// deselected.
TEST_F(TransformCommands, ScaleAboutTheCentreChangesSelectedNodesOnly)
{
    BuildPair();
    Doc.Nodes[1].Flags = RECORD_SELECTED;
    Start();
    Host.ExpectOk("CScaleCoordinateDlg", {{"CentreX", "1"}, {"FactorX", "2"}, {"FactorY", "-1"}, {"FactorZ", "0"}});
    Run(ID_SCALE);
    ExpectOneEdit(-1);
    EXPECT_EQ(Lists(), "N 1 1 0 0\nN 2 3 -1 0\nB 1: 1 2\n");
}
