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
using plane_run::mesh;
using plane_run::MeshRun;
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
    bool bulging_left = false;                       // the left profile bent off the cone through two more points
    std::vector<std::pair<std::string, Vec>> moved;  // points given elsewhere
    std::string first_arc = "C1 P1 P7 P2";

    std::string sur() const
    {
        std::vector<std::pair<std::string, Vec>> pts = {{"P1", {2, 0, 0}},     {"P7", {2 * C45, 2 * C45, 0}},
                                                        {"P2", {0, 2, 0}},     {"P3", {0, 1, 1}},
                                                        {"P8", {C45, C45, 1}}, {"P4", {1, 0, 1}},
                                                        {"P5", {0, 1.5, 0.5}}, {"P6", {1.5, 0, 0.5}}};
        char s[32];
        std::snprintf(s, sizeof s, " STEP %g\n", step);
        for (const auto& [name, at] : moved)
            for (auto& p : pts)
                if (p.first == name)
                    p.second = at;
        std::string curves = "CURVES\n" + first_arc + s + "C3 P3 P8 P4" + s;
        std::string right = split_right ? "QL2 QL5" : "QL2", left = split_left ? "QL4 QL6" : "QL4";
        curves += split_right ? "QL2 P2 P5" + std::string(s) + "QL5 P5 P3" + s : "QL2 P2 P3" + std::string(s);
        if (bulging_left) {
            const double out = 0.3;  // off the cone, outwards
            pts.push_back({"P9", {4.0 / 3 + out, 0, 2.0 / 3}});
            pts.push_back({"P10", {5.0 / 3 + out, 0, 1.0 / 3}});
            curves += "Q4 P4 P9 P10 P1" + std::string(s);
            left = "Q4";
        } else {
            curves += split_left ? "QL4 P4 P6" + std::string(s) + "QL6 P6 P1" + s : "QL4 P4 P1" + std::string(s);
        }
        std::string edges = profiles_first ? "EDGE " + right + " EDGE C3 EDGE " + left + " EDGE C1"
                                           : "EDGE C1 EDGE " + right + " EDGE C3 EDGE " + left;
        return "Cone frustum\n" + points_text(pts) + curves + "SUBREGIONS\nR1 " + type + " " + edges
               + " REF 0.2\nEND\n";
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
    MeshRun r = mesh_frustum("rev_one_piece", Frustum {});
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

TEST(RevolutionEndToEnd, ListedFromAProfileIsTurnedAndMeshesAlike)
{
    for (const char* type : {"REV", "REV2"}) {
        Frustum plain;
        plain.type = type;
        MeshRun first = mesh_frustum(std::string(type) + "_plain", plain);
        Frustum turned = plain;
        turned.profiles_first = true;
        MeshRun second = mesh_frustum(std::string(type) + "_turned", turned);
        // REV meshes the same strip through meshPatch. REV2 unrolls about the arc that comes
        // first after the turn, here the top one, so its plane, and its mesh, differ.
        if (std::string(type) == "REV") {
            EXPECT_EQ(second.mesh.nodes.size(), first.mesh.nodes.size());
            EXPECT_EQ(second.mesh.elements.size(), first.mesh.elements.size());
        }
    }
}

TEST(RevolutionEndToEnd, Rev2WithUnequalProfilesMeshesInOnePiece)
{
    Frustum f;
    f.type = "REV2";
    f.split_right = true;
    MeshRun r = mesh_frustum("rev2_unequal", f);
    EXPECT_FALSE(has_tilde_name(r));
    for (const char* name : {"P1", "P2", "P3", "P4", "P5"})
        EXPECT_NE(std::find(r.mesh.node_names.begin(), r.mesh.node_names.end(), name), r.mesh.node_names.end()) << name;
}

namespace {

// A REV whose right profile has three curves and whose left has two.
std::string three_and_two()
{
    return "Three and two\n"
           + points_text({{"P1", {2, 0, 0}},
                          {"P7", {2 * C45, 2 * C45, 0}},
                          {"P2", {0, 2, 0}},
                          {"P3", {0, 1, 1}},
                          {"P8", {C45, C45, 1}},
                          {"P4", {1, 0, 1}},
                          {"P5", {0, 1.75, 0.25}},
                          {"P9", {0, 1.25, 0.75}},
                          {"P6", {1.5, 0, 0.5}}})
           + "CURVES\nC1 P1 P7 P2 STEP 0.25\nC3 P3 P8 P4 STEP 0.25\nQL2 P2 P5 STEP 0.25\nQL5 P5 P9 STEP 0.25\n"
             "QL9 P9 P3 STEP 0.25\nQL4 P4 P6 STEP 0.25\nQL6 P6 P1 STEP 0.25\n"
             "SUBREGIONS\nR1 REV EDGE C1 EDGE QL2 QL5 QL9 EDGE C3 EDGE QL4 QL6 REF 0.2\nEND\n";
}

// The zone between the equator and 45 degrees north bounded by two meridians: every edge is an
// arc about the centre, so every angle is a right angle.
std::string great_circle_zone(const char* type)
{
    const double c22 = std::cos(M_PI / 8), s22 = std::sin(M_PI / 8);
    return std::string("Sphere zone\n")
           + points_text({{"P1", {1, 0, 0}},
                          {"P5", {C45, C45, 0}},
                          {"P2", {0, 1, 0}},
                          {"P6", {0, c22, s22}},
                          {"P3", {0, C45, C45}},
                          {"P7", {0.5, 0.5, C45}},
                          {"P4", {C45, 0, C45}},
                          {"P8", {c22, 0, s22}}})
           + "CURVES\nC1 P1 P5 P2 STEP 0.25\nC2 P2 P6 P3 STEP 0.25\nC3 P3 P7 P4 STEP 0.25\nC4 P4 P8 P1 STEP 0.25\n"
             "SUBREGIONS\nR1 "
           + type + " EDGE C1 EDGE C2 EDGE C3 EDGE C4 REF 0.2\nEND\n";
}

}  // namespace

TEST(RevolutionEndToEnd, BadSurfacesOfRevolutionFailWithTheirMessages)
{
    Frustum bulging;
    bulging.type = "REV2";
    bulging.bulging_left = true;
    Frustum off_axis;  // the top arc's centre moved sideways
    off_axis.moved = {{"P3", {0.3, 1, 1}}, {"P8", {0.3 + C45, C45, 1}}, {"P4", {1.3, 0, 1}}};
    Frustum levels;  // the profiles split at z = 0.5 and z = 0.6
    levels.split_right = levels.split_left = true;
    levels.moved = {{"P6", {1.4, 0, 0.6}}};
    Frustum radii;  // split at one level, the left point off the cone
    radii.split_right = radii.split_left = true;
    radii.moved = {{"P6", {1.6, 0, 0.5}}};
    Frustum two_point_arc;
    two_point_arc.first_arc = "C1 P1 P2";
    char angles[200];
    std::snprintf(angles, sizeof angles,
                  " Angles: angle_bot13=%13.6g  angle_top13=%13.6g\n         angle_bot24=%13.6g  angle_top24=%13.6g\n",
                  90.0, 90.0, 90.0, 90.0);
    struct Case {
        const char* name;
        std::string sur;
        std::vector<std::string> in_order;
    } cases[] = {
        {"rev_three_and_two",
         three_and_two(),
         {"Entered verify_and_preprocess_REV_patch\n",
          " Input data error for REV subregion R1:\n  the 'left' and the 'right' edges \n  consist of different "
          "numbers of curves:\n  3 and 2 correspondingly.\n",
          "Unsuccessful return from verify_and_preprocess_REV_patch()\n",
          " Unsuccessful return from the  meshing procedure.\n"}},
        {"rev2_bulging_left",
         bulging.sur(),
         {" Boundary parameterization begins ...\n", " Unsuccessful parameterization of REV2 patch R1:\n",
          "   u1 = ", "     u_last = ", "   v1 = ", "     v_last = ", " (  checking against: step_small=",
          "\n (Possible reason: the 'right' and 'left' edges\n  don't define one and the same surface of "
          "revolution.)\n",
          " Consider using smaller step size when defining initial\n data points, as well as smaller STEP parameter in "
          "\n the CURVES section.\n",
          " Unsuccessful return from the  meshing procedure.\n"}},
        {"rev_off_axis",
         off_axis.sur(),
         {" Input data error  in process_REV_patch():\n no pair of edges of subregion R1 can be identified\n as 'top' "
          "and 'bottom' arcs.\n",
          " Angles: angle_bot13=", "Unsuccessful return from verify_and_preprocess_REV_patch()\n"}},
        {"rev_levels",
         levels.sur(),
         {" Input data error for REV subregion R1:\n the 'left' and the 'right' edges' curves\n don't have identical "
          "projections on the axis of rotation.\n",
          "Unsuccessful return from add_new_arcs()\n", " Unsuccessful return from the  meshing procedure.\n"}},
        {"rev_radii",
         radii.sur(),
         {" Input data error for REV subregion R1:\n some 'vertically corresponding' point(s) \n on the 'left' and on "
          "the 'right' edges\n are not placed at equal distances from\n the axis of rotation.\n",
          "Unsuccessful return from add_new_arcs()\n"}},
        {"rev_two_point_arc",
         two_point_arc.sur(),
         {" Input data error:   arc curve C1 contains less than 3 points.\n"}},
        {"rev_great_circles",
         great_circle_zone("REV"),
         {" Input data error  in process_REV_patch():\n no pair of edges of subregion R1 can be identified\n as 'top' "
          "and 'bottom' arcs.\n",
          angles, "Unsuccessful return from verify_and_preprocess_REV_patch()\n"}},
        {"rev2_great_circles",
         great_circle_zone("REV2"),
         {" Input data error  in process_REV2_patch():\n no pair of edges of subregion R1 can be identified\n as "
          "'top' and 'bottom' arcs.\n",
          angles, "unsuccessful return from verify_and_preprocess_REV2_patch()\n"}},
    };
    for (const Case& c : cases) {
        MeshRun r = mesh(c.name, c.sur);
        EXPECT_EQ(r.result, 1) << c.name;
        EXPECT_FALSE(r.has_m3d) << c.name;
        size_t at = 0;
        for (const std::string& text : c.in_order) {
            size_t found = r.messages.find(text, at);
            ASSERT_NE(found, std::string::npos) << c.name << ": missing in order: " << text << "\n"
                                                << r.messages.substr(at > 2000 ? at - 2000 : 0, 4000);
            at = found + text.size();
        }
    }
}

TEST(RevolutionEndToEnd, Rev2ClosureMessagePrintsBothUValues)
{
    Frustum bulging;
    bulging.type = "REV2";
    bulging.bulging_left = true;
    MeshRun r = mesh("rev2_closure", bulging.sur());
    // u runs from -U/2 at the bottom arc's start; the left profile, in its meridian plane, comes
    // back to the same u but not to v = 0 (it is longer than the right one).
    double u1 = 0, u_last = 0, v1 = 1, v_last = 0, step_small = 0;
    const size_t at = r.messages.find("   u1 = ");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(std::sscanf(r.messages.c_str() + at,
                          "   u1 = %lf     u_last = %lf\n   v1 = %lf     v_last = %lf\n (  checking against: "
                          "step_small=%lf",
                          &u1, &u_last, &v1, &v_last, &step_small),
              5);
    EXPECT_NEAR(u1, -M_PI / 2, 1e-6);  // half the bottom arc's length, 2 * pi / 2
    EXPECT_NEAR(u_last, u1, 1e-6);
    EXPECT_EQ(v1, 0.0);
    EXPECT_GT(std::fabs(v_last), step_small);
}

// Concentric bottom and top arcs (a flat ring sector) with two curves per profile: the axis is
// the arcs' normal, the new arc the circle of radius 1.5.
TEST(RevolutionEndToEnd, FlatRingInStripsTakesTheArcsNormalAsAxis)
{
    const std::string sur = "Flat ring\n"
                            + points_text({{"P1", {1, 0, 0}},
                                           {"P7", {C45, C45, 0}},
                                           {"P2", {0, 1, 0}},
                                           {"P5", {0, 1.5, 0}},
                                           {"P3", {0, 2, 0}},
                                           {"P8", {2 * C45, 2 * C45, 0}},
                                           {"P4", {2, 0, 0}},
                                           {"P6", {1.5, 0, 0}}})
                            + "CURVES\nC1 P1 P7 P2 STEP 0.25\nQL2 P2 P5 STEP 0.25\nQL5 P5 P3 STEP 0.25\n"
                              "C3 P3 P8 P4 STEP 0.25\nQL4 P4 P6 STEP 0.25\nQL6 P6 P1 STEP 0.25\n"
                              "SUBREGIONS\nR1 REV EDGE C1 EDGE QL2 QL5 EDGE C3 EDGE QL4 QL6 REF 0.2\nEND\n";
    m3dcheck::SurfaceRegion region;  // the plane z = 0, as a cone opened to a right angle
    region.surface.kind = m3dcheck::Surface::Kind::Cone;
    region.surface.half_angle = M_PI / 2;
    region.boundary = {m3dcheck::arc({1, 0, 0}, {0, 1, 0}, {0, 0, 0}), m3dcheck::line({0, 1, 0}, {0, 2, 0}),
                       m3dcheck::arc({0, 2, 0}, {2, 0, 0}, {0, 0, 0}), m3dcheck::line({2, 0, 0}, {1, 0, 0})};
    region.boundary_tolerance = 1e-9;
    MeshRun r = mesh("flat_ring", sur);
    ASSERT_EQ(r.result, 0) << r.messages.substr(r.messages.size() > 3000 ? r.messages.size() - 3000 : 0);
    m3dcheck::Report report = m3dcheck::check_surface(r.mesh, region);
    EXPECT_TRUE(report.ok()) << report.text();
    std::printf("%-28s %6zu elements  %s\n", "flat ring", r.mesh.elements.size(), report.quality().c_str());
    EXPECT_NEAR(report.area, 3 * M_PI / 4, 0.01 * 3 * M_PI / 4);
    int on_arc = 0;
    for (const Vec& p : r.mesh.nodes)
        on_arc += std::fabs(std::hypot(p[0], p[1]) - 1.5) < 1e-12;
    EXPECT_GE(on_arc, 9);
    EXPECT_FALSE(has_tilde_name(r));
}

// The mutation test's fixture: a REV quarter in two strips and a REV2 quarter beside it whose
// left profile is the REV's right one. One conforming mesh on the cone.
TEST(RevolutionEndToEnd, RevAndRev2SharingAProfileMeshAsOne)
{
    const std::string sur =
        plane_run::read_text(std::string(TRELVO_SOURCE_DIR) + "/tests/meshgen/fixtures/revolution.sur");
    ASSERT_FALSE(sur.empty());
    m3dcheck::SurfaceRegion region = frustum_region();
    region.boundary = {m3dcheck::arc({2, 0, 0}, {0, 2, 0}, {0, 0, 0}), m3dcheck::arc({0, 2, 0}, {-2, 0, 0}, {0, 0, 0}),
                       m3dcheck::line({-2, 0, 0}, {-1, 0, 1}),         m3dcheck::arc({-1, 0, 1}, {0, 1, 1}, {0, 0, 1}),
                       m3dcheck::arc({0, 1, 1}, {1, 0, 1}, {0, 0, 1}), m3dcheck::line({1, 0, 1}, {2, 0, 0})};
    MeshRun r = mesh("revolution_fixture", sur);
    ASSERT_EQ(r.result, 0) << r.messages.substr(r.messages.size() > 3000 ? r.messages.size() - 3000 : 0);
    m3dcheck::Report report = m3dcheck::check_surface(r.mesh, region);
    EXPECT_TRUE(report.ok()) << report.text();
    std::printf("%-28s %6zu elements  %s\n", "REV beside REV2", r.mesh.elements.size(), report.quality().c_str());
    EXPECT_NEAR(report.area, 2 * FRUSTUM_AREA, 0.05 * 2 * FRUSTUM_AREA);
    EXPECT_FALSE(has_tilde_name(r));
}
