// Extrude, Revolve and Explode as the user meets them: scripted dialogs, the model text before
// and after, the hints and one checkpoint per completed command, none otherwise.
#include <array>
#include <climits>
#include <functional>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "commands/DocumentCommands.h"
#include "commands/ExtrudeCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ModelEngineFrame.h"
#include "framework/core/DialogHost.h"
#include "framework/core/View.h"
#include "framework/core/Wnd.h"
#include "libs/zelTrelvoDlgs/ExtrudeDialogs.h"
#include "tests/support/Sandbox.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

class HintView : public CView {
public:
    std::vector<LPARAM> Hints;
    void OnUpdate(CView*, LPARAM hint, CObject*) override { Hints.push_back(hint); }
};

std::vector<int> Ids(const auto& list)
{
    std::vector<int> ids;
    for (const auto& r : list)
        ids.push_back(r.Id);
    return ids;
}

std::vector<int> SelectedIds(const auto& list)
{
    std::vector<int> ids;
    for (const auto& r : list)
        if (r.Flags & RECORD_SELECTED)
            ids.push_back(r.Id);
    return ids;
}

template <class E>
std::vector<std::vector<int>> Rings(const IdSortedRecordVector<E>& list)
{
    std::vector<std::vector<int>> out;
    for (const E& e : list)
        out.emplace_back(std::begin(e.Nodes), std::end(e.Nodes));
    return out;
}

class ExtrudeCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDocumentCommands();
        Doc.AddView(&View);
    }
    void TearDown() override { Doc.RemoveView(&View); }

    // Starts a command's bookkeeping: notifications so far taken, hints and records cleared.
    void Begin()
    {
        Doc.RepaireData();
        Doc.NotifyModelChanged(-1);
        View.Hints.clear();
        Host.ClearRecords();
        States = Doc.GetStateCount();
    }

    std::string ModelText()
    {
        std::ostringstream out;
        Doc.WriteModelFile(out);
        return out.str();
    }

    // Nodes 1..count along X, 1 apart.
    void NodesAlongX(int count, double y = 0)
    {
        StructBuilder b(Doc);
        for (int id = 1; id <= count; ++id)
            b.Node(id, id, y, 0);
    }

    trelvo::test::Sandbox Box{"commands", trelvo::test::Sandbox::SettingsAndData};
    HeadlessDialogHost Host;
    ScopedDialogHost Use{Host};
    CMainDoc Doc;
    HintView View;
    int States = 0;
};

}  // namespace

TEST_F(ExtrudeCommands, ExtrudeNodesNumbersAboveTheModelAndDeselects)
{
    // Nodes 5 and 9 selected, largest node 20, largest member 7: nodes 21 25 26 30, members 8-11.
    StructBuilder b(Doc);
    for (int id : {1, 5, 9, 20})
        b.Node(id, id, 0, 0);
    b.Beam(7, 1, 20);
    Begin();
    Doc.Nodes[1].Flags |= RECORD_SELECTED;
    Doc.Nodes[2].Flags |= RECORD_SELECTED;
    Host.ExpectOk("CExtrudeDlg", {{"Steps", "2 2"}, {"Direction", "Y"}, {"Merge", "1"}});
    OnExtrudeNodes(Doc);
    EXPECT_TRUE(Host.ScriptDone());
    EXPECT_EQ(Ids(Doc.Nodes), (std::vector<int>{1, 5, 9, 20, 21, 25, 26, 30}));
    EXPECT_DOUBLE_EQ(Doc.Nodes.back().y, 4);
    EXPECT_EQ(Rings(Doc.Beams), (std::vector<std::vector<int>>{{1, 20}, {5, 21}, {9, 25}, {21, 26}, {25, 30}}));
    EXPECT_EQ(Ids(Doc.Beams), (std::vector<int>{7, 8, 9, 10, 11}));
    EXPECT_TRUE(SelectedIds(Doc.Nodes).empty());
    EXPECT_EQ(View.Hints, std::vector<LPARAM>{0x44FEE3});
    EXPECT_EQ(Doc.GetStateCount(), States + 1);

    // Nothing selected: the dialog shows, nothing changes, no checkpoint.
    Begin();
    const std::string before = ModelText();
    Host.ExpectOk("CExtrudeDlg", {{"Steps", "1"}});
    OnExtrudeNodes(Doc);
    EXPECT_EQ(ModelText(), before);
    EXPECT_TRUE(View.Hints.empty());
    EXPECT_EQ(Doc.GetStateCount(), States);
}

