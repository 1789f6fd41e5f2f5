// Chapter G: shear along the web (G2, G3, G4, G5) and along the flanges (G6).
#include "libs/zelFEM/design/steel/SteelLimits.h"

#include <algorithm>

namespace steel {

namespace {

// G2-9 to G2-11: the web shear buckling coefficient Cv2.
double Cv2(double ht, double kv, const Ctx& c)
{
    // The three ranges are plateau, inelastic and elastic buckling. For E = 29000, Fy = 50 and kv
    // = 5, lim is 53.9, so Cv2 is 1.0 up to 59.2, then falls as 1/ht to 73.8, and as 1/ht² beyond.
    // A slenderness of 65 gives 0.91 and 80 gives 0.68.
    const double lim = std::sqrt(kv * c.E / c.Fy);
    if (ht <= 1.10 * lim) return 1.0;
    if (ht <= 1.37 * lim) return 1.10 * lim / ht;
    return 1.51 * kv * c.E / (ht * ht * c.Fy);
}

Nominal Make(double Vn, double Cv, double phi, double omega)
{
    // Cv only chooses the name of the limit state here; Vn must already contain it.
    Nominal n;
    n.Rn = Vn;
    n.limitState = Cv < 1.0 ? "Shear buckling" : "Shear yielding";
    n.phi = phi;
    n.omega = omega;
    return n;
}

// G3 and G6 share 0.6 Fy b t Cv2 with kv = 1.2.
Nominal Plates(const Ctx& c, double b, double t, int count, TraceWriter tr, const char* image)
{
    // The slenderness is that of one plate, while count multiplies only the area.
    const double cv = Cv2(b / t, 1.2, c);
    const double Vn = 0.6 * c.Fy * count * b * t * cv;
    tr.add("Web shear buckling coefficient", "Cv2 (kv = 1.2)", "", cv, "");
    tr.add("Nominal shear strength", "Vn = 0.6 Fy b t Cv2", image, Vn, c.force);
    return Make(Vn, cv, 0.90, 1.67);
}

}  // namespace

Nominal MajorShearStrength(const Ctx& c, double Lv, TraceWriter t)
{
    const pqSect_AISC& s = c.s;
    const int code = s.Shape;
    if (IsAiscIShape(code) || IsAiscChannel(code)) {
        const double ht = c.cls.web.lambda;
        const double Aw = s.d * s.tw;
        double cv = 1.0, phi = 0.90, omega = 1.67;
        // Channels never take the higher factors, however stocky the web. For E = 29000 and Fy =
        // 50 the limit is 53.9.
        if (IsAiscIShape(code) && ht <= 2.24 * c.rootEFy()) {
            phi = 1.00;   // G2.1(a)
            omega = 1.50;
            t.add("h/tw ≤ 2.24 √(E/Fy): Cv1 = 1.0, φv = 1.00, Ωv = 1.50", "", "", ht, "");
        } else {
            const double lim = 1.10 * std::sqrt(5.34 * c.E / c.Fy);
            // With the same steel lim is 61.2, so an I-shape web between 53.9 and 61.2 still has
            // full strength but the lower φ of 0.90. A slenderness of 70 gives 0.87.
            cv = ht <= lim ? 1.0 : lim / ht;   // G2-3, G2-4
            t.add("Web shear coefficient", "Cv1 = 1.10 √(kv E/Fy) / (h/tw) ≤ 1", "", cv, "");
        }
        const double Vn = 0.6 * c.Fy * Aw * cv;   // G2-1
        t.add("Nominal shear strength", "Vn = 0.6 Fy Aw Cv1", "", Vn, c.force);
        return Make(Vn, cv, phi, omega);
    }
    if (IsAiscTee(code)) return Plates(c, s.d, s.tw, 1, t, "");
    // Major shear takes the longer leg and minor shear the shorter one, whichever of d and b holds
    // it. A double angle counts two legs.
    if (code == AISC_L) return Plates(c, std::max(s.d, s.b), s.t, 1, t, "");
    if (code == AISC_2L) return Plates(c, std::max(s.d, s.b), s.t, 2, t, "");
    if (IsAiscBoxHss(code)) {
        const double h = c.cls.h;
        // The flat depth from the classification serves for both slenderness and area, and the
        // factor 2 below counts the two walls.
        const double cv = Cv2(h / s.t, 5.0, c);   // G4
        const double Vn = 0.6 * c.Fy * 2.0 * h * s.t * cv;
        t.add("Web shear buckling coefficient", "Cv2 (kv = 5)", "", cv, "");
        t.add("Nominal shear strength", "Vn = 0.6 Fy Aw Cv2, Aw = 2 h t", "", Vn, c.force);
        return Make(Vn, cv, 0.90, 1.67);
    }
    if (IsAiscRoundHss(code)) {
        // G5: the larger of the two buckling stresses; without Lv, G5-2b alone
        const double Dt = s.OD / s.t;
        // Needs no shear span, so it is the floor for Fcr. For D/t = 16 it is 0.0122 E, and G5-2a
        // gives more only while Lv/D is below about 16.8.
        const double second = 0.78 * c.E / std::pow(Dt, 1.5);   // G5-2b
        double Fcr = second;
        if (Lv > 0.0) {
            const double first = 1.60 * c.E / (std::sqrt(Lv / s.OD) * std::pow(Dt, 1.25));   // G5-2a
            t.add("Shear span", "Lv, from the largest shear to zero shear", "", Lv, c.length);
            t.add("Shear buckling stress by G5-2a", "Fcr = 1.60 E / (√(Lv/D) (D/t)^1.25)", "", first, c.stress);
            Fcr = std::max(first, second);
        } else {
            t.add("Shear span not known (the shear keeps its sign along the member): G5-2b alone", "", "", 0.0, "");
        }
        t.add("Shear buckling stress by G5-2b", "Fcr = 0.78 E / (D/t)^1.5", "", second, c.stress);
        // The cap comes after the larger stress is chosen, so the steps above show the buckling
        // stresses uncapped.
        Fcr = std::min(Fcr, 0.6 * c.Fy);
        const double Vn = Fcr * s.A / 2.0;   // G5-1
        t.add("Shear critical stress", "Fcr = max(G5-2a, G5-2b) ≤ 0.6 Fy", "", Fcr, c.stress);
        t.add("Nominal shear strength", "Vn = Fcr Ag / 2", "", Vn, c.force);
        // There is no Cv for round sections; 0.0 or 1.0 merely selects buckling or yielding as the
        // name.
        return Make(Vn, Fcr < 0.6 * c.Fy ? 0.0 : 1.0, 0.90, 1.67);
    }
    throw pqException("Section " + s.Name + ": no shear check for its shape.");
}

Nominal MinorShearStrength(const Ctx& c, double Lv, TraceWriter t)
{
    const pqSect_AISC& s = c.s;
    const int code = s.Shape;
    // Each flange counts as two halves, which halves the slenderness but keeps the area: bf = 10
    // and tf = 0.5 give b/t = 10 and 4 · 5 · 0.5 = 10. A channel flange stands out on one side, so
    // it keeps its full width.
    if (IsAiscIShape(code)) return Plates(c, s.bf / 2.0, s.tf, 4, t, "");   // G6
    if (IsAiscChannel(code)) return Plates(c, s.bf, s.tf, 2, t, "");
    if (IsAiscTee(code)) return Plates(c, s.bf / 2.0, s.tf, 2, t, "");
    if (code == AISC_L) return Plates(c, std::min(s.d, s.b), s.t, 1, t, "");
    if (code == AISC_2L) return Plates(c, std::min(s.d, s.b), s.t, 2, t, "");
    if (IsAiscBoxHss(code)) {
        // Same method as for major shear, with the flat width of the other pair of walls.
        const double h = c.cls.bWall;
        const double cv = Cv2(h / s.t, 5.0, c);
        const double Vn = 0.6 * c.Fy * 2.0 * h * s.t * cv;
        t.add("Web shear buckling coefficient", "Cv2 (kv = 5)", "", cv, "");
        t.add("Nominal shear strength", "Vn = 0.6 Fy Aw Cv2, Aw = 2 b t", "", Vn, c.force);
        return Make(Vn, cv, 0.90, 1.67);
    }
    // A shape code that matches no family also arrives here and ends in the exception of
    // MajorShearStrength.
    return MajorShearStrength(c, Lv, t);   // round: the same both ways
}

}  // namespace steel
