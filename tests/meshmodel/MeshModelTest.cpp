// The mesh model commands with scripted dialogs and boxes, the limits, the .SUR writer (its text
// accepted by the mesh library's own reader) and the reader with its failures.
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/MeshModelCommands.h"
#include "analysis/MeshSurFile.h"
#include "commands/DocumentCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/DialogHost.h"
#include "libs/zelTools/pqMeshTopology.h"
#include "tests/meshgen/sur_model.h"
#include "tests/meshmodel/MeshModelFixture.h"
#include "tests/meshmodel/SlabOutlineMesh.h"
#include "tests/support/Sandbox.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

using trelvo::test::SlabOutlineSurBody;

class MeshModel : public trelvo::test::MeshModelFixture {};

}  // namespace

// The example is built through the same commands and dialogs a user would run, so the golden text
// covers the commands as well as the writer.
TEST_F(MeshModel, CommandsBuildTheExampleAndTheWriterMakesTheGoldenText)
{
    BuildExampleMesh();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(MakeMeshSurText(Doc.MeshModel, "slab"), std::string("slab\n") + SlabOutlineSurBody);
    // The add commands must also drop the selection, or the next command would start with the
    // members of the last one.
    for (const pqBm& m : Doc.Beams)
        EXPECT_FALSE(m.Flags & RECORD_SELECTED);
}

TEST_F(MeshModel, TheLibrarysReaderAcceptsTheGoldenText)
{
    tessaline_test::SurModel model;
    // The reader returns 1 when it accepts the text. This ties the golden text to the library's
    // own reader and not only to the writer here.
    ASSERT_EQ(model.read(std::string("slab\n") + SlabOutlineSurBody), 1);
    // The eleven curve ends P1 to P11 and the internal point PINT12 make twelve. The ten curves
    // are four of the boundary, four of the hole and two of the tree.
    EXPECT_EQ(model.num_points, 12);
    EXPECT_EQ(model.num_curves, 10);
    EXPECT_EQ(model.num_patches, 1);
}

TEST_F(MeshModel, SaveWritesTheFileAndLoadReadsItBack)
{
    BuildExampleMesh();
    const std::string base = (Box.Root() / "slab").string();
    Host.ExpectOk("CFileDialog", {{"Paths", CString(base + ".SUR")}});
    Run(ID_MESHSAVEFILE);
    std::ifstream in(base + ".SUR");
    std::stringstream text;
    text << in.rdbuf();
    // The title line of a saved file is its path without the .SUR ending, not the fixed "slab"
    // used elsewhere.
    EXPECT_EQ(text.str(), base + "\n" + SlabOutlineSurBody);

    const pqMesh built = Doc.MeshModel;
    // Loading adds to the model in memory and asks first when there is one. Clearing it means that
    // everything compared below came from the file and that no question box appears.
    Doc.MeshModel.clear();
    Host.ExpectOk("CFileDialog", {{"Paths", CString(base + ".SUR")}});
    Run(ID_MESHLOADFILE);
    EXPECT_TRUE(Boxes().empty());
    const pqMesh& loaded = Doc.MeshModel;
    EXPECT_EQ(loaded.PointMap, built.PointMap);
    EXPECT_EQ(loaded.CurveMap, built.CurveMap);
    ASSERT_EQ(loaded.RegionMap.size(), 1u);
    // The reader numbers regions, holes and trees from 1, so all three are found under id 1.
    const pqMeshRegion& r = loaded.RegionMap.at(1);
    EXPECT_EQ(r.Name, "R1");
    EXPECT_EQ(r.REF, 0.1);
    EXPECT_EQ(r.BoundaryCurves, built.RegionMap.at(1).BoundaryCurves);
    EXPECT_EQ(r.Holes.at(1).Name, "H1");
    EXPECT_EQ(r.Trees.at(1).Name, "T1");
    EXPECT_EQ(r.InternalPoints, built.RegionMap.at(1).InternalPoints);
}

