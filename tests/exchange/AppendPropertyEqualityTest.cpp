// is_equal of the seven property records, as Append File uses it to tell a clash from a match:
// numbers within 5e-7 of the larger magnitude whatever their size, integers exactly, labels
// never compared; and the same verdict whatever the unit system the pair is given in.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "libs/zelTools/pqPropertyEquality.h"

namespace {

// Checks is_equal through two tables of cases. In the first, After compares a default record with
// a copy that has one change. In the second, Comparing puts a given value into the same field of
// two records, and the loop rescales each pair of values into three unit systems. The rows hold
// callables, so records are built and compared when a loop runs the row, and all comparisons share
// this relative limit.
constexpr double Tolerance = 5e-7;

struct Change {
    const char* name;
    std::function<bool()> equalAfter;  // builds two records, changes one field, compares
    bool expected;
};

// Both records are built afresh on each call and must start out equal, so the verdict rests on the
// change alone. The change works on the constructor's values: a row that multiplies a field and
// expects false needs a nonzero default there.
template <class Record>
std::function<bool()> After(std::function<void(Record&)> change)
{
    return [change] {
        Record a, b;
        change(b);
        // Asked in both orders, so true needs both to agree, while one order reporting a
        // difference is enough for false.
        return is_equal(a, b, Tolerance) && is_equal(b, a, Tolerance);
    };
}

TEST(AppendPropertyEquality, NumbersWithinTheToleranceIntegersExactlyLabelsNot)
{
    // The factors straddle the limit: 1 + 4e-7 leaves a gap of about 4e-7 of the larger value, 1 +
    // 6e-7 one of about 6e-7. Added amounts depend on the default's size: 0.01 more depth counts
    // as a change only while the depth is below about 20000 (0.01 / 5e-7). Arrays count from 0, so
    // index 1 is axis 2.
    const std::vector<Change> rows = {
        {"label", After<pqMat>([](pqMat& m) { m.Label = "other"; }), true},
        {"modulus within 5e-7 relative", After<pqMat>([](pqMat& m) { m.E *= 1 + 4e-7; }), true},
        {"modulus beyond", After<pqMat>([](pqMat& m) { m.E *= 1 + 6e-7; }), false},
        {"small value within 5e-7 relative", After<pqMat>([](pqMat& m) { m.Alpha *= 1 + 4e-7; }), true},
        {"small value beyond", After<pqMat>([](pqMat& m) { m.Alpha = 5.8e-6; }), false},
        {"Poisson beyond", After<pqMat>([](pqMat& m) { m.Poisson *= 1 + 6e-7; }), false},
        {"zero against the smallest number", After<pqSect>([](pqSect& s) { s.Cw = 1e-300; }), false},
        {"fys", After<pqMat>([](pqMat& m) { m.fys += 1; }), false},
        {"section depth", After<pqSect>([](pqSect& s) { s.Depth += 0.01; }), false},
        {"section Cw", After<pqSect>([](pqSect& s) { s.Cw = 1; }), false},
        {"thickness", After<pqThick>([](pqThick& t) { t.fThick *= 1.001; }), false},
        {"beam stirrup legs", After<pqBmRcCrit>([](pqBmRcCrit& c) { c.StirrupLegs += 1; }), false},
        {"beam bottom cover", After<pqBmRcCrit>([](pqBmRcCrit& c) { c.BottomCover += 0.5; }), false},
        {"column sway of axis 2", After<pqColRcCrit>([](pqColRcCrit& c) { c.Sway[1] = 1; }), false},
        {"column K of axis 2", After<pqColRcCrit>([](pqColRcCrit& c) { c.K[1] = 1.2; }), false},
        {"column confinement", After<pqColRcCrit>([](pqColRcCrit& c) { c.Confinement = CONFINEMENT_SPIRAL; }),
         false},
        {"column last bar size", After<pqColRcCrit>([](pqColRcCrit& c) { c.ColBarEndIndex += 1; }), false},
        {"plate top cover y", After<pqPlateRcCrit>([](pqPlateRcCrit& c) { c.CoverYTop += 0.25; }), false},
        {"steel Lu of axis 3", After<pqSteelCrit>([](pqSteelCrit& c) { c.Lu[2] = 120; }), false},
        {"steel Cm of axis 2", After<pqSteelCrit>([](pqSteelCrit& c) { c.Cm[1] = 0.85; }), false},
        {"steel label and id", After<pqSteelCrit>([](pqSteelCrit& c) { c.Label = "x", c.Id = 9; }), true},
    };
    for (const Change& row : rows) EXPECT_EQ(row.equalAfter(), row.expected) << row.name;
}

// Two records of a kind that differ in one field, given its two values.
template <class Record>
std::function<bool(double, double)> Comparing(void (*set)(Record&, double))
{
    // Fields other than the one set keep their defaults in both records, so they cannot sway the
    // verdict.
    return [set](double a, double b) {
        Record x, y;
        set(x, a);
        set(y, b);
        return is_equal(x, y, Tolerance) && is_equal(y, x, Tolerance);
    };
}

TEST(AppendPropertyEquality, TheVerdictIsTheSameInEveryUnitSystem)
{
    // How many of the system's units make a N, a m and a 1/C (by hand).
    struct System {
        const char* name;
        double force, length, perDegree;
    };
    // Each factor multiplies a value given in N, m and C. A Celsius degree spans 1.8 Fahrenheit
    // degrees, so a coefficient per degree shrinks: 1.17e-5 per C becomes 6.5e-6 per F.
    const System systems[] = {{"N, m", 1, 1, 1}, {"N, mm", 1, 1000, 1}, {"lb, in", 0.2248089431, 39.37007874015748, 1 / 1.8}};
    struct Pair {
        const char* name;
        std::function<bool(double, double)> equal;
        double a, b;                   // in N, m and C
        int force, length, perDegree;  // the powers of the field's unit
        bool expected;
    };
    // The small values in metres would expose an absolute limit: 2.43e-7 and 4.86e-7 differ by
    // less than 5e-7, yet in mm they are 243000 and 486000. The value written to 10 digits is off
    // by about 1e-10 of itself, well inside the limit.
    const std::vector<Pair> pairs = {
        {"torsion constant doubled", Comparing<pqSect>([](pqSect& s, double v) { s.J = v; }), 2.43e-7, 4.86e-7, 0, 4, 0,
         false},
        {"torsion constant as written to 10 digits", Comparing<pqSect>([](pqSect& s, double v) { s.J = v; }),
         1e-7 / 3, 3.333333333e-8, 0, 4, 0, true},
        {"weak-axis inertia 1% apart", Comparing<pqSect>([](pqSect& s, double v) { s.Iy = v; }), 1.2e-6, 1.212e-6, 0,
         4, 0, false},
        {"warping constants of 0", Comparing<pqSect>([](pqSect& s, double v) { s.Cw = v; }), 0, 0, 0, 6, 0, true},
        {"a warping constant of 0 and one that is not", Comparing<pqSect>([](pqSect& s, double v) { s.Cw = v; }), 0,
         1e-12, 0, 6, 0, false},
        {"area within the tolerance", Comparing<pqSect>([](pqSect& s, double v) { s.A = v; }), 0.01, 0.01 * (1 + 3e-7),
         0, 2, 0, true},
        {"expansion coefficients", Comparing<pqMat>([](pqMat& m, double v) { m.Alpha = v; }), 1.17e-5, 1.2e-5, 0, 0, 1,
         false},
        {"modulus within the tolerance", Comparing<pqMat>([](pqMat& m, double v) { m.E = v; }), 2e11, 2e11 * (1 + 4e-7),
         1, -2, 0, true},
        {"modulus 5% apart", Comparing<pqMat>([](pqMat& m, double v) { m.E = v; }), 2e11, 2.1e11, 1, -2, 0, false},
        {"unit weight and none", Comparing<pqMat>([](pqMat& m, double v) { m.Density = v; }), 77008.5, 0, 1, -3, 0,
         false},
        {"thickness a micrometre apart", Comparing<pqThick>([](pqThick& t, double v) { t.fThick = v; }), 0.2, 0.200001,
         0, 1, 0, false},
        {"plate cover", Comparing<pqPlateRcCrit>([](pqPlateRcCrit& c, double v) { c.CoverXTop = v; }), 0.025, 0.03, 0,
         1, 0, false},
        {"unbraced length", Comparing<pqSteelCrit>([](pqSteelCrit& c, double v) { c.Lb = v; }), 3, 3 * (1 + 1e-7), 0, 1,
         0, true},
    };
    for (const Pair& p : pairs)
        for (const System& u : systems) {
            // For a modulus (powers 1, -2, 0) in N and mm, k is 1000^-2 = 1e-6, so 2e11 becomes
            // 2e5. Both values take the same k, which leaves their relative gap unchanged but for
            // rounding.
            const double k = std::pow(u.force, p.force) * std::pow(u.length, p.length) * std::pow(u.perDegree, p.perDegree);
            EXPECT_EQ(p.equal(p.a * k, p.b * k), p.expected) << p.name << " in " << u.name;
        }
}

}  // namespace
