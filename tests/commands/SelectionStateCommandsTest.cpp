// Selection by element state, by the design unity ratios, by connection to selected nodes and
// by Shell4 shape, through the document's routing with scripted dialogs.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/DocumentCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/CommandTable.h"
#include "framework/core/DialogHost.h"
#include "framework/core/View.h"
#include "libs/zelFEM/ElementGroups.h"
#include "tests/support/Sandbox.h"
#include "tests/support/SelectionMarks.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

using Values = HeadlessDialogHost::Values;
using trelvo::test::HintView;
using trelvo::test::SelectedIds;

// Sets the position alone, which is what the shape test reads from a corner.
pqNd At(double x, double y, double z)
{
    pqNd n;
    n.x = x, n.y = y, n.z = z;
    return n;
}

// Six members 1..6 on nodes 1..7 along x, Shell4 1 on nodes 1, 2, 9, 8 and Shell4 2 beside it,
// brick 1 on nodes 1..8 (its shape does not matter here).
class StateSelection : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDocumentCommands();
        Doc.AddView(&View);
        Doc.DeleteContents();
        StructBuilder b(Doc);
        // Node i lies at x = i - 1 on the line y = 0. Nodes 8, 9 and 10 stand one unit above nodes
        // 1, 2 and 3, which makes both shells unit squares.
        for (int i = 1; i <= 7; ++i)
            b.Node(i, i - 1, 0, 0);
        b.Node(8, 0, 1, 0);
        b.Node(9, 1, 1, 0);
        b.Node(10, 2, 1, 0);
        for (int i = 1; i <= 6; ++i)
            b.Beam(i, i, i + 1);
        for (int i = 1; i <= 2; ++i) {
            pqShell4 s;
            s.Id = i;
            // Gives 1, 2, 9, 8 for the first shell and 2, 3, 10, 9 for the second, each going
            // round its square, so the two share the edge from 2 to 9.
            const int n[4] = {i, i + 1, i + 8, i + 7};
            std::copy(n, n + 4, s.Nodes);
            Doc.Shell4s.push_back(s);
        }
        pqBrick brick;
        brick.Id = 1;
        for (int k = 0; k < 8; ++k)
            brick.Nodes[k] = k + 1;
        Doc.Bricks.push_back(brick);
        Doc.SetModifiedFlag(FALSE);
        View.Hints.clear();
        Host.ClearRecords();
        States = Doc.GetStateCount();
    }
    void TearDown() override { Doc.RemoveView(&View); }
    // Takes the selection off through the document, then clears the flag and the hints, in that
    // order, so that nothing SelectAll causes is counted for the next command. Frozen marks stay.
    // The records go too, so messages and beeps count from zero.
    void ClearSelection()
    {
        Doc.SelectAll(0, 0);
        Doc.SetModifiedFlag(FALSE);
        View.Hints.clear();
        Host.ClearRecords();
    }
    void Run(UINT id) { ASSERT_TRUE(Doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id; }
    std::vector<CString> Messages() const
    {
        std::vector<CString> texts;
        for (const auto& r : Host.Records())
            if (r.kind == HeadlessDialogHost::Record::Kind::MessageBox)
                texts.push_back(r.name);
        return texts;
    }
    int Beeps() const
    {
        int n = 0;
        for (const auto& r : Host.Records())
            n += r.kind == HeadlessDialogHost::Record::Kind::Beep;
        return n;
    }
    // Adds a steel result with a single section, whose ratio is then the member's steel ratio.
    void SteelResult(int member, double ratio)
    {
        pqSteelResult r;
        r.Id = member;
        r.Sections.resize(1);
        r.Sections[0].UnityRatio = ratio;
        Doc.SteelResults.push_back(r);
    }

    trelvo::test::Sandbox Box {"commands", trelvo::test::Sandbox::SettingsAndData};
    HeadlessDialogHost Host;
    ScopedDialogHost Use {Host};
    CMainDoc Doc;
    HintView View;
    int States = 0;
};

}  // namespace

