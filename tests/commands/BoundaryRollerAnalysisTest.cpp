// An inclined roller made by the command and analysed: the roller node moves along the line
// from the reference point, and the member takes what statics gives it.
#include <cmath>

#include <gtest/gtest.h>

#include "commands/DocumentCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/DialogHost.h"
#include "tests/support/Sandbox.h"
#include "libs/zelFEM/StructBuilder.h"

// Member 1 from node 1 (0, 0, 0), pinned with torsion held, to node 2 (4, 0, 0), held only in
// Z, with a roller from the reference point (0, -3, 0): node 2 moves along v = (0.8, 0.6, 0).
// A load of 10 along Y at node 2: moments about node 1 give the roller's reaction R along
// n = (-0.6, 0.8, 0) as -10 / 0.8 = -12.5, so the member carries 12.5 · 0.6 = 7.5 in tension
// and node 1 takes -7.5 along X and nothing along Y.
TEST(InclinedRollerAnalysis, TheNodeMovesAlongTheRollerAndStaticsHold)
{
    RegisterDocumentCommands();
    trelvo::test::Sandbox box {"commands", trelvo::test::Sandbox::SettingsAndData};
    HeadlessDialogHost host;
    ScopedDialogHost use {host};
    CMainDoc doc;
    doc.DeleteContents();
    doc.VerticalAxis = 1;
    StructBuilder b(doc);
    b.Node(1, 0, 0, 0);
    b.Node(2, 4, 0, 0).Flags = RECORD_SELECTED;
    b.Material(1, 200e6, 78.5).Poisson = 0.3;
    b.Section(1, 1e4, 8e7, 2e7, 1e7);
    b.Beam(1, 1, 2);
    b.Support(1, "111100");
    b.Support(2, "001000");
    b.NodalLoad("Push", 2, DIR_Y, 10);
    b.Combination("Push", {{"Push", 1.0}});

    host.ExpectOk("CInclinedSupportDlg", {{"PointX", "0"}, {"PointY", "-3"}, {"PointZ", "0"}, {"Plane", "0"}});
    ASSERT_TRUE(doc.OnCmdMsg(ID_INCLINEDROLLER, CN_COMMAND, nullptr, nullptr));
    ASSERT_EQ(doc.MultiDofConstraints.size(), 1u);
    doc.ExecuteStatic();
    ASSERT_TRUE(doc.HasStaticSolution());

    ASSERT_EQ(doc.LoadCombinations.back().Label, "Push");  // after the default one
    const pqCombResult& r = doc.CombinationResults.back();
    const pqResult6Val& moved = r.NodalDisplacements.at(1);
    ASSERT_EQ(moved.Id, 2);
    ASSERT_GT(std::fabs(moved.Values[1]), 1e-9);
    EXPECT_NEAR(moved.Values[0] / moved.Values[1], 0.8 / 0.6, 1e-9);
    EXPECT_GT(moved.Values[0], 0);  // the member lengthens

    const pqVMD& station = r.MemberForces.at(0).Stations.at(0);
    EXPECT_NEAR(std::fabs(station.Values[1]), 7.5, 1e-6);
    EXPECT_NEAR(std::fabs(station.Values[2]), 0, 1e-6);
    ASSERT_FALSE(r.SupportReactions.empty());
    EXPECT_EQ(r.SupportReactions[0].Id, 1);
    EXPECT_NEAR(r.SupportReactions[0].Values[0], -7.5, 1e-6);
    EXPECT_NEAR(r.SupportReactions[0].Values[1], 0, 1e-6);
}
