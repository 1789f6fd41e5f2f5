// Drawing by typed node ids and points: members, Shell4s, area loads and diaphragms, and what
// a pick that makes nothing leaves alone.
#include "tests/view/CommandLineFixture.h"

#include "libs/zelFEM/AnalysisInputFingerprint.h"

#include "view/CommandLine.h"

namespace cmdtest {
namespace {

using DrawingTest = CommandLineFixture;

// The tests start a drawing command with Menu and then enter node ids or points with Type. Picks
// gather in CommandState.PickedNodes until the command has enough of them: two for a member, four
// for a Shell4, area load or diaphragm, eight for a brick. The record is then added to the
// document and the views are told through a hint, which HintView keeps. Each test therefore checks
// three things together: the records made, the picks left over, which PickedIds lists by node id,
// and the hints sent. The starting command has to come first, since it sets the mode that decides
// what the picks make.
std::vector<int> PickedIds(const CMainDoc& doc)
{
    std::vector<int> ids;
    for (const pqNd& n : doc.CommandState.PickedNodes)
        ids.push_back(n.Id);
    return ids;
}

TEST_F(DrawingTest, MembersChainAndARepeatedIdIsDropped)
{
    AddNodes({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    Menu(ID_MEMBER);
    EXPECT_EQ(View->MouseMode, 9);
    EXPECT_EQ(Doc->CommandState.DrawCommand, "member");
    // Three picks give two members, because the end of one stays picked as the start of the next:
    // 1-2, then 2-3, with 3 left waiting.
    for (const char* id : {"1", "2", "3"})
        Type(id);
    ASSERT_EQ(Doc->Beams.size(), 2u);
    EXPECT_EQ(Doc->Beams[0].Nodes[0], 1);
    EXPECT_EQ(Doc->Beams[0].Nodes[1], 2);
    EXPECT_EQ(Doc->Beams[1].Nodes[0], 2);
    EXPECT_EQ(Doc->Beams[1].Nodes[1], 3);
    EXPECT_EQ(PickedIds(*Doc), std::vector<int> {3});
    EXPECT_EQ(View->Hints.back(), 0x44FEE3);

    // Without this fresh start the 3 still picked would be joined to the 5 typed next.
    Menu(ID_MEMBER);  // starts again from nothing
    Type("5");
    Type("5");
    // The second 5 would make a member from a node to itself, so it adds neither a member nor a
    // pick, though the typed line still goes into the history.
    EXPECT_EQ(Doc->Beams.size(), 2u);
    EXPECT_EQ(PickedIds(*Doc), std::vector<int> {5});
    EXPECT_EQ(History().back(), "Node Number: 5");
}

TEST_F(DrawingTest, AShell4ClosedOnItsFirstNodeIsDroppedARepeatedMiddleNodeIsNot)
{
    AddNodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    Doc->Thicknesses.push_back(Doc->Thicknesses.front());
    Doc->Thicknesses.back().Id = 2;
    // CurrentThickness is a position in the list, while the shell stores the id found there:
    // position 1 holds id 2, which is what Thick must show.
    Doc->CurrentThickness = 1;
    Menu(ID_SHELL);
    // The fourth pick equals the first and is refused, but the three before it stay, so typing 4
    // can still finish the shell.
    for (const char* id : {"1", "2", "3", "1"})
        Type(id);
    EXPECT_TRUE(Doc->Shell4s.empty());
    EXPECT_EQ(PickedIds(*Doc), (std::vector<int> {1, 2, 3}));
    Type("4");
    ASSERT_EQ(Doc->Shell4s.size(), 1u);
    EXPECT_EQ(Doc->Shell4s[0].Thick, 2);
    EXPECT_EQ(View->Hints.back(), 0x5EF2D);
    EXPECT_TRUE(Doc->CommandState.PickedNodes.empty());

    // The mode is still on, so no new menu command is needed. Unlike members, shells do not chain:
    // the picks were emptied and four new ones are required. Only closing on the first node is
    // refused, so 2 given twice in a row is accepted.
    for (const char* id : {"1", "2", "2", "3"})
        Type(id);
    ASSERT_EQ(Doc->Shell4s.size(), 2u);
    const pqShell4& second = Doc->Shell4s[1];
    EXPECT_EQ(second.Id, 2);
    EXPECT_EQ(std::vector<int>(second.Nodes, second.Nodes + 4), (std::vector<int> {1, 2, 2, 3}));
}

TEST_F(DrawingTest, TypedPointsMakeNodesAndABrick)
{
    Menu(ID_BRICK);
    // A point with @ is measured from the one before it, so the first four lines walk round the
    // square at z = 0. The absolute 0,0,1 then starts the same walk one level up.
    for (const char* p : {"0,0,0", "@1,0,0", "@0,1,0", "@-1,0,0", "0,0,1", "@1,0,0", "@0,1,0", "@-1,0,0"})
        Type(p);
    ASSERT_EQ(Doc->Nodes.size(), 8u);
    ASSERT_EQ(Doc->Bricks.size(), 1u);
    const pqBrick& brick = Doc->Bricks[0];
    EXPECT_EQ(brick.RenumberTarget, -1);
    EXPECT_EQ(std::vector<int>(brick.Nodes, brick.Nodes + 8), (std::vector<int> {1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(View->Hints.back(), 0x5EE31);
    // The nodes before were announced as new nodes, from the second on with the trace.
    EXPECT_EQ(View->Hints[View->Hints.size() - 2], 0x5EA21);
    // The seventh node adds up to 0,0,1 plus 1,0,0 plus 0,1,0, which is (1, 1, 1).
    EXPECT_DOUBLE_EQ(Doc->Nodes[6].y, 1);
    EXPECT_DOUBLE_EQ(Doc->Nodes[6].z, 1);

    // Draw Node keeps nothing picked; the node becomes the base of the next relative point.
    Menu(ID_NODE);
    Type("5,5,5");
    Type("@1,1,1");
    EXPECT_TRUE(Doc->CommandState.PickedNodes.empty());
    EXPECT_DOUBLE_EQ(Doc->Nodes.back().x, 6);
    // This is the hint of a new node without the 0x10000 part that redraws the trace: nothing
    // stays picked here, so there is no trace to draw.
    EXPECT_EQ(View->Hints.back(), 0x4EA21);
    EXPECT_EQ(Prompt(), PROMPT_COORDINATES);
}

TEST_F(DrawingTest, PicksThatMakeNothingKeepResultsAndTakeNoCheckpoint)
{
    AddNodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    // One combination with a displacement for each of the four nodes, stamped as belonging to the
    // model as it stands. The assertion makes sure these results count as a solution, or the later
    // check that they survive would prove nothing.
    Doc->CombinationResults.resize(1);
    Doc->CombinationResults[0].NodalDisplacements.resize(4);
    Doc->ResultStamps = StampsTakingResultsAsTheModels(*Doc);  // as a run would stamp them
    ASSERT_TRUE(Doc->HasStaticSolution());
    Menu(ID_SHELL);
    // Taken after the menu command, so that the comparison covers the picks alone.
    const int states = Doc->GetStateCount();
    Type("1");
    Type("2");
    Type("3");
    EXPECT_TRUE(Doc->HasStaticSolution());
    EXPECT_EQ(Doc->GetStateCount(), states);
    EXPECT_FALSE(Doc->IsModified());
    // The second and third picks redraw the trace only.
    EXPECT_EQ(std::vector<int>(View->Hints.end() - 2, View->Hints.end()), (std::vector<int> {0x10000, 0x10000}));

    // A new node is a change: results go and every list is rebuilt.
    Type("@0,0,1");
    EXPECT_FALSE(Doc->HasStaticSolution());
    // One typed line takes one checkpoint, although it is both a new node and the fourth pick of
    // the shell.
    EXPECT_EQ(Doc->GetStateCount(), states + 1);
    EXPECT_EQ(View->Hints.back(), -1);
}

TEST_F(DrawingTest, AreaLoadsGoToTheChosenCaseWithTheDialogsValues)
{
    AddNodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    pqLoadCase second;
    second.Id = 2;
    Doc->LoadCases.push_back(second);
    // Brings CaseLoads in line with the case list; the area load is later looked up there by the
    // position of its case.
    Doc->OnLoadCasesChanged();
    ASSERT_EQ(Doc->CaseLoads.size(), 2u);

    // Cancelling leaves no drawing mode behind: the view is in mode 5 and the prompt asks for a
    // command.
    Host.ExpectCancel("CAreaLoadDlg");
    Menu(ID_AREALOAD);
    EXPECT_EQ(View->MouseMode, 5);
    EXPECT_EQ(Prompt(), PROMPT_COMMAND);

    Host.ExpectOk("CAreaLoadDlg", {{"LoadCase", "1"},
                                   {"CoordSystem", "Projected"},
                                   {"Direction", "Z"},
                                   {"Distribution", "Sides BC and AD"},
                                   {"Value", "-2.5"}});
    Menu(ID_AREALOAD);
    EXPECT_EQ(Doc->CurrentLoadCase, 1);
    EXPECT_EQ(View->MouseMode, 13);
    EXPECT_EQ(Prompt(), PROMPT_NODE_OR_COORDINATES);
    // Typed in descending order to show that the load keeps its nodes as picked and does not sort
    // them.
    for (const char* id : {"4", "3", "2", "1"})
        Type(id);
    EXPECT_TRUE(Doc->CaseLoads[0].AreaLoads.empty());
    ASSERT_EQ(Doc->CaseLoads[1].AreaLoads.size(), 1u);
    const pqAreaload& load = Doc->CaseLoads[1].AreaLoads[0];
    EXPECT_EQ(load.Id, -1);
    EXPECT_EQ(std::vector<int>(load.Nodes, load.Nodes + 4), (std::vector<int> {4, 3, 2, 1}));
    EXPECT_EQ(load.CoordSystem, COORD_PROJECTED);
    EXPECT_EQ(load.Direction, 2);
    EXPECT_EQ(load.Distribution, AREA_SIDES_BC_AD);
    EXPECT_EQ(load.Value, -2.5);
    EXPECT_EQ(View->Hints.back(), 0x5EA21);

    // A load case that no longer exists: nothing is added and nothing announced.
    Doc->CurrentLoadCase = 2;
    // The current case is now one past the end of the two cases. State and hint counts are noted
    // here so that the refused load can be shown to leave no checkpoint and no announcement.
    const int states = Doc->GetStateCount();
    const std::size_t hints = View->Hints.size();
    for (const char* id : {"1", "2", "3", "4"})
        Type(id);
    EXPECT_EQ(Doc->CaseLoads[1].AreaLoads.size(), 1u);
    EXPECT_EQ(History().back(), "Area load not added: no valid load case is chosen");
    // The four picks are used up even though the load was refused, so the next pick begins a new
    // one.
    EXPECT_TRUE(Doc->CommandState.PickedNodes.empty());
    EXPECT_EQ(Doc->GetStateCount(), states);
    EXPECT_EQ(std::vector<int>(View->Hints.begin() + hints, View->Hints.end()),
              (std::vector<int> {0x10000, 0x10000, 0x10000}));  // the trace of picks 2 to 4 only
}

TEST_F(DrawingTest, DiaphragmsAtSelectedNodesOrDrawnByNodes)
{
    AddNodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    Doc->Nodes[1].Flags = RECORD_SELECTED;
    Doc->Nodes[3].Flags = RECORD_SELECTED;

    Host.ExpectOk("CDiaphragmDlg", {{"Plane", "XY"}});
    Menu(ID_DIAPHRAGM);
    ASSERT_EQ(Doc->Diaphragms.size(), 2u);
    // Each selected node gets a diaphragm of its own with that node in all four places. Positions
    // 1 and 3 in the list were selected, so the node ids are 2 and 4.
    for (int i = 0; i < 2; ++i) {
        const pqDiaphragm& d = Doc->Diaphragms[i];
        EXPECT_EQ(d.Id, -1);
        EXPECT_EQ(d.Type, DIAPHRAGM_XY);
        const int node = i == 0 ? 2 : 4;
        EXPECT_EQ(std::vector<int>(d.Nodes, d.Nodes + 4), (std::vector<int> {node, node, node, node}));
    }
    // The command clears the selection, which is why running it again below finds no node to work
    // on.
    for (const pqNd& n : Doc->Nodes)
        EXPECT_FALSE(IsRecordSelected(n));
    EXPECT_EQ(View->Hints.back(), 0x4001);

    // No node selected: nothing added, the change still announced.
    View->Hints.clear();
    Host.ExpectOk("CDiaphragmDlg", {{"Plane", "YZ"}});
    Menu(ID_DIAPHRAGM);
    EXPECT_EQ(Doc->Diaphragms.size(), 2u);
    // Comparing the whole list shows that the change is announced exactly once.
    EXPECT_EQ(View->Hints, std::vector<int> {0x4001});
    EXPECT_EQ(View->MouseMode, 5);

    // With DrawByNodes the dialog only starts a mode. The record appears at the fourth pick and is
    // of the generic type rather than one tied to a plane.
    Host.ExpectOk("CDiaphragmDlg", {{"DrawByNodes", "1"}});
    Menu(ID_DIAPHRAGM);
    EXPECT_EQ(View->MouseMode, 14);
    EXPECT_EQ(Doc->CommandState.DrawCommand, "diaphragm");
    for (const char* id : {"1", "2", "3", "4"})
        Type(id);
    ASSERT_EQ(Doc->Diaphragms.size(), 3u);
    EXPECT_EQ(Doc->Diaphragms[2].Type, DIAPHRAGM_GENERIC);
    EXPECT_EQ(Doc->Diaphragms[2].Nodes[3], 4);
    EXPECT_EQ(View->Hints.back(), 0x5EA21);
}

TEST_F(DrawingTest, TheDistanceModeShowsItsResultInTheStatusBar)
{
    AddNodes({{0, 0, 0}, {3, 4, 0}});
    Bar().SetPrompt(PROMPT_NODE_OR_COORDINATES);
    Menu(ID_DISTANCE);
    EXPECT_EQ(View->MouseMode, 30);
    Type("1");
    Type("2");
    // The two nodes form a 3-4-5 triangle: the distance is 5 and the angle in the plane is
    // atan(4/3), or 53.1301 degrees. Both lie at z = 0, so the angle from the plane is 0.
    EXPECT_EQ(Frame->GetStatusBar().GetPaneText(0).str(),
              "Dist: 5, Angle in XY Plane: 53.1301, Angle from XY Plane: 0; DX: 3, DY: 4, DZ: 0");
    // The second pick ends the measurement and clears both. Measuring changes nothing in the
    // model, so there is no modified mark and no hint, not even for a trace.
    EXPECT_TRUE(Doc->CommandState.PickedNodes.empty());
    EXPECT_FALSE(Doc->IsModified());
    EXPECT_TRUE(View->Hints.empty());
}

}  // namespace
}  // namespace cmdtest
