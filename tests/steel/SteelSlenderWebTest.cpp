// Flexure of I-shapes whose web is noncompact (F4) or slender (F5), and of box sections with a
// slender web (F7.3(c)). No rolled shape reaches these webs at ordinary Fy, so the sections are
// made of plates with square corners and their properties are worked out from the plates.
// Fy = 50, E = 29000 ksi: √(E/Fy) = 24.083; web λpw = 3.76·24.083 = 90.55, λrw = 5.70·24.083 =
// 137.27; flange λpf = 9.15, λrf = 24.08; box walls b/t λp = 26.97, λr = 33.72.
#include "libs/zelFEM/design/steel/SteelMemberCheck.h"
#include "libs/zelTools/pqException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace steel;

namespace {

// Flanges bf × tf, web (d − 2 tf) × tw; kdes = tf so that h = d − 2 tf.
pqSect_AISC PlateGirder(const char* name, double d, double bf, double tf, double tw)
{
    pqSect_AISC s;
    s.Name = name;
    s.Shape = AISC_W;
    const double h = d - 2.0 * tf;
    s.d = d; s.bf = bf; s.tf = tf; s.tw = tw; s.kdes = tf;
    s.A = 2.0 * bf * tf + h * tw;
    s.Ix = (bf * d * d * d - (bf - tw) * h * h * h) / 12.0;
    s.Sx = s.Ix / (d / 2.0);
    s.Zx = bf * tf * (d - tf) + tw * h * h / 4.0;
    s.rx = std::sqrt(s.Ix / s.A);
    s.Iy = 2.0 * tf * bf * bf * bf / 12.0 + h * tw * tw * tw / 12.0;
    s.Sy = s.Iy / (bf / 2.0);
    s.Zy = tf * bf * bf / 2.0 + h * tw * tw / 4.0;
    s.ry = std::sqrt(s.Iy / s.A);
    s.J = (2.0 * bf * tf * tf * tf + h * tw * tw * tw) / 3.0;
    s.ho = d - tf;
    s.Cw = s.Iy * s.ho * s.ho / 4.0;
    s.rts = std::sqrt(std::sqrt(s.Iy * s.Cw) / s.Sx);
    return s;
}

// Rectangular tube Ht × B with walls t, square corners; J by the thin-walled formula.
pqSect_AISC Box(const char* name, double Ht, double B, double t)
{
    pqSect_AISC s;
    s.Name = name;
    s.Shape = AISC_HSS_RECT;
    s.Ht = Ht; s.B = B; s.t = t;
    const double hi = Ht - 2.0 * t, bi = B - 2.0 * t;
    s.A = Ht * B - hi * bi;
    s.Ix = (B * Ht * Ht * Ht - bi * hi * hi * hi) / 12.0;
    s.Iy = (Ht * B * B * B - hi * bi * bi * bi) / 12.0;
    s.Sx = s.Ix / (Ht / 2.0);
    s.Sy = s.Iy / (B / 2.0);
    s.Zx = B * Ht * Ht / 4.0 - bi * hi * hi / 4.0;
    s.Zy = Ht * B * B / 4.0 - hi * bi * bi / 4.0;
    s.rx = std::sqrt(s.Ix / s.A);
    s.ry = std::sqrt(s.Iy / s.A);
    const double bm = B - t, hm = Ht - t;
    s.J = 2.0 * t * bm * bm * hm * hm / (bm + hm);
    s.C = 2.0 * (bm * hm) * t;
    return s;
}

SteelCheckInput Beam(const pqSect_AISC& s, double Lb, double Cb)
{
    SteelCheckInput in;
    in.section = &s;
    in.Fy = 50.0;
    in.Fu = 65.0;
    in.E = 29000.0;
    in.G = 11200.0;
    in.Lcx = in.Lcy = in.Lcz = 120.0;
    in.Lb = Lb;
    in.Cb = Cb;
    in.Mrx = 100.0;
    return in;
}

struct Case {
    const char* what;
    pqSect_AISC section;
    double Lb, Cb;
    double Mn;
    const char* state;
};

bool HasImage(const std::vector<CalculationStep>& steps, const std::string& image)
{
    return std::any_of(steps.begin(), steps.end(), [&](const CalculationStep& s) { return s.image == image; });
}

}  // namespace

