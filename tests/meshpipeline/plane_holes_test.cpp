// Holes in PLANE subregions meshed end to end: the subregion cut along connectors into simply
// connected pieces that mesh into one conforming mesh.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/m3dcheck/m3d_check.h"
#include "tests/meshpipeline/plane_run.h"

using namespace plane_run;

namespace {

// The 3 x 3 square with the 1 x 1 hole at (1..2, 1..2); `hole` lists the hole's curves.
std::string square_with_hole(const std::string& hole_curves, const std::string& hole_line)
{
    // Both arguments must end in a newline, since the next section header or END is appended
    // straight after them. The hole's corners PH1 to PH4 run counterclockwise, and a caller
    // chooses the sense and order of the hole by the curves it names in hole_line.
    return "Square with a hole\nSTEP LINEAR\n" +
           points_text({{"P1", {0, 0, 0}},
                        {"P2", {3, 0, 0}},
                        {"P3", {3, 3, 0}},
                        {"P4", {0, 3, 0}},
                        {"PH1", {1, 1, 0}},
                        {"PH2", {2, 1, 0}},
                        {"PH3", {2, 2, 0}},
                        {"PH4", {1, 2, 0}}}) +
           "CURVES\nQL1 P1 P2 STEP 0.25\nQL2 P2 P3 STEP 0.25\nQL3 P3 P4 STEP 0.25\nQL4 P4 P1 STEP 0.25\n" + hole_curves +
           "SUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 REF 0.25\n" + hole_line + "END\n";
}

bool inside_box(const Vec& p, double x0, double y0, double x1, double y1)
{
    // The box is shrunk by the tolerance on each side, so nodes lying on the hole's own rim count
    // as outside. With the box 1..2, x = 1 fails the first test while x = 1.01 passes it.
    const double e = 1e-9;
    return p[0] > x0 + e && p[0] < x1 - e && p[1] > y0 + e && p[1] < y1 - e;
}

// No node and no element centre strictly inside the box.
void expect_box_empty(const m3dcheck::Mesh& mesh, double x0, double y0, double x1, double y1)
{
    // Nodes alone are not enough: an element spanning the whole hole can have its corners at
    // (1,1), (2,1), (2,2) and (1,2), none of them strictly inside. Its centre (1.5, 1.5) gives it
    // away in the second loop.
    for (const Vec& n : mesh.nodes)
        EXPECT_FALSE(inside_box(n, x0, y0, x1, y1)) << n[0] << " " << n[1];
    for (const auto& e : mesh.elements) {
        Vec c{0, 0, 0};
        // The centre is the mean of the corner nodes. Dividing by 4 relies on four node indices
        // per element, and the indices go into mesh.nodes unshifted, so they count from zero.
        for (int k : e)
            for (int a = 0; a < 3; ++a)
                c[a] += mesh.nodes[static_cast<size_t>(k)][a] / 4;
        EXPECT_FALSE(inside_box(c, x0, y0, x1, y1)) << c[0] << " " << c[1];
    }
}

}  // namespace

TEST(PlaneHoles, SquareWithASquareHoleInEitherSenseAndOrder)
{
    // Both cases share these curves, which run counterclockwise. Only the hole line differs, so
    // the second case shows that neither the listed order nor the starting curve matters.
    const std::string hole_curves = "QLH1 PH1 PH2 STEP 0.25\nQLH2 PH2 PH3 STEP 0.25\nQLH3 PH3 PH4 STEP 0.25\nQLH4 PH4 PH1 STEP 0.25\n";
    const struct {
        const char* name;
        std::string hole_line;
    } cases[] = {
        {"hole_ccw", "HOLE1 QLH1 QLH2 QLH3 QLH4\n"},
        {"hole_cw_shuffled", "HOLE1 QLH4 QLH2 QLH1 QLH3\n"},
    };
    for (const auto& c : cases) {
        m3dcheck::Region region;
        region.boundaries = {m3dcheck::polygon({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}}),
                             m3dcheck::polygon({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}})};
        // The 3 x 3 square less the 1 x 1 hole: 9 - 1.
        region.area = 8;
        region.named_points = {{"PH1", {1, 1, 0}}, {"PH2", {2, 1, 0}}, {"PH3", {2, 2, 0}}, {"PH4", {1, 2, 0}},
                               {"P1", {0, 0, 0}}, {"P3", {3, 3, 0}}};
        // The run is kept beside the report because the checks below count edges and look at nodes
        // and element names in the mesh itself.
        MeshRun r;
        m3dcheck::Report report = mesh_and_check(c.name, square_with_hole(hole_curves, c.hole_line), region, &r);
        EXPECT_EQ(report.boundary_loops, 2) << c.name;
        // A side of length 3 at step 0.25 gives 3 / 0.25 = 12 edges. An exact count shows that
        // cutting the subregion into pieces neither adds nodes to the outline nor drops them.
        for (const auto& side : region.boundaries[0])
            EXPECT_EQ(m3dcheck::boundary_edges_on(r.mesh, side, 1e-9), 12) << c.name;
        // The same for the hole, whose sides have length 1: 1 / 0.25 = 4 edges each.
        for (const auto& side : region.boundaries[1])
            EXPECT_EQ(m3dcheck::boundary_edges_on(r.mesh, side, 1e-9), 4) << c.name;
        expect_box_empty(r.mesh, 1, 1, 2, 2);
        // The subregion is meshed in pieces, but its elements must carry the name given in the
        // input, not that of a piece.
        for (const auto& n : r.mesh.element_names)
            EXPECT_EQ(n, "R1") << c.name;
    }
}

