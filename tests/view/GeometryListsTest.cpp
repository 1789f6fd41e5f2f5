// The node, rubber-band, member, shell and brick line lists read back in GL feedback mode
// (positions and colours, in drawing order) and as pixels.
#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "tests/view/ViewFixture.h"

namespace {

using viewtest::LoggingView;

constexpr COLORREF Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, Yellow = 0x00FFFF, Grey = 0x808080;

// One vertex of the feedback: window x, y and the colour packed as 0x00BBGGRR.
struct FbVertex {
    double x, y;
    COLORREF colour;
};

class GeometryLists : public viewtest::ViewFixture {
protected:
    static pqNd Node(int id, double x, double y = 0, uint32_t flags = 0)
    {
        pqNd n;
        n.Id = id;
        n.x = x;
        n.y = y;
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
    CMainDoc* Model()
    {
        CMainDoc* doc = NewModel();
        doc->ColorTable[2] = Blue;
        doc->ColorTable[3] = Yellow;
        doc->ColorTable[4] = Red;
        doc->ColorTable[5] = Green;
        doc->ColorTable[21] = Grey;
        pqSect plain, rigid;
        plain.Id = 1;
        rigid.Id = 2;
        rigid.Label = "rigid_Link";
        doc->Sections = {plain, rigid};
        View = ViewOf(doc);
        PlainCamera(View);
        Grab(View);
        return doc;
    }
    // The vertices a list draws, in order, projected on a 200 x 200 viewport of -10 .. 10.
    std::vector<FbVertex> Feedback(int slot, GLenum* kind = nullptr)
    {
        auto* peer = View->GetGLPeer();
        EXPECT_TRUE(peer->MakeCurrent());
        std::vector<GLfloat> buffer(1 << 16);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
        glRenderMode(GL_FEEDBACK);
        glPushAttrib(GL_VIEWPORT_BIT);
        glViewport(0, 0, 200, 200);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-10, 10, -10, 10, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glCallList(View->ListName(slot));
        glPopAttrib();
        const GLint size = glRenderMode(GL_RENDER);
        peer->DoneCurrent();
        std::vector<FbVertex> out;
        auto vertex = [&](int& i) {
            auto byte = [](GLfloat c) { return static_cast<COLORREF>(std::lround(c * 255)); };
            out.push_back({buffer[i], buffer[i + 1],
                           byte(buffer[i + 3]) | byte(buffer[i + 4]) << 8 | byte(buffer[i + 5]) << 16});
            i += 7;
        };
        for (int i = 0; i < size;) {
            const GLenum token = static_cast<GLenum>(buffer[i++]);
            if (kind)
                *kind = token == GL_LINE_RESET_TOKEN ? GL_LINE_TOKEN : token;
            if (token == GL_POINT_TOKEN) {
                vertex(i);
            } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                vertex(i);
                vertex(i);
            } else {
                ADD_FAILURE() << "unexpected feedback token " << token;
                break;
            }
        }
        return out;
    }
    // Model x of a feedback vertex.
    static double ModelX(const FbVertex& v) { return v.x / 10 - 10; }