TEST(Shell4Shape, TableOfShapes)
{
    const double d = std::numbers::pi / 180.0;
    // A square's third corner lifted by h warps it by acos(1 / (1 + h^2)) about the 1-3 diagonal.
    const auto lift = [](double degrees) { return std::sqrt(1.0 / std::cos(degrees * std::numbers::pi / 180) - 1); };
    // Pairs of cases close in on each limit: sides of 10:1 pass and 12:1 fail, a corner of 35
    // degrees passes and 25 fails, a warp of 5 degrees passes and 15 fails. The skewed shapes have
    // sides of 2 and 1, so it is the angle that decides. In the dart the third corner, at (0.6,
    // 0.6), lies inside the triangle of the other three.
    struct Case {
        const char* what;
        pqNd c[4];
        bool good;
    } cases[] = {
        {"square", {At(0, 0, 0), At(1, 0, 0), At(1, 1, 0), At(0, 1, 0)}, true},
        {"square, clockwise", {At(0, 0, 0), At(0, 1, 0), At(1, 1, 0), At(1, 0, 0)}, true},
        {"4:1", {At(0, 0, 0), At(4, 0, 0), At(4, 1, 0), At(0, 1, 0)}, true},
        {"10:1 exactly", {At(0, 0, 0), At(10, 0, 0), At(10, 1, 0), At(0, 1, 0)}, true},
        {"12:1", {At(0, 0, 0), At(12, 0, 0), At(12, 1, 0), At(0, 1, 0)}, false},
        {"a 25 degree corner",
         {At(0, 0, 0), At(2, 0, 0), At(2 + std::cos(25 * d), std::sin(25 * d), 0), At(std::cos(25 * d), std::sin(25 * d), 0)},
         false},
        {"a 35 degree corner",
         {At(0, 0, 0), At(2, 0, 0), At(2 + std::cos(35 * d), std::sin(35 * d), 0), At(std::cos(35 * d), std::sin(35 * d), 0)},
         true},
        {"bow-tie", {At(0, 0, 0), At(1, 1, 0), At(1, 0, 0), At(0, 1, 0)}, false},
        {"dart (not convex)", {At(0, 0, 0), At(2, 0, 0), At(0.6, 0.6, 0), At(0, 2, 0)}, false},
        {"two corners at one point", {At(0, 0, 0), At(1, 0, 0), At(1, 0, 0), At(0, 1, 0)}, false},
        {"15 degree warp", {At(0, 0, 0), At(1, 0, 0), At(1, 1, lift(15)), At(0, 1, 0)}, false},
        {"5 degree warp", {At(0, 0, 0), At(1, 0, 0), At(1, 1, lift(5)), At(0, 1, 0)}, true},
        {"square in the Y-Z plane", {At(3, 0, 0), At(3, 1, 0), At(3, 1, 1), At(3, 0, 1)}, true},
    };
    // Each shape is tried with two local angles and must get the same answer for both.
    for (const Case& c : cases) {
        EXPECT_EQ(CpqShell4Group::IsGoodQuadShape(c.c[0], c.c[1], c.c[2], c.c[3], 0.0), c.good) << c.what;
        EXPECT_EQ(CpqShell4Group::IsGoodQuadShape(c.c[0], c.c[1], c.c[2], c.c[3], 1.2), c.good)
            << c.what << ": the local angle has no bearing";
    }
}

TEST_F(StateSelection, StateCommandsAddToTheSelectionAndSkipFrozen)
{
    // Each state is given to one visible member, and member 3 repeats the first one while frozen,
    // so it must be left out.
    Doc.Beams[0].Nonlinear = NONLINEAR_TENSION_ONLY;
    Doc.Beams[1].Nonlinear = NONLINEAR_COMPRESSION_ONLY;
    Doc.Beams[2].Nonlinear = NONLINEAR_TENSION_ONLY;
    Doc.Beams[2].Flags |= RECORD_FROZEN;
    Doc.Beams[3].Inactive = 1;
    Doc.Shell4s[1].Inactive = 1;
    Doc.Bricks[0].Inactive = 1;
    Doc.Beams[4].SelfWeightExcluded = 1;
    Doc.Shell4s[0].SelfWeightExcluded = 1;
    Doc.Shell4s[1].SelfWeightExcluded = 1;
    // Shell 2 is both inactive and excluded from self weight, but being frozen it must appear in
    // neither result.
    Doc.Shell4s[1].Flags |= RECORD_FROZEN;
    // Member 6 has none of the states and appears in each list because it was selected beforehand.
    // The two nonlinear commands look at members, send hint 0x2 and leave the document unmodified;
    // the other two also look at shells and bricks, send 0x1A and mark it modified.
    struct Case {
        UINT id;
        std::vector<int> members, shells, bricks;
        LPARAM hint;
        bool modified;
    } cases[] = {
        {ID_SELECTTENSION, {1, 6}, {}, {}, 0x2, false},
        {ID_SELECTCOMPRESSION, {2, 6}, {}, {}, 0x2, false},
        {ID_SELECTINACTIVE, {4, 6}, {}, {1}, 0x1A, true},
        {ID_SELECTEXCLUDESELF, {5, 6}, {1}, {}, 0x1A, true},
    };
    for (const Case& c : cases) {
        ClearSelection();
        Doc.Beams[5].Flags |= RECORD_SELECTED;  // kept
        Run(c.id);
        EXPECT_EQ(SelectedIds(Doc.Beams), c.members) << c.id;
        EXPECT_EQ(SelectedIds(Doc.Shell4s), c.shells) << c.id;
        EXPECT_EQ(SelectedIds(Doc.Bricks), c.bricks) << c.id;
        EXPECT_EQ(View.Hints, (std::vector<LPARAM>{c.hint})) << c.id;
        EXPECT_EQ(Doc.IsModified(), c.modified) << c.id;
        EXPECT_EQ(Doc.GetStateCount(), States) << c.id;
    }
}

