// One compression, one flexure and one shear case for each family, with the hand calculation.
// E = 29000 ksi, G = 11200 ksi, π²E = 286219 ksi; kips and inches; LRFD.
#include "libs/zelFEM/design/steel/SteelMemberCheck.h"
#include "tests/steel/SteelShapes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace steel;

namespace {

SteelCheckInput Input(const pqSect_AISC& s, double Fy, double Lcx, double Lcy, double Lcz)
{
    SteelCheckInput in;
    in.section = &s;
    in.Fy = Fy;
    in.Fu = 1.3 * Fy;
    in.E = 29000.0;
    in.G = 11200.0;
    in.Lcx = Lcx;
    in.Lcy = Lcy;
    in.Lcz = Lcz;
    in.Cb = 1.0;
    in.Pr = 1.0;
    return in;
}

struct Expect {
    const char* what;
    double value;
    const char* state;
};

void Check(const Strength& s, const Expect& e)
{
    EXPECT_NEAR(s.nominal, e.value, std::abs(e.value) * 0.005) << e.what;
    if (e.state) {
        EXPECT_EQ(s.limitState, e.state) << e.what;
    }
}

}  // namespace

// MC10X25, Fy = 36. Fex = 286219/(120/3.87)² = 297.7; Fey = 286219/(120/0.993)² = 19.60;
// Fez = (286219·124/120² + 11200·0.638)/(7.34·4.46²) = 65.82; E4-5 about x (the axis of
// symmetry): Fe = (297.7 + 65.82)/(2·0.803)[1 - √(1 - 4·297.7·65.82·0.803/363.5²)] = 62.54.
TEST(SteelFamilies, Channel)
{
    const pqSect_AISC s = steeltest::MC10X25();
    // Lcy = 120: Fey governs, Fcr = 0.658^(36/19.60)·36 = 16.69, Pn = 16.69·7.34 = 122.5
    Check(CheckSteelMember(Input(s, 36, 120, 120, 120)).compression, {"Pn", 122.5, "Flexural buckling"});
    // Lcy = 30: Fey = 313.6, so E4 governs: Fcr = 0.658^(36/62.54)·36 = 28.29, Pn = 207.7
    Check(CheckSteelMember(Input(s, 36, 120, 30, 120)).compression, {"Pn", 207.7, "Flexural-torsional buckling"});
    // F2, Lb = 60: Lp = 1.76·0.993·28.382 = 49.60; c = 9.43/2·√(7.25/124) = 1.1401 (F2-8b);
    // Jc/(Sx ho) = 0.638·1.1401/(22.0·9.43) = 3.5061e-3; Lr = 1.95·1.17·29000/25.2·
    // √(3.5061e-3 + √(3.5061e-3² + 6.76(25.2/29000)²)) = 230.05;
    // Mn = 943.2 - (943.2 - 25.2·22.0)(60 - 49.60)/(230.05 - 49.60) = 920.8
    SteelCheckInput f = Input(s, 36, 120, 120, 120);
    f.Lb = 60.0;
    Check(CheckSteelMember(f).flexureX, {"Mn", 920.8, "Lateral-torsional buckling"});
    // G2.1(b): h/tw = 19.4, Cv1 = 1, Vn = 0.6·36·10.0·0.380 = 82.08 with φv = 0.9;
    // G6: Vn = 0.6·36·2·3.41·0.575 = 84.70
    const SteelCheckResult v = CheckSteelMember(f);
    Check(v.shearX, {"Vn", 82.08, "Shear yielding"});
    EXPECT_NEAR(v.shearX.available, 0.9 * 82.08, 0.5);
    Check(v.shearY, {"Vn about y", 84.70, "Shear yielding"});
}