    LoggingView* View = nullptr;
};

// Frozen ones absent, unselected before selected, rigid links (any case) once and last.
TEST_F(GeometryLists, NodesAndMembersInPassOrderWithoutFrozenOnes)
{
    CMainDoc* doc = Model();
    doc->Nodes = {Node(1, 0), Node(2, 1), Node(3, 2, 0, RECORD_SELECTED), Node(4, 3), Node(5, 4, 0, RECORD_FROZEN)};
    doc->Beams = {Member(10, 1, 2, 1, RECORD_SELECTED), Member(11, 2, 3), Member(12, 3, 4, 2),
                  Member(13, 4, 5, 1, RECORD_FROZEN)};
    View->BuildDisplayLists(LF_NODES | LF_MEMBERS);

    GLenum kind = 0;
    const auto nodes = Feedback(SLOT_NODES, &kind);
    EXPECT_EQ(kind, static_cast<GLenum>(GL_POINT_TOKEN));
    ASSERT_EQ(nodes.size(), 4u);
    const double nodeX[] = {0, 1, 3, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(ModelX(nodes[i]), nodeX[i], 1e-4) << i;
        EXPECT_EQ(nodes[i].colour, i < 3 ? Blue : Yellow) << i;
    }

    const auto lines = Feedback(SLOT_MEMBER_LINES, &kind);
    EXPECT_EQ(kind, static_cast<GLenum>(GL_LINE_TOKEN));
    ASSERT_EQ(lines.size(), 6u);
    struct {
        double x1, x2;
        COLORREF colour;
    } const want[] = {{1, 2, Red}, {0, 1, Green}, {2, 3, Red}};
    for (int s = 0; s < 3; ++s) {
        EXPECT_NEAR(ModelX(lines[2 * s]), want[s].x1, 1e-4) << s;
        EXPECT_NEAR(ModelX(lines[2 * s + 1]), want[s].x2, 1e-4) << s;
        EXPECT_EQ(lines[2 * s].colour, want[s].colour) << s;
    }
}

// While deformed the undeformed shadow and the deformed lines each follow their own switch.
TEST_F(GeometryLists, ShadowAndDeformedLinesFollowTheHideSwitches)
{
    CMainDoc* doc = Model();
    doc->Nodes = {Node(1, 0), Node(2, 1)};
    doc->Beams = {Member(1, 1, 2)};
    doc->CombinationResults.resize(1);
    for (int id : {1, 2}) {
        pqResult6Val d;
        d.Id = id;
        d.Values[1] = 1;
        doc->CombinationResults[0].NodalDisplacements.push_back(d);
    }
    struct Row {
        double scale;
        int hideShadow, hideLines;
        std::vector<COLORREF> colours;  // of the segments in drawing order
    } const rows[] = {
        {2, 0, 0, {Grey, Red}}, {2, 1, 0, {Red}}, {2, 0, 1, {Grey}}, {2, 1, 1, {}},
        {0, 0, 1, {Red}},  // undeformed: the lines stay, no shadow
        {0, 0, 0, {Red}},
    };
    for (const Row& r : rows) {
        View->Settings.DeflectionScale = r.scale;
        View->Settings.HideUndeformedShadow = r.hideShadow;
        View->Settings.HideMemberLinesWhenDeformed = r.hideLines;
        View->BuildDisplayLists(LF_MEMBERS);
        const auto v = Feedback(SLOT_MEMBER_LINES);
        std::vector<COLORREF> got;
        for (std::size_t i = 0; i < v.size(); i += 2)
            got.push_back(v[i].colour);
        EXPECT_EQ(got, r.colours) << "scale " << r.scale << " hide " << r.hideShadow << r.hideLines;
        // The shadow sits on the document's nodes, the lines are moved up off them.
        if (got.size() == 2) {
            EXPECT_GT(v[2].y, v[0].y + 1);
        }
    }
}

// A rigid link is 8 pixels wide, and the width does not outlast it.
TEST_F(GeometryLists, RigidLinksDrawAtTheirWidth)
{
    CMainDoc* doc = Model();
    doc->ColorTable[2] = doc->ColorTable[3] = 0x010101;  // nodes all but invisible
    doc->Nodes = {Node(1, -1, 0.5), Node(2, 1, 0.5), Node(3, -1, -0.5), Node(4, 1, -0.5)};
    doc->Beams = {Member(1, 1, 2, 2), Member(2, 3, 4, 1)};
    ASSERT_EQ(View->Settings.GraphicScales[RigidLinkWidth], 8.0);
    View->BuildDisplayLists(LF_ALL);
    const fwgl::GLImage image = Grab(View);
    const int mid = image.Width / 2;
    auto height = [&](int y0, int y1) {
        const viewtest::Box b = viewtest::Drawn(image, mid - 3, y0, mid + 3, y1);
        return b.Empty() ? 0 : b.Bottom - b.Top + 1;
    };
    const int h = image.Height;
    EXPECT_EQ(height(0, h / 2), 8) << "the rigid link, above";
    EXPECT_LT(height(h / 2, h), 4) << "the plain member, below";
}

// A member whose section is missing stops the list with a message and the model is
// repaired, so that the next rebuild draws it.
TEST_F(GeometryLists, AMissingSectionIsReportedAndRepaired)
{
    CMainDoc* doc = Model();
    doc->Nodes = {Node(1, 0), Node(2, 1)};
    doc->Beams = {Member(1, 1, 2, 7)};
    const int boxes = MessageBoxes();
    View->BuildDisplayLists(LF_MEMBERS);
    EXPECT_EQ(MessageBoxes(), boxes + 1);
    EXPECT_TRUE(Feedback(SLOT_MEMBER_LINES).empty());
    EXPECT_EQ(doc->Beams[0].Sect, 1);
    View->BuildDisplayLists(LF_MEMBERS);
    EXPECT_EQ(Feedback(SLOT_MEMBER_LINES).size(), 2u);
    EXPECT_EQ(MessageBoxes(), boxes + 1);
}

// A brick's 12 edges: on a unit cube numbered bottom then top, every one of unit length and
// no two alike (a diagonal or a repeated edge would show).
TEST_F(GeometryLists, BrickEdgesAreTheTwelveCubeEdges)
{
    const pqNd cube[8] = {Node(1, 0), Node(2, 1), Node(3, 1, 1), Node(4, 0, 1),
                          Node(5, 0), Node(6, 1), Node(7, 1, 1), Node(8, 0, 1)};
    pqNd lifted[8];
    for (int i = 0; i < 8; ++i) {
        lifted[i] = cube[i];
        lifted[i].z = i < 4 ? 0 : 1;
    }
    double p[24][3];
    ASSERT_EQ(GetBrickEdges(p, lifted), 12);
    std::set<std::pair<std::array<double, 3>, std::array<double, 3>>> seen;
    for (int e = 0; e < 12; ++e) {
        const double* a = p[2 * e];
        const double* b = p[2 * e + 1];
        EXPECT_DOUBLE_EQ(std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]), 1.0) << "edge " << e;
        std::array<double, 3> u {a[0], a[1], a[2]}, v {b[0], b[1], b[2]};
        if (v < u)
            std::swap(u, v);
        EXPECT_TRUE(seen.insert({u, v}).second) << "edge " << e << " repeated";
    }
}

