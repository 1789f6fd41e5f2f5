// The column section sketch that the column sections dialog and the printed interaction page
// share, on a recording device: the outline fills the square along its longer side and stands
// centred, y upwards; bars take their pen and a least size; the DC's pen comes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libs/zelShared/RcSectionSketch.h"

namespace {

TEST(RcSectionSketch, FillsTheSquareCentredWithYUpwards)
{
    // A 10 x 20 outline (x, y) in a square of 100 at (200, 100): the scale is 5, so it stands
    // 50 wide from x = 225, and its top (y = 20) is the square's top.
    const std::vector<aci::Point2> outline {{0, 0}, {10, 0}, {10, 20}, {0, 20}};
    const std::vector<aci::Point2> bars {{2, 2}, {8, 18}};
    struct Case {
        double barRadius;
        int minPixels;
        std::string firstBar;
    };
    const Case cases[] = {
        {1.0, 2, "ellipse 230,185 240,195 pen=0/1/0000ff"},  // 5 pixels
        {0.1, 2, "ellipse 233,188 237,192 pen=0/1/0000ff"},  // half a pixel: the least, 2
        {0.1, 0, "ellipse 234,189 236,191 pen=0/1/0000ff"},  // 1 pixel (0.5 rounded away from zero)
    };
    for (const Case& c : cases) {
        RecordingDC dc(400, 300, 96, false);
        CPen before(PS_DOT, 3, RGB(1, 2, 3)), outlinePen(PS_SOLID, 2, 0), barPen(PS_SOLID, 1, 0x0000FF);
        dc.SelectObject(&before);
        DrawSectionSketch(dc, CRect {200, 100, 300, 200}, outline, bars, c.barRadius,
                          {&outlinePen, &barPen, c.minPixels});
        ASSERT_EQ(dc.m_ops.size(), 3u);
        EXPECT_EQ(dc.m_ops[0], "polyline 225,200 275,200 275,100 225,100 225,200 pen=0/2/000000");
        EXPECT_EQ(dc.m_ops[1], c.firstBar) << c.barRadius << " " << c.minPixels;
        EXPECT_EQ(&dc.CurrentPen(), &before);
        EXPECT_FALSE(dc.CurrentBrush().m_null);
    }
}

TEST(RcSectionSketch, DrawsWithTheDCsPenWhenGivenNoneAndNothingWithoutAnOutline)
{
    RecordingDC dc(400, 300, 96, false);
    CPen pagePen(PS_SOLID, 4, RGB(0, 128, 0));
    dc.SelectObject(&pagePen);
    const std::vector<aci::Point2> square {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    DrawSectionSketch(dc, CRect {0, 0, 40, 40}, square, {{2, 2}}, 1, {});
    ASSERT_EQ(dc.m_ops.size(), 2u);
    EXPECT_NE(dc.m_ops[0].find("pen=0/4/008000"), std::string::npos) << dc.m_ops[0];
    EXPECT_EQ(dc.m_ops[1], "ellipse 10,10 30,30 pen=0/4/008000");

    dc.m_ops.clear();
    DrawSectionSketch(dc, CRect {0, 0, 40, 40}, {}, {{2, 2}}, 1, {});
    DrawSectionSketch(dc, CRect {0, 0, 40, 40}, {{1, 1}, {1, 1}}, {}, 1, {});  // no extent
    EXPECT_TRUE(dc.m_ops.empty());
}

TEST(RcSectionSketch, TheSquareIsFourFifthsOfTheShorterSideCentred)
{
    struct Case {
        CRect area;
        int left, top, side;
    };
    for (const Case& c : {Case {{0, 0, 300, 300}, 30, 30, 240}, Case {{10, 20, 210, 120}, 70, 30, 80}}) {
        const CRect square = SectionSketchSquare(c.area);
        EXPECT_EQ(square.left, c.left);
        EXPECT_EQ(square.top, c.top);
        EXPECT_EQ(square.Width(), c.side);
        EXPECT_EQ(square.Height(), c.side);
    }
}

}  // namespace
