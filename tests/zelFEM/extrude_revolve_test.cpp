// Sweeps of the model library: the numbering of the new records, the geometry they make
// (checked by analysis and by areas), and the refusals that leave the model as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqRecordLookups.h"
#include "tests/support/KnMUnits.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

using trelvo::test::SetKnM;

const double Up[3] = {0, 0, 1};
const double Down[3] = {0, 0, -1};
const double AlongY[3] = {0, 1, 0};

std::vector<int> Ids(const auto& list)
{
    std::vector<int> ids;
    for (const auto& r : list)
        ids.push_back(r.Id);
    return ids;
}

template <class E>
std::vector<std::vector<int>> Rings(const IdSortedRecordVector<E>& list)
{
    std::vector<std::vector<int>> out;
    for (const E& e : list)
        out.emplace_back(std::begin(e.Nodes), std::end(e.Nodes));
    return out;
}

std::vector<pqNd> Copies(const CpqStruct& m, std::initializer_list<int> ids)
{
    std::vector<pqNd> out;
    for (int id : ids) {
        pqNd n;
        FindNodeById(n, m.Nodes, id, true);
        out.push_back(n);
    }
    return out;
}

TEST(Extrude, NodesBecomeMembersNumberedAboveEverything)
{
    // Nodes 5 and 9 of a model whose last node is 20 and last member 7: offset 16, W 5.
    CpqStruct m;
    StructBuilder b(m);
    for (int id : {1, 5, 9, 20})
        b.Node(id, id, 0, 0);
    b.Beam(7, 1, 20);
    m.CurrentMaterial = 2;
    m.CurrentSection = 1;
    m.ExtrudeNodes(Copies(m, {5, 9}), {2, 2}, AlongY, 16, 8);
    EXPECT_EQ(Ids(m.Nodes), (std::vector<int>{1, 5, 9, 20, 21, 25, 26, 30}));
    EXPECT_DOUBLE_EQ(m.Nodes[4].y, 2);
    EXPECT_DOUBLE_EQ(m.Nodes[7].y, 4);
    EXPECT_DOUBLE_EQ(m.Nodes[7].x, 9);
    EXPECT_EQ(Ids(m.Beams), (std::vector<int>{7, 8, 9, 10, 11}));
    EXPECT_EQ(Rings(m.Beams),
              (std::vector<std::vector<int>>{{1, 20}, {5, 21}, {9, 25}, {21, 26}, {25, 30}}));
    EXPECT_EQ(m.Beams[1].Mat, 3);
    EXPECT_EQ(m.Beams[1].Sect, 2);
}

