#include "meshgen/input_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/meshgen/message_capture.h"
#include "tests/meshgen/sur_model.h"

using namespace tessaline;
using tessaline_test::MessageCapture;
using tessaline_test::SQUARE_POINTS_AND_CURVES;
using tessaline_test::SurModel;

namespace {

const std::string SQUARE = SQUARE_POINTS_AND_CURVES;
const std::string PLANE_R1 = "SUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4\nREF 0.1\n";

std::string model(const std::string& subregions) { return "Title\n" + SQUARE + "SUBREGIONS\n" + subregions + "END\n"; }

std::string many(const std::string& pattern_prefix, int from, int to, const std::string& suffix)
{
    std::string s;
    for (int i = from; i <= to; ++i)
        s += pattern_prefix + std::to_string(i) + suffix;
    return s;
}

struct ErrorCase {
    const char* what;
    std::string text;
    std::string message;
};

}  // namespace

TEST(SurReader, EveryErrorMessage)
{
    const std::string long_boundary = "R1 PLANE " + many("QL", 1, 4, " ") + "\n" + many("QL", 1, 1997, " ") + "\nREF 0.1\n";
    const ErrorCase cases[] = {
        {"step mode", "T\nSTEP X\n" + SQUARE + PLANE_R1 + "END\n", "STEP: must be CONSTANT or LINEAR\n"},
        {"END before SUBREGIONS", "T\n" + SQUARE + "END\n", "END keyword prematurely encountered.\n"},
        {"unknown keyword", "T\nNODES\n", "END keyword prematurely encountered.\n"},
        {"eof in POINTS", "T\nPOINTS\nP1 0 0 0\n", " Unexpected end of file.\n"},
        {"eof in CURVES", "T\nPOINTS\nP1 0 0 0\nCURVES\nQL1 P1", " Unexpected end of file.\n"},
        {"point name", "T\nPOINTS\nP123456789 0 0 0\nEND\n", " Point P123456789: name too long.\n"},
        {"too many points", "T\nPOINTS\n" + many("P", 1, 13001, " 0 0 0\n") + "END\n",
         " Increase MAX_CONTROL_POINTS in TESSALIN file.\n"},
        {"RAD missing", "T\nPOINTS\nPINT1 0 0 0 R1 STEP 0.5 X 2\nEND\n",
         "Error in POINTS section: a PINT-point  \n    must have RAD keyword after STEP value.\n"},
        {"PINT followed by junk", "T\nPOINTS\nPINT1 0 0 0 XYZ\nEND\n",
         "Error in POINTS section: a PINT-point  \n    with non-zero parameters must have subregion\n    name after "
         "Z-coordinate.\n"},
        {"illegal POINTS line", "T\nPOINTS\nP1 0 0 0\nX1 two words\nEND\n",
         "Illegal input line in POINTS block:\nX1 two words\n"},
        {"curve name", "T\nPOINTS\nP1 0 0 0\nCURVES\nQ123456789 P1 STEP 1\nEND\n", " Curve Q123456789: name too long.\n"},
        {"too many curves", "T\nPOINTS\nP1 0 0 0\nCURVES\n" + many("QL", 1, 5001, " P1 STEP 1\n") + "END\n",
         " Increase MAX_CURVES in TESSALIN  file.\n"},
        {"curve point name", "T\nPOINTS\nP1 0 0 0\nCURVES\nQL1 P123456789 STEP 1\nEND\n",
         " Curve QL1 point P123456789: name too long.\n"},
        {"too many curve points", "T\nPOINTS\nP1 0 0 0\nCURVES\nQ1 " + many("P", 1, 1001, " ") + "STEP 1\nEND\n",
         "Increase MAX_POINTS_PER_CURVE in TESSALIN\n"},
        {"no points", "T\nPOINTS\nP1 0 0 0\nCURVES\nQL1 STEP 1\nEND\n", " Curve QL1: no points defined.\n"},
        {"STEP missing", "T\nPOINTS\nP1 0 0 0\nCURVES\nQL1 P1 X1 1\nEND\n",
         " Incorrect point name 'X1' ,\n or STEP keyword missing for curve QL1\n"},
        {"negative step", "T\nPOINTS\nP1 0 0 0\nCURVES\nQL1 P1 STEP -0.5\nEND\n",
         " Curve QL1: negative value of the step size   =-0.5\n"},
        {"illegal CURVES line", "T\nPOINTS\nP1 0 0 0\nCURVES\nXX 1 2\nQL1 P1 STEP 1\nSUBREGIONS\n",
         "Illegal input line in CURVES block:\nXX 1 2\n"},
        {"eof in SUBREGIONS", "T\n" + SQUARE + "SUBREGIONS\nR1 PLANE QL1 QL2",
         " Unexpected end of file in readPatches().\n"},
        {"subregion name", model("R123456789 PLANE QL1 QL2 QL3 QL4 REF 0\n"), " Subregion R123456789: name too long.\n"},
        {"unknown type", model("R1 XYZ QL1 REF 0\n"), " Input data error for subregion R1:\n  non-existing type XYZ\n"},
        {"CO type", model("R1 CONE QL1 REF 0\n"), " Subregion R1: data type CONE not supported.\n"},
        {"ANGLEX missing", model("R1 CYLINDER ANGLEY 0 ANGLEZ 0 QL1 REF 0\n"),
         " Subregion R1 of CYLINDER type:\n  ANGLEX parameter not encountered  or misplaced.\n"},
        {"ANGLEZ misplaced", model("R1 CYLINDER ANGLEX 0 ANGLEY 0 QL1 ANGLEZ 0 REF 0\n"),
         " Subregion R1 of CYLINDER type:\n  ANGLEZ parameter not encountered  or misplaced.\n"},
        {"angle range", model("R1 CYLINDER ANGLEX 360.5 ANGLEY 0 ANGLEZ 0 QL1 REF 0\n"),
         " Subregion R1: ANGLEX=360.5 :\n angle value must be >-360. and <+360.\n"},
        {"angle range Y", model("R1 CYLINDER ANGLEX 0 ANGLEY -361 ANGLEZ 0 QL1 REF 0\n"),
         " Subregion R1: ANGLEY=-361 :\n angle value must be >-360. and <+360.\n"},
        {"YC missing", model("R1 SPHERE XC 0 ZC 0 EDGE QL1 EDGE QL2 REF 0\n"),
         " Subregion R1 of SPHERE type:\n  YC parameter not encountered  or misplaced.\n"},
        {"boundary name", model("R1 PLANE QL1 Q123456789 QL3 REF 0.1\n"),
         " Subregion R1 curve Q123456789: name too long.\n REF keyword missing for patch R1\n"},
        {"too many boundary curves", model(long_boundary), "Increase MAX_CURVES_PER_EDGE(=500)\n  in TESSALIN\n"},
        {"REF missing", model("R1 PLANE QL1 QL2 QL3 QL4 XREF 0.1\n"), " REF keyword missing for patch R1\n"},
        {"REF range", model("R1 PLANE QL1 QL2 QL3 QL4 REF 0.3501\n"),
         " Subregion R1 : Illegal value of the refinement coefficient: 0.3501\n (must be within range [0.,0.350]).\n"},
        {"REF negative", model("R1 PLANE QL1 QL2 QL3 QL4 REF -0.1\n"),
         " Subregion R1 : Illegal value of the refinement coefficient: -0.1\n (must be within range [0.,0.350]).\n"},
        {"EDGE in PLANE", model("R1 PLANE QL1 QL2 EDGE QL3 QL4 REF 0.1\n"),
         " Subregion R1: must not contain EDGE keyword.\n"},
        {"EDGE in CYLINDER", model("R1 CYLINDER ANGLEX 0 ANGLEY 90 ANGLEZ 90 EDGE QL1 REF 0.1\n"),
         " Subregion R1: must not contain EDGE keyword.\n"},
        {"one edge", model("R1 EDGE QL1 QL2 QL3 QL4 REF 0.1\n"), " Patch R1: invalid number of edges: 1\n"},
        {"five edges", model("R1 EDGE QL1 EDGE QL2 EDGE QL3 EDGE QL4 EDGE QL1 REF 0.1\n"),
         " Patch R1: invalid number of edges: 5\n"},
        {"tree name", model("R1 PLANE QL1 QL2 QL3 QL4 REF 0.1\nT123456789 QL1\n"),
         " Subregion R1, tree T123456789: name too long.\n"},
        {"too many trees", model("R1 PLANE QL1 QL2 QL3 QL4 REF 0.1\n" + many("T", 1, 71, " QL1\n")),
         "Increase MAX_TREES_PER_SUBREGION(currently=70)\n"},
        {"tree curve name", model("R1 PLANE QL1 QL2 QL3 QL4 REF 0.1\nT1 Q123456789\n"),
         " Subregion R1  curve Q123456789: name too long.\n"},
        {"tree curve unknown", model("R1 PLANE QL1 QL2 QL3 QL4 REF 0.1\nT1 QL9\n"),
         "Input data error:\n  curve QL9 not found in CURVES section.\n"},
        {"hole name", model("R1 PLANE QL1 QL2 QL3 QL4 REF 0.1\nH123456789 QL1\n"),
         " Subregion R1, hole H123456789: name too long.\n"},
        {"hole curve name", model("R1 PLANE QL1 QL2 QL3 QL4 REF 0.1\nH1 QL1 Q123456789\n"),
         " Subregion R1  curve Q123456789: name too long.\n"},
        {"hole curve unknown", model("R1 PLANE QL1 QL2 QL3 QL4 REF 0.1\nH1 QL9\n"),
         " Input data error:\n  curve QL9 not found in CURVES section.\n"},
        {"illegal SUBREGIONS line", "T\n" + SQUARE + "SUBREGIONS\nX1 PLANE\nEND\n",
         "Illegal input line in SUBREGIONS block:\nX1 PLANE\n"},
        {"section after SUBREGIONS", "T\n" + SQUARE + PLANE_R1 + "POINTS\nP9 0 0 0\nEND\n",
         "Illegal input line in SUBREGIONS block:\nP9 0 0 0\n"},
        {"words after END", "T\n" + SQUARE + PLANE_R1 + "END\nMORE\n", "Illegal input line in SUBREGIONS block:\nMORE\n"},
        {"title too long", std::string(254, 'A') + "\n" + SQUARE + PLANE_R1 + "END\n",
         "END keyword prematurely encountered.\n"},
        {"blank before keyword", "T\n POINTS\nP1 0 0 0\n", "END keyword prematurely encountered.\n"},
        // Capacities the records hold that the file could exceed.
        {"too many holes", model("R1 PLANE QL1 QL2 QL3 QL4 REF 0.1\n" + many("H", 1, 31, " QL1\n")),
         "Increase MAX_HOLES_PER_SUBREGION(currently=30)\n"},
        {"too many hole curves", model("R1 PLANE QL1 QL2 QL3 QL4 REF 0.1\nH1 " + many("QL", 1, 209, " ").replace(0, 0, "") + "\n"),
         "Increase MAX_CURVES_PER_HOLE(currently=208)\n"},
        {"too many tree curves", model("R1 PLANE QL1 QL2 QL3 QL4 REF 0.1\nT1 " + std::string() + [] {
             std::string s;
             for (int i = 0; i < 151; ++i)
                 s += "QL1 ";
             return s;
         }() + "\n"),
         "Increase MAX_CURVES_PER_TREE(currently=150)\n"},
    };
    for (const ErrorCase& c : cases) {
        MessageCapture messages;
        SurModel m;
        std::string text = c.text;
        // Hole curves past QL4 must exist: give the model enough curves.
        if (std::string(c.what) == "too many hole curves")
            text = "Title\nPOINTS\nP1 0 0 0\nP2 1 0 0\nP3 1 1 0\nP4 0 1 0\nCURVES\n" + many("QL", 1, 209, " P1 P2 STEP 1\n") +
                   "SUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 REF 0.1\nH1 " + many("QL", 1, 209, " ") + "\nEND\n";
        EXPECT_EQ(m.read(text), 0) << c.what;
        EXPECT_TRUE(messages.contains(c.message)) << c.what << "\n--- got:\n" << MessageCapture::text();
    }
}

