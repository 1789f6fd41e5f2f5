// Supports, springs and the rendered members, shells and bricks, read back as GL feedback and
// as pixels at 10 pixels per model unit.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "libs/zelFEM/ElementGroups.h"
#include "libs/zelFEM/StaticAnalysisAdapter.h"
#include "libs/zelFEM/solver/FeFrameMember.h"
#include "tests/view/GeometryReadback.h"
#include "view/ColorItems.h"

namespace {

using namespace viewtest;

class GeometryRendered : public ViewFixture {
protected:
    static pqNd Node(int id, double x, double y = 0, double z = 0, uint32_t flags = 0)
    {
        pqNd n;
        n.Id = id;
        n.x = x;
        n.y = y;
        n.z = z;
        n.Flags = flags;
        return n;
    }
    static pqBm Member(int id, int n1, int n2, int sect = 1, uint32_t flags = 0)
    {
        pqBm b;
        b.Id = id;
        b.Nodes[0] = n1;
        b.Nodes[1] = n2;
        b.Sect = sect;
        b.Flags = flags;
        return b;
    }
    static pqSect Section(int id, const char* name, double w = 0, double h = 0, double A = 0, double Ix = 0)
    {
        pqSect s;
        s.Id = id;
        s.Label = name;
        s.Width = w;
        s.Depth = h;
        s.A = A;
        s.Ix = Ix;
        return s;
    }
    CMainDoc* Model()
    {
        CMainDoc* doc = NewModel();
        for (int k = 2; k < 54; ++k)
            doc->ColorTable[k] = 0x404040;
        View = ViewOf(doc);
        View->Settings.ShowDrawingGrid = false;
        View->Settings.ShowGlobalAxes = false;
        View->Settings.GraphicScales[SymbolSize] = 1;
        Grab(View);
        return doc;
    }
    // Rendered members only: no shadow and no plain lines in the member list.
    void SolidsOnly(double ratio = 1)
    {
        View->Settings.RenderOn = 1;
        View->Settings.MemberRenderRatio = ratio;
        View->Settings.HideUndeformedShadow = 1;
        View->Settings.HideMemberLinesWhenDeformed = 1;
        View->Settings.DeflectionScale = 1;
    }