TEST_F(MeshModel, NumbersKeepEveryDigitAndInactiveRegionsLeaveOutTheirInternalPoints)
{
    BuildExampleMesh();
    // This number has eight significant digits. A stream with its default precision of 6 would
    // write 12345.7, and the exact comparison below would fail.
    Doc.MeshModel.PointMap["P1"].x = 12345.678;
    std::istringstream in(MakeMeshSurText(Doc.MeshModel, "t"));
    pqMesh read;
    std::string message;
    ASSERT_TRUE(LoadMeshSurStream(read, in, &message)) << message;
    EXPECT_EQ(read.PointMap.at("P1").x, 12345.678);

    // An inactive region stays in the model, but its curves, its own lines and its internal points
    // are left out of the text.
    Doc.MeshModel.RegionMap[1].MeshInactive = 1;
    const std::string text = MakeMeshSurText(Doc.MeshModel, "t");
    EXPECT_EQ(text.find("PINT"), std::string::npos);
    // The section headings directly follow one another, which shows that both sections are empty.
    EXPECT_NE(text.find("CURVES\nSUBREGIONS\nEND\n"), std::string::npos);
    EXPECT_NE(text.find("P11 4 3 0\n"), std::string::npos);  // points of every curve stay
}

TEST_F(MeshModel, ReaderFailuresRestoreTheMeshModel)
{
    BuildExampleMesh();
    const std::string good = std::string("t\n") + SlabOutlineSurBody;
    // Returns the good text with one piece changed, so each case has a single fault. `from` must
    // occur in the text, since std::string::replace throws for a position of npos.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // A bad line is reported by the section it stands in. The internal points are part of POINTS,
    // so a point that refers to the unknown region R7 fails there and not among the regions.
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {"nothing here\n", "Error loading file"},
        {replace("P5 2 1.5 0", "P5 2 1.5x 0"), "Error reading POINTS section in the file"},
        {replace("P5 2 1.5 0", "   "), "Error reading POINTS section in the file"},
        {replace("P5 2 1.5 0", "P5 2 " + std::string(2600, '1') + " 0"), "Error reading POINTS section in the file"},
        {replace(" R1 STEP", " R7 STEP"), "Error reading POINTS section in the file"},
        {replace("QL5 P5", "QX5 P5"), "Error reading CURVES section in the file"},
        {replace("QL5 P5", "QL5 P55"), "Error reading CURVES section in the file"},
        {replace("QL5 P5 P6 STEP 0.25", "QL5 P5 P6"), "Error reading CURVES section in the file"},
        {replace("R1 PLANE", "H2 QL1 QL2\nR1 PLANE"), "Error reading Regions section in the file"},
        {replace("H1 QL5", "H1 QL55"), "Error reading Regions section in the file"},
        {replace("REF 0.1", "REF 0.1z"), "Error reading Regions section in the file"},
    };
    const pqMesh before = Doc.MeshModel;
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        std::string message;
        EXPECT_FALSE(LoadMeshSurStream(Doc.MeshModel, in, &message)) << c.text;
        EXPECT_EQ(message, c.message) << c.text;
        // A failed load must leave the model as it was, which also gives the next case the same
        // start.
        EXPECT_EQ(Doc.MeshModel, before);
    }
}

TEST_F(MeshModel, MutatedGoldenFilesLoadOrFailWithASectionMessage)
{
    const std::string good = std::string("t\n") + SlabOutlineSurBody;
    // The seed is fixed and the numbers are used directly, without a distribution whose results
    // may differ between standard libraries. Each run therefore tries the same 600 texts.
    std::mt19937 random(60);
    std::vector<std::string> lines;
    std::istringstream split(good);
    for (std::string l; std::getline(split, l);)
        lines.push_back(l);
    for (int variant = 0; variant < 600; ++variant) {
        std::string text;
        // The four kinds take turns, 150 texts each: cut short, one byte overwritten, one line
        // left out, one line doubled.
        switch (variant % 4) {
        case 0:
            // The length runs from 0 to one less than the whole, so the text can be empty but
            // never complete.
            text = good.substr(0, random() % good.size());
            break;
        case 1:
            text = good;
            // Any byte value may be written, including a zero byte or a line feed that splits a
            // line in two.
            text[random() % text.size()] = static_cast<char>(random() % 256);
            break;
        default: {
            const std::size_t at = random() % lines.size();
            for (std::size_t i = 0; i < lines.size(); ++i) {
                // Kind 2 skips the chosen line here. Only kind 3 gets as far as the second append
                // below, which doubles it.
                if (i == at && variant % 4 == 2)
                    continue;
                text += lines[i] + "\n";
                if (i == at)
                    text += lines[i] + "\n";
            }
        }
        }
        pqMesh mesh;
        std::istringstream in(text);
        std::string message;
        // A changed text may still be valid, so a successful load is not checked further. A failed
        // one must give an error message and leave the mesh as empty as it started.
        if (!LoadMeshSurStream(mesh, in, &message)) {
            EXPECT_NE(message.find("Error"), std::string::npos);
            EXPECT_EQ(mesh, pqMesh{});
        }
    }
}

