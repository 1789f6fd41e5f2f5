// Curved four-edged subregions end to end: the shared library loaded as the program loads it,
// the .m3d judged against the surface the test names.

#include <gtest/gtest.h>


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "meshgen/tessaline_api.h"
#include "tests/m3dcheck/m3d_check.h"
#include "tests/meshpipeline/plane_run.h"

namespace {

using m3dcheck::Vec;

// Cosine and sine of 45 degrees, about 0.7071. {C45, C45, 0} is therefore the midpoint of the unit
// quarter arc from (1, 0, 0) to (0, 1, 0), which is how the tests below give an arc its middle
// point.
const double C45 = std::sqrt(0.5);

// The same run as the plane tests': the library loaded by name, no PTCH file left behind.
using plane_run::MeshRun;
using plane_run::mesh;

// Meshes the input, judges the result against the region and prints one quality line. The checks
// are EXPECT, not ASSERT, so a failed run still returns its report and the caller's own checks go
// on to run.
m3dcheck::Report mesh_and_check(const std::string& name, const std::string& sur, const m3dcheck::SurfaceRegion& region,
                                MeshRun* out = nullptr)
{
    MeshRun r = mesh(name, sur);
    // Shows the last 3000 characters of the messages, where a failure is reported. The size is
    // tested first because it is unsigned: 100 - 3000 would wrap to a huge offset and substr would
    // throw.
    EXPECT_EQ(r.result, 0) << r.messages.substr(r.messages.size() > 3000 ? r.messages.size() - 3000 : 0);
    EXPECT_TRUE(r.has_m3d);
    m3dcheck::Report report = m3dcheck::check_surface(r.mesh, region);
    EXPECT_TRUE(report.ok()) << name << "\n" << report.text();
    std::printf("%-28s %6zu elements  %s\n", name.c_str(), r.mesh.elements.size(), report.quality().c_str());
    // The move has to come last, since the check and the printed line above still read r.mesh.
    if (out)
        *out = std::move(r);
    return report;
}

// Writes 17 significant digits, enough for a double to survive the trip through text unchanged;
// the exact comparisons with 0 and 1 and the 1e-9 tolerances rely on that. The three numbers take
// at most 24 characters each, so the buffer leaves about 80 for the name.
std::string points_text(const std::vector<std::pair<std::string, Vec>>& points)
{
    std::string t = "POINTS\n";
    for (const auto& [n, p] : points) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "%s %.17g %.17g %.17g\n", n.c_str(), p[0], p[1], p[2]);
        t += buf;
    }
    return t;
}

// The corners lie on z = x y / scale: at P3 that is scale * scale / scale = scale. The step is
// given as a fraction of the side, so 0.125 becomes STEP 0.125 at scale 1 and STEP 125 at scale
// 1000, and both inputs describe the same division.
std::string saddle_sur(double scale, double step)
{
    char curves[300];
    std::snprintf(curves, sizeof curves,
                  "CURVES\nQL1 P1 P2 STEP %g\nQL2 P2 P3 STEP %g\nQL3 P3 P4 STEP %g\nQL4 P4 P1 STEP %g\n", step * scale,
                  step * scale, step * scale, step * scale);
    return "Saddle\n" +
           points_text({{"P1", {0, 0, 0}}, {"P2", {scale, 0, 0}}, {"P3", {scale, scale, scale}}, {"P4", {0, scale, 0}}}) +
           curves + "SUBREGIONS\nR1 BILINEAR EDGE QL1 EDGE QL2 EDGE QL3 EDGE QL4 REF 0.2\nEND\n";
}

// Lengths here grow with the scale, so metres and millimetres are judged equally strictly: the
// surface allowance is 0.01 at scale 1 and 10 at scale 1000. The boundary is held far tighter than
// the interior, at 1e-9 of the side.
m3dcheck::SurfaceRegion saddle_region(double scale)
{
    m3dcheck::SurfaceRegion region;
    region.surface.kind = m3dcheck::Surface::Kind::Saddle;
    region.surface.scale = scale;
    region.below = region.above = 0.01 * scale;
    region.boundary = m3dcheck::polygon({{0, 0, 0}, {scale, 0, 0}, {scale, scale, scale}, {0, scale, 0}});
    region.boundary_tolerance = 1e-9 * scale;
    region.winding = 1;  // edges 1 to 4 run counter-clockwise about the upward normal
    return region;
}

}  // namespace

