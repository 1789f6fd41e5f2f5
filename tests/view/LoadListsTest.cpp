// The load, release, diaphragm and mesh-model lists read back in GL feedback mode with the texts
// the font kit printed, and one painted picture for the area-load labels.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/view/ListFeedback.h"
#include "tests/view/ViewFixture.h"
#include "view/ViewFormat.h"

namespace {

using viewtest::Count;
using viewtest::FbPrimitive;
using viewtest::Feedback;
using viewtest::LoggingView;
using viewtest::PrintLog;

pqNd Node(int id, double x, double y = 0, double z = 0, uint32_t flags = 0)
{
    pqNd n;
    n.Id = id;
    n.x = x;
    n.y = y;
    n.z = z;
    n.Flags = flags;
    return n;
}

pqBm Member(int id, int n1, int n2)
{
    pqBm b;
    b.Id = id;
    b.Nodes[0] = n1;
    b.Nodes[1] = n2;
    return b;
}

pqNdLoad NodalLoad(int node, int direction, double value)
{
    pqNdLoad l;
    l.Id = node;
    l.Direction = direction;
    l.Value = value;
    return l;
}

pqLnLoad LineLoad(int member, double v1, double v2, int direction = DIR_Y)
{
    pqLnLoad l;
    l.Id = member;
    l.Direction = direction;
    l.Value[0] = v1;
    l.Value[1] = v2;
    return l;
}

class LoadLists : public viewtest::ViewFixture {
protected:
    // A member 1-2 along x from 0 to 4 and two load cases, both shown, in red and green.
    CMainDoc* Model()
    {
        CMainDoc* doc = NewModel();
        doc->Nodes = {Node(1, 0), Node(2, 4)};
        doc->Beams = {Member(1, 1, 2)};
        pqLoadCase a, b;
        a.Id = 1;
        b.Id = 2;
        b.Label = "Live";
        doc->LoadCases = {a, b};
        doc->OnLoadCasesChanged();
        doc->CaseColorList = {0x0000FF, 0x00FF00};
        View = ViewOf(doc);
        View->Settings.ShowDrawingGrid = false;
        View->Settings.ShowGlobalAxes = false;
        View->Settings.LoadCaseShown = {1, 1};
        View->Settings.ShowLoadValues = 1;
        Grab(View);
        return doc;
    }
    // Length of the first line of a list (an arrow's shaft).
    double ShaftLength(int slot)
    {
        const auto prims = Feedback(View, slot);
        if (prims.empty() || prims[0].Kind != GL_LINE_TOKEN)
            return -1;
        const auto& v = prims[0].Vertices;
        return std::hypot(v[1].x - v[0].x, v[1].y - v[0].y);
    }