TEST_F(MeshModel, LimitsReportTheFirstViolationInOrder)
{
    BuildExampleMesh();
    // Every case changes a copy of this example mesh, so the changes do not add up.
    const pqMesh base = Doc.MeshModel;
    struct Case {
        std::function<void(pqMesh&, pqMeshParameters&)> change;
        // Empty when the model is within the limits, as in the first case, where nothing is
        // changed.
        std::string message;
    } cases[] = {
        {[](pqMesh&, pqMeshParameters&) {}, ""},
        {[](pqMesh&, pqMeshParameters& p) { p.MaxSubregions = 0; },
         "The number of regions (1) in the mesh model is greater than the maximum sub-regions allowed (0)"},
        {[](pqMesh& m, pqMeshParameters&) {
             // Names start at P100, clear of the example's points. The loop watches the size of
             // the map, so the existing points count towards the 12999, the largest number
             // accepted.
             for (int i = 100; m.PointMap.size() < 12999; ++i)
                 m.PointMap["P" + std::to_string(i)] = {};
         }, ""},
        {[](pqMesh& m, pqMeshParameters&) {
             // One point more than the accepted case above, and the limit is broken.
             for (int i = 100; m.PointMap.size() < 13000; ++i)
                 m.PointMap["P" + std::to_string(i)] = {};
         }, "Total number of control points in the mesh model must be less than 13000"},
        {[](pqMesh& m, pqMeshParameters&) {
             for (int i = 100; m.CurveMap.size() < 5000; ++i)
                 m.CurveMap["QL" + std::to_string(i)] = {};
         }, "Total number of curves in the mesh model must be less than 5000"},
        {[](pqMesh& m, pqMeshParameters&) { m.RegionMap[1].InternalPoints.resize(10000); },
         "Total number of internal points cannnot exceed 9999"},
        {[](pqMesh& m, pqMeshParameters&) {
             // With the example's own tree, the copies 2 to 71 make 71 trees, one more than the 70
             // allowed.
             for (int i = 2; i <= 71; ++i)
                 m.RegionMap[1].Trees[i] = m.RegionMap[1].Trees[1];
         }, "Region REGION 1 contains too many trees (70)"},
        {[](pqMesh& m, pqMeshParameters&) {
             // In the same way, copies 2 to 31 make 31 holes where 30 are allowed.
             for (int i = 2; i <= 31; ++i)
                 m.RegionMap[1].Holes[i] = m.RegionMap[1].Holes[1];
         }, "Region REGION 1 contains too many holes (30)"},
        {[](pqMesh& m, pqMeshParameters&) { m.RegionMap[1].Holes[1].CurveNames.resize(201, "QL5"); },
         "Hole OPENING in region REGION 1 contains more curves than allowed (200)"},
        {[](pqMesh&, pqMeshParameters& p) { p.MaxCurvesPerTree = 1; },
         "Tree BEAM in region REGION 1 contains more curves than allowed (1)"},
        {[](pqMesh& m, pqMeshParameters&) { m.RegionMap[1].Trees[1].CurveNames = {"QL9", "QL5"}; },
         "Unconnected tree are encountered in region REGION 1"},
        {[](pqMesh& m, pqMeshParameters&) {
             // The curve is a copy of a valid one, so only its name of 9 characters is at fault.
             m.CurveMap["QL1000001"] = m.CurveMap["QL1"];
         }, "The name QL1000001 in the mesh model is longer than 8 characters"},
    };
    for (const Case& c : cases) {
        pqMesh mesh = base;
        pqMeshParameters parameters;
        c.change(mesh, parameters);
        EXPECT_EQ(FindMeshLimitViolation(mesh, parameters), c.message);
    }
}