// WT4X20, Fy = 50. Fex = 286219/(96/0.988)² = 30.32; Fey = 286219/(96/2.04)² = 129.25;
// Fez = (286219·0.715/96² + 11200·0.558)/(5.87·2.32²) = 198.51; E4-5 about y:
// Fe = (129.25 + 198.51)/(2·0.961)[1 - √(1 - 4·129.25·198.51·0.961/327.76²)] = 121.73.
TEST(SteelFamilies, Tee)
{
    const pqSect_AISC s = steeltest::WT4X20();
    // Fex governs: Fcr = 0.658^(50/30.32)·50 = 25.07, Pn = 25.07·5.87 = 147.2
    Check(CheckSteelMember(Input(s, 50, 96, 96, 96)).compression, {"Pn", 147.2, "Flexural buckling"});
    // Lcx = 24: Fex = 485, E4 governs: Fcr = 0.658^(50/121.73)·50 = 42.10, Pn = 247.1
    Check(CheckSteelMember(Input(s, 50, 24, 96, 96)).compression, {"Pn", 247.1, "Flexural-torsional buckling"});
    // F9 braced, stem in tension: Mp = min(50·3.25, 1.6·50·1.69) = 135.2 (F9-2);
    // stem in compression: Mp = My = 84.5 (F9-4), d/tw = 11.5 ≤ 0.84√(E/Fy) so Fcr = Fy (F9-17)
    SteelCheckInput f = Input(s, 50, 96, 96, 96);
    f.Mrx = 50.0;
    Check(CheckSteelMember(f).flexureX, {"Mn stem in tension", 135.2, "Yielding"});
    f.Mrx = -50.0;
    Check(CheckSteelMember(f).flexureX, {"Mn stem in compression", 84.5, nullptr});
    // stem in tension, Lb = 120: Lp = 1.76·2.04·24.083 = 86.47; Lr = 1.95·580·√(24.5·0.558)/1.69
    // ·√(2.36·(50/29000)·4.13·1.69/0.558 + 1) = 2536.6; Mn = 135.2 - (135.2 - 84.5)·33.53/2450.1 = 134.51
    f.Mrx = 50.0;
    f.Lb = 120.0;
    Check(CheckSteelMember(f).flexureX, {"Mn LTB", 134.51, "Lateral-torsional buckling"});
    // G3: d/tw = 11.5, Cv2 = 1, Vn = 0.6·50·4.13·0.360 = 44.60
    Check(CheckSteelMember(f).shearX, {"Vn", 44.60, "Shear yielding"});
}

// L6X6X7/8, Fy = 36, principal axes (tan α = 1). Lc = 60: Fe about z = 286219/(60/1.17)² = 108.84;
// Few = 286219/(60/2.2759)² = 411.8 (rw = √(50.5/9.75)); shear centre on w, wo = -1.3725·√2,
// ro² = 3.7675 + 63.8/9.75 = 10.311, Fet = (286219·6.41/3600 + 11200·2.51)/(9.75·10.311) = 284.7,
// flexural-torsional about w = 207.6 > 108.84: Fcr = 0.658^(36/108.84)·36 = 31.35, Pn = 305.6.
TEST(SteelFamilies, SingleAngle)
{
    const pqSect_AISC s = steeltest::L6X6X7_8();
    Check(CheckSteelMember(Input(s, 36, 60, 60, 60)).compression, {"Pn", 305.6, "Flexural buckling"});
    // F10 about w: toe at mid-thickness z = -(6 - 0.4375 - 0 + ... ) → |z| = 5.5625/√2 = 3.9333,
    // Sw = 50.5/3.9333 = 12.839, My = 36·12.839 = 462.2, Mn = 1.5 My = 693.3 (F10-1) when braced.
    // Lb = 120, βw = 0 (equal legs): Mcr = 9·29000·9.75·1.17·0.875/(8·120) = 2713.7 (F10-4);
    // My/Mcr = 0.17032, Mn = (1.92 - 1.17·√0.17032)·462.2 = 664.3 (F10-2).
    // About z: Mn = 1.5·36·5.20 = 280.8.
    SteelCheckInput f = Input(s, 36, 60, 60, 60);
    f.Lb = 0.0;
    f.Mrx = f.Mry = 200.0;   // Mw = 200√2, Mz = 0
    SteelCheckResult r = CheckSteelMember(f);
    Check(r.flexureW, {"Mn w braced", 693.3, "Yielding"});
    Check(r.flexureZ, {"Mn z", 280.8, "Yielding"});
    // H2-1: Pr/Pc + Mw/Mcw + Mz/Mcz
    EXPECT_EQ(r.interactionEquation, "H2-1");
    EXPECT_NEAR(r.interaction, 1.0 / (0.9 * 305.6) + 200.0 * std::sqrt(2.0) / (0.9 * 693.3), 0.002);
    f.Lb = 120.0;
    r = CheckSteelMember(f);
    Check(r.flexureW, {"Mn w LTB", 664.3, "Lateral-torsional buckling"});
    // G3: Vn = 0.6·36·6·0.875 = 113.4
    Check(r.shearX, {"Vn", 113.4, "Shear yielding"});
}

