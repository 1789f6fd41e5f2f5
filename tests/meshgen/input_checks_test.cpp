#include "meshgen/input_checks.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/meshgen/message_capture.h"
#include "tests/meshgen/sur_model.h"

using namespace tessaline;
using tessaline_test::MessageCapture;
using tessaline_test::SQUARE_POINTS_AND_CURVES;
using tessaline_test::SurModel;

namespace {

const std::string SQUARE = SQUARE_POINTS_AND_CURVES;

std::string with(const std::string& points_and_curves, const std::string& subregions)
{
    return "T\n" + points_and_curves + "SUBREGIONS\n" + subregions + "END\n";
}

// Signed boundary of patch j as "QL1 -QL2 ...".
std::string boundary(const SurModel& m, int j)
{
    std::string s;
    const Patch& p = m.patches[j];
    for (int k = 1; k <= p.num_curves; ++k) {
        if (!s.empty())
            s += ' ';
        if (p.curves_id[k] < 0)
            s += '-';
        s += m.curves[std::abs(p.curves_id[k])].name;
        EXPECT_STREQ(p.curves_name[k], m.curves[std::abs(p.curves_id[k])].name);
    }
    return s;
}

std::string edges(const Patch& p)
{
    std::string s;
    for (int e = 1; e <= p.num_edges; ++e)
        s += std::to_string(p.curves_per_edge[e]);
    return s;
}

}  // namespace

TEST(InputChecks, ModelErrors)
{
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"point twice", with("POINTS\nP1 0 0 0\nP2 1 0 0\nP1 2 0 0\nCURVES\nQL1 P1 P2 STEP 1\n", "R1 PLANE QL1 REF 0\n"),
         " Input data error: point P1 encountered twice.\n"},
        {"points coincide", with("POINTS\nP1 0 0 0\nP2 1 0 0\nP3 1.000001 0 0\nCURVES\nQL1 P1 P2 STEP 1\n",
                                 "R1 PLANE QL1 REF 0\n"),
         " Input data error: points P2 and P3 coincide.\n"},
        {"PINTs coincide", with("POINTS\nP1 0 0 0\nPINT1 1 1 0\nPINT2 1 1 0\nCURVES\nQL1 P1 PINT1 STEP 1\n",
                                "R1 PLANE QL1 REF 0\n"),
         " Input data error: PINT-points PINT1 and PINT2 coincide.\n"},
        {"curve twice", with(SQUARE + "QL1 P1 P3 STEP 1\n", "R1 PLANE QL1 QL2 QL3 QL4 REF 0\n"),
         " Input data error: curve QL1 encountered twice.\n"},
        {"short arc", with(SQUARE + "C1 P1 P2 STEP 1\n", "R1 PLANE QL1 QL2 QL3 QL4 REF 0\n"),
         " Input data error:   arc curve C1 contains less than 3 points.\n"},
        {"short Q curve", with(SQUARE + "Q1 P1 P2 P3 STEP 1\n", "R1 PLANE QL1 QL2 QL3 QL4 REF 0\n"),
         " Input data error:   general Q-type curve Q1 contains less than 4 points.\n"},
        {"point twice in curve", with(SQUARE + "Q1 P1 P2 P3 P2 STEP 1\n", "R1 PLANE QL1 QL2 QL3 QL4 REF 0\n"),
         " Input data error in curve Q1: point P2 encountered twice.\n"},
        {"REV edges", with(SQUARE, "R1 REV EDGE QL1 EDGE QL2 EDGE QL3 REF 0\n"),
         " Input data error: patch R1 of REV type\n   has 3 edges (must have 4).\n"},
        {"REV arcs", with(SQUARE, "R1 REV EDGE QL1 EDGE QL2 EDGE QL3 EDGE QL4 REF 0\n"),
         " Input data error: patch R1 of REV type\n   has 0 'C'-type edges only    (must have at least 2).\n"},
        {"boundary curve twice", with(SQUARE, "R1 PLANE QL1 QL2 QL3 QL1 REF 0\n"),
         " Input data error in patch R1: curve QL1 encountered twice.\n"},
        {"unknown point", with(SQUARE + "QL5 P1 P9 STEP 1\n", "R1 PLANE QL1 QL2 QL3 QL4 REF 0\n"),
         "Cannot locate point P9 in array points[]\n"},
        {"unknown boundary curve", with(SQUARE, "R1 PLANE QL1 QL2 QL3 QL9 REF 0\n"),
         "Cannot locate curve QL9 in array curves[]\n"},
        {"closed edge", with(SQUARE + "QL5 P1 P3 STEP 1\n", "R1 EDGE QL1 QL2 QL3 QL4 EDGE QL5 REF 0\n"),
         " Input data error: patch R1, edge 1:\n    no curve to be identified as the first\n    in this edge.\n"},
        {"broken chain", with("POINTS\nP1 0 0 0\nP2 1 0 0\nP3 1 1 0\nP4 0 1 0\nCURVES\nQL1 P1 P4 STEP 1\nQL2 P2 P3 "
                              "STEP 1\nQL3 P1 P2 STEP 1\n",
                              "R1 EDGE QL1 QL2 EDGE QL3 REF 0\n"),
         " Error in input_data_preprocessor():\n patch R1, edge 1: no last point found.\n next_point=4: P4\n  "
         "idp_second=2\n"},
        {"branching edge", with(SQUARE + "QL5 P2 P4 STEP 1\n", "R1 EDGE QL1 QL2 QL5 EDGE QL3 QL4 REF 0\n"),
         "In INTERPRO: Input data error in patch R1, edge 1:\n   point P2 encountered more than twice.\n"},
    };
    for (const auto& c : cases) {
        MessageCapture messages;
        SurModel m;
        EXPECT_EQ(m.read_and_prepare(c.text), 0) << c.what;
        EXPECT_TRUE(messages.contains(c.message)) << c.what << "\n--- got:\n" << MessageCapture::text();
    }
}

