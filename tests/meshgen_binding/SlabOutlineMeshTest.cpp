// The real mesh library on examples/slab_outline.trv: Generate Mesh, then Yes to the merge
// question. The mesh shares its nodes with the members, skips the opening, faces one way,
// carries the slab's weight to the supports, and one Undo takes it away.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "analysis/MeshGeneration.h"
#include "analysis/RunDrivers.h"
#include "analysis/SolverWindow.h"
#include "commands/DocumentCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/DialogHost.h"
#include "libs/zelTrelvoDlgs/MeshGenerationDialogs.h"
#include "tests/support/Sandbox.h"

namespace {

namespace fs = std::filesystem;

struct Segment {
    double x1, y1, x2, y2;
};
// The ten members of the example: the outline, the opening and the beam line.
const Segment Lines[] = {{0, 0, 6, 0},     {6, 0, 6, 4},     {6, 4, 0, 4},     {0, 4, 0, 0}, {2, 1.5, 3, 1.5},
                         {3, 1.5, 3, 2.5}, {3, 2.5, 2, 2.5}, {2, 2.5, 2, 1.5}, {4, 1, 4, 2}, {4, 2, 4, 3}};

bool OnSegment(const pqNd& n, const Segment& s)
{
    const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    const double t = ((n.x - s.x1) * dx + (n.y - s.y1) * dy) / (dx * dx + dy * dy);
    const double ex = s.x1 + t * dx - n.x, ey = s.y1 + t * dy - n.y;
    return t > -1e-9 && t < 1 + 1e-9 && std::hypot(ex, ey) < 1e-6 && std::abs(n.z) < 1e-9;
}

std::string ModelText(CMainDoc& doc)
{
    std::ostringstream out;
    doc.WriteModelFile(out);
    return out.str();
}

const pqNd& NodeOf(const CMainDoc& doc, int32_t id)
{
    return *std::lower_bound(doc.Nodes.begin(), doc.Nodes.end(), id,
                             [](const pqNd& n, int32_t v) { return n.Id < v; });
}

}  // namespace

TEST(SlabOutlineMesh, GenerateMeshThenMergeGivesASlabThatCarriesItsWeight)
{
    RegisterDocumentCommands();
    trelvo::test::Sandbox box {"slab_outline_mesh", trelvo::test::Sandbox::SettingsAndData};
    HeadlessDialogHost host;
    ScopedDialogHost use(host);
    const fs::path model = box.Root() / "slab_outline.trv";
    fs::copy_file(fs::path(TRELVO_SOURCE_DIR) / "examples/slab_outline.trv", model);
    SetMeshLibraryPath(std::string(TRELVO_BIN_DIR) + "/libTessaline.so");
    std::vector<std::string> lines;
    SetSolverLineReceiver([&](const std::string& line) { lines.push_back(line); });

    CMainDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(model.string().c_str()));
    const std::string before = ModelText(doc);
    const size_t members = doc.Beams.size();
    host.ExpectResult("CMeshGenerationDlg", CMeshGenerationDlg::GenerateResult);
    host.ExpectMessageBox(IDYES);
    ASSERT_TRUE(doc.OnCmdMsg(ID_MESHGENERATE, CN_COMMAND, nullptr, nullptr));
    SetSolverLineReceiver(nullptr);
    for (const auto& r : host.Records())
        if (r.kind == HeadlessDialogHost::Record::Kind::MessageBox) {
            EXPECT_EQ(std::string(r.name).rfind("It is highly recommended", 0), 0u) << r.name;
        }
    ASSERT_GT(doc.Shell4s.size(), 50u);
    EXPECT_FALSE(lines.empty());

    // Every node on a member line ends a member piece; the beam line is split.
    for (const pqNd& n : doc.Nodes)
        for (const Segment& s : Lines)
            if (OnSegment(n, s)) {
                const bool ends = std::any_of(doc.Beams.begin(), doc.Beams.end(), [&](const pqBm& b) {
                    return b.Nodes[0] == n.Id || b.Nodes[1] == n.Id;
                });
                EXPECT_TRUE(ends) << "node " << n.Id << " at " << n.x << ", " << n.y;
            }
    EXPECT_GT(doc.Beams.size(), members + 10);
    int beamLine = 0;
    for (const pqBm& b : doc.Beams) {
        const pqNd &a = NodeOf(doc, b.Nodes[0]), &c = NodeOf(doc, b.Nodes[1]);
        if (std::abs(a.x - 4) < 1e-9 && std::abs(c.x - 4) < 1e-9)
            ++beamLine;
    }
    EXPECT_GT(beamLine, 2);

    // One facing, no shell in the opening, nothing left selected.
    double slabArea = 0;
    int up = 0, down = 0;
    for (const pqShell4& s : doc.Shell4s) {
        const pqNd* p[4];
        double cx = 0, cy = 0;
        for (int i = 0; i < 4; ++i) {
            p[i] = &NodeOf(doc, s.Nodes[i]);
            cx += p[i]->x / 4;
            cy += p[i]->y / 4;
        }
        const double cross = (p[2]->x - p[0]->x) * (p[3]->y - p[1]->y) - (p[2]->y - p[0]->y) * (p[3]->x - p[1]->x);
        (cross > 0 ? up : down) += 1;
        slabArea += std::abs(cross) / 2;
        EXPECT_FALSE(cx > 2 && cx < 3 && cy > 1.5 && cy < 2.5) << "shell " << s.Id;
        EXPECT_FALSE(s.Flags & RECORD_SELECTED);
    }
    EXPECT_TRUE(up == 0 || down == 0) << up << " up, " << down << " down";
    EXPECT_NEAR(slabArea, 23, 1e-9);

    // One Undo gives the model back, Redo the mesh.
    const std::string meshed = ModelText(doc);
    doc.Undo();
    EXPECT_EQ(ModelText(doc), before);
    doc.Redo();
    EXPECT_EQ(ModelText(doc), meshed);

    // The supports carry the slab and the members: density 24 kN/m3, 0.2 m of slab over 23 m2,
    // 0.3 x 0.5 m members over 26 m.
    ASSERT_TRUE(RunStaticAnalysis(&doc, false));
    double sum = 0;
    for (const auto& r : doc.CombinationResults.at(0).SupportReactions)
        sum += r.Values[2];
    const double weight = 24 * (0.2 * 23 + 0.15 * 26);
    EXPECT_NEAR(sum, weight, weight * 1e-6);
    StopSolverWindow(&doc);
}