TEST(Extrude, MembersBecomeAShell4WallOfTheExpectedArea)
{
    CpqStruct m;
    StructBuilder b(m);
    b.Node(1, 0, 0, 0);
    b.Node(2, 2, 0, 0);
    b.Node(3, 5, 0, 0);
    b.Beam(1, 1, 2).Mat = 4;
    b.Beam(2, 2, 3).Mat = 5;
    m.CurrentThickness = 2;
    // Node 2 is shared: listed once.
    m.ExtrudeBeams(Copies(m, {1, 2, 3}), {m.Beams[0], m.Beams[1]}, {1.5, 1.5}, AlongY, 3, 2, 1);
    EXPECT_EQ(Ids(m.Nodes), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(Rings(m.Shell4s), (std::vector<std::vector<int>>{
                                    {1, 2, 5, 4}, {2, 3, 6, 5}, {4, 5, 8, 7}, {5, 6, 9, 8}}));
    EXPECT_EQ(m.Shell4s[1].Mat, 5);
    EXPECT_EQ(m.Shell4s[1].Thick, 3);
    EXPECT_EQ(m.Beams.size(), 2u) << "no copy of a swept member";
    double area = 0;
    for (const pqShell4& s : m.Shell4s) {
        pqNd n[4];
        FindShell4Nodes(n, m.Nodes, s);
        area += std::fabs(n[2].x - n[0].x) * std::fabs(n[2].y - n[0].y);
    }
    EXPECT_DOUBLE_EQ(area, 15);
    EXPECT_DOUBLE_EQ(m.Nodes[8].x, 5);
    EXPECT_DOUBLE_EQ(m.Nodes[8].y, 3);
}

// A 2 x 2 field of 1.5 m Shell4s on z = 0 (nodes 1..9), every other one drawn clockwise,
// extruded into bricks, the field removed, the base held, self weight down.
double TotalReaction(const double* direction, const std::vector<double>& steps, double* volume)
{
    CpqStruct m;
    SetKnM(m);
    m.VerticalAxis = 1;
    StructBuilder b(m);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            b.Node(1 + i + 3 * j, 1.5 * i, 1.5 * j, 0);
    b.Material(1, 30e6, 25).Poisson = 0.2;
    const int rings[4][4] = {{1, 2, 5, 4}, {2, 3, 6, 5}, {4, 5, 8, 7}, {5, 6, 9, 8}};
    for (int s = 0; s < 4; ++s) {
        pqShell4 shell;
        shell.Id = s + 1;
        std::copy(rings[s], rings[s] + 4, shell.Nodes);
        if (s % 2)
            std::reverse(shell.Nodes, shell.Nodes + 4);
        m.Shell4s.push_back(shell);
    }
    std::vector<pqShell4> shells(m.Shell4s.begin(), m.Shell4s.end());
    m.ExtrudeShell4s(Copies(m, {1, 2, 3, 4, 5, 6, 7, 8, 9}), shells, steps, direction, 9, 4, 1);
    m.Shell4s.clear();
    for (int id = 1; id <= 9; ++id)
        b.Support(id, "111000");
    b.LoadCase("Self");
    m.GravitySettings = {0, 2, -1.0};
    b.Combination("Self", {{"Self", 1.0}});
    EXPECT_EQ(m.Bricks.size(), 4 * steps.size());
    double height = 0;
    for (double s : steps)
        height += s;
    *volume = 9 * height;
    m.ExecuteStatic();
    double sum = 0;
    for (const auto& r : m.CombinationResults.at(0).SupportReactions)
        sum += r.Values[2];
    return sum;
}

TEST(Extrude, BricksFromAShellFieldWeighWhatTheirVolumeDoesUpAndDown)
{
    for (const double* direction : {Up, Down}) {
        double volume = 0;
        const double reaction = TotalReaction(direction, {1.0, 0.5}, &volume);
        EXPECT_NEAR(reaction, 25 * volume, 25 * volume * 1e-9) << direction[2];
    }
}

TEST(Extrude, BrickNumberingFollowsTheLayers)
{
    CpqStruct m;
    StructBuilder b(m);
    for (int id = 1; id <= 4; ++id)
        b.Node(id, id == 2 || id == 3, id >= 3, 0);
    pqShell4 s;
    s.Id = 1;
    s.Mat = 3;
    s.Nodes[0] = 1, s.Nodes[1] = 2, s.Nodes[2] = 3, s.Nodes[3] = 4;
    m.Shell4s.push_back(s);
    m.ExtrudeShell4s(Copies(m, {1, 2, 3, 4}), {s}, {1, 1}, Up, 4, 1, 1);
    EXPECT_EQ(Rings(m.Bricks), (std::vector<std::vector<int>>{{1, 2, 3, 4, 5, 6, 7, 8}, {5, 6, 7, 8, 9, 10, 11, 12}}));
    EXPECT_EQ(m.Bricks[0].Mat, 3);
    // Swept downwards the same shell turns so that its volume stays positive.
    CpqStruct d;
    d.Nodes.assign(m.Nodes.begin(), m.Nodes.begin() + 4);
    d.ExtrudeShell4s(Copies(d, {1, 2, 3, 4}), {s}, {1}, Down, 4, 1, 1);
    EXPECT_EQ(Rings(d.Bricks), (std::vector<std::vector<int>>{{1, 4, 3, 2, 5, 8, 7, 6}}));
}

double TriangleArea(const pqNd& a, const pqNd& b, const pqNd& c, std::array<double, 3>* normal = nullptr)
{
    const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, v[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
    const std::array<double, 3> n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    if (normal)
        *normal = n;
    return 0.5 * std::hypot(n[0], n[1], n[2]);
}

TEST(Revolve, AQuarterArcAboutYMakesAClosedDome)
{
    // Six members on a quarter circle of radius 10 in the XY plane, from (10, 0) to the apex
    // (0, 10) on the Y axis.
    CpqStruct m;
    StructBuilder b(m);
    const double r = 10;
    for (int i = 0; i <= 6; ++i) {
        const double a = i * std::numbers::pi / 12;
        b.Node(i + 1, r * std::cos(a), r * std::sin(a), 0);
    }
    m.Nodes[6].x = 0;  // the apex exactly on the axis
    for (int i = 1; i <= 6; ++i)
        b.Beam(i, i, i + 1);
    std::vector<pqBm> arc(m.Beams.begin(), m.Beams.end());
    std::vector<pqNd> nodes(m.Nodes.begin(), m.Nodes.end());
    m.RevolveBeams(nodes, arc, 360, 15, 1, 7, 6, 1);

    // 24 segments: 23 new layers of the six nodes off the axis, none for the apex.
    EXPECT_EQ(m.Nodes.size(), 7u + 23 * 6);
    EXPECT_EQ(m.Shell4s.size(), 24u * 5);
    EXPECT_EQ(m.Shell3s.size(), 24u);
    for (const pqShell3& s : m.Shell3s)
        EXPECT_EQ(std::count(std::begin(s.Nodes), std::end(s.Nodes), 7), 1) << s.Id;
    for (std::size_t i = 0; i < m.Nodes.size(); ++i)
        for (std::size_t j = i + 1; j < m.Nodes.size(); ++j)
            ASSERT_GT(std::hypot(m.Nodes[i].x - m.Nodes[j].x, m.Nodes[i].y - m.Nodes[j].y, m.Nodes[i].z - m.Nodes[j].z),
                      0.1)
                << m.Nodes[i].Id << " " << m.Nodes[j].Id;

    // Every shell faces one way (its normal against the centre), and the area is that of the
    // exact polygonal surface: per member and segment a trapezoid between two chords.
    const double half = std::numbers::pi / 24;
    double exact = 0;
    for (const pqBm& member : arc) {
        pqNd e[2];
        FindBeamNodes(e, nodes, member);
        const double ca = 2 * std::fabs(e[0].x) * std::sin(half), cb = 2 * std::fabs(e[1].x) * std::sin(half);
        const double slant = std::hypot(e[1].y - e[0].y, (e[1].x - e[0].x) * std::cos(half));
        exact += 24 * 0.5 * (ca + cb) * slant;
    }
    double area = 0;
    int outward = 0, inward = 0;
    auto face = [&](const pqNd* n, int count) {
        std::array<double, 3> normal;
        double a = TriangleArea(n[0], n[1], n[2], &normal);
        if (count == 4)
            a += TriangleArea(n[0], n[2], n[3]);
        area += a;
        const double c[3] = {n[0].x + n[2].x, n[0].y + n[2].y, n[0].z + n[2].z};
        (normal[0] * c[0] + normal[1] * c[1] + normal[2] * c[2] > 0 ? outward : inward)++;
    };
    for (const pqShell4& s : m.Shell4s) {
        pqNd n[4];
        FindShell4Nodes(n, m.Nodes, s);
        face(n, 4);
    }
    for (const pqShell3& s : m.Shell3s) {
        pqNd n[3];
        FindShell3Nodes(n, m.Nodes, s);
        face(n, 3);
    }
    EXPECT_TRUE(outward == 0 || inward == 0) << outward << " out, " << inward << " in";
    EXPECT_NEAR(area, exact, exact * 1e-12);
}

TEST(Revolve, NumberingWithTheCommandsOffsetsAndAMemberAlongTheAxis)
{
    // Members 5 and 6 on nodes 7, 8, 9 of a model with nodes 1..40, members 1..30, Shell4s
    // 1..12: node offset 34, first Shell4 13; a 90 degree turn about Z in 45 degree segments.
    CpqStruct m;
    StructBuilder b(m);
    for (int id = 1; id <= 40; ++id)
        b.Node(id, 0, 0, id);
    m.Nodes[6].x = 1;   // node 7 off the axis, 8 and 9 on it
    m.Nodes[7].z = 0;
    for (int id = 1; id <= 30; ++id)
        b.Beam(id, 1, 2);
    m.Beams[4].Nodes[0] = 7, m.Beams[4].Nodes[1] = 8;
    m.Beams[5].Nodes[0] = 8, m.Beams[5].Nodes[1] = 9;
    for (int id = 1; id <= 12; ++id)
        m.Shell4s.push_back([&] {
            pqShell4 s;
            s.Id = id;
            return s;
        }());
    m.RevolveBeams(Copies(m, {7, 8, 9}), {m.Beams[4], m.Beams[5]}, 90, 45, 2, 34, 26, 13);
    // Node 7 is copied to 41 and 44; member 5 ends on the axis (Shell3s), member 6 lies on it.
    EXPECT_EQ(Ids(m.Nodes).back(), 44);
    EXPECT_EQ(m.Nodes.size(), 42u);
    EXPECT_NEAR(m.Nodes[40].y, 1 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(m.Nodes[41].y, 1, 1e-12);
    EXPECT_EQ(m.Shell4s.size(), 12u);
    EXPECT_EQ(Rings(m.Shell3s), (std::vector<std::vector<int>>{{7, 8, 41}, {41, 8, 44}}));
    EXPECT_EQ(Ids(m.Shell3s), (std::vector<int>{1, 2}));
}

// Signed volume of a brick by six tetrahedra about its first-to-seventh diagonal.
double BrickVolume(const CpqStruct& m, const pqBrick& brick)
{
    pqNd n[8];
    FindBrickNodes(n, m.Nodes, brick);
    auto tet = [&](int a, int b, int c, int d) {
        const double u[3] = {n[b].x - n[a].x, n[b].y - n[a].y, n[b].z - n[a].z};
        const double v[3] = {n[c].x - n[a].x, n[c].y - n[a].y, n[c].z - n[a].z};
        const double w[3] = {n[d].x - n[a].x, n[d].y - n[a].y, n[d].z - n[a].z};
        return (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0])
                + u[2] * (v[0] * w[1] - v[1] * w[0]))
               / 6;
    };
    return tet(0, 1, 2, 6) + tet(0, 2, 3, 6) + tet(0, 3, 7, 6) + tet(0, 7, 4, 6) + tet(0, 4, 5, 6) + tet(0, 5, 1, 6);
}

TEST(Revolve, Shell4sBecomeBricksOfPositiveVolumeEitherWay)
{
    for (double sweep : {90.0, -90.0, 360.0}) {
        CpqStruct m;
        StructBuilder b(m);
        b.Node(1, 2, 0, 0);
        b.Node(2, 3, 0, 0);
        b.Node(3, 3, 1, 0);
        b.Node(4, 2, 1, 0);
        pqShell4 s;
        s.Id = 1;
        s.Nodes[0] = 1, s.Nodes[1] = 2, s.Nodes[2] = 3, s.Nodes[3] = 4;
        m.Shell4s.push_back(s);
        m.RevolveShell4s(Copies(m, {1, 2, 3, 4}), {s}, sweep, 30, 1, 4, 1, 1);
        const std::size_t segments = static_cast<std::size_t>(std::fabs(sweep) / 30);
        ASSERT_EQ(m.Bricks.size(), segments) << sweep;
        double volume = 0;
        for (const pqBrick& brick : m.Bricks) {
            const double v = BrickVolume(m, brick);
            EXPECT_GT(v, 0) << sweep << " brick " << brick.Id;
            volume += v;
        }
        // The ring sector of the rectangle, polygonal: per segment (r2^2 - r1^2) sin(t) / 2 * h.
        const double t = 30 * std::numbers::pi / 180;
        EXPECT_NEAR(volume, segments * (9 - 4) * std::sin(t) / 2, 1e-12) << sweep;
    }
}

TEST(Sweeps, RefuseBeforeChangingAnything)
{
    struct Case {
        const char* what;
        std::function<void(CpqStruct&)> run;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double none[3] = {0, 0, 0};
    const Case cases[] = {
        {"no steps", [](CpqStruct& m) { m.ExtrudeNodes(Copies(m, {1}), {}, Up, 4, 3); }},
        {"negative step", [](CpqStruct& m) { m.ExtrudeNodes(Copies(m, {1}), {1, -1}, Up, 4, 3); }},
        {"step of 0", [](CpqStruct& m) { m.ExtrudeNodes(Copies(m, {1}), {0}, Up, 4, 3); }},
        {"NaN step", [&](CpqStruct& m) { m.ExtrudeNodes(Copies(m, {1}), {nan}, Up, 4, 3); }},
        {"no direction", [&](CpqStruct& m) { m.ExtrudeNodes(Copies(m, {1}), {1}, none, 4, 3); }},
        {"node id taken", [](CpqStruct& m) { m.ExtrudeNodes(Copies(m, {1}), {1}, Up, 2, 3); }},
        {"member id taken", [](CpqStruct& m) { m.ExtrudeNodes(Copies(m, {1}), {1}, Up, 4, 2); }},
        {"ids past the largest",
         [](CpqStruct& m) { m.ExtrudeNodes(Copies(m, {1}), {1, 1}, Up, std::numeric_limits<int32_t>::max() - 1, 3); }},
        {"too many", [](CpqStruct& m) { m.ExtrudeNodes(Copies(m, {1, 2}), std::vector<double>(600000, 1.0), Up, 4, 3); }},
        {"member node not swept",
         [](CpqStruct& m) { m.ExtrudeBeams(Copies(m, {1}), {m.Beams[0]}, {1}, Up, 4, 2, 1); }},
        {"sweep 0", [](CpqStruct& m) { m.RevolveBeams(Copies(m, {1, 2}), {m.Beams[0]}, 0, 15, 1, 4, 2, 1); }},
        {"sweep past 360", [](CpqStruct& m) { m.RevolveBeams(Copies(m, {1, 2}), {m.Beams[0]}, -361, 15, 1, 4, 2, 1); }},
        {"segment 0", [](CpqStruct& m) { m.RevolveBeams(Copies(m, {1, 2}), {m.Beams[0]}, 90, 0, 1, 4, 2, 1); }},
        {"segment negative", [](CpqStruct& m) { m.RevolveBeams(Copies(m, {1, 2}), {m.Beams[0]}, 90, -5, 1, 4, 2, 1); }},
        {"3601 segments",
         [](CpqStruct& m) { m.RevolveBeams(Copies(m, {1, 2}), {m.Beams[0]}, 360, 0.0999, 1, 4, 2, 1); }},
        {"full turn of 2", [](CpqStruct& m) { m.RevolveBeams(Copies(m, {1, 2}), {m.Beams[0]}, 360, 180, 1, 4, 2, 1); }},
        {"axis 3", [](CpqStruct& m) { m.RevolveBeams(Copies(m, {1, 2}), {m.Beams[0]}, 90, 15, 3, 4, 2, 1); }},
        {"Shell4 on the axis",
         [](CpqStruct& m) { m.RevolveShell4s(Copies(m, {1, 2, 3}), {m.Shell4s[0]}, 90, 15, 1, 4, 1, 1); }},
    };
    for (const Case& c : cases) {
        CpqStruct m;
        StructBuilder b(m);
        b.Node(1, 1, 0, 0);
        b.Node(2, 2, 0, 0);
        b.Node(3, 0, 0, 0);  // on the Y axis
        b.Beam(1, 1, 2);
        b.Beam(2, 2, 3);
        pqShell4 s;
        s.Id = 1;
        s.Nodes[0] = 1, s.Nodes[1] = 2, s.Nodes[2] = 3, s.Nodes[3] = 3;
        m.Shell4s.push_back(s);
        CpqStruct before;
        before.copy_input(m);
        try {
            c.run(m);
            ADD_FAILURE() << c.what << ": not refused";
        } catch (const pqException& e) {
            EXPECT_FALSE(std::string(e.GetText()).empty()) << c.what;
        }
        EXPECT_TRUE(m.HasSameInput(before)) << c.what;
    }
}

TEST(Revolve, SegmentsRoundToTheNearestCount)
{
    const struct {
        double sweep, segment;
        int count;
    } cases[] = {{360, 15, 24}, {90, 40, 2}, {90, 50, 2}, {90, 200, 1}, {-45, 15, 3}, {360, 0.1, 3600}};
    for (const auto& c : cases)
        EXPECT_EQ(CpqStruct::RevolveSegments(c.sweep, c.segment), c.count) << c.sweep << " / " << c.segment;
}

}  // namespace