// G1 = 50 × 16 × 1 flanges, 1/2 web: h/tw = 96, noncompact; bf/2tf = 8, compact.
//   Sx = 952.75, Zx = 1072, J = 12.667, ho = 49. Myc = 50·952.75 = 47637; Mp = 53600 (< 1.6 Myc).
//   Rpc = 1.1252 - 0.1252·(96 - 90.55)/(137.27 - 90.55) = 1.1106 (F4-9b); Rpc Myc = 52905.
//   aw = 48·0.5/16 = 1.5 (F4-12); rt = 16/√(12·1.25) = 4.1312 (F4-11);
//   Lp = 1.1·4.1312·24.083 = 109.44 (F4-7); J/(Sxc ho) = 2.7133e-4; FL = 35;
//   Lr = 1.95·4.1312·29000/35·√(2.7133e-4 + √(2.7133e-4² + 6.76(35/29000)²)) = 390.40 (F4-8).
//   Lb = 150: Mn = 52905 - (52905 - 35·952.75)(150 - 109.44)/(390.40 - 109.44) = 50081 (F4-2);
//     with Cb = 1.3 it passes Rpc Myc, which caps it.
//   Lb = 600: Lb/rt = 145.24, Fcr = Cb·286219/145.24²·√(1 + 0.078·2.7133e-4·145.24²) = 16.319 Cb;
//     Mn = Fcr Sxc = 15548 (Cb = 1), 20212 (Cb = 1.3) (F4-3, F4-5).
// G2 = G1 with 20 in flanges: bf/2tf = 10, noncompact. Sx = 1144.85, Zx = 1268;
//   Rpc = 1.1076 - 0.1076·0.11665 = 1.0950, Rpc Myc = 62682;
//   Mn = 62682 - (62682 - 35·1144.85)(10 - 9.15)/(24.08 - 9.15) = 61397 (F4-13).
// G3 = G1 with a 5/16 web: h/tw = 153.6, slender. Sx = 883.63. aw = 0.9375;
//   Rpg = 1 - 0.9375/1481.25·(153.6 - 137.27) = 0.98966 (F5-6); Mn = Rpg Fy Sx = 43725 (F5-1).
//   rt = 16/√(12·1.15625) = 4.2954; Lp = 113.79 (F4-7); Lr = π·4.2954·√(29000/35) = 388.44 (F5-5).
//   Lb = 150: Fcr = 50 - 15(150 - 113.79)/(388.44 - 113.79) = 48.023 (F5-3), Mn = Rpg Fcr Sx = 41995.
//   Lb = 600: Fcr = 286219/(600/4.2954)² = 14.669 (F5-4), Mn = 12828 (F5-2).
// G4 = G3 with 22 in flanges: bf/2tf = 11. Sx = 1171.79, aw = 0.68182, Rpg = 0.99214;
//   Fcr = 50 - 15(11 - 9.15)/(24.08 - 9.15) = 48.143 (F5-8), Mn = Rpg Fcr Sx = 55966 (F5-7).
TEST(SteelSlenderWeb, PlateGirdersByF4AndF5)
{
    const pqSect_AISC G1 = PlateGirder("G1", 50, 16, 1, 0.5), G2 = PlateGirder("G2", 50, 20, 1, 0.5);
    const pqSect_AISC G3 = PlateGirder("G3", 50, 16, 1, 0.3125), G4 = PlateGirder("G4", 50, 22, 1, 0.3125);
    const Case cases[] = {
        {"F4 braced", G1, 0, 1.0, 52905, "Compression flange yielding"},
        {"F4 Lp < Lb < Lr", G1, 150, 1.0, 50081, "Lateral-torsional buckling"},
        {"F4 Lp < Lb < Lr, Cb caps at Rpc Myc", G1, 150, 1.3, 52905, "Compression flange yielding"},
        {"F4 Lb > Lr", G1, 600, 1.0, 15548, "Lateral-torsional buckling"},
        {"F4 Lb > Lr, Cb = 1.3", G1, 600, 1.3, 20212, "Lateral-torsional buckling"},
        {"F4 noncompact flange", G2, 0, 1.0, 61397, "Compression flange local buckling"},
        {"F5 braced", G3, 0, 1.0, 43725, "Compression flange yielding"},
        {"F5 Lp < Lb < Lr", G3, 150, 1.0, 41995, "Lateral-torsional buckling"},
        {"F5 Lb > Lr", G3, 600, 1.0, 12828, "Lateral-torsional buckling"},
        {"F5 noncompact flange", G4, 0, 1.0, 55966, "Compression flange local buckling"},
    };
    for (const Case& c : cases) {
        const Strength m = CheckSteelMember(Beam(c.section, c.Lb, c.Cb)).flexureX;
        EXPECT_NEAR(m.nominal, c.Mn, c.Mn * 0.005) << c.what;
        EXPECT_EQ(m.limitState, c.state) << c.what;
        EXPECT_NEAR(m.available, 0.9 * m.nominal, 1e-6 * c.Mn) << c.what;
    }
    // the report shows the factors it used
    SteelTrace t4, t5;
    CheckSteelMember(Beam(G1, 150, 1.0), &t4);
    CheckSteelMember(Beam(G3, 150, 1.0), &t5);
    for (const char* image : {"Eq.F4-9b.png", "Eq.F4-8.png", "Eq.F4-2.png"}) {
        EXPECT_TRUE(HasImage(t4.majorFlexure, image)) << image;
    }
    for (const char* image : {"Eq.F5-6.png", "Eq.F5-3.png"}) {
        EXPECT_TRUE(HasImage(t5.majorFlexure, image)) << image;
    }
}

