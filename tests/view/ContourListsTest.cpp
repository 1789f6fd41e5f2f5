// The plate and brick contour lists: texture coordinates, element counts and labels read back
// in GL feedback mode, the kept range, the status pane, and the bands as pixels.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "document/SharedTables.h"
#include "libs/zelFEM/pqUnit.h"
#include "libs/zelShared/pqGL.h"
#include "tests/view/DiagramFixture.h"
#include "view/ContourValues.h"
#include "view/ViewFormat.h"

namespace {

// Model x and y of -7.5 .. 7.5 on 150 x 150 pixels, turned about x and y.
void ReadbackCamera(double rotX, double rotY)
{
    glViewport(0, 0, 150, 150);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-7.5, 7.5, -7.5, 7.5, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotated(rotX, 1, 0, 0);
    glRotated(rotY, 0, 1, 0);
}

// One polygon of the feedback with the texture coordinate s of each vertex.
struct TexPolygon {
    std::vector<double> s;
};

class ContourLists : public viewtest::DiagramFixture {
protected:
    // A 2 x 2 Shell4 at the origin (nodes 1 to 4) and a unit brick beside it (nodes 5 to 12),
    // with one combination whose results the test fills.
    CMainDoc* Model()
    {
        CMainDoc* doc = DiagramModel();
        doc->Nodes = {Node(1, 0, 0),    Node(2, 2, 0),     Node(3, 2, 2),     Node(4, 0, 2),
                      Node(5, 4, 0, 0), Node(6, 5, 0, 0),  Node(7, 5, 1, 0),  Node(8, 4, 1, 0),
                      Node(9, 4, 0, 1), Node(10, 5, 0, 1), Node(11, 5, 1, 1), Node(12, 4, 1, 1)};
        pqShell4 shell;
        shell.Id = 1;
        std::copy_n(std::begin({1, 2, 3, 4}), 4, shell.Nodes);
        doc->Shell4s = {shell};
        pqBrick brick;
        brick.Id = 1;
        for (int i = 0; i < 8; ++i)
            brick.Nodes[i] = 5 + i;
        doc->Bricks = {brick};
        doc->CombinationResults.assign(1, pqCombResult {});
        pqCombResult& r = doc->CombinationResults[0];
        for (int id = 1; id <= 12; ++id) {
            pqResult6Val d;
            d.Id = id;
            d.Values[2] = id;  // Dz = node id
            r.NodalDisplacements.push_back(d);
        }
        pqShellStress s;
        s.Id = 1;
        for (int p = 0; p < 5; ++p) {
            s.Values[pqShellStress::Bending(p, 2)] = p;         // Mxy
            s.Values[pqShellStress::Stress(0, p, 2)] = 10 * p;  // Szz top
            s.Values[pqShellStress::Stress(0, p, 0)] = 3;       // Sxx top
        }
        r.Shell4Stresses = {s};
        pqBrickStress b;
        b.Id = 1;
        for (int p = 0; p < 9; ++p)
            b.Values[pqBrickStress::Stress(p, 2)] = -p;
        r.BrickStresses = {b};
        View->Settings.DeflectionScale = 0;
        View->Settings.IsoSurfaceMode = 0;
        View->Settings.ContourComponent = 2;
        View->Settings.ContourSignMode = 0;
        View->Settings.ContourColourCount = 8;
        return doc;
    }
    std::vector<TexPolygon> Polygons()
    {
        auto* peer = View->GetGLPeer();
        EXPECT_TRUE(peer->MakeCurrent());
        std::vector<GLfloat> buffer(1 << 16);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
        glRenderMode(GL_FEEDBACK);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glDisable(GL_CULL_FACE);
        ReadbackCamera(30, 30);
        glCallList(View->ListName(SLOT_CONTOURS));
        glPopAttrib();
        const GLint size = glRenderMode(GL_RENDER);
        peer->DoneCurrent();
        std::vector<TexPolygon> out;
        constexpr int VertexFloats = 3 + 4 + 4;
        for (int i = 0; i < size;) {
            const GLenum token = static_cast<GLenum>(buffer[i++]);
            if (token == GL_POLYGON_TOKEN) {
                const int n = static_cast<int>(buffer[i++]);
                TexPolygon p;
                for (int k = 0; k < n; ++k, i += VertexFloats)
                    p.s.push_back(buffer[i + 7]);
                out.push_back(p);
            } else if (token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN || token == GL_COPY_PIXEL_TOKEN
                       || token == GL_POINT_TOKEN) {
                i += VertexFloats;
            } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                i += 2 * VertexFloats;
            } else {
                ++i;  // pass-through value
            }
        }
        return out;
    }
    // A cantilever plate of eight Shell4s from x = -4 (fixed) to 4 under a load at its free end,
    // solved: Dz falls from 0 at the root to its low at the tip.
    CMainDoc* SolvedCantilever()
    {
        CMainDoc* doc = DiagramModel();
        doc->Nodes.clear();
        for (int i = 0; i <= 8; ++i) {
            doc->Nodes.push_back(Node(2 * i + 1, -4 + i, -0.5));
            doc->Nodes.push_back(Node(2 * i + 2, -4 + i, 0.5));
        }
        doc->Shell4s.clear();
        for (int i = 0; i < 8; ++i) {
            pqShell4 sh;
            sh.Id = i + 1;
            const int n[4] = {2 * i + 1, 2 * i + 3, 2 * i + 4, 2 * i + 2};
            std::copy_n(n, 4, sh.Nodes);
            doc->Shell4s.push_back(sh);
        }
        pqMat mat;
        mat.Id = 1;
        mat.E = 29000;
        mat.Poisson = 0.3;
        doc->Materials = {mat};
        pqThick th;
        th.Id = 1;
        th.fThick = 0.5;
        doc->Thicknesses = {th};
        pqSupt fixed;
        fixed.Id = 1;
        doc->Supports = {fixed};
        fixed.Id = 2;
        doc->Supports.push_back(fixed);
        pqLoadCase lc;
        lc.Label = "P";
        doc->LoadCases = {lc};
        doc->CaseLoads.assign(1, {});
        for (int id : {17, 18}) {
            pqNdLoad p;
            p.Id = id;
            p.Direction = DIR_Z;
            p.Value = -1;
            doc->CaseLoads[0].NodalLoads.push_back(p);
        }
        pqLoadComb c;
        c.Label = "P";
        c.Terms = {{"P", 1.0}};
        doc->LoadCombinations = {c};
        doc->OnLoadCombinationsChanged();
        doc->ExecuteStatic();
        EXPECT_TRUE(doc->HasStaticSolution());
        return doc;
    }
    CString Pane0() { return Frame->Panes.count(PANE_MESSAGE) ? Frame->Panes[PANE_MESSAGE] : CString(); }
};