TEST(SurfaceEndToEnd, SaddleWithStraightEdges)
{
    MeshRun r;
    m3dcheck::Report report = mesh_and_check("saddle", saddle_sur(1, 0.125), saddle_region(1), &r);
    // The area of z = x y over the unit square, the integral of sqrt(1 + x^2 + y^2). Flat elements
    // only approximate it, hence the one per cent allowance.
    EXPECT_NEAR(report.area, 1.28079, 0.01 * 1.28079);
    EXPECT_GT(report.min_scaled_jacobian, 0.5);
    // Boundary nodes on their edges exactly; the corners keep the points' names.
    int on_edges = 0;
    for (size_t i = 0; i < r.mesh.nodes.size(); ++i) {
        const Vec& p = r.mesh.nodes[i];
        // The comparison is exact on purpose: a node that has drifted off its edge is not counted,
        // and the count below then falls short.
        if (p[0] == 0 || p[1] == 0 || p[0] == 1 || p[1] == 1) {
            ++on_edges;
            // On all four edges z = x y reduces to a straight line: 0 where x or y is 0, y where x
            // is 1, x where y is 1.
            EXPECT_NEAR(p[2], p[0] * p[1], 1e-12) << r.mesh.node_names[i];
        }
    }
    // Four edges of at least 1 / 0.125 = 8 intervals give 32 nodes as a floor. The two sloping
    // edges are sqrt(2) long and take more.
    EXPECT_GE(on_edges, 32);
    for (const char* corner : {"P1", "P2", "P3", "P4"})
        EXPECT_NE(std::find(r.mesh.node_names.begin(), r.mesh.node_names.end(), corner), r.mesh.node_names.end());
}

