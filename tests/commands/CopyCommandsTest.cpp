// Duplicate, Array and Mirror through the document's routing with scripted dialogs: the lists
// after, the hint, one checkpoint per completed command and none otherwise, refusals, and a
// failure part-way that leaves the model text as it was.
#include <stdexcept>

#include "tests/commands/CopyCommandFixture.h"

namespace {

using Values = HeadlessDialogHost::Values;

class CopyCommands : public trelvo::test::EditCommandTest {
protected:
    // Nodes 1..4 on a line at x = 0..3, members 1 (1-2) and 2 (2-3), a support at node 1.
    void BuildLine()
    {
        StructBuilder b(Doc);
        for (int i = 1; i <= 4; ++i)
            b.Node(i, i - 1, 0, 0);
        b.Beam(1, 1, 2);
        b.Beam(2, 2, 3);
        b.Support(1);
    }
};

}  // namespace

TEST_F(CopyCommands, DuplicateCopiesDeselectsAndTakesOneCheckpoint)
{
    BuildLine();
    // Member 1 brings node 2 along although that node is not selected. Node 1 is selected itself,
    // so its support is copied too. The copies of nodes 1 and 2 become 5 and 6, above the largest
    // id of 4.
    Doc.Beams[0].Flags = RECORD_SELECTED;
    SelectNodes({1});
    Start();
    Host.ExpectOk("CCopyDlg", {{"Dy", "3"}, {"Merge", "0"}});
    Run(ID_DUPLICATE);
    ExpectOneEdit(-1);
    EXPECT_EQ(Lists(), "N 1 0 0 0\nN 2 1 0 0\nN 3 2 0 0\nN 4 3 0 0\nN 5 0 3 0\nN 6 1 3 0\nB 1: 1 2\nB 2: 2 3\n"
                       "B 3: 5 6\nSU 1 111111\nSU 5 111111\n");
}

TEST_F(CopyCommands, DuplicateInPlaceWithMergeGivesBackTheStartingText)
{
    BuildLine();
    Doc.SelectAll(1, 0);
    Start();
    Doc.SelectAll(0, 0);
    // The command ends with nothing selected, so the reference text is taken in that state and the
    // selection is put back afterwards. The copies land on their sources, and the merge folds them
    // in again.
    Before = ModelText();
    Doc.SelectAll(1, 0);
    Host.ExpectOk("CCopyDlg", {{"Merge", "1"}});
    Run(ID_DUPLICATE);
    ExpectOneEdit(-1);
    EXPECT_EQ(ModelText(), Before);
}

TEST_F(CopyCommands, NothingSelectedStillNotifies)
{
    BuildLine();
    Start();
    Host.ExpectOk("CCopyDlg", {{"Dx", "1"}});
    Run(ID_DUPLICATE);
    // An empty selection still counts as a completed edit: one hint and one checkpoint, with the
    // text unchanged.
    ExpectOneEdit(-1);
    EXPECT_EQ(ModelText(), Before);
}

TEST_F(CopyCommands, CancelAndRefusalsLeaveNoTrace)
{
    BuildLine();
    SelectNodes({1, 2});
    Start();
    for (UINT id : {ID_DUPLICATE, ID_ARRAY, ID_MIRROR}) {
        const char* dialog = id == ID_DUPLICATE ? "CCopyDlg" : id == ID_ARRAY ? "CArrayDlg" : "CMirrorDlg";
        Host.ExpectCancel(dialog);
        Run(id);
    }
    ExpectNoEdit();

    // More than 10000 array copies: the dialog refuses the number.
    Host.ExpectOk("CArrayDlg", {{"Copies", "10001"}});
    EXPECT_THROW(Run(ID_ARRAY), DialogScriptError);
    // Drops whatever the refused dialog left in the script, so that ScriptDone can hold in the
    // check that follows.
    Host.ClearScript();
    ExpectNoEdit();

    // Ids past 2^31 - 1: a message, nothing changed.
    Doc.Nodes.back().Id = 2147483600;
    // With node 1 as the lowest selected id the shift is 2147483600, so the copy of this node
    // would need id 4294967200.
    Doc.Nodes.back().Flags |= RECORD_SELECTED;
    // The new id and flag are part of the starting state here, so the reference is taken again.
    Before = ModelText();
    Host.ClearRecords();
    Host.ExpectOk("CArrayDlg", {{"Copies", "2"}, {"Dx", "1"}});
    Run(ID_ARRAY);
    ExpectNoEdit();
    ASSERT_EQ(Host.Records().size(), 2u);
    EXPECT_EQ(Host.Records()[1].kind, HeadlessDialogHost::Record::Kind::MessageBox);
    EXPECT_NE(std::string(Host.Records()[1].name).find("2147483647"), std::string::npos);
}

