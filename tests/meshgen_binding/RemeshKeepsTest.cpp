// Meshing a region again with the real library keeps what the user gave the slab: one mesh
// joined to what it meets, the sense of its local axes and its thickness, the joint with a
// neighbouring region not meshed again; and the question names what could not be kept.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "analysis/MeshGeneration.h"
#include "analysis/RunDrivers.h"
#include "analysis/SolverWindow.h"
#include "commands/DocumentCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ShellLocalAxes.h"
#include "framework/core/DialogHost.h"
#include "libs/zelFEM/StructBuilder.h"
#include "libs/zelTrelvoDlgs/MeshGenerationDialogs.h"
#include "tests/support/RemeshModels.h"
#include "tests/support/Sandbox.h"

namespace {

namespace fs = std::filesystem;

class Remesh : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDocumentCommands();
        SetMeshLibraryPath(std::string(TRELVO_BIN_DIR) + "/libTessaline.so");
        SetSolverLineReceiver([](const std::string&) {});
    }
    void TearDown() override
    {
        SetSolverLineReceiver(nullptr);
        StopSolverWindow(&Doc);
    }

    void Open(const std::function<void(CpqStruct&)>& make, const std::string& name)
    {
        CpqStruct model;
        trelvo::test::ReadExampleModel("slab_outline.trv", model);
        if (make)
            make(model);
        const fs::path path = Box.Root() / name;
        if (make)
            trelvo::test::WriteModel(model, path);
        else
            fs::copy_file(fs::path(TRELVO_SOURCE_DIR) / "examples" / name, path);
        ASSERT_TRUE(Doc.OnOpenDocument(path.string().c_str()));
    }

    // Generate Mesh, Generate, Yes: the question asked.
    std::string Generate(HeadlessDialogHost::Values values = {})
    {
        Host.ClearRecords();
        Host.ExpectResult("CMeshGenerationDlg", CMeshGenerationDlg::GenerateResult, std::move(values));
        Host.ExpectMessageBox(IDYES);
        EXPECT_TRUE(Doc.OnCmdMsg(ID_MESHGENERATE, CN_COMMAND, nullptr, nullptr));
        for (const auto& r : Host.Records())
            if (r.kind == HeadlessDialogHost::Record::Kind::MessageBox)
                return std::string(r.name);
        return {};
    }

    // The sum of the vertical reactions of each combination.
    std::vector<double> Reactions()
    {
        EXPECT_TRUE(RunStaticAnalysis(&Doc, false));
        std::vector<double> sums;
        for (const auto& c : Doc.CombinationResults) {
            double sum = 0;
            for (const auto& r : c.SupportReactions)
                sum += r.Values[2];
            sums.push_back(sum);
        }
        return sums;
    }

    double LargestDeflection()
    {
        EXPECT_TRUE(RunStaticAnalysis(&Doc, false));
        double largest = 0;
        for (const auto& d : Doc.CombinationResults.at(0).NodalDisplacements)
            largest = std::max(largest, std::abs(d.Values[2]));
        return largest;
    }

    // Places (to a micrometre) that more than one node takes.
    int SharedPlaces() const
    {
        std::map<std::tuple<long, long, long>, int> at;
        for (const pqNd& n : Doc.Nodes)
            ++at[{std::lround(n.x * 1e6), std::lround(n.y * 1e6), std::lround(n.z * 1e6)}];
        return static_cast<int>(std::count_if(at.begin(), at.end(), [](const auto& a) { return a.second > 1; }));
    }

    trelvo::test::Sandbox Box {"remesh_keeps", trelvo::test::Sandbox::SettingsAndData};
    HeadlessDialogHost Host;
    ScopedDialogHost Use {Host};
    CMainDoc Doc;
};