namespace {

double ShellArea(const CMainDoc& doc)
{
    double area = 0;
    for (const pqShell4& s : doc.Shell4s) {
        const pqNd &a = NodeOf(doc, s.Nodes[0]), &b = NodeOf(doc, s.Nodes[1]), &c = NodeOf(doc, s.Nodes[2]),
                   &d = NodeOf(doc, s.Nodes[3]);
        area += std::abs((c.x - a.x) * (d.y - b.y) - (c.y - a.y) * (d.x - b.x)) / 2;
    }
    return area;
}

double VerticalReactions(CMainDoc& doc)
{
    EXPECT_TRUE(RunStaticAnalysis(&doc, false));
    double sum = 0;
    for (const auto& r : doc.CombinationResults.at(0).SupportReactions)
        sum += r.Values[2];
    return sum;
}

}  // namespace

// Meshing the region again, at another STEP each time, replaces its mesh: the slab keeps one
// mesh, its weight and the pressure put on the first mesh, through Undo and Redo too, and the
// question says what was replaced.
TEST(SlabOutlineMesh, MeshingTheRegionAgainReplacesItsMesh)
{
    RegisterDocumentCommands();
    trelvo::test::Sandbox box {"slab_outline_remesh", trelvo::test::Sandbox::SettingsAndData};
    HeadlessDialogHost host;
    ScopedDialogHost use(host);
    const fs::path model = box.Root() / "slab_outline.trv";
    fs::copy_file(fs::path(TRELVO_SOURCE_DIR) / "examples/slab_outline.trv", model);
    SetMeshLibraryPath(std::string(TRELVO_BIN_DIR) + "/libTessaline.so");
    SetSolverLineReceiver([](const std::string&) {});

    CMainDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(model.string().c_str()));
    auto generate = [&] {
        host.ClearRecords();
        host.ExpectResult("CMeshGenerationDlg", CMeshGenerationDlg::GenerateResult);
        host.ExpectMessageBox(IDYES);
        ASSERT_TRUE(doc.OnCmdMsg(ID_MESHGENERATE, CN_COMMAND, nullptr, nullptr));
    };
    auto question = [&] {
        for (const auto& r : host.Records())
            if (r.kind == HeadlessDialogHost::Record::Kind::MessageBox)
                return std::string(r.name);
        return std::string();
    };
    generate();
    EXPECT_EQ(question().find("replaces"), std::string::npos) << question();
    const size_t firstMesh = doc.Shell4s.size();
    const double weight = 24 * (0.2 * 23 + 0.15 * 26);
    EXPECT_NEAR(VerticalReactions(doc), weight, weight * 1e-6);

    // 2 kN/m2 downwards on every Shell4 of the first mesh.
    doc.CaseLoads.at(0).Shell4Loads.clear();
    for (const pqShell4& s : doc.Shell4s)
        doc.CaseLoads.at(0).Shell4Loads.push_back(pqShellLoad {s.Id, 0, COORD_GLOBAL, DIR_Z, -2.0});
    doc.NotifyModelChanged(-1);
    const double loaded = weight + 2 * 23;

    for (const char* step : {"1", "0.3", "0.5"}) {
        SCOPED_TRACE(step);
        host.ExpectOk("CMeshEditRegionDlg", {{"STEP", step}});
        ASSERT_TRUE(doc.OnCmdMsg(ID_MESHADDREGION, CN_COMMAND, nullptr, nullptr));
        const size_t before = doc.Shell4s.size();
        generate();
        EXPECT_NE(question().find("The new mesh replaces the " + std::to_string(before) + " Shell4s"),
                  std::string::npos)
            << question();
        EXPECT_NE(question().find("and the 1 load or spring each of them carried"), std::string::npos) << question();
        EXPECT_NEAR(ShellArea(doc), 23, 1e-9);
        EXPECT_EQ(doc.CaseLoads.at(0).Shell4Loads.size(), doc.Shell4s.size());
        EXPECT_NEAR(VerticalReactions(doc), loaded, loaded * 1e-6);
    }
    // STEP 0.5 again gives the first mesh's count.
    EXPECT_EQ(doc.Shell4s.size(), firstMesh);

    // Undo back to the mesh of STEP 0.3 gives it whole and alone; Redo the last one again.
    int undone = 0;
    while (doc.Shell4s.size() == firstMesh && doc.CanUndo() && undone < 8) {
        doc.Undo();
        ++undone;
    }
    EXPECT_GT(doc.Shell4s.size(), firstMesh);
    EXPECT_NEAR(ShellArea(doc), 23, 1e-9);
    for (int i = 0; i < undone; ++i)
        doc.Redo();
    EXPECT_EQ(doc.Shell4s.size(), firstMesh);
    EXPECT_NEAR(ShellArea(doc), 23, 1e-9);
    EXPECT_NEAR(VerticalReactions(doc), loaded, loaded * 1e-6);
    SetSolverLineReceiver(nullptr);
    StopSolverWindow(&doc);
}