    LoggingView* View = nullptr;
};

TEST_F(LoadLists, ArrowLengthFollowsScaleAndSliderAndHiddenCasesDrawNothing)
{
    CMainDoc* doc = Model();
    doc->CaseLoads[0].NodalLoads = {NodalLoad(2, DIR_Y, 10)};
    View->Settings.GraphicScales[ForceScale] = 20;  // 10 / 20 = 0.5 at slider 50
    const struct {
        int Slider;
        double Length;
    } cases[] = {{0, 0.05}, {50, 0.5}, {100, 5.0}};
    for (const auto& c : cases) {
        View->Settings.LoadSizeSlider = c.Slider;
        View->BuildDisplayLists(LF_NODAL_LOADS);
        EXPECT_NEAR(ShaftLength(SLOT_NODAL_LOADS), c.Length, 1e-4) << c.Slider;
    }
    // The arrow ends at the node and points along +y: its tail lies below.
    const auto prims = Feedback(View, SLOT_NODAL_LOADS);
    EXPECT_NEAR(prims[0].Vertices[1].x, 4, 1e-4);
    EXPECT_NEAR(prims[0].Vertices[1].y, 0, 1e-4);
    EXPECT_LT(prims[0].Vertices[0].y, 0);

    View->Settings.LoadCaseShown = {0, 1};
    PrintLog log;
    View->BuildDisplayLists(LF_NODAL_LOADS);
    EXPECT_TRUE(Feedback(View, SLOT_NODAL_LOADS).empty());
    EXPECT_TRUE(log.Records.empty());
}

TEST_F(LoadLists, ACaseOfMoreThanAThousandLoadsDrawsWithoutDetailAndTheNextCaseWithIt)
{
    CMainDoc* doc = Model();
    doc->Nodes.clear();
    for (int i = 1; i <= 1001; ++i) {
        doc->Nodes.push_back(Node(i, 0.001 * i));
        doc->CaseLoads[0].NodalLoads.push_back(NodalLoad(i, DIR_Y, 5));
    }
    doc->Beams.clear();
    doc->CaseLoads[1].NodalLoads = {NodalLoad(1, DIR_Y, 5)};
    View->BuildDisplayLists(LF_NODAL_LOADS);
    const auto prims = Feedback(View, SLOT_NODAL_LOADS);
    // Without detail a head has two lines, with it four: 1001 arrows of 3 lines, one of 5.
    EXPECT_EQ(Count(prims, GL_LINE_TOKEN), 1001u * 3 + 5);
    // The last arrow is the second case's, in its colour.
    EXPECT_NEAR(prims.back().Vertices[0].rgba[1], 1.0, 1e-3);

    doc->CaseLoads[0].NodalLoads.resize(1000);
    View->BuildDisplayLists(LF_NODAL_LOADS);
    EXPECT_EQ(Count(Feedback(View, SLOT_NODAL_LOADS), GL_LINE_TOKEN), 1001u * 5);
}

TEST_F(LoadLists, LineLoadLabelsAndPointLoadPositions)
{
    CMainDoc* doc = Model();
    const struct {
        double V1, V2;
        std::vector<std::pair<std::string, int>> Labels;  // text and code
        double LabelX;                                    // x of the last label
    } cases[] = {
        {2, 2, {{"2", 10}}, 2.0},  // uniform: one label at the middle
        {0, 3, {{"3", 9}}, 4.0},   // triangular: only its second end
        {-1, 2, {{"-1", 20}, {"2", 9}}, 4.0},
    };
    for (const auto& c : cases) {
        doc->CaseLoads[0].LineLoads = {LineLoad(1, c.V1, c.V2)};
        PrintLog log;
        View->BuildDisplayLists(LF_LINE_LOADS);
        ASSERT_EQ(log.Records.size(), c.Labels.size()) << c.V1 << " " << c.V2;
        for (std::size_t i = 0; i < c.Labels.size(); ++i) {
            EXPECT_EQ(log.Records[i].Text, c.Labels[i].first);
            EXPECT_EQ(log.Records[i].Code, c.Labels[i].second);
        }
        EXPECT_NEAR(log.Records.back().Point[0], c.LabelX, 1e-9);
    }

    // A point load at an absolute distance equal to the member length lies at node 2; one
    // given as a fraction 0.25 at x = 1.
    doc->CaseLoads[0].LineLoads.clear();
    pqPtLoad p;
    p.Id = 1;
    p.DistanceType = DISTANCE_ABSOLUTE;
    p.Distance = 4;
    p.Direction = DIR_Y;
    p.Value = 5;
    pqPtLoad q = p;
    q.DistanceType = DISTANCE_RELATIVE;
    q.Distance = 0.25;
    doc->CaseLoads[0].PointLoads = {p, q};
    View->BuildDisplayLists(LF_POINT_LOADS);
    const auto prims = Feedback(View, SLOT_MEMBER_LOADS);
    ASSERT_EQ(prims.size(), 10u);
    EXPECT_NEAR(prims[0].Vertices[1].x, 4, 1e-4);
    EXPECT_NEAR(prims[5].Vertices[1].x, 1, 1e-4);
}

// Projected loads have no axes of their own: along the global axis even on a sloping member,
// where a local load stands square to the member.
TEST_F(LoadLists, AProjectedLoadIsDrawnAlongItsGlobalAxis)
{
    CMainDoc* doc = Model();
    doc->Nodes = {Node(1, 0, 0), Node(2, 4, 3)};
    pqPtLoad p;
    p.Id = 1;
    p.Distance = 0.5;
    p.Direction = DIR_Y;
    p.Value = -5;
    p.CoordSystem = COORD_PROJECTED;
    doc->CaseLoads[0].PointLoads = {p};
    View->BuildDisplayLists(LF_POINT_LOADS);
    auto prims = Feedback(View, SLOT_MEMBER_LOADS);
    ASSERT_FALSE(prims.empty());
    EXPECT_NEAR(prims[0].Vertices[0].x, prims[0].Vertices[1].x, 1e-4);
    EXPECT_GT(prims[0].Vertices[0].y, prims[0].Vertices[1].y);  // pushing down: tail above

    doc->CaseLoads[0].PointLoads[0].CoordSystem = COORD_LOCAL;
    View->BuildDisplayLists(LF_POINT_LOADS);
    prims = Feedback(View, SLOT_MEMBER_LOADS);
    const auto& v = prims[0].Vertices;
    EXPECT_NEAR((v[1].x - v[0].x) * 4 + (v[1].y - v[0].y) * 3, 0, 1e-3);  // square to the member
}

TEST_F(LoadLists, MassesCarryMassUnitsAndIgnoreTheSlider)
{
    CMainDoc* doc = Model();
    doc->Masses = {NodalLoad(1, DIR_Y, 2), NodalLoad(2, DIR_OY, 3)};
    View->Settings.ShowLoadUnits = 1;
    View->Settings.LoadSizeSlider = 100;
    View->Settings.GraphicScales[MassScale] = 1;
    PrintLog log;
    View->BuildDisplayLists(LF_NODAL_LOADS);
    ASSERT_EQ(log.Records.size(), 2u);
    EXPECT_EQ(log.Records[0].Text, "2 lb-sec^2/in");
    EXPECT_EQ(log.Records[1].Text, "3 lb-sec^2-in");
    EXPECT_NEAR(ShaftLength(SLOT_NODAL_LOADS), 2.0, 1e-4);
    EXPECT_EQ(View->LoadArrowDetail, 0);
}

TEST_F(LoadLists, NothingIsDrawnWhileDeformedMemberLinesAreHidden)
{
    CMainDoc* doc = Model();
    doc->Nodes.push_back(Node(3, 0, 3));
    doc->Nodes.push_back(Node(4, 4, 3));
    doc->CaseLoads[0].NodalLoads = {NodalLoad(2, DIR_Y, 10)};
    doc->CaseLoads[0].LineLoads = {LineLoad(1, 1, 1)};
    pqRels r;
    r.Id = 1;
    std::copy_n("000001", 7, r.EndRelease);
    doc->Releases = {r};
    pqDiaphragm f;
    f.Id = 1;
    f.Type = DIAPHRAGM_GENERIC;
    f.Nodes[0] = 1, f.Nodes[1] = 2, f.Nodes[2] = 4, f.Nodes[3] = 3;
    doc->Diaphragms = {f};
    const int mask = LF_NODAL_LOADS | LF_LINE_LOADS | LF_RELEASES | LF_DIAPHRAGMS;
    const int slots[] = {SLOT_NODAL_LOADS, SLOT_MEMBER_LOADS, SLOT_RELEASES, SLOT_DIAPHRAGMS};
    View->BuildDisplayLists(mask);
    for (int s : slots)
        EXPECT_FALSE(Feedback(View, s).empty()) << s;
    // The end release about local z is one circle of 16 segments.
    EXPECT_EQ(Count(Feedback(View, SLOT_RELEASES), GL_LINE_TOKEN), 16u);

    View->Settings.HideMemberLinesWhenDeformed = 1;
    View->Settings.DeflectionScale = 10;
    View->BuildDisplayLists(mask);
    for (int s : slots)
        EXPECT_TRUE(Feedback(View, s).empty()) << s;
}

TEST_F(LoadLists, APlaneDiaphragmLiesAtItsReferenceLevelOverTheNodesItTies)
{
    CMainDoc* doc = Model();
    // Corners at z = 5, one more node inside the span at that level, one below it further out.
    doc->Nodes = {Node(1, 0, 0, 5), Node(2, 3, 0, 5), Node(3, 3, 2, 5),
                  Node(4, 0, 2, 5), Node(5, 1, 1, 5), Node(6, 8, 8, 0)};
    doc->Beams.clear();
    pqDiaphragm f;
    f.Id = 1;
    f.Type = DIAPHRAGM_XY;
    f.Nodes[0] = 1, f.Nodes[1] = 2, f.Nodes[2] = 3, f.Nodes[3] = 5;
    doc->Diaphragms = {f};
    View->BuildDisplayLists(LF_DIAPHRAGMS);
    const auto prims = Feedback(View, SLOT_DIAPHRAGMS);
    ASSERT_FALSE(prims.empty());  // the quad, as the driver splits it
    double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
    for (const FbPrimitive& q : prims)
        for (const auto& v : q.Vertices) {
            EXPECT_EQ(q.Kind, static_cast<GLenum>(GL_POLYGON_TOKEN));
            EXPECT_NEAR(v.z, 5, 1e-3);
            EXPECT_NEAR(v.rgba[3], 0.5, 1e-3);
            lo[0] = std::min(lo[0], v.x), hi[0] = std::max(hi[0], v.x);
            lo[1] = std::min(lo[1], v.y), hi[1] = std::max(hi[1], v.y);
        }
    EXPECT_NEAR(lo[0], 0, 1e-4);
    EXPECT_NEAR(hi[0], 3, 1e-4);
    EXPECT_NEAR(lo[1], 0, 1e-4);
    EXPECT_NEAR(hi[1], 2, 1e-4);

    // All its nodes frozen: nothing.
    for (pqNd& n : doc->Nodes)
        n.Flags |= RECORD_FROZEN;
    View->BuildDisplayLists(LF_DIAPHRAGMS);
    EXPECT_TRUE(Feedback(View, SLOT_DIAPHRAGMS).empty());
}

// The quad of an area load lies behind a shell; its labels still show, in the complement of
// the case colour.
TEST_F(LoadLists, AreaLoadLabelsShowOverWhatIsInFrontInTheComplementColour)
{
    CMainDoc* doc = Model();
    doc->Nodes = {Node(1, -0.8, -0.8, -1), Node(2, 0.8, -0.8, -1), Node(3, 0.8, 0.8, -1), Node(4, -0.8, 0.8, -1)};
    doc->Beams.clear();
    pqAreaload a;
    a.Id = 1;
    a.Nodes[0] = 1, a.Nodes[1] = 2, a.Nodes[2] = 3, a.Nodes[3] = 4;
    a.Direction = DIR_Z;
    a.Value = -0.5;
    a.Distribution = AREA_CENTROID;
    doc->CaseLoads[0].AreaLoads = {a};
    View->Settings.LoadCaseShown = {1, 0};
    View->Settings.AreaLoadTransparency = 0;
    View->Settings.HalfSize = 5;
    View->Quads[SLOT_SHELLS] = 0x808080;  // a grey sheet at z = 0, in front of the load
    View->Settings.LabelFlags[0] = 0;
    PrintLog log;
    View->BuildDisplayLists(-1);
    ASSERT_EQ(log.Records.size(), 2u);
    EXPECT_EQ(log.Records[0].Text, "FZ = -0.5");
    EXPECT_EQ(log.Records[0].Code, 34);
    EXPECT_EQ(log.Records[1].Text, "Global, Centroid-based");
    EXPECT_EQ(log.Records[1].Code, 66);

    const fwgl::GLImage image = Grab(View);
    int cyan = 0, red = 0;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            const uint32_t p = image.Pixel(x, y) & 0xFFFFFF;
            cyan += p == 0x00FFFF;
            red += p == 0xFF0000;
        }
    EXPECT_GT(cyan, 20);  // the label's glyphs
    EXPECT_EQ(red, 0);    // the quad itself is hidden
}