TEST(SurReader, MissingFile)
{
    MessageCapture messages;
    SurModel m;
    std::strcpy(infile, "/nonexistent/folder/x.sur");
    EXPECT_EQ(read_input_data(m.title, &m.num_points, m.points, &m.num_curves, m.curves, &m.num_patches, m.patches), 0);
    EXPECT_EQ(MessageCapture::text(), "Cannot open input data file /nonexistent/folder/x.sur\n");
}

TEST(SurReader, SubregionLimitIsTheCurrentOne)
{
    int saved = MAX_SUBREGIONS;
    MAX_SUBREGIONS = 3;
    {
        MessageCapture messages;
        SurModel m;
        std::string three = many("R", 1, 3, " PLANE QL1 QL2 QL3 QL4 REF 0.1\n");
        EXPECT_EQ(m.read(model(three)), 1) << MessageCapture::text();
        EXPECT_EQ(m.num_patches, 3);
        EXPECT_EQ(m.read(model(three + "R4 PLANE QL1 QL2 QL3 QL4 REF 0.1\n")), 0);
        EXPECT_TRUE(messages.contains(" Increase MAX_SUBREGIONS in TESSALIN file.\n"));
    }
    MAX_SUBREGIONS = saved;
}

TEST(SurReader, AcceptsFullCapacities)
{
    MessageCapture messages;
    SurModel m;
    std::string text = "T\nPOINTS\n" + many("P", 1, 13000, " 0 0 0\n") + "CURVES\n" + many("QL", 1, 5000, " P1 P2 STEP 1\n") +
                       "POINTS\nCURVES\nQ0 " + many("P", 1, 1000, " ") + "STEP 0\n" + PLANE_R1 + "END\n";
    // 5001 curves in all: one too many, as a second CURVES section appends.
    EXPECT_EQ(m.read(text), 0);
    EXPECT_TRUE(messages.contains(" Increase MAX_CURVES in TESSALIN  file.\n"));
    text = "T\nPOINTS\n" + many("P", 1, 13000, " 0 0 0\n") + "CURVES\n" + many("QL", 1, 4999, " P1 P2 STEP 1\n") +
           "POINTS\nCURVES\nQ0 " + many("P", 1, 1000, " ") + "STEP 0\n" + PLANE_R1 + "END\n";
    EXPECT_EQ(m.read(text), 1) << MessageCapture::text();
    EXPECT_EQ(m.num_points, 13000);
    EXPECT_EQ(m.num_curves, 5000);
    EXPECT_EQ(m.curves[5000].num_points, 1000);
    EXPECT_STREQ(m.curves[5000].points_name[1000], "P1000");
}

