// The steel section table: its file, the reader, the derived double angles and the unit
// conversion; every shipped row is checked against its own dimensions.
#include "libs/zelFEM/design/steel/SteelMemberCheck.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqSteelTable.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

namespace {

const char* const TablePath = TRELVO_STEEL_TABLE;

std::shared_ptr<const pqSteelSectionTable> Shipped() { return pqSteelSectionTable::Open(TablePath); }

// The section as horizontal strips: for a height y above the bottom, the intervals [x1, x2]
// of material across it.
using Strips = std::function<std::vector<std::pair<double, double>>(double y)>;

double Fillet(double r, double e)   // the fillet's width at distance e from its flange face
{
    return (e < 0.0 || e >= r) ? 0.0 : r - std::sqrt(r * r - (r - e) * (r - e));
}

double RoundedHalfWidth(double half, double r, double e)   // a corner of radius r at distance e
{
    return e >= r ? half : half - r + std::sqrt(std::max(0.0, r * r - (r - e) * (r - e)));
}

Strips Shape(const pqSect_AISC& s, double flangeSlope)
{
    const double r = std::max(0.0, s.kdes - (s.tf > 0 ? s.tf : s.t));
    switch (s.Shape) {
    case AISC_W: case AISC_M: case AISC_S: case AISC_HP:
        // flanges sloped by flangeSlope (tf at the middle of the outstand) or parallel
        return [=](double y) -> std::vector<std::pair<double, double>> {
            const double e = std::min(y, s.d - y);
            const double um = (s.bf - s.tw) / 4;   // the outstand's middle from the web face
            const double half = flangeSlope > 0
                ? s.tw / 2 + std::clamp(um - (e - s.tf) / flangeSlope, 0.0, 2 * um)
                : (e <= s.tf ? s.bf / 2 : 0.0);
            const double webFace = s.tf + um * flangeSlope;
            const double f = Fillet(std::max(0.0, s.kdes - webFace), e - webFace);
            const double w = std::max(half, s.tw / 2 + f);
            return {{-w, w}};
        };
    case AISC_C: case AISC_MC:
        // flanges sloped by flangeSlope, tf at the middle of the outstand; kdes reaches the
        // fillet's toe past the flange's thicker root
        return [=](double y) -> std::vector<std::pair<double, double>> {
            const double e = std::min(y, s.d - y);
            const double xm = s.tw + (s.bf - s.tw) / 2;
            const double flange = flangeSlope > 0 ? std::clamp(xm - (e - s.tf) / flangeSlope, 0.0, s.bf)
                                                  : (e <= s.tf ? s.bf : 0.0);
            const double webFace = s.tf + (xm - s.tw) * flangeSlope;
            const double rc = std::max(0.0, s.kdes - webFace);
            return {{0, std::max(flange, s.tw + Fillet(rc, e - webFace))}};
        };
    case AISC_WT: case AISC_MT: case AISC_ST:
        // flange on top, sloped as the I-shape's it was cut from
        return [=](double y) -> std::vector<std::pair<double, double>> {
            const double e = s.d - y;
            const double um = (s.bf - s.tw) / 4;
            const double half = flangeSlope > 0
                ? s.tw / 2 + std::clamp(um - (e - s.tf) / flangeSlope, 0.0, 2 * um)
                : (e <= s.tf ? s.bf / 2 : 0.0);
            const double webFace = s.tf + um * flangeSlope;
            const double f = Fillet(std::max(0.0, s.kdes - webFace), e - webFace);
            const double w = std::max(half, s.tw / 2 + f);
            return {{-w, w}};
        };
    case AISC_L:
        return [=](double y) -> std::vector<std::pair<double, double>> {   // long leg up
            if (y < s.t) return {{0, s.b}};
            return {{0, s.t + Fillet(r, y - s.t)}};
        };
    case AISC_HSS_RECT: case AISC_HSS_SQUARE:
        return [=](double y) -> std::vector<std::pair<double, double>> {
            const double ro = 2 * s.t, ri = s.t;
            const double outer = RoundedHalfWidth(s.B / 2, ro, std::min(y, s.Ht - y));
            const double e = std::min(y - s.t, s.Ht - s.t - y);
            if (e < 0) return {{-outer, outer}};
            const double inner = RoundedHalfWidth(s.B / 2 - s.t, ri, e);
            return {{-outer, -inner}, {inner, outer}};
        };
    default:   // round HSS and pipe
        return [=](double y) -> std::vector<std::pair<double, double>> {
            const double R = s.OD / 2, Ri = R - s.t, v = y - R;
            const double outer = std::sqrt(std::max(0.0, R * R - v * v));
            if (std::abs(v) >= Ri) return {{-outer, outer}};
            const double inner = std::sqrt(Ri * Ri - v * v);
            return {{-outer, -inner}, {inner, outer}};
        };
    }
}

struct Computed {
    double A = 0, Ix = 0, Sx = 0, Zx = 0, Iy = 0;
};

Computed Integrate(const pqSect_AISC& s, double flangeSlope = 0.0)
{
    const double height = IsAiscRoundHss(s.Shape) ? s.OD : (IsAiscBoxHss(s.Shape) ? s.Ht : s.d);
    const int n = 20000;
    const double dy = height / n;
    const Strips strips = Shape(s, flangeSlope);
    std::vector<double> w(n), y(n), mx(n), mx2(n);
    Computed c;
    double Ay = 0, Ax = 0, Axx = 0;
    for (int i = 0; i < n; ++i) {
        y[i] = (i + 0.5) * dy;
        for (auto [x1, x2] : strips(y[i])) {
            w[i] += x2 - x1;
            mx[i] += (x2 * x2 - x1 * x1) / 2;
            mx2[i] += (x2 * x2 * x2 - x1 * x1 * x1) / 3;
        }
        c.A += w[i] * dy;
        Ay += w[i] * y[i] * dy;
        Ax += mx[i] * dy;
        Axx += mx2[i] * dy;
    }
    const double yc = Ay / c.A, xc = Ax / c.A;
    double half = 0, ypna = 0;
    for (int i = 0; i < n; ++i) {
        c.Ix += w[i] * (y[i] - yc) * (y[i] - yc) * dy;
        if (half < c.A / 2 && half + w[i] * dy >= c.A / 2) ypna = y[i];
        half += w[i] * dy;
    }
    for (int i = 0; i < n; ++i) c.Zx += w[i] * std::abs(y[i] - ypna) * dy;
    c.Iy = Axx - c.A * xc * xc;
    c.Sx = c.Ix / std::max(yc, height - yc);
    return c;
}

std::string Upper(std::string s)
{
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

}  // namespace

TEST(SteelTable, EveryRowParsesWithAUniqueName)
{
    const auto table = Shipped();
    EXPECT_TRUE(table->Warnings().empty()) << table->Warnings().front();
    std::ifstream in(TablePath);
    std::string line;
    int rows = 0;
    std::set<std::string> names;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#' && line.rfind("Name ", 0) != 0) {
            ++rows;
            names.insert(Upper(line.substr(0, line.find(' '))));
        }
    EXPECT_EQ(static_cast<size_t>(rows), table->Sections().size());
    EXPECT_EQ(names.size(), table->Sections().size());
    std::set<int> families;
    for (const pqSect_AISC& s : table->Sections()) families.insert(s.Shape);
    for (int code : {AISC_W, AISC_M, AISC_S, AISC_HP, AISC_C, AISC_MC, AISC_L, AISC_WT, AISC_HSS_RECT,
                     AISC_HSS_SQUARE, AISC_HSS_ROUND, AISC_PIPE})
        EXPECT_TRUE(families.count(code)) << code;
}

