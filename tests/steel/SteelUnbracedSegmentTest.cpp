// Cb and Lb of one and the same unbraced segment, judged by a hand computation that shares no
// code with the design. Simple W18X50 beams of 360 in with brace points (a support holding the
// node sideways and against twist) at the thirds, at mid-span or nowhere; Lb given shorter than,
// as long as or longer than the spans between brace points, or not at all; a uniform load or a
// point load at 0.4 L (or at 0.9 L, in the last, shorter segment of a span that is no multiple of
// Lb, where that segment governs). AISC 360-16 F1 and F2 over each segment: the segments are laid from each
// brace point in lengths Lb and end at the next brace point; each takes F1-1 over its own
// moments and its own length for F2. A member's major flexure ratio is the largest, over the
// segments it meets, of the largest moment it has there over phi Mn of that segment, and its
// result's Lb and Cb are those of the segment of the governing station. In kip and in, and again
// in kN and m.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/SteelDesignRun.h"
#include "libs/zelFEM/SteelMemberDesign.h"
#include "tests/steel/steel_run_fixture.h"

namespace {

constexpr double L = 360.0;

// F2 by hand, kip and in: phi Mn of a W-shape with compact flanges and web.
double PhiMn(const pqSect_AISC& s, double Lb, double Cb)
{
    const double E = 29000.0, Fy = 50.0, pi = std::numbers::pi;
    const double Mp = Fy * s.Zx;
    const double Lp = 1.76 * s.ry * std::sqrt(E / Fy);
    const double jc = s.J / (s.Sx * s.ho);
    const double Lr =
        1.95 * s.rts * E / (0.7 * Fy) * std::sqrt(jc + std::sqrt(jc * jc + 6.76 * std::pow(0.7 * Fy / E, 2)));
    double Mn = Mp;  // F2-1
    if (Lb > Lr) {
        const double r = Lb / s.rts;
        Mn = std::min(Mp, Cb * pi * pi * E / (r * r) * std::sqrt(1.0 + 0.078 * jc * r * r) * s.Sx);  // F2-3, F2-4
    } else if (Lb > Lp) {
        Mn = std::min(Mp, Cb * (Mp - (Mp - 0.7 * Fy * s.Sx) * (Lb - Lp) / (Lr - Lp)));  // F2-2
    }
    return 0.9 * Mn;
}

struct Beam {
    const char* name;
    std::vector<double> braces;  // fractions of L
    double Lb;                   // in; 0: not given
    double point;                // 20 kips at this fraction of L; 0: 0.1 kip/in instead
};

// The moment of the simple span at x, kip-in.
double Moment(const Beam& b, double x)
{
    if (b.point == 0.0)
        return 0.1 * x * (L - x) / 2.0;
    const double a = b.point * L;
    return x <= a ? 20.0 * (L - a) * x / L : 20.0 * a * (L - x) / L;
}

// The largest |M| over [a, b]: at its ends, the peak of the parabola or the load point.
double Largest(const Beam& b, double a, double c)
{
    double m = std::max(std::abs(Moment(b, a)), std::abs(Moment(b, c)));
    const double peak = b.point != 0.0 ? b.point * L : L / 2.0;
    if (peak > a && peak < c)
        m = std::max(m, std::abs(Moment(b, peak)));
    return m;
}

struct Segment {
    double a, b, cb, phiMn;
};

// AISC's unbraced segments of the beam: from each brace point lengths Lb, ending at the next.
std::vector<Segment> Segments(const Beam& beam, const std::vector<double>& points, const pqSect_AISC& s)
{
    std::vector<Segment> out;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        for (double a = points[i]; a < points[i + 1] - 1e-9;) {
            const double b = beam.Lb > 0.0 ? std::min(points[i + 1], a + beam.Lb) : points[i + 1];
            const double mmax = Largest(beam, a, b);
            const double q = (b - a) / 4.0;
            const double cb =
                12.5 * mmax
                / (2.5 * mmax + 3.0 * std::abs(Moment(beam, a + q)) + 4.0 * std::abs(Moment(beam, a + 2 * q))
                   + 3.0 * std::abs(Moment(beam, a + 3 * q)));  // F1-1
            out.push_back({a, b, cb, PhiMn(s, b - a, cb)});
            a = b;
        }
    return out;
}

TEST(SteelUnbracedSegment, EachSegmentTakesItsOwnLengthAndCb)
{
    const Beam beams[] = {
        {"thirds, Lb shorter", {1.0 / 3, 2.0 / 3}, 90.0, 0.0},
        {"thirds, Lb as long", {1.0 / 3, 2.0 / 3}, 120.0, 0.0},
        {"thirds, Lb longer", {1.0 / 3, 2.0 / 3}, 240.0, 0.0},
        {"thirds, Lb longer, point load", {1.0 / 3, 2.0 / 3}, 240.0, 0.4},
        {"thirds, Lb shorter, point load", {1.0 / 3, 2.0 / 3}, 90.0, 0.4},
        {"mid-span, Lb shorter", {0.5}, 100.0, 0.0},
        {"mid-span, Lb as long", {0.5}, 180.0, 0.0},
        {"mid-span, Lb longer", {0.5}, 240.0, 0.0},
        {"mid-span, Lb longer, point load", {0.5}, 240.0, 0.4},
        {"mid-span, no Lb", {0.5}, 0.0, 0.4},
        {"none, Lb shorter", {}, 150.0, 0.0},
        {"none, Lb shorter, point load", {}, 150.0, 0.4},
        {"none, Lb as long", {}, 360.0, 0.4},
        {"none, Lb longer", {}, 480.0, 0.0},
        // segments of 240 and 120 in; the last governs with Lb 120 in (F2-2, ratio about 0.15),
        // where the criteria's 240 in would give F2-3 and about 0.27
        {"none, Lb shorter, point load in the last segment", {}, 240.0, 0.9},
    };
    const pqSect_AISC w = Shape("W18X50");
    for (const Beam& beam : beams) {
        SCOPED_TRACE(beam.name);
        std::vector<double> points {0.0};
        for (double f : beam.braces)
            points.push_back(f * L);
        points.push_back(L);
        SteelModel t;
        const int sect = t.Section("W18X50");
        for (size_t i = 0; i < points.size(); ++i)
            t.b.Node(static_cast<int>(i) + 1, points[i], 0, 0);
        const int members = static_cast<int>(points.size()) - 1;
        for (int i = 1; i <= members; ++i) {
            t.b.Beam(i, i, i + 1).Sect = sect;
            const double at = beam.point * L;
            if (beam.point == 0.0)
                t.b.LineLoad("W", i, DIR_Y, -100.0);
            else if (points[i - 1] < at && at < points[i])
                t.b.PointLoad("W", i, DIR_Y, (at - points[i - 1]) / (points[i] - points[i - 1]), -20000.0);
        }
        t.b.Support(1, "111100");
        t.b.Support(members + 1, "011000");
        for (int i = 2; i <= members; ++i)
            t.b.Support(i, "001100");
        t.m.SteelCriteria[0].Lb = beam.Lb;
        t.m.SteelCriteria[0].Cb = 0.0;
        t.Combination("W", {{"W", 1.0}});
        t.Solve();
        t.Design();

        const std::vector<Segment> segments = Segments(beam, points, w);
        std::vector<double> lb(members + 1), ratio(members + 1);
        for (int i = 1; i <= members; ++i) {
            const double x0 = points[i - 1], x1 = points[i];
            const Segment* governing = nullptr;
            double largest = 0.0;
            for (const Segment& s : segments) {
                const double a = std::max(s.a, x0), b = std::min(s.b, x1);
                if (b - a <= 1e-9)
                    continue;
                const double r = Largest(beam, a, b) / s.phiMn;
                if (r > largest) {
                    largest = r;
                    governing = &s;
                }
            }
            ASSERT_TRUE(governing);
            const pqSteelResult& r = t.Result(i);
            const pqSteelSectionResult& own = r.Sections.at(0);
            SCOPED_TRACE("member " + std::to_string(i));
            EXPECT_NEAR(own.Values[SV_RATIO_FIRST + 1], largest, 1e-4 * largest);
            ASSERT_EQ(own.Values[SV_CHECK], STEEL_CHECK_MAJOR_FLEXURE);
            EXPECT_NEAR(r.Lb, governing->b - governing->a, 1e-6);
            EXPECT_NEAR(r.Cb, governing->cb, 1e-4);
            // the report's Lb is that of the segment its Cb was taken over
            const steel::SteelTrace trace = TraceSteelCheck(t.m, i, "W18X50");
            double reportLb = -1.0, reportCb = -1.0;
            std::string why;
            for (const steel::CalculationStep& s : trace.majorFlexure) {
                if (s.text == "Unbraced length") {
                    reportLb = s.value;
                    why = s.note;
                }
                if (s.text == "Cb")
                    reportCb = s.value;
            }
            // and says why it is as long as it is
            const double length = governing->b - governing->a;
            const bool fromBracePoint = std::find(points.begin(), points.end(), governing->a) != points.end();
            const char* reason = beam.Lb == 0.0             ? "(no Lb in the criteria)"
                                 : length >= beam.Lb - 1e-6 ? ": the criteria's Lb"
                                 : fromBracePoint           ? "which cuts the criteria's Lb"
                                                            : ": the rest of the span after Lb";
            EXPECT_NE(why.find(reason), std::string::npos) << why;
            EXPECT_NEAR(reportLb, governing->b - governing->a, 1e-6);
            EXPECT_NEAR(reportCb, governing->cb, 1e-4);
            lb[i] = r.Lb;
            ratio[i] = own.Values[SV_RATIO_FIRST + 1];
        }

        // In kN and m: the same ratios, Lb in m.
        DesignIn(t, Metric(false));
        for (int i = 1; i <= members; ++i) {
            EXPECT_NEAR(t.Result(i).Sections.at(0).Values[SV_RATIO_FIRST + 1], ratio[i], 1e-6 * ratio[i]) << i;
            EXPECT_NEAR(t.Result(i).Lb, lb[i] * 0.0254, 1e-9) << i;
        }
    }
}

// The beam of two members 120 + 120 in (nodes 51, 52, 53), pinned at its ends, node 52 held
// sideways and against twist by a support, 0.3 kip/in, the criteria's Lb 240 in, Cb computed:
// the brace point cuts the segment to 120 in, with that half span's Cb 1.2987; F2-2 then gives
// more than Mp, phi Mn = phi Mp = 4545 kip-in, against wL^2/8 = 2160: 0.4752. The report says
// where Lb was taken and why it is not the criteria's.
TEST(SteelUnbracedSegment, ABracePointCutsTheCriteriasLb)
{
    SteelModel t;
    const int w = t.Section("W18X50");
    t.b.Node(51, 0, 0, 0);
    t.b.Node(52, 120, 0, 0);
    t.b.Node(53, 240, 0, 0);
    t.b.Beam(51, 51, 52).Sect = w;
    t.b.Beam(52, 52, 53).Sect = w;
    t.b.Support(51, "111100");
    t.b.Support(52, "001100");
    t.b.Support(53, "011000");
    t.b.LineLoad("W", 51, DIR_Y, -300.0);
    t.b.LineLoad("W", 52, DIR_Y, -300.0);
    t.m.SteelCriteria[0].Lb = 240.0;
    t.m.SteelCriteria[0].Cb = 0.0;
    t.Combination("W", {{"W", 1.0}});
    t.Solve();
    t.Design();
    for (int id : {51, 52}) {
        const pqSteelResult& r = t.Result(id);
        EXPECT_NEAR(r.UnityRatio, 2160.0 / 4545.0, 5e-5) << id;
        EXPECT_EQ(r.Lb, 120.0);
        EXPECT_NEAR(r.Cb, 27000.0 / 20790.0, 1e-4);
        const steel::SteelTrace trace = TraceSteelCheck(t.m, id, "W18X50");
        const auto lb = std::find_if(trace.majorFlexure.begin(), trace.majorFlexure.end(),
                                     [](const steel::CalculationStep& s) { return s.text == "Unbraced length"; });
        ASSERT_NE(lb, trace.majorFlexure.end());
        EXPECT_EQ(lb->value, 120.0);
        EXPECT_EQ(lb->note, id == 51 ? "node 51 to the brace point at node 52, which cuts the criteria's Lb of 240 in"
                                     : "node 52 to the brace point at node 53, which cuts the criteria's Lb of 240 in");
    }
}

}  // namespace
