// Rectangles with a square or round hole near a side, or with steps of the hole and of the sides
// far apart, that the generator used to refuse ("step size too large", a non-convex element at
// the check): the shortest cuts from the hole to the outline left pieces that cannot mesh. Each
// meshes soundly now, judged by the independent checker.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/m3dcheck/m3d_check.h"
#include "tests/meshpipeline/plane_run.h"

using namespace plane_run;

namespace {

struct HoledRectangle {
    const char* name;
    double width, height;
    double side_steps[4];         // bottom, right, top, left
    std::vector<Vec> hole;        // a square's corners, or the ends and middles of a circle's arcs
    std::vector<double> hole_steps;  // a square's four sides, or one step for every arc
    bool round;
};

std::string sur_of(const HoledRectangle& c)
{
    std::vector<std::pair<std::string, Vec>> points = {
        {"P1", {0, 0, 0}}, {"P2", {c.width, 0, 0}}, {"P3", {c.width, c.height, 0}}, {"P4", {0, c.height, 0}}};
    for (size_t k = 0; k < c.hole.size(); ++k)
        points.push_back({"P" + std::to_string(k + 5), c.hole[k]});
    std::string curves = "CURVES\n", hole = "H1";
    char line[128];
    for (int k = 0; k < 4; ++k) {
        std::snprintf(line, sizeof line, "QL%d P%d P%d STEP %.17g\n", k + 1, k + 1, (k + 1) % 4 + 1, c.side_steps[k]);
        curves += line;
    }
    const int n = static_cast<int>(c.hole.size());
    if (c.round) {
        for (int k = 0; k < n / 2; ++k) {
            std::snprintf(line, sizeof line, "C%d P%d P%d P%d STEP %.17g\n", k + 5, 2 * k + 5, 2 * k + 6,
                          (2 * k + 2) % n + 5, c.hole_steps[0]);
            curves += line;
            hole += " C" + std::to_string(k + 5);
        }
    } else {
        for (int k = 0; k < 4; ++k) {
            std::snprintf(line, sizeof line, "QL%d P%d P%d STEP %.17g\n", k + 5, k + 5, (k + 1) % 4 + 5,
                          c.hole_steps[static_cast<size_t>(k)]);
            curves += line;
            hole += " QL" + std::to_string(k + 5);
        }
    }
    return std::string("Holed rectangle\nSTEP LINEAR\n") + points_text(points) + curves +
           "SUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 REF 0.25\n" + hole + "\nEND\n";
}

void expect_sound(const HoledRectangle& c)
{
    const std::string sur = sur_of(c);
    MeshRun r = mesh(c.name, sur);
    ASSERT_EQ(r.result, 0) << c.name << "\n" << r.messages.substr(r.messages.size() > 3000 ? r.messages.size() - 3000 : 0);
    m3dcheck::Region region;
    region.boundaries = {m3dcheck::polygon({{0, 0, 0}, {c.width, 0, 0}, {c.width, c.height, 0}, {0, c.height, 0}})};
    region.area = c.width * c.height;
    const size_t n = c.hole.size();
    if (c.round) {
        const Vec& a = c.hole[0];
        const Vec& b = c.hole[n / 2];
        const Vec centre = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, 0};
        std::vector<m3dcheck::Segment> loop;
        for (size_t k = 0; k < n; k += 2)
            loop.push_back(m3dcheck::arc(c.hole[k], c.hole[(k + 2) % n], centre));
        region.boundaries.push_back(loop);
        region.area -= circle_polygon_area(r.mesh, centre, std::hypot(a[0] - centre[0], a[1] - centre[1]));
    } else {
        region.boundaries.push_back(m3dcheck::polygon(c.hole));
        region.area -= std::fabs(c.hole[2][0] - c.hole[0][0]) * std::fabs(c.hole[2][1] - c.hole[0][1]);
    }
    const m3dcheck::Report report = mesh_and_check(c.name, sur, region);
    EXPECT_EQ(report.boundary_loops, 2) << c.name;
    EXPECT_GT(m3dcheck::min_corner_jacobian_ratio(r.mesh), 1e-3) << c.name;
}

}  // namespace

// From the random sweep of bench/meshsweep (seed 108): a hole half a step or less from a side
// with a step of 1.2 to 2.3 beside a hole of 0.1 to 0.6.
TEST(PlaneHoledRectangles, HolesNearASideWithUnequalStepsMesh)
{
    const std::vector<HoledRectangle> cases = {
        {"square_hole_near_the_bottom",
         2.63884172414, 1.46567573801, {0.733224702595, 0.287161100858, 1.55506333603, 1.04661925366},
         {{1.04341266723, 0.323967409663, 0}, {1.04341266723, 0.63587210205, 0}, {1.35531735961, 0.63587210205, 0},
          {1.35531735961, 0.323967409663, 0}},
         {0.301087110339, 0.31167889674, 0.617494981759, 0.328856001829}, false},
        {"square_hole_near_the_left",
         4.71776330293, 4.17405531066, {1.57661075548, 2.16224093595, 2.30762223216, 0.63636681964},
         {{0.952719646581, 1.26907590361, 0}, {0.952719646581, 2.89927249638, 0}, {2.58291623934, 2.89927249638, 0},
          {2.58291623934, 1.26907590361, 0}},
         {0.466257523767, 0.486594906624, 0.359514510373, 1.09534838965}, false},
        {"two_arcs_near_the_right",
         4.1473080543, 3.15507000669, {1.65949589996, 0.402721260714, 0.581600934571, 1.23182786478},
         {{3.54437083915, 1.57296375841, 0}, {2.80915021194, 2.30818438562, 0}, {2.07392958473, 1.57296375841, 0},
          {2.80915021194, 0.837743131199, 0}},
         {0.594900061927}, true},
        {"two_arcs_fine_hole",
         3.62856750588, 2.29046378328, {0.563538674047, 0.412908831587, 1.51018171955, 1.83685537132},
         {{2.24664522391, 1.15357663711, 0}, {1.75739754124, 1.64282431978, 0}, {1.26814985857, 1.15357663711, 0},
          {1.75739754124, 0.664328954439, 0}},
         {0.0972768544106}, true},
        {"four_arcs_fine_hole",
         4.01815126931, 2.0918016402, {1.63814721395, 0.455375834701, 1.03433350107, 1.21736254827},
         {{2.33325077559, 1.42509959689, 0}, {2.20851556049, 1.72623704488, 0}, {1.9073781125, 1.85097225998, 0},
          {1.60624066451, 1.72623704488, 0}, {1.48150544941, 1.42509959689, 0}, {1.60624066451, 1.1239621489, 0},
          {1.9073781125, 0.999226933804, 0}, {2.20851556049, 1.1239621489, 0}},
         {0.112881653884}, true},
        {"four_arcs_near_the_right",
         2.89752748822, 2.79208448363, {1.18833401973, 0.294716175119, 0.819862563344, 1.04520523819},
         {{2.30588880561, 1.45923989227, 0}, {2.1280636958, 1.88854768409, 0}, {1.69875590398, 2.0663727939, 0},
          {1.26944811216, 1.88854768409, 0}, {1.09162300235, 1.45923989227, 0}, {1.26944811216, 1.02993210045, 0},
          {1.69875590398, 0.85210699064, 0}, {2.1280636958, 1.02993210045, 0}},
         {0.545050690165}, true},
    };
    for (const HoledRectangle& c : cases)
        expect_sound(c);
}