// A, Ix, Sx, Zx and Iy of each row from its dimensions: fillets from kdes, HSS corners of
// outside radius 2t, the design wall.
TEST(SteelTable, RowsAgreeWithTheirDimensions)
{
    for (const pqSect_AISC& s : Shipped()->Sections()) {
        // 1 in 6 flanges: channels, S and the tees cut from S
        const bool sloped = IsAiscChannel(s.Shape) || s.Shape == AISC_S || s.Shape == AISC_ST;
        // C, S and ST flanges slope 1 in 6 with rounded toes that the table does not give; the
        // toes left square put up to 5 % on Iy of the smallest (C3, S3 to S5) and a little on Zx
        const bool toes = s.Shape == AISC_C || s.Shape == AISC_S || s.Shape == AISC_ST;
        // M shapes and the tees cut from them carry a detailing kdes (below)
        const bool detailingKdes = s.Shape == AISC_M || s.Shape == AISC_MT;
        const Computed c = Integrate(s, sloped ? 1.0 / 6.0 : 0.0);
        const std::pair<const char*, std::pair<double, double>> checks[] = {
            {"A", {c.A, s.A}}, {"Ix", {c.Ix, s.Ix}}, {"Sx", {c.Sx, s.Sx}}, {"Zx", {c.Zx, s.Zx}},
            {"Iy", {c.Iy, s.Iy}}};
        for (const auto& [what, v] : checks) {
            const bool iy = std::string(what) == "Iy";
            if ((s.Shape == AISC_MC && iy) || detailingKdes) continue;
            double tol = toes ? (iy ? 0.06 : 0.035) : 0.03;
            // published as is: Pipe10STD's A (11.5) is 3.4 % over its design wall's while its
            // Ix agrees
            if (s.Name == "Pipe10STD" && std::string(what) == "A") tol = 0.04;
            // the rounded leg toes, not in the table, take up to 3.6 % off Zx of the 1/4 in.
            // angles (L4X4X1/4)
            if (s.Shape == AISC_L && std::string(what) == "Zx") tol = 0.04;
            // the kdes of the 3/16 in. angles is a detailing value past their rolled fillet:
            // L3X3X3/16's published A (1.09) lies below even its square-cornered legs' (1.093),
            // while the fillet from kdes adds 3 %
            if (s.Shape == AISC_L && s.t < 0.2 && std::string(what) == "A") tol = 0.035;
            // the flange of the smallest tees cut from S (ST2X3.85) holds most of Zx, so its
            // rounded toes take 3.6 % off it
            if (s.Shape == AISC_ST && std::string(what) == "Zx") tol = 0.04;
            // on the 1 1/2 in. tees the fillet from kdes (0.365 in. on ST1.5X2.85's 0.17 in.
            // stem) is past the rolled one and puts 4.3 % on Ix and Sx
            if (s.Shape == AISC_ST && s.d <= 1.5) tol = 0.045;
            // the published A, I, S and Z of the XS pipes of 14 in. and up follow a 0.45 in.
            // wall (0.9 x nominal; Pipe26XS's A 36.1 = pi 25.55 0.45) while the row gives the
            // database's design wall 0.465, which puts up to 3.3 % on them
            if (s.Shape == AISC_PIPE && s.OD >= 14 && s.t > 0.46 && s.t < 0.47) tol = 0.035;
            EXPECT_NEAR(v.first, v.second, tol * v.second) << s.Name << " " << what;
        }
        if (detailingKdes) {
            // the kdes of the lightest M shapes (M10X8, M8X6.5, M3X2.9 ...) is a detailing
            // value past the rolled fillet, which would add up to 7 % to Ix, and the table does
            // not give the real one: each value lies between square corners and that fillet
            pqSect_AISC square = s;
            square.kdes = s.tf;
            const Computed q = Integrate(square);
            const std::tuple<const char*, double, double, double> bounds[] = {
                {"A", q.A, c.A, s.A}, {"Ix", q.Ix, c.Ix, s.Ix}, {"Sx", q.Sx, c.Sx, s.Sx},
                {"Zx", q.Zx, c.Zx, s.Zx}, {"Iy", q.Iy, c.Iy, s.Iy}};
            for (const auto& [what, lo, hi, v] : bounds) {
                EXPECT_GE(v, 0.97 * lo) << s.Name << " " << what;
                EXPECT_LE(v, 1.03 * hi) << s.Name << " " << what;
            }
        }
        if (s.Shape == AISC_MC) {
            // the flanges' slope is not in the table: Iy lies between the standard channel's
            // 1 in 6 and parallel flanges
            EXPECT_GE(s.Iy, 0.97 * c.Iy) << s.Name;
            EXPECT_LE(s.Iy, 1.03 * Integrate(s).Iy) << s.Name;
        }
    }
}

