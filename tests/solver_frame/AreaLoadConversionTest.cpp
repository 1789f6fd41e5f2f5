// Area loads spread onto the members along the area's sides.

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "libs/zelFEM/AreaLoadConversion.h"
#include "libs/zelTools/pqException.h"

namespace {

// A 6 x 4 panel in the XY plane framed by four members (ids 1 to 4: bottom, right, top, left),
// with one area load on it.
struct Panel {
    CpqStruct m;
    explicit Panel(int distribution, int coord = COORD_GLOBAL, int direction = DIR_Z, double w = -2) {
        const double xs[4] = {0, 6, 6, 0}, ys[4] = {0, 0, 4, 4};
        for (int i = 0; i < 4; ++i) {
            pqNd n;
            n.Id = i + 1;
            n.x = xs[i];
            n.y = ys[i];
            m.Nodes.push_back(n);
        }
        for (int i = 0; i < 4; ++i) {
            pqBm b;
            b.Id = i + 1;
            b.Nodes[0] = i + 1;
            b.Nodes[1] = (i + 1) % 4 + 1;
            m.Beams.push_back(b);
        }
        pqLoadCase lc;
        lc.Label = "A";
        m.LoadCases = {lc};
        m.CaseLoads.resize(1);
        pqAreaload a;
        a.Id = 9;
        for (int i = 0; i < 4; ++i) a.Nodes[i] = i + 1;
        a.CoordSystem = coord;
        a.Direction = direction;
        a.Distribution = distribution;
        a.Value = w;
        m.CaseLoads[0].AreaLoads = {a};
    }
    // Resultant of the line loads on each member (member lengths 6, 4, 6, 4).
    std::map<int, double> Totals() const {
        std::map<int, double> t;
        for (const pqLnLoad& l : m.CaseLoads[0].LineLoads) {
            double len = (l.Id % 2) ? 6 : 4;
            t[l.Id] += (l.Value[0] + l.Value[1]) / 2 * (l.Distance[1] - l.Distance[0]) * len;
        }
        return t;
    }
};

TEST(AreaLoads, TwoWaySplitsAlongFortyFiveDegreeLines) {
    Panel p(AREA_TWO_WAY);
    std::vector<std::string> msg;
    EXPECT_TRUE(ConvertAreaLoadsToLineLoads(p.m, 0, msg));
    EXPECT_TRUE(msg.empty());
    EXPECT_TRUE(p.m.CaseLoads[0].AreaLoads.empty());
    auto t = p.Totals();
    EXPECT_NEAR(t[1], -2 * 8, 1e-12);  // trapezoid (6 + 2) / 2 * 2
    EXPECT_NEAR(t[3], -2 * 8, 1e-12);
    EXPECT_NEAR(t[2], -2 * 4, 1e-12);  // triangle 4 * 2 / 2
    EXPECT_NEAR(t[4], -2 * 4, 1e-12);
    // The long sides peak at half the short span between x = 2 and x = 4.
    bool peak = false;
    for (const pqLnLoad& l : p.m.CaseLoads[0].LineLoads)
        if (l.Id == 1 && std::abs(l.Distance[0] - 1.0 / 3) < 1e-12) {
            EXPECT_NEAR(l.Distance[1], 2.0 / 3, 1e-12);
            EXPECT_NEAR(l.Value[0], -4, 1e-12);
            EXPECT_NEAR(l.Value[1], -4, 1e-12);
            EXPECT_EQ(l.Direction, DIR_Z);
            peak = true;
        }
    EXPECT_TRUE(peak);
}

TEST(AreaLoads, OneWayCircumferenceAndCentroid) {
    struct Case {
        int distribution;
        double bottom, right;  // totals on members 1 (long side) and 2 (short side)
    } cases[] = {
        {AREA_SHORT_SIDES, 0, -24},
        {AREA_LONG_SIDES, -24, 0},
        {AREA_SIDES_AB_CD, -24, 0},
        {AREA_SIDES_BC_AD, 0, -24},
        {AREA_CIRCUMFERENCE, -2 * 24.0 / 20 * 6, -2 * 24.0 / 20 * 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distribution);
        Panel p(c.distribution);
        std::vector<std::string> msg;
        EXPECT_TRUE(ConvertAreaLoadsToLineLoads(p.m, 0, msg));
        auto t = p.Totals();
        EXPECT_NEAR(t[1], c.bottom, 1e-12);
        EXPECT_NEAR(t[2], c.right, 1e-12);
        EXPECT_NEAR(t[1] + t[2] + t[3] + t[4], -48, 1e-12);
    }
    Panel p(AREA_CENTROID);
    std::vector<std::string> msg;
    EXPECT_TRUE(ConvertAreaLoadsToLineLoads(p.m, 0, msg));
    EXPECT_TRUE(p.m.CaseLoads[0].LineLoads.empty());
    ASSERT_EQ(p.m.CaseLoads[0].NodalLoads.size(), 4u);
    for (const pqNdLoad& l : p.m.CaseLoads[0].NodalLoads) EXPECT_NEAR(l.Value, -12, 1e-12);
}

// A trapezoidal panel spread one way keeps the total and puts more load where the panel is
// wider.
TEST(AreaLoads, OneWayOnATrapezoidKeepsTheTotal) {
    Panel p(AREA_SIDES_AB_CD);
    p.m.Nodes[2].x = 4;  // top side from (4, 4) to (0, 4)
    std::vector<std::string> msg;
    ASSERT_TRUE(ConvertAreaLoadsToLineLoads(p.m, 0, msg));
    double total = 0;
    for (const pqLnLoad& l : p.m.CaseLoads[0].LineLoads) {
        double len = l.Id == 1 ? 6 : l.Id == 3 ? 4 : std::hypot(2, 4);
        total += (l.Value[0] + l.Value[1]) / 2 * (l.Distance[1] - l.Distance[0]) * len;
    }
    EXPECT_NEAR(total, -2 * 20, 1e-12);
}

TEST(AreaLoads, LocalNormalPressureAndMissingMembers) {
    Panel p(AREA_CIRCUMFERENCE, COORD_LOCAL, 2, 3);  // along the area's normal, +Z here
    p.m.Beams.erase(p.m.Beams.begin() + 1);  // no member on the right side
    std::vector<std::string> msg;
    EXPECT_FALSE(ConvertAreaLoadsToLineLoads(p.m, 0, msg));
    ASSERT_EQ(msg.size(), 1u);
    EXPECT_NE(msg[0].find("Area load 9: no member along all of the side from node 2 to node 3"), std::string::npos)
        << msg[0];
    for (const pqLnLoad& l : p.m.CaseLoads[0].LineLoads) {
        EXPECT_EQ(l.Direction, DIR_Z);
        EXPECT_GT(l.Value[0], 0);
    }
}

// A distribution outside the table (a damaged file) is refused rather than taken for one-way.
TEST(AreaLoads, UnknownDistributionIsRefused) {
    for (int distribution : {-1, 7}) {
        Panel p(distribution);
        std::vector<std::string> msg;
        EXPECT_FALSE(ConvertAreaLoadsToLineLoads(p.m, 0, msg));
        ASSERT_EQ(msg.size(), 1u);
        EXPECT_NE(msg[0].find("distribution " + std::to_string(distribution) + " is not one of 0 to 6"),
                  std::string::npos) << msg[0];
        EXPECT_TRUE(p.m.CaseLoads[0].LineLoads.empty());
    }
}

// Converted as the run driver does before the analysis, the loads reach the supports; the
// analysis itself refuses area loads left unconverted.
TEST(AreaLoads, StaticAnalysisCarriesThemToTheSupports) {
    Panel p(AREA_TWO_WAY);
    p.m.VerticalAxis = 1;
    pqMat mat;
    mat.Id = 1;
    p.m.Materials = {mat};
    pqSect sec;
    sec.Id = 1;
    p.m.Sections = {sec};
    for (int i = 1; i <= 4; ++i) {
        pqSupt s;
        s.Id = i;
        p.m.Supports.push_back(s);
    }
    pqLoadComb c;
    c.Label = "A";
    c.Terms = {{"A", 1.5}};
    p.m.LoadCombinations = {c};
    p.m.OnLoadCombinationsChanged();
    EXPECT_THROW(p.m.ExecuteStatic(), pqException);
    EXPECT_TRUE(ConvertAreaLoads(p.m, 0, false, true));
    p.m.ExecuteStatic();
    double sum = 0;
    for (const pqResult6Val& r : p.m.CombinationResults[0].SupportReactions) {
        sum += r.Values[2];
        EXPECT_NEAR(r.Values[2], 1.5 * 48 / 4, 1e-9);  // symmetric panel
    }
    EXPECT_NEAR(sum, 1.5 * 48, 1e-9);
}

}  // namespace
