// The printed pages' line chart on a recording page: round ticks, zero inside both ranges,
// the mapping the pages place their own marks with, and what Draw puts on the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "libs/zelShared/CPqChart.h"

namespace {

// The tests feed points to a CPqChart and compare the results with numbers worked out by hand.
// Points and marks go in first, Calculate turns them into ranges, and only then do the mapping
// calls and Draw give something to check. Draw's output is read as text from RecordingDC's m_ops;
// Count gives the number of operations that contain a fragment, so a fragment found twice in one
// operation counts once.
size_t Count(const std::vector<std::string>& ops, const std::string& part)
{
    size_t n = 0;
    for (const auto& op : ops)
        n += op.find(part) != std::string::npos;
    return n;
}

TEST(Chart, NiceStepsAreOneTwoOrFiveTimesAPowerOfTen)
{
    // The expected step is span / 8 rounded up to the next 1, 2 or 5 times a power of ten: 10 / 8
    // = 1.25 gives 2, 0.35 / 8 = 0.04375 gives 0.05. A zero or negative span gives 1.
    const struct {
        double span;
        double step;
    } cases[] = {{10, 2}, {8, 1}, {7, 1}, {0.35, 0.05}, {1000, 200}, {3.5e6, 5e5}, {0, 1}, {-4, 1}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CPqChart::NiceStep(c.span, 8), c.step) << c.span;
    // Beside a step of 0.5, 1e-17 is only rounding residue, so the tick reads 0.
    EXPECT_EQ(CPqChart::TickText(1e-17, 0.5), "0");
    EXPECT_EQ(CPqChart::TickText(-2.5, 0.5), "-2.5");
}

TEST(Chart, RangesHoldZeroAndMapOntoTheRectangle)
{
    CPqChart chart;
    chart.SetRect({100, 50, 1100, 550});
    const int c = chart.AddChannel(nullptr);
    chart.AddPoint(c, 1, 2);
    chart.AddPoint(c, 4, -3);
    ASSERT_TRUE(chart.Calculate());
    EXPECT_DOUBLE_EQ(chart.MinX(), 0.0);
    EXPECT_DOUBLE_EQ(chart.MaxX(), 4.0);
    EXPECT_DOUBLE_EQ(chart.MinY(), -3.0);
    EXPECT_DOUBLE_EQ(chart.MaxY(), 2.0);
    EXPECT_EQ(chart.MapX(0), 100);
    EXPECT_EQ(chart.MapX(4), 1100);
    EXPECT_EQ(chart.MapY(2), 50);
    EXPECT_EQ(chart.MapY(-3), 550);
    EXPECT_EQ(chart.Origin().x, 100);
    // Pixel y grows downwards: 500 pixels over 5 units is 100 per unit, so zero lies 200 below the
    // top edge at 50.
    EXPECT_EQ(chart.Origin().y, 250);
    EXPECT_DOUBLE_EQ(chart.ScaleX(), 250.0);
    EXPECT_DOUBLE_EQ(chart.ScaleY(), 100.0);

    // All values on one side: zero still inside; a mark takes part in the range.
    CPqChart positive;
    positive.SetRect({0, 0, 100, 100});
    positive.AddPoint(positive.AddChannel(nullptr), 5, 7);
    positive.AddMarkPoint(-1, 3);
    positive.Calculate();
    EXPECT_DOUBLE_EQ(positive.MinY(), 0.0);
    EXPECT_DOUBLE_EQ(positive.MinX(), -1.0);

    // Nothing finite: a unit range, and Calculate says so.
    CPqChart empty;
    empty.SetRect({0, 0, 100, 100});
    empty.AddPoint(empty.AddChannel(nullptr), 0, std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(empty.Calculate());
    EXPECT_DOUBLE_EQ(empty.MaxX(), 1.0);
    EXPECT_DOUBLE_EQ(empty.MaxY(), 1.0);
}

TEST(Chart, DrawsChannelsTitlesMarksAndNotes)
{
    RecordingDC dc(2000, 2000);
    CFont font, vertical;
    font.CreateFont(80, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_MODERN, "Arial");
    vertical.CreateFont(80, 0, 900, 900, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_MODERN, "Arial");
    CPen frame(PS_SOLID, 5, 0), grid(PS_DOT, 1, 0), red(PS_SOLID, 10, 0x0000FF);

    CPqChart chart;
    chart.SetRect({400, 200, 1800, 1600});
    chart.SetTitles("Distance (%L)", "Moment (lb-in)");
    chart.LengthUnit = "ft";
    chart.SetFonts(&font, &vertical);
    chart.SetPens(&frame, &grid);
    chart.Draw(dc);
    EXPECT_TRUE(dc.m_ops.empty());  // not calculated yet

    const int c = chart.AddChannel(&red);
    for (double x : {0.0, 5.0, 10.0})
        chart.AddPoint(c, x, x * x);
    chart.AddMarkPoint(5, 50);
    chart.AddAnnoNormalized(0.5, 0.5, "Error", 0x0000FF);
    chart.Calculate();
    chart.Draw(dc);
    EXPECT_EQ(Count(dc.m_ops, "'Distance (ft)'"), 1u);
    EXPECT_EQ(Count(dc.m_ops, "font=Arial/80/400/900 color=000000 'Moment (lb-in)'"), 1u);
    EXPECT_EQ(Count(dc.m_ops, "rect 400,200 1800,1600"), 1u);
    // Only the first two of the three points are spelled out, since Count also matches the start
    // of a longer polyline.
    const std::string curve = "polyline " + std::to_string(chart.MapX(0)) + "," + std::to_string(chart.MapY(0)) + " " +
                              std::to_string(chart.MapX(5)) + "," + std::to_string(chart.MapY(25));
    EXPECT_EQ(Count(dc.m_ops, curve), 1u);
    EXPECT_EQ(Count(dc.m_ops, "pen=0/10/0000ff"), 1u);
    // The one ellipse is the mark at (5, 50); the channel's points get none of their own.
    EXPECT_EQ(Count(dc.m_ops, "ellipse "), 1u);
    // The note centred in the box, in its own colour.
    const auto note = std::find_if(dc.m_ops.begin(), dc.m_ops.end(),
                                   [](const std::string& op) { return op.find("'Error'") != std::string::npos; });
    ASSERT_NE(note, dc.m_ops.end());
    // With position 0, rfind matches only at the start of the operation; 1100 is the middle of 400
    // and 1800.
    EXPECT_EQ(note->rfind("text 1100,", 0), 0u) << *note;
    EXPECT_NE(note->find("color=0000ff"), std::string::npos);
}

}  // namespace
