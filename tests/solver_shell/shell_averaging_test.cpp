// Nodal averaging of shell results among neighbours whose local axes differ: another node
// order, a reversed normal, a distorted patch, a fold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "libs/zelFEM/solver/FeStaticSolver.h"
#include "libs/zelFEM/solver/shell_averaging.h"
#include "libs/zelFEM/solver/shell_fe_element.h"

namespace {

namespace ss = fe::shellstress;

fe::ShellData Shell(int id, std::vector<int> nodes, double t) {
    fe::ShellData d;
    d.id = id;
    d.nodes = std::move(nodes);
    d.thickness = t;
    return d;
}

void Hold(fe::Model& m, int node, std::initializer_list<int> dofs) {
    auto s = std::find_if(m.supports.begin(), m.supports.end(), [&](const fe::Support& x) { return x.node == node; });
    if (s == m.supports.end()) {
        m.supports.emplace_back();
        s = m.supports.end() - 1;
        s->node = node;
    }
    for (int d : dofs) s->fixed[d] = true;
}

std::vector<fe::ElementResult> Averaged(const fe::Model& m) {
    fe::StaticResults r = fe::StaticSolver(m).Run();
    std::vector<fe::ElementResult> e = r.cases[0].elements;
    fe::AverageElementStresses(m, e);
    return e;
}

// The strip of two 1 x 1 Shell4s, t = 0.1, pulled by 1 MPa along X; the second element is
// numbered 3-6-5-2, so its local x runs along global Y. Before, element 1's corners at the
// shared nodes read Fxx = Fyy = 50000.
TEST(ShellAveraging, NeighboursWithOtherAxesKeepAUniformField) {
    fe::Model m;
    m.materials.push_back({1, 2.0e11, 0, 0.3, 0, 0, 0});
    m.nodes = {{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {2, 0, 0}}, {4, {0, 1, 0}}, {5, {1, 1, 0}}, {6, {2, 1, 0}}};
    m.elements.push_back(std::make_unique<fe::ShellElement>(Shell(1, {0, 1, 4, 3}, 0.1)));
    m.elements.push_back(std::make_unique<fe::ShellElement>(Shell(2, {2, 5, 4, 1}, 0.1)));
    for (int n = 0; n < 6; ++n) Hold(m, n, {2, 3, 4, 5});
    Hold(m, 0, {0, 1});
    Hold(m, 3, {0});
    fe::LoadCase lc;
    lc.name = "T";
    lc.nodalLoads = {{2, 0, 0.5e5}, {5, 0, 0.5e5}};
    m.loadCases.push_back(lc);
    const std::vector<fe::ElementResult> e = Averaged(m);
    for (int p = 1; p <= 4; ++p) {
        const double* f1 = e[0].values.data() + ss::Membrane + 3 * p;
        const double* f2 = e[1].values.data() + ss::Membrane + 3 * p;
        EXPECT_NEAR(f1[0], 1e5, 1e-6) << p;
        EXPECT_NEAR(f1[1], 0, 1e-6) << p;
        EXPECT_NEAR(f2[0], 0, 1e-6) << p;
        EXPECT_NEAR(f2[1], 1e5, 1e-6) << p;
        EXPECT_NEAR(f1[2], 0, 1e-6) << p;
        EXPECT_NEAR(f2[2], 0, 1e-6) << p;
        // The top and bottom stresses: 1 MPa along X.
        EXPECT_NEAR(e[0].values[ss::Top + 6 * p + 0], 1e6, 1e-4) << p;
        EXPECT_NEAR(e[1].values[ss::Bottom + 6 * p + 1], 1e6, 1e-4) << p;
    }
}

// A simply supported 4 x 4 m slab, 8 x 8 Shell4s, 10 kN/m2 downwards. In the chequered copy every
// other element is numbered the other way round (its normal points down, its x along Y):
// its averaged values must be those of the plain slab in its own axes (moments and shears
// change sign with the normal, top and bottom change places). Before, the centre's four
// corner moments averaged to 0.
TEST(ShellAveraging, ReversedNodeOrderGivesTheSameMoments) {
    const int n = 8;
    const double a = 4, q = 1e4;
    auto run = [&](bool chequered) {
        fe::Model m;
        m.materials.push_back({1, 3.0e10, 0, 0.3, 0, 0, 0});
        auto id = [&](int i, int j) { return j * (n + 1) + i; };
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                m.nodes.push_back({id(i, j) + 1, {a * i / n, a * j / n, 0}});
                fe::Support s;
                s.node = id(i, j);
                s.fixed[0] = s.fixed[1] = s.fixed[5] = true;
                s.fixed[2] = i == 0 || j == 0 || i == n || j == n;
                m.supports.push_back(s);
            }
        fe::LoadCase lc;
        lc.name = "q";
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                std::vector<int> nodes{id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)};
                if (chequered && (i + j) % 2) nodes = {nodes[0], nodes[3], nodes[2], nodes[1]};
                fe::ElementLoad l;
                l.element = static_cast<int>(m.elements.size());
                l.kind = fe::LoadKind::Surface;
                l.axes = fe::LoadAxes::Global;
                l.direction = 2;
                l.v1 = -q;
                lc.elementLoads.push_back(l);
                m.elements.push_back(std::make_unique<fe::ShellElement>(Shell(j * n + i + 1, nodes, 0.2)));
            }
        m.loadCases.push_back(lc);
        return Averaged(m);
    };
    const std::vector<fe::ElementResult> plain = run(false), mixed = run(true);
    // Corner c of the reversed element is corner back[c] of the plain one.
    const int back[4] = {0, 3, 2, 1};
    double scale = 0;
    for (const auto& r : plain) scale = std::max(scale, std::abs(r.values[ss::Bending + 5]));
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const std::vector<double>& p = plain[j * n + i].values;
            const std::vector<double>& v = mixed[j * n + i].values;
            const bool reversed = (i + j) % 2;
            for (int c = 0; c < 4; ++c) {
                const double* mp = p.data() + ss::Bending + 5 * (1 + (reversed ? back[c] : c));
                const double* mv = v.data() + ss::Bending + 5 * (1 + c);
                const double want[5] = {reversed ? -mp[1] : mp[0], reversed ? -mp[0] : mp[1],
                                        reversed ? -mp[2] : mp[2], reversed ? -mp[4] : mp[3],
                                        reversed ? -mp[3] : mp[4]};
                for (int k = 0; k < 5; ++k)
                    EXPECT_NEAR(mv[k], want[k], 1e-9 * scale) << i << "," << j << " corner " << c << " " << k;
                const double* topPlain = p.data() + (reversed ? ss::Bottom : ss::Top) + 6 * (1 + (reversed ? back[c] : c));
                const double* topMixed = v.data() + ss::Top + 6 * (1 + c);
                EXPECT_NEAR(topMixed[0], reversed ? topPlain[1] : topPlain[0], 1e-9 * 6 * scale / 0.04);
            }
        }
    // The centre node (4, 4) is corner 3 of element (3, 3), closed form 0.0479 q a^2 (nu 0.3).
    const double mCentre = mixed[3 * n + 3].values[ss::Bending + 5 * 3];
    EXPECT_NEAR(mCentre, 0.0479 * q * a * a, 0.03 * 0.0479 * q * a * a);
    EXPECT_NEAR(mixed[3 * n + 4].values[ss::Bending + 5 * 2], -mCentre, 1e-9 * scale);  // reversed: corner 2
}

