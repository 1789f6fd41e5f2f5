#pragma once
// A model document that holds every list the data tables edit, with the document's commands
// registered, a headless dialog host and a view that records the update hints. Tests of the
// document's data commands (linking trelvoCommands) derive from it.
//
// Nodes 1..8 (a unit cube; node 3 selected), members 1 (1-2) and 2 (2-3, selected), Shell3 1
// (1 2 3), Shell4 1 (1 2 3 4, selected), brick 1 (1..8); supports on nodes 1 and 4; load cases
// "DL" (index 0) and "LL" (1): DL holds a nodal load on node 3 (-10 in y), a point load on
// member 1, a line load on member 2, a member thermal load on member 1, a Shell4 surface load,
// LL a nodal load on node 2 and an area load over nodes 1 2 3 4; the combination "Mass" of DL;
// an additional mass on node 2 in x; diaphragm 1, multi-DOF constraint 1, a coupled spring on
// node 4, level 1 and one comment.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/DocumentCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/DialogHost.h"
#include "framework/core/View.h"
#include "libs/zelFEM/AnalysisInputFingerprint.h"
#include "tests/support/Sandbox.h"
#include "libs/zelFEM/StructBuilder.h"

namespace trelvo::test {

class HintRecordingView : public CView {
public:
    std::vector<LPARAM> Hints;
    void OnUpdate(CView*, LPARAM hint, CObject*) override { Hints.push_back(hint); }
};

template <class T>
std::vector<int> RecordIds(const std::vector<T>& list)
{
    std::vector<int> ids;
    for (const T& r : list)
        ids.push_back(r.Id);
    return ids;
}

// The model text after a table's edit against its golden copy in the test folder's fixtures/;
// TRELVO_UPDATE_GOLDEN=1 writes the copies anew (to be read over before they are committed).
inline void ExpectGolden(const std::string& text, const std::string& name)
{
    const std::filesystem::path path = std::filesystem::path(TRELVO_TEST_DATA_DIR) / "fixtures" / (name + ".trv");
    if (std::getenv("TRELVO_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(text, golden.str()) << name;
}

class DataTableFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDocumentCommands();
        Doc.AddView(&View);
        Doc.DeleteContents();
        BuildModel();
        Doc.NotifyModelChanged(-1);
        View.Hints.clear();
        States = Doc.GetStateCount();
    }
    void TearDown() override { Doc.RemoveView(&View); }
    // A fresh fixture within one test (a table of cases).
    void Reset()
    {
        Host.ClearScript();
        Host.ClearRecords();
        TearDown();
        SetUp();
    }

    // The model above; a fixture that wants another overrides it.
    virtual void BuildModel()
    {
        // The new model's default case and combination make way for the fixture's; the comments
        // are the document's own and outlive DeleteContents.
        Doc.CommentList.clear();
        Doc.LoadCases.clear();
        Doc.CaseLoads.clear();
        Doc.LoadCombinations.clear();
        Doc.OnLoadCombinationsChanged();
        StructBuilder b(Doc);
        b.Material(1, 200e6, 78.5);
        b.Section(1, 0.01, 1e-4, 1e-4, 2e-4);
        const double corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                      {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
        for (int i = 0; i < 8; ++i)
            b.Node(i + 1, corners[i][0], corners[i][1], corners[i][2]);
        Doc.Nodes[2].Flags = RECORD_SELECTED;
        b.Beam(1, 1, 2);
        b.Beam(2, 2, 3).Flags = RECORD_SELECTED;
        pqShell3 s3;
        s3.Id = 1;
        s3.Nodes[0] = 1, s3.Nodes[1] = 2, s3.Nodes[2] = 3;
        Doc.Shell3s.push_back(s3);
        pqShell4 s4;
        s4.Id = 1;
        s4.Flags = RECORD_SELECTED;
        for (int k = 0; k < 4; ++k)
            s4.Nodes[k] = k + 1;
        Doc.Shell4s.push_back(s4);
        pqBrick brick;
        brick.Id = 1;
        for (int k = 0; k < 8; ++k)
            brick.Nodes[k] = k + 1;
        Doc.Bricks.push_back(brick);
        b.Support(1);
        b.Support(4, "111000");

        b.NodalLoad("DL", 3, DIR_Y, -10);
        b.NodalLoad("LL", 2, DIR_X, 4);
        pqCaseLoad& dl = Doc.CaseLoads[0];
        pqPtLoad p;
        p.Id = 1, p.Direction = DIR_Y, p.Distance = 0.5, p.Value = -3;
        dl.PointLoads.push_back(p);
        pqLnLoad l;
        l.Id = 2, l.Direction = DIR_Y, l.Value[0] = l.Value[1] = -2;
        dl.LineLoads.push_back(l);
        pqThermalLoad t;
        t.Id = 1, t.Temperature = 20;
        dl.MemberThermalLoads.push_back(t);
        pqShellLoad s;
        s.Id = 1, s.Direction = DIR_Z, s.Value = -1.5;
        dl.Shell4Loads.push_back(s);
        pqAreaload a;
        a.Id = 1, a.Direction = DIR_Y, a.Value = -0.5;
        for (int k = 0; k < 4; ++k)
            a.Nodes[k] = k + 1;
        Doc.CaseLoads[1].AreaLoads.push_back(a);
        b.Combination("Mass", {{"DL", 1.0}});

        pqNdLoad mass;
        mass.Id = 2, mass.Direction = DIR_X, mass.Value = 0.5;
        Doc.Masses.push_back(mass);
        pqDiaphragm d;
        d.Id = 1, d.Type = DIAPHRAGM_XZ, d.Nodes[0] = 5;
        Doc.Diaphragms.push_back(d);
        pqMultiDofConstraint c;
        c.Id = 1, c.Nodes[0] = 6, c.Nodes[1] = 7, c.Dofs[0] = DIR_X, c.Dofs[1] = DIR_X;
        c.Values[0] = 1, c.Values[1] = -1;
        Doc.MultiDofConstraints.push_back(c);
        pqCoupledSpring cs;
        cs.Id = 4, cs.K[0] = 100;
        Doc.CoupledSprings.push_back(cs);
        pqLevel level;
        level.Id = 1, level.Label = "Ground", level.fElevation = 0;
        Doc.Levels.push_back(level);
        pqComment comment;
        comment.Text = "entrance", comment.Alignment = 1;
        Doc.CommentList.push_back(comment);
    }

    void Run(UINT id) { ASSERT_TRUE(Doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id; }
    bool Enabled(UINT id)
    {
        CCmdUI ui(id);
        ui.DoUpdate(&Doc, true);
        return ui.m_enabled;
    }
    std::string ModelText()
    {
        std::ostringstream out;
        Doc.WriteModelFile(out);
        return out.str();
    }
    // Nothing written: no update, no checkpoint, the model text as it was.
    void ExpectNoEdit(const std::string& before)
    {
        EXPECT_TRUE(View.Hints.empty());
        EXPECT_EQ(Doc.GetStateCount(), States);
        EXPECT_EQ(ModelText(), before);
    }
    // Static and frequency results to see which a command keeps, stamped as computed from the
    // model as it is (as a run stamps them).
    void PutResults()
    {
        pqCombResult comb;
        comb.NodalDisplacements.resize(1);
        Doc.CombinationResults.assign(1, comb);
        Doc.EigenResults.resize(1);
        Doc.ResultStamps = StampsTakingResultsAsTheModels(Doc);
        ASSERT_TRUE(Doc.HasStaticSolution());
    }

    Sandbox Box {"commands", Sandbox::SettingsAndData};
    HeadlessDialogHost Host;
    ScopedDialogHost Use {Host};
    CMainDoc Doc;
    HintRecordingView View;
    int States = 0;
};

}  // namespace trelvo::test