TEST_F(ExtrudeCommands, ExtrudeMembersSweepsASharedNodeOnceAndDeletesOnRequest)
{
    // Members 3 (5-6) and 4 (6-7) share node 6; member 1 (1-2) stays; a load on member 3.
    NodesAlongX(7);
    StructBuilder b(Doc);
    b.Beam(1, 1, 2);
    b.Beam(3, 5, 6);
    b.Beam(4, 6, 7);
    b.LoadCase("DL");
    Doc.CaseLoads[0].PointLoads = {{3, 0, COORD_GLOBAL, DISTANCE_RELATIVE, DIR_Y, 0.5, -1}};
    Doc.CurrentThickness = 0;
    Begin();
    for (int i : {1, 2})
        Doc.Beams[i].Flags |= RECORD_SELECTED;
    Host.ExpectOk("CExtrudeDlg", {{"Steps", "3"}, {"Direction", "Z"}, {"Merge", "0"}, {"DeleteSource", "1"}});
    OnExtrudeMembers(Doc);
    // Sweep list 5 6 7: s 5, offset 7 - 5 + 1 = 3, first Shell4 1.
    EXPECT_EQ(Ids(Doc.Nodes), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(Rings(Doc.Shell4s), (std::vector<std::vector<int>>{{5, 6, 9, 8}, {6, 7, 10, 9}}));
    EXPECT_EQ(Ids(Doc.Beams), (std::vector<int>{1}));
    EXPECT_TRUE(Doc.CaseLoads[0].PointLoads.empty()) << "the repair took the load of the deleted member";
    EXPECT_TRUE(SelectedIds(Doc.Nodes).empty());
    EXPECT_EQ(View.Hints, std::vector<LPARAM>{0x44FFEF});
    EXPECT_EQ(Doc.GetStateCount(), States + 1);
}

TEST_F(ExtrudeCommands, ExtrudeShell4sMakesBricksAndDeletesTheShells)
{
    // Shell4s 1 (1 2 3 4) and 2 (2 5 6 3) on z = 0; brick 7 below them on nodes 7..10.
    StructBuilder b(Doc);
    const double xy[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}};
    for (int i = 0; i < 6; ++i)
        b.Node(i + 1, xy[i][0], xy[i][1], 0);
    for (int i = 0; i < 4; ++i)
        b.Node(i + 7, xy[i][0], xy[i][1], -1);
    for (auto [id, n] : {std::pair{1, std::array{1, 2, 3, 4}}, std::pair{2, std::array{2, 5, 6, 3}}}) {
        pqShell4 s;
        s.Id = id;
        std::copy(n.begin(), n.end(), s.Nodes);
        s.Flags = RECORD_SELECTED;
        Doc.Shell4s.push_back(s);
    }
    pqBrick below;
    below.Id = 7;
    const int ring[8] = {7, 8, 9, 10, 1, 2, 3, 4};
    std::copy(ring, ring + 8, below.Nodes);
    Doc.Bricks.push_back(below);
    Begin();
    Host.ExpectOk("CExtrudeDlg", {{"Steps", "2@0.5"}, {"Direction", "Z"}, {"Merge", "1"}, {"DeleteSource", "1"}});
    OnExtrudeShell4s(Doc);
    // Sweep list 1..6: offset 10, W 6; first brick 8.
    EXPECT_TRUE(Doc.Shell4s.empty());
    EXPECT_EQ(Ids(Doc.Bricks), (std::vector<int>{7, 8, 9, 10, 11}));
    EXPECT_EQ(Rings(Doc.Bricks)[1], (std::vector<int>{1, 2, 3, 4, 11, 12, 13, 14}));
    EXPECT_EQ(Rings(Doc.Bricks)[2], (std::vector<int>{2, 5, 6, 3, 12, 15, 16, 13}));
    EXPECT_EQ(Rings(Doc.Bricks)[3], (std::vector<int>{11, 12, 13, 14, 17, 18, 19, 20}));
    EXPECT_EQ(Doc.Nodes.size(), 22u);
    EXPECT_DOUBLE_EQ(Doc.Nodes.back().z, 1);
    EXPECT_TRUE(SelectedIds(Doc.Nodes).empty());
    EXPECT_EQ(View.Hints, std::vector<LPARAM>{0x4EF3D});
    EXPECT_EQ(Doc.GetStateCount(), States + 1);
}