// The example meshed, then again at once with its steps, then at STEP 1 with REF 0: each time
// one slab of one mesh, joined to its members and supports, that weighs 204.0 kN.
TEST_F(Remesh, TheExampleMeshedAgainIsOneJoinedSlab)
{
    Open(nullptr, "slab_outline.trv");
    const double weight = 24 * (0.2 * 23 + 0.15 * 26);
    Generate({{"SelectionName", "SLAB"}});
    const std::size_t first = Doc.Shell4s.size();
    ASSERT_GT(first, 500u);
    EXPECT_NEAR(Reactions().at(0), weight, 0.05);

    const std::string again = Generate();
    EXPECT_NE(again.find("The new mesh replaces the " + std::to_string(first) + " Shell4s"), std::string::npos)
        << again;
    EXPECT_EQ(Doc.Shell4s.size(), first);
    EXPECT_EQ(SharedPlaces(), 0);
    EXPECT_NEAR(Reactions().at(0), weight, 0.05);

    Host.ExpectOk("CMeshEditRegionDlg", {{"REF", "0"}, {"STEP", "1"}});
    ASSERT_TRUE(Doc.OnCmdMsg(ID_MESHADDREGION, CN_COMMAND, nullptr, nullptr));
    Generate();
    EXPECT_LT(Doc.Shell4s.size(), first);
    EXPECT_EQ(SharedPlaces(), 0);
    EXPECT_NEAR(Reactions().at(0), weight, 0.05);

    // The group named in Generate Mesh holds each node and Shell4 of the mesh once (and the
    // first mesh's nodes that stay on the members).
    const auto group = std::find_if(Doc.GroupList.begin(), Doc.GroupList.end(),
                                    [](const pqNamedSelection& g) { return g.Name == "SLAB"; });
    ASSERT_NE(group, Doc.GroupList.end());
    std::set<int32_t> used;
    for (const pqShell4& s : Doc.Shell4s)
        used.insert(std::begin(s.Nodes), std::end(s.Nodes));
    const std::set<int32_t> listed(group->Nodes.begin(), group->Nodes.end());
    EXPECT_EQ(group->Nodes.size(), listed.size());
    EXPECT_TRUE(std::includes(listed.begin(), listed.end(), used.begin(), used.end()));
    EXPECT_EQ(group->Shell4s.size(), Doc.Shell4s.size());
}

// Six Shell4s face down with local loads and the angles Match Local x-Axes leaves: the new mesh
// faces down too, keeps "Slab 300" and the loads' sense, and the question names the column and
// the point load that had no node to stay on.
TEST_F(Remesh, ATurnedSlabKeepsItsFacingThicknessAndLoads)
{
    Open(trelvo::test::MakeTurnedSlab, "turned.trv");
    const std::vector<double> before = Reactions();
    ASSERT_EQ(before.size(), 3u);
    EXPECT_NEAR(before[0], 0.3 * 24 * 24, 0.05);
    EXPECT_NEAR(before[1], 120.0, 0.05);
    EXPECT_NEAR(before[2], 10.0, 0.05);

    const std::string question = Generate();
    EXPECT_NE(question.find("The new mesh replaces the 6 Shell4s"), std::string::npos) << question;
    EXPECT_NE(question.find("take their thickness"), std::string::npos) << question;
    EXPECT_NE(question.find("local x-axis follows"), std::string::npos) << question;
    EXPECT_NE(question.find("the support at node 6 (2, 2, 0)"), std::string::npos) << question;
    EXPECT_NE(question.find("the nodal load of -10 in Z (Point) at node 6 (2, 2, 0)"), std::string::npos) << question;
    ASSERT_GT(Doc.Shell4s.size(), 30u);
    for (const pqShell4& s : Doc.Shell4s) {
        EXPECT_EQ(s.Thick, 2) << "Shell4 " << s.Id;
        EXPECT_LT(ShellLocalAxesOf(Doc, s, s.Angle).Z[2], -0.99) << "Shell4 " << s.Id;
    }
    // The column at the internal point keeps its node and support.
    EXPECT_TRUE(std::any_of(Doc.Supports.begin(), Doc.Supports.end(), [](const pqSupt& s) { return s.Id == 7; }));
    const std::vector<double> after = Reactions();
    EXPECT_NEAR(after[0], before[0], 0.05);
    EXPECT_NEAR(after[1], before[1], 0.05);
}

