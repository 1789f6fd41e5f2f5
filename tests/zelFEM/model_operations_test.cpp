#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/Generators.h"
#include "libs/zelFEM/GeometryTools.h"
#include "model_fixture.h"

namespace {

std::vector<int> Ids(const auto& list)
{
    std::vector<int> ids;
    for (const auto& r : list)
        ids.push_back(r.Id);
    return ids;
}

TEST(ModelOperations, CopyInputTakesInputOnlyAndDropsOwnResults)
{
    CpqStruct a, b;
    BuildFullModel(a);
    a.CombinationResults[0].NodalDisplacements.resize(8);
    a.EigenResults.resize(2);
    a.ModelBasePath = "/tmp/a";
    b.SteelResults.resize(1);
    b.copy_input(a);
    EXPECT_EQ(InputDoubles(b), InputDoubles(a));
    EXPECT_EQ(b.GroupList.size(), 1u);
    EXPECT_EQ(b.SteelSectionPool.size(), 1u);
    EXPECT_FALSE(b.HasStaticSolution());
    EXPECT_TRUE(b.EigenResults.empty());
    EXPECT_TRUE(b.SteelResults.empty());
    EXPECT_EQ(b.CombinationResults.size(), b.LoadCombinations.size());
    EXPECT_TRUE(b.ModelBasePath.empty());  // a path is no input
}

TEST(ModelOperations, CopyInputKeepsTheSuppressedDofs)
{
    CpqStruct a, b;
    a.AnalysisOptions.ModelType = MODEL_2D_FRAME;
    a.FindSuppressedDofs();
    b.copy_input(a);
    EXPECT_TRUE(std::equal(std::begin(a.SuppressedDofs), std::end(a.SuppressedDofs), std::begin(b.SuppressedDofs)));
    EXPECT_TRUE(std::count(std::begin(b.SuppressedDofs), std::end(b.SuppressedDofs), true) == 3);
}

// Input is the same apart from selection and freeze marks; any other field makes it differ,
// down to a load deep in a load set and a setting.
TEST(ModelOperations, SameInputIgnoresOnlyTheMarks)
{
    CpqStruct a, b;
    BuildFullModel(a);
    b.copy_input(a);
    b.CombinationResults[0].NodalDisplacements.resize(3);  // results are no input
    EXPECT_TRUE(a.HasSameInput(b));
    b.Nodes[0].Flags |= RECORD_SELECTED | RECORD_FROZEN;
    b.CaseLoads[0].LineLoads[0].Flags |= RECORD_SELECTED;
    EXPECT_TRUE(a.HasSameInput(b));

    const std::vector<std::pair<const char*, std::function<void(CpqStruct&)>>> changes = {
        {"node", [](CpqStruct& m) { m.Nodes[0].x += 1e-9; }},
        {"other flag bit", [](CpqStruct& m) { m.Nodes[0].Flags |= 0x4; }},
        {"line load distance type", [](CpqStruct& m) { m.CaseLoads[0].LineLoads[0].DistanceType = 1; }},
        {"member removed", [](CpqStruct& m) { m.Beams.pop_back(); }},
        {"model type", [](CpqStruct& m) { m.AnalysisOptions.ModelType = MODEL_2D_FRAME; }},
        {"combination factor", [](CpqStruct& m) { m.LoadCombinations[0].Terms[0].Factor = 1.1; }},
        {"mesh point", [](CpqStruct& m) { m.MeshModel.PointMap["P1"].z += 1; }},
        {"info text", [](CpqStruct& m) { m.GeneralInfoTexts[0] += "x"; }},
    };
    for (const auto& [name, change] : changes) {
        CpqStruct c;
        c.copy_input(a);
        change(c);
        EXPECT_FALSE(a.HasSameInput(c)) << name;
        EXPECT_FALSE(c.HasSameInput(a)) << name;
    }
}

TEST(ModelOperations, ClearFamilyDropsOnlyItsKind)
{
    CpqStruct m;
    BuildFullModel(m);
    auto fill = [&] {
        m.CombinationResults[0].NodalDisplacements.resize(8);
        m.EigenResults.resize(1);
        m.ResponseSpectrumResults.resize(1);
        m.BeamRcResults.resize(1);
        m.PlateRcResults.resize(1);
        m.SteelResults.resize(1);
    };
    fill();
    m.ClearStaticResult();
    EXPECT_FALSE(m.HasStaticSolution());
    EXPECT_EQ(m.CombinationResults.size(), 1u);
    EXPECT_EQ(m.EigenResults.size(), 1u);
    m.ClearResponseSpectrumResult();
    EXPECT_TRUE(m.ResponseSpectrumResults.empty());
    EXPECT_EQ(m.EigenResults.size(), 1u);
    m.ClearFrequencyResult();
    EXPECT_TRUE(m.EigenResults.empty());
    EXPECT_EQ(m.BeamRcResults.size(), 1u);
    m.ClearConcreteResult();
    EXPECT_TRUE(m.BeamRcResults.empty() && m.PlateRcResults.empty());
    EXPECT_EQ(m.SteelResults.size(), 1u);
    m.ClearSteelResult();
    EXPECT_TRUE(m.SteelResults.empty());
    fill();
    m.ClearResult();
    EXPECT_FALSE(m.HasStaticSolution());
    EXPECT_TRUE(m.EigenResults.empty() && m.BeamRcResults.empty() && m.SteelResults.empty());
}

TEST(ModelOperations, QueriesOfCombinationsAndLoads)
{
    CpqStruct m;
    BuildFullModel(m);
    EXPECT_TRUE(m.HasAreaLoads());
    EXPECT_FALSE(m.HasResponseSpectrumLoadCombination());
    m.LoadCombinations[0].RsFactor = 1.0;
    EXPECT_TRUE(m.HasResponseSpectrumLoadCombination());
    EXPECT_FALSE(m.IsEmptyDocument());
    CpqStruct empty;
    EXPECT_TRUE(empty.IsEmptyDocument());
    empty.MeshModel.PointMap["P1"] = pqMeshPoint{};
    EXPECT_FALSE(empty.IsEmptyDocument());
    EXPECT_GE(m.GetNumberOfCPUs(), 1);
}

TEST(ModelOperations, SelectAllClearsSetsAndFlipsButSkipsFrozen)
{
    CpqStruct m;
    BuildFullModel(m);
    m.Nodes[0].Flags = RECORD_FROZEN;
    m.Nodes[1].Flags = RECORD_SELECTED;
    m.SelectAll(1, 1);
    EXPECT_EQ(m.Nodes[0].Flags, RECORD_FROZEN);
    EXPECT_EQ(m.Nodes[1].Flags, 0u);
    EXPECT_EQ(m.Nodes[2].Flags, RECORD_SELECTED);
    EXPECT_EQ(m.CaseLoads[0].AreaLoads[0].Flags, RECORD_SELECTED);
    m.SelectAll(1, 0);
    EXPECT_EQ(m.Nodes[1].Flags, RECORD_SELECTED);
    EXPECT_EQ(m.Nodes[0].Flags, RECORD_FROZEN);
    m.Nodes[0].Flags |= RECORD_SELECTED;
    m.SelectAll(0, 0);
    for (const auto& n : m.Nodes)
        EXPECT_EQ(n.Flags & RECORD_SELECTED, 0u);
    EXPECT_EQ(m.Nodes[0].Flags, RECORD_FROZEN);
    EXPECT_EQ(m.Supports[0].Flags, 0u);
}

TEST(ModelOperations, RenumberNodesRewritesEveryReference)
{
    CpqStruct m;
    BuildFullModel(m);
    for (auto& n : m.Nodes)
        n.RenumberTarget = 100 - n.Id;  // 1 -> 99, 8 -> 92
    m.RenumberNodes();
    EXPECT_EQ(Ids(m.Nodes), (std::vector<int>{92, 93, 94, 95, 96, 97, 98, 99}));
    EXPECT_EQ(m.Nodes.back().x, 0.0);  // node 1 (at the origin) is now 99
    EXPECT_EQ(m.Beams[0].Nodes[0], 99);
    EXPECT_EQ(m.Beams[0].Nodes[1], 98);
    EXPECT_EQ(m.Bricks[0].Nodes[7], 92);
    EXPECT_EQ(m.Supports[0].Id, 99);
    EXPECT_EQ(m.NodalSprings[0].Id, 98);
    EXPECT_EQ(m.CoupledSprings[0].Id, 97);
    EXPECT_EQ(m.Masses[0].Id, 96);
    EXPECT_EQ(m.CaseLoads[0].NodalLoads[0].Id, 93);
    EXPECT_EQ(m.CaseLoads[0].AreaLoads[0].Nodes[0], 95);
    EXPECT_EQ(m.Diaphragms[0].Nodes[3], 92);
    EXPECT_EQ(m.MultiDofConstraints[0].Nodes[1], 98);
    EXPECT_EQ(m.GroupList[0].Nodes, (std::vector<int>{95, 94, 93, 92}));
}

TEST(ModelOperations, RenumberRejectsBadTargetsWithoutChanging)
{
    CpqStruct m;
    BuildFullModel(m);
    for (auto& b : m.Beams)
        b.RenumberTarget = 5;
    EXPECT_THROW(m.RenumberBeams(), pqException);
    EXPECT_EQ(Ids(m.Beams), (std::vector<int>{1, 2}));
    m.Beams[0].RenumberTarget = 0;
    m.Beams[1].RenumberTarget = 1;
    EXPECT_THROW(m.RenumberBeams(), pqException);
    m.Beams[0].RenumberTarget = 7;
    m.Beams[1].RenumberTarget = 3;
    m.RenumberBeams();
    EXPECT_EQ(Ids(m.Beams), (std::vector<int>{3, 7}));
    EXPECT_EQ(Ids(m.Releases), (std::vector<int>{7}));
    EXPECT_EQ(Ids(m.CaseLoads[0].LineLoads).front(), 3);
    EXPECT_EQ(m.GroupList[0].Beams, (std::vector<int>{7}));
}

TEST(ModelOperations, RenumberShellsAndBricksMoveTheirLoads)
{
    CpqStruct m;
    BuildFullModel(m);
    m.Shell4s[0].RenumberTarget = 10;
    m.Bricks[0].RenumberTarget = 20;
    m.RenumberShells();
    m.RenumberBricks();
    EXPECT_EQ(m.Shell4s[0].Id, 10);
    EXPECT_EQ(m.Shell4Springs[0].Id, 10);
    EXPECT_EQ(m.CaseLoads[0].Shell4Loads[0].Id, 10);
    EXPECT_EQ(m.CaseLoads[0].Shell4ThermalLoads[0].Id, 10);
    EXPECT_EQ(m.CaseLoads[0].Shell3Loads[0].Id, 1);  // Shell3s are not renumbered
    EXPECT_EQ(m.CaseLoads[0].BrickThermalLoads[0].Id, 20);
    EXPECT_EQ(m.GroupList[0].Bricks, (std::vector<int>{20}));
}

TEST(ModelOperations, MergeJoinsCoincidentNodesAndDuplicateElements)
{
    CpqStruct m;
    BuildFullModel(m);
    m.DataOptions.ModelTolerance = 0.01;
    // Node 9 lies on node 2 within the tolerance, node 10 just outside it.
    m.Nodes.push_back(Node(9, 10.005, 0, 0));
    m.Nodes.push_back(Node(10, 10.02, 0, 0));
    m.Beams.push_back(Element<pqBm>(3, {3, 9}));   // duplicates beam 2 (2-3) after the merge
    m.Beams.push_back(Element<pqBm>(4, {2, 9}));   // collapses
    m.Beams.push_back(Element<pqBm>(5, {10, 1}));
    pqSupt s9;
    s9.Id = 9;
    m.Supports.push_back(s9);
    pqPtLoad onDup;
    onDup.Id = 3;
    m.CaseLoads[0].PointLoads.push_back(onDup);
    pqPtLoad onCollapsed;
    onCollapsed.Id = 4;
    m.CaseLoads[0].PointLoads.push_back(onCollapsed);
    pqNdLoad on9;
    on9.Id = 9;
    m.CaseLoads[0].NodalLoads.push_back(on9);
    m.GroupList[0].Nodes.push_back(9);
    m.GroupList[0].Beams = {1, 3, 4};

    pqMergedInfo info = m.Merge(1);

    EXPECT_EQ(Ids(m.Nodes), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 10}));
    EXPECT_EQ(Ids(m.Beams), (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(Ids(m.Supports), (std::vector<int>{1, 2}));  // node 9's support follows it to 2
    EXPECT_EQ(info.MergedNodes, (std::vector<std::pair<int32_t, int32_t>>{{9, 2}}));
    EXPECT_EQ(info.RemovedBeams, (std::vector<int32_t>{3, 4}));
    const auto pointLoadIds = Ids(m.CaseLoads[0].PointLoads);
    EXPECT_EQ(std::count(pointLoadIds.begin(), pointLoadIds.end(), 2), 1);  // the duplicate's load
    EXPECT_EQ(std::count(pointLoadIds.begin(), pointLoadIds.end(), 4), 0);
    const auto nodalLoadIds = Ids(m.CaseLoads[0].NodalLoads);
    EXPECT_EQ(nodalLoadIds.back(), 7);
    EXPECT_EQ(std::count(nodalLoadIds.begin(), nodalLoadIds.end(), 2), 1);
    EXPECT_EQ(m.GroupList[0].Nodes, (std::vector<int>{5, 6, 7, 8, 2}));
    EXPECT_EQ(m.GroupList[0].Beams, (std::vector<int>{1, 2}));

    const pqMergedInfo quiet = m.Merge(0);
    EXPECT_TRUE(quiet.MergedNodes.empty() && quiet.RemovedBeams.empty());
    EXPECT_EQ(Ids(m.Beams), (std::vector<int>{1, 2, 5}));
}

// Each node goes to the first kept node within the tolerance: cells in x, y, z order from the
// lower neighbours up, within a cell in id order; merged nodes never keep others.
TEST(ModelOperations, MergeChoosesTheFirstKeptNodeInSearchOrder)
{
    struct Case {
        const char* what;
        double tolerance;
        std::vector<pqNd> nodes;
        std::vector<std::pair<int32_t, int32_t>> merged;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {"a chain merges only into kept nodes",
         1,
         {Node(1, 0, 0, 0), Node(2, 0.6, 0, 0), Node(3, 1.2, 0, 0)},
         {{2, 1}}},
        {"the lower cell is searched first, not the nearest node",
         1,
         {Node(1, 0.1, 0, 0), Node(2, 1.15, 0, 0), Node(3, 1.05, 0, 0)},
         {{3, 1}}},
        {"within a cell the lower id first",
         1,
         {Node(1, 0, 0, 0), Node(2, 0.9, 0.9, 0), Node(3, 0.5, 0.5, 0), Node(4, 0.95, 0.95, 0)},
         {{3, 1}, {4, 2}}},
        {"negative cells", 0.5, {Node(1, -3, -2, -1), Node(2, -3.2, -2.1, -0.9), Node(3, -3.6, -2, -1)}, {{2, 1}}},
        {"no tolerance: equal coordinates only, -0 and 0 alike",
         0,
         {Node(1, 0, 1, 0), Node(2, -0.0, 1, 0), Node(3, 0, 1.0000001, 0), Node(4, 0, 1.0000001, 0)},
         {{2, 1}, {4, 3}}},
        {"a node without coordinates stays", 1, {Node(1, 0, 0, 0), Node(2, nan, 0, 0), Node(3, 0, 0, 0)}, {{3, 1}}},
    };
    for (const Case& c : cases) {
        CpqStruct m;
        m.DataOptions.ModelTolerance = c.tolerance;
        m.Nodes = c.nodes;
        EXPECT_EQ(m.Merge(1).MergedNodes, c.merged) << c.what;
    }
}

// Elements on the same nodes in any order repeat the first; fewer distinct nodes than the kind
// needs drop it.
TEST(ModelOperations, MergeFindsRepeatedElementsWhateverTheirNodeOrder)
{
    CpqStruct m;
    for (int i = 1; i <= 6; ++i)
        m.Nodes.push_back(Node(i, i, i * i, 0));
    m.Shell4s = {Element<pqShell4>(1, {1, 2, 3, 4}), Element<pqShell4>(2, {3, 4, 1, 2}),
                 Element<pqShell4>(3, {2, 3, 4, 5}), Element<pqShell4>(4, {4, 3, 2, 1}),
                 Element<pqShell4>(5, {1, 1, 2, 2}), Element<pqShell4>(6, {1, 2, 2, 3})};
    m.Beams = {Element<pqBm>(1, {5, 6}), Element<pqBm>(2, {6, 5}), Element<pqBm>(3, {6, 6})};
    const pqMergedInfo info = m.Merge(1);
    EXPECT_EQ(Ids(m.Shell4s), (std::vector<int> {1, 3, 6}));
    EXPECT_EQ(info.RemovedShell4s, (std::vector<int32_t> {2, 4, 5}));
    EXPECT_EQ(Ids(m.Beams), (std::vector<int> {1}));
    EXPECT_EQ(info.RemovedBeams, (std::vector<int32_t> {2, 3}));
}

TEST(ModelOperations, MergeKeepsTheSupportOfTheKeptNode)
{
    CpqStruct m;
    m.Nodes = {Node(1, 0, 0, 0), Node(2, 0, 0, 0)};
    pqSupt a, b;
    a.Id = 1;
    std::strcpy(a.Restraint, "111000");
    b.Id = 2;
    m.Supports = {a, b};
    m.Merge(0);
    ASSERT_EQ(m.Supports.size(), 1u);
    EXPECT_STREQ(m.Supports[0].Restraint, "111000");
}

TEST(ModelOperations, RepairLeavesBrokenModelsConsistent)
{
    CpqStruct m;
    BuildFullModel(m);
    m.CombinationResults[0].NodalDisplacements.resize(8);
    for (int i = 0; i < 8; ++i)
        m.CombinationResults[0].NodalDisplacements[i].Id = i + 1;
    m.SteelResults.resize(1);
    m.SteelResults[0].Id = 2;
    // An interrupted edit: unsorted and repeated ids, node 8 gone, references out of range.
    std::swap(m.Nodes[0], m.Nodes[3]);
    m.Nodes.push_back(Node(3, 99, 99, 99));
    m.Nodes.erase(std::find_if(m.Nodes.begin(), m.Nodes.end(), [](const pqNd& n) { return n.Id == 8; }));
    m.Beams[1].Mat = 7;
    m.Beams[1].Sect = -1;
    m.Shell4s[0].Thick = 0;
    pqSupt dangling;
    dangling.Id = 42;
    m.Supports.push_back(dangling);
    m.Releases.push_back(m.Releases[0]);
    pqPtLoad onMissing;
    onMissing.Id = 9;
    m.CaseLoads[0].PointLoads.push_back(onMissing);
    m.LoadCases.push_back(pqLoadCase{});
    m.CurrentMaterial = 5;
    m.Sections.clear();

    m.RepaireData();

    EXPECT_EQ(Ids(m.Nodes), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(m.Nodes[0].x, 0.0);
    EXPECT_TRUE(m.Bricks.empty());                   // used node 8
    EXPECT_TRUE(m.Diaphragms.empty());
    EXPECT_TRUE(m.CaseLoads[0].AreaLoads.empty());
    EXPECT_TRUE(m.CaseLoads[0].BrickThermalLoads.empty());
    EXPECT_EQ(Ids(m.Supports), (std::vector<int>{1}));
    EXPECT_EQ(m.Releases.size(), 1u);
    EXPECT_EQ(m.CaseLoads[0].PointLoads.size(), 6u);
    EXPECT_EQ(m.CaseLoads.size(), m.LoadCases.size());
    EXPECT_EQ(m.Beams[1].Mat, 1);
    EXPECT_EQ(m.Beams[1].Sect, 1);
    ASSERT_EQ(m.Sections.size(), 1u);                 // members need a section
    EXPECT_EQ(m.Shell4s[0].Thick, 1);
    EXPECT_EQ(m.CurrentMaterial, 0);
    EXPECT_EQ(m.GroupList[0].Nodes, (std::vector<int>{5, 6, 7}));
    EXPECT_TRUE(m.GroupList[0].Bricks.empty());
    EXPECT_FALSE(m.HasStaticSolution());             // displacements no longer match the nodes
    EXPECT_EQ(m.SteelResults.size(), 1u);            // member 2 still exists

    // A consistent model goes through unchanged.
    const std::vector<double> before = InputDoubles(m);
    m.RepaireData();
    EXPECT_EQ(InputDoubles(m), before);
}

TEST(ModelOperations, ParseListReadsRepeatsAndStopsAtGarbage)
{
    struct Case {
        const char* text;
        std::vector<double> values;
    } cases[] = {
        {"20@5", std::vector<double>(20, 5.0)},
        {"1 2.5, 3", {1, 2.5, 3}},
        {"2@1.5 4", {1.5, 1.5, 4}},
        {"", {}},
        {"3 x 4", {3}},
        {"-1@2", {}},
        {"999999999@1", {}},
        {"1e400", {}},
    };
    for (const auto& c : cases) {
        std::vector<double> v{-7};
        const int n = ParseList(v, c.text);
        EXPECT_EQ(n, static_cast<int>(c.values.size())) << c.text;
        v.erase(v.begin());
        EXPECT_EQ(v, c.values) << c.text;
    }
}

TEST(ModelOperations, RotateIsRightHanded)
{
    pqNd p = Node(1, 1, 0, 0);
    rotate(&p, 1, std::numbers::pi / 2, 2);
    EXPECT_NEAR(p.x, 0, 1e-15);
    EXPECT_NEAR(p.y, 1, 1e-15);
    rotate(&p, 1, std::numbers::pi / 2, 0);
    EXPECT_NEAR(p.z, 1, 1e-15);
    double xyz[3] = {0, 0, 1};
    rotate(xyz, 1, std::numbers::pi / 2, 1);
    EXPECT_NEAR(xyz[0], 1, 1e-15);
    rotate(xyz, 1, 1.0, 7);
    EXPECT_NEAR(xyz[0], 1, 1e-15);
}

TEST(ModelOperations, GenerateFrameNumbersNodesMembersAndSupports)
{
    std::vector<pqNd> nodes;
    std::vector<pqSupt> supports;
    std::vector<pqBm> members;
    GenerateFrame(nodes, supports, members, {5, 5}, {3}, {}, true, true);
    ASSERT_EQ(nodes.size(), 6u);
    EXPECT_EQ(nodes[2].x, 10.0);
    EXPECT_EQ(nodes[3].y, 3.0);
    EXPECT_EQ(nodes[5].Id, 6);
    EXPECT_EQ(members.size(), 7u);  // 4 along x, 3 along y
    EXPECT_EQ(members[4].Nodes[0], 1);
    EXPECT_EQ(members[4].Nodes[1], 4);
    EXPECT_EQ(Ids(supports), (std::vector<int>{1, 2, 3}));

    std::vector<pqNd> grid;
    std::vector<pqSupt> s;
    std::vector<pqBm> b;
    GenerateFrame(grid, s, b, {}, {}, {}, false, false);
    EXPECT_EQ(grid.size(), 1u);
    EXPECT_TRUE(s.empty() && b.empty());

    supports.clear();
    nodes.clear();
    members.clear();
    GenerateFrame(nodes, supports, members, {4}, {4}, {3}, false, true, 2);
    EXPECT_EQ(Ids(supports), (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace

namespace {

TEST(ModelGenerators, CircularFrameRingsRadialsAndColumns)
{
    std::vector<pqNd> nodes;
    std::vector<pqSupt> supports;
    std::vector<pqBm> members;
    GenerateCircularFrame(nodes, supports, members, {10}, {0, 90, 180, 270}, {3}, true, true);
    ASSERT_EQ(nodes.size(), 8u);
    EXPECT_NEAR(nodes[1].x, 0, 1e-12);
    EXPECT_NEAR(nodes[1].z, 10, 1e-12);
    EXPECT_EQ(nodes[4].y, 3.0);
    EXPECT_EQ(members.size(), 4u * 2 + 4);  // two closed rings and four columns
    EXPECT_EQ(Ids(supports), (std::vector<int>{1, 2, 3, 4}));

    nodes.clear();
    members.clear();
    supports.clear();
    GenerateCircularFrame(nodes, supports, members, {0, 5}, {0, 90}, {}, false, false);
    EXPECT_EQ(nodes.size(), 3u);      // a centre node and two ring nodes
    EXPECT_EQ(members.size(), 1u + 2);  // one ring segment, two radials
    EXPECT_TRUE(supports.empty());
}

TEST(ModelGenerators, ArcAndShellFields)
{
    std::vector<pqNd> nodes;
    std::vector<pqBm> members;
    GenerateArcBeam(nodes, members, 2.0, 0, 90, 3);
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(members.size(), 3u);
    EXPECT_NEAR(nodes[3].y, 2.0, 1e-12);
    EXPECT_EQ(members[2].Nodes[1], 4);

    std::vector<pqNd> shellNodes;
    std::vector<pqShell3> s3;
    std::vector<pqShell4> s4;
    GenerateShell(shellNodes, s3, s4, {1, 1}, {2}, 4);
    EXPECT_EQ(shellNodes.size(), 6u);
    ASSERT_EQ(s4.size(), 2u);
    EXPECT_EQ((std::vector<int>(std::begin(s4[1].Nodes), std::end(s4[1].Nodes))), (std::vector<int>{2, 3, 6, 5}));
    EXPECT_TRUE(s3.empty());
    shellNodes.clear();
    s4.clear();
    GenerateShell(shellNodes, s3, s4, {1}, {1}, 3);
    EXPECT_EQ(s3.size(), 2u);
    EXPECT_TRUE(s4.empty());
}

TEST(ModelGenerators, SubmeshKeepsTheShellAndNumbersNewOnes)
{
    // Nodes 1..100 and Shell4s 1..50 in the model; shell 7 divided 2 by 3.
    const pqNd corners[4] = {Node(11, 0, 0, 0), Node(12, 2, 0, 0), Node(13, 2, 3, 0), Node(14, 0, 3, 0)};
    pqShell4 shell = Element<pqShell4>(7, {11, 12, 13, 14});
    shell.Mat = 2;
    std::vector<pqNd> newNodes;
    std::vector<pqShell4> newShells;
    submesh_shell4(newNodes, newShells, corners, shell, 2, 3, 101, 51);
    EXPECT_EQ(Ids(newNodes), (std::vector<int>{101, 102, 103, 104, 105, 106, 107, 108}));
    EXPECT_EQ(Ids(newShells), (std::vector<int>{51, 52, 53, 54, 55}));
    EXPECT_EQ(shell.Id, 7);
    EXPECT_EQ(shell.Nodes[0], 11);
    EXPECT_EQ(newShells.back().Nodes[2], 13);
    EXPECT_EQ(newShells.back().Mat, 2);
    EXPECT_DOUBLE_EQ(newNodes[0].x, 1.0);  // middle of the first edge
    // Every shell covers one sixth of the 2 by 3 plate.
    std::vector<pqNd> all(std::begin(corners), std::end(corners));
    all.insert(all.end(), newNodes.begin(), newNodes.end());
    auto find = [&](int id) { return *std::find_if(all.begin(), all.end(), [&](const pqNd& n) { return n.Id == id; }); };
    newShells.push_back(shell);
    for (const auto& s : newShells) {
        const pqNd a = find(s.Nodes[0]), c = find(s.Nodes[2]);
        EXPECT_NEAR((c.x - a.x) * (c.y - a.y), 1.0, 1e-12);
    }

    newNodes.clear();
    newShells.clear();
    submesh_shell4(newNodes, newShells, corners, shell, 1, 1, 101, 51);
    EXPECT_TRUE(newNodes.empty() && newShells.empty());
    submesh_shell4(newNodes, newShells, corners, shell, 0, 4, 101, 51);
    EXPECT_TRUE(newNodes.empty() && newShells.empty());
}

}  // namespace