TEST(SteelTable, FindsNamesWithoutRegardToCase)
{
    const auto table = Shipped();
    pqSect_AISC s;
    ASSERT_TRUE(table->Find("w14x132", s));
    EXPECT_EQ(s.Name, "W14X132");
    EXPECT_EQ(s.Shape, AISC_W);
    EXPECT_DOUBLE_EQ(s.Zx, 234.0);
    EXPECT_FALSE(table->Find("W14X133", s));
    std::ifstream in(TablePath, std::ios::binary);
    pqSect_AISC t;
    t.A = 99;
    EXPECT_TRUE(get_aisc_section(t, in, "hss9x9x3/16"));
    EXPECT_EQ(t.Shape, AISC_HSS_SQUARE);
    EXPECT_DOUBLE_EQ(t.t, 0.174);
    EXPECT_FALSE(get_aisc_section(t, in, "W99X1"));
    EXPECT_EQ(t.A, 0.0);   // zeroed when not found
}

TEST(SteelTable, ShapeCodesOfNames)
{
    const std::pair<const char*, int> cases[] = {
        {"W14X132", 0}, {"M12X11.8", 1}, {"S24X121", 2}, {"HP14X117", 3}, {"C10X20", 4},
        {"MC10X25", 5}, {"L4X4X1/2", 6}, {"WT7X15", 7}, {"MT6X5.9", 8}, {"ST12X60.5", 9},
        {"2L4X4X1/2X3/8", 10}, {"HSS10X4X1/2", 11}, {"HSS5.000X0.250", 12}, {"Pipe8XS", 13},
        {"HSS9X9X3/16", 14}, {"hss9x9x3/16", 14}, {"X100", -1}, {"WX", -1}};
    for (const auto& [name, code] : cases) EXPECT_EQ(get_shape(name), code) << name;
    EXPECT_DOUBLE_EQ(get_2L_back2back_distance("2L4X4X1/2X3/8"), 0.375);
    EXPECT_DOUBLE_EQ(get_2L_back2back_distance("2l6x6x7/8x0.75"), 0.75);
    EXPECT_DOUBLE_EQ(get_2L_back2back_distance("2L4X4X1/2"), 0.0);
    EXPECT_DOUBLE_EQ(get_2L_back2back_distance("L4X4X1/2"), 0.0);
}