    LoggingView* View = nullptr;
};

// Frozen nodes carry no support and no spring symbol; the others do, around their node.
TEST_F(GeometryRendered, SupportsAndSpringsOnFrozenNodesAreAbsent)
{
    CMainDoc* doc = Model();
    doc->Nodes = {Node(1, 0), Node(2, 3, 0, 0, RECORD_FROZEN), Node(3, -3)};
    pqSupt s1, s2;
    s1.Id = 1;
    s2.Id = 2;
    doc->Supports = {s1, s2};
    pqSpring k2, k3;
    k2.Id = 2;
    k3.Id = 3;
    k2.K[1] = k3.K[1] = 5;
    doc->NodalSprings = {k2, k3};
    pqCoupledSpring c2;
    c2.Id = 2;
    c2.K[0] = 1;
    doc->CoupledSprings = {c2};
    View->BuildDisplayLists(LF_SUPPORTS | LF_SPRINGS);

    const Extent supports = ExtentOf(ReadFeedback(View, SLOT_SUPPORTS));
    EXPECT_NEAR(supports.x0, -0.5, 1e-3);
    EXPECT_NEAR(supports.x1, 0.5, 1e-3);
    const Extent springs = ExtentOf(ReadFeedback(View, SLOT_SPRINGS));
    EXPECT_NEAR(springs.x0, -3, 1e-3);
    EXPECT_NEAR(springs.x1, -3, 1e-3);
}

// One symbol per restraint pattern, below the node along the model's vertical axis.
TEST_F(GeometryRendered, SupportSymbolsTellRestraintPatternsApart)
{
    struct Case {
        const char* restraint;
        std::size_t faces;
        double below, above;  // extent along the vertical axis
    } const cases[] = {
        {"111111", 6, -0.5, 0},     // fixed: a block
        {"111000", 5, -1, 0},       // pinned: a pyramid
        {"010000", 11, -1, 0},      // rollers: a pyramid on a plate
        {"110110", 11, -1, 0},      // rollers too
        {"000111", 6, -0.25, 0.25}, // rotation-only: a cube around the node
        {"000000", 0, 0, 0},
    };
    CMainDoc* doc = Model();
    doc->Nodes = {Node(1, 0)};
    for (int zUp : {0, 1}) {
        doc->VerticalAxis = zUp;
        for (const Case& c : cases) {
            pqSupt s;
            s.Id = 1;
            std::snprintf(s.Restraint, sizeof s.Restraint, "%s", c.restraint);
            doc->Supports = {s};
            View->BuildDisplayLists(LF_SUPPORTS);
            // A Z-up model is looked at from the side, so that its Z shows as the camera's y.
            const auto all = ReadFeedback(View, SLOT_SUPPORTS, zUp ? -90 : 0, zUp ? 0 : 15);
            // (feedback hands each quad back as two triangles)
            EXPECT_EQ(OfKind(all, GL_POLYGON_TOKEN).size(), 2 * c.faces) << c.restraint << " zUp " << zUp;
            if (c.faces == 0) {
                EXPECT_TRUE(all.empty()) << c.restraint;
                continue;
            }
            const Extent e = ExtentOf(all);
            EXPECT_NEAR(e.y0, c.below, 1e-3) << c.restraint << " zUp " << zUp;
            EXPECT_NEAR(e.y1, c.above, 1e-3) << c.restraint << " zUp " << zUp;
        }
    }
}

// A line spring stands at its member's midpoint, a surface spring at its shell's centroid.
TEST_F(GeometryRendered, SpringsAtTheMemberMidpointAndTheShellCentroid)
{
    CMainDoc* doc = Model();
    doc->Nodes = {Node(1, -4), Node(2, 2), Node(3, 0, 0), Node(4, 4, 0), Node(5, 4, 4), Node(6, 0, 4),
                  Node(7, 6), Node(8, 7)};
    doc->Sections = {Section(1, "Default")};
    doc->Beams = {Member(1, 1, 2), Member(2, 7, 8, 1, RECORD_FROZEN)};
    pqShell4 shell;
    shell.Id = 1;
    shell.Nodes[0] = 3;
    shell.Nodes[1] = 4;
    shell.Nodes[2] = 5;
    shell.Nodes[3] = 6;
    doc->Shell4s = {shell};
    struct Case {
        int member;  // 0: the shell's spring
        double x, top;
    } const cases[] = {{1, -1, 0}, {0, 2, 2}};
    for (const Case& c : cases) {
        pqSpring k;
        k.Id = 1;
        k.K[1] = 10;
        doc->LineSprings.clear();
        doc->Shell4Springs.clear();
        (c.member ? doc->LineSprings : doc->Shell4Springs).push_back(k);
        View->BuildDisplayLists(LF_SPRINGS);
        const Extent e = ExtentOf(ReadFeedback(View, SLOT_SPRINGS));
        EXPECT_NEAR(e.x0, c.x, 1e-3) << c.member;
        EXPECT_NEAR(e.x1, c.x, 1e-3) << c.member;
        EXPECT_NEAR(e.y1, c.top, 1e-3) << c.member;
        EXPECT_NEAR(e.y0, c.top - 1, 1e-3) << c.member;
    }
    // A frozen member's spring is not drawn.
    pqSpring frozen;
    frozen.Id = 2;
    frozen.K[0] = 1;
    doc->LineSprings = {frozen};
    doc->Shell4Springs.clear();
    View->BuildDisplayLists(LF_SPRINGS);
    EXPECT_TRUE(ReadFeedback(View, SLOT_SPRINGS).empty());
}

// A member along X seen from the front: its central 80 % as a w x h block, depth upright.
TEST_F(GeometryRendered, AnExtrudedRectangleMeasuresItsSizeInPixels)
{
    CMainDoc* doc = Model();
    doc->Nodes = {Node(1, -5), Node(2, 5)};
    doc->Sections = {Section(1, "Rect 2x4", 2, 4)};
    doc->Beams = {Member(1, 1, 2)};
    SolidsOnly(0.8);
    View->BuildDisplayLists(LF_MEMBERS);
    const auto [w, h] = LitBox(ReadPixels(View, SLOT_MEMBERS_RENDERED));
    EXPECT_NEAR(w, 80, 1);
    EXPECT_NEAR(h, 40, 1);
}

// Members along Z seen end on (local y is global Y, local z is -X): the cross-section itself,
// one row per shape rule: the generic shapes by name, the steel table by family, the rectangle
// of the same area and inertia, nothing.
TEST_F(GeometryRendered, CrossSectionsByNameTableAndEquivalentRectangle)
{
    enum Centre { Any, Dark, Lit };
    struct Case {
        pqSect section;
        int w, h;  // pixels; 0 x 0 when nothing is drawn
        Centre centre;
    } const cases[] = {
        {Section(1, "RECT", 1, 4), 10, 40, Lit},
        {Section(1, "I 4x4", 4, 4), 40, 40, Lit},
        {Section(1, "round-4", 0, 4), 40, 40, Lit},
        {Section(1, "Tee", 4, 4), 40, 40, Lit},
        {Section(1, "CHANNEL", 2, 4), 20, 40, Dark},
        {Section(1, "Tube", 2, 4), 20, 40, Dark},
        {Section(1, "Pipe 4", 0, 4), 40, 40, Dark},
        {Section(1, "angle", 3, 4), 30, 40, Dark},
        {Section(1, "Sawnlum 2x4", 2, 4), 20, 40, Lit},
        // h = sqrt(12 Ix / A) = 4, b = A / h = 2
        {Section(1, "Col-A", 1, 1, 8, 8 * 16 / 12.0), 20, 40, Lit},
        {Section(1, "W99X999", 1, 1, 0, 5), 0, 0, Any},
        {Section(1, "rigid_Link", 3, 3, 8, 8), 0, 0, Any},
        // Table shapes (their A of 0 here leaves only the table to draw them), inches.
        {Section(1, "W4X13"), 41, 42, Lit},  // bf 4.06, d 4.16
        {Section(1, "w4x13"), 41, 42, Lit},
        {Section(1, "C4X5.4"), 16, 40, Dark},        // bf 1.58, d 4
        {Section(1, "L4X4X1/2"), 40, 40, Dark},
        {Section(1, "WT5X6"), 40, 49, Lit},          // bf 3.96, d 4.94
        {Section(1, "2L4X4X1/2X3/8"), 84, 40, Dark},  // two 4-inch legs 3/8 apart
        {Section(1, "HSS4X4X1/4"), 40, 40, Dark},
        {Section(1, "HSS4.000X0.250"), 40, 40, Dark},
        {Section(1, "Pipe4STD"), 45, 45, Dark},      // OD 4.5
    };
    CMainDoc* doc = Model();
    doc->Nodes = {Node(1, 0, 0, -5), Node(2, 0, 0, 5)};
    doc->Beams = {Member(1, 1, 2)};
    SolidsOnly();
    for (const Case& c : cases) {
        doc->Sections = {c.section};
        View->BuildDisplayLists(LF_MEMBERS);
        const auto px = ReadPixels(View, SLOT_MEMBERS_RENDERED);
        const auto [w, h] = LitBox(px);
        EXPECT_NEAR(w, c.w, 1) << c.section.Label;
        EXPECT_NEAR(h, c.h, 1) << c.section.Label;
        if (c.centre != Any) {
            EXPECT_EQ(PixelAt(px, 0.02, 0.02) != 0, c.centre == Lit) << c.section.Label;
        }
    }
}

TEST_F(GeometryRendered, AnIShapeShowsItsFlanges)
{
    CMainDoc* doc = Model();
    doc->Nodes = {Node(1, 0, 0, -5), Node(2, 0, 0, 5)};
    doc->Beams = {Member(1, 1, 2)};
    doc->Sections = {Section(1, "I 4x4", 4, 4)};
    SolidsOnly();
    View->BuildDisplayLists(LF_MEMBERS);
    const auto px = ReadPixels(View, SLOT_MEMBERS_RENDERED);
    EXPECT_NE(PixelAt(px, 0.02, 0.02), 0u) << "web";
    EXPECT_NE(PixelAt(px, 1.5, 1.9), 0u) << "top flange";
    EXPECT_NE(PixelAt(px, -1.5, -1.9), 0u) << "bottom flange";
    EXPECT_EQ(PixelAt(px, 1.5, 0.0), 0u) << "between the flanges";
    EXPECT_EQ(PixelAt(px, -1.5, 0.5), 0u) << "between the flanges";
}

// The colour cue: the dimension set loses 30 % of red and green, the wood set its blue; the
// table shape keeps the face colours; with the cue off all three alike.
TEST_F(GeometryRendered, TheColourCueMarksDimensionAndWoodSections)
{
    CMainDoc* doc = Model();
    doc->Nodes = {Node(1, -5, 0, -5), Node(2, -5, 0, 5), Node(3, 0, 0, -5), Node(4, 0, 0, 5), Node(5, 5, 0, -5),
                  Node(6, 5, 0, 5)};
    doc->Sections = {Section(1, "W4X13"), Section(2, "Rect", 1, 1), Section(3, "GLULAMW 1x1", 1, 1)};
    doc->Beams = {Member(1, 1, 2, 1), Member(2, 3, 4, 2), Member(3, 5, 6, 3)};
    for (int k = 23; k <= 28; ++k)
        doc->ColorTable[k] = 0x806040;
    SolidsOnly();
    for (int cue : {0, 1}) {
        doc->UseMaterialColorCue = cue;
        View->BuildDisplayLists(LF_MEMBERS);
        // The brightest of each colour channel over each member's faces.
        float top[3][3] = {};
        for (const auto& p : OfKind(ReadFeedback(View, SLOT_MEMBERS_RENDERED, 20, 0), GL_POLYGON_TOKEN)) {
            double x = 0;
            for (const auto& v : p.points)
                x += v.x / static_cast<double>(p.points.size());
            const int m = x < -2.5 ? 0 : x < 2.5 ? 1 : 2;
            top[m][0] = std::max(top[m][0], p.points[0].r);
            top[m][1] = std::max(top[m][1], p.points[0].g);
            top[m][2] = std::max(top[m][2], p.points[0].b);
        }
        ASSERT_GT(top[0][0], 0.f);
        const float dimension[3] = {cue ? 0.7f : 1.f, cue ? 0.7f : 1.f, 1.f};
        const float wood[3] = {1.f, 1.f, cue ? 0.f : 1.f};
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(top[1][c], top[0][c] * dimension[c], 0.01) << "cue " << cue << " channel " << c;
            EXPECT_NEAR(top[2][c], top[0][c] * wood[c], 0.01) << "cue " << cue << " channel " << c;
        }
    }
}