TEST(ExtrudeSteps, OnlyPositiveFiniteListsPassAndTheReasonShowsWhatWasRead)
{
    const struct {
        const char* text;
        bool ok;
        std::vector<double> steps;
        const char* reason;
    } cases[] = {
        {"2 2", true, {2, 2}, ""},
        {"1.5, 3@2\t0@9", true, {1.5, 2, 2, 2}, ""},
        {"", false, {}, "Enter at least one step length; read: nothing."},
        {"0@4", false, {}, "Enter at least one step length; read: nothing."},
        {"2 -1", false, {2, -1}, "Every step must be a positive length; read: 2, -1."},
        {"0", false, {0}, "Every step must be a positive length; read: 0."},
        {"1e999", false, {}, "The steps could not be read past \"1e999\"; read: nothing."},
        {"2 2 abc 3", false, {2, 2}, "The steps could not be read past \"abc\"; read: 2, 2."},
        {"9@1", true, std::vector<double>(9, 1.0), ""},
        {"9@1 x", false, {}, "read: 1, 1, 1, 1, 1, 1, 1, 1 and 1 more."},
    };
    for (const auto& c : cases) {
        std::vector<double> steps;
        CString reason;
        EXPECT_EQ(ParseExtrudeSteps(c.text, steps, &reason), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(steps, c.steps) << c.text;
        else
            EXPECT_NE(reason.Find(c.reason), -1) << c.text << ": " << reason.c_str();
    }
}

TEST_F(ExtrudeCommands, TheDialogsKeepBadValuesFromTheModel)
{
    NodesAlongX(2);
    StructBuilder(Doc).Beam(1, 1, 2).Flags = RECORD_SELECTED;
    Begin();
    const std::string before = ModelText();
    struct Case {
        const char* dialog;
        HeadlessDialogHost::Values values;
        void (*command)(CMainDoc&);
    } cases[] = {
        {"CExtrudeDlg", {{"Steps", "1 x"}}, &OnExtrudeNodes},
        {"CRevolveDlg", {{"Sweep", "0"}}, &OnRevolveMembers},
        {"CRevolveDlg", {{"Sweep", "-360.5"}}, &OnRevolveMembers},
        {"CRevolveDlg", {{"Segment", "0"}}, &OnRevolveMembers},
        {"CRevolveDlg", {{"Sweep", "360"}, {"Segment", "0.09"}}, &OnRevolveMembers},
    };
    for (const Case& c : cases) {
        Host.ClearScript();
        Host.ExpectOk(c.dialog, c.values);
        EXPECT_THROW(c.command(Doc), DialogScriptError) << c.values[0].second.c_str();
        // Revolve has selected the member's nodes: that is all.
        Doc.SelectAll(0, 0);
        Doc.Beams[0].Flags = RECORD_SELECTED;
        EXPECT_EQ(ModelText(), before);
        EXPECT_TRUE(View.Hints.empty());
        EXPECT_EQ(Doc.GetStateCount(), States);
    }
}

TEST_F(ExtrudeCommands, RevolveMembersUsesTheModelsIdsAndKeepsTheNodeSelectionOnCancel)
{
    // Nodes 1..40, members 1..30, Shell4s 1..12; members 5 and 6 on nodes 7, 8, 9 (off the Y
    // axis): node offset 34, first Shell4 13.
    NodesAlongX(40);
    StructBuilder b(Doc);
    for (int id = 1; id <= 30; ++id)
        b.Beam(id, id, id + 1);
    Doc.Beams[4].Nodes[0] = 7, Doc.Beams[4].Nodes[1] = 8;
    Doc.Beams[5].Nodes[0] = 8, Doc.Beams[5].Nodes[1] = 9;
    for (int id = 1; id <= 12; ++id) {
        pqShell4 s;
        s.Id = id;
        s.Nodes[0] = 10 + id, s.Nodes[1] = 11 + id, s.Nodes[2] = 12 + id, s.Nodes[3] = 13 + id;
        Doc.Shell4s.push_back(s);
    }
    Begin();
    Doc.Beams[4].Flags |= RECORD_SELECTED;
    Doc.Beams[5].Flags |= RECORD_SELECTED;
    // Cancel: the model as it was, but for the member's nodes now selected.
    for (int i : {6, 7, 8})
        Doc.Nodes[i].Flags |= RECORD_SELECTED;
    const std::string expected = ModelText();
    for (int i : {6, 7, 8})
        Doc.Nodes[i].Flags = 0;
    Host.ExpectCancel("CRevolveDlg");
    OnRevolveMembers(Doc);
    EXPECT_EQ(SelectedIds(Doc.Nodes), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(ModelText(), expected);
    EXPECT_TRUE(View.Hints.empty());
    EXPECT_EQ(Doc.GetStateCount(), States);

    Host.ExpectOk("CRevolveDlg", {{"Sweep", "90"}, {"Segment", "45"}, {"Axis", "Y"}, {"DeleteSource", "1"}});
    OnRevolveMembers(Doc);
    // W 3: node 7 at 41 and 44, node 8 at 42 and 45, node 9 at 43 and 46.
    const std::vector<int> nodes = Ids(Doc.Nodes), shells = Ids(Doc.Shell4s);
    ASSERT_EQ(nodes.size(), 46u);
    EXPECT_EQ(std::vector<int>(nodes.end() - 6, nodes.end()), (std::vector<int>{41, 42, 43, 44, 45, 46}));
    ASSERT_EQ(shells.size(), 16u);
    EXPECT_EQ(std::vector<int>(shells.begin() + 12, shells.end()), (std::vector<int>{13, 14, 15, 16}));
    EXPECT_EQ(Rings(Doc.Shell4s)[12], (std::vector<int>{7, 8, 42, 41}));
    EXPECT_EQ(Rings(Doc.Shell4s)[15], (std::vector<int>{42, 43, 46, 45}));
    EXPECT_EQ(Doc.Beams.size(), 28u) << "the swept members are gone";
    EXPECT_TRUE(SelectedIds(Doc.Nodes).empty());
    EXPECT_EQ(View.Hints, std::vector<LPARAM>{0x44FFEF});
    EXPECT_EQ(Doc.GetStateCount(), States + 1);
}

TEST_F(ExtrudeCommands, RevolveNumbersFromOneInAModelWithoutTheTargetKind)
{
    // A full turn of a member that touches nothing else: merging changes nothing, the first
    // Shell4 is 1; then the Shell4s into bricks, the first brick 1.
    StructBuilder b(Doc);
    b.Node(1, 1, 0, 0);
    b.Node(2, 2, 0, 0);
    b.Beam(1, 1, 2).Flags = RECORD_SELECTED;
    Begin();
    Host.ExpectOk("CRevolveDlg", {{"Sweep", "360"}, {"Segment", "90"}, {"Axis", "Y"}, {"DeleteSource", "0"}});
    OnRevolveMembers(Doc);
    EXPECT_EQ(Ids(Doc.Shell4s), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Rings(Doc.Shell4s)[3], (std::vector<int>{7, 8, 2, 1})) << "the last segment closes on the source";
    EXPECT_EQ(Doc.Nodes.size(), 8u);
    EXPECT_EQ(Doc.Beams.size(), 1u);

    // A Shell4 on z = 5, off the Y axis.
    const double xy[4][2] = {{1, 0}, {2, 0}, {2, 1}, {1, 1}};
    pqShell4 shell;
    shell.Id = 5;
    shell.Flags = RECORD_SELECTED;
    for (int i = 0; i < 4; ++i) {
        b.Node(9 + i, xy[i][0], xy[i][1], 5);
        shell.Nodes[i] = 9 + i;
    }
    Doc.Shell4s.push_back(shell);
    Begin();
    Host.ExpectOk("CRevolveDlg", {{"Sweep", "-30"}, {"Segment", "30"}, {"Axis", "Y"}});
    OnRevolveShell4s(Doc);
    EXPECT_EQ(Ids(Doc.Bricks), (std::vector<int>{1}));
    EXPECT_EQ(View.Hints, std::vector<LPARAM>{0x4EF3D});
    EXPECT_EQ(Doc.GetStateCount(), States + 1);
}

TEST_F(ExtrudeCommands, ExplodeSplitsTheSelectedMembersAtTheirNodes)
{
    NodesAlongX(4);
    StructBuilder(Doc).Beam(1, 1, 4).Flags = RECORD_SELECTED;
    Begin();
    OnExplodeMembersAtNodes(Doc);
    EXPECT_EQ(Rings(Doc.Beams), (std::vector<std::vector<int>>{{1, 2}, {2, 3}, {3, 4}}));
    EXPECT_EQ(View.Hints, std::vector<LPARAM>{0x4434C3});
    EXPECT_EQ(Doc.GetStateCount(), States + 1);
}

TEST_F(ExtrudeCommands, AFailingModelOperationLeavesTheModelAsItWas)
{
    // Each command meets a model its operation refuses part-way through the command; Explode,
    // which a consistent model cannot make fail, fails after its work.
    auto lastNodeNearTheEnd = [](CMainDoc& d) {
        d.Nodes.back().Id = INT_MAX - 1;
        d.Shell4s[0].Nodes[3] = INT_MAX - 1;
    };
    struct Case {
        const char* what;
        std::function<void(CMainDoc&)> setup;
        std::function<void(HeadlessDialogHost&)> script;
        std::function<void(CMainDoc&)> command;
    } cases[] = {
        {"extrude nodes past the largest id", lastNodeNearTheEnd,
         [](HeadlessDialogHost& h) { h.ExpectOk("CExtrudeDlg", {{"Steps", "1 1 1"}}); }, &OnExtrudeNodes},
        {"extrude members past the largest id", lastNodeNearTheEnd,
         [](HeadlessDialogHost& h) { h.ExpectOk("CExtrudeDlg", {{"Steps", "1"}, {"DeleteSource", "1"}}); },
         &OnExtrudeMembers},
        {"extrude Shell4s past the largest brick id",
         [](CMainDoc& d) {
             pqBrick b;
             b.Id = INT_MAX;
             for (int i = 0; i < 8; ++i)
                 b.Nodes[i] = 1 + i % 4;
             d.Bricks.push_back(b);
         },
         [](HeadlessDialogHost& h) { h.ExpectOk("CExtrudeDlg", {{"Steps", "1"}, {"DeleteSource", "1"}}); },
         &OnExtrudeShell4s},
        {"revolve a Shell4 on the axis", [](CMainDoc&) {},
         [](HeadlessDialogHost& h) { h.ExpectOk("CRevolveDlg", {{"Axis", "Z"}, {"DeleteSource", "1"}}); },
         &OnRevolveShell4s},
        {"revolve members into too many shells",
         [](CMainDoc& d) {
             StructBuilder b(d);
             for (int id = 5; id <= 605; ++id)
                 b.Node(id, id, 0, 0);
             for (int id = 2; id <= 601; ++id)
                 b.Beam(id, id + 3, id + 4).Flags = RECORD_SELECTED;
         },
         [](HeadlessDialogHost& h) { h.ExpectOk("CRevolveDlg", {{"Sweep", "360"}, {"Segment", "0.1"}}); },
         &OnRevolveMembers},
        {"explode, then a failure", [](CMainDoc& d) { StructBuilder(d).Node(5, 1, 0.5, 0); }, nullptr,
         [](CMainDoc& d) {
             RunModelStep(d, [&] {
                 EXPECT_EQ(d.ExplodeSelectedBeamsAtNodes().size(), 1u);
                 throw std::runtime_error("injected");
             });
         }},
    };
    for (const Case& c : cases) {
        CMainDoc doc;
        HintView view;
        doc.AddView(&view);
        StructBuilder b(doc);
        b.Node(1, 0, 0, 0);  // on every axis
        b.Node(2, 1, 0, 0).Flags = RECORD_SELECTED;
        b.Node(3, 1, 1, 0);
        b.Node(4, 0, 1, 0);
        b.Beam(1, 2, 3).Flags = RECORD_SELECTED;
        pqShell4 s;
        s.Id = 1;
        s.Nodes[0] = 1, s.Nodes[1] = 2, s.Nodes[2] = 3, s.Nodes[3] = 4;
        s.Flags = RECORD_SELECTED;
        doc.Shell4s.push_back(s);
        c.setup(doc);
        // The commands select the nodes of the selected elements before their dialogs, outside
        // the frame: have them selected already.
        for (pqNd& n : doc.Nodes)
            n.Flags |= RECORD_SELECTED;
        doc.RepaireData();
        doc.NotifyModelChanged(-1);
        view.Hints.clear();
        const int states = doc.GetStateCount();
        std::ostringstream before;
        doc.WriteModelFile(before);
        Host.ClearScript();
        if (c.script)
            c.script(Host);
        c.command(doc);
        EXPECT_TRUE(Host.ScriptDone()) << c.what;
        std::ostringstream after;
        doc.WriteModelFile(after);
        EXPECT_EQ(after.str(), before.str()) << c.what;
        EXPECT_TRUE(view.Hints.empty()) << c.what;
        EXPECT_EQ(doc.GetStateCount(), states) << c.what;
        EXPECT_FALSE(doc.CommandState.History.empty()) << c.what << ": the reason is noted";
        doc.RemoveView(&view);
    }
}
