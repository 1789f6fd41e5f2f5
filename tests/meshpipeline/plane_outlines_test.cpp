// Plain outlines the generator used to give up on: a short piece of a side at one step ("step
// size too large"), and rectangles and convex polygons with unequal steps that ended in an
// internal error of the six-node loops. Each meshes soundly, judged by the independent checker.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/m3dcheck/m3d_check.h"
#include "tests/meshpipeline/plane_run.h"

using namespace plane_run;

namespace {

struct Corner {
    Vec at;
    double step;  // of the side from this corner to the next
};

std::string outline_sur(const std::vector<Corner>& corners, double ref)
{
    std::vector<std::pair<std::string, Vec>> points;
    for (size_t k = 0; k < corners.size(); ++k)
        points.push_back({"P" + std::to_string(k + 1), corners[k].at});
    std::string sur = "Outline\nSTEP LINEAR\n" + points_text(points) + "CURVES\n", region;
    for (size_t k = 0; k < corners.size(); ++k) {
        char line[128];
        std::snprintf(line, sizeof line, "QL%zu P%zu P%zu STEP %.17g\n", k + 1, k + 1, (k + 1) % corners.size() + 1,
                      corners[k].step);
        sur += line;
        region += " QL" + std::to_string(k + 1);
    }
    char tail[64];
    std::snprintf(tail, sizeof tail, " REF %g\nEND\n", ref);
    return sur + "SUBREGIONS\nR1 PLANE" + region + tail;
}

void expect_sound(const std::string& name, const std::vector<Corner>& corners, double ref)
{
    std::vector<Vec> polygon;
    double area = 0;
    for (size_t k = 0; k < corners.size(); ++k) {
        const Vec& a = corners[k].at;
        const Vec& b = corners[(k + 1) % corners.size()].at;
        polygon.push_back(a);
        area += (a[0] * b[1] - b[0] * a[1]) / 2;
    }
    m3dcheck::Region region;
    region.boundaries = {m3dcheck::polygon(polygon)};
    region.area = area;
    MeshRun r;
    mesh_and_check(name, outline_sur(corners, ref), region, &r);
    EXPECT_GT(m3dcheck::min_corner_jacobian_ratio(r.mesh), 1e-3) << name;
}

}  // namespace

// 10 x 5, the top side cut into three curves with a short one between: where a slab's edge is
// a chain of members, a node a few millimetres to 0.15 m from the next. Every length at every
// place along the side, up to a few millimetres from either corner, at step 0.5 and 1.
TEST(PlaneOutlines, AShortPieceOfASideMeshes)
{
    const double lengths[] = {0.005, 0.01, 0.02, 0.05, 0.1, 0.15};
    // Where the piece ends; it starts `length` before.
    const double ends[] = {0.16, 0.3, 2.0, 5.01, 7.5, 9.9, 9.99};
    for (double step : {0.5, 1.0})
        for (double length : lengths)
            for (double at : ends) {
                char name[64];
                std::snprintf(name, sizeof name, "short_piece_%g_at_%g_step_%g", length, at, step);
                expect_sound(name,
                             {{{0, 0, 0}, step},
                              {{10, 0, 0}, step},
                              {{10, 5, 0}, step},
                              {{at, 5, 0}, step},
                              {{at - length, 5, 0}, step},
                              {{0, 5, 0}, step}},
                             0.25);
            }
}

// A short piece on the top side and one on the right side, near a corner of their own, in the
// middle of their sides, or a few centimetres either side of the corner they share.
TEST(PlaneOutlines, ShortPiecesOnTwoSidesMesh)
{
    struct Case {
        double length, top_end, right_start;  // the top piece ends at x = top_end, the right one starts at y
    };
    const Case cases[] = {{0.005, 2.0, 2.5},  {0.02, 5.01, 0.1},  {0.1, 0.3, 4.0},   {0.05, 9.5, 0.35},
                          {0.15, 0.16, 4.8},  {0.01, 7.5, 0.01},  {0.01, 9.95, 4.97}, {0.02, 9.9, 4.94}};
    for (double step : {0.5, 1.0})
        for (const Case& c : cases) {
            char name[80];
            std::snprintf(name, sizeof name, "short_pieces_%g_at_%g_and_%g_step_%g", c.length, c.top_end,
                          c.right_start, step);
            expect_sound(name,
                         {{{0, 0, 0}, step},
                          {{10, 0, 0}, step},
                          {{10, c.right_start, 0}, step},
                          {{10, c.right_start + c.length, 0}, step},
                          {{10, 5, 0}, step},
                          {{c.top_end, 5, 0}, step},
                          {{c.top_end - c.length, 5, 0}, step},
                          {{0, 5, 0}, step}},
                         0.25);
        }
}

// A short piece near each end of one side, at a step of 1.15: the repair of the poor elements
// beside the pieces slid interior nodes onto each other ("element is degenerate").
TEST(PlaneOutlines, ShortPiecesNearBothEndsOfASideMesh)
{
    const double w = 9.46804536308, h = 4.65718282538, step = 1.14749677599;
    expect_sound("short_pieces_near_both_ends",
                 {{{0, 0, 0}, step},
                  {{w, 0, 0}, step},
                  {{w, 0.159277902596, 0}, step},
                  {{w, 0.285130911705, 0}, step},
                  {{w, 4.58961051485, 0}, step},
                  {{w, 4.61705050673, 0}, step},
                  {{w, h, 0}, step},
                  {{0, h, 0}, step}},
                 0.25);
}