TEST_F(CopyCommands, ArrayNumbersEachCopyAboveThePreviousOne)
{
    StructBuilder b(Doc);
    b.Node(1, 0, 0, 0);
    b.Node(2, 0, 1, 0);
    SelectNodes({1, 2});
    Start();
    // Each copy moves the ids up by 2: nodes 1 and 2 give 3 and 4, then 5 and 6, then 7 and 8.
    // Merge is on, but no nodes coincide.
    Host.ExpectOk("CArrayDlg", {{"Copies", "3"}, {"Dx", "1"}, {"Merge", "1"}});
    Run(ID_ARRAY);
    ExpectOneEdit(-1);
    EXPECT_EQ(Lists(), "N 1 0 0 0\nN 2 0 1 0\nN 3 1 0 0\nN 4 1 1 0\nN 5 2 0 0\nN 6 2 1 0\nN 7 3 0 0\nN 8 3 1 0\n");
}

TEST_F(CopyCommands, ArrayCopiesShell3sAndZeroCopiesOnlyDeselects)
{
    StructBuilder b(Doc);
    b.Node(1, 0, 0, 0);
    b.Node(2, 1, 0, 0);
    b.Node(3, 0, 1, 0);
    pqShell3 s;
    s.Id = 1, s.Nodes[0] = 1, s.Nodes[1] = 2, s.Nodes[2] = 3;
    s.Flags = RECORD_SELECTED;
    Doc.Shell3s.push_back(s);
    Start();
    Host.ExpectOk("CArrayDlg", {{"Copies", "0"}});
    Run(ID_ARRAY);
    ExpectOneEdit(-1);
    EXPECT_EQ(Doc.Shell3s[0].Flags & RECORD_SELECTED, 0u);

    // The run with zero copies deselected the triangle, so it is selected again; the hints and
    // checkpoint count are reset because ExpectOneEdit measures from them.
    Doc.Shell3s[0].Flags = RECORD_SELECTED;
    View.Hints.clear();
    States = Doc.GetStateCount();
    Host.ExpectOk("CArrayDlg", {{"Copies", "2"}, {"Dz", "3"}, {"Merge", "0"}});
    Run(ID_ARRAY);
    ExpectOneEdit(-1);
    EXPECT_EQ(Lists(), "N 1 0 0 0\nN 2 1 0 0\nN 3 0 1 0\nN 4 0 0 3\nN 5 1 0 3\nN 6 0 1 3\nN 7 0 0 6\nN 8 1 0 6\n"
                       "N 9 0 1 6\nS3 1: 1 2 3\nS3 2: 4 5 6\nS3 3: 7 8 9\n");
}

TEST_F(CopyCommands, MirrorWithMergeJoinsTheSharedPlane)
{
    BuildLine();
    Doc.Beams[0].Flags = Doc.Beams[1].Flags = RECORD_SELECTED;
    Start();
    // The mirror takes x to 4 - x, so nodes 1, 2, 3 get copies 5, 6, 7 at x = 4, 3, 2. The merge
    // joins 7 to 3 and 6 to the unselected node 4, which leaves members 5-4 and 4-3.
    Host.ExpectOk("CMirrorDlg", {{"Plane", "1"}, {"C", "2"}, {"Merge", "1"}});
    Run(ID_MIRROR);
    ExpectOneEdit(-1);
    EXPECT_EQ(Lists(), "N 1 0 0 0\nN 2 1 0 0\nN 3 2 0 0\nN 4 3 0 0\nN 5 4 0 0\nB 1: 1 2\nB 2: 2 3\nB 3: 5 4\n"
                       "B 4: 4 3\nSU 1 111111\n");
}

TEST_F(CopyCommands, AFailureMidwayOrInTheMergePutsTheModelBack)
{
    BuildLine();
    Doc.SelectAll(1, 0);
    Start();
    // One Start serves both passes, because the first has to leave the hints, checkpoints and text
    // as they were. Run expects the command to report itself handled, so the injected exception
    // must not escape it.
    for (const char* where : {"copy: nodes appended", "merge"}) {
        EditFailureProbe = [where](const char* at) {
            if (std::string(at) == where)
                throw std::runtime_error("injected");
        };
        Host.ExpectOk("CCopyDlg", {{"Dx", "5"}, {"Merge", "1"}});
        Run(ID_DUPLICATE);
        ExpectNoEdit();
    }
}
