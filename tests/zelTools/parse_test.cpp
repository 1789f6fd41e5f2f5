// What the command line's parsers accept and refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "libs/zelTools/pqParse.h"

namespace {

struct NodeCase {
    const char* text;
    std::vector<int32_t> ids;  // empty: refused
};

// A single bad item refuses the whole text, as "1 0" and "1 a" show; ids are plain digits with no
// sign, fraction or range.
TEST(ReadNodes, AcceptsWholePositiveIdsSeparatedByBlanksOrOneComma)
{
    // The limit is that of a 32-bit signed integer: 2147483647 is accepted and one more is refused
    // instead of wrapping. Repeated ids are kept in the order typed.
    const NodeCase cases[] = {
        {"1", {1}},
        {"1 2", {1, 2}},
        {"1,2", {1, 2}},
        {"1, 2", {1, 2}},
        {"1 ,2", {1, 2}},
        {"  7   8\t9  ", {7, 8, 9}},
        {"3 3", {3, 3}},
        {"007", {7}},
        {"2147483647", {2147483647}},
        {"5,4,3,2,1,6,7,8", {5, 4, 3, 2, 1, 6, 7, 8}},
        {"", {}},
        {"   ", {}},
        {"0", {}},
        {"1 0", {}},
        {"-1", {}},
        {"+1", {}},
        {"1.0", {}},
        {"1e2", {}},
        {"1-3", {}},
        {"1..3", {}},
        {"2147483648", {}},
        {"99999999999999999999", {}},
        {",1", {}},
        {"1,", {}},
        {"1,,2", {}},
        {"1, ,2", {}},
        {"1;2", {}},
        {"a", {}},
        {"1 a", {}},
        {"@1", {}},
    };
    for (const NodeCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // The 42 serves both outcomes: an accepted text must replace it, not append to it, and a
        // refused one must leave it there.
        std::vector<int32_t> ids {42};
        const bool ok = read_nodes_from_string(ids, c.text);
        // An empty list can stand for refusal because blank text is itself refused, so no accepted
        // text yields an empty list.
        EXPECT_EQ(ok, !c.ids.empty());
        if (ok)
            EXPECT_EQ(ids, c.ids);
        else
            EXPECT_EQ(ids, std::vector<int32_t> {42});  // untouched
    }
}

// The coordinates count only when ok is true; for a refused text the zeros are fillers.
struct XyzCase {
    const char* text;
    bool ok;
    double x, y, z;
};

// One @ at the start makes the whole point relative; a second one, or one before a later number,
// is refused.
TEST(ReadXyz, AcceptsThreeDecimalsAbsoluteOrRelativeToTheBase)
{
    // The three base values differ, so an offset added to the wrong axis would show: "@ 0 -3 1"
    // gives 10, 17, 31.
    const double base[3] = {10, 20, 30};
    // The refused numbers include forms that the C library's strtod would accept, such as nan,
    // infinity and hexadecimal. An exponent without digits, a lone dot and trailing text are
    // refused as well.
    const XyzCase cases[] = {
        {"0,0,0", true, 0, 0, 0},
        {"1 2 3", true, 1, 2, 3},
        {"1, 2, 3", true, 1, 2, 3},
        {"-1.5 +2 .25", true, -1.5, 2, 0.25},
        {"1e3,2.5E-2,-3e+1", true, 1000, 0.025, -30},
        {"5.,0,0", true, 5, 0, 0},
        {"@5,0,0", true, 15, 20, 30},
        {"@ 0 -3 1", true, 10, 17, 31},
        {"  @1,1,1  ", true, 11, 21, 31},
        {"1,2", false, 0, 0, 0},
        {"1,2,3,4", false, 0, 0, 0},
        {"1,2,3x", false, 0, 0, 0},
        {"1,2,3 m", false, 0, 0, 0},
        {"nan,0,0", false, 0, 0, 0},
        {"0,inf,0", false, 0, 0, 0},
        {"0,0,-infinity", false, 0, 0, 0},
        {"0x10,0,0", false, 0, 0, 0},
        {"1e999,0,0", false, 0, 0, 0},
        {"1e,0,0", false, 0, 0, 0},
        {".,0,0", false, 0, 0, 0},
        {"--1,0,0", false, 0, 0, 0},
        {"1,,2,3", false, 0, 0, 0},
        {"0,0,0,", false, 0, 0, 0},
        {"1 2 @3", false, 0, 0, 0},
        {"@@1,2,3", false, 0, 0, 0},
        {"@", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const XyzCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // None of the accepted points has -7 as a coordinate, so finding it afterwards shows that
        // the outputs were not written, not even in part.
        double x = -7, y = -7, z = -7;
        EXPECT_EQ(read_xyz_from_string(x, y, z, c.text, base), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(x, c.x);
            EXPECT_DOUBLE_EQ(y, c.y);
            EXPECT_DOUBLE_EQ(z, c.z);
        } else {
            EXPECT_EQ(x, -7);
            EXPECT_EQ(y, -7);
            EXPECT_EQ(z, -7);
        }
    }
}

TEST(ReadXyz, RefusesARelativePointThatOverflows)
{
    const double base[3] = {1e308, 0, 0};
    double x = 0, y = 0, z = 0;
    // Both numbers are finite, but their sum of 2e308 is beyond the largest double, about 1.8e308.
    // The check therefore has to look at the sum as well as the typed number; with the opposite
    // sign the sum is 0 and the point is accepted.
    EXPECT_FALSE(read_xyz_from_string(x, y, z, "@1e308,0,0", base));
    EXPECT_TRUE(read_xyz_from_string(x, y, z, "@-1e308,0,0", base));
    EXPECT_EQ(x, 0);
}

TEST(CalcDistance, MeasuresEuclideanDistance)
{
    // The differences are 3, 4 and 12, and 9 + 16 + 144 = 169 is the square of 13.
    EXPECT_DOUBLE_EQ(calc_distance(1, 2, 3, 4, 6, 15), 13);
    EXPECT_DOUBLE_EQ(calc_distance(1, 1, 1, 1, 1, 1), 0);
    // A NaN coordinate is passed on in the distance rather than hidden as 0.
    EXPECT_TRUE(std::isnan(calc_distance(std::nan(""), 0, 0, 0, 0, 0)));
}

}  // namespace