TEST(InputChecks, PassingModelIsNumberedAndWarnsAboutLongArcs)
{
    MessageCapture messages;
    SurModel m;
    std::string text = with("POINTS\nP1 0 0 0\nP2 1 0 0\nP3 1 1 0\nP4 0 1 0\nPINT1 0 0 0\nP5 0.5 -0.2 0\nCURVES\n"
                            "C1 P1 P5 P2 P3 STEP 1\nQL2 P3 P4 STEP 1\nQL3 P4 P1 STEP 1\n",
                            "R1 PLANE C1 QL2 QL3 REF 0\n");
    ASSERT_EQ(m.read_and_prepare(text), 1) << MessageCapture::text();
    EXPECT_TRUE(messages.contains("Input data (in INPREPR1): arc C1\n   defined by 4 points; must be 3\n"));
    EXPECT_EQ(m.points[5].index, 5);
    EXPECT_EQ(m.curves[2].points_id[1], 3);
    EXPECT_EQ(m.curves[1].second_point[1], -0.2);
    EXPECT_STREQ(m.curves[1].second_point_name, "P5");
    EXPECT_STREQ(m.curves[3].name_original, "QL3");
    EXPECT_STREQ(m.patches[1].name_original, "R1");
    EXPECT_EQ(m.patches[1].num_edges_original, 1);
    EXPECT_EQ(m.patches[1].preprocessed_mark, PREPROCESSED_MARK);
    EXPECT_TRUE(messages.contains(" ... checking points: stage 1 ...\n ... checking points: stage 2 ...\n ... checking "
                                  "curves: stage 1 ...\n ... checking curves: stage 2 ...\n ... checking subregions ...\n"));
}