// With a deflected curve the pieces run from the first to the last index at full length; without
// it one piece at the member ratio. Unselected before selected, frozen never.
TEST_F(GeometryRendered, DeflectedPiecesRunFromTheFirstToTheLastIndex)
{
    CMainDoc* doc = Model();
    doc->Nodes = {Node(1, -5), Node(2, 5), Node(3, -5, 3), Node(4, 5, 3), Node(5, -5, -3), Node(6, 5, -3)};
    doc->Sections = {Section(1, "RECT", 1, 1)};
    doc->Beams = {Member(1, 1, 2, 1, RECORD_SELECTED), Member(2, 3, 4), Member(3, 5, 6, 1, RECORD_FROZEN)};
    doc->CombinationResults.resize(1);
    for (int id : {1, 2, 3}) {
        pqBmVMD f;
        f.Id = id;
        for (int i = 0; i < 5; ++i) {
            pqVMD s;
            s.Values[0] = 0.25 * i;
            f.Stations.push_back(s);
        }
        doc->CombinationResults[0].MemberForces.push_back(f);
    }
    SolidsOnly(0.5);
    struct Case {
        int curve;
        std::size_t faces;
        double x0, x1;
    } const cases[] = {{2, 2 * 4 * 6 * 2, -5, 5}, {0, 2 * 6 * 2, -2.5, 2.5}};  // triangles
    for (const Case& c : cases) {
        View->Settings.DeflectionCurve = c.curve;
        View->BuildDisplayLists(LF_MEMBERS);
        const auto faces = OfKind(ReadFeedback(View, SLOT_MEMBERS_RENDERED, 20, 20), GL_POLYGON_TOKEN);
        ASSERT_EQ(faces.size(), c.faces) << c.curve;
        View->Settings.DeflectionCurve = c.curve;
        const Extent along = ExtentOf(ReadFeedback(View, SLOT_MEMBERS_RENDERED));
        EXPECT_NEAR(along.x0, c.x0, 1e-3) << c.curve;
        EXPECT_NEAR(along.x1, c.x1, 1e-3) << c.curve;
        // member 2 (unselected, at y = 3) first, then member 1
        EXPECT_GT(faces.front().points[0].y, 1.5) << c.curve;
        EXPECT_LT(faces.back().points[0].y, 1.5) << c.curve;
        EXPECT_GT(faces.back().points[0].y, -1.5) << c.curve;
    }
}