// The distorted five-element membrane patch under a uniform stress: every corner, averaged,
// carries that stress in its element's axes (before, up to 40 % off).
TEST(ShellAveraging, DistortedPatchKeepsItsUniformStress) {
    const double t = 0.001, sx = 1.0e3, sy = 2.0e3, txy = 0.5e3;
    fe::Model m;
    m.materials.push_back({1, 1.0e6, 0, 0.25, 0, 0, 0});
    m.nodes = {{1, {0, 0, 0}},       {2, {0.24, 0, 0}},    {3, {0.24, 0.12, 0}}, {4, {0, 0.12, 0}},
               {5, {0.04, 0.02, 0}}, {6, {0.18, 0.03, 0}}, {7, {0.16, 0.08, 0}}, {8, {0.08, 0.08, 0}}};
    const std::vector<std::vector<int>> quads = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}, {4, 5, 6, 7}};
    for (size_t e = 0; e < quads.size(); ++e)
        m.elements.push_back(std::make_unique<fe::ShellElement>(Shell(int(e) + 1, quads[e], t)));
    for (int k = 0; k < 8; ++k) Hold(m, k, {2, 3, 4});  // the drilling rotations follow the in-plane ones
    Hold(m, 0, {0, 1});
    Hold(m, 1, {1});
    // The edges' tractions lumped at the four outer corners.
    const double L = 0.24, H = 0.12;
    fe::LoadCase lc;
    lc.name = "S";
    auto force = [&](int node, double fx, double fy) {
        lc.nodalLoads.push_back({node, 0, fx});
        lc.nodalLoads.push_back({node, 1, fy});
    };
    force(0, -sx * t * H / 2 - txy * t * L / 2, -sy * t * L / 2 - txy * t * H / 2);
    force(1, sx * t * H / 2 - txy * t * L / 2, -sy * t * L / 2 + txy * t * H / 2);
    force(2, sx * t * H / 2 + txy * t * L / 2, sy * t * L / 2 + txy * t * H / 2);
    force(3, -sx * t * H / 2 + txy * t * L / 2, sy * t * L / 2 - txy * t * H / 2);
    m.loadCases.push_back(lc);
    const std::vector<fe::ElementResult> r = Averaged(m);
    Eigen::Matrix3d S = Eigen::Matrix3d::Zero();
    S << sx, txy, 0, txy, sy, 0, 0, 0, 0;
    for (size_t e = 0; e < quads.size(); ++e) {
        const Eigen::Matrix3d R = static_cast<const fe::ShellElement&>(*m.elements[e]).LocalAxes(m);
        const Eigen::Matrix3d local = R * S * R.transpose();
        for (int p = 1; p <= 4; ++p) {
            const double* f = r[e].values.data() + ss::Membrane + 3 * p;
            EXPECT_NEAR(f[0], local(0, 0) * t, 1e-6 * sy * t) << e << " " << p;
            EXPECT_NEAR(f[1], local(1, 1) * t, 1e-6 * sy * t) << e << " " << p;
            EXPECT_NEAR(f[2], local(0, 1) * t, 1e-6 * sy * t) << e << " " << p;
        }
    }
}