TEST(InputChecks, EdgesAreChainedAndJoinedIntoOneLoop)
{
    // A hexagon-like loop: QL1 P1-P2, QL2 P2-P3, QL3 P3-P4, QL4 P4-P1 and extra points on the sides.
    const std::string pc = "POINTS\nP1 0 0 0\nP2 1 0 0\nP3 1 1 0\nP4 0 1 0\nP5 2 0 0\nP6 2 1 0\nCURVES\n"
                           "QL1 P1 P2 STEP 1\nQL2 P2 P5 STEP 1\nQL3 P5 P6 STEP 1\nQL4 P6 P3 STEP 1\nQL5 P3 P4 STEP 1\n"
                           "QL6 P4 P1 STEP 1\nQL7 P3 P2 STEP 1\n";
    struct Case {
        const char* subregion;
        const char* expected;
        const char* per_edge;
    } cases[] = {
        {"R1 PLANE QL1 QL2 QL3 QL4 QL5 QL6 REF 0\n", "QL1 QL2 QL3 QL4 QL5 QL6", "6"},
        {"R1 PLANE QL3 QL1 QL2 QL6 QL5 QL4 REF 0\n", "QL3 QL4 QL5 QL6 QL1 QL2", "6"},
        // Edge curves entered shuffled and reversed come out chained with signs.
        {"R1 EDGE QL3 QL1 QL2 EDGE QL4 EDGE QL5 EDGE QL6 REF 0\n", "QL1 QL2 QL3 QL4 QL5 QL6", "3111"},
        // Edges given around the loop as 1, 3, 2, 4.
        {"R1 EDGE QL1 QL2 EDGE QL5 EDGE QL3 QL4 EDGE QL6 REF 0\n", "QL1 QL2 QL3 QL4 QL5 QL6", "2211"},
        // An edge that runs against the loop is turned round.
        {"R1 EDGE QL1 EDGE QL6 EDGE QL5 EDGE QL2 QL3 QL4 REF 0\n", "QL1 QL2 QL3 QL4 QL5 QL6", "1311"},
    };
    for (const Case& c : cases) {
        MessageCapture messages;
        SurModel m;
        ASSERT_EQ(m.read_and_prepare(with(pc, c.subregion)), 1) << c.subregion << MessageCapture::text();
        EXPECT_EQ(boundary(m, 1), c.expected) << c.subregion;
        if (*c.per_edge) {
            EXPECT_EQ(edges(m.patches[1]), c.per_edge) << c.subregion;
        }
        // A second run leaves the loop as it is.
        ASSERT_EQ(input_data_preprocessor(m.num_points, m.points, m.num_patches, m.patches, m.num_curves, m.curves), 1);
        EXPECT_EQ(boundary(m, 1), c.expected) << c.subregion;
    }
}

TEST(InputChecks, ReversedCurvesGetNegativeSigns)
{
    MessageCapture messages;
    SurModel m;
    const std::string pc = "POINTS\nP1 0 0 0\nP2 1 0 0\nP3 1 1 0\nP4 0 1 0\nCURVES\n"
                           "QL1 P1 P2 STEP 1\nQL2 P3 P2 STEP 1\nQL3 P3 P4 STEP 1\nQL4 P1 P4 STEP 1\n";
    ASSERT_EQ(m.read_and_prepare(with(pc, "R1 EDGE QL1 EDGE QL2 EDGE QL3 EDGE QL4 REF 0\n")), 1) << MessageCapture::text();
    EXPECT_EQ(boundary(m, 1), "QL1 -QL2 QL3 -QL4");
}

TEST(InputChecks, SingleClosedCurveKeepsItsStart)
{
    MessageCapture messages;
    SurModel m;
    const std::string pc = "POINTS\nP1 0 0 0\nP2 1 0 0\nP3 1 1 0\nP4 0 1 0\nCURVES\nQ1 P1 P2 P3 P4 P1 STEP 1\n";
    // A closed general curve repeats its first point by name: the per-curve check refuses that,
    // so the loop is read as one edge of the preprocessor directly.
    ASSERT_EQ(m.read(with(pc, "R1 PLANE Q1 REF 0\n")), 1);
    ASSERT_EQ(restore_curves(m.num_points, m.points, m.num_curves, m.curves, m.num_patches, m.patches), 1);
    m.patches[1].num_edges_original = 1;
    ASSERT_EQ(input_data_preprocessor(m.num_points, m.points, m.num_patches, m.patches, m.num_curves, m.curves), 1)
        << MessageCapture::text();
    EXPECT_EQ(boundary(m, 1), "Q1");
    EXPECT_EQ(m.curves[1].points_id[1], 1);
    EXPECT_EQ(m.curves[1].points_id[5], 1);
}