TEST_F(StateSelection, ConnectedElementsByTheTickedKinds)
{
    Doc.Nodes[1].Flags |= RECORD_SELECTED;  // node 2
    // With no kind ticked nothing can be found, so the command must end without an update or a
    // modified flag.
    Host.ExpectOk("CSelectElementsByNodesDlg", {{"Members", "0"}, {"Shell4s", "0"}, {"Bricks", "0"}});
    Run(ID_SELECTCONNECTEDELEMENTS);
    EXPECT_TRUE(View.Hints.empty());
    EXPECT_FALSE(Doc.IsModified());

    // Members and shells are not named, so they keep the ticks the dialog opens with. Brick 1 also
    // uses node 2 and stays out because its kind is unticked.
    Host.ExpectOk("CSelectElementsByNodesDlg", {{"Bricks", "0"}});
    Run(ID_SELECTCONNECTEDELEMENTS);
    EXPECT_EQ(SelectedIds(Doc.Beams), (std::vector<int>{1, 2}));
    EXPECT_EQ(SelectedIds(Doc.Shell4s), (std::vector<int>{1, 2}));
    EXPECT_TRUE(SelectedIds(Doc.Bricks).empty());
    EXPECT_EQ(SelectedIds(Doc.Nodes), (std::vector<int>{2})) << "the nodes stay selected";
    EXPECT_EQ(View.Hints, (std::vector<LPARAM>{0x1A}));
    EXPECT_TRUE(Doc.IsModified());
    EXPECT_EQ(Doc.GetStateCount(), States);
}

TEST_F(StateSelection, UnityRatiosFromSteelAndConcreteResults)
{
    // Member 1: steel 0.8. Member 2: concrete column, ratio 0.6. Member 3: column whose shear
    // design failed (999.9). Member 4: beam with a failed flexural design (999.9), also excluded
    // from concrete design, with steel 0.3. Member 5: beam that passed (0). Member 6: nothing.
    SteelResult(1, 0.8);
    // Member 4 gets a steel ratio beside its failed concrete design, so the result shows which of
    // the two counts.
    SteelResult(4, 0.3);
    // Design types are given in both upper and lower case, and either must be recognised.
    Doc.Beams[1].RcDesignType = 'C';
    Doc.Beams[2].RcDesignType = 'c';
    Doc.Beams[4].RcDesignType = 'b';
    pqColRcResult col2, col3;
    col2.Id = 2, col2.UnityCheck = 0.6;
    col3.Id = 3, col3.UnityCheck = 0.4;
    Doc.ColumnRcResults = {col2, col3};
    pqBmRcResult beam4, beam5;
    beam4.Id = 4, beam4.Status = 0x4;
    beam5.Id = 5;
    Doc.BeamRcResults = {beam4, beam5};
    // The exclusion takes the failed concrete design out of account, so member 4 counts with its
    // steel ratio of 0.3 and not with 999.9.
    Doc.Beams[3].RcExcluded = 1;
    for (int id : {2, 3, 4, 5}) {
        pqRcShearResult s;
        s.Id = id;
        // The failed shear design overrides column 3's own ratio of 0.4, which is why the member
        // is missing from 0 to 0.5 and turns up in 1 to 1000.
        s.Status = id == 3 ? 0x10000 : 0;
        Doc.RcShearResults.push_back(s);
    }
    // Both bounds are included: 0.6 to 0.8 takes members 2 and 1, while 0.61 to 0.79 takes none.
    // Member 6 has no result and counts as 0, so the range from 0 includes it. Operation 1
    // unselects and 2 reverses: from 0.5 to 1, member 2 goes off, member 1 comes on, and member 3
    // lies outside and stays selected.
    struct Case {
        const char* lower;
        const char* upper;
        const char* operation;
        std::vector<int> before, after;
    } cases[] = {
        {"0", "0.5", "0", {}, {4, 5, 6}},
        {"0.6", "0.8", "0", {}, {1, 2}},
        {"0.61", "0.79", "0", {}, {}},
        {"1", "1000", "0", {}, {3}},
        {"0", "1000", "1", {1, 2, 3}, {}},
        {"0.5", "1", "2", {2, 3}, {1, 3}},
    };
    for (const Case& c : cases) {
        ClearSelection();
        for (int id : c.before)
            Doc.Beams[id - 1].Flags |= RECORD_SELECTED;
        Host.ExpectOk("CSelectByUnityRatiosDlg", {{"Lower", c.lower}, {"Upper", c.upper}, {"SelectOperation", c.operation}});
        Run(ID_SELECTBYUNITCHECKRATIOS);
        const std::string what = std::string(c.lower) + ".." + c.upper;
        EXPECT_EQ(SelectedIds(Doc.Beams), c.after) << what;
        // The range is stored for the next opening of the dialog even when no member matched.
        EXPECT_EQ(Doc.UnityCheckRange[0], std::stod(c.lower));
        EXPECT_EQ(Doc.UnityCheckRange[1], std::stod(c.upper));
        // View update, modified flag and beep all hang on whether the selection changed.
        const bool affected = c.after != c.before;
        EXPECT_EQ(View.Hints, affected ? std::vector<LPARAM>{0x3FC0002} : std::vector<LPARAM>{}) << what;
        EXPECT_EQ(Doc.IsModified(), affected) << what;
        EXPECT_EQ(Beeps(), affected ? 1 : 0) << what;
        EXPECT_EQ(Doc.GetStateCount(), States);
    }

    // The dialog opens on the last range; without any ratio nothing is selected.
    Doc.SteelResults.clear();
    Doc.ColumnRcResults.clear();
    Doc.BeamRcResults.clear();
    ClearSelection();
    // Lower is left out, so it must still be the 0.5 of the last case.
    Host.ExpectOk("CSelectByUnityRatiosDlg", {{"Upper", "2"}});
    Run(ID_SELECTBYUNITCHECKRATIOS);
    EXPECT_EQ(Doc.UnityCheckRange[0], 0.5);
    EXPECT_TRUE(SelectedIds(Doc.Beams).empty());
    EXPECT_TRUE(View.Hints.empty());
}