// The slab as drawn, turned by the axis commands as a user does it: Align Local z-Axes with a
// point below, local loads then given, Align Local y-Axes; a new mesh; Match Local x-Axes to its
// first Shell4; a new mesh again. Each time the live load still bears down and every Shell4 is
// "Slab 300".
TEST_F(Remesh, TheAxisCommandsThenTwoMeshesKeepTheLoadsSenseAndThickness)
{
    Open(trelvo::test::MakeDrawnSlab, "drawn.trv");
    auto selectAll = [this] {
        for (pqShell4& s : Doc.Shell4s)
            s.Flags |= RECORD_SELECTED;
    };
    selectAll();
    Host.ExpectOk("CAlignShellLocalzWithReferencePointDlg", {{"PointX", "3"}, {"PointY", "2"}, {"PointZ", "-5"}});
    ASSERT_TRUE(Doc.OnCmdMsg(ID_ALIGNZ, CN_COMMAND, nullptr, nullptr));
    StructBuilder b(Doc);
    for (const pqShell4& s : Doc.Shell4s)
        b.Shell4Load("Live", s.Id, DIR_Z, 5).CoordSystem = COORD_LOCAL;
    const double dead = 0.3 * 24 * 24;
    auto expectKept = [&](const char* when) {
        const std::vector<double> r = Reactions();
        ASSERT_EQ(r.size(), 3u) << when;
        EXPECT_NEAR(r[0], dead, 0.05) << when;
        EXPECT_NEAR(r[1], 120.0, 0.05) << when;
        for (const pqShell4& s : Doc.Shell4s)
            ASSERT_EQ(s.Thick, 2) << when << ": Shell4 " << s.Id;
    };
    expectKept("aligned");

    selectAll();
    Host.ExpectOk("CAlignShellLocalyWithReferencePointDlg", {{"PointX", "3"}, {"PointY", "2"}, {"PointZ", "0"}});
    ASSERT_TRUE(Doc.OnCmdMsg(ID_ALIGNY, CN_COMMAND, nullptr, nullptr));
    const std::string first = Generate();
    EXPECT_NE(first.find("take their thickness"), std::string::npos) << first;
    expectKept("first mesh");

    selectAll();
    Host.ExpectOk("CMatchLocalXAxesForShells", {{"SourceId", std::to_string(Doc.Shell4s.front().Id)}});
    ASSERT_TRUE(Doc.OnCmdMsg(ID_MATCHX, CN_COMMAND, nullptr, nullptr));
    Generate();
    expectKept("second mesh");
}

// LEFT and RIGHT meshed at 0.5; LEFT alone again at 0.4: the line they share keeps RIGHT's
// division, the two meshes share every node along it and the slab bends as before.
TEST_F(Remesh, ARegionMeshedAgainBesideAnotherMeetsItsMesh)
{
    Open(trelvo::test::MakeTwoRegionSlab, "two.trv");
    Generate();
    const double before = LargestDeflection();
    ASSERT_GT(before, 0);

    Host.ExpectOk("CMeshEditRegionDlg", {{"STEP", "0.4"}});
    ASSERT_TRUE(Doc.OnCmdMsg(ID_MESHADDREGION, CN_COMMAND, nullptr, nullptr));
    Doc.MeshModel.RegionMap.at(2).MeshInactive = 1;
    const std::string question = Generate();
    EXPECT_NE(question.find("The line QL2, shared with region RIGHT"), std::string::npos) << question;
    EXPECT_EQ(SharedPlaces(), 0);
    std::set<long> onJoint;
    for (const pqShell4& s : Doc.Shell4s)
        for (int32_t id : s.Nodes) {
            const auto n = std::lower_bound(Doc.Nodes.begin(), Doc.Nodes.end(), id,
                                            [](const pqNd& a, int32_t v) { return a.Id < v; });
            if (std::abs(n->x - 4) < 1e-9)
                onJoint.insert(std::lround(n->y * 1e6));
        }
    EXPECT_EQ(onJoint.size(), 9u);
    EXPECT_NEAR(LargestDeflection(), before, before * 0.02);
}

// Edit Region's OK with nothing typed leaves lines of other steps, and the results, alone.
TEST_F(Remesh, EditRegionWithNothingTypedChangesNothing)
{
    Open(nullptr, "slab_outline.trv");
    Generate();
    Doc.MeshModel.CurveMap.at("QL2").STEP = 0.3;
    Reactions();
    ASSERT_TRUE(Doc.HasStaticSolution());
    const pqMesh kept = Doc.MeshModel;
    Host.ExpectOk("CMeshEditRegionDlg");
    ASSERT_TRUE(Doc.OnCmdMsg(ID_MESHADDREGION, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(Doc.MeshModel, kept);
    EXPECT_TRUE(Doc.HasStaticSolution());
}

}  // namespace
