// The model library's texts and readers under a decimal-comma locale: printf-style texts, the
// model file's numbers, typed points and the steel section table are what they are in the "C"
// locale.
#include "libs/zelTools/pqFormat.h"
#include "libs/zelTools/pqParse.h"
#include "libs/zelTools/pqRecordText.h"
#include "libs/zelTools/pqSteelTable.h"
#include "tests/support/DecimalComma.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using trelvo::test::ScopedDecimalComma;

// The texts are made while the comma locale is active, so a comma in a result would mean a
// formatter had followed the locale.
TEST(Locale, TextsKeepTheDot)
{
    ScopedDecimalComma comma;
    ASSERT_TRUE(comma.Ok()) << "the tests' decimal-comma locale could not be had";
    // The 2 before 2e8 is taken by the star as the precision of the exponent form. In the last
    // field -1.25 is an exact tie, which goes to the even digit as -1.2, and the width of 6 puts
    // two blanks before it.
    EXPECT_EQ(pqFormat("%g %.2f %.*e|%6.1f", 0.3, 78.5, 2, 2e8, -1.25), "0.3 78.50 2.00e+08|  -1.2");
    EXPECT_EQ(pqFormatDouble10(2026.07), "2026.07");
    EXPECT_EQ(pqFormatDouble10(1.0 / 3), "0.3333333333");
    EXPECT_EQ(pqFormatDouble10(2e-8), "2e-08");
    // This form must show enough digits to tell the sum from 0.3, where the ten-digit form above
    // stops at ten significant digits.
    EXPECT_EQ(pqFormatDouble(0.1 + 0.2), "0.30000000000000004");
}

TEST(Locale, ReadersTakeTheDotAndRefuseTheComma)
{
    ScopedDecimalComma comma;
    ASSERT_TRUE(comma.Ok());
    const double origin[3] = {0, 0, 0};
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(read_xyz_from_string(x, y, z, "1.25,2,0", origin));
    EXPECT_EQ(x, 1.25);
    EXPECT_EQ(y, 2);
    // With the base at zero the relative point equals its offsets, so exact comparison is
    // possible; a number may start with the dot or carry an exponent.
    ASSERT_TRUE(read_xyz_from_string(x, y, z, "@0.5 -1e-1 .5", origin));
    EXPECT_EQ(x, 0.5);
    EXPECT_EQ(y, -0.1);
    EXPECT_EQ(z, 0.5);
    EXPECT_FALSE(read_xyz_from_string(x, y, z, "1,25 2 0", origin));  // four items, not three

    // atof's reading of a leading number, with the dot only.
    struct Case {
        const char* text;
        double value;
    };
    // Reading stops at the first character that cannot continue the number: "3/8" gives 3 and
    // "0,5" gives 0. Words such as inf and nan, and a number too large for a double, give 0 rather
    // than a non-finite value.
    const Case cases[] = {
        {"0.5", 0.5}, {"  1.5in", 1.5}, {"-2.25e1x", -22.5}, {"+.5", 0.5}, {"3/8", 3},   {"0,5", 0},
        {"", 0},      {"abc", 0},       {"+-1", 0},          {"inf", 0},   {"1e999", 0}, {"nan", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pqLeadingDouble(c.text), c.value) << '"' << c.text << '"';
}

TEST(Locale, SteelSectionTableLoadsWhole)
{
    ScopedDecimalComma comma;
    ASSERT_TRUE(comma.Ok());
    std::ifstream in(TRELVO_SOURCE_DIR "/data/aisc16.tbl");
    ASSERT_TRUE(in);
    const pqSteelSectionTable table(in);
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(table.Warnings().empty()) << table.Warnings().front();
    pqSect_AISC w;
    ASSERT_TRUE(table.Find("W14X132", w));
    EXPECT_DOUBLE_EQ(w.A, 38.8);
    pqSect_AISC angles;
    ASSERT_TRUE(table.Find("2L4X4X1/2X3/8", angles));
    // The distance is the last part of the name, read as a fraction or as a whole number and a
    // fraction: 3/8 is 0.375, and 1-1/2 is 1.5.
    EXPECT_DOUBLE_EQ(get_2L_back2back_distance("2L4X4X1/2X3/8"), 0.375);
    EXPECT_DOUBLE_EQ(get_2L_back2back_distance("2L4X4X1/2X1-1/2"), 1.5);
}

}  // namespace