TEST(PlaneHoles, TwoSquareHolesGiveThreePieces)
{
    // Hole HA names its curves in the order they run and HB names them backwards, so one subregion
    // holds holes listed in opposite orders.
    const std::string sur = "Two holes\nSTEP LINEAR\n" +
                            points_text({{"P1", {0, 0, 0}},  {"P2", {6, 0, 0}},  {"P3", {6, 3, 0}},  {"P4", {0, 3, 0}},
                                         {"PA1", {1, 1, 0}}, {"PA2", {2, 1, 0}}, {"PA3", {2, 2, 0}}, {"PA4", {1, 2, 0}},
                                         {"PB1", {4, 1, 0}}, {"PB2", {5, 1, 0}}, {"PB3", {5, 2, 0}}, {"PB4", {4, 2, 0}}}) +
                            "CURVES\nQL1 P1 P2 STEP 0.25\nQL2 P2 P3 STEP 0.25\nQL3 P3 P4 STEP 0.25\nQL4 P4 P1 STEP 0.25\n"
                            "QLA1 PA1 PA2 STEP 0.25\nQLA2 PA2 PA3 STEP 0.25\nQLA3 PA3 PA4 STEP 0.25\nQLA4 PA4 PA1 STEP 0.25\n"
                            "QLB1 PB1 PB2 STEP 0.25\nQLB2 PB2 PB3 STEP 0.25\nQLB3 PB3 PB4 STEP 0.25\nQLB4 PB4 PB1 STEP 0.25\n"
                            "SUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 REF 0.25\nHA QLA1 QLA2 QLA3 QLA4\n"
                            "HB QLB4 QLB3 QLB2 QLB1\nEND\n";
    m3dcheck::Region region;
    region.boundaries = {m3dcheck::polygon({{0, 0, 0}, {6, 0, 0}, {6, 3, 0}, {0, 3, 0}}),
                         m3dcheck::polygon({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}}),
                         m3dcheck::polygon({{4, 1, 0}, {5, 1, 0}, {5, 2, 0}, {4, 2, 0}})};
    // The 6 x 3 rectangle less two unit holes.
    region.area = 18 - 2;
    region.named_points = {{"PA1", {1, 1, 0}}, {"PB3", {5, 2, 0}}};
    MeshRun r;
    m3dcheck::Report report = mesh_and_check("two_holes", sur, region, &r);
    // One loop for the outline and one for each of the two holes.
    EXPECT_EQ(report.boundary_loops, 3);
    expect_box_empty(r.mesh, 1, 1, 2, 2);
    expect_box_empty(r.mesh, 4, 1, 5, 2);
    // The pieces are numbered in the messages, so finding the third and not the fourth pins the
    // count at three. The space after the number is part of the text searched for.
    EXPECT_NE(r.messages.find(" ** Meshing subregion Rpa00003 "), std::string::npos);
    EXPECT_EQ(r.messages.find(" ** Meshing subregion Rpa00004 "), std::string::npos);
}