TEST_F(LoadLists, ThermalLoadsAreTextsAtTheirElementsMiddle)
{
    CMainDoc* doc = Model();
    doc->Nodes.push_back(Node(3, 4, 2));
    doc->Nodes.push_back(Node(4, 0, 2));
    pqShell4 q;
    q.Id = 7;
    q.Nodes[0] = 1, q.Nodes[1] = 2, q.Nodes[2] = 3, q.Nodes[3] = 4;
    doc->Shell4s = {q};
    pqThermalLoad t;
    t.Id = 1;
    t.Temperature = 20;
    doc->CaseLoads[0].MemberThermalLoads = {t};
    t.Id = 7;
    t.Temperature = -5;
    doc->CaseLoads[1].Shell4ThermalLoads = {t};
    PrintLog log;
    View->BuildDisplayLists(LF_THERMAL_LOADS);
    EXPECT_TRUE(Feedback(View, SLOT_THERMAL_LOADS).empty());  // no lines, only texts
    ASSERT_EQ(log.Records.size(), 2u);
    EXPECT_EQ(log.Records[0].Text, "T 20");
    EXPECT_EQ(log.Records[0].Code, 10);
    EXPECT_DOUBLE_EQ(log.Records[0].Point[0], 2.0);
    EXPECT_EQ(log.Records[1].Text, "T -5");
    EXPECT_EQ(log.Records[1].Code, 18);
    EXPECT_DOUBLE_EQ(log.Records[1].Point[1], 1.0);

    View->Settings.ShowLoadValues = 0;
    log.Records.clear();
    View->BuildDisplayLists(LF_THERMAL_LOADS);
    ASSERT_EQ(log.Records.size(), 2u);
    EXPECT_EQ(log.Records[0].Text, "T");
}