TEST(InputChecks, PreprocessorNeedsTheCheckFirst)
{
    MessageCapture messages;
    SurModel m;
    ASSERT_EQ(m.read(with(SQUARE, "R1 PLANE QL1 QL2 QL3 QL4 REF 0\n")), 1);
    MessageCapture::text().clear();
    EXPECT_EQ(input_data_preprocessor(m.num_points, m.points, m.num_patches, m.patches, m.num_curves, m.curves), 0);
    EXPECT_EQ(MessageCapture::text(), " Input data error: patch[1].num_edges_original =0\n Make sure procedure "
                                      "check_input_data()\n  has been called _before_ the 1-st\n  call of "
                                      "input_data_preprocessor().\n");
}

TEST(InputChecks, BoundaryPointsFollowTheLoop)
{
    MessageCapture messages;
    SurModel m;
    const std::string pc = "POINTS\nP1 0 0 0\nP2 1 0 0\nP3 1 1 0\nCURVES\nQL1 P1 P2 STEP 1\nQL2 P3 P2 STEP 1\n"
                           "QL3 P3 P1 STEP 1\n";
    ASSERT_EQ(m.read_and_prepare(with(pc, "R1 PLANE QL1 QL2 QL3 REF 0\n")), 1) << MessageCapture::text();
    ASSERT_EQ(boundary(m, 1), "QL1 -QL2 QL3");
    // Placed points: QL1 1,4,2; QL2 3,5,2; QL3 3,6,1.
    const int placed[4][4] = {{}, {3, 1, 4, 2}, {3, 3, 5, 2}, {3, 3, 6, 1}};
    for (int c = 1; c <= 3; ++c) {
        m.curves[c].num_nodes = placed[c][0];
        for (int k = 1; k <= placed[c][0]; ++k)
            m.curves[c].nodes_id[k] = placed[c][k];
    }
    ASSERT_EQ(final_preprocessing_of_patches(m.curves, m.num_patches, m.patches), 1);
    const Patch& p = m.patches[1];
    ASSERT_EQ(p.num_points, 6);
    std::vector<int> got(p.points_id + 1, p.points_id + 7);
    EXPECT_EQ(got, (std::vector<int>{1, 4, 2, 5, 3, 6}));

    // Too many boundary points.
    m.curves[1].num_nodes = 1010;
    m.curves[2].num_nodes = 1010;
    Patch& big = m.patches[1];
    big.num_curves = 0;
    for (int k = 1; k <= 31; ++k)
        big.curves_id[++big.num_curves] = k % 2 ? 1 : -2;
    EXPECT_EQ(final_preprocessing_of_patches(m.curves, m.num_patches, m.patches), 0);
    EXPECT_TRUE(messages.contains("Increase size of patches[].points_id[] arrays\n (currently 30009)   ("));
}

