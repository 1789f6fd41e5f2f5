// The command-line interpreter: keywords, scripts of typed lines, typing errors, quick drawing
// and the distance between two nodes.
#include "tests/view/CommandLineFixture.h"

#include "view/CommandLine.h"

namespace cmdtest {
namespace {

using CommandLineTest = CommandLineFixture;

// Converts the plain strings read from a file into the CString elements that History() is compared
// with. The order is kept, and a blank line stays an element of its own, so the comparison is
// exact line by line.
std::vector<CString> Lines(const std::vector<std::string>& lines)
{
    return {lines.begin(), lines.end()};
}

// The script and its expected history come from files, while the resulting model is spelled out
// here. The checks after the loops look at the state left behind once the last line has run.
TEST_F(CommandLineTest, AScriptDrawsATwoBayPortal)
{
    RunScript("portal");
    EXPECT_EQ(History(), Lines(ReadLines("portal.history")));

    const double expectedNodes[][3] = {{0, 0, 0}, {0, 3, 0}, {4, 3, 0}, {8, 3, 0}, {8, 0, 0}, {4, 0, 0}};
    // The size is asserted, not just expected, because the loop below indexes six elements and
    // must not run on a shorter vector.
    ASSERT_EQ(Doc->Nodes.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const pqNd& n = Doc->Nodes[i];
        EXPECT_EQ(n.Id, i + 1);
        EXPECT_EQ(n.RenumberTarget, -1);
        EXPECT_EQ(n.Flags, 0u);
        EXPECT_DOUBLE_EQ(n.x, expectedNodes[i][0]);
        EXPECT_DOUBLE_EQ(n.y, expectedNodes[i][1]);
        EXPECT_DOUBLE_EQ(n.z, expectedNodes[i][2]);
    }
    // Members 1 to 4 follow the nodes in a chain, 1-2-3-4-5. The fifth runs from node 6 at (4, 0,
    // 0) up to the existing node 3 at (4, 3, 0), so five members need only six nodes.
    const int expectedMembers[][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {6, 3}};
    ASSERT_EQ(Doc->Beams.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const pqBm& m = Doc->Beams[i];
        EXPECT_EQ(m.Id, i + 1);
        EXPECT_EQ(m.Nodes[0], expectedMembers[i][0]);
        EXPECT_EQ(m.Nodes[1], expectedMembers[i][1]);
        EXPECT_EQ(m.Mat, 1);
        EXPECT_EQ(m.Sect, 1);
    }
    // Member 5 ended at node 3, and that node alone stays picked. Its coordinates (4, 3, 0) are
    // also the last picked point checked below.
    ASSERT_EQ(Doc->CommandState.PickedNodes.size(), 1u);
    EXPECT_EQ(Doc->CommandState.PickedNodes[0].Id, 3);
    EXPECT_EQ(Doc->CommandState.LastPickedPoint[0], 4);
    EXPECT_EQ(Doc->CommandState.LastPickedPoint[1], 3);
    EXPECT_EQ(Doc->CommandState.LastPickedPoint[2], 0);
    EXPECT_EQ(Doc->CommandState.LastCommand, "member");
    // Mode and prompt are still those of the member command: the end of the script does not cancel
    // it.
    EXPECT_EQ(View->MouseMode, 9);
    EXPECT_EQ(Prompt(), PROMPT_NODE_OR_COORDINATES);
    EXPECT_EQ(Text(), PROMPT_NODE_OR_COORDINATES);
}

TEST_F(CommandLineTest, KeywordsAndAliasesArePostedUnderTheirKeyword)
{
    // The three spellings cover letter case, the one-letter alias and surrounding blanks.
    for (const char* typed : {"NODE", "n", " node "}) {
        SCOPED_TRACE(typed);
        // Mode, last command and history are set to other values on each pass, so the results
        // below can only come from this typed line and not from the pass before.
        View->MouseMode = 5;
        Doc->CommandState.LastCommand = "qshell";
        Doc->CommandState.History.clear();
        Type(typed);
        EXPECT_EQ(View->MouseMode, 8);  // 32864 ran
        EXPECT_EQ(Doc->CommandState.LastCommand, "node");
        EXPECT_EQ(History(), std::vector<CString> {"node"});  // the echo's line only
        EXPECT_EQ(Prompt(), PROMPT_COORDINATES);
        // Cancelling brings back the command prompt. Without it the next spelling would be read as
        // coordinates instead of a keyword.
        Menu(ID_CANCEL_COMMAND);
    }
    // "select" runs but never becomes the last command, typed or echoed.
    Doc->CommandState.LastCommand = "node";
    Type("select");
    Type("sel");
    EXPECT_EQ(Doc->CommandState.LastCommand, "node");
    Menu(ID_SELECT);
    EXPECT_EQ(Doc->CommandState.LastCommand, "node");
    EXPECT_EQ(History().back(), "select");

    // The prompt is recognised without regard to case.
    Menu(ID_CANCEL_COMMAND);
    // The whole edit text is set here, prompt included and in capitals, so the prompt has to be
    // stripped before "qb" can be looked up.
    Bar().CommandEdit.SetWindowText("COMMAND: qb");
    Peer->PressKey(VK_RETURN, 0);
    // The keyword's command is posted, not run at once, so the queue is pumped before the prompt
    // is read.
    App.PumpPending();
    EXPECT_EQ(Prompt(), PROMPT_8_NODES);
    Menu(ID_CANCEL_COMMAND);

    // An empty line posts the last command again.
    Doc->CommandState.LastCommand = "qmember";
    Type("");
    EXPECT_EQ(Prompt(), PROMPT_2_NODES);
    EXPECT_EQ(Doc->CommandState.DrawCommand, "qmember");
}

TEST_F(CommandLineTest, RepeatLastCommandPostsItAgain)
{
    Doc->CommandState.LastCommand = "qs";  // an alias is looked up too
    Menu(ID_REPEAT_LAST_COMMAND);
    EXPECT_EQ(Prompt(), PROMPT_4_NODES);
    // An unknown last command posts nothing, so the prompt of the quick shell command stays.
    Doc->CommandState.LastCommand = "nothing";
    Menu(ID_REPEAT_LAST_COMMAND);
    EXPECT_EQ(Prompt(), PROMPT_4_NODES);
}

// Each typing error writes one line and leaves the model, the last command and the prompt.
TEST_F(CommandLineTest, TypingErrorsWriteOneLineAndChangeNothing)
{
    AddNodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    Doc->DataOptions.ModelTolerance = 0.01;
    struct Case {
        const char* prompt;
        const char* typed;
        const char* line;
        bool pickNode1 = false;  // node 1 picked last by the running command
    };
    // The prompt decides how a line is read. With the tolerance of 0.01, 1.005,0,0 lies 0.005 from
    // node 2 and is refused as a new node. At the node-or-coordinates prompt 0.005,0,0 resolves to
    // node 1, which is already the start of the element. For node lists the count is checked
    // before the ids: 1,2,3 fails on its number, 1,2,3,3 on the repeated node.
    const Case cases[] = {
        {PROMPT_COMMAND, "frobnicate", "Command: frobnicate (Invalid)"},
        {PROMPT_COMMAND, "", "Command:  (Invalid)"},  // no last command
        {PROMPT_COORDINATES, "1,2", "Invalid coordinates: 1,2"},
        {PROMPT_COORDINATES, "1.005,0,0", "Invalid coordinates: 1.005,0,0 (too close to an existing node)"},
        {PROMPT_COORDINATES, "@0,1,0", "Invalid coordinates: @0,1,0 (too close to an existing node)"},
        {PROMPT_NODE_OR_COORDINATES, "x", "Invalid coordinates: x"},
        {PROMPT_NODE_OR_COORDINATES, "9", "Invalid coordinates: 9"},
        {PROMPT_NODE_OR_COORDINATES, "0.005,0,0", "Invalid coordinates: 0.005,0,0 (duplicate element nodes)", true},
        {PROMPT_2_NODES, "a", "Invalid nodes: a"},
        {PROMPT_2_NODES, "1,2,3", "Invalid number of nodes: 1,2,3"},
        {PROMPT_2_NODES, "1,9", "Invalid or nonexistent node(s) specified: 1,9"},
        {PROMPT_2_NODES, "1 1", "Invalid or nonexistent node(s) specified: 1 1"},
        {PROMPT_4_NODES, "1,2,3", "Invalid number of nodes: 1,2,3"},
        {PROMPT_4_NODES, "1,2,3,3", "Invalid or nonexistent node(s) specified: 1,2,3,3"},
        {PROMPT_8_NODES, "1,2,3,4", "Invalid number of nodes: 1,2,3,4"},
        {PROMPT_DISTANCE_NODES, "1-2", "Invalid nodes: 1-2"},
        {PROMPT_DISTANCE_NODES, "1", "Invalid number of nodes: 1"},
        {PROMPT_DISTANCE_NODES, "9,1", "Nonexistent node(s) specified: 9,1"},
    };
    // One snapshot serves all rows, since no row may change the model.
    const std::string model = ModelText();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prompt) + c.typed);
        View->MouseMode = 9;
        Bar().SetPrompt(c.prompt);
        // With no last command an empty line has nothing to repeat and is reported as invalid.
        Doc->CommandState.LastCommand = "";
        Doc->CommandState.History.clear();
        if (c.pickNode1)
            Doc->CommandState.PickedNodes = {Doc->Nodes[0]};
        // The count of hints is compared after typing, so a refused line must not trigger a view
        // update either.
        const LPARAM before = View->Hints.size();
        Type(c.typed);
        EXPECT_EQ(History(), std::vector<CString> {c.line});
        EXPECT_EQ(Prompt(), c.prompt);
        EXPECT_EQ(Text(), c.prompt);
        EXPECT_EQ(Doc->CommandState.LastCommand, "");
        EXPECT_EQ(ModelText(), model);
        EXPECT_EQ(static_cast<LPARAM>(View->Hints.size()), before);
        EXPECT_FALSE(Doc->IsModified());
    }
}

