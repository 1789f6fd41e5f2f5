#pragma once
// Bending of a prismatic member in one plane under a constant axial force N (tension
// positive), with shear deformation where GA > 0, the axial force acting on the whole slope
// of the deflection (Engesser): EI (1 + N / GA) w'''' - N w'' = q - EI q'' / GA. Exact in N:
// stiffness, fixed-end moments and the deflection along the member, up to the member's own
// buckling load and in tension however strong.
//
// Conventions of the plane: w the deflection from the chord, M the bending moment with
// EI w'' = M where there is no shear deformation, the end moments m1 = -M(0) and m2 = M(L)
// work on the end slopes t1 and t2 (section rotations less the chord's).

#include <array>
#include <vector>

namespace fe {

// Points of a Gauss rule over [0, L] whose pieces end at the stations and at the breaks and
// are no longer than h; each point knows the station interval it lies in (the stations are
// ascending, the first at 0).
struct RulePoint {
    double t, w;
    int interval;  // the point lies between stations interval - 1 and interval
};
std::vector<RulePoint> StationRule(const std::vector<double>& stations, std::vector<double> breaks, double h);

// w at the stations of w'' - lambda w = q on [0, L] with w(0) = w(L) = 0, q given at the
// rule's points.
std::vector<double> BeamColumnDeflections(double lambda, double L, const std::vector<double>& stations,
                                          const std::vector<RulePoint>& rule, const std::vector<double>& q);

class BeamColumnPlane {
public:
    BeamColumnPlane(double EI, double GA, double N, double L);

    // False past the member's own buckling in shear (1 + N / GA not positive) or where the
    // stiffness is not a number (at the clamped member's buckling load).
    bool Finite() const { return finite_; }
    // At or past the buckling load of the member clamped at both ends (k L = 2 pi, Engesser's
    // load with shear deformation; any compression at or above GA): a finite stiffness there
    // belongs to a member that no longer stands.
    bool ClampedBuckled() const { return clampedBuckled_; }
    // m1 = a t1 + b t2, m2 = b t1 + a t2 with a = (Ka + Ks) / 2, b = (Ka - Ks) / 2: Ks for
    // single curvature (t1 = -t2), Ka for double curvature (t1 = t2).
    double Ks() const { return ks_; }
    double Ka() const { return ka_; }
    // The pieces the rules should keep to: short beside 1 / k.
    double RuleStep() const;

    // Fixed-end moments (m1, m2) of loads whose moment on the simply supported member is M at
    // the rule's points, Mc the couples' share of it there (their running sum); a and b are
    // M - Mc just inside the start and the end.
    std::array<double, 2> FixedEndMoments(const std::vector<RulePoint>& rule, const std::vector<double>& M,
                                          const std::vector<double>& Mc, double a, double b) const;

    // Deflections from the chord at the stations, from the moment M0 of the chord's end forces
    // and the loads (at the rule's points and at the stations) and the end slopes: the member
    // as the analysis left it, so that the stations meet its end rotations. Mc, the part of M0
    // that the couples along the member bring (their running sum), strains no shear: the shear
    // deflection follows M0 - Mc, whose slope is the shear force.
    std::vector<double> Deflections(const std::vector<double>& stations, const std::vector<RulePoint>& rule,
                                    const std::vector<double>& m0Rule, const std::vector<double>& m0Stations,
                                    const std::vector<double>& mcRule, const std::vector<double>& mcStations,
                                    double t1, double t2) const;

private:
    // sin k x / k and cos k x (sinh, cosh times e^(-k L / 2) in tension; x and 1 without N).
    double S(double x) const;
    double C(double x) const;

    double EI_, GA_, N_, L_;
    double beta_ = 1, lambda_ = 0, k_ = 0, u_ = 0;
    int kind_ = 0;  // -1 compression, 0 none, 1 tension
    double ks_ = 0, ka_ = 0;
    bool finite_ = true;
    bool clampedBuckled_ = false;
};

}  // namespace fe
