// The interaction chart's pieces on a recording device: control points P0..P5 taken from their
// own fixed points, labelled and joined to the origin in the caller's style, and curves added
// either way round.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "libs/zelShared/InteractionChart.h"

namespace {

// Curve builds an artificial interaction curve whose values follow simple rules, so an expected
// position can be computed from an index. The tests pass it through AddInteractionCurve into a
// CPqChart, call Calculate before using MapX, MapY or Origin, and let DrawInteractionControlPoints
// or the chart's own Draw write to a RecordingDC. Count then gives the number of recorded
// operations containing a fragment.
std::size_t Count(const std::vector<std::string>& ops, const std::string& part)
{
    std::size_t n = 0;
    for (const std::string& op : ops)
        n += op.find(part) != std::string::npos;
    return n;
}

// Fixed point i at P = 100 (i + 1), Mx = 10 (i + 1), My = -20 (i + 1): each point lands apart.
P_M_Int Curve()
{
    P_M_Int c;
    for (int i = 0; i < P_M_Int::FixedCount; ++i) {
        c.Fixed[i].Values[PM_P] = 100.0 * (i + 1);
        c.Fixed[i].Values[PM_MX] = 10.0 * (i + 1);
        c.Fixed[i].Values[PM_MY] = -20.0 * (i + 1);
    }
    // These points run from the lowest P to the highest with Mx = P / 10 and My = -P / 5, so the
    // end values show both direction and axis: P = 900 goes with Mx = 90 or My = -180.
    for (double p : {-50.0, 0.0, 400.0, 900.0})
        c.Points.push_back(P_M_Point {{0, 0, p, p / 10, -p / 5, 0}});
    return c;
}

TEST(InteractionChart, ControlPointsAreMarkedInTheCallersStyle)
{
    const P_M_Int curve = Curve();
    // P0 comes from Fixed[7], which is P = 800, Mx = 80, My = -160; taking the fixed points in
    // index order would give P = 100 instead.
    const int order[6] = {7, 3, 1, 0, 5, 6};  // P0..P5 into the fixed points
    const char* const meanings[6] = {"Max Phi-Pn", "es=0", "es=0.5ey", "es=ey", "tension ctrl", "Pn=0"};
    struct Case {
        bool aboutY;
        InteractionMarkStyle style;
        // Six labels plus four meanings make 10 texts; without the meanings the six labels remain.
        std::size_t texts;
    } cases[] = {
        {false, {0x0000FF, true, TA_LEFT | TA_BOTTOM, 3}, 10},
        {true, {0xFF0000, false, TA_RIGHT | TA_BOTTOM, 0}, 6},
    };
    for (const Case& c : cases) {
        CPqChart chart;
        chart.SetRect({100, 100, 900, 900});
        AddInteractionCurve(chart, chart.AddChannel(nullptr), curve, c.aboutY);
        // Marks take part in the range, so Calculate covers the fixed points as well as the
        // curve's own.
        for (const P_M_Point& p : curve.Fixed)
            chart.AddMarkPoint(InteractionMoment(p, c.aboutY), p.Values[PM_P]);
        ASSERT_TRUE(chart.Calculate());
        // Each case gets a fresh device and chart.Draw is not called, so the totals below count
        // only what the control points drew.
        RecordingDC dc(1000, 1000);
        const std::vector<CPoint> marks = DrawInteractionControlPoints(dc, chart, curve, c.aboutY, c.style);
        ASSERT_EQ(marks.size(), 6u);
        const CPoint origin = chart.Origin();
        for (int k = 0; k < 6; ++k) {
            const P_M_Point& p = curve.Fixed[order[k]];
            EXPECT_EQ(marks[k].x, chart.MapX(c.aboutY ? p.Values[PM_MY] : p.Values[PM_MX])) << k;
            EXPECT_EQ(marks[k].y, chart.MapY(p.Values[PM_P])) << k;
            char label[96];
            std::snprintf(label, sizeof label, "text %d,%d align=%u ", marks[k].x + c.style.labelGap, marks[k].y,
                          c.style.labelAlign);
            EXPECT_EQ(Count(dc.m_ops, std::string(label)), 1u) << label;
            char ray[64];
            std::snprintf(ray, sizeof ray, "line %d,%d %d,%d", origin.x, origin.y, marks[k].x, marks[k].y);
            // P1 to P4 are joined to the origin; P0 and P5 must have no ray.
            EXPECT_EQ(Count(dc.m_ops, ray), k >= 1 && k <= 4 ? 1u : 0u) << k;
            // The closing quote keeps 'es=0' from matching 'es=0.5ey', and the bool compares as a
            // count of 1 or 0.
            EXPECT_EQ(Count(dc.m_ops, std::string("'") + meanings[k] + "'"), c.style.meanings && k >= 1 && k <= 4)
                << meanings[k];
        }
        EXPECT_EQ(Count(dc.m_ops, "text "), c.texts);
        char color[16];
        std::snprintf(color, sizeof color, "color=%06x", static_cast<unsigned>(c.style.textColor));
        EXPECT_EQ(Count(dc.m_ops, color), c.texts);
    }
}

TEST(InteractionChart, CurvesRunEitherWayWithTheirMoment)
{
    const P_M_Int curve = Curve();
    CPqChart chart;
    SetInteractionTitles(chart, "kN-m", "kN");
    const int forward = chart.AddChannel(nullptr), backward = chart.AddChannel(nullptr);
    AddInteractionCurve(chart, forward, curve, false);
    // The last argument reverses the order of the points, and the one before it picks My over Mx.
    AddInteractionCurve(chart, backward, curve, true, true);
    const std::vector<CPqChart::Point>& f = chart.ChannelPoints(forward);
    const std::vector<CPqChart::Point>& b = chart.ChannelPoints(backward);
    ASSERT_EQ(f.size(), 4u);
    ASSERT_EQ(b.size(), 4u);
    EXPECT_DOUBLE_EQ(f.front().y, -50.0);
    EXPECT_DOUBLE_EQ(f.front().x, -5.0);   // Mx
    EXPECT_DOUBLE_EQ(b.front().y, 900.0);  // from the last point
    EXPECT_DOUBLE_EQ(b.front().x, -180.0); // My

    chart.SetRect({100, 100, 900, 900});
    chart.Calculate();
    RecordingDC dc(1000, 1000);
    CFont font, vertical;
    font.CreateFont(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_MODERN, "Arial");
    vertical.CreateFont(20, 0, 900, 900, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_MODERN, "Arial");
    chart.SetFonts(&font, &vertical);
    chart.Draw(dc);
    EXPECT_EQ(Count(dc.m_ops, "'Moment (kN-m)'"), 1u);
    EXPECT_EQ(Count(dc.m_ops, "'Axial Force (kN)'"), 1u);
}

}  // namespace
