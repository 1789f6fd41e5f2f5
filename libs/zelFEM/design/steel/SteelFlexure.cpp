// Chapter F: the nominal flexural strength by the section's family, and Cb (F1-1).
#include "libs/zelFEM/design/steel/SteelLimits.h"

#include <algorithm>

namespace steel {

namespace {

struct Candidate {
    double Mn;
    const char* state;
};

Nominal Governing(std::initializer_list<Candidate> list)
{
    Nominal n;
    n.Rn = -1.0;
    for (const Candidate& c : list)
        if (c.Mn >= 0.0 && (n.Rn < 0.0 || c.Mn < n.Rn)) { n.Rn = c.Mn; n.limitState = c.state; }
    n.phi = 0.90;
    n.omega = 1.67;
    return n;
}

// Linear transition between the plastic moment at λp and Mr at λr (F3-1, F6-2, F7-2 ...).
double Transition(double Mp, double Mr, const Element& e)
{
    return Mp - (Mp - Mr) * (e.lambda - e.lambdaP) / (e.lambdaR - e.lambdaP);
}

// F4-11, F4-12: the effective radius of gyration for lateral-torsional buckling of an I-shape
// whose web is not compact; the flanges are equal, so hc = h.
struct WebRatio {
    double aw;
    double rt;
};

WebRatio EffectiveRt(const Ctx& c, TraceWriter t)
{
    const pqSect_AISC& s = c.s;
    const double aw = std::min(10.0, c.cls.h * s.tw / (s.bf * s.tf));   // F4-12
    const double rt = s.bf / std::sqrt(12.0 * (1.0 + aw / 6.0));      // F4-11
    t.add("Ratio of web to compression flange area", "aw = hc tw / (bfc tfc) ≤ 10", "", aw, "");
    t.add("Effective radius of gyration for LTB", "rt = bfc / √(12 (1 + aw/6))", "Eq.F4-11_clean.png", rt,
          c.length);
    return {aw, rt};
}

// F4: doubly symmetric I-shapes with a noncompact web. Sxc = Sxt = Sx, so tension flange
// yielding does not apply and FL = 0.7 Fy (F4-6a).
Nominal IMajorNoncompactWeb(const Ctx& c, double Lb, double Cb, TraceWriter t)
{
    const pqSect_AISC& s = c.s;
    const Element& w = c.cls.web;
    const double Myc = c.Fy * s.Sx;                              // F4-4
    const double Mp = std::min(c.Fy * s.Zx, 1.6 * Myc);          // F4-9 notes
    const double ratio = Mp / Myc;
    const double Rpc = std::min(ratio, ratio - (ratio - 1.0) * (w.lambda - w.lambdaP) / (w.lambdaR - w.lambdaP));   // F4-9b
    const double RpcMyc = Rpc * Myc;
    const double FL = 0.7 * c.Fy;
    t.add("Plastic moment", "Mp = Fy Zx ≤ 1.6 Fy Sxc", "", Mp, c.moment);
    t.add("Web plastification factor", "Rpc = [Mp/Myc - (Mp/Myc - 1)(λ - λpw)/(λrw - λpw)] ≤ Mp/Myc",
          "Eq.F4-9b.png", Rpc, "");
    t.add("Compression flange yielding", "Mn = Rpc Myc", "", RpcMyc, c.moment);
    const WebRatio wr = EffectiveRt(c, t);
    const double Lp = 1.1 * wr.rt * c.rootEFy();   // F4-7
    const double jc = s.J / (s.Sx * s.ho);
    const double Lr = 1.95 * wr.rt * c.E / FL *
                      std::sqrt(jc + std::sqrt(jc * jc + 6.76 * std::pow(FL / c.E, 2.0)));   // F4-8
    t.add("Limiting unbraced length for yielding", "Lp = 1.1 rt √(E/Fy)", "", Lp, c.length);
    t.add("Limiting unbraced length for inelastic LTB", "Lr = 1.95 rt E/FL √(J/(Sxc ho) + √((J/(Sxc ho))² + 6.76 (FL/E)²))",
          "Eq.F4-8.png", Lr, c.length);
    double Mltb = -1.0;
    if (Lb > Lp && Lb <= Lr) {
        Mltb = std::min(RpcMyc, Cb * (RpcMyc - (RpcMyc - FL * s.Sx) * (Lb - Lp) / (Lr - Lp)));   // F4-2
        t.add("Lateral-torsional buckling, inelastic", "Mn = Cb [Rpc Myc - (Rpc Myc - FL Sxc)(Lb - Lp)/(Lr - Lp)] ≤ Rpc Myc",
              "Eq.F4-2.png", Mltb, c.moment);
    } else if (Lb > Lr) {
        const double slr = Lb / wr.rt;
        const double Fcr = Cb * Pi2 * c.E / (slr * slr) * std::sqrt(1.0 + 0.078 * jc * slr * slr);   // F4-5
        Mltb = std::min(RpcMyc, Fcr * s.Sx);                                                         // F4-3
        t.add("Critical stress for LTB", "Fcr = Cb π² E/(Lb/rt)² √(1 + 0.078 J/(Sxc ho) (Lb/rt)²)",
              "Eq.F4-5.png", Fcr, c.stress);
        t.add("Lateral-torsional buckling, elastic", "Mn = Fcr Sxc ≤ Rpc Myc", "", Mltb, c.moment);
    } else {
        t.add("Lb ≤ Lp: lateral-torsional buckling does not apply", "", "", Lb, c.length);
    }
    double Mflb = -1.0;
    const Element& f = c.cls.flange;
    if (f.flexure() == NONCOMPACT) {
        Mflb = RpcMyc - (RpcMyc - FL * s.Sx) * (f.lambda - f.lambdaP) / (f.lambdaR - f.lambdaP);   // F4-13
        t.add("Compression flange local buckling", "Mn = Rpc Myc - (Rpc Myc - FL Sxc)(λ - λpf)/(λrf - λpf)",
              "Eq.F4-13.png", Mflb, c.moment);
    } else if (f.flexure() == SLENDER) {
        const double kc = std::clamp(4.0 / std::sqrt(w.lambda), 0.35, 0.76);
        Mflb = 0.9 * c.E * kc * s.Sx / (f.lambda * f.lambda);   // F4-14
        t.add("Compression flange local buckling, slender flange", "Mn = 0.9 E kc Sxc / λ²", "", Mflb, c.moment);
    }
    return Governing({{RpcMyc, "Compression flange yielding"}, {Mltb, "Lateral-torsional buckling"},
                      {Mflb, "Compression flange local buckling"}});
}

// F5: doubly symmetric I-shapes with a slender web; tension flange yielding does not apply.
Nominal IMajorSlenderWeb(const Ctx& c, double Lb, double Cb, TraceWriter t)
{
    const pqSect_AISC& s = c.s;
    const Element& w = c.cls.web;
    const WebRatio wr = EffectiveRt(c, t);
    const double Rpg = std::min(1.0, 1.0 - wr.aw / (1200.0 + 300.0 * wr.aw) * (w.lambda - 5.7 * c.rootEFy()));   // F5-6
    t.add("Bending strength reduction factor", "Rpg = 1 - aw/(1200 + 300 aw) (hc/tw - 5.7 √(E/Fy)) ≤ 1.0",
          "Eq.F5-6.png", Rpg, "");
    const double Mcfy = Rpg * c.Fy * s.Sx;   // F5-1
    t.add("Compression flange yielding", "Mn = Rpg Fy Sxc", "", Mcfy, c.moment);
    const double Lp = 1.1 * wr.rt * c.rootEFy();                          // F4-7
    const double Lr = std::numbers::pi * wr.rt * std::sqrt(c.E / (0.7 * c.Fy));   // F5-5
    t.add("Limiting unbraced length for yielding", "Lp = 1.1 rt √(E/Fy)", "", Lp, c.length);
    t.add("Limiting unbraced length for inelastic LTB", "Lr = π rt √(E/(0.7 Fy))", "", Lr, c.length);
    double Mltb = -1.0;
    if (Lb > Lp) {
        double Fcr;
        if (Lb <= Lr) {
            Fcr = std::min(c.Fy, Cb * (c.Fy - 0.3 * c.Fy * (Lb - Lp) / (Lr - Lp)));   // F5-3
            t.add("Critical stress for LTB, inelastic", "Fcr = Cb [Fy - 0.3 Fy (Lb - Lp)/(Lr - Lp)] ≤ Fy",
                  "Eq.F5-3.png", Fcr, c.stress);
        } else {
            Fcr = std::min(c.Fy, Cb * Pi2 * c.E / std::pow(Lb / wr.rt, 2.0));   // F5-4
            t.add("Critical stress for LTB, elastic", "Fcr = Cb π² E/(Lb/rt)² ≤ Fy", "", Fcr, c.stress);
        }
        Mltb = Rpg * Fcr * s.Sx;   // F5-2
        t.add("Lateral-torsional buckling", "Mn = Rpg Fcr Sxc", "", Mltb, c.moment);
    } else {
        t.add("Lb ≤ Lp: lateral-torsional buckling does not apply", "", "", Lb, c.length);
    }
    double Mflb = -1.0;
    const Element& f = c.cls.flange;
    if (f.flexure() != COMPACT) {
        double Fcr;
        if (f.flexure() == NONCOMPACT) {
            Fcr = c.Fy - 0.3 * c.Fy * (f.lambda - f.lambdaP) / (f.lambdaR - f.lambdaP);   // F5-8
            t.add("Critical stress, noncompact flange", "Fcr = Fy - 0.3 Fy (λ - λpf)/(λrf - λpf)", "Eq.F5-8.png",
                  Fcr, c.stress);
        } else {
            const double kc = std::clamp(4.0 / std::sqrt(w.lambda), 0.35, 0.76);
            Fcr = 0.9 * c.E * kc / (f.lambda * f.lambda);   // F5-9
            t.add("Critical stress, slender flange", "Fcr = 0.9 E kc / (bf/2tf)²", "", Fcr, c.stress);
        }
        Mflb = Rpg * Fcr * s.Sx;   // F5-7
        t.add("Compression flange local buckling", "Mn = Rpg Fcr Sxc", "", Mflb, c.moment);
    }
    return Governing({{Mcfy, "Compression flange yielding"}, {Mltb, "Lateral-torsional buckling"},
                      {Mflb, "Compression flange local buckling"}});
}

// F2 and F3: doubly symmetric I and channels about the major axis; F4 and F5 for I-shapes
// whose web is not compact.
Nominal IMajor(const Ctx& c, double Lb, double Cb, TraceWriter t)
{
    const pqSect_AISC& s = c.s;
    const ElementClass web = c.cls.web.flexure();
    if (web != COMPACT && IsAiscChannel(s.Shape))
        throw pqException("Section " + s.Name + " has a " + ElementClassName(web) + " web at Fy = " +
                          std::to_string(c.Fy) + "; channels are covered with compact webs only.");
    if (web == NONCOMPACT) return IMajorNoncompactWeb(c, Lb, Cb, t);
    if (web == SLENDER) return IMajorSlenderWeb(c, Lb, Cb, t);
    const double Mp = c.Fy * s.Zx;   // F2-1
    t.add("Plastic moment", "Mp = Fy Zx", "", Mp, c.moment);
    const double rootEFy = c.rootEFy();
    const double Lp = 1.76 * s.ry * rootEFy;   // F2-5
    const double cc = IsAiscChannel(s.Shape) ? s.ho / 2.0 * std::sqrt(s.Iy / s.Cw) : 1.0;   // F2-8b
    const double jc = s.J * cc / (s.Sx * s.ho);
    const double Lr = 1.95 * s.rts * c.E / (0.7 * c.Fy) *
                      std::sqrt(jc + std::sqrt(jc * jc + 6.76 * std::pow(0.7 * c.Fy / c.E, 2.0)));   // F2-6
    t.add("Limiting unbraced length for yielding", "Lp = 1.76 ry √(E/Fy)", "", Lp, c.length);
    t.add("Limiting unbraced length for inelastic LTB", "Lr = 1.95 rts E/(0.7 Fy) √(Jc/(Sx ho) + √((Jc/(Sx ho))² + 6.76 (0.7 Fy/E)²))",
          "Eq.F2-6.png", Lr, c.length);
    double Mltb = -1.0;
    if (Lb > Lp && Lb <= Lr) {
        Mltb = std::min(Mp, Cb * (Mp - (Mp - 0.7 * c.Fy * s.Sx) * (Lb - Lp) / (Lr - Lp)));   // F2-2
        t.add("Lateral-torsional buckling, inelastic", "Mn = Cb [Mp - (Mp - 0.7 Fy Sx)(Lb - Lp)/(Lr - Lp)] ≤ Mp",
              "Eq.F2-2.png", Mltb, c.moment);
    } else if (Lb > Lr) {
        const double slr = Lb / s.rts;
        const double Fcr = Cb * Pi2 * c.E / (slr * slr) * std::sqrt(1.0 + 0.078 * jc * slr * slr);   // F2-4
        Mltb = std::min(Mp, Fcr * s.Sx);
        t.add("Critical stress for LTB", "Fcr = Cb π² E/(Lb/rts)² √(1 + 0.078 Jc/(Sx ho) (Lb/rts)²)",
              "Eq.F2-4.png", Fcr, c.stress);
        t.add("Lateral-torsional buckling, elastic", "Mn = Fcr Sx ≤ Mp", "", Mltb, c.moment);
    } else {
        t.add("Lb ≤ Lp: lateral-torsional buckling does not apply", "", "", Lb, c.length);
    }
    double Mflb = -1.0;
    const Element& f = c.cls.flange;
    if (f.flexure() == NONCOMPACT) {
        Mflb = Transition(Mp, 0.7 * c.Fy * s.Sx, f);   // F3-1
        t.add("Flange local buckling, noncompact flange", "Mn = Mp - (Mp - 0.7 Fy Sx)(λ - λpf)/(λrf - λpf)",
              "Eq.F3-1.png", Mflb, c.moment);
    } else if (f.flexure() == SLENDER) {
        const double h = c.cls.h;
        const double kc = std::clamp(4.0 / std::sqrt(h / s.tw), 0.35, 0.76);
        Mflb = 0.9 * c.E * kc * s.Sx / (f.lambda * f.lambda);   // F3-2
        t.add("Flange local buckling, slender flange", "Mn = 0.9 E kc Sx / λ²", "", Mflb, c.moment);
    }
    return Governing({{Mp, "Yielding"}, {Mltb, "Lateral-torsional buckling"}, {Mflb, "Flange local buckling"}});
}

// F6: I and channels about the minor axis.
Nominal IMinor(const Ctx& c, TraceWriter t)
{
    const pqSect_AISC& s = c.s;
    const double Mp = std::min(c.Fy * s.Zy, 1.6 * c.Fy * s.Sy);   // F6-1
    t.add("Plastic moment about y", "Mp = Fy Zy ≤ 1.6 Fy Sy", "", Mp, c.moment);
    const Element& f = c.cls.flange;
    double Mflb = -1.0;
    if (f.flexure() == NONCOMPACT) {
        Mflb = Transition(Mp, 0.7 * c.Fy * s.Sy, f);   // F6-2
        t.add("Flange local buckling", "Mn = Mp - (Mp - 0.7 Fy Sy)(λ - λpf)/(λrf - λpf)", "Eq.F6-2.png", Mflb, c.moment);
    } else if (f.flexure() == SLENDER) {
        Mflb = 0.69 * c.E / (f.lambda * f.lambda) * s.Sy;   // F6-3, F6-4
        t.add("Flange local buckling", "Mn = 0.69 E / λ² Sy", "", Mflb, c.moment);
    }
    return Governing({{Mp, "Yielding"}, {Mflb, "Flange local buckling"}});
}

// F7: rectangular and square HSS; minor selects the walls' roles about y.
Nominal BoxHss(const Ctx& c, double Lb, double Cb, bool minor, TraceWriter t)
{
    const pqSect_AISC& s = c.s;
    const double Z = minor ? s.Zy : s.Zx, S = minor ? s.Sy : s.Sx;
    const Element& f = minor ? c.cls.flangeMinor : c.cls.flange;
    const Element& w = minor ? c.cls.webMinor : c.cls.web;
    const double Mp = c.Fy * Z;   // F7-1
    t.add("Plastic moment", "Mp = Fy Z", "", Mp, c.moment);
    const double root = std::sqrt(c.Fy / c.E);
    double Mflb = -1.0, Mwlb = -1.0, Mltb = -1.0, Mcfy = -1.0;
    if (f.flexure() == NONCOMPACT) {
        Mflb = std::min(Mp, Mp - (Mp - c.Fy * S) * (3.57 * f.lambda * root - 4.0));   // F7-2
        t.add("Flange local buckling", "Mn = Mp - (Mp - Fy S)(3.57 b/t √(Fy/E) - 4.0) ≤ Mp", "Eq.F7-2.png", Mflb, c.moment);
    } else if (f.flexure() == SLENDER) {
        // F7-4: the compression flange reduced to be, the section modulus recomputed
        const double bFlat = f.lambda * s.t;
        const double be = std::min(bFlat, 1.92 * s.t * (1.0 / root) * (1.0 - 0.38 / f.lambda / root));
        const double depth = minor ? s.B : s.Ht;
        const double I = minor ? s.Iy : s.Ix;
        const double lost = (bFlat - be) * s.t;
        const double Aeff = s.A - lost;
        const double shift = lost * (depth / 2.0 - s.t / 2.0) / Aeff;   // neutral axis moves away
        const double Ie = I - lost * std::pow(depth / 2.0 - s.t / 2.0, 2.0) - Aeff * shift * shift;
        const double Se = Ie / (depth / 2.0 + shift);
        Mflb = c.Fy * Se;
        t.add("Effective width of the compression flange", "be = 1.92 t √(E/Fy) [1 - 0.38/(b/t) √(E/Fy)] ≤ b",
              "Eq.F7-4.png", be, c.length);
        t.add("Flange local buckling", "Mn = Fy Se", "", Mflb, c.moment);
    }
    if (w.flexure() == NONCOMPACT) {
        Mwlb = std::min(Mp, Mp - (Mp - c.Fy * S) * (0.305 * w.lambda * root - 0.738));   // F7-6
        t.add("Web local buckling", "Mn = Mp - (Mp - Fy S)(0.305 h/tw √(Fy/E) - 0.738) ≤ Mp", "Eq.F7-6.png", Mwlb, c.moment);
    } else if (w.flexure() == SLENDER) {
        // F7.3(c): Rpg by F5-6 with aw = 2 h tw / (b tf), the walls being equally thick
        const double aw = 2.0 * w.lambda / f.lambda;
        const double Rpg = std::min(1.0, 1.0 - aw / (1200.0 + 300.0 * aw) * (w.lambda - 5.7 / root));
        t.add("Bending strength reduction factor", "Rpg = 1 - aw/(1200 + 300 aw) (h/t - 5.7 √(E/Fy)) ≤ 1.0, aw = 2 h tw/(b tf)",
              "Eq.F5-6.png", Rpg, "");
        Mcfy = Rpg * c.Fy * S;   // F7-7
        t.add("Compression flange yielding", "Mn = Rpg Fy S", "", Mcfy, c.moment);
        const double Fcr = 9.0 * c.E / (f.lambda * f.lambda);   // F7-9
        Mwlb = Rpg * Fcr * S;                                     // F7-8
        t.add("Compression flange local buckling", "Mn = Rpg Fcr S, Fcr = 9.0 E/(b/t)²", "Eq.F7-8.png", Mwlb,
              c.moment);
    }
    if (!minor && Lb > 0.0 && s.Iy < s.Ix) {
        const double r = s.ry, JA = std::sqrt(s.J * s.A);
        const double Lp = 0.13 * c.E * r * JA / Mp;                 // F7-12
        const double Lr = 2.0 * c.E * r * JA / (0.7 * c.Fy * S);    // F7-13
        if (Lb > Lp && Lb <= Lr)
            Mltb = std::min(Mp, Cb * (Mp - (Mp - 0.7 * c.Fy * S) * (Lb - Lp) / (Lr - Lp)));   // F7-10
        else if (Lb > Lr)
            Mltb = std::min(Mp, 2.0 * c.E * Cb * JA / (Lb / r));                             // F7-11
        if (Mltb >= 0.0) t.add("Lateral-torsional buckling", "F7-10, F7-11", "Eq.F7-10.png", Mltb, c.moment);
    }
    const bool slenderWeb = w.flexure() == SLENDER;
    return Governing({{Mp, "Yielding"}, {Mcfy, "Compression flange yielding"}, {Mflb, "Flange local buckling"},
                      {Mwlb, slenderWeb ? "Compression flange local buckling" : "Web local buckling"},
                      {Mltb, "Lateral-torsional buckling"}});
}

// F8: round HSS and pipe.
Nominal RoundHss(const Ctx& c, TraceWriter t)
{
    const pqSect_AISC& s = c.s;
    const Element& e = c.cls.web;
    const double Mp = c.Fy * s.Zx;   // F8-1
    t.add("Plastic moment", "Mp = Fy Z", "", Mp, c.moment);
    if (e.lambda > 0.45 * c.E / c.Fy)
        throw pqException("Section " + s.Name + " has D/t above 0.45 E/Fy, outside F8.");
    double Mlb = -1.0;
    if (e.flexure() == NONCOMPACT) {
        Mlb = (0.021 * c.E / e.lambda + c.Fy) * s.Sx;   // F8-2
        t.add("Local buckling, noncompact wall", "Mn = (0.021 E/(D/t) + Fy) S", "", Mlb, c.moment);
    } else if (e.flexure() == SLENDER) {
        Mlb = 0.33 * c.E / e.lambda * s.Sx;   // F8-3, F8-4
        t.add("Local buckling, slender wall", "Mn = 0.33 E/(D/t) S", "", Mlb, c.moment);
    }
    return Governing({{Mp, "Yielding"}, {Mlb, "Local buckling"}});
}

// F9: tees and double angles in the plane of symmetry; stemInTension from the moment's sign.
Nominal Tee(const Ctx& c, double Lb, bool stemInTension, TraceWriter t)
{
    const pqSect_AISC& s = c.s;
    const bool doubleAngle = s.Shape == AISC_2L;
    const double depth = doubleAngle ? std::max(s.d, s.b) : s.d;
    const double Sxc = s.Ix / s.ybar;                 // flange tips
    const double My = c.Fy * s.Sx;                   // F9-3, Sx the smaller (stem tip)
    double Mp;
    if (stemInTension) {
        Mp = std::min(c.Fy * s.Zx, 1.6 * My);   // F9-2
        t.add("Plastic moment, stem in tension", "Mp = Fy Zx ≤ 1.6 My", "", Mp, c.moment);
    } else {
        Mp = doubleAngle ? 1.5 * My : My;   // F9-4, F9-5
        t.add("Plastic moment, stem in compression", doubleAngle ? "Mp = 1.5 My" : "Mp = My", "Eq.F9-4.png", Mp, c.moment);
    }
    double Mltb = -1.0;
    if (Lb > 0.0) {
        const double sq = std::sqrt(s.Iy * s.J);
        if (stemInTension) {
            const double Lp = 1.76 * s.ry * c.rootEFy();                                  // F9-8
            const double Lr = 1.95 * (c.E / c.Fy) * sq / s.Sx *
                              std::sqrt(2.36 * (c.Fy / c.E) * depth * s.Sx / s.J + 1.0);   // F9-9
            if (Lb > Lp && Lb <= Lr) Mltb = Mp - (Mp - My) * (Lb - Lp) / (Lr - Lp);       // F9-6
            else if (Lb > Lr) {
                const double B = 2.3 * (depth / Lb) * std::sqrt(s.Iy / s.J);
                Mltb = 1.95 * c.E / Lb * sq * (B + std::sqrt(1.0 + B * B));               // F9-7, F9-10
            }
        } else {
            const double B = -2.3 * (depth / Lb) * std::sqrt(s.Iy / s.J);
            Mltb = std::min(My, 1.95 * c.E / Lb * sq * (B + std::sqrt(1.0 + B * B)));      // F9-11
        }
        if (Mltb >= 0.0) t.add("Lateral-torsional buckling", "Mcr = 1.95 E/Lb √(Iy J)(B + √(1 + B²))", "Eq.F9-10.png", Mltb, c.moment);
    }
    double Mlocal = -1.0;
    const char* localState = "Flange local buckling";
    if (stemInTension) {
        const Element& f = c.cls.flange;
        if (f.flexure() == NONCOMPACT)
            Mlocal = std::min(1.6 * My, Mp - (Mp - 0.7 * c.Fy * Sxc) * (f.lambda - f.lambdaP) / (f.lambdaR - f.lambdaP));   // F9-14
        else if (f.flexure() == SLENDER)
            Mlocal = 0.7 * c.E * Sxc / (f.lambda * f.lambda);   // F9-15
        if (Mlocal >= 0.0) t.add("Flange local buckling", "F9-14, F9-15", "Eq.F9-14.png", Mlocal, c.moment);
    } else {
        localState = doubleAngle ? "Leg local buckling" : "Stem local buckling";
        const double dt = depth / (doubleAngle ? s.t : s.tw);
        const double root = std::sqrt(c.Fy / c.E);
        double Fcr = c.Fy;                                                       // F9-17
        if (dt > 1.52 / root) Fcr = 1.52 * c.E / (dt * dt);                       // F9-19
        else if (dt > 0.84 / root) Fcr = (1.43 - 0.515 * dt * root) * c.Fy;     // F9-18
        Mlocal = Fcr * s.Sx;   // F9-16
        t.add("Stem local buckling", "Mn = Fcr Sx", "", Mlocal, c.moment);
    }
    return Governing({{Mp, "Yielding"}, {Mltb, "Lateral-torsional buckling"}, {Mlocal, localState}});
}

// Minor axis of tees and double angles: yielding and the flange (legs) by F6.
Nominal TeeMinor(const Ctx& c, TraceWriter t) { return IMinor(c, t); }

}  // namespace

Nominal MajorFlexureStrength(const Ctx& c, double Lb, double Cb, bool positive, TraceWriter t)
{
    const int code = c.s.Shape;
    if (IsAiscIShape(code) || IsAiscChannel(code)) return IMajor(c, Lb, Cb, t);
    if (IsAiscBoxHss(code)) return BoxHss(c, Lb, Cb, false, t);
    if (IsAiscRoundHss(code)) return RoundHss(c, t);
    if (IsAiscTee(code) || code == AISC_2L) return Tee(c, Lb, positive, t);
    throw pqException("Section " + c.s.Name + ": no flexural check for its shape.");
}

Nominal MinorFlexureStrength(const Ctx& c, double /*Lb*/, double /*Cb*/, TraceWriter t)
{
    const int code = c.s.Shape;
    if (IsAiscIShape(code) || IsAiscChannel(code)) return IMinor(c, t);
    if (IsAiscBoxHss(code)) return BoxHss(c, 0.0, 1.0, true, t);
    if (IsAiscRoundHss(code)) return RoundHss(c, t);
    if (IsAiscTee(code) || code == AISC_2L) return TeeMinor(c, t);
    throw pqException("Section " + c.s.Name + ": no flexural check for its shape.");
}

double ComputeCb(const std::vector<double>& m, double largest)
{
    if (m.size() < 2) return 1.0;
    auto at = [&](double x) {   // x in [0, 1] along Lb
        const double p = x * (m.size() - 1);
        const size_t i = std::min(static_cast<size_t>(p), m.size() - 2);
        return std::abs(m[i] + (m[i + 1] - m[i]) * (p - i));
    };
    double Mmax = std::abs(largest);
    for (double v : m) Mmax = std::max(Mmax, std::abs(v));
    if (Mmax <= 0.0) return 1.0;
    return 12.5 * Mmax / (2.5 * Mmax + 3.0 * at(0.25) + 4.0 * at(0.5) + 3.0 * at(0.75));   // F1-1
}

}  // namespace steel