// 2L6X6X7/8 with 3/8 in. between the backs, from the single angle: A = 19.5, Ix = 63.8,
// Iy = 2(31.9 + 9.75(1.81 + 0.1875)²) = 141.61, ry = 2.6949, J = 5.02, Cw = 12.82, yo = 1.3725,
// ro² = 1.8838 + (63.8 + 141.61)/19.5 = 12.418, H = 1 - 1.8838/12.418 = 0.8483.
TEST(SteelFamilies, DoubleAngle)
{
    pqSect_AISC s = steeltest::L6X6X7_8();
    s.Name = "2L6X6X7/8X3/8";
    s.Shape = AISC_2L;
    s.A = 19.5; s.Ix = 63.8; s.Zx = 27.4; s.Sx = 15.22; s.rx = 1.81;
    s.Iy = 141.61; s.ry = 2.6949; s.Zy = 2 * 9.75 * (1.81 + 0.1875); s.Sy = 141.61 / 6.1875;
    s.J = 5.02; s.Cw = 12.82; s.ro = std::sqrt(12.418); s.H = 0.8483; s.spacing = 0.375;
    // Lc = 48 about x: Fex = 407; Fey = 286219/(96/2.6949)² = 225.55;
    // Fez = (286219·12.82/96² + 11200·5.02)/(19.5·12.418) = 233.83;
    // Fe = (225.55 + 233.83)/(2·0.8483)[1 - √(1 - 4·225.55·233.83·0.8483/459.38²)] = 165.22;
    // Fcr = 0.658^(36/165.22)·36 = 32.86, Pn = 32.86·19.5 = 640.8
    Check(CheckSteelMember(Input(s, 36, 48, 96, 96)).compression, {"Pn", 640.8, "Flexural-torsional buckling"});
    // F9 braced, leg tips in tension: Mp = min(36·27.4, 1.6·36·15.22) = 876.7 (F9-2)
    SteelCheckInput f = Input(s, 36, 48, 96, 96);
    f.Mrx = 100.0;
    Check(CheckSteelMember(f).flexureX, {"Mn", 876.7, "Yielding"});
}

// HSS9X9X3/16, Fy = 50, design wall 0.174: b/t = (9 - 3·0.174)/0.174 = 48.72 > 1.40√(E/Fy) = 33.72.
TEST(SteelFamilies, SquareHssWithSlenderWalls)
{
    const pqSect_AISC s = steeltest::HSS9X9X3_16();
    // Lc = 120: Fe = 286219/(120/3.59)² = 256.1, Fcr = 0.658^(50/256.1)·50 = 46.08;
    // E7: Fel = (1.38·33.72/48.72)²·50 = 45.60, √(Fel/Fcr) = 0.99478,
    // be = 8.478(1 - 0.20·0.99478)·0.99478 = 6.756, Ae = 6.06 - 4(8.478 - 6.756)·0.174 = 4.861,
    // Pn = 46.08·4.861 = 224.0
    Check(CheckSteelMember(Input(s, 50, 120, 120, 0)).compression, {"Pn", 224.0, "Local buckling"});
    // F7 slender flange: be = 1.92·0.174·24.083[1 - 0.38/48.72·24.083] = 6.534 (F7-4);
    // lost 0.3382 in² at 4.413 from the axis: δ = 0.3382·4.413/5.7218 = 0.2608,
    // Ie = 78.2 - 0.3382·4.413² - 5.7218·0.2608² = 71.22, Se = 71.22/4.7608 = 14.96, Mn = 748.0
    SteelCheckInput f = Input(s, 50, 120, 120, 0);
    f.Lb = 120.0;
    Check(CheckSteelMember(f).flexureX, {"Mn", 748.0, "Flange local buckling"});
    // G4: h/t = 48.72 ≤ 1.10√(5·E/Fy) = 59.2, Vn = 0.6·50·2·8.478·0.174 = 88.51
    Check(CheckSteelMember(f).shearX, {"Vn", 88.51, "Shear yielding"});
}