// A channel's web is covered by F2 only; one that is not compact is refused, not guessed.
TEST(SteelSlenderWeb, ChannelWithANoncompactWebIsRefused)
{
    pqSect_AISC c = PlateGirder("C-thin", 50, 4, 0.5, 0.4);
    c.Shape = AISC_C;
    c.xbar = 0.5;
    c.eo = 0.5;
    c.ro = 20;
    c.H = 0.9;
    try {
        CheckSteelMember(Beam(c, 0, 1.0));
        ADD_FAILURE() << "accepted";
    } catch (const pqException& e) {
        EXPECT_NE(e.GetText().find("channels are covered with compact webs only"), std::string::npos)
            << e.GetText();
    }
}

// B1 = 20 × 3.5 × 0.125 box: b/t = (3.5 - 0.375)/0.125 = 25, compact; h/t = 19.625/0.125 = 157,
//   slender. Sx = 24.691, Zx = 33.074. aw = 2·157/25 = 12.56; Rpg = 1 - 12.56/4968·(157 - 137.27)
//   = 0.95013 (F5-6); Mn = Rpg Fy S = 1173.0 (F7-7); Fcr = 9·29000/25² = 417.6 (F7-9) does not govern.
// B2 = 20 × 12 × 0.125: b/t = 93, slender; aw = 3.3763, Rpg = 0.96990;
//   Fcr = 9·29000/93² = 30.177 (F7-9), Mn = Rpg Fcr S = 0.96990·30.177·45.676 = 1336.9 (F7-8),
//   below Rpg Fy S = 2215.1 (F7-7) and the flange's effective-width strength Fy Se.
// B3 = 20 × 4 × 0.125, web slender and flange b/t = 29 noncompact: Rpg = 0.95199;
//   Mn = Rpg Fy S = 0.95199·50·25.925 = 1234.0 (F7-7), below F7-2's 1590.4.
TEST(SteelSlenderWeb, BoxesBySectionF73c)
{
    const Case cases[] = {
        {"compact flange", Box("B1", 20, 3.5, 0.125), 0, 1.0, 1173.0, "Compression flange yielding"},
        {"slender flange", Box("B2", 20, 12, 0.125), 0, 1.0, 1336.9, "Compression flange local buckling"},
        {"noncompact flange", Box("B3", 20, 4, 0.125), 0, 1.0, 1234.0, "Compression flange yielding"},
    };
    for (const Case& c : cases) {
        const Strength m = CheckSteelMember(Beam(c.section, c.Lb, c.Cb)).flexureX;
        EXPECT_NEAR(m.nominal, c.Mn, c.Mn * 0.005) << c.what;
        EXPECT_EQ(m.limitState, c.state) << c.what;
    }
    SteelTrace t;
    CheckSteelMember(Beam(Box("B2", 20, 12, 0.125), 0, 1.0), &t);
    EXPECT_TRUE(HasImage(t.majorFlexure, "Eq.F7-8.png"));
    EXPECT_TRUE(HasImage(t.majorFlexure, "Eq.F5-6.png"));
}

// Lateral-torsional buckling of a box takes Cb (F7-10, F7-11). A 20 × 4 × 1/4 box: b/t = 13,
//   h/t = 77 (noncompact web, F7-6 gives 3164); A = 11.75, Sx = 50.400, Zx = 67.281, ry = 1.7744,
//   J = 116.71; √(J A) = 37.031; Mp = 3364.1; Lp = 0.13·29000·1.7744·37.031/3364.1 = 73.64 (F7-12);
//   Lr = 2·29000·1.7744·37.031/(35·50.400) = 2160.5 (F7-13).
//   Lb = 3000 > Lr: Mn = 2·29000·Cb·37.031/(3000/1.7744) = 1270.4 Cb (F7-11): 1270.4, and 1448.2
//   with Cb = 1.14.
TEST(SteelSlenderWeb, BoxLateralTorsionalBucklingTakesCb)
{
    const pqSect_AISC s = Box("B5", 20, 4, 0.25);
    const double Mn1 = CheckSteelMember(Beam(s, 3000, 1.0)).flexureX.nominal;
    const double Mn2 = CheckSteelMember(Beam(s, 3000, 1.14)).flexureX.nominal;
    EXPECT_NEAR(Mn1, 1270.4, 1270.4 * 0.005);
    EXPECT_NEAR(Mn2, 1448.2, 1448.2 * 0.005);
}