TEST_F(LoadLists, MeshModelSkipsCurvesAndPointsItDoesNotHold)
{
    CMainDoc* doc = Model();
    pqMesh& mesh = doc->MeshModel;
    for (int i = 1; i <= 3; ++i) {
        pqMeshPoint p;
        p.Id = i;
        p.Name = "P" + std::to_string(i);
        p.x = i == 2 ? 1 : i == 3 ? 2 : 0;
        p.y = i == 2 ? 1 : 0;
        mesh.PointMap[p.Name] = p;
    }
    pqMeshCurve line, arc, broken;
    line.Name = "QL1", line.Type = MESH_CURVE_LINE, line.PointIds = {1, 3};
    arc.Name = "C1", arc.Type = MESH_CURVE_ARC, arc.PointIds = {1, 2, 3};
    broken.Name = "QL2", broken.Type = MESH_CURVE_LINE, broken.PointIds = {1, 99};
    mesh.CurveMap = {{"QL1", line}, {"C1", arc}, {"QL2", broken}};
    pqMeshRegion r;
    r.Id = 1;
    r.Name = "Slab";
    r.BoundaryCurves = {"ql1", "C1", "QL2", "missing"};
    mesh.RegionMap[1] = r;
    View->BuildDisplayLists(LF_MESH_REGIONS);
    const auto prims = Feedback(View, SLOT_MESH_REGIONS);
    // The line, then the arc's 49 segments through (1, 1) on a circle about (1, 0).
    ASSERT_EQ(Count(prims, GL_LINE_TOKEN), 50u);
    for (std::size_t i = 1; i < prims.size(); ++i)
        for (const auto& v : prims[i].Vertices)
            EXPECT_NEAR(std::hypot(v.x - 1, v.y), 1, 1e-4);
}