// Each row breaks a single precondition: the selection is right where the region is missing, and
// the region is there where the selection is wrong.
TEST_F(MeshModel, AddCommandPreconditionsShowTheirBoxAndChangeNothing)
{
    struct Case {
        UINT id;
        std::vector<int> members, nodes;
        bool withRegion;
        std::string message;
    } cases[] = {
        {ID_MESHEDITREGION, {}, {}, false, "No members are selected as the boundary of mesh region"},
        {ID_MESHEDITREGION, {1, 2, 3}, {}, false, "Selected members do not form a closed polygon"},
        {ID_MESHEDITHOLE, {5, 6, 7, 8}, {}, false, "There is no region to add a hole"},
        {ID_MESHEDITHOLE, {}, {}, true, "No members are selected as the boundary of mesh hole"},
        {ID_MESHEDITHOLE, {5, 6, 7}, {}, true, "Selected members do not form a closed polygon"},
        {ID_MESHEDITTREE, {9}, {}, false, "There is no region to add tree"},
        {ID_MESHEDITTREE, {}, {}, true, "No members are selected as tree"},
        {ID_MESHEDITTREE, {5, 6, 7, 8}, {}, true, "Selected members form a closed polygon which is not permitted for tree"},
        {ID_MESHEDITTREE, {9, 5}, {}, true, "Selected members are not all connected"},
        {ID_MESHEDITINTERNALPOINTS, {}, {12}, false, "There is no region to add internal points"},
        {ID_MESHEDITINTERNALPOINTS, {}, {}, true, "No nodes are selected as internal points"},
    };
    for (const Case& c : cases) {
        Doc.MeshModel.clear();
        if (c.withRegion) {
            // Rows that need a region get one from members 1 to 4, built by the command itself
            // with the dialog's own values.
            Select({1, 2, 3, 4});
            Host.ExpectOk("CMeshAddRegionDlg");
            Run(ID_MESHEDITREGION);
        }
        const pqMesh before = Doc.MeshModel;
        Select(c.members, c.nodes);
        // The region above was added through the host too, so its records are dropped and the one
        // expected box is the only one that can appear.
        Host.ClearRecords();
        // No dialog is scripted for this run, since the box has to come before any dialog.
        Run(c.id);
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.message}) << c.message;
        EXPECT_EQ(Doc.MeshModel, before);
    }
}

TEST_F(MeshModel, SharedMembersReuseTheirPointsAndCurvesAndNamesAreUniqueWithoutCase)
{
    Select({1, 2, 3, 4});
    Host.ExpectOk("CMeshAddRegionDlg", {{"STEP", "0.5"}});
    Run(ID_MESHEDITREGION);
    Select({1, 2, 3, 4});
    // The first region was named REGION 1 by default, and "region 1" differs from it only in case,
    // so the name counts as taken.
    Host.ExpectOk("CMeshAddRegionDlg", {{"Name", "region 1"}});
    Run(ID_MESHEDITREGION);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Region name already exists"});
    Select({1, 2, 3, 4});
    Host.ExpectOk("CMeshAddRegionDlg", {{"STEP", "0.75"}});
    Run(ID_MESHEDITREGION);
    // The refused region has used up no id: the third attempt becomes region 2.
    EXPECT_EQ(Doc.MeshModel.RegionMap.size(), 2u);
    EXPECT_EQ(Doc.MeshModel.PointMap.size(), 4u);
    EXPECT_EQ(Doc.MeshModel.CurveMap.size(), 4u);
    // The curves are shared, so the STEP given last applies to both regions.
    EXPECT_EQ(Doc.MeshModel.CurveMap.at("QL1").STEP, 0.75);
    EXPECT_EQ(Doc.MeshModel.RegionMap.at(2).BoundaryCurves, Doc.MeshModel.RegionMap.at(1).BoundaryCurves);
}