// The edge cases of the contour list, one row each: what is coloured, what is labelled, the
// range kept for the legend and the message in pane 0.
TEST_F(ContourLists, EdgeCases)
{
    struct Case {
        const char* name;
        int iso, component, sign;
        std::function<void(CMainDoc*)> change;
        int polygons, labels;
        bool valid;
        const char* pane;
    };
    const Case cases[] = {
        // Mode 3 reads no results: the missing stress record of component 8 is never met.
        {"iso 3", 3, 8, 0, [](CMainDoc* d) { d->CombinationResults[0].Shell4Stresses.clear(); }, 0, 0, false, ""},
        {"iso 2 labels only", 2, 2, 0, {}, 0, 2, true, ""},
        {"iso 1 colours only", 1, 2, 0, {}, 1 + 6, 0, true, ""},
        {"Mxy: no bricks", 0, 8, 0, {}, 1, 1, true, ""},
        {"Szz: both", 0, 16, 0, {}, 1 + 6, 2, true, ""},
        {"sign 2, all negative", 0, 2, 2,
         [](CMainDoc* d) {
             for (auto& r : d->CombinationResults[0].NodalDisplacements)
                 r.Values[2] = -3 - r.Id;
         },
         0, 0, false, "Zero range for contour"},
        {"sign 3, all positive", 0, 2, 3, {}, 0, 0, false, "Zero range for contour"},
        {"sign 1, all zero", 0, 2, 1,
         [](CMainDoc* d) {
             for (auto& r : d->CombinationResults[0].NodalDisplacements)
                 r.Values[2] = 0;
         },
         0, 0, false, "Zero range for contour"},
        // The shell's stress record is missing: the loop ends there, the list is completed.
        {"missing record", 0, 16, 0, [](CMainDoc* d) { d->CombinationResults[0].Shell4Stresses[0].Id = 7; }, 0, 0, true,
         "Contours incomplete: error finding shell stress 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMainDoc* doc = Model();
        if (c.change)
            c.change(doc);
        View->Settings.IsoSurfaceMode = c.iso;
        View->Settings.ContourComponent = c.component;
        View->Settings.ContourSignMode = c.sign;
        Frame->Panes.clear();
        Build(LF_CONTOURS);
        // Feedback gives each quad as two triangles.
        EXPECT_EQ(Polygons().size(), 2u * c.polygons);
        EXPECT_EQ(Labels.size(), static_cast<std::size_t>(c.labels));
        EXPECT_EQ(View->ContourRange.Valid, c.valid);
        EXPECT_EQ(std::string(Pane0().GetString()), c.pane);
        doc->OnCloseDocument();
    }
}

// Pane 0 tells the last build only: a good build clears the zero-range message of the one
// before, and a combination not solved yet is left uncoloured without a word.
TEST_F(ContourLists, PaneMessageFollowsTheLastBuild)
{
    CMainDoc* doc = Model();
    View->Settings.ContourSignMode = 3;  // all Dz positive: nothing to colour
    Frame->Panes.clear();
    Build(LF_CONTOURS);
    EXPECT_EQ(std::string(Pane0().GetString()), "Zero range for contour");
    View->Settings.ContourSignMode = 0;
    Build(LF_CONTOURS);
    EXPECT_TRUE(View->ContourRange.Valid);
    EXPECT_EQ(std::string(Pane0().GetString()), "");

    doc->CombinationResults[0] = pqCombResult {};
    Frame->Panes.clear();
    Build(LF_CONTOURS);
    EXPECT_FALSE(View->ContourRange.Valid);
    EXPECT_FALSE(Frame->Panes.count(PANE_MESSAGE));
}

// Mode 2 draws no colour but still loads the ramp: the list leaves 8 bands in the texture.
TEST_F(ContourLists, LabelsOnlyStillBuildsTheTexture)
{
    Model();
    View->Settings.IsoSurfaceMode = 2;
    Build(LF_CONTOURS);
    Polygons();
    auto* peer = View->GetGLPeer();
    ASSERT_TRUE(peer->MakeCurrent());
    glBindTexture(GL_TEXTURE_1D, View->ContourTexture);
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_1D, 0, GL_TEXTURE_WIDTH, &width);
    peer->DoneCurrent();
    EXPECT_EQ(width, 8);
}