// Shell3s and Shell4s share the shell list; bricks give 12 edges each; frozen ones none.
TEST_F(GeometryLists, ShellAndBrickEdgesByPass)
{
    CMainDoc* doc = Model();
    doc->ColorTable[6] = Red;
    doc->ColorTable[7] = Green;
    doc->ColorTable[8] = Blue;
    doc->ColorTable[9] = Yellow;
    for (int i = 1; i <= 8; ++i)
        doc->Nodes.push_back(Node(i, i % 2, i / 4));
    pqShell4 q;
    q.Id = 1;
    q.Flags = RECORD_SELECTED;
    std::copy_n(std::begin({1, 2, 3, 4}), 4, q.Nodes);
    pqShell4 frozen = q;
    frozen.Id = 2;
    frozen.Flags = RECORD_FROZEN;
    doc->Shell4s = {q, frozen};
    pqShell3 t;
    t.Id = 1;
    std::copy_n(std::begin({5, 6, 7}), 3, t.Nodes);
    doc->Shell3s = {t};
    pqBrick b;
    b.Id = 1;
    for (int i = 0; i < 8; ++i)
        b.Nodes[i] = i + 1;
    pqBrick frozenBrick = b;
    frozenBrick.Id = 2;
    frozenBrick.Flags = RECORD_FROZEN;
    doc->Bricks = {b, frozenBrick};
    View->BuildDisplayLists(LF_SHELLS | LF_BRICKS);

    auto colours = [](const std::vector<FbVertex>& v) {
        std::vector<COLORREF> c;
        for (std::size_t i = 0; i < v.size(); i += 2)
            c.push_back(v[i].colour);
        return c;
    };
    std::vector<COLORREF> shells(3, Red);
    shells.insert(shells.end(), 4, Green);
    EXPECT_EQ(colours(Feedback(SLOT_SHELLS)), shells);
    EXPECT_EQ(colours(Feedback(SLOT_BRICKS)), std::vector<COLORREF>(12, Blue));
}