TEST(PlaneHoles, CircularHoleOfTwoArcs)
{
    // The hole is the unit circle about the origin, made of two half circles. Each C line gives
    // the start, a point midway and the end, and the second arc ends where the first began.
    const std::string sur = "Circular hole\nSTEP LINEAR\n" +
                            points_text({{"P1", {-2, -2, 0}}, {"P2", {2, -2, 0}}, {"P3", {2, 2, 0}}, {"P4", {-2, 2, 0}},
                                         {"PC1", {1, 0, 0}}, {"PM1", {0, 1, 0}}, {"PC2", {-1, 0, 0}}, {"PM2", {0, -1, 0}}}) +
                            "CURVES\nQL1 P1 P2 STEP 0.25\nQL2 P2 P3 STEP 0.25\nQL3 P3 P4 STEP 0.25\nQL4 P4 P1 STEP 0.25\n"
                            "C1 PC1 PM1 PC2 STEP 0.2\nC2 PC2 PM2 PC1 STEP 0.2\n"
                            "SUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 REF 0.25\nH1 C1 C2\nEND\n";
    // The expected area depends on where the nodes fall on the circle, so the input is meshed once
    // here to measure the hole and again at the end for the check against the region.
    MeshRun r = mesh("circular_hole", sur);
    // A failed run ends the test here, as everything below needs the nodes. Only the last 3000
    // characters of the messages are shown; the size is compared first because subtracting from a
    // shorter unsigned length would wrap round.
    ASSERT_EQ(r.result, 0) << r.messages.substr(r.messages.size() > 3000 ? r.messages.size() - 3000 : 0);
    // Each rim node is kept with its angle about the origin, which serves as the sort key.
    std::vector<std::pair<double, Vec>> rim;
    for (const auto& p : r.mesh.nodes) {
        const double rad = std::hypot(p[0], p[1]);
        EXPECT_FALSE(rad < 1 - 1e-9) << p[0] << " " << p[1];
        if (std::fabs(rad - 1) < 1e-9)
            rim.push_back({std::atan2(p[1], p[0]), p});
    }
    // The nodes come in mesh order, while the area sum below needs them in order round the circle.
    // Sorting by the angle from atan2 gives a counterclockwise walk, so the area comes out
    // positive.
    std::sort(rim.begin(), rim.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    double hole_area = 0;
    // Shoelace sum over the polygon of rim nodes, with the modulo closing it from the last node to
    // the first. Element edges are straight chords, so the hole in the mesh is this polygon and
    // not the disc: 32 even nodes would give about 3.121 instead of pi, too large a difference to
    // ignore in an area check.
    for (size_t k = 0; k < rim.size(); ++k) {
        const Vec& a = rim[k].second;
        const Vec& b = rim[(k + 1) % rim.size()].second;
        hole_area += 0.5 * (a[0] * b[1] - b[0] * a[1]);
    }
    // The quotient is about 31.4, so the bound leaves room for rounding of the steps while still
    // catching a rim much coarser than asked for.
    EXPECT_GT(rim.size(), 25u);  // 2 pi / 0.2
    m3dcheck::Region region;
    region.boundaries = {m3dcheck::polygon({{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}}),
                         {m3dcheck::arc({1, 0, 0}, {-1, 0, 0}, {0, 0, 0}), m3dcheck::arc({-1, 0, 0}, {1, 0, 0}, {0, 0, 0})}};
    // The 4 x 4 square less the polygon measured above.
    region.area = 16 - hole_area;
    region.named_points = {{"PM1", {0, 1, 0}}, {"PM2", {0, -1, 0}}, {"PC1", {1, 0, 0}}};
    m3dcheck::Report report = mesh_and_check("circular_hole", sur, region);
    EXPECT_EQ(report.boundary_loops, 2);
}

TEST(PlaneHoles, TwoInternalPointsWithOverlappingRadii)
{
    // The points lie 1 apart and each has radius 0.8, so on the line between them the two ranges
    // overlap from x = 1.7 to x = 2.3.
    const std::string sur = "Two refined points\nSTEP LINEAR\n" +
                            points_text({{"P1", {0, 0, 0}}, {"P2", {4, 0, 0}}, {"P3", {4, 4, 0}}, {"P4", {0, 4, 0}}}) +
                            "PINT1 1.5 2 0 R1 STEP 0.1 RAD 0.8\nPINT2 2.5 2 0 R1 STEP 0.1 RAD 0.8\n"
                            "CURVES\nQL1 P1 P2 STEP 0.5\nQL2 P2 P3 STEP 0.5\nQL3 P3 P4 STEP 0.5\nQL4 P4 P1 STEP 0.5\n"
                            "SUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 REF 0.25\nEND\n";
    m3dcheck::Region region;
    region.boundaries = {m3dcheck::polygon({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}})};
    // The input has no holes, so the full 4 x 4 square must be covered, the surroundings of both
    // points included.
    region.area = 16;
    region.named_points = {{"PINT1", {1.5, 2, 0}}, {"PINT2", {2.5, 2, 0}}};
    mesh_and_check("two_refined_points", sur, region);
}