// A missing section stops the rendered list with a message; the repaired model draws.
TEST_F(GeometryRendered, AMissingSectionIsReportedAndRepaired)
{
    CMainDoc* doc = Model();
    doc->Nodes = {Node(1, -5), Node(2, 5)};
    doc->Sections = {Section(1, "RECT", 1, 1)};
    doc->Beams = {Member(1, 1, 2, 7)};
    SolidsOnly();
    const int boxes = MessageBoxes();
    View->BuildDisplayLists(LF_MEMBERS);
    EXPECT_EQ(MessageBoxes(), boxes + 1);
    EXPECT_EQ(doc->Beams[0].Sect, 1);
    View->BuildDisplayLists(LF_MEMBERS);
    EXPECT_EQ(OfKind(ReadFeedback(View, SLOT_MEMBERS_RENDERED, 20, 20), GL_POLYGON_TOKEN).size(), 12u);
}

// Culled at the back, a brick shows three faces from a corner view whatever its numbering,
// each wound counter-clockwise on screen.
TEST_F(GeometryRendered, BricksShowTheirOuterFacesInEitherNodeOrder)
{
    CMainDoc* doc = Model();
    const double corner[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0},
                                 {0, 0, 2}, {2, 0, 2}, {2, 2, 2}, {0, 2, 2}};
    for (int k = 0; k < 8; ++k)
        doc->Nodes.push_back(Node(k + 1, corner[k][0], corner[k][1], corner[k][2]));
    View->Settings.RenderOn = 1;
    View->Settings.BrickRenderRatio = 1;
    View->Settings.HideUndeformedShadow = 1;
    struct Case {
        const char* name;
        int nodes[8];
    } const cases[] = {{"bottom then top", {1, 2, 3, 4, 5, 6, 7, 8}},
                       {"top then bottom", {5, 6, 7, 8, 1, 2, 3, 4}},
                       {"mirrored", {1, 4, 3, 2, 5, 8, 7, 6}}};
    for (const Case& c : cases) {
        pqBrick b;
        b.Id = 1;
        for (int k = 0; k < 8; ++k)
            b.Nodes[k] = c.nodes[k];
        doc->Bricks = {b};
        View->BuildDisplayLists(LF_BRICKS);
        const auto faces = OfKind(ReadFeedback(View, SLOT_BRICKS_RENDERED, 30, -40), GL_POLYGON_TOKEN);
        EXPECT_EQ(faces.size(), 6u) << c.name;  // three quads as triangles
        for (const auto& f : faces) {
            double area = 0;
            for (std::size_t k = 0; k < f.points.size(); ++k) {
                const auto& p = f.points[k];
                const auto& q = f.points[(k + 1) % f.points.size()];
                area += p.x * q.y - q.x * p.y;
            }
            EXPECT_GT(area, 0) << c.name;
        }
    }
}

