// A member under P-Delta with restrained ends and loads along it: its end forces, station
// moments and deflections are those of the beam-column, as the closed forms have them and as
// the same member cut into eight reads them, in compression up to its own buckling load and in
// tension, with and without shear deformation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "tests/solver_frame/FrameTestModel.h"

namespace fe::test {
namespace {

// The strut of the closed forms: L 4 m, EI 4e7 N m2, A 0.01 m2, 2 kN/m across (along -Z, the
// member's local y for a member along X), axial load P at the head.
constexpr double kL = 4, kEs = 2e11, kI = 2e-4, kEI = kEs * kI, kQ = 2000;

enum class End { Fixed, Pinned, Released, Free };

struct Strut {
    End foot = End::Fixed, head = End::Fixed;
    double P = 0;          // compression positive
    bool shear = false;    // shear deformation on, with shear areas shearArea
    double shearArea = 0.0035;
    int pieces = 1;
    // Loads along the member, relative positions: across in local y, or local z when aboutY;
    // a couple of 3 kN m at 0.55 L, or of 4 kN m at the start.
    enum Load { Uniform, Point, Partial, Moment, StartMoment } load = Uniform;
    bool aboutY = false;
};

// Holds at an end: the translations across and the twist; the rotations when fixed; nothing but
// the axial direction at the foot when free (a sway cantilever's head is the free one).
const char* Holds(End e, bool foot) {
    switch (e) {
    case End::Fixed:
    case End::Released: return foot ? "111111" : "011111";
    case End::Pinned: return foot ? "111100" : "011100";
    case End::Free: return foot ? "100000" : "000000";
    }
    return "";
}

Builder MakeStrut(const Strut& c) {
    Builder t;
    t.m.materials[0].E = kEs;
    t.m.materials[0].nu = 0.3;
    const double as = c.shear ? c.shearArea : 0;
    t.Section(0.01, kI, kI, 2 * kI, as, as);
    t.m.options.shearDeformation = c.shear;
    std::vector<int> n;
    for (int i = 0; i <= c.pieces; ++i) n.push_back(t.Node(kL * i / c.pieces, 0, 0));
    for (int i = 0; i < c.pieces; ++i) t.Member(n[i], n[i + 1]);
    t.Fix(n.front(), Holds(c.foot, true));
    t.Fix(n.back(), Holds(c.head, false));
    if (c.foot == End::Released) t.m.members.front().release1[4] = t.m.members.front().release1[5] = true;
    if (c.head == End::Released) t.m.members.back().release2[4] = t.m.members.back().release2[5] = true;
    t.Load(n.back(), UX, -c.P);
    // Local y is global Z, local z is -Y for a member along X.
    const int dir = c.aboutY ? 2 : 1;
    const double sense = -1;
    const int m = c.pieces;
    auto pieceOf = [&](double x) { return std::min(m - 1, static_cast<int>(x * m)); };
    switch (c.load) {
    case Strut::Uniform:
        for (int i = 0; i < m; ++i) t.LineLoad(i, LoadAxes::Local, dir, sense * kQ);
        break;
    case Strut::Point:
        t.PointLoad(pieceOf(0.3), LoadAxes::Local, dir, sense * 5000, 0.3 * m - pieceOf(0.3));
        break;
    case Strut::Moment:  // a couple about the bending axis at 0.55 L, between stations
        t.PointLoad(pieceOf(0.55), LoadAxes::Local, c.aboutY ? 4 : 5, 3000, 0.55 * m - pieceOf(0.55));
        break;
    case Strut::StartMoment:
        t.PointLoad(0, LoadAxes::Local, c.aboutY ? 4 : 5, 4000, 0);
        break;
    case Strut::Partial: {
        // 1 kN/m at 0.25 L rising to 3 kN/m at 0.75 L.
        auto q = [](double x) { return 1000 + 2000 * (x - 0.25) / 0.5; };
        for (int i = 0; i < m; ++i) {
            const double x0 = double(i) / m, x1 = double(i + 1) / m;
            const double a = std::max(x0, 0.25), b = std::min(x1, 0.75);
            if (b <= a) continue;
            t.LineLoad(i, LoadAxes::Local, dir, sense * q(a), sense * q(b), (a - x0) * m, (b - x0) * m);
        }
        break;
    }
    }
    t.m.options.pDeltaTolerance = 1e-7;
    t.m.options.maxIterations = 200;
    t.m.combinations.push_back({"pdelta", {{0, 1.0}}, true});
    return t;
}

// Stations of the whole strut at x = i L / 10, from one member or from eight.
struct Reading {
    std::vector<double> moment, deflection;
    double footMoment = 0, headMoment = 0, footShear = 0, headShear = 0;
};

Reading ReadResult(const Strut& c, const LoadSetResult& comb) {
    const int mc = c.aboutY ? 4 : 5, wc = c.aboutY ? 2 : 1, vc = c.aboutY ? 2 : 1;
    Reading out;
    for (int i = 0; i <= 10; ++i) {
        const int k = i * c.pieces;  // the station's index along the strut in steps of a tenth of a piece
        const int piece = std::min(c.pieces - 1, k / 10);
        const Station& s = comb.members.at(piece).stations.at(k - 10 * piece);
        out.moment.push_back(s.force[mc]);
        out.deflection.push_back(s.disp[wc]);
    }
    out.footMoment = comb.members.front().endForces[mc];
    out.headMoment = comb.members.back().endForces[6 + mc];
    out.footShear = comb.members.front().endForces[vc];
    out.headShear = comb.members.back().endForces[6 + vc];
    return out;
}

Reading Read(const Strut& c) {
    Builder t = MakeStrut(c);
    const auto r = t.Run();
    return ReadResult(c, r.combinations.at(0));
}

// The strut's reading, or nothing where the analysis refuses it (refusal then says why).
std::optional<Reading> ReadOrRefusal(const Strut& c, std::string& refusal) {
    Builder t = MakeStrut(c);
    try {
        const auto r = t.Run();
        return ReadResult(c, r.combinations.at(0));
    } catch (const Error& e) {
        refusal = e.what();
        return std::nullopt;
    }
}

double Largest(const std::vector<double>& v) {
    double m = 0;
    for (double x : v) m = std::max(m, std::abs(x));
    return m;
}

// Euler's buckling load of the strut between its end conditions, lowered by shear (Engesser).
double OwnBuckling(const Strut& c) {
    const double pe = M_PI * M_PI * kEI / (kL * kL);
    auto rotationHeld = [](End e) { return e == End::Fixed; };
    double f = 1;
    if (c.foot == End::Fixed && c.head == End::Free) f = 0.25;
    else if (rotationHeld(c.foot) && rotationHeld(c.head)) f = 4;
    else if (rotationHeld(c.foot) || rotationHeld(c.head)) f = 20.19 / (M_PI * M_PI);
    const double p = f * pe;
    if (!c.shear) return p;
    const double ga = kEs / 2.6 * c.shearArea;
    return p / (1 + p / ga);
}

struct Ends {
    const char* name;
    End foot, head;
};
const Ends kEnds[] = {{"clamped", End::Fixed, End::Fixed},
                      {"propped", End::Fixed, End::Pinned},
                      {"propped by a release", End::Fixed, End::Released},
                      {"released at the foot", End::Released, End::Fixed},
                      {"pinned", End::Pinned, End::Pinned},
                      {"hinged by releases", End::Released, End::Released},
                      {"sway cantilever", End::Fixed, End::Free}};

std::string CaseName(const Ends& e, const Strut& c, double f) {
    return std::string(e.name) + ", load " + std::to_string(int(c.load)) + ", P/Pcr " + std::to_string(f)
           + (c.shear ? ", shear" : "") + (c.aboutY ? ", about y" : "");
}

// End moments, end shears, station moments and deflections within 0.1 % of their largest value
// (a couple at a clamped end goes straight into the support: round-off beside nothing there).
void ExpectReadsAlike(const Reading& one, const Reading& pieces) {
    const double mTol = 1e-3 * Largest(pieces.moment) + 1e-6;
    const double wTol = 1e-3 * Largest(pieces.deflection) + 1e-12;
    EXPECT_NEAR(one.footMoment, pieces.footMoment, mTol);
    EXPECT_NEAR(one.headMoment, pieces.headMoment, mTol);
    EXPECT_NEAR(one.footShear, pieces.footShear, mTol / kL);
    EXPECT_NEAR(one.headShear, pieces.headShear, mTol / kL);
    for (size_t i = 0; i < one.moment.size(); ++i) {
        EXPECT_NEAR(one.moment[i], pieces.moment[i], mTol) << "station " << i;
        EXPECT_NEAR(one.deflection[i], pieces.deflection[i], wTol) << "station " << i;
    }
}

}  // namespace

// The closed forms of the beam-column clamped at both ends under a uniform load:
// end moment qL^2/12 * 3 (tan u - u) / (u^2 tan u), midspan q / k^2 (u / sin u - 1), u = kL/2,
// and the midspan deflection from the chord (M - M0) / N.
TEST(PDeltaRestrainedMember, ClampedStrutUnderUniformLoadIsTheClosedForm) {
    for (double f : {0.3, 0.25, 0.6}) {  // 0.25: k L is pi, where the hinged strut would buckle
        SCOPED_TRACE(f);
        Strut c;
        c.P = f * 4 * M_PI * M_PI * kEI / (kL * kL);
        const Reading r = Read(c);
        const double k = std::sqrt(c.P / kEI), u = k * kL / 2;
        const double mEnd = kQ * kL * kL / 12 * 3 * (std::tan(u) - u) / (u * u * std::tan(u));
        const double mMid = kQ / (k * k) * (u / std::sin(u) - 1);
        EXPECT_REL(std::abs(r.footMoment), mEnd, 1e-6);
        EXPECT_REL(std::abs(r.headMoment), mEnd, 1e-6);
        EXPECT_REL(std::abs(r.moment.front()), mEnd, 1e-6);
        EXPECT_REL(std::abs(r.moment[5]), mMid, 1e-6);
        EXPECT_LT(r.moment.front() * r.moment[5], 0);  // hogging at the ends, sagging between
        const double wMid = (mMid - (kQ * kL * kL / 8 - mEnd)) / c.P;
        EXPECT_REL(std::abs(r.deflection[5]), wMid, 1e-6);
        EXPECT_LT(r.deflection[5], 0);  // along the load
        EXPECT_NEAR(r.deflection.front(), 0, 1e-12);
        EXPECT_NEAR(r.deflection.back(), 0, 1e-12);
    }
}

// The propped strut at 0.45 Pcr (Pcr = 20.19 EI / L^2), and the pin-ended strut with
// shear deformation at half Euler's load against the shear-flexible beam-column (Engesser):
// M = q EI / P (1 / cos u - 1) with k^2 = P / (EI (1 - P / GA)).
TEST(PDeltaRestrainedMember, ProppedStrutAndShearFlexibleStrutAreTheBeamColumn) {
    {
        Strut c;
        c.head = End::Pinned;
        c.P = 0.45 * 20.19 * kEI / (kL * kL);
        const Reading r = Read(c);
        EXPECT_REL(std::abs(r.footMoment), 6132.7, 2e-4);
        EXPECT_REL(std::abs(r.moment[5]), 3639.7, 2e-4);
        EXPECT_NEAR(std::abs(r.deflection[5]), 0.119e-3, 0.001e-3);
        EXPECT_NEAR(r.headMoment, 0, 1e-6);
        EXPECT_NEAR(r.moment.back(), 0, 1e-6);
    }
    {
        Strut c;
        c.foot = c.head = End::Pinned;
        c.shear = true;
        c.P = 0.5 * M_PI * M_PI * kEI / (kL * kL);
        const Reading r = Read(c);
        const double ga = kEs / 2.6 * 0.0035;
        const double k = std::sqrt(c.P / (kEI * (1 - c.P / ga))), u = k * kL / 2;
        const double mMid = kQ * kEI / c.P * (1 / std::cos(u) - 1);
        EXPECT_REL(std::abs(r.moment[5]), mMid, 1e-6);
        EXPECT_REL(std::abs(r.moment[5]), 8946, 1e-3);
        EXPECT_REL(std::abs(r.deflection[5]), (mMid - kQ * kL * kL / 8) / c.P, 1e-6);
        EXPECT_REL(std::abs(r.deflection[5]), 0.401e-3, 2e-3);
    }
}

// One member against the same member cut into eight over end conditions, loads and axial
// forces from tension to near the member's own buckling load, about both axes, with and
// without shear deformation: end moments, end shears, station moments and deflections agree
// within a fraction of a percent of their largest value.
TEST(PDeltaRestrainedMember, OneMemberReadsAsEightPieces) {
    const Strut::Load loads[] = {Strut::Uniform, Strut::Point, Strut::Partial, Strut::Moment};
    const double forces[] = {-2.0, 0.0, 0.3, 0.7, 0.9};  // of the member's own buckling load
    for (const Ends& e : kEnds)
        for (Strut::Load load : loads)
            for (double f : forces)
                for (bool shear : {false, true})
                    for (bool aboutY : {false, true}) {
                        Strut c;
                        c.foot = e.foot;
                        c.head = e.head;
                        c.load = load;
                        c.shear = shear;
                        c.aboutY = aboutY;
                        c.P = f * OwnBuckling(c);
                        SCOPED_TRACE(CaseName(e, c, f));
                        const Reading one = Read(c);
                        c.pieces = 8;
                        ExpectReadsAlike(one, Read(c));
                    }
}

// Struts past their own buckling load between held nodes, whose stiffness is finite again past
// it (a clamped strut past k L = 2 pi, a released block condensed while indefinite, shear
// deformation past Engesser's load and at or above GA): refused as the same strut cut into 16,
// the one member named.
TEST(PDeltaRestrainedMember, PastItsOwnBucklingLoadIsRefusedNamingTheMember) {
    const double pe = M_PI * M_PI * kEI / (kL * kL), g = kEs / 2.6;
    struct Case {
        const char* name;
        End foot, head;
        double P;
        double shearArea;  // 0: none
    };
    const Case cases[] = {
        {"clamped", End::Fixed, End::Fixed, 1.1 * 4 * pe, 0},
        {"hinged by releases", End::Released, End::Released, 1.2 * pe, 0},
        {"fixed and released", End::Fixed, End::Released, 1.1 * 20.19 * kEI / (kL * kL), 0},
        // GA is the clamped strut's Euler load: Engesser's load is half of it.
        {"clamped with shear, past Engesser's load", End::Fixed, End::Fixed, 0.6 * 4 * pe, 4 * pe / g},
        {"clamped with shear, above GA", End::Fixed, End::Fixed, 1.1 * 4 * pe, 4 * pe / g},
    };
    for (const Case& k : cases)
        for (int pieces : {1, 16}) {
            SCOPED_TRACE(std::string(k.name) + ", " + std::to_string(pieces) + " piece(s)");
            Strut c;
            c.foot = k.foot;
            c.head = k.head;
            c.P = k.P;
            c.shear = k.shearArea > 0;
            c.shearArea = k.shearArea;
            c.pieces = pieces;
            std::string refusal;
            EXPECT_FALSE(ReadOrRefusal(c, refusal).has_value());
            if (pieces == 1)
                EXPECT_EQ(refusal, "The structure is unstable at member 1 under P-Delta: the axial forces reach a "
                                   "buckling load (load combination pdelta)");
            else
                EXPECT_NE(refusal.find("under P-Delta: the axial forces reach a buckling load"), std::string::npos)
                    << refusal;
        }
}

// One member against the same member cut into 16 over end conditions, loads (couples among
// them), axial forces from tension to past the member's own buckling load, with and without
// shear deformation: the same verdict, refused past that load, else the same end forces,
// station moments and deflections within 0.1 % of their largest value.
TEST(PDeltaRestrainedMember, OneMemberAndSixteenPiecesGiveOneVerdict) {
    const Strut::Load loads[] = {Strut::Uniform, Strut::Point, Strut::Partial, Strut::Moment, Strut::StartMoment};
    const double forces[] = {-2.0, 0.5, 0.9, 1.1, 1.3};  // of the member's own buckling load
    int turn = 0;
    for (const Ends& e : kEnds)
        for (Strut::Load load : loads)
            for (double f : forces)
                for (bool shear : {false, true}) {
                    Strut c;
                    c.foot = e.foot;
                    c.head = e.head;
                    c.load = load;
                    c.shear = shear;
                    c.shearArea = 0.002;
                    c.aboutY = ++turn % 2 == 0;
                    c.P = f * OwnBuckling(c);
                    SCOPED_TRACE(CaseName(e, c, f));
                    std::string refusedOne, refusedSixteen;
                    const std::optional<Reading> one = ReadOrRefusal(c, refusedOne);
                    c.pieces = 16;
                    const std::optional<Reading> sixteen = ReadOrRefusal(c, refusedSixteen);
                    EXPECT_EQ(one.has_value(), f < 1) << refusedOne;
                    EXPECT_EQ(sixteen.has_value(), f < 1) << refusedSixteen;
                    if (one && sixteen) ExpectReadsAlike(*one, *sixteen);
                }
}

// With shear deformation a couple along the member steps the moment, not the shear force nor
// the shear strain. The strut released at its start and fixed at its end, shear areas 0.2 A,
// 4 kN m at its start, at half its buckling load (20.19 EI / L^2): M at 1.2 m in compression,
// at 0.4 m in tension, as finite differences give them.
TEST(PDeltaRestrainedMember, ShearDeflectionFollowsTheShearForceNotTheCouples) {
    struct Case {
        double P;
        int station;  // of ten steps
        double moment;
    };
    const double half = 0.5 * 20.19 * kEI / (kL * kL);
    for (const Case& k : {Case{half, 3, -6154.5}, Case{-half, 1, -2940.1}}) {
        SCOPED_TRACE(k.P);
        Strut c;
        c.foot = End::Released;
        c.head = End::Fixed;
        c.shear = true;
        c.shearArea = 0.002;
        c.load = Strut::StartMoment;
        c.P = k.P;
        EXPECT_NEAR(Read(c).moment[k.station], k.moment, 1e-4 * std::abs(k.moment));
    }
}

// A sway portal under P-Delta, its columns loaded along them by wind and its beam by gravity,
// the beam pinned to one column by a release: one member per column and beam against each cut
// into eight. The sway, the column foot moments and the beam's midspan moment agree.
TEST(PDeltaRestrainedMember, SwayPortalReadsAsEightPieces) {
    const double L = 6, h = 4, I = 8e-5;
    const double P = 1500;  // on each column head
    auto run = [&](int pieces, double& sway, double& foot, double& mid) {
        Builder t;
        t.Section(0.01, I, I, 2 * I);
        const int f1 = t.Node(0, 0, 0), f2 = t.Node(L, 0, 0);
        const int r1 = t.Node(0, 0, h), r2 = t.Node(L, 0, h);
        t.m.suppressedDofs[UY] = t.m.suppressedDofs[RX] = t.m.suppressedDofs[RZ] = true;
        // Members from a to b in `pieces`; returns the first piece's index.
        auto chain = [&](int a, int b) {
            const Vec3 xa = t.m.nodes[a].x, xb = t.m.nodes[b].x;
            int prev = a, first = -1;
            for (int i = 1; i <= pieces; ++i) {
                const double f = double(i) / pieces;
                const int next = i == pieces ? b
                                             : t.Node(xa[0] + f * (xb[0] - xa[0]), xa[1] + f * (xb[1] - xa[1]),
                                                      xa[2] + f * (xb[2] - xa[2]));
                const int m = t.Member(prev, next);
                if (first < 0) first = m;
                prev = next;
            }
            return first;
        };
        const int c1 = chain(f1, r1);
        chain(f2, r2);
        const int beam = chain(r1, r2);
        t.m.members[beam + pieces - 1].release2[4] = t.m.members[beam + pieces - 1].release2[5] = true;
        t.Fix(f1);
        t.Fix(f2);
        for (int i = 0; i < pieces; ++i) {
            t.LineLoad(c1 + i, LoadAxes::Global, UX, 3);
            t.LineLoad(beam + i, LoadAxes::Global, UZ, -20);
        }
        t.Load(r1, UZ, -P);
        t.Load(r2, UZ, -P);
        t.m.options.pDeltaTolerance = 1e-7;
        t.m.options.maxIterations = 100;
        t.m.combinations.push_back({"pdelta", {{0, 1.0}}, true});
        const auto r = t.Run();
        const LoadSetResult& c = r.combinations[0];
        sway = Disp(c, r1, UX);
        foot = c.members[c1].endForces[5];
        mid = pieces == 1 ? c.members[beam].stations[5].force[5] : c.members[beam + pieces / 2].stations[0].force[5];
    };
    double s1, f1, m1, s8, f8, m8;
    run(1, s1, f1, m1);
    run(8, s8, f8, m8);
    EXPECT_GT(std::abs(s8), 1e-3);
    EXPECT_REL(s1, s8, 1e-4);
    EXPECT_REL(f1, f8, 1e-4);
    EXPECT_REL(m1, m8, 1e-4);
}

}  // namespace fe::test