TEST_F(MeshModel, CancelChangesNothingAndOneUndoTakesBackAnAdd)
{
    Select({1, 2, 3, 4});
    Host.ExpectCancel("CMeshAddRegionDlg");
    // The one count serves both runs: the cancelled command must leave it alone and the accepted
    // one must raise it by exactly one.
    const int states = Doc.GetStateCount();
    Run(ID_MESHEDITREGION);
    EXPECT_TRUE(Doc.MeshModel.RegionMap.empty());
    EXPECT_EQ(Doc.GetStateCount(), states);
    Host.ExpectOk("CMeshAddRegionDlg", {{"AfterBoundaryOption", "1"}});
    Run(ID_MESHEDITREGION);
    EXPECT_EQ(Doc.GetStateCount(), states + 1);
    // With this option the boundary members stay in the model but become inactive. Index 0 is
    // member 1 of the boundary, and index 4 is member 5, which was not selected.
    EXPECT_EQ(Doc.Beams[0].Inactive, 1);
    EXPECT_EQ(Doc.Beams[4].Inactive, 0);
}

// Names have at most 8 characters, so the prefix decides the largest id: 9999 after PINT, 999999
// after QL and 9999999 after P. A requested id past that is replaced by the smallest free one,
// which is 1 in this empty mesh.
TEST_F(MeshModel, InternalPointIdsFitTheLibrarysNames)
{
    pqMesh mesh;
    mesh.RegionMap[1].Id = 1;
    EXPECT_EQ(mesh.getNextInternalPointId(20000), 1);
    EXPECT_EQ(mesh.getNextInternalPointId(9999), 9999);
    EXPECT_EQ(mesh.getNextCurveId(1000000), 1);
    EXPECT_EQ(mesh.getNextPointId(10000000), 1);
    EXPECT_EQ(mesh.getNextPointId(5), 5);
}

TEST_F(MeshModel, WhileLockedOnlyTheSaveStaysEnabled)
{
    BuildExampleMesh();
    const UINT ids[] = {ID_MESHEDITREGION, ID_MESHEDITHOLE, ID_MESHEDITINTERNALPOINTS, ID_MESHEDITTREE,
                        ID_MESHADDREGION, ID_MESHADDHOLE, ID_MESHADDINTERNALPOINTS, ID_MESHADDTREE,
                        ID_MESHCLEAR, ID_MESHDELETEREGION, ID_MESHDELETEHOLE, ID_MESHDELETETREE,
                        ID_MESHDELETEINTERNALPOINTS, ID_MESHACTIVATE, ID_MESHLOADFILE};
    // All commands must be enabled first. Otherwise a command greyed for another reason, such as a
    // missing region, would seem to obey the lock.
    for (UINT id : ids)
        EXPECT_TRUE(Enabled(id)) << id;
    Doc.ModelLocked = 1;
    for (UINT id : ids)
        EXPECT_FALSE(Enabled(id)) << id;
    // Saving writes a file and leaves the model alone, so the lock does not stop it.
    EXPECT_TRUE(Enabled(ID_MESHSAVEFILE));
}

TEST(MeshTopology, ClosedAndConnected)
{
    // The topology functions need only the two end nodes, so nothing else of the member is set.
    auto bm = [](int a, int b) {
        pqBm m;
        m.Nodes[0] = a, m.Nodes[1] = b;
        return m;
    };
    const std::vector<pqBm> square = {bm(1, 2), bm(2, 3), bm(3, 4), bm(4, 1)};
    const std::vector<pqBm> path = {bm(1, 2), bm(2, 3)};
    // Two separate loops of three members each. Every node joins two members, so counting members
    // per node is not enough: a closed polygon must also be in one piece.
    const std::vector<pqBm> twoSquares = {bm(1, 2), bm(2, 3), bm(3, 1), bm(4, 5), bm(5, 6), bm(6, 4)};
    // Two loops that meet at node 1, where four members come together. It is connected and has a
    // cycle, yet it is not a single closed polygon.
    const std::vector<pqBm> figureEight = {bm(1, 2), bm(2, 3), bm(3, 1), bm(1, 4), bm(4, 5), bm(5, 1)};
    EXPECT_TRUE(isClosed(square));
    EXPECT_FALSE(isClosed(path));
    EXPECT_FALSE(isClosed(twoSquares));
    EXPECT_FALSE(isClosed(figureEight));
    EXPECT_TRUE(isConnected(path));
    EXPECT_FALSE(isConnected(twoSquares));
    EXPECT_TRUE(hasCycle(figureEight));
    EXPECT_FALSE(hasCycle(path));
}