// 2L6X6X7/8X3/8 from L6X6X7/8: Iy = 2(31.9 + 9.75(1.81 + 0.1875)²) = 141.61; yo = 1.81 - 0.4375,
// ro² = 1.3725² + (63.8 + 141.61)/19.5 = 12.418, H = 0.8483 (published 2L table: ry 2.70,
// ro 3.53, H 0.848).
TEST(SteelTable, DoubleAnglesComeFromTheirAngle)
{
    pqSect_AISC p;
    ASSERT_TRUE(Shipped()->Find("2L6X6X7/8X3/8", p));
    EXPECT_EQ(p.Shape, AISC_2L);
    EXPECT_DOUBLE_EQ(p.A, 19.5);
    EXPECT_DOUBLE_EQ(p.Ix, 63.8);
    EXPECT_NEAR(p.Iy, 141.61, 0.01);
    EXPECT_NEAR(p.ry, 2.70, 0.01);
    EXPECT_NEAR(p.ro, 3.53, 0.01);
    EXPECT_NEAR(p.H, 0.848, 0.001);
    EXPECT_DOUBLE_EQ(p.spacing, 0.375);
    // short legs back to back: "2L4X8X1/2X3/8" stands the 8 x 4 angle on its short leg
    ASSERT_TRUE(Shipped()->Find("2L4X8X1/2X3/8", p));
    EXPECT_DOUBLE_EQ(p.Ix, 2 * 6.75);
    EXPECT_NEAR(p.Iy, 2 * (38.6 + 5.80 * std::pow(2.84 + 0.1875, 2)), 1e-9);
    EXPECT_FALSE(Shipped()->Find("2L5X5X2X3/8", p));   // no such angle
}

