// Surfaces of revolution (REV, REV2) end to end: the shared library loaded as the program loads
// it, the .m3d judged against the cone frustum hypot(x, y) = 2 - z between z = 0 and z = 1 over a
// quarter turn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "tests/m3dcheck/m3d_check.h"
#include "tests/meshpipeline/plane_run.h"

namespace {

using m3dcheck::Vec;
using plane_run::MeshRun;
using plane_run::mesh;
using plane_run::points_text;

const double C45 = std::sqrt(0.5);
const double FRUSTUM_AREA = 3 * M_PI * std::sqrt(2.0) / 4;

// Bottom arc C1 (radius 2, z = 0), right profile P2-P3, top arc C3 (radius 1, z = 1), left
// profile P4-P1; a profile split at z = 0.5 runs through P5 (right) or P6 (left).
struct Frustum {
    std::string type = "REV";
    bool split_right = false, split_left = false;
    bool profiles_first = false;  // list the edges starting with the right profile
    double step = 0.25;
    std::string left_middle;  // a third point on the left profile, bent off the cone

    std::string sur() const
    {
        std::vector<std::pair<std::string, Vec>> pts = {{"P1", {2, 0, 0}},      {"P7", {2 * C45, 2 * C45, 0}},
                                                        {"P2", {0, 2, 0}},      {"P3", {0, 1, 1}},
                                                        {"P8", {C45, C45, 1}}, {"P4", {1, 0, 1}},
                                                        {"P5", {0, 1.5, 0.5}}, {"P6", {1.5, 0, 0.5}}};
        char s[32];
        std::snprintf(s, sizeof s, " STEP %g\n", step);
        std::string curves = "CURVES\nC1 P1 P7 P2" + std::string(s) + "C3 P3 P8 P4" + s;
        std::string right = split_right ? "QL2 QL5" : "QL2", left = split_left ? "QL4 QL6" : "QL4";
        curves += split_right ? "QL2 P2 P5" + std::string(s) + "QL5 P5 P3" + s : "QL2 P2 P3" + std::string(s);
        if (!left_middle.empty()) {
            pts.push_back({"P9", {1.5, 0, 0.5}});
            curves += "Q4 P4 P9 P1" + std::string(s);
            left = "Q4";
            pts.back().second = left_middle == "bulge" ? Vec{1.7, 0, 0.5} : Vec{1.5, 0, 0.5};
        } else {
            curves += split_left ? "QL4 P4 P6" + std::string(s) + "QL6 P6 P1" + s : "QL4 P4 P1" + std::string(s);
        }
        std::string edges = profiles_first ? "EDGE " + right + " EDGE C3 EDGE " + left + " EDGE C1"
                                           : "EDGE C1 EDGE " + right + " EDGE C3 EDGE " + left;
        return "Cone frustum\n" + points_text(pts) + curves + "SUBREGIONS\nR1 " + type + " " + edges +
               " REF 0.2\nEND\n";
    }
};

m3dcheck::SurfaceRegion frustum_region()
{
    m3dcheck::SurfaceRegion region;
    region.surface.kind = m3dcheck::Surface::Kind::Cone;
    region.surface.centre = {0, 0, 2};
    region.surface.axis = {0, 0, 1};
    region.surface.half_angle = M_PI / 4;
    region.below = region.above = 1e-9;
    region.boundary = {m3dcheck::arc({2, 0, 0}, {0, 2, 0}, {0, 0, 0}), m3dcheck::line({0, 2, 0}, {0, 1, 1}),
                       m3dcheck::arc({0, 1, 1}, {1, 0, 1}, {0, 0, 1}), m3dcheck::line({1, 0, 1}, {2, 0, 0})};
    region.boundary_tolerance = 1e-9;
    return region;
}

MeshRun mesh_frustum(const std::string& name, const Frustum& f, m3dcheck::Report* report = nullptr)
{
    MeshRun r = mesh(name, f.sur());
    EXPECT_EQ(r.result, 0) << r.messages.substr(r.messages.size() > 3000 ? r.messages.size() - 3000 : 0);
    EXPECT_TRUE(r.has_m3d);
    m3dcheck::Report rep = m3dcheck::check_surface(r.mesh, frustum_region());
    EXPECT_TRUE(rep.ok()) << name << "\n" << rep.text();
    std::printf("%-28s %6zu elements  %s\n", name.c_str(), r.mesh.elements.size(), rep.quality().c_str());
    // Flat facets under a curved surface: the area falls short by about the chord error.
    const double chord = f.step * f.step / 6;  // relative shortfall at radius 1
    EXPECT_LT(rep.area, FRUSTUM_AREA);
    EXPECT_NEAR(rep.area, FRUSTUM_AREA, chord * FRUSTUM_AREA);
    if (report)
        *report = rep;
    return r;
}

bool has_tilde_name(const MeshRun& r)
{
    for (const auto& n : r.mesh.node_names)
        if (n.size() > 1 && n[1] == '~')
            return true;
    for (const auto& n : r.mesh.element_names)
        if (n.size() > 1 && n[1] == '~')
            return true;
    return false;
}

}  // namespace