// Shell3s are rendered with the Shell4s; frozen ones never; a thick shell is its thickness.
TEST_F(GeometryRendered, ShellsRenderWithShell3sAndTheirThickness)
{
    CMainDoc* doc = Model();
    doc->Nodes = {Node(1, 0), Node(2, 2), Node(3, 2, 2), Node(4, 0, 2), Node(5, -3), Node(6, -1), Node(7, -1, 2)};
    pqShell4 s4, frozen;
    s4.Id = 1;
    frozen.Id = 2;
    frozen.Flags = RECORD_FROZEN;
    for (int k = 0; k < 4; ++k)
        s4.Nodes[k] = frozen.Nodes[k] = k + 1;
    pqShell3 s3;
    s3.Id = 1;
    s3.Nodes[0] = 5;
    s3.Nodes[1] = 6;
    s3.Nodes[2] = 7;
    s3.Flags = RECORD_SELECTED;
    doc->Shell4s = {s4, frozen};
    doc->Shell3s = {s3};
    pqThick t;
    t.Id = 1;
    t.fThick = 0.5;
    doc->Thicknesses = {t};
    View->Settings.RenderOn = 1;
    View->Settings.ShellRenderRatio = 1;
    View->Settings.HideUndeformedShadow = 1;
    View->BuildDisplayLists(LF_SHELLS);
    const auto faces = OfKind(ReadFeedback(View, SLOT_SHELLS_RENDERED), GL_POLYGON_TOKEN);
    ASSERT_EQ(faces.size(), 4u);
    EXPECT_GT(faces[0].points[0].x, -0.5) << "the unselected Shell4 first";
    EXPECT_LT(faces[3].points[0].x, -0.5) << "then the selected Shell3";

    View->Settings.RenderShellThickness = 1;
    View->BuildDisplayLists(LF_SHELLS);
    // Seen edge on (from below the XY plane): the boxes are 0.5 thick.
    const Extent e = ExtentOf(ReadFeedback(View, SLOT_SHELLS_RENDERED, 90, 0));
    EXPECT_NEAR(e.y1 - e.y0, 0.5, 1e-3);
}