TEST(SteelTable, ConvertsUnitsByPowersOfTheFactor)
{
    pqSect_AISC s;
    ASSERT_TRUE(Shipped()->Find("MC10X25", s));
    const pqSect_AISC in = s;
    convert_aisc_units(s, 25.4);
    EXPECT_DOUBLE_EQ(s.d, in.d * 25.4);
    EXPECT_DOUBLE_EQ(s.eo, in.eo * 25.4);
    EXPECT_DOUBLE_EQ(s.A, in.A * 25.4 * 25.4);
    EXPECT_DOUBLE_EQ(s.Zx, in.Zx * std::pow(25.4, 3));
    EXPECT_DOUBLE_EQ(s.Sy, in.Sy * std::pow(25.4, 3));
    EXPECT_DOUBLE_EQ(s.Ix, in.Ix * std::pow(25.4, 4));
    EXPECT_DOUBLE_EQ(s.J, in.J * std::pow(25.4, 4));
    EXPECT_NEAR(s.Cw, in.Cw * std::pow(25.4, 6), 1e-6 * s.Cw);
    EXPECT_DOUBLE_EQ(s.W, in.W);   // lb/ft stays
    EXPECT_DOUBLE_EQ(s.H, in.H);
}

// The solver reads Ix as the inertia about local z with Ay along local y: the major axis and
// the web go together, the minor axis and the flanges.
TEST(SteelTable, TransformFillsTheModelSection)
{
    pqSect_AISC a;
    ASSERT_TRUE(Shipped()->Find("W14X132", a));
    pqSect sect;
    sect.Id = 7;
    transform_aisc_to_trelvo_section(sect, a);
    EXPECT_EQ(sect.Id, 7);
    EXPECT_EQ(sect.Label, "W14X132");
    EXPECT_DOUBLE_EQ(sect.A, 38.8);
    EXPECT_DOUBLE_EQ(sect.Ix, 1530.0);
    EXPECT_DOUBLE_EQ(sect.Iy, 548.0);
    EXPECT_DOUBLE_EQ(sect.Ay, 14.7 * 0.645);
    EXPECT_DOUBLE_EQ(sect.Ax, 2 * 14.7 * 1.03);
    EXPECT_DOUBLE_EQ(sect.J, 12.3);
    EXPECT_DOUBLE_EQ(sect.Cw, 25500.0);
    EXPECT_DOUBLE_EQ(sect.Width, 14.7);
    EXPECT_DOUBLE_EQ(sect.Depth, 14.7);
    ASSERT_TRUE(Shipped()->Find("HSS10X4X1/2", a));
    transform_aisc_to_trelvo_section(sect, a);
    EXPECT_DOUBLE_EQ(sect.Width, 4.0);
    EXPECT_DOUBLE_EQ(sect.Depth, 10.0);
    EXPECT_DOUBLE_EQ(sect.Ay, 2 * 10.0 * 0.465);
}

