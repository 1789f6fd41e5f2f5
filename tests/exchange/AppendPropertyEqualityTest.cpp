// is_equal of the seven property records, as Append File uses it to tell a clash from a match:
// numbers within 5e-7 of the larger magnitude (absolutely below 1), integers exactly, labels
// never compared.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "libs/zelTools/pqPropertyEquality.h"

namespace {

constexpr double Tolerance = 5e-7;

struct Change {
    const char* name;
    std::function<bool()> equalAfter;  // builds two records, changes one field, compares
    bool expected;
};

template <class Record>
std::function<bool()> After(std::function<void(Record&)> change)
{
    return [change] {
        Record a, b;
        change(b);
        return is_equal(a, b, Tolerance) && is_equal(b, a, Tolerance);
    };
}

TEST(AppendPropertyEquality, NumbersWithinTheToleranceIntegersExactlyLabelsNot)
{
    const std::vector<Change> rows = {
        {"label", After<pqMat>([](pqMat& m) { m.Label = "other"; }), true},
        {"modulus within 5e-7 relative", After<pqMat>([](pqMat& m) { m.E *= 1 + 4e-7; }), true},
        {"modulus beyond", After<pqMat>([](pqMat& m) { m.E *= 1 + 6e-7; }), false},
        {"small value within 5e-7 absolute", After<pqMat>([](pqMat& m) { m.Alpha += 4e-7; }), true},
        {"small value beyond", After<pqMat>([](pqMat& m) { m.Poisson += 6e-7; }), false},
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

}  // namespace