// The drawn depth lies along the member's local y, and the solver bends the member about local
// z with the section's strong inertia Ix: an inclined member turned by 30 degrees in a Z-up
// model shows its 4-deep section along the same axis.
TEST_F(GeometryRendered, TheDrawnDepthLiesAlongTheSolversLocalY)
{
    CMainDoc* doc = Model();
    doc->VerticalAxis = 1;
    doc->Nodes = {Node(1, 0, 0, 0), Node(2, 3, 0, 4)};
    doc->Sections = {Section(1, "RECT", 1, 4, 4, 16 * 4 / 12.0)};
    doc->Sections[0].Iy = 4 / 12.0;
    pqMat mat;
    mat.Id = 1;
    doc->Materials = {mat};
    doc->Beams = {Member(1, 1, 2)};
    doc->Beams[0].Beta = std::numbers::pi / 6;
    SolidsOnly();
    View->BuildDisplayLists(LF_MEMBERS);

    StaticModelMap map;
    const fe::Model fm = BuildStaticModel(*doc, map);
    const fe::Member& m = fm.members.at(map.memberOfBeam.at(0));
    EXPECT_DOUBLE_EQ(fm.sections.at(m.section).Iz, doc->Sections[0].Ix);
    const auto axes = fe::MemberAxes(fm.nodes.at(m.node1).x, fm.nodes.at(m.node2).x, m.angle, fm.options.verticalAxis);

    // Every drawn corner, in the member's local y and z: the box spans 4 along y, 1 along z.
    auto* peer = View->GetGLPeer();
    ASSERT_TRUE(peer->MakeCurrent());
    std::vector<GLfloat> buffer(1 << 16);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glViewport(0, 0, 100, 100);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-50, 50, -50, 50, -50, 50);  // window coordinates = model x, y + 50; z from depth
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glCallList(View->ListName(SLOT_MEMBERS_RENDERED));
    glPopAttrib();
    const GLint size = glRenderMode(GL_RENDER);
    peer->DoneCurrent();
    double y0 = 1e9, y1 = -1e9, z0 = 1e9, z1 = -1e9;
    for (int i = 0; i < size;) {
        if (static_cast<GLenum>(buffer[i++]) != GL_POLYGON_TOKEN)
            break;
        const int n = static_cast<int>(buffer[i++]);
        for (int k = 0; k < n; ++k, i += 3) {
            // window z maps -50 .. 50 (model z) onto 0 .. 1, reversed by the ortho camera
            const double p[3] = {buffer[i] - 50.0, buffer[i + 1] - 50.0, 50.0 - 100.0 * buffer[i + 2]};
            const double ly = p[0] * axes[1][0] + p[1] * axes[1][1] + p[2] * axes[1][2];
            const double lz = p[0] * axes[2][0] + p[1] * axes[2][1] + p[2] * axes[2][2];
            y0 = std::min(y0, ly);
            y1 = std::max(y1, ly);
            z0 = std::min(z0, lz);
            z1 = std::max(z1, lz);
        }
    }
    EXPECT_NEAR(y1 - y0, 4, 1e-3);
    EXPECT_NEAR(z1 - z0, 1, 1e-3);
}

} // namespace