// Two elements on one edge: at a fold (a wall on a slab) each keeps its own values; at a slight
// kink (either normal) they are averaged; folded back a few degrees onto the slab's side, the
// wall is a fold however small the angle between the planes. Fxx runs along the shared edge in
// both. Before, the wall folded back by 170 degrees was averaged with the slab.
TEST(ShellAveraging, FoldsSeparateKinksAverage) {
    struct Case {
        double degrees;
        bool reversed;  // the wall numbered the other way round: its normal turned over
        double wallAfter, slabAfter;
    };
    for (const Case c : {Case{90, false, 5, 1}, Case{45, false, 5, 1}, Case{10, false, 3, 3}, Case{10, true, 3, 3},
                         Case{170, false, 5, 1}, Case{170, true, 5, 1}, Case{165, false, 5, 1}}) {
        const double th = c.degrees * 3.14159265358979323846 / 180;
        // Slab 0-1-2-3 in XY on y >= 0; the wall on its edge 0-1, turned about the X axis by the
        // angle from hanging along -Y: its far edge lies along w.
        const Eigen::Vector3d w(0, -std::cos(th), -std::sin(th));
        const Eigen::Vector3d p0(0, 0, 0), p1(1, 0, 0), p4 = p0 + w, p5 = p1 + w;
        const std::vector<int32_t> slabNodes{0, 1, 2, 3};
        const std::vector<int32_t> wallNodes = c.reversed ? std::vector<int32_t>{0, 1, 5, 4} : std::vector<int32_t>{1, 0, 4, 5};
        const std::vector<Eigen::Vector3d> wallAt = c.reversed ? std::vector<Eigen::Vector3d>{p0, p1, p5, p4}
                                                               : std::vector<Eigen::Vector3d>{p1, p0, p4, p5};
        const std::vector<double> slabPoints{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
        std::vector<double> wallPoints;
        for (const Eigen::Vector3d& p : wallAt) wallPoints.insert(wallPoints.end(), p.data(), p.data() + 3);
        Eigen::Matrix<double, 3, 3, Eigen::RowMajor> slabAxes = Eigen::Matrix3d::Identity(), wallAxes;
        const Eigen::Vector3d x = (wallAt[1] - wallAt[0]).normalized(), y = (wallAt[3] - wallAt[0]).normalized();
        wallAxes.row(0) = x.transpose();
        wallAxes.row(1) = y.transpose();
        wallAxes.row(2) = x.cross(y).transpose();
        std::vector<double> slab(120, 0.0), wall(120, 0.0);
        for (int p = 1; p <= 4; ++p) {
            slab[ss::Membrane + 3 * p] = 1;
            wall[ss::Membrane + 3 * p] = 5;
        }
        const std::vector<fe::StressCorners> shells{
            {slabNodes.data(), 4, slab.data(), slabAxes.data(), slabPoints.data()},
            {wallNodes.data(), 4, wall.data(), wallAxes.data(), wallPoints.data()}};
        fe::averageShellStresses(shells);
        for (int p : {1, 2}) {
            EXPECT_NEAR(slab[ss::Membrane + 3 * p], c.slabAfter, 1e-12) << c.degrees << " " << c.reversed;
            EXPECT_NEAR(wall[ss::Membrane + 3 * p], c.wallAfter, 1e-12) << c.degrees << " " << c.reversed;
        }
        EXPECT_EQ(slab[ss::Membrane + 3 * 3], 1);  // a corner the wall does not share
    }
}

// Two strips 1 m wide meeting on the X axis, two Shell4s each, stretched along X alike (nu 0):
// the exact membrane forces are 1e6 N/m in the strip of t 0.01 and 2e6 in that of t 0.02, at
// every corner, also at the shared nodes, when the second strip is folded back to lie 15
// degrees from the first (normals 165 degrees apart), either way numbered. Beside it across the
// shared edge, 15 degrees off the plane, the two are averaged there (1.5e6). Before, the V read
// 1.5e6 on the shared edge too.
TEST(ShellAveraging, AStripFoldedBackIsAFold) {
    struct Case {
        bool foldedBack, reversed;
    };
    const double E = 2e11, strain = 5e-4, th = 15 * 3.14159265358979323846 / 180;
    for (const Case c : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
        fe::Model m;
        m.materials.push_back({1, E, 0, 0.0, 0, 0, 0});
        const double across = c.foldedBack ? std::cos(th) : -std::cos(th);
        for (int i = 0; i <= 2; ++i) {
            m.nodes.push_back({3 * i + 1, {double(i), 0, 0}});
            m.nodes.push_back({3 * i + 2, {double(i), 1, 0}});
            m.nodes.push_back({3 * i + 3, {double(i), across, std::sin(th)}});
        }
        auto at = [](int i, int k) { return 3 * i + k; };  // k: 0 shared edge, 1 first strip, 2 second
        for (int i = 0; i < 2; ++i) {
            m.elements.push_back(std::make_unique<fe::ShellElement>(
                Shell(2 * i + 1, {at(i, 0), at(i + 1, 0), at(i + 1, 1), at(i, 1)}, 0.01)));
            std::vector<int> second{at(i, 0), at(i + 1, 0), at(i + 1, 2), at(i, 2)};
            if (c.reversed) second = {second[1], second[0], second[3], second[2]};
            m.elements.push_back(std::make_unique<fe::ShellElement>(Shell(2 * i + 2, second, 0.02)));
        }
        // Only the stretch along X is free; the exact field needs no other displacement.
        for (int n = 0; n < 9; ++n) Hold(m, n, {1, 2, 3, 4, 5});
        for (int k = 0; k < 3; ++k) Hold(m, at(0, k), {0});
        fe::LoadCase lc;
        lc.name = "N";
        const double n1 = E * 0.01 * strain, n2 = E * 0.02 * strain;
        lc.nodalLoads = {{at(2, 0), 0, (n1 + n2) / 2}, {at(2, 1), 0, n1 / 2}, {at(2, 2), 0, n2 / 2}};
        m.loadCases.push_back(lc);
        const std::vector<fe::ElementResult> e = Averaged(m);
        for (size_t k = 0; k < e.size(); ++k) {
            const bool second = k % 2 == 1;
            const auto& nodes = static_cast<const fe::ShellElement&>(*m.elements[k]).Nodes();
            for (int p = 1; p <= 4; ++p) {
                const bool shared = nodes[p - 1] % 3 == 0;
                const double want = shared && !c.foldedBack ? (n1 + n2) / 2 : second ? n2 : n1;
                EXPECT_NEAR(e[k].values[ss::Membrane + 3 * p], want, 1e-6 * n2)
                    << (c.foldedBack ? "V" : "kink") << (c.reversed ? " reversed" : "") << " element " << k
                    << " corner " << p;
            }
        }
    }
}

}  // namespace