TEST_F(CommandLineTest, QuickDrawMakesElementsOfTheCurrentProperties)
{
    // Node 8 lies at z = 2, not 1, so that the last picked point after the brick can be told from
    // the other nodes.
    AddNodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 2}});
    // Properties to refer to: material 2, section 3 and thickness 4 are the current ones.
    for (int id = 2; id <= 4; ++id) {
        Doc->Materials.push_back(Doc->Materials.front());
        Doc->Materials.back().Id = id;
        Doc->Sections.push_back(Doc->Sections.front());
        Doc->Sections.back().Id = id;
        Doc->Thicknesses.push_back(Doc->Thicknesses.front());
        Doc->Thicknesses.back().Id = id;
    }
    // The current properties are zero-based positions in the tables, not ids: position 1 holds
    // material 2, position 2 section 3 and position 3 thickness 4. The three differ so that a
    // mix-up between tables shows.
    Doc->CurrentMaterial = 1;
    Doc->CurrentSection = 2;
    Doc->CurrentThickness = 3;
    Doc->CommandState.LastCommand = "";

    Type("qm");
    Type("3, 5");
    ASSERT_EQ(Doc->Beams.size(), 1u) << ::testing::PrintToString(History());
    EXPECT_EQ(Doc->Beams[0].Id, 1);
    EXPECT_EQ(Doc->Beams[0].Nodes[0], 3);
    EXPECT_EQ(Doc->Beams[0].Nodes[1], 5);
    EXPECT_EQ(Doc->Beams[0].Mat, 2);
    EXPECT_EQ(Doc->Beams[0].Sect, 3);
    EXPECT_EQ(View->Hints.back(), 0x4434C2);
    EXPECT_EQ(Doc->CommandState.LastCommand, "qmember");
    EXPECT_EQ(Prompt(), PROMPT_2_NODES);
    EXPECT_DOUBLE_EQ(Doc->CommandState.LastPickedPoint[2], 1);  // node 5, the last typed
    EXPECT_EQ(History().back(), "Nodes3, 5");

    // Refused: one node twice, three ids.
    Type("1 1");
    Type("1,2,3");
    EXPECT_EQ(Doc->Beams.size(), 1u);

    // At a node prompt the empty line is not a repeat, even though "qmember" is the last command
    // by now.
    Type("");  // an empty line is not a node list
    EXPECT_EQ(History().back(), "Invalid nodes: ");

    // The existing shell has id 7, so the new one must get 8, the highest id plus one; counting
    // the shells would give 2.
    Doc->Shell4s.push_back(pqShell4 {.Id = 7, .Nodes = {1, 2, 3, 4}});
    Menu(ID_QSHELL);
    // Typed in descending order to show that the nodes are stored as typed, not sorted.
    Type("4 3 2 1");
    ASSERT_EQ(Doc->Shell4s.size(), 2u);
    const pqShell4& shell = Doc->Shell4s.back();
    EXPECT_EQ(shell.Id, 8);
    EXPECT_EQ(std::vector<int>(shell.Nodes, shell.Nodes + 4), (std::vector<int> {4, 3, 2, 1}));
    EXPECT_EQ(shell.Mat, 2);
    EXPECT_EQ(shell.Thick, 4);
    EXPECT_EQ(View->Hints.back(), 0x4250C);
    EXPECT_EQ(Doc->CommandState.LastCommand, "qshell");
    EXPECT_DOUBLE_EQ(Doc->CommandState.LastPickedPoint[0], 0);  // node 1

    Menu(ID_QBRICK);
    Type("1,2,3,4,5,6,7,8");
    ASSERT_EQ(Doc->Bricks.size(), 1u);
    const pqBrick& brick = Doc->Bricks[0];
    EXPECT_EQ(brick.Id, 1);
    EXPECT_EQ(brick.Nodes[7], 8);
    EXPECT_EQ(brick.Mat, 2);
    EXPECT_EQ(View->Hints.back(), 0x40410);
    EXPECT_DOUBLE_EQ(Doc->CommandState.LastPickedPoint[2], 2);  // node 8
    EXPECT_EQ(Prompt(), PROMPT_8_NODES);
    EXPECT_EQ(View->MouseMode, 5);  // quick drawing leaves the mode alone

    // A relative point after quick drawing starts from the last typed node.
    Menu(ID_NODE);
    // Node 8 at (0, 1, 2) plus (1, 0, 0) gives (1, 1, 2).
    Type("@1,0,0");
    EXPECT_DOUBLE_EQ(Doc->Nodes.back().x, 1);
    EXPECT_DOUBLE_EQ(Doc->Nodes.back().z, 2);
}