// The range: Dz 1 .. 12 is kept as drawn; the corner values map onto it; a nearly flat range
// is widened downwards; a shell without a spring reaction sits at 0 of the spring range.
TEST_F(ContourLists, RangeAndCornerValues)
{
    CMainDoc* doc = Model();
    Build(LF_CONTOURS);
    EXPECT_DOUBLE_EQ(View->ContourRange.Low, 1);
    EXPECT_DOUBLE_EQ(View->ContourRange.High, 12);
    auto polygons = Polygons();
    ASSERT_EQ(polygons.size(), 2u * 7);
    // Shell corners 1 to 4 have Dz 1 to 4 (the shell's two triangles come first).
    std::vector<double> shell;
    for (int t = 0; t < 2; ++t)
        shell.insert(shell.end(), polygons[t].s.begin(), polygons[t].s.end());
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(std::any_of(shell.begin(), shell.end(), [&](double s) { return std::fabs(s - k / 11.0) < 1e-6; }))
            << k;

    // [10, 10.00001]: the minimum goes down by 1e-4.
    for (auto& r : doc->CombinationResults[0].NodalDisplacements)
        r.Values[2] = r.Id == 1 ? 10.00001 : 10;
    Build(LF_CONTOURS);
    EXPECT_NEAR(View->ContourRange.Low, 10 - 10.00001e-5, 1e-12);
    EXPECT_DOUBLE_EQ(View->ContourRange.High, 10.00001);

    // Springs: two other shells span -4 .. 4, shell 1 has no reaction and shows 0.
    auto& springs = doc->CombinationResults[0].Shell4SpringReactions;
    for (int id : {2, 3}) {
        pqResult6Val r;
        r.Id = id;
        r.Values[0] = id == 2 ? -4 : 4;
        springs.push_back(r);
    }
    View->Settings.ContourComponent = 20;
    Build(LF_CONTOURS);
    polygons = Polygons();
    ASSERT_EQ(polygons.size(), 2u);
    for (const TexPolygon& p : polygons)
        for (double s : p.s)
            EXPECT_NEAR(s, 0.5, 1e-6);
}