namespace {

using namespace viewtest;

// The lines compiled with the solids: the shadow whenever it is not hidden, deformed or not;
// the member lines hidden only by the hide switch with a non-zero deflection scale, so that a
// mode shape (deflection scale 0) keeps them, on the mode-shape positions.
TEST_F(GeometryRendered, ShadowAndLinesBesideTheSolids)
{
    constexpr COLORREF Shadow = 0x808080, Line = 0x0000FF;
    CMainDoc* doc = Model();
    doc->ColorTable[COLOR_SHADOW] = Shadow;
    doc->ColorTable[COLOR_MEMBER] = Line;
    doc->Nodes = {Node(1, -5), Node(2, 5)};
    doc->Sections = {Section(1, "RECT", 1, 1)};
    doc->Beams = {Member(1, 1, 2)};
    doc->CombinationResults.resize(1);
    doc->EigenResults.resize(1);
    for (int id : {1, 2}) {
        pqResult6Val d;
        d.Id = id;
        d.Values[1] = 2;
        doc->CombinationResults[0].NodalDisplacements.push_back(d);
        doc->EigenResults[0].ModeShape.push_back(d);
    }
    View->Settings.RenderOn = 1;
    View->Settings.MemberRenderRatio = 0.5;
    struct Row {
        bool mode;
        double scale;
        int hideShadow, hideLines;
        std::vector<COLORREF> lines;  // in drawing order
        double lineY;                 // of the member line
    } const rows[] = {
        {false, 0, 0, 0, {Shadow, Line}, 0},  // the shadow even when not deformed
        {false, 0, 1, 0, {Line}, 0},
        {false, 0, 0, 1, {Shadow, Line}, 0},
        {false, 1, 0, 0, {Shadow, Line}, 2},
        {false, 1, 0, 1, {Shadow}, 0},
        {false, 1, 1, 1, {}, 0},
        {true, 0, 1, 1, {Line}, 2},  // a mode shape keeps its lines
    };
    for (const Row& r : rows) {
        View->Settings.ShowModeShape = r.mode;
        View->Settings.ModeShapeScale = r.mode ? 1 : 0;
        View->Settings.DeflectionScale = r.scale;
        View->Settings.HideUndeformedShadow = r.hideShadow;
        View->Settings.HideMemberLinesWhenDeformed = r.hideLines;
        View->BuildDisplayLists(LF_MEMBERS);
        const auto lines = OfKind(ReadFeedback(View, SLOT_MEMBERS_RENDERED), GL_LINE_TOKEN);
        std::vector<COLORREF> got;
        for (const auto& l : lines) {
            const auto& p = l.points[0];
            got.push_back(static_cast<COLORREF>(std::lround(p.r * 255)) |
                          static_cast<COLORREF>(std::lround(p.g * 255)) << 8 |
                          static_cast<COLORREF>(std::lround(p.b * 255)) << 16);
            if (got.back() == Line) {
                EXPECT_NEAR(p.y, r.lineY, 1e-3) << "row " << (&r - rows);
            }
        }
        EXPECT_EQ(got, r.lines) << "row " << (&r - rows);
    }
}

// Rendered shells and bricks draw the shadow edges even when the view is not deformed.
TEST_F(GeometryRendered, RenderedShellsAndBricksDrawTheirShadowUndeformed)
{
    CMainDoc* doc = Model();
    doc->ColorTable[COLOR_SHADOW] = 0x808080;
    doc->Nodes = {Node(1, 0), Node(2, 2), Node(3, 2, 2), Node(4, 0, 2),
                  Node(5, 0, 0, 2), Node(6, 2, 0, 2), Node(7, 2, 2, 2), Node(8, 0, 2, 2)};
    pqShell4 s;
    s.Id = 1;
    pqBrick b;
    b.Id = 1;
    for (int k = 0; k < 8; ++k) {
        if (k < 4)
            s.Nodes[k] = k + 1;
        b.Nodes[k] = k + 1;
    }
    doc->Shell4s = {s};
    doc->Bricks = {b};
    View->Settings.RenderOn = 1;
    View->Settings.ShellRenderRatio = View->Settings.BrickRenderRatio = 1;
    for (int hide : {0, 1}) {
        View->Settings.HideUndeformedShadow = hide;
        View->BuildDisplayLists(LF_SHELLS | LF_BRICKS);
        EXPECT_EQ(OfKind(ReadFeedback(View, SLOT_SHELLS_RENDERED), GL_LINE_TOKEN).size(), hide ? 0u : 4u);
        EXPECT_EQ(OfKind(ReadFeedback(View, SLOT_BRICKS_RENDERED, 20, 20), GL_LINE_TOKEN).size(), hide ? 0u : 12u);
    }
}

} // namespace