TEST_F(CommandLineTest, DistanceBetweenTwoNodesWritesThreeLines)
{
    AddNodes({{1, 1, 1}, {4, 5, 13}, {1, 0, 1}});
    Menu(ID_DISTANCE_TWO_NODES);
    EXPECT_EQ(Prompt(), PROMPT_DISTANCE_NODES);
    Type("1,2");
    // The same node twice is accepted here, unlike in quick drawing, and gives zeros throughout.
    Type("2 2");
    Type("1 3");
    // Nodes 1 and 2 differ by (3, 4, 12): the length is 13, the angle in the plane atan2(4, 3) =
    // 53.1301 and the angle from it atan2(12, 5) = 67.380135, the only figure with six decimals.
    // From node 1 to 3 only y falls, so the deltas and the angle keep their sign.
    const std::vector<CString> expected = {
        "Nodes1,2",
        "Distance = 13.0000, Angle in XY Plane = 53.1301, Angle from XY Plane = 67.380135",
        "Delta X = 3.0000, Delta Y = 4.0000, Delta Z = 12.0000",
        "Nodes2 2",
        "Distance = 0.0000, Angle in XY Plane = 0.0000, Angle from XY Plane = 0.000000",
        "Delta X = 0.0000, Delta Y = 0.0000, Delta Z = 0.0000",
        "Nodes1 3",
        "Distance = 1.0000, Angle in XY Plane = -90.0000, Angle from XY Plane = 0.000000",
        "Delta X = 0.0000, Delta Y = -1.0000, Delta Z = 0.0000",
    };
    // Three queries of three lines each; whatever the command wrote before them is left out.
    std::vector<CString> lines(History().end() - 9, History().end());
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(Prompt(), PROMPT_DISTANCE_NODES);
    EXPECT_FALSE(Doc->IsModified());

    // Enabled only while the command bar shows.
    CCmdUI state(ID_DISTANCE_TWO_NODES);
    state.DoUpdate(Frame);
    EXPECT_TRUE(state.m_enabled);
    Bar().ShowPane(FALSE);
    state.DoUpdate(Frame);
    EXPECT_FALSE(state.m_enabled);
}

TEST_F(CommandLineTest, CancelAndSelectModeEndTheDrawing)
{
    AddNodes({{0, 0, 0}});
    Menu(ID_MEMBER);
    Type("1");
    ASSERT_EQ(Doc->CommandState.PickedNodes.size(), 1u);
    Menu(ID_CANCEL_COMMAND);
    EXPECT_EQ(View->MouseMode, 5);
    EXPECT_EQ(Prompt(), PROMPT_COMMAND);
    EXPECT_TRUE(Doc->CommandState.PickedNodes.empty());
    // The document counts as modified although the member was never finished.
    EXPECT_TRUE(Doc->IsModified());

    View->MouseMode = 9;
    Menu(ID_SELECT_MODE);
    EXPECT_EQ(View->MouseMode, 5);
}

}  // namespace
}  // namespace cmdtest