// Labels: the value of largest magnitude at the centroid, in the precision of the component's
// unit slot (stress for von Mises, not the moment's).
TEST_F(ContourLists, LabelsUseTheComponentsPrecision)
{
    CMainDoc* doc = Model();
    doc->Units.UnitPrecisions[UNIT_STRESS] = 2;
    doc->Units.UnitPrecisions[UNIT_LINEAR_MOMENT] = 9;
    doc->Units.UnitPrecisions[UNIT_TRANSLATION] = 0;
    View->Settings.IsoSurfaceMode = 2;
    View->Settings.ContourComponent = 31;
    Build(LF_CONTOURS);
    ASSERT_EQ(Labels.size(), 2u);
    // Shell: Sxx 3 only, von Mises 3 at every corner; centroid (1, 1).
    EXPECT_EQ(Labels[0].Text, FormatValueText(3, 2));
    EXPECT_EQ(Labels[0].Code, 18);
    EXPECT_DOUBLE_EQ(Labels[0].Point[0], 1);
    EXPECT_DOUBLE_EQ(Labels[0].Point[1], 1);

    View->Settings.ContourComponent = 2;
    View->Settings.ContourSignMode = 3;  // negative only: every Dz is positive -> zero range
    Build(LF_CONTOURS);
    EXPECT_TRUE(Labels.empty());
    View->Settings.ContourSignMode = 0;
    Build(LF_CONTOURS);
    ASSERT_EQ(Labels.size(), 2u);
    EXPECT_EQ(Labels[0].Text, FormatValueText(4, 0));   // shell corners 1 .. 4
    EXPECT_EQ(Labels[1].Text, FormatValueText(12, 0));  // brick corners 5 .. 12
}

TEST(ContourValues, CentroidValueBySignMode)
{
    const double points[4][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 4}};
    struct {
        double values[4];
        int sign;
        double expected;
    } const cases[] = {
        {{1, -5, 5, 2}, 0, -5},  // the first of equal magnitudes, with its sign
        {{1, -5, 3, 2}, 1, 5},  {{-1, -5, -3, -2}, 2, 0}, {{-1, 5, 3, 2}, 2, 5},
        {{1, 5, 3, 2}, 3, 0},   {{-1, 5, -3, 2}, 3, -3},
    };
    for (const auto& c : cases) {
        double centroid[3], value = 0;
        ContourCentroidValue(centroid, value, points, c.values, 4, c.sign);
        EXPECT_EQ(value, c.expected) << c.sign;
        EXPECT_DOUBLE_EQ(centroid[0], 1);
        EXPECT_DOUBLE_EQ(centroid[2], 1);
    }
}

TEST(ContourValues, DrawnRangeBySignMode)
{
    struct {
        double minimum, maximum;
        int sign;
        bool drawn;
        double low, high;
    } const cases[] = {
        {-5, 3, 0, true, -5, 3}, {-5, 3, 1, true, 0, 5},   {-5, 3, 2, true, 0, 3}, {-5, 3, 3, true, -5, 0},
        {0, 0, 0, false, 0, 0},  {-7, -3, 2, false, 0, 0}, {3, 7, 3, false, 0, 0}, {0, 0, 1, false, 0, 0},
    };
    for (const auto& c : cases) {
        double low = 0, high = 0;
        EXPECT_EQ(ContourDrawnRange(c.minimum, c.maximum, c.sign, low, high), c.drawn) << c.sign;
        if (c.drawn) {
            EXPECT_EQ(low, c.low);
            EXPECT_EQ(high, c.high);
        }
    }
}