TEST(SteelTable, MalformedLinesAreSkippedAndNamed)
{
    std::istringstream in(
        "# comment\n"
        "Name Code W\n"
        "W8X31 0 31 9.13 8 0 0 8 0 0 0.285 0.435 0 0.829 0 0 0 110 30.4 27.5 3.47 37.1 14.1 9.27 2.02 0 0 0 0 0.536 530 0 0 2.26 7.57 0\n"
        "W8X28 0 28 8.25\n"
        "W8X24 6 24 7.08 7.93 0 0 6.5 0 0 0.245 0.4 0 0.794 0 0 0 82.7 23.1 20.9 3.42 18.3 8.57 5.63 1.61 0 0 0 0 0.346 259 0 0 1.81 7.53 0\n"
        "W8X21 0 x 6.16 8.28 0 0 5.27 0 0 0.25 0.4 0 0.7 0 0 0 75.3 20.4 18.2 3.49 9.77 5.69 3.71 1.26 0 0 0 0 0.282 152 0 0 1.46 7.88 0\n"
        "w8x31 0 31 9.13 8 0 0 8 0 0 0.285 0.435 0 0.829 0 0 0 110 30.4 27.5 3.47 37.1 14.1 9.27 2.02 0 0 0 0 0.536 530 0 0 2.26 7.57 0\n");
    const pqSteelSectionTable table(in, "test.tbl");
    ASSERT_EQ(table.Sections().size(), 1u);
    ASSERT_EQ(table.Warnings().size(), 4u);
    EXPECT_EQ(table.Warnings()[0], "Line 4 of test.tbl skipped: too few fields.");
    EXPECT_EQ(table.Warnings()[1], "Line 5 of test.tbl skipped: shape code 6 does not fit the name W8X24.");
    EXPECT_EQ(table.Warnings()[2], "Line 6 of test.tbl skipped: value \"x\" is not a number.");
    EXPECT_EQ(table.Warnings()[3], "Line 7 of test.tbl skipped: w8x31 is listed twice.");
}

TEST(SteelTable, OpensOnceAndReadsAgainWhenTheFileChanges)
{
    trelvo::test::Sandbox box("steel_table");
    const auto path = box.Root() / "aisc16.tbl";
    EXPECT_THROW(
        {
            try {
                pqSteelSectionTable::Open(path);
            } catch (const pqException& e) {
                EXPECT_EQ(e.GetText(), "Error opening file " + path.string());
                throw;
            }
        },
        pqException);
    const std::string row =
        " 0 31 9.13 8 0 0 8 0 0 0.285 0.435 0 0.829 0 0 0 110 30.4 27.5 3.47 37.1 14.1 9.27 2.02 0 0 0 0 0.536 530 0 0 2.26 7.57 0\n";
    std::ofstream(path) << "W8X31" << row;
    const auto first = pqSteelSectionTable::Open(path);
    EXPECT_EQ(first, pqSteelSectionTable::Open(path));   // read once
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ofstream(path) << "W8X31" << row << "W8X32" << row.substr(0, row.size() - 1) << "\n";
    const auto second = pqSteelSectionTable::Open(path);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->Sections().size(), 2u);
}

// The shipped rows give the published design-example answers through the check.
TEST(SteelTable, ShippedRowsReproduceTheDesignExamples)
{
    pqSect_AISC beam, column;
    ASSERT_TRUE(Shipped()->Find("W18X50", beam));
    ASSERT_TRUE(Shipped()->Find("W14X132", column));
    steel::SteelCheckInput in;
    in.Fy = 50;
    in.Fu = 65;
    in.E = 29000;
    in.G = 11200;
    in.Lcx = in.Lcy = 360;
    in.Cb = 1;
    in.section = &column;
    in.Pr = 100;
    EXPECT_NEAR(steel::CheckSteelMember(in).compression.available, 892.0, 892.0 * 0.005);
    in.section = &beam;
    in.Pr = 0;
    EXPECT_NEAR(steel::CheckSteelMember(in).flexureX.available / 12.0, 379.0, 379.0 * 0.005);
}