TEST(SteelFamilies, RoundHssAndPipe)
{
    // HSS5.000X0.250, Fy = 46: D/t = 21.46. Lc = 120: Fe = 286219/(120/1.69)² = 56.77,
    // Fcr = 0.658^(46/56.77)·46 = 32.77, Pn = 32.77·3.49 = 114.4; F8 compact: Mn = 46·5.30 = 243.8;
    // G5 without the length term: 0.78E/(D/t)^1.5 = 227.6 > 0.6Fy, Vn = 27.6·3.49/2 = 48.16
    const pqSect_AISC hss = steeltest::HSS5X0_250();
    SteelCheckInput h = Input(hss, 46, 120, 120, 0);
    h.Mrx = 10.0;
    const SteelCheckResult rh = CheckSteelMember(h);
    Check(rh.compression, {"Pn", 114.4, "Flexural buckling"});
    Check(rh.flexureX, {"Mn", 243.8, "Yielding"});
    Check(rh.shearX, {"Vn", 48.16, "Shear yielding"});
    // Pipe8XS, Fy = 35: D/t = 18.55. Lc = 240: Fe = 286219/(240/2.89)² = 41.50,
    // Fcr = 0.658^(35/41.50)·35 = 24.59, Pn = 292.6; Mn = 35·31.0 = 1085; Vn = 21·11.9/2 = 124.95
    const pqSect_AISC pipe = steeltest::Pipe8XS();
    const SteelCheckResult rp = CheckSteelMember(Input(pipe, 35, 240, 240, 0));
    Check(rp.compression, {"Pn", 292.6, "Flexural buckling"});
    Check(rp.flexureX, {"Mn", 1085.0, "Yielding"});
    Check(rp.shearX, {"Vn", 124.95, "Shear yielding"});
}

// G5 for a slender round HSS, HSS20.000X0.250 (A = 14.4, D/t = 20/0.233 = 85.84), Fy = 50:
// G5-2b = 0.78 E / (D/t)^1.5 = 28.44 ksi, Vn = 28.44 (14.4) / 2 = 204.8 (phi Vn 184.3); with the
// shear span Lv = 120 in, G5-2a = 1.60 E / (√(120/20) (D/t)^1.25) = 72.6 ksi, capped at 0.6 Fy =
// 30: Vn = 216.0 (phi Vn 194.4); with Lv = 20000 in G5-2a is 5.6 ksi and G5-2b governs again.
TEST(SteelFamilies, RoundHssShearTakesTheLargerBucklingStressWhereTheShearSpanIsKnown)
{
    pqSect_AISC s;
    s.Name = "HSS20.000X0.250";
    s.Shape = AISC_HSS_ROUND;
    s.A = 14.4;
    s.OD = 20.0;
    s.t = 0.233;
    s.Ix = s.Iy = 705;
    s.Zx = s.Zy = 90.9;
    s.Sx = s.Sy = 70.5;
    s.rx = s.ry = 6.99;
    s.J = 1410;
    const struct {
        double Lv, Vn;
        const char* state;
    } cases[] = {{0.0, 204.8, "Shear buckling"}, {120.0, 216.0, "Shear yielding"}, {20000.0, 204.8, "Shear buckling"}};
    for (const auto& c : cases) {
        SteelCheckInput in = Input(s, 50, 120, 120, 0);
        in.Lvx = in.Lvy = c.Lv;
        const SteelCheckResult r = CheckSteelMember(in);
        Check(r.shearX, {"Vn", c.Vn, c.state});
        Check(r.shearY, {"Vn", c.Vn, c.state});
    }
}
