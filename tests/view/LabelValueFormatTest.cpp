#include <gtest/gtest.h>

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