// Each ended in "Internal error (A) in loop_46()": a six-node loop whose straight nodes fit none
// of the fixed splits (a triangle with its nodes spread unevenly over its sides). The last four,
// rectangles at one step with a short piece of their top side, were refused (non-convex
// elements, or no division line).
TEST(PlaneOutlines, OutlinesWithUnequalStepsEndWithoutInternalErrors)
{
    auto rectangle = [](double w, double h, double s1, double s2, double s3, double s4) {
        return std::vector<Corner> {{{0, 0, 0}, s1}, {{w, 0, 0}, s2}, {{w, h, 0}, s3}, {{0, h, 0}, s4}};
    };
    auto short_piece = [](double w, double h, double from, double to, double step) {
        return std::vector<Corner> {{{0, 0, 0}, step},  {{w, 0, 0}, step},    {{w, h, 0}, step},
                                    {{to, h, 0}, step}, {{from, h, 0}, step}, {{0, h, 0}, step}};
    };
    struct Case {
        const char* name;
        std::vector<Corner> corners;
        double ref;
    };
    const std::vector<Case> cases = {
        {"rectangle_4.506_x_1.518", rectangle(4.506, 1.518, 1.38, 1.098, 0.4288, 0.6156), 0.3},
        {"rectangle_2.504_x_0.559", rectangle(2.503751, 0.558912, 0.9756, 1.0003, 0.1234, 0.5398), 0.2},
        {"rectangle_5.742_x_0.568", rectangle(5.74249, 0.568083, 0.4972, 0.213, 0.1844, 0.0914), 0.1},
        {"quadrilateral",
         {{{-1.334336, -3.161928, 0}, 0.4465},
          {{3.100541, -1.190669, 0}, 0.0712},
          {{2.264424, 1.628821, 0}, 0.4929},
          {{0.322553, 2.645799, 0}, 0.1173}},
         0.25},
        {"heptagon",
         {{{-2.325025, 0.101816, 0}, 0.0595},
          {{-2.164582, -1.015538, 0}, 0.3331},
          {{1.514122, 1.431616, 0}, 0.082},
          {{1.673022, 1.566875, 0}, 0.0804},
          {{-0.356192, 1.986961, 0}, 0.2138},
          {{-1.54708, 1.411202, 0}, 0.1555},
          {{-1.805606, 1.278521, 0}, 0.2806}},
         0.1},
        {"short_piece_3.681_x_3.552",
         short_piece(3.68062045174, 3.55224958229, 1.22391479655, 1.23228366569, 0.330241515564), 0.25},
        {"short_piece_3.572_x_3.342",
         short_piece(3.57169837788, 3.34217617337, 1.17674605103, 1.18842311752, 0.387703665485), 0.25},
        {"short_piece_2.354_x_2.067",
         short_piece(2.35372883377, 2.06696592691, 1.65509800188, 1.66314414188, 0.171984634306), 0.25},
        {"short_piece_3.814_x_2.071",
         short_piece(3.8136892544, 2.07135851665, 1.49402070848, 1.51893390011, 0.519861633617), 0.25},
    };
    for (const Case& c : cases)
        expect_sound(c.name, c.corners, c.ref);
}

// Thin strips whose long sides' steps differ 1:1.85 to 1:2.4 and exceed the width were refused
// (the generator cannot divide them); meshed again with the finer long side's step on both,
// they mesh, and the log says which steps changed.
TEST(PlaneOutlines, ThinStripsWithUnequalStepsMeshWithOneStep)
{
    struct Case {
        const char* name;
        double length, width, below, right, above, left;
    };
    for (const Case& c : {Case {"strip_1_to_1.85", 9.73190270174, 0.16539030733, 0.416645886503, 0.111980653546,
                                0.772416734363, 0.12293775773},
                          Case {"strip_1_to_2.4", 12, 0.3, 1.0, 0.2, 0.42, 0.25},
                          Case {"strip_1_to_3", 17.3, 0.51, 0.25, 0.3, 0.75, 0.3}}) {
        expect_sound(c.name,
                     {{{0, 0, 0}, c.below}, {{c.length, 0, 0}, c.right}, {{c.length, c.width, 0}, c.above},
                      {{0, c.width, 0}, c.left}},
                     0.25);
    }
    const MeshRun eased = mesh("strip_eased", outline_sur({{{0, 0, 0}, 0.416645886503},
                                                           {{9.73190270174, 0, 0}, 0.111980653546},
                                                           {{9.73190270174, 0.16539030733, 0}, 0.772416734363},
                                                           {{0, 0.16539030733, 0}, 0.12293775773}},
                                                          0.25));
    EXPECT_NE(eased.messages.find("Subregion R1 is meshed again with the step of its sides at most 0.416645886503, the "
                                  "finest of its long sides: QL3 0.772416734363 -> 0.416645886503;"),
              std::string::npos)
        << eased.messages.substr(eased.messages.size() > 3000 ? eased.messages.size() - 3000 : 0);
}