TEST(InputChecks, SplitCurveIsInsertedEverywhereElse)
{
    MessageCapture messages;
    SurModel m;
    const std::string pc = SQUARE + "QL5 P1 P3 STEP 1\nQL6 P1 P3 STEP 1\n";
    ASSERT_EQ(m.read(with(pc, "R1 PLANE QL1 QL2 QL3 QL4 REF 0\nH1 QL5\nT1 QL5\n"
                              "R2 EDGE QL4 QL3 EDGE QL2 REF 0\nH1 QL2 QL4\nT1 QL2\n")),
              1)
        << MessageCapture::text();
    ASSERT_EQ(restore_curves(m.num_points, m.points, m.num_curves, m.curves, m.num_patches, m.patches), 1);
    Patch& r2 = m.patches[2];
    r2.curves_id[1] = -4;  // QL4 run backwards in R2
    int added = 6;
    std::strcpy(m.curves[6].name, "QL6");
    insert_split_curve_into_patches(-4, &added, m.curves, 1, m.num_patches, m.patches);
    EXPECT_EQ(boundary(m, 2), "-QL6 -QL4 QL3 QL2");
    EXPECT_EQ(r2.curves_per_edge[1], 3);
    EXPECT_EQ(r2.curves_per_edge[2], 1);
    EXPECT_EQ(r2.num_curves, 4);
    EXPECT_EQ(r2.holes[1].num_curves, 3);
    EXPECT_EQ(r2.holes[1].curves_id[3], 6);
    EXPECT_EQ(m.patches[1].num_curves, 4);  // left out

    // Forward use: the new curve follows the old one; trees get the new name.
    insert_split_curve_into_patches(2, &added, m.curves, 1, m.num_patches, m.patches);
    EXPECT_EQ(boundary(m, 2), "-QL6 -QL4 QL3 QL2 QL6");
    EXPECT_EQ(r2.curves_per_edge[2], 2);
    EXPECT_EQ(r2.trees[1].num_curves, 2);
    EXPECT_STREQ(r2.trees[1].curves_name[2], "QL6");
    EXPECT_EQ(r2.holes[1].curves_id[4], 6);

    // Too many edges ends the run.
    r2.num_edges = 13;
    EXPECT_THROW(insert_split_curve_into_patches(2, &added, m.curves, 1, m.num_patches, m.patches), int);
    EXPECT_TRUE(messages.contains("Error in INPREPR4: \npatches[j=2].num_edges=13 > MAX_EDGES_PER_SUBREGION(=4) + 8\n"
                                  "Increase upper dimension of array xadj[]\n"));
}

TEST(InputChecks, WorkingFileRecords)
{
    MessageCapture messages;
    SurModel m;
    ASSERT_EQ(m.read_and_prepare(with(SQUARE, "R1 PLANE QL1 QL2 QL3 QL4 REF 0.25\nH1 QL1\n"
                                              "R2 EDGE QL1 EDGE QL2 REF 0\n")),
              1);
    auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(tessaline_test::scratch_folder());
    ASSERT_EQ(save_original_patches(m.num_patches, m.patches), 1);
    for (const auto& e : std::filesystem::directory_iterator("."))
        EXPECT_NE(e.path().filename().string().rfind(PATCH_WORKING_FILE, 0), 0u) << "the working file has no name";
    const int working = patch_working_descriptor();
    ASSERT_GE(working, 0);
    std::string bytes(2u * PATCH_WORKING_RECORD_SIZE + 1, '\0');
    bytes.resize(static_cast<std::size_t>(std::max<ssize_t>(0, ::pread(working, bytes.data(), bytes.size(), 0))));
    remove_patch_working_file();
    EXPECT_EQ(patch_working_descriptor(), -1);
    EXPECT_EQ(::fcntl(working, F_GETFD), -1) << "closed";
    std::filesystem::current_path(cwd);
    ASSERT_EQ(bytes.size(), 2u * PATCH_WORKING_RECORD_SIZE);
    EXPECT_EQ(bytes.substr(0, 3), std::string("R1\0", 3));
    int32_t type = 0;
    std::memcpy(&type, bytes.data() + 9, 4);
    EXPECT_EQ(type, PATCH_PLANE);
    double ref = 0;
    std::memcpy(&ref, bytes.data() + 18095, 8);  // after the names
    EXPECT_EQ(ref, 0.25);
    int32_t holes = 0;
    std::memcpy(&holes, bytes.data() + 146252, 4);
    EXPECT_EQ(holes, 1);
    EXPECT_EQ(bytes.substr(146256 + 856, 3), std::string("H1\0", 3));
    EXPECT_EQ(bytes.substr(PATCH_WORKING_RECORD_SIZE, 3), std::string("R2\0", 3));

    // An unwritable place fails with the message.
    std::filesystem::current_path("/proc");
    EXPECT_EQ(save_original_patches(m.num_patches, m.patches), 0);
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(messages.contains("Not enough room for working file on the CD drive.\n"));
}