TEST(PlaneHoles, FailuresStopWithTheirMessagesAndNoMesh)
{
    const std::string outer = "CURVES\nQL1 P1 P2 STEP 0.25\nQL2 P2 P3 STEP 0.25\nQL3 P3 P4 STEP 0.25\nQL4 P4 P1 STEP 0.25\n";
    // Only the hole's corners take z; the outline stays at z = 0. A nonzero z therefore lifts the
    // hole off the subregion's plane, as the third case needs.
    auto square = [](double x0, double y0, double x1, double y1, double z) {
        return points_text({{"P1", {0, 0, 0}}, {"P2", {3, 0, 0}}, {"P3", {3, 3, 0}}, {"P4", {0, 3, 0}},
                            {"PH1", {x0, y0, z}}, {"PH2", {x1, y0, z}}, {"PH3", {x1, y1, z}}, {"PH4", {x0, y1, z}}});
    };
    auto hole_curves = [](double step) {
        // std::to_string writes six decimals, enough for the steps used here: 0.005 becomes
        // 0.005000. A step below about 0.0000005 would be written as zero.
        const std::string s = " STEP " + std::to_string(step) + "\n";
        return "QLH1 PH1 PH2" + s + "QLH2 PH2 PH3" + s + "QLH3 PH3 PH4" + s + "QLH4 PH4 PH1" + s;
    };
    // Thirty holes fill the subregion's list; the internal point's square would be the 31st.
    std::string many_points = "PINT1 2.5 2.5 0 R1 STEP 0.05 RAD 0.2\n", many_curves, many_holes;
    // The holes are small triangles in a row, 0.04 wide and 0.09 apart from start to start, so
    // gaps of 0.05 keep them separate. The last starts at 0.2 + 0.09 * 29 = 2.81 and ends at 2.85,
    // still inside the 3 x 3 outline and well below the internal point at y = 2.5.
    for (int k = 0; k < 30; ++k) {
        const double x = 0.2 + 0.09 * k;
        const std::string n = std::to_string(k);
        char buf[256];
        std::snprintf(buf, sizeof buf, "PA%s %g 0.2 0\nPB%s %g 0.2 0\nPC%s %g 0.25 0\n", n.c_str(), x, n.c_str(),
                      x + 0.04, n.c_str(), x + 0.02);
        many_points += buf;
        many_curves += "QLA" + n + " PA" + n + " PB" + n + " STEP 0.02\nQLB" + n + " PB" + n + " PC" + n +
                       " STEP 0.02\nQLC" + n + " PC" + n + " PA" + n + " STEP 0.02\n";
        many_holes += "H" + n + " QLA" + n + " QLB" + n + " QLC" + n + "\n";
    }
    struct Case {
        const char* name;
        std::string sur;
        std::vector<std::string> messages;  // in order
    } cases[] = {
        {"no_connector_pair",
         "Tiny hole\nSTEP LINEAR\n" + square(1.49, 1.49, 1.51, 1.51, 0) + outer + hole_curves(0.005) +
             "SUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 REF 0.25\nH1 QLH1 QLH2 QLH3 QLH4\nEND\n",
         // The first run's failure is held while another cut may give the mesh, then shown.
         {" Other cuts between the holes and the outline of their subregion are tried.\n",
          "   cut 1, sides cut every 2 steps ...\n",
          "No possible connector pairs \nfrom corner of hole[1]=H1 (patch[1]=R1)  (Total num_holes =1)\n",
          "Unsuccessful completion of MC_planar_processing():\n   num_possible_connector_pairs=0\n",
          "Consider step size variations.\n", "Unsuccessful return from MC_planar_processing() into TESSALIN\n",
          " No other cut between the holes and the outline gave a mesh either (1 tried).\n",
          "The holes could not be joined to the outline of their subregion with these steps."}},
        {"hole_in_bilinear",
         "Bilinear\nSTEP LINEAR\n" + square(1, 1, 2, 2, 0) + outer + hole_curves(0.25) +
             "SUBREGIONS\nR1 BILINEAR EDGE QL1 EDGE QL2 EDGE QL3 EDGE QL4 REF 0.25\nH1 QLH1 QLH2 QLH3 QLH4\nEND\n",
         {"Input data error: subregion R1 has hole H1,\n    but holes are allowed in PLANE subregions only.\n",
          "Unsuccessful return from MC_planar_processing() into TESSALIN\n"}},
        {"hole_off_the_plane",
         "Off plane\nSTEP LINEAR\n" + square(1, 1, 2, 2, 0.5) + outer + hole_curves(0.25) +
             "SUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 REF 0.25\nH1 QLH1 QLH2 QLH3 QLH4\nEND\n",
         {"is not plane"}},
        {"hole_31_from_internal_point",
         "Thirty holes\nSTEP LINEAR\n" + points_text({{"P1", {0, 0, 0}}, {"P2", {3, 0, 0}}, {"P3", {3, 3, 0}}, {"P4", {0, 3, 0}}}) +
             many_points + outer + many_curves + "SUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 REF 0.25\n" + many_holes + "END\n",
         {"Increase MAX_HOLES_PER_SUBREGION"}},
    };
    for (const Case& c : cases) {
        MeshRun r = mesh(c.name, c.sur);
        EXPECT_EQ(r.result, 1) << c.name;
        EXPECT_FALSE(r.has_m3d) << c.name;
        // Each search starts where the previous match ended, so the messages must appear in the
        // listed order without overlapping. After a miss the position stays put, and the remaining
        // messages are still looked for.
        size_t at = 0;
        for (const auto& m : c.messages) {
            size_t found = r.messages.find(m, at);
            EXPECT_NE(found, std::string::npos) << c.name << ": " << m << "\n"
                                                << r.messages.substr(r.messages.size() > 2500 ? r.messages.size() - 2500 : 0);
            if (found != std::string::npos)
                at = found + m.size();
        }
        // The runs along other cuts that failed too keep their messages to themselves.
        const size_t first = r.messages.find(c.messages.front());
        // If the first message is absent, first is npos and adding 1 wraps it to 0. The search
        // then covers the whole text and again finds nothing, so the absence is reported by the
        // loop above and not here.
        EXPECT_EQ(r.messages.find(c.messages.front(), first + 1), std::string::npos) << c.name;
    }
}