// A reinforcement corner without a valid value (status bit 0x1 or 0x4, not 0x2) leaves its
// shell out of the plate design contours.
TEST_F(ContourLists, PlateReinforcementWithInvalidCornerIsLeftOut)
{
    for (int status : {0, 1, 2, 4}) {
        SCOPED_TRACE(status);
        CMainDoc* doc = Model();
        doc->Bricks.clear();
        pqWoodArmerMoment m;
        m.Id = 1;
        doc->WoodArmerMoments = {m};
        pqPlateRcResult rc;
        rc.Id = 1;
        for (int p = 0; p < 5; ++p)
            rc.Reinforcement[p][1] = 1 + p;
        rc.Status[3][1] = status;
        doc->PlateRcResults = {rc};
        View->Settings.ShowPlateDesignContours = true;
        View->Settings.PlateDesignResult = 1;
        View->Settings.PlateDesignLayer = 1;
        Build(LF_RC_PLATE_CONTOURS);
        EXPECT_EQ(Labels.size(), status & 0x5 ? 0u : 1u);
        doc->OnCloseDocument();
    }
}

// A cantilever plate of eight Shell4s from x = -4 (fixed) to 4 under a load at its free end,
// solved: Dz falls along the plate, so the bands read red at the root to blue at the tip,
// each exactly one colour of the ramp as the same texture draws it on a reference strip.
TEST_F(ContourLists, SolvedCantileverShowsDzInRampOrder)
{
    for (int bands : {8, 16}) {
        SCOPED_TRACE(bands);
        CMainDoc* doc = SolvedCantilever();
        ASSERT_TRUE(doc->HasStaticSolution());
        View->Settings.DeflectionScale = 0;
        View->Settings.IsoSurfaceMode = 1;
        View->Settings.ContourComponent = 2;
        View->Settings.ContourColourCount = bands;
        Build(LF_CONTOURS);
        ASSERT_TRUE(View->ContourRange.Valid);
        EXPECT_LT(View->ContourRange.Low, 0);

        auto* peer = View->GetGLPeer();
        ASSERT_TRUE(peer->MakeCurrent());
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glDisable(GL_BLEND);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ReadbackCamera(0, 0);
        glCallList(View->ListName(SLOT_CONTOURS));
        // The reference strip at y = 3: low (left) to high, in the list's texture and tint.
        glEnable(GL_TEXTURE_1D);
        glBindTexture(GL_TEXTURE_1D, View->ContourTexture);
        glColor3d(0.9, 0.9, 0.9);
        const double strip[4][3] = {{-4, 2.5, 0}, {4, 2.5, 0}, {4, 3.5, 0}, {-4, 3.5, 0}};
        const double values[4] = {0, 1, 1, 0};
        drawcontour4(1, 0, strip, values);
        glDisable(GL_TEXTURE_1D);
        glFinish();
        std::vector<uint32_t> pixels(150 * 150);
        glReadPixels(0, 0, 150, 150, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glPopAttrib();
        peer->DoneCurrent();
        auto runs = [&](double y) {
            std::vector<uint32_t> out;
            const int row = static_cast<int>((y + 7.5) * 10);
            for (int x = 36; x < 114; ++x) {
                const uint32_t p = pixels[static_cast<std::size_t>(row) * 150 + x] & 0xFFFFFF;
                if (out.empty() || out.back() != p)
                    out.push_back(p);
            }
            return out;
        };
        const std::vector<uint32_t> ramp = runs(3.0);
        ASSERT_EQ(ramp.size(), static_cast<std::size_t>(bands));
        std::vector<uint32_t> plate = runs(0.0);
        std::reverse(plate.begin(), plate.end());  // tip (low) first
        EXPECT_EQ(plate, ramp);
        doc->OnCloseDocument();
    }
}

// A block of two bricks on rollers under a uniform axial load: von Mises is the same
// everywhere, so the block shows one band (the flat range is widened, not divided by zero).
TEST_F(ContourLists, BrickBlockUnderAxialLoadShowsOneBand)
{
    CMainDoc* doc = DiagramModel();
    doc->Nodes.clear();
    int id = 0;
    for (int k = 0; k <= 1; ++k)
        for (int j = 0; j <= 1; ++j)
            for (int i = 0; i <= 2; ++i)
                doc->Nodes.push_back(Node(++id, -2 + 2 * i, -1 + 2 * j, 2 * k));
    auto n = [](int i, int j, int k) { return 1 + i + 3 * j + 6 * k; };
    doc->Bricks.clear();
    for (int i = 0; i < 2; ++i) {
        pqBrick b;
        b.Id = i + 1;
        const int c[8] = {n(i, 0, 0), n(i + 1, 0, 0), n(i + 1, 1, 0), n(i, 1, 0),
                          n(i, 0, 1), n(i + 1, 0, 1), n(i + 1, 1, 1), n(i, 1, 1)};
        std::copy_n(c, 8, b.Nodes);
        doc->Bricks.push_back(b);
    }
    pqMat mat;
    mat.Id = 1;
    mat.E = 29000;
    mat.Poisson = 0.3;
    doc->Materials = {mat};
    doc->Supports.clear();
    for (const pqNd& nd : doc->Nodes) {
        pqSupt s;
        s.Id = nd.Id;
        // Rollers on the base, one point fixed in x and y and one in y; no rotations.
        const char* code = nd.z == 0 ? (nd.Id == 1 ? "111111" : nd.Id == 3 ? "011111" : "001111") : "000111";
        std::copy_n(code, 6, s.Restraint);
        doc->Supports.push_back(s);
    }
    pqLoadCase lc;
    lc.Label = "P";
    doc->LoadCases = {lc};
    doc->CaseLoads.assign(1, {});
    for (const pqNd& nd : doc->Nodes)
        if (nd.z > 0) {
            pqNdLoad p;
            p.Id = nd.Id;
            p.Direction = DIR_Z;
            p.Value = nd.x == 0 ? -2 : -1;  // the middle line carries two quarters
            doc->CaseLoads[0].NodalLoads.push_back(p);
        }
    pqLoadComb c;
    c.Label = "P";
    c.Terms = {{"P", 1.0}};
    doc->LoadCombinations = {c};
    doc->OnLoadCombinationsChanged();
    doc->ExecuteStatic();
    ASSERT_TRUE(doc->HasStaticSolution());
    View->Settings.DeflectionScale = 0;
    View->Settings.IsoSurfaceMode = 1;
    View->Settings.ContourComponent = 31;
    View->Settings.ContourColourCount = 8;
    Build(LF_CONTOURS);
    ASSERT_TRUE(View->ContourRange.Valid);
    EXPECT_NEAR(View->ContourRange.High, 8.0 / 8.0, 1e-6);  // 8 units of load on 8 of area

    auto* peer = View->GetGLPeer();
    ASSERT_TRUE(peer->MakeCurrent());
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ReadbackCamera(-30, 20);
    glCallList(View->ListName(SLOT_CONTOURS));
    glFinish();
    std::vector<uint32_t> pixels(150 * 150);
    glReadPixels(0, 0, 150, 150, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPopAttrib();
    peer->DoneCurrent();
    std::set<uint32_t> colours;
    int lit = 0;
    for (uint32_t p : pixels)
        if ((p & 0xFFFFFF) != 0) {
            colours.insert(p & 0xFFFFFF);
            ++lit;
        }
    EXPECT_GT(lit, 1000);
    EXPECT_EQ(colours.size(), 1u);
}

// The legend over a painted frame, read from the font's print record: the bar's N + 1 values,
// the title with its sign suffix, and the title block lines with their placement codes.
TEST_F(ContourLists, LegendTexts)
{
    // Large enough for every value of a 16-colour bar to have its own line.
    Backend.ViewWidth = 800;
    Backend.ViewHeight = 600;
    struct Case {
        const char* name;
        std::function<void(CMainDoc*, ViewSetting&)> change;
        std::vector<std::pair<int, std::string>> expected;  // code, text, in print order
    };
    auto values = [](double low, double high, int n) {
        std::vector<std::pair<int, std::string>> out;
        for (int i = 0; i <= n; ++i) {
            CString t;
            t.Format("%.3e", low + i * (high - low) / n);
            out.push_back({1, t.GetString()});
        }
        return out;
    };
    auto with = [](std::vector<std::pair<int, std::string>> a, std::vector<std::pair<int, std::string>> b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::string lc = "LC 1: DL";
    auto unit = [](CMainDoc* d, int slot) { return std::string(UnitNameTable[d->Units.UnitIds[slot]]); };
    CMainDoc* probe = Model();
    const std::string translation = unit(probe, UNIT_TRANSLATION), stress = unit(probe, UNIT_STRESS);
    probe->OnCloseDocument();
    const Case cases[] = {
        {"8 colours: 9 values",
         {},
         with(with({{12, lc}}, values(1, 12, 8)), {{1, "Displacement Dz [" + translation + ", + and -]"}})},
        {"sign 1 on -5 .. 3",
         [](CMainDoc* d, ViewSetting& s) {
             s.ContourSignMode = 1;
             for (auto& r : d->CombinationResults[0].NodalDisplacements)
                 r.Values[2] = r.Id == 1 ? -5 : r.Id == 2 ? 3 : 0;
         },
         with(with({{12, lc}}, values(0, 5, 8)), {{1, "Displacement Dz [" + translation + ", absolute]"}})},
        {"component 17 bottom",
         [](CMainDoc* d, ViewSetting& s) {
             s.ContourComponent = 17;
             s.ContourLayer = 1;
             s.ContourColourCount = 16;
             d->CombinationResults[0].Shell4Stresses[0].Values[pqShellStress::Stress(1, 2, 3)] = 8;
         },
         with(with({{12, lc}}, values(0, 8, 16)), {{1, "Stress Sxy-Bottom [" + stress + ", + and -]"}})},
        {"concrete envelopes",
         [](CMainDoc* d, ViewSetting& s) {
             s.ShowConcreteEnvelopes = true;
             s.ConcreteEnvelopeItem = 2;
             s.IsoSurfaceMode = 3;
             s.DiagramScope = 0;
             pqBmVMD f;
             f.Id = 1;
             d->CombinationResults[0].MemberForces = {f};
         },
         {{12, "Required Flexural Reinforcement"}}},
        {"member diagram",
         [](CMainDoc* d, ViewSetting& s) {
             s.IsoSurfaceMode = 2;
             s.DiagramScope = 0;
             s.DiagramComponent = 5;
             pqBmVMD f;
             f.Id = 1;
             d->CombinationResults[0].MemberForces = {f};
         },
         {{12, lc}, {260, "Member z Bending Moments (Major)"}}},
        {"iso 3: title block only", [](CMainDoc*, ViewSetting& s) { s.IsoSurfaceMode = 3; }, {{12, lc}}},
        {"mode shape",
         [](CMainDoc* d, ViewSetting& s) {
             s.IsoSurfaceMode = 3;
             s.ShowModeShape = true;
             s.ModeShapeScale = 0;
             pqEigenResult e;
             e.Eigenvalue = 4;
             d->EigenResults = {e};
         },
         {{12, lc}, {516, "Mode-1: [T=3.1416 sec]"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMainDoc* doc = Model();
        pqLoadComb comb;
        comb.Label = "DL";
        doc->LoadCombinations = {comb};
        doc->Shell4s[0].Nodes[0] = 1;
        View->Settings.ShowContourLegend = true;
        View->Settings.ShowGlobalAxes = false;
        if (c.change)
            c.change(doc, View->Settings);
        doc->Nodes.resize(12);
        Build(LF_ALL);
        Labels.clear();
        Grab(View);
        std::vector<std::pair<int, std::string>> printed;
        for (const auto& l : Labels)
            if (l.Code != 18)  // the contour labels of the list
                printed.push_back({l.Code, l.Text});
        EXPECT_EQ(printed, c.expected);
        doc->OnCloseDocument();
    }
}

// The colour bar's band colours read at the bar's band centres (image rows are top-down).
std::vector<uint32_t> BarBands(const fwgl::GLImage& image, int colours, int line)
{
    const double side = std::min(image.Width, image.Height);
    const double bottom = LegendBarBottom(side, line, 1.0);
    std::vector<uint32_t> bands;
    for (int i = 0; i < colours; ++i) {
        const int up = static_cast<int>((bottom + (0.9 - bottom) * (i + 0.5) / colours) * side);
        bands.push_back(image.Pixel(static_cast<int>(0.02 * side), image.Height - 1 - up) & 0xFFFFFF);
    }
    return bands;
}

// The painted frame of the solved cantilever with its legend: the bar's bands are the ramp's
// colours in order, and the plate, read from its root (high) to its tip (low), shows exactly
// those colours in the reverse order.
TEST_F(ContourLists, LegendBarBandsAreTheModelsBands)
{
    Backend.ViewWidth = 400;
    Backend.ViewHeight = 300;
    for (int bands : {8, 16}) {
        SCOPED_TRACE(bands);
        CMainDoc* doc = SolvedCantilever();
        ASSERT_TRUE(doc->HasStaticSolution());
        ViewSetting& s = View->Settings;
        s.IsoSurfaceMode = 1;
        s.ContourComponent = 2;
        s.ContourColourCount = bands;
        s.ShowContourLegend = true;
        s.LoadCaseShown = {0};
        View->FitCamera();
        Build(LF_ALL);
        const fwgl::GLImage image = Grab(View);
        const std::vector<uint32_t> bar = BarBands(image, bands, Font2dLineHeight(View->TextFont2d));
        ASSERT_EQ(std::set<uint32_t>(bar.begin(), bar.end()).size(), static_cast<std::size_t>(bands));

        std::vector<uint32_t> plate;  // the bar's colours met along the plate's middle row
        const int row = image.Height / 2;
        for (int x = static_cast<int>(0.1 * image.Height); x < image.Width; ++x) {
            const uint32_t p = image.Pixel(x, row) & 0xFFFFFF;
            if (std::find(bar.begin(), bar.end(), p) != bar.end() && (plate.empty() || plate.back() != p))
                plate.push_back(p);
        }
        std::reverse(plate.begin(), plate.end());
        EXPECT_EQ(plate, bar);
        doc->OnCloseDocument();
    }
}

TEST(ContourValues, LegendValueStepKeepsValuesALineApart)
{
    struct Case {
        int colours;
        double band;
        int line, step;
    };
    const Case cases[] = {
        {8, 30, 19, 1}, {8, 19, 19, 1},  {8, 15, 19, 2}, {16, 15, 19, 2},
        {16, 6, 19, 4}, {16, 1, 19, 16}, {12, 6, 19, 4}, {8, 0, 19, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LegendValueStep(c.colours, c.band, c.line), c.step) << c.colours << " " << c.band;
}

// A window taller than wide: the bar stays at the left edge, from above the axis triad to 0.9
// of the width from the bottom, not stretched over the height; with 16 colours on 300 pixels a band is thinner
// than a text line, so every second value is printed, low and high included, each a line
// apart, and the title a line above the top value.
TEST_F(ContourLists, TallWindowKeepsTheBarReadable)
{
    Backend.ViewWidth = 300;
    Backend.ViewHeight = 700;
    CMainDoc* doc = Model();
    pqLoadComb comb;
    comb.Label = "DL";
    doc->LoadCombinations = {comb};
    View->Settings.ShowContourLegend = true;
    View->Settings.ContourColourCount = 16;
    View->Settings.IsoSurfaceMode = 1;
    Build(LF_ALL);
    Labels.clear();
    const fwgl::GLImage image = Grab(View);
    ASSERT_EQ(image.Width, 300);
    ASSERT_EQ(image.Height, 700);

    const int line = Font2dLineHeight(View->TextFont2d);
    ASSERT_GT(line, 15);  // the default font: a band of 15 pixels is too thin for its value
    std::vector<double> ys;
    std::vector<std::string> texts;
    double title = -1;
    for (const auto& l : Labels) {
        if (l.Code != 1)
            continue;
        if (l.Point[0] > 0.03) {
            ys.push_back(l.Point[1] * 300);
            texts.push_back(l.Text);
        } else {
            title = l.Point[1] * 300;
        }
    }
    ASSERT_EQ(ys.size(), 9u);
    EXPECT_EQ(texts.front(), "1.000e+00");
    EXPECT_EQ(texts.back(), "1.200e+01");
    for (std::size_t i = 1; i < ys.size(); ++i)
        EXPECT_GE(ys[i] - ys[i - 1], line - 1e-9);
    // The lowest value clears the axis triad in the corner.
    EXPECT_NEAR(ys.front(), LegendBarBottom(300, line, 1.0) * 300, 1e-9);
    EXPECT_GE(ys.front(), (60 + 12) + line / 2.0);
    EXPECT_NEAR(ys.back(), 270, 1e-9);
    EXPECT_GE(title - ys.back(), line - 1e-9);

    const std::vector<uint32_t> bar = BarBands(image, 16, line);
    EXPECT_EQ(std::set<uint32_t>(bar.begin(), bar.end()).size(), 16u);
    for (int up = 280; up < 700; up += 10) {
        const uint32_t p = image.Pixel(6, image.Height - 1 - up) & 0xFFFFFF;
        EXPECT_EQ(std::find(bar.begin(), bar.end(), p), bar.end()) << up;
    }
    doc->OnCloseDocument();
}

}  // namespace