TEST(RevolutionEndToEnd, RevInOnePieceLiesOnTheCone)
{
    MeshRun r = mesh_frustum("rev_one_piece", Frustum{});
    EXPECT_GT(r.mesh.elements.size(), 30u);
    EXPECT_FALSE(has_tilde_name(r));
}

TEST(RevolutionEndToEnd, RevWithSplitProfilesMeshesInTwoStrips)
{
    Frustum f;
    f.split_right = f.split_left = true;
    MeshRun r = mesh_frustum("rev_strips", f);
    EXPECT_FALSE(has_tilde_name(r));
    // Nodes on the new arc: radius 1.5 at z = 0.5, the whole quarter turn.
    int on_arc = 0;
    for (const Vec& p : r.mesh.nodes)
        if (std::fabs(p[2] - 0.5) < 1e-12) {
            ++on_arc;
            EXPECT_NEAR(std::hypot(p[0], p[1]), 1.5, 1e-12);
        }
    EXPECT_GE(on_arc, 9);  // 1.5 * pi / 2 / 0.25, ends included
    // Every element edge at the new arc is shared by an element of each strip.
    int lower = 0, upper = 0;
    for (const auto& e : r.mesh.elements) {
        double zmin = 1e9, zmax = -1e9;
        for (int k : e) {
            zmin = std::min(zmin, r.mesh.nodes[static_cast<size_t>(k)][2]);
            zmax = std::max(zmax, r.mesh.nodes[static_cast<size_t>(k)][2]);
        }
        lower += zmax <= 0.5 + 1e-12;
        upper += zmin >= 0.5 - 1e-12;
    }
    EXPECT_EQ(lower + upper, static_cast<int>(r.mesh.elements.size()));
    EXPECT_GT(lower, 0);
    EXPECT_GT(upper, 0);
}

TEST(RevolutionEndToEnd, RevListedFromAProfileIsTurnedAndMeshesAlike)
{
    MeshRun plain = mesh_frustum("rev_plain", Frustum{});
    Frustum f;
    f.profiles_first = true;
    MeshRun turned = mesh_frustum("rev_turned", f);
    EXPECT_EQ(turned.mesh.nodes.size(), plain.mesh.nodes.size());
    EXPECT_EQ(turned.mesh.elements.size(), plain.mesh.elements.size());
}

TEST(RevolutionEndToEnd, Rev2WithUnequalProfilesMeshesInOnePiece)
{
    Frustum f;
    f.type = "REV2";
    f.split_right = true;
    MeshRun r = mesh_frustum("rev2_unequal", f);
    EXPECT_FALSE(has_tilde_name(r));
    for (const char* name : {"P1", "P2", "P3", "P4", "P5"})
        EXPECT_NE(std::find(r.mesh.node_names.begin(), r.mesh.node_names.end(), name), r.mesh.node_names.end())
            << name;
}