TEST(SurfaceEndToEnd, SaddleInMetresAndMillimetresIsOneMesh)
{
    MeshRun metres, millimetres;
    mesh_and_check("saddle_m", saddle_sur(1, 0.125), saddle_region(1), &metres);
    mesh_and_check("saddle_mm", saddle_sur(1000, 0.125), saddle_region(1000), &millimetres);
    // Equal counts are asserted first because the loop below uses one index for both meshes.
    ASSERT_EQ(metres.mesh.nodes.size(), millimetres.mesh.nodes.size());
    ASSERT_EQ(metres.mesh.elements.size(), millimetres.mesh.elements.size());
    // Nodes are compared by index, so the numbering must agree as well as the positions. A
    // tolerance of 1e-6 on coordinates up to 1000 is about 1e-9 relative.
    for (size_t i = 0; i < metres.mesh.nodes.size(); ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(millimetres.mesh.nodes[i][static_cast<size_t>(c)], 1000 * metres.mesh.nodes[i][static_cast<size_t>(c)],
                        1e-6);
}

TEST(SurfaceEndToEnd, QuarterCylinderOfTwoArcsAndTwoGenerators)
{
    const std::string sur = "Quarter cylinder\n" +
                            points_text({{"P1", {1, 0, 0}},
                                         {"P5", {C45, C45, 0}},
                                         {"P2", {0, 1, 0}},
                                         {"P3", {0, 1, 2}},
                                         {"P6", {C45, C45, 2}},
                                         {"P4", {1, 0, 2}}}) +
                            "CURVES\nC1 P1 P5 P2 STEP 0.2\nQL2 P2 P3 STEP 0.2\nC3 P3 P6 P4 STEP 0.2\n"
                            "QL4 P4 P1 STEP 0.2\nSUBREGIONS\nR1 BILINEAR EDGE C1 EDGE QL2 EDGE C3 EDGE QL4 REF 0.2\nEND\n";
    m3dcheck::SurfaceRegion region;
    region.surface.kind = m3dcheck::Surface::Kind::Cylinder;
    // A step of 0.2 on a unit circle spans 0.2 radians, so the middle of its chord lies 1 -
    // cos(0.1), about 0.005, inside the arc. That is allowed on the inner side only; outside the
    // cylinder just rounding is accepted.
    const double chord_error = 1 - std::cos(0.2 / 2);
    region.below = chord_error;
    region.above = 1e-9;
    // The pieces follow the order and direction of EDGE C1, QL2, C3, QL4, each starting where the
    // last one ended. The upper arc has its centre at z = 2.
    region.boundary = {m3dcheck::arc({1, 0, 0}, {0, 1, 0}, {0, 0, 0}), m3dcheck::line({0, 1, 0}, {0, 1, 2}),
                       m3dcheck::arc({0, 1, 2}, {1, 0, 2}, {0, 0, 2}), m3dcheck::line({1, 0, 2}, {1, 0, 0})};
    region.boundary_tolerance = 1e-9;
    region.winding = 1;
    m3dcheck::Report report = mesh_and_check("quarter_cylinder", sur, region);
    // A quarter of the side of a cylinder of radius 1 and height 2: 2 pi * 2 / 4 = pi.
    EXPECT_NEAR(report.area, M_PI, 0.01 * M_PI);
}

TEST(SurfaceEndToEnd, SphereZoneBetweenTwoLatitudes)
{
    // Half of 45 degrees, for the middle points P6 and P8 of the two meridian arcs. P7 = (0.5,
    // 0.5, C45) is also on the unit sphere, as 0.25 + 0.25 + 0.5 = 1.
    const double c22 = std::cos(M_PI / 8), s22 = std::sin(M_PI / 8);
    const std::string sur = "Sphere zone\n" +
                            points_text({{"P1", {1, 0, 0}},
                                         {"P5", {C45, C45, 0}},
                                         {"P2", {0, 1, 0}},
                                         {"P6", {0, c22, s22}},
                                         {"P3", {0, C45, C45}},
                                         {"P7", {0.5, 0.5, C45}},
                                         {"P4", {C45, 0, C45}},
                                         {"P8", {c22, 0, s22}}}) +
                            "CURVES\nC1 P1 P5 P2 STEP 0.1\nC2 P2 P6 P3 STEP 0.1\nC3 P3 P7 P4 STEP 0.1\n"
                            "C4 P4 P8 P1 STEP 0.1\nSUBREGIONS\nR1 SPHERE XC 0 YC 0 ZC 0 EDGE C1 EDGE C2 EDGE C3 EDGE C4 "
                            "REF 0.2\nEND\n";
    m3dcheck::SurfaceRegion region;
    region.surface.kind = m3dcheck::Surface::Kind::Sphere;
    // No chord error is allowed here, unlike the cylinder: with a SPHERE subregion the interior
    // nodes must lie on the sphere itself.
    region.below = region.above = 1e-9;
    // Three arcs are great circles centred on the origin. The upper one is a circle of latitude,
    // so its centre is raised to z = C45 and its radius is C45.
    region.boundary = {m3dcheck::arc({1, 0, 0}, {0, 1, 0}, {0, 0, 0}), m3dcheck::arc({0, 1, 0}, {0, C45, C45}, {0, 0, 0}),
                       m3dcheck::arc({0, C45, C45}, {C45, 0, C45}, {0, 0, C45}),
                       m3dcheck::arc({C45, 0, C45}, {1, 0, 0}, {0, 0, 0})};
    region.boundary_tolerance = 1e-9;
    region.winding = 1;
    m3dcheck::Report report = mesh_and_check("sphere_zone", sur, region);
    // A zone of a unit sphere has an area of its angle times its height: pi / 2 * sin(45 degrees),
    // about 1.11.
    const double area = M_PI / 2 * C45;
    EXPECT_NEAR(report.area, area, 0.01 * area);
}

TEST(SurfaceEndToEnd, FlatCornerGetsItsNodeBack)
{
    // Edges 4 and 1 meet at about 174 degrees at P1.
    const std::string sur = "Flat corner\n" +
                            points_text({{"P1", {0, 0, 0}}, {"P2", {2, 0, 0}}, {"P3", {0, 2, 0.5}}, {"P4", {-2, 0.21, 0}}}) +
                            "CURVES\nQL1 P1 P2 STEP 0.25\nQL2 P2 P3 STEP 0.25\nQL3 P3 P4 STEP 0.25\n"
                            "QL4 P4 P1 STEP 0.25\nSUBREGIONS\nR1 BILINEAR EDGE QL1 EDGE QL2 EDGE QL3 EDGE QL4 REF 0.2\nEND\n";
    MeshRun r = mesh("flat_corner", sur);
    ASSERT_EQ(r.result, 0) << r.messages.substr(r.messages.size() > 3000 ? r.messages.size() - 3000 : 0);
    auto it = std::find(r.mesh.node_names.begin(), r.mesh.node_names.end(), "P1");
    ASSERT_NE(it, r.mesh.node_names.end());
    const Vec& p1 = r.mesh.nodes[static_cast<size_t>(it - r.mesh.node_names.begin())];
    // Exact equality: the node must carry the coordinates of P1 itself, not those of a point near
    // the corner.
    EXPECT_EQ(p1, (Vec{0, 0, 0}));
    // Names with ^CUT belong to the points used while a flat corner is cut off; none of them may
    // reach the written mesh.
    for (const auto& n : r.mesh.node_names)
        EXPECT_EQ(n.find("^CUT"), std::string::npos) << n;
    // Convex and consistently wound everywhere, the six corner elements included; the patch is
    // not on a named surface, so the node test is left wide.
    m3dcheck::SurfaceRegion region;
    region.surface.kind = m3dcheck::Surface::Kind::Saddle;
    region.below = region.above = 1e9;
    // Only the distance to the surface is left wide. The outline is still held to 1e-9, so a
    // corner that stayed cut off would not pass as the polygon.
    region.boundary = m3dcheck::polygon({{0, 0, 0}, {2, 0, 0}, {0, 2, 0.5}, {-2, 0.21, 0}});
    region.boundary_tolerance = 1e-9;
    region.winding = 1;
    m3dcheck::Report report = m3dcheck::check_surface(r.mesh, region);
    EXPECT_TRUE(report.ok()) << report.text();
    std::printf("%-28s %6zu elements  %s\n", "flat corner", r.mesh.elements.size(), report.quality().c_str());
}

TEST(SurfaceEndToEnd, TwoPatchesSharingAnEdgeMeshAsOne)
{
    // The saddle of the first test split at x = 0.5, with P3 = (0.5, 1, 0.5) on z = x y. QL2
    // belongs to both patches: R1 walks it from P2 to P3, R2 closes its loop along it from P3 back
    // to P2.
    const std::string sur = "Two saddle halves\n" +
                            points_text({{"P1", {0, 0, 0}},
                                         {"P2", {0.5, 0, 0}},
                                         {"P3", {0.5, 1, 0.5}},
                                         {"P4", {0, 1, 0}},
                                         {"P5", {1, 0, 0}},
                                         {"P6", {1, 1, 1}}}) +
                            "CURVES\nQL1 P1 P2 STEP 0.125\nQL2 P2 P3 STEP 0.125\nQL3 P3 P4 STEP 0.125\n"
                            "QL4 P4 P1 STEP 0.125\nQL5 P2 P5 STEP 0.125\nQL6 P5 P6 STEP 0.125\nQL7 P6 P3 STEP 0.125\n"
                            "SUBREGIONS\nR1 BILINEAR EDGE QL1 EDGE QL2 EDGE QL3 EDGE QL4 REF 0.2\n"
                            "R2 BILINEAR EDGE QL5 EDGE QL6 EDGE QL7 EDGE QL2 REF 0.2\nEND\n";
    MeshRun r;
    // Judged against the whole saddle, whose outline has no piece at x = 0.5, and held to the same
    // area as the single patch.
    m3dcheck::Report report = mesh_and_check("two_halves", sur, saddle_region(1), &r);
    EXPECT_NEAR(report.area, 1.28079, 0.01 * 1.28079);
}

TEST(SurfaceEndToEnd, FlatPatchInPlaneXConstantFailsWithAdvice)
{
    // The four corners lie in the plane x = 0, so the patch normal is parallel to the OX axis, the
    // direction the first expected message complains about.
    const std::string sur = "Flat in x = 0\n" +
                            points_text({{"P1", {0, 0, 0}}, {"P2", {0, 1, 0}}, {"P3", {0, 1, 1}}, {"P4", {0, 0, 1}}}) +
                            "CURVES\nQL1 P1 P2 STEP 0.25\nQL2 P2 P3 STEP 0.25\nQL3 P3 P4 STEP 0.25\n"
                            "QL4 P4 P1 STEP 0.25\nSUBREGIONS\nR1 BILINEAR EDGE QL1 EDGE QL2 EDGE QL3 EDGE QL4 REF 0.2\nEND\n";
    MeshRun r = mesh("flat_x0", sur);
    EXPECT_EQ(r.result, 1);
    EXPECT_FALSE(r.has_m3d);
    const char* in_order[] = {
        "In mapXYZ_on_UV() : the unit vector is parallel(or almost) to the OX axis:\n",
        "The problem can be resolved by describing the same\n surface (patch) as a PLANE-type subregion.\n",
        "Unsuccessful completion of mapXYZ_on_UV()    (",
        " Unsuccessful return from testPointProjectionOnCell().\n",
        " ...parameterize() completed.\n",
        "Cannot calculate (u,v) coordinates of curve points for patch 1\n",
        " Unsuccessful return from the  meshing procedure.",
    };
    size_t at = 0;
    for (const char* text : in_order) {
        // Each search starts where the previous text was found, so the messages must appear in
        // this order; other output may stand between them.
        size_t found = r.messages.find(text, at);
        ASSERT_NE(found, std::string::npos) << "missing in order: " << text << "\n" << r.messages.substr(at, 3000);
        at = found;
    }
}