TEST(SurReader, StoresWhatItReads)
{
    MessageCapture messages;
    SurModel m;
    const std::string text = "Plate with a hole\n"
                             "STEP linear\n"
                             "POINTS\n"
                             "* corners\n"
                             "P1 X 1.0 Y 2.0 Z 3.0\n"
                             "P2 2 0 0 P3 2 2 0\n"
                             "PINT1 0.5 0.5 0 R1 STEP 0.5 RAD 2.0\n"
                             "PINT2 0.7 0.7 0 R1\n"
                             "PINT3 0.9 0.9 0\n"
                             "P4 0 2 0\n"
                             "CURVES\n"
                             "C1 P1 P2 P3 STEP 0.25\n"
                             "QL2 P3 P4 STEP 0\n"
                             "POINTS\n"
                             "P5 5 5 5\n"
                             "CURVES\n"
                             "QL3 P4 P1 STEP 1e-1\n"
                             "SUBREGIONS\n"
                             "R1 PLANE\n"
                             "* boundary\n"
                             "C1 QL2\n"
                             "* more\n"
                             "QL3\n"
                             "REF 0.35\n"
                             "H1 QL2 QL3\n"
                             "T1 C1\n"
                             "* comment in a tree\n"
                             "QL2\n"
                             "R2 CYLINDER ANGLEX 90 ANGLEY 360 ANGLEZ -60 QL2 REF 0\n"
                             "R3 SPHERE XC 1 YC -2 ZC 3.5 EDGE C1 EDGE QL2 QL3 REF 0.2\n"
                             "R4 EDGE C1 EDGE QL2 EDGE QL3 EDGE QL2 REF 0\n"
                             "R5 BILINEAR EDGE C1 EDGE QL2 REF 0\n"
                             "R6 REV2 EDGE C1 EDGE QL2 REF 0\n"
                             "R7 REV EDGE C1 EDGE QL2 REF 0\n"
                             "END\n";
    ASSERT_EQ(m.read(text), 1) << MessageCapture::text();
    EXPECT_STREQ(m.title, "Plate with a hole\n");
    ASSERT_EQ(m.num_points, 8);
    EXPECT_EQ(m.points[1].x, 1.0);
    EXPECT_EQ(m.points[1].y, 2.0);
    EXPECT_EQ(m.points[1].z, 3.0);
    EXPECT_EQ(m.points[3].index, 3);
    const Point& pint1 = m.points[4];
    EXPECT_STREQ(pint1.name, "PINT1");
    EXPECT_EQ(pint1.step, 0.5);
    EXPECT_EQ(pint1.step_input, 0.5);
    EXPECT_EQ(pint1.PINT_rad, 2.0);
    EXPECT_EQ(pint1.rad_input, 2.0);
    EXPECT_STREQ(pint1.subregion, "R1");
    EXPECT_STREQ(pint1.subregion_input, "R1");
    EXPECT_EQ(pint1.is_PINT, 1);
    EXPECT_EQ(pint1.read_with_step_and_rad, 1);
    EXPECT_EQ(m.points[5].step, 0.0);
    EXPECT_EQ(m.points[5].is_PINT, 0);
    EXPECT_EQ(m.points[5].read_with_step_and_rad, 0);
    EXPECT_STREQ(m.points[5].subregion, "R1");
    EXPECT_STREQ(m.points[6].subregion, "");
    EXPECT_STREQ(m.points[8].name, "P5");
    ASSERT_EQ(m.num_curves, 3);
    EXPECT_EQ(m.curves[1].num_points, 3);
    EXPECT_STREQ(m.curves[1].points_name[2], "P2");
    EXPECT_EQ(m.curves[1].step, 0.25);
    EXPECT_EQ(m.curves[3].step, 0.1);
    EXPECT_EQ(m.curves[3].index, 3);

    ASSERT_EQ(m.num_patches, 7);
    const Patch& r1 = m.patches[1];
    EXPECT_EQ(r1.type, PATCH_PLANE);
    EXPECT_EQ(r1.num_edges, 1);
    EXPECT_EQ(r1.num_curves, 3);
    EXPECT_EQ(r1.curves_per_edge[1], 3);
    EXPECT_STREQ(r1.curves_name[3], "QL3");
    EXPECT_EQ(r1.ref, 0.35);
    ASSERT_EQ(r1.num_holes, 1);
    EXPECT_STREQ(r1.holes[1].name, "H1");
    EXPECT_EQ(r1.holes[1].num_curves, 2);
    EXPECT_EQ(r1.holes[1].curves_id[1], 2);
    EXPECT_EQ(r1.holes[1].curves_id[2], 3);
    ASSERT_EQ(r1.num_trees, 1);
    EXPECT_STREQ(r1.trees[1].name, "T1");
    EXPECT_EQ(r1.trees[1].num_curves, 2);
    EXPECT_STREQ(r1.trees[1].curves_name[2], "QL2");

    const Patch& r2 = m.patches[2];
    EXPECT_EQ(r2.type, PATCH_CYLINDER);
    EXPECT_EQ(r2.axis_cos[0], 0.0);  // cos 90 degrees is stored as exactly 0
    EXPECT_EQ(r2.axis_cos[1], 1.0);
    EXPECT_NEAR(r2.axis_cos[2], 0.5, 1e-15);
    const Patch& r3 = m.patches[3];
    EXPECT_EQ(r3.type, PATCH_SPHERE);
    EXPECT_EQ(r3.centre[1], -2.0);
    EXPECT_EQ(r3.num_edges, 2);
    EXPECT_EQ(r3.curves_per_edge[2], 2);
    EXPECT_EQ(m.patches[4].type, PATCH_GENERAL);
    EXPECT_EQ(m.patches[4].num_edges, 4);
    EXPECT_EQ(m.patches[5].type, PATCH_BILINEAR);
    EXPECT_EQ(m.patches[6].type, PATCH_REV2);
    EXPECT_EQ(m.patches[7].type, PATCH_REV);
    EXPECT_EQ(m.patches[7].index, 7);
}