namespace {

using namespace viewtest;

// A symbol colour equal to the background is drawn in its complement, lines and faces alike.
TEST_F(GeometryRendered, AColourEqualToTheBackgroundDrawsInItsComplement)
{
    CMainDoc* doc = Model();
    doc->ColorTable[COLOR_BACKGROUND] = 0x204060;
    doc->ColorTable[COLOR_SPRING] = 0x204060;
    doc->ColorTable[COLOR_SUPPORT_RENDER_FACE_1] = 0x204060;
    doc->Nodes = {Node(1, 0)};
    pqSpring k;
    k.Id = 1;
    k.K[0] = 1;
    doc->NodalSprings = {k};
    pqSupt s;
    s.Id = 1;
    doc->Supports = {s};
    View->BuildDisplayLists(LF_SPRINGS | LF_SUPPORTS);
    const auto spring = ReadFeedback(View, SLOT_SPRINGS);
    ASSERT_FALSE(spring.empty());
    EXPECT_NEAR(spring[0].points[0].r, 0x9F / 255.0, 1e-3);
    EXPECT_NEAR(spring[0].points[0].g, 0xBF / 255.0, 1e-3);
    EXPECT_NEAR(spring[0].points[0].b, 0xDF / 255.0, 1e-3);
    // Lit with the paint's full white ambient, a face shows its material colour.
    bool complemented = false;
    for (const auto& p : OfKind(ReadFeedback(View, SLOT_SUPPORTS), GL_POLYGON_TOKEN))
        complemented |= std::fabs(p.points[0].r - 0x9F / 255.0) < 2e-3 && std::fabs(p.points[0].b - 0xDF / 255.0) < 2e-3;
    EXPECT_TRUE(complemented);
}

} // namespace