// Other cuts between a hole and its outline are tried only where the failure lies in the holed
// subregion: a failure in another one is the same along every cut.
TEST(PlaneHoles, AFailureAwayFromTheHolesIsNotRetried)
{
    // R2 names only three edges, leaving out QL2, the side it would share with R1. R1 and its hole
    // have the same sizes and steps as in the square that meshes above, so the failure comes from
    // R2.
    const std::string sur = "Holed square and a bad neighbour\nSTEP LINEAR\n" +
                            points_text({{"P1", {0, 0, 0}}, {"P2", {3, 0, 0}}, {"P3", {3, 3, 0}}, {"P4", {0, 3, 0}},
                                         {"PH1", {1, 1, 0}}, {"PH2", {2, 1, 0}}, {"PH3", {2, 2, 0}}, {"PH4", {1, 2, 0}},
                                         {"P5", {6, 0, 0}}, {"P6", {6, 3, 0}}}) +
                            "CURVES\nQL1 P1 P2 STEP 0.25\nQL2 P2 P3 STEP 0.25\nQL3 P3 P4 STEP 0.25\nQL4 P4 P1 STEP 0.25\n"
                            "QLH1 PH1 PH2 STEP 0.25\nQLH2 PH2 PH3 STEP 0.25\nQLH3 PH3 PH4 STEP 0.25\nQLH4 PH4 PH1 STEP 0.25\n"
                            "QL5 P2 P5 STEP 0.25\nQL6 P5 P6 STEP 0.25\nQL7 P6 P3 STEP 0.25\n"
                            "SUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 REF 0.25\nH1 QLH1 QLH2 QLH3 QLH4\n"
                            "R2 BILINEAR EDGE QL5 EDGE QL6 EDGE QL7 REF 0.25\nEND\n";
    MeshRun r = mesh("failure_beside_a_hole", sur);
    EXPECT_EQ(r.result, 1);
    EXPECT_FALSE(r.has_m3d);
    EXPECT_NE(r.messages.find("Subregion R2 cannot be meshed"), std::string::npos) << r.messages;
    // This is the opening of the notice that other cuts are being tried, so its absence shows that
    // no retry began.
    EXPECT_EQ(r.messages.find("Other cuts between the holes"), std::string::npos);
    // The first and last places of the text coincide only if it does not occur twice, so R2 was
    // not meshed a second time.
    EXPECT_EQ(r.messages.find(" ** Meshing subregion R2 "), r.messages.rfind(" ** Meshing subregion R2 "));
}
