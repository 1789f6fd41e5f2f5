#include <gtest/gtest.h>

#include <vector>

#include "libs/zelShared/pqFont.h"
#include "view/ViewFormat.h"

TEST(ViewFormat, SliderFactorAroundItsBreaks)
{
    const struct {
        int Slider;
        double Factor;
    } cases[] = {{0, 0.1}, {49, 1.0702}, {50, 1.0}, {51, 1.18}, {100, 10.0}, {-5, 0.1}, {101, 10.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(SliderFactor(c.Slider), c.Factor, 1e-12) << c.Slider;
}

TEST(ViewFormat, ValueTextsByPrecisionIndex)
{
    const struct {
        int Precision;
        double Value;
        const char* Text;
    } cases[] = {
        {0, 12.345, "12.3"},
        {2, -1.5, "-1.500"},
        {5, 0.1234567, "0.123457"},
        {6, 1234.5, "1.2e+03"},
        {11, 0.000123456789, "1.234568e-04"},
        {12, 1.0 / 3.0, "3.333333333333333e-01"},
        {-1, 12.345, "12.3"},  // out of the table: nearest row
        {13, 2.0, "2.000000000000000e+00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatValueText(c.Value, c.Precision), c.Text) << c.Precision;
}

// Texts printed at one anchor with different codes take different whole line slots, so they
// never overlap; title lines stack downwards.
TEST(LabelPlacement, CodesOfOneAnchorTakeDistinctLines)
{
    const std::vector<std::vector<int>> anchors = {
        {18, 10, 34, 258, 514},  // member lines
        {2, 34, 258, 514, 12},   // shell lines and the angle
        {18, 10, 34, 2, 66},     // membrane and bending resultants at one corner
        {66, 258},               // reactions
        {34, 66},                // area loads
        {17},                    // node
    };
    for (const auto& codes : anchors)
        for (std::size_t i = 0; i < codes.size(); ++i)
            for (std::size_t j = i + 1; j < codes.size(); ++j)
                EXPECT_NE(TextLineSlot(codes[i]), TextLineSlot(codes[j])) << codes[i] << " " << codes[j];
    EXPECT_GT(TextLineSlot(12), TextLineSlot(260));
    EXPECT_GT(TextLineSlot(260), TextLineSlot(516));
    EXPECT_GT(TextLineSlot(516), TextLineSlot(1028));
    EXPECT_EQ(TextLineSlot(16), 1);
    EXPECT_EQ(TextLineSlot(8), -1);
    EXPECT_EQ(TextLineSlot(2), 0);
}
