// The outlines that used to give broken meshes as successes, or refusals that named no cause:
// each now meshes soundly (repaired where the generator left a fault) or is refused with a
// message saying what to change. Judged by the independent checker.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/m3dcheck/m3d_check.h"
#include "tests/meshpipeline/plane_run.h"

using namespace plane_run;

namespace {

std::string fixture(const std::string& name)
{
    std::ifstream in(std::string(TRELVO_TEST_DATA_DIR) + "/fixtures/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

m3dcheck::Region polygon_region(const std::vector<Vec>& corners, double area)
{
    m3dcheck::Region region;
    region.boundaries = {m3dcheck::polygon(corners)};
    region.area = area;
    return region;
}

void expect_no_degenerate_elements(const std::string& name, const m3dcheck::Mesh& mesh)
{
    EXPECT_GT(m3dcheck::min_corner_jacobian_ratio(mesh), 1e-3) << name;
    EXPECT_GT(m3dcheck::min_edge_ratio(mesh), 1e-2) << name;
}

}  // namespace

TEST(MeshCheckEndToEnd, OutlinesWithUnequalStepsMeshSoundly)
{
    struct Case {
        const char* file;
        m3dcheck::Region region;
    };
    const double L_w = 3.23762268429, L_h = 2.2999917503, L_x = 1.81104003685, L_y = 0.666396194949;
    const std::vector<Case> cases = {
        // Gave an element naming node 7 twice beside an uncovered triangle.
        {"unequal_steps_triangle.sur", polygon_region({{0, 0, 0}, {1.45, 0, 0}, {0.5, 0.75, 0}}, 1.45 * 0.75 / 2)},
        // Gave interior nodes 7e-5 from boundary nodes, joined to them by an edge.
        {"near_nodes_rectangle.sur", polygon_region({{0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {0, 1, 0}}, 3)},
        // Gave elements folded over the reflex corner.
        {"reflex_l_shape.sur",
         polygon_region({{0, 0, 0}, {L_w, 0, 0}, {L_w, L_y, 0}, {L_x, L_y, 0}, {L_x, L_h, 0}, {0, L_h, 0}},
                        L_w * L_y + L_x * (L_h - L_y))},
        // Gave an element 254 mm long and 14 um wide between two nodes the mesher placed.
        {"sliver_strip.sur", polygon_region({{0, 0, 0}, {17.3, 0, 0}, {17.3, 0.51, 0}, {0, 0.51, 0}}, 17.3 * 0.51)},
    };
    for (const Case& c : cases) {
        MeshRun r;
        mesh_and_check(c.file, fixture(c.file), c.region, &r);
        expect_no_degenerate_elements(c.file, r.mesh);
    }
}

namespace {

// The outline and holes of a fixture of straight sides and arcs (start, middle, end), read by
// the test itself: the rectangle, each hole a polygon or a circle of four arcs.
m3dcheck::Region region_of_fixture(const std::string& sur, const m3dcheck::Mesh& mesh)
{
    std::istringstream in(sur);
    std::map<std::string, Vec> points;
    std::map<std::string, std::vector<std::string>> curves;
    std::vector<std::vector<std::string>> loops;
    std::string section, line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.size() == 1) {
            section = w[0];
        } else if (section == "POINTS" && w.size() >= 4) {
            points[w[0]] = {std::stod(w[1]), std::stod(w[2]), std::stod(w[3])};
        } else if (section == "CURVES") {
            curves[w[0]] = std::vector<std::string>(w.begin() + 1, std::find(w.begin(), w.end(), "STEP"));
        } else if (section == "SUBREGIONS") {
            const auto end = std::find(w.begin(), w.end(), "REF");
            loops.emplace_back(w.begin() + (w[1] == "PLANE" ? 2 : 1), end);
        }
    }
    m3dcheck::Region region;
    for (size_t l = 0; l < loops.size(); ++l) {
        std::vector<m3dcheck::Segment> loop;
        std::vector<Vec> corners;
        Vec centre {};
        for (const std::string& c : loops[l]) {
            const auto& on = curves.at(c);
            const Vec a = points.at(on.front()), b = points.at(on.back());
            corners.push_back(a);
            if (on.size() == 2) {
                loop.push_back(m3dcheck::line(a, b));
                continue;
            }
            const Vec m = points.at(on[1]);
            const double det = 2 * ((m[0] - a[0]) * (b[1] - a[1]) - (m[1] - a[1]) * (b[0] - a[0]));
            const double am = (m[0] - a[0]) * (m[0] + a[0]) + (m[1] - a[1]) * (m[1] + a[1]);
            const double ab = (b[0] - a[0]) * (b[0] + a[0]) + (b[1] - a[1]) * (b[1] + a[1]);
            centre = {(am * (b[1] - a[1]) - ab * (m[1] - a[1])) / det, (ab * (m[0] - a[0]) - am * (b[0] - a[0])) / det, 0};
            loop.push_back(m3dcheck::arc(a, b, centre));
        }
        region.boundaries.push_back(loop);
        double area = 0;
        if (loop.front().arc) {
            area = -circle_polygon_area(mesh, centre, std::hypot(corners[0][0] - centre[0], corners[0][1] - centre[1]));
        } else {
            for (size_t k = 0; k < corners.size(); ++k)
                area += 0.5 * (corners[k][0] * corners[(k + 1) % corners.size()][1]
                               - corners[(k + 1) % corners.size()][0] * corners[k][1]);
            area = l == 0 ? std::fabs(area) : -std::fabs(area);
        }
        region.area += area;
    }
    return region;
}

}  // namespace

// Rectangles with eleven holes (triangles, squares, round) where a retried cut gave a mesh
// lying over a round hole, returned as sound.
TEST(MeshCheckEndToEnd, ElevenHolesNeverMeshedOver)
{
    for (const char* file : {"eleven_holes_round_covered.sur", "eleven_holes_round_covered_2.sur"}) {
        const std::string sur = fixture(file);
        MeshRun r = mesh(file, sur);
        ASSERT_EQ(r.result, 0) << file << "\n"
                               << r.messages.substr(r.messages.size() > 3000 ? r.messages.size() - 3000 : 0);
        const m3dcheck::Region region = region_of_fixture(sur, r.mesh);
        ASSERT_EQ(region.boundaries.size(), 12u);
        const m3dcheck::Report report = m3dcheck::check(r.mesh, region);
        EXPECT_TRUE(report.ok()) << file << "\n" << report.text();
        expect_no_degenerate_elements(file, r.mesh);
    }
}

TEST(MeshCheckEndToEnd, RoundHolesOfTwoArcs)
{
    struct Case {
        const char* file;
        double width, height;
        Vec centre;
        double radius;
    };
    const std::vector<Case> cases = {
        // Refused with "Internal error in MULT_CO4": the hole's two arcs were never chained.
        {"two_arc_hole.sur", 4, 4, {2, 2, 0}, 0.3},
        // Gave an element turned inside out by the hole.
        {"round_hole_unequal_steps.sur",
         4.76306875518,
         3.91370139019,
         {1.50833059169, 2.35388670845, 0},
         0.90184634628},
    };
    for (const Case& c : cases) {
        MeshRun r = mesh(c.file, fixture(c.file));
        ASSERT_EQ(r.result, 0) << c.file << "\n"
                               << r.messages.substr(r.messages.size() > 3000 ? r.messages.size() - 3000 : 0);
        m3dcheck::Region region = polygon_region({{0, 0, 0}, {c.width, 0, 0}, {c.width, c.height, 0}, {0, c.height, 0}},
                                                 c.width * c.height - circle_polygon_area(r.mesh, c.centre, c.radius));
        const Vec a {c.centre[0] + c.radius, c.centre[1], 0}, b {c.centre[0] - c.radius, c.centre[1], 0};
        region.boundaries.push_back({m3dcheck::arc(a, b, c.centre), m3dcheck::arc(b, a, c.centre)});
        const m3dcheck::Report report = m3dcheck::check(r.mesh, region);
        EXPECT_TRUE(report.ok()) << c.file << "\n" << report.text();
        expect_no_degenerate_elements(c.file, r.mesh);
    }
}

TEST(MeshCheckEndToEnd, ArcFarFromTheOriginMeshesAsTheSameArcMoved)
{
    MeshRun near = mesh("origin_circle", fixture("origin_circle.sur"));
    MeshRun far = mesh("far_circle", fixture("far_circle.sur"));
    ASSERT_EQ(far.result, 0) << far.messages.substr(far.messages.size() > 2000 ? far.messages.size() - 2000 : 0);
    ASSERT_EQ(near.result, 0);
    ASSERT_EQ(far.mesh.nodes.size(), near.mesh.nodes.size());
    EXPECT_EQ(far.mesh.elements, near.mesh.elements);
    for (size_t i = 0; i < near.mesh.nodes.size(); ++i) {
        EXPECT_NEAR(far.mesh.nodes[i][0] - 1e6, near.mesh.nodes[i][0], 1e-8) << i;
        EXPECT_NEAR(far.mesh.nodes[i][1] + 1e6, near.mesh.nodes[i][1], 1e-8) << i;
    }
}

TEST(MeshCheckEndToEnd, RefusalsSayWhatToChange)
{
    {  // Refused with "Internal error (A) in loop_46()" and nothing more.
        MeshRun r = mesh("thin_strip", fixture("thin_strip.sur"));
        if (r.result == 0) {
            const m3dcheck::Report report = m3dcheck::check(
                r.mesh, polygon_region({{0, 0, 0}, {4.6, 0, 0}, {4.6, 0.55, 0}, {0, 0.55, 0}}, 4.6 * 0.55));
            EXPECT_TRUE(report.ok()) << report.text();
        } else {
            EXPECT_NE(r.messages.find("Subregion R1 cannot be meshed with these steps (they run from 0.1 to 1 on its "
                                      "sides). Make the steps of neighbouring sides closer to one another"),
                      std::string::npos)
                << r.messages;
        }
        EXPECT_EQ(r.messages.find("Press a key"), std::string::npos);
    }
    {  // The node limit is a limit, not memory and not the step.
        std::string sur = "Fine square\nSTEP LINEAR\n"
                          + points_text({{"P1", {0, 0, 0}}, {"P2", {1, 0, 0}}, {"P3", {1, 1, 0}}, {"P4", {0, 1, 0}}})
                          + "CURVES\nQL1 P1 P2 STEP 0.01\nQL2 P2 P3 STEP 0.01\nQL3 P3 P4 STEP 0.01\n"
                            "QL4 P4 P1 STEP 0.01\nSUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 REF 0.25\nEND\n";
        MeshRun r = mesh("fine_square", sur, 5000);
        EXPECT_EQ(r.result, 1);
        EXPECT_NE(
            r.messages.find("The mesh needs more than 5000 nodes or elements, the limit MAX_NODEL_3D of this run"),
            std::string::npos)
            << r.messages.substr(r.messages.size() > 2000 ? r.messages.size() - 2000 : 0);
        EXPECT_EQ(r.messages.find("Not enough memory"), std::string::npos);
        EXPECT_EQ(r.messages.find("too large step size"), std::string::npos);
    }
}

// Nodes the outline places close together (a jog from a drawing, internal points a millimetre
// apart) are kept; the elements beside them are judged by their Jacobians, not refused for a
// short edge.
TEST(MeshCheckEndToEnd, WhatTheOutlineForcesMeshes)
{
    using Corners = std::vector<std::pair<std::string, Vec>>;
    auto sur_of = [](const std::string& step, const Corners& corners, const std::string& internal) {
        std::string sur = "Forced nodes\nSTEP LINEAR\n" + points_text(corners) + internal + "CURVES\n", region;
        for (size_t k = 0; k < corners.size(); ++k) {
            const std::string name = "QL" + std::to_string(k + 1);
            sur += name + " " + corners[k].first + " " + corners[(k + 1) % corners.size()].first + " STEP " + step
                   + "\n";
            region += " " + name;
        }
        return sur + "SUBREGIONS\nR1 PLANE" + region + " REF 0.25\nEND\n";
    };
    auto region_of = [](const Corners& corners, double area) {
        std::vector<Vec> p;
        for (const auto& c : corners)
            p.push_back(c.second);
        return polygon_region(p, area);
    };
    // The slab's top side with a 2 mm jog.
    const Corners jog = {{"P1", {0, 0, 0}}, {"P2", {6, 0, 0}},     {"P3", {6, 4, 0}},
                         {"P4", {3, 4, 0}}, {"P5", {3, 4.002, 0}}, {"P6", {0, 4.002, 0}}};
    const Corners slab = {{"P1", {0, 0, 0}}, {"P2", {6, 0, 0}}, {"P3", {6, 4, 0}}, {"P4", {0, 4, 0}}};
    for (const std::string step : {"0.25", "1"}) {
        {
            MeshRun r;
            mesh_and_check("jog_" + step, sur_of(step, jog, ""), region_of(jog, 3 * 4 + 3 * 4.002), &r);
            EXPECT_GT(m3dcheck::min_corner_jacobian_ratio(r.mesh), 1e-3) << step;
        }
        for (const double gap : {0.0005, 0.001}) {
            char internal[160];
            std::snprintf(internal, sizeof internal,
                          "PINT1 2 2 0 R1 STEP %s RAD 0.5\nPINT2 %.17g 2 0 R1 STEP %s RAD 0.5\n", step.c_str(),
                          2 + gap, step.c_str());
            const std::string name = "internal_points_" + std::to_string(gap) + "_" + step;
            MeshRun r;
            mesh_and_check(name, sur_of(step, slab, internal), region_of(slab, 24), &r);
            EXPECT_GT(m3dcheck::min_corner_jacobian_ratio(r.mesh), 1e-3) << name;
            // Both points are nodes of the mesh, where the input put them.
            int at_points = 0;
            for (const Vec& p : r.mesh.nodes)
                at_points += std::fabs(p[1] - 2) < 1e-12
                                     && (std::fabs(p[0] - 2) < 1e-12 || std::fabs(p[0] - 2 - gap) < 1e-12);
            EXPECT_EQ(at_points, 2) << name;
        }
    }
}

// Outlines whose check smoothing flattened an element to mend another (corners within a fraction
// of a degree of 0 and 180, a node lying inside its neighbour's edge) and called the mesh sound.
// Each meshes with the steps as given, no corner under the checker's bound.
TEST(MeshCheckEndToEnd, NoElementFlatAsAWhole)
{
    for (const char* file : {"flat_trapezium.sur", "flat_strip_30x1.sur", "flat_l_shape.sur", "flat_round_hole.sur"}) {
        const std::string sur = fixture(file);
        MeshRun r = mesh(file, sur);
        ASSERT_EQ(r.result, 0) << file << "\n"
                               << r.messages.substr(r.messages.size() > 3000 ? r.messages.size() - 3000 : 0);
        const m3dcheck::Report report = m3dcheck::check(r.mesh, region_of_fixture(sur, r.mesh));
        EXPECT_TRUE(report.ok()) << file << "\n" << report.text();
        EXPECT_GE(report.min_corner_sine, m3dcheck::MIN_CORNER_SINE) << file;
        EXPECT_EQ(r.messages.find("Meshed with one step"), std::string::npos) << file;
    }
}

// A square and a triangular hole sharing a corner, and a diamond hole standing on a point of the
// outline: the pieces that meet at the shared point are cut apart there.
TEST(MeshCheckEndToEnd, LoopsThatTouchAtAPointMesh)
{
    const struct {
        const char* file;
        const char* point;
    } cases[] = {{"touching_holes.sur", "P7"}, {"hole_on_outline.sur", "P2"}};
    for (const auto& c : cases) {
        const std::string sur = fixture(c.file);
        MeshRun r = mesh(c.file, sur);
        ASSERT_EQ(r.result, 0) << c.file << "\n"
                               << r.messages.substr(r.messages.size() > 3000 ? r.messages.size() - 3000 : 0);
        const m3dcheck::Region region = region_of_fixture(sur, r.mesh);
        const m3dcheck::Report report = m3dcheck::check(r.mesh, region);
        EXPECT_TRUE(report.ok()) << c.file << "\n" << report.text();
        EXPECT_EQ(report.boundary_loops, static_cast<int>(region.boundaries.size())) << c.file;
        EXPECT_NE(r.messages.find(std::string("touches itself at point ") + c.point), std::string::npos) << c.file;
        EXPECT_EQ(r.messages.find("rror"), std::string::npos) << c.file;
    }
}

namespace {

std::string two_plates(const char* title, double big_step, double small_side, double small_step)
{
    char text[1200];
    std::snprintf(text, sizeof text,
                  "%s\nSTEP LINEAR\nPOINTS\nP1 0 0 0\nP2 100 0 0\nP3 100 50 0\nP4 0 50 0\nP5 110 0 0\n"
                  "P6 %.17g 0 0\nP7 %.17g %.17g 0\nP8 110 %.17g 0\nCURVES\n"
                  "QL1 P1 P2 STEP %g\nQL2 P2 P3 STEP %g\nQL3 P3 P4 STEP %g\nQL4 P4 P1 STEP %g\n"
                  "QL5 P5 P6 STEP %g\nQL6 P6 P7 STEP %g\nQL7 P7 P8 STEP %g\nQL8 P8 P5 STEP %g\n"
                  "SUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 REF 0.25\nR2 PLANE QL5 QL6 QL7 QL8 REF 0.25\nEND\n",
                  title, 110 + small_side, 110 + small_side, small_side, small_side, big_step, big_step, big_step,
                  big_step, small_step, small_step, small_step, small_step);
    return text;
}

}  // namespace

// A sound mesh is called no error, whatever lies beside what: a 2 mm plate at 0.1 mm beside a
// 100 m slab printed "Output data error" for nearly two thousand pairs of its nodes, and a 1 mm
// plate at 0.05 mm ended in "Internal error in MULT_CO8". A side whose cuts overfill the outline
// of a holed subregion is named with its step and the limit.
TEST(MeshCheckEndToEnd, MessagesTellTheTruth)
{
    for (const auto& [name, sur] : {std::make_pair("fine_plate_beside_a_slab", two_plates("Fine", 5, 0.002, 1e-4)),
                                    std::make_pair("finer_plate_beside_a_slab", two_plates("Finer", 5, 0.001, 5e-5))}) {
        MeshRun r = mesh(name, sur);
        ASSERT_EQ(r.result, 0) << name << "\n" << r.messages.substr(r.messages.size() > 3000 ? r.messages.size() - 3000 : 0);
        EXPECT_NE(r.messages.find("the mesh is sound"), std::string::npos) << name;
        EXPECT_EQ(r.messages.find("rror"), std::string::npos) << name << "\n" << r.messages.substr(0, 3000);
    }
    const std::string strip = "A long holed strip\nSTEP LINEAR\nPOINTS\nP1 0 0 0\nP2 100 0 0\nP3 100 2 0\nP4 0 2 0\n"
                              "P5 50 0.5 0\nP6 51 0.5 0\nP7 51 1.5 0\nP8 50 1.5 0\nCURVES\nQL1 P1 P2 STEP 0.01\n"
                              "QL2 P2 P3 STEP 0.1\nQL3 P3 P4 STEP 0.1\nQL4 P4 P1 STEP 0.1\nQL5 P5 P8 STEP 0.1\n"
                              "QL6 P8 P7 STEP 0.1\nQL7 P7 P6 STEP 0.1\nQL8 P6 P5 STEP 0.1\nSUBREGIONS\n"
                              "R1 PLANE QL1 QL2 QL3 QL4 REF 0.25\nH1 QL5 QL6 QL7 QL8\nEND\n";
    MeshRun r = mesh("long_holed_strip", strip);
    EXPECT_NE(r.result, 0);
    EXPECT_NE(r.messages.find(" Side QL1 of subregion R1, 100 long at step 0.01 (10000 steps), is cut every 4 steps "
                              "for its holes: its outline would hold more than 2000 curves (MAX_CURVES_PER_EDGE 500 on "
                              "each of 4 edges).\n"),
              std::string::npos)
        << r.messages.substr(r.messages.size() > 2000 ? r.messages.size() - 2000 : 0);
    EXPECT_NE(r.messages.find("Side QL1 of subregion R1 has too many steps (10000 at step 0.01)"), std::string::npos);
}

// The independent checker finds what the mesher's check now refuses, by code of its own: an
// element flat as a whole (its Jacobians all small alike) and a node inside its neighbour's
// edge, on a 2 x 2 grid of unit squares spoiled by hand; the outline's own sharp corner passes.
TEST(MeshChecker, FindsFlatElementsAndNodesInsideEdges)
{
    auto grid = [] {
        m3dcheck::Mesh m;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                m.nodes.push_back({static_cast<double>(c), static_cast<double>(r), 0});
                m.node_names.push_back("N");
            }
        m.elements = {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}};
        m.element_names.assign(4, "R1");
        return m;
    };
    double worst = 0;
    EXPECT_TRUE(m3dcheck::degenerate_elements(grid(), {0, 0, 1}, m3dcheck::MIN_CORNER_SINE, &worst).empty());
    m3dcheck::Mesh flat = grid();
    flat.nodes[3] = {1, 0.003, 0};
    flat.nodes[4] = {2, 0.004, 0};
    const auto found = m3dcheck::degenerate_elements(flat, {0, 0, 1}, m3dcheck::MIN_CORNER_SINE, &worst);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front().rfind("element 1 is degenerate: its corner at node 2 is 180 degrees (sine 0.004)", 0), 0u)
        << found.front();
    m3dcheck::Mesh hanging = grid();
    hanging.nodes[4] = {0.5, 1e-6, 0};
    const auto inside = m3dcheck::nodes_inside_edges(hanging);
    ASSERT_FALSE(inside.empty());
    EXPECT_EQ(inside.front().rfind("node 5 lies inside edge 1-2", 0), 0u) << inside.front();
    // A sliver of an outline meshed as one element: its tip of 1.4 degrees is the outline's own
    // corner and passes; its other corners (the flattest 177.7 degrees) are judged.
    m3dcheck::Mesh sharp;
    sharp.nodes = {{0, 0, 0}, {2, 0, 0}, {2, 0.01, 0}, {1, 0.025, 0}};
    sharp.node_names.assign(4, "N");
    sharp.elements = {{0, 1, 2, 3}};
    sharp.element_names = {"R1"};
    EXPECT_TRUE(m3dcheck::degenerate_elements(sharp, {0, 0, 1}, m3dcheck::MIN_CORNER_SINE, &worst).empty());
    EXPECT_NEAR(worst, 0.04, 0.001);
}