TEST_F(StateSelection, PoorlyShapedShellsIncludeFrozenAndBrokenOnes)
{
    // Both shells are unit squares at this point, so none is found. The command still updates the
    // views and marks the document modified.
    Run(ID_SELECT_POORLY_SHAPED_SHELLS);
    EXPECT_EQ(Messages(), (std::vector<CString>{"No poorly-shaped shells are found"}));
    EXPECT_EQ(View.Hints, (std::vector<LPARAM>{-1}));
    EXPECT_TRUE(Doc.IsModified());

    // Drops the first message, so the list checked below holds just the second.
    ClearSelection();
    StructBuilder b(Doc);
    b.Node(11, 30, 1, 0);  // Shell4 2 becomes a long sliver
    // The corners become nodes 2, 7, 11 and 9, that is (1, 0), (6, 0), (30, 1) and (1, 1): 29 long
    // and 1 high.
    Doc.Shell4s[1].Nodes[2] = 11;
    Doc.Shell4s[1].Nodes[1] = 7;
    Doc.Shell4s[1].Flags |= RECORD_FROZEN;
    pqShell4 broken;
    broken.Id = 3;
    // Node 99 does not exist. A shell whose corners cannot all be found counts as poorly shaped,
    // so that the user is led to it.
    broken.Nodes[0] = 1, broken.Nodes[1] = 2, broken.Nodes[2] = 99, broken.Nodes[3] = 8;
    Doc.Shell4s.push_back(broken);
    Run(ID_SELECT_POORLY_SHAPED_SHELLS);
    EXPECT_EQ(SelectedIds(Doc.Shell4s), (std::vector<int>{2, 3}));
    // The count in the message takes in the frozen shell and the broken one as well.
    EXPECT_EQ(Messages(), (std::vector<CString>{"2 poorly-shaped shells are found and selected"}));
    EXPECT_EQ(Doc.GetStateCount(), States);
}

TEST_F(StateSelection, EachCommandRunsFromItsKeywordAndAlias)
{
    // The last two commands have an alias equal to their keyword, so the same word is simply tried
    // twice.
    struct Case {
        const char* keyword;
        const char* alias;
        UINT id;
    } cases[] = {
        {"selecttension", "seltension", ID_SELECTTENSION},
        {"selectcompression", "selcomp", ID_SELECTCOMPRESSION},
        {"selectexcludeself", "selectexcludeself", ID_SELECTEXCLUDESELF},
        {"selectinactive", "selectinactive", ID_SELECTINACTIVE},
    };
    for (const Case& c : cases)
        for (const char* typed : {c.keyword, c.alias}) {
            // 0 stays when no record of the table has the typed word, and the comparison below
            // then fails with that word.
            UINT id = 0;
            for (const CommandRecord& r : CommandTable)
                if (r.Keyword == typed || r.Alias == typed)
                    id = r.CommandId;
            EXPECT_EQ(id, c.id) << typed;
            View.Hints.clear();
            Run(id);
            // The fixture gives no element any of these states, yet each command must still send
            // one update.
            EXPECT_EQ(View.Hints.size(), 1u) << typed;
        }
}