TEST(SurReader, SecondLineForms)
{
    MessageCapture messages;
    SurModel m;
    const std::string body = SQUARE.substr(std::string("POINTS\n").size()) + PLANE_R1 + "END\n";
    struct Case {
        const char* second;
        int expected;
    } cases[] = {{"POINTS\n", 1},        {"POINTS   \n", 1},          {"STEP CONSTANT\nPOINTS\n", 1},
                 {"step linear\nPOINTS\n", 1}, {"S   l\nPOINTS\n", 1}, {"STEP X\nPOINTS\n", 0},
                 {"POINTS\t\n", 0},       {" POINTS\n", 0},            {"STEP\nPOINTS\n", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(m.read(std::string("T\n") + c.second + body), c.expected) << c.second;
    // Windows line ends read alike.
    std::string crlf;
    for (char ch : "T\nPOINTS\n" + body)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    EXPECT_EQ(m.read(crlf), 1) << MessageCapture::text();
    EXPECT_STREQ(m.title, "T\n");
}

TEST(SurReader, TitleLengths)
{
    MessageCapture messages;
    SurModel m;
    const std::string body = SQUARE + PLANE_R1 + "END\n";
    EXPECT_EQ(m.read(std::string(253, 'A') + "\n" + body), 1);
    EXPECT_EQ(std::strlen(m.title), 254u);
    // 254 characters leave the line end to be read as the second line.
    EXPECT_EQ(m.read(std::string(254, 'A') + "\n" + body), 0);
    EXPECT_EQ(std::string(m.title), std::string(254, 'A'));
    // ... which may then hold the keyword.
    EXPECT_EQ(m.read(std::string(254, 'A') + "POINTS\n" + body.substr(7)), 1) << MessageCapture::text();
}

TEST(SurReader, NumbersSkipLabelsAndTakeTheDecimalPrefix)
{
    MessageCapture messages;
    SurModel m;
    std::string text = "T\nPOINTS\nP1 X= 1.5e1 Yval -2.25abc Z +.5\nP2 inf 1 nan 2 0x10\nP3 0 1 0\nP4 1 1 1\n" +
                       SQUARE.substr(SQUARE.find("CURVES")) + PLANE_R1 + "END\n";
    ASSERT_EQ(m.read(text), 1) << MessageCapture::text();
    EXPECT_EQ(m.points[1].x, 15.0);
    EXPECT_EQ(m.points[1].y, -2.25);
    EXPECT_EQ(m.points[1].z, 0.5);
    EXPECT_EQ(m.points[2].x, 1.0);  // "inf" and "nan" are not numbers here
    EXPECT_EQ(m.points[2].y, 2.0);
    EXPECT_EQ(m.points[2].z, 0.0);  // 0x10 reads as its decimal prefix 0
}

TEST(SurReader, LongWordsAreCutNotOverrun)
{
    MessageCapture messages;
    SurModel m;
    std::string huge(100000, 'P');
    EXPECT_EQ(m.read("T\nPOINTS\n" + huge + " 0 0 0\nEND\n"), 0);
    EXPECT_TRUE(messages.contains(": name too long.\n"));
    std::string number = "1" + std::string(500, '0');
    EXPECT_EQ(m.read("T\nPOINTS\nP1 " + number + " 0 0\n" + SQUARE.substr(SQUARE.find("CURVES")) + PLANE_R1 + "END\n"),
              1);
}

TEST(SurReader, MissingEdgeWordIsOnlyAWarning)
{
    MessageCapture messages;
    SurModel m;
    ASSERT_EQ(m.read(model("R1 BILINEAR QL4 QL1 EDGE QL2 EDGE QL3 REF 0.1\n")), 1) << MessageCapture::text();
    EXPECT_TRUE(messages.contains(" EDGE keyword missing for patch R1\n"));
    // The word in the place of EDGE is dropped and the first edge begins.
    EXPECT_EQ(m.patches[1].num_edges, 3);
    EXPECT_EQ(m.patches[1].num_curves, 3);
    EXPECT_STREQ(m.patches[1].curves_name[1], "QL1");
}

TEST(SurReader, WordsAfterTheLastEndAreRefusedWithOrWithoutSubregions)
{
    struct Case {
        const char* subregions;
        const char* after_end;
        int result;
    } cases[] = {
        {"", "", 1},
        {"", "foo bar\n", 0},
        {"R1 PLANE QL1 QL2 QL3 QL4 REF 0.2\n", "", 1},
        {"R1 PLANE QL1 QL2 QL3 QL4 REF 0.2\n", "foo bar\n", 0},
        {"R1 PLANE QL1 QL2 QL3 QL4 REF 0.2\n", "END\nfoo bar\n", 0},
    };
    for (const Case& c : cases) {
        MessageCapture messages;
        SurModel m;
        std::string text = std::string("Square\n") + SQUARE_POINTS_AND_CURVES + "SUBREGIONS\n" + c.subregions +
                           "END\n" + c.after_end;
        EXPECT_EQ(m.read(text), c.result) << text << MessageCapture::text();
        if (c.result == 0) {
            EXPECT_NE(MessageCapture::text().find("foo bar"), std::string::npos) << MessageCapture::text();
        }
    }
}