// n picked nodes: (0,1), (1,2), (2,3), then from (4,5) on; never (3,4).
TEST_F(GeometryLists, RubberBandSkipsTheFourthToFifthSegment)
{
    CMainDoc* doc = Model();
    doc->ColorTable[22] = Green;
    const struct {
        int picked, segments;
    } rows[] = {{0, 0}, {1, 0}, {2, 1}, {4, 3}, {5, 3}, {6, 4}, {8, 6}};
    for (const auto& r : rows) {
        doc->CommandState.PickedNodes.clear();
        for (int i = 0; i < r.picked; ++i)
            doc->CommandState.PickedNodes.push_back(Node(i + 1, i));
        View->BuildDisplayLists(LF_DRAWING_TRACE);
        const auto v = Feedback(SLOT_DRAWING_TRACE);
        ASSERT_EQ(static_cast<int>(v.size()), 2 * r.segments) << r.picked << " picked";
        for (std::size_t i = 0; i < v.size(); i += 2) {
            EXPECT_EQ(v[i].colour, Green);
            EXPECT_NE(std::lround(ModelX(v[i])), 3) << "no segment leaves the fourth node";
        }
    }
}

// A constraint marks each of its two nodes, a frozen one not; the mark's tips lie
// SymbolSize / 8 from the node. A constraint on a missing node is reported and dropped.
TEST_F(GeometryLists, ConstraintMarksOnUnfrozenNodes)
{
    CMainDoc* doc = Model();
    doc->ColorTable[51] = Green;
    doc->Nodes = {Node(1, 0), Node(2, 5, 0, RECORD_FROZEN), Node(3, 2)};
    pqMultiDofConstraint a, b;
    a.Id = 1;
    a.Nodes[0] = 1;
    a.Nodes[1] = 2;
    b.Id = 2;
    b.Nodes[0] = 3;
    b.Nodes[1] = 1;
    doc->MultiDofConstraints = {a, b};
    View->Settings.GraphicScales[SymbolSize] = 8;
    View->BuildDisplayLists(LF_CONSTRAINTS);
    const auto v = Feedback(SLOT_CONSTRAINTS);
    ASSERT_EQ(v.size(), 3u * 24);
    const double centre[] = {0, 2, 0};
    for (int m = 0; m < 3; ++m) {
        double lo = 1e9, hi = -1e9;
        for (int i = 0; i < 24; ++i) {
            lo = std::min(lo, ModelX(v[24 * m + i]));
            hi = std::max(hi, ModelX(v[24 * m + i]));
            EXPECT_EQ(v[24 * m + i].colour, Green);
        }
        EXPECT_NEAR(lo, centre[m] - 1, 1e-4) << "mark " << m;
        EXPECT_NEAR(hi, centre[m] + 1, 1e-4) << "mark " << m;
    }

    doc->MultiDofConstraints[1].Nodes[1] = 9;
    const int boxes = MessageBoxes();
    View->BuildDisplayLists(LF_CONSTRAINTS);
    EXPECT_EQ(MessageBoxes(), boxes + 1);
    EXPECT_EQ(doc->MultiDofConstraints.size(), 1u) << "the repair drops the constraint";
}

}  // namespace