// A pressure on a mesh draws each node's arrow and each shared tail edge once; where the
// neighbours' pressures differ, both are drawn. Every load keeps its value text.
TEST_F(LoadLists, NeighbouringPressuresShareTheirCornerArrowsAndEdgesOnlyWhenEqual)
{
    CMainDoc* doc = Model();
    doc->Nodes.clear();
    doc->Beams.clear();
    for (int j = 0; j <= 2; ++j)
        for (int i = 0; i <= 2; ++i)
            doc->Nodes.push_back(Node(1 + i + 3 * j, 2.0 * i, 2.0 * j));
    doc->Shell4s.clear();
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            pqShell4 q;
            q.Id = 1 + i + 2 * j;
            const int n = 1 + i + 3 * j;
            q.Nodes[0] = n, q.Nodes[1] = n + 1, q.Nodes[2] = n + 4, q.Nodes[3] = n + 3;
            doc->Shell4s.push_back(q);
        }
    auto pressures = [&](double first, double others) {
        doc->CaseLoads[0].Shell4Loads.clear();
        for (int id = 1; id <= 4; ++id) {
            pqShellLoad l;
            l.Id = id;
            l.Direction = DIR_Z;
            l.Value = id == 1 ? first : others;
            doc->CaseLoads[0].Shell4Loads.push_back(l);
        }
        PrintLog log;
        View->BuildDisplayLists(LF_SURFACE_LOADS);
        EXPECT_EQ(log.Records.size(), 4u);
        return Count(Feedback(View, SLOT_SURFACE_LOADS), GL_LINE_TOKEN);
    };
    // Detailed (few loads): a 5 x 5 grid of arrows of 5 lines each and 4 tail edges a quad.
    constexpr std::size_t arrow = 5, inner = 25 - 4;
    EXPECT_EQ(pressures(-1, -1), 12 + 9 * arrow + 4 * inner * arrow) << "9 nodes, 12 edges";
    // The first quad's corners and edges are its own; the other three share among themselves.
    EXPECT_EQ(pressures(-2, -1), (4 + 4 * arrow) + (10 + 8 * arrow) + 4 * inner * arrow);
}

}  // namespace
