// Ranges of result quantities and of plate design results, over the lists each code reads.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "framework/core/DialogHost.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqNumerics.h"
#include "view/ResultRange.h"

namespace {

// Builds small models in memory with hand-picked result records and compares the minimum and
// maximum the range functions return with values worked out by hand. The helpers below fill one
// record each from an id and a value rule, and the tests put these records into the lists of a
// combination result, then query by code, combination and layer. Range queries for results start
// from marker values, so an untouched output can be told from a computed zero. Plate design ranges
// also need a shell for each result record, looked up by id. The last test runs the eigen solver
// directly.
pqResult6Val Result(int id, int index, double value)
{
    pqResult6Val r;
    r.Id = id;
    r.Values[index] = value;
    return r;
}

// A Shell4 record whose values at point p are given by f(value index, p).
pqShellStress Shell(int id, const std::function<double(int, int)>& f)
{
    pqShellStress r;
    r.Id = id;
    // The index functions spread the values without overlap: membrane 3p + c takes 0 to 14,
    // bending 15 + 5p + c takes 15 to 39, and the stresses 40 + 30 * layer + 6p + c take 40 to 99.
    for (int p = 0; p < pqShellStress::PointCount; ++p) {
        for (int c = 0; c < 3; ++c)
            r.Values[pqShellStress::Membrane(p, c)] = f(pqShellStress::Membrane(p, c), p);
        for (int c = 0; c < 5; ++c)
            r.Values[pqShellStress::Bending(p, c)] = f(pqShellStress::Bending(p, c), p);
        for (int layer = 0; layer < 2; ++layer)
            for (int c = 0; c < 6; ++c)
                r.Values[pqShellStress::Stress(layer, p, c)] = f(pqShellStress::Stress(layer, p, c), p);
    }
    return r;
}

// Unlike Shell, this hands f the component 0 to 5 and not the flat value index, so a rule can
// describe one tensor and repeat it at every point.
pqBrickStress Brick(int id, const std::function<double(int, int)>& f)
{
    pqBrickStress r;
    r.Id = id;
    for (int p = 0; p < pqBrickStress::PointCount; ++p)
        for (int c = 0; c < 6; ++c)
            r.Values[pqBrickStress::Stress(p, c)] = f(c, p);
    return r;
}

struct Range {
    double min, max;
};

Range RangeOf(const CpqStruct& model, int code, int combination = 0, int layer = 0)
{
    // Neither marker is a value the tests expect from data, so getting -123 and 456 back means the
    // call wrote nothing.
    Range r {-123, 456};  // the caller's values
    GetResultRange(model, r.min, r.max, code, combination, layer);
    return r;
}

TEST(ResultRange, CombinationOutsideTheResultsGivesZero)
{
    CpqStruct model;
    model.CombinationResults.resize(2);
    model.CombinationResults[1].NodalDisplacements = {Result(1, 0, 3)};
    // Two results exist, so 2 is the first index past the end and -1 lies below the start. Both
    // must overwrite the markers with 0.
    for (int combination : {2, -1}) {
        const Range r = RangeOf(model, 0, combination);
        EXPECT_EQ(r.min, 0);
        EXPECT_EQ(r.max, 0);
    }
    // Empty lists and codes above 31 leave the caller's values.
    for (int code : {0, 6, 14, 20, 25, 28, 32}) {
        const Range r = RangeOf(model, code, 0);
        EXPECT_EQ(r.min, -123) << code;
        EXPECT_EQ(r.max, 456) << code;
    }
    // With a single record both ends equal its value; the 0 of an out-of-range combination is not
    // mixed in.
    const Range r = RangeOf(model, 0, 1);
    EXPECT_EQ(r.min, 3);
    EXPECT_EQ(r.max, 3);
}

// Every code reads its own value: each value index holds a value of its own.
TEST(ResultRange, EachCodeReadsItsValue)
{
    CpqStruct model;
    model.CombinationResults.resize(1);
    pqCombResult& c = model.CombinationResults[0];
    for (int k = 0; k < 6; ++k) {
        c.NodalDisplacements.push_back(Result(k + 1, k, 100.0 + k));
        // Each component j thus gets 100 + j from one record and -0.5 from the record before it
        // (component 0 from the last), so reading a neighbouring component changes the maximum.
        c.NodalDisplacements.back().Values[(k + 1) % 6] = -0.5;
    }
    // 0.25 lies inside -0.5 .. 102, so this extra record must not move the range of code 2.
    c.NodalDisplacements.push_back(Result(7, 2, 0.25));
    // Value index v at point p: v + p / 10, so a point and a component are both visible.
    c.Shell4Stresses = {Shell(1, [](int v, int p) { return v + p / 10.0; }),
                        Shell(2, [](int v, int p) { return v + p / 10.0 + 0.01; })};
    // The minimum comes from point 0 of shell 1 and the maximum from point 4 of shell 2. For code
    // 6 that is 15 + 0 and 35 + 0.4 + 0.01 = 35.41.
    struct {
        int code, layer;
        double min, max;
    } const cases[] = {
        {0, 0, -0.5, 100},  {2, 0, -0.5, 102}, {5, 0, -0.5, 105}, {6, 0, 15, 35.41},  // Mxx: index 15 + 5p
        {8, 0, 17, 37.41},                                                            // Mxy
        {10, 0, 19, 39.41},                                                           // Vyy
        {11, 0, 0, 12.41},                                                            // Fxx: index 3p
        {13, 0, 2, 14.41},                                                            // Fxy
        {14, 0, 40, 64.41},                                                           // Sxx of layer 0: 40 + 6p
        {17, 1, 73, 97.41},                                                           // Sxy of layer 1: 70 + 6p + 3
        {19, 1, 75, 99.41},                                                           // Sxz of layer 1
    };
    for (const auto& k : cases) {
        const Range r = RangeOf(model, k.code, 0, k.layer);
        EXPECT_NEAR(r.min, k.min, 1e-12) << k.code;
        EXPECT_NEAR(r.max, k.max, 1e-12) << k.code;
    }
}

// Lines 5140-5148 of the edge cases, with the spring range over both lists.
TEST(ResultRange, BricksShellsAndSpringsTogether)
{
    CpqStruct model;
    model.CombinationResults.resize(1);
    pqCombResult& c = model.CombinationResults[0];
    c.NodalDisplacements = {Result(1, 2, -0.5), Result(2, 2, 0.25), Result(3, 2, 0.1)};
    Range r = RangeOf(model, 2);
    EXPECT_EQ(r.min, -0.5);
    EXPECT_EQ(r.max, 0.25);

    c.Shell4Stresses = {Shell(1, [](int, int p) { return 5 + p / 2.0; })};  // 5 .. 7
    r = RangeOf(model, 16);
    EXPECT_EQ(r.min, 5);
    EXPECT_EQ(r.max, 7);
    // Code 16 reads both lists: nine brick points pull the minimum down to 1, while the maximum of
    // 7 still comes from the shell.
    c.BrickStresses = {Brick(1, [](int, int p) { return 1 + p / 8.0; })};  // 1 .. 2
    r = RangeOf(model, 16);
    EXPECT_EQ(r.min, 1);
    EXPECT_EQ(r.max, 7);

    for (int k = 0; k < 10; ++k)
        c.Shell3SpringReactions.push_back(Result(k + 1, 1, k));  // 0 .. 9
    r = RangeOf(model, 21);
    EXPECT_EQ(r.min, 0);
    EXPECT_EQ(r.max, 9);
    // 2 and 3 lie within 0 .. 9, so the range stays as it was. They show only after the Shell3
    // list is cleared, and then the minimum is 2, not 0.
    c.Shell4SpringReactions = {Result(1, 1, 2), Result(2, 1, 3)};
    r = RangeOf(model, 21);
    EXPECT_EQ(r.min, 0);
    EXPECT_EQ(r.max, 9);
    c.Shell3SpringReactions.clear();
    r = RangeOf(model, 21);
    EXPECT_EQ(r.min, 2);
    EXPECT_EQ(r.max, 3);
    // The records hold 0 in this component, so 0 .. 0 replaces the markers: the list was read, it
    // was not empty.
    r = RangeOf(model, 22);  // the other component
    EXPECT_EQ(r.min, 0);
    EXPECT_EQ(r.max, 0);
}

// Principal values: shells as plane states, bricks through the eigen solver.
TEST(ResultRange, PrincipalAndVonMisesValues)
{
    CpqStruct model;
    model.CombinationResults.resize(1);
    pqCombResult& c = model.CombinationResults[0];
    // Bending (Mxx, Myy, Mxy) = (3, 1, 0) at point 0, (0, 0, 2) elsewhere; (Vxx, Vyy) = (3, 4);
    // membrane (Fxx, Fyy, Fxy) = (1, 1, 1); layer 1 stresses (Sxx, Syy, Sxy) = (4, -2, 0).
    c.Shell4Stresses = {Shell(1, [](int v, int p) {
        if (v >= 15 && v < 40) {
            // Bending repeats every 5 values. k 3 and 4 are the shears, the same at every point,
            // which makes both ends of code 25 sqrt(9 + 16) = 5.
            const int k = (v - 15) % 5;
            if (k == 3 || k == 4)
                return k == 3 ? 3.0 : 4.0;
            if (p == 0)
                return k == 0 ? 3.0 : k == 1 ? 1.0 : 0.0;
            return k == 2 ? 2.0 : 0.0;
        }
        if (v < 15)
            return 1.0;
        if (v >= 70) {
            // Layer 1 starts at 70, and 70 - 40 = 30 is a multiple of 6, so k is the stress
            // component. Layer 0 stays 0, which would expose a mix-up of layers.
            const int k = (v - 40) % 6;
            return k == 0 ? 4.0 : k == 1 ? -2.0 : 0.0;
        }
        return 0.0;
    })};
    // Principal values are mean plus and minus radius. (3, 1, 0) gives 2 + 1 and 2 - 1; (0, 0, 2)
    // gives 2 and -2. So code 23 spans 2 .. 3 and code 24 spans -2 .. 1.
    struct {
        int code, layer;
        double min, max;
    } const shells[] = {
        {23, 0, 2, 3},  // larger of (3, 1, 0) and (0, 0, 2)
        {24, 0, -2, 1},
        {25, 0, 5, 5},
        {26, 0, 2, 2},  // (1, 1, 1): 2 and 0
        {27, 0, 0, 0},
        {28, 1, 4, 4},
        {29, 1, -2, -2},
        {30, 1, 0, 0},                              // a plate's third principal value
        {31, 1, std::sqrt(28.0), std::sqrt(28.0)},  // ((4 + 2)^2 + 4 + 16) / 2
    };
    for (const auto& k : shells) {
        const Range r = RangeOf(model, k.code, 0, k.layer);
        EXPECT_NEAR(r.min, k.min, 1e-12) << k.code;
        EXPECT_NEAR(r.max, k.max, 1e-12) << k.code;
    }

    // The tensor (2, 1, 0; 1, 2, 0; 0, 0, 5) has 5, 3 and 1; bricks come first and shells
    // widen them.
    c.BrickStresses = {Brick(1, [](int comp, int) {
        // Component order is xx, yy, zz, xy, yz, xz.
        const double s[6] = {2, 2, 5, 1, 0, 0};
        return s[comp];
    })};
    // Each range joins the shell value with the brick value, as in 4 and 5 for code 28. The
    // brick's von Mises value is sqrt((2^2 + 2^2 + 4^2) / 2) = sqrt(12).
    struct {
        int code;
        double min, max;
    } const bricks[] = {{28, 4, 5}, {29, -2, 3}, {30, 0, 1}, {31, std::sqrt(12.0), std::sqrt(28.0)}};
    for (const auto& k : bricks) {
        const Range r = RangeOf(model, k.code, 0, 1);
        EXPECT_NEAR(r.min, k.min, 1e-12) << k.code;
        EXPECT_NEAR(r.max, k.max, 1e-12) << k.code;
    }
    // Off-diagonal terms in every position: Sxy, Syz, Sxz of (1, 2, 3; 2, 4, 5; 3, 5, 6).
    c.Shell4Stresses.clear();
    c.BrickStresses = {Brick(1, [](int comp, int) {
        const double s[6] = {1, 4, 6, 2, 5, 3};
        return s[comp];
    })};
    const Range r = RangeOf(model, 28);
    EXPECT_NEAR(r.max, 11.344814282762078, 1e-9);
    EXPECT_NEAR(RangeOf(model, 30).min, -0.51572947158925715, 1e-9);
}

// Ids run from 1, so the shell with id i sits at index i - 1. The tests rely on this when they
// exclude a shell by index.
void AddShells(CpqStruct& model, int shells)
{
    for (int i = 1; i <= shells; ++i) {
        pqShell4 s;
        s.Id = i;
        model.Shell4s.push_back(s);
    }
}

TEST(PlateDesignRange, WoodArmerMomentsAndReinforcement)
{
    CpqStruct model;
    AddShells(model, 3);
    // Values run evenly from a at point 0 to b at point 4, in one layer only: (4, 6) gives 4, 4.5,
    // 5, 5.5, 6.
    auto moments = [](int id, double a, double b, int layer) {
        pqWoodArmerMoment m;
        m.Id = id;
        for (int p = 0; p < 5; ++p)
            m.Moments[p][layer] = a + (b - a) * p / 4;
        return m;
    };
    // A first shell of zeros and a later one in 4 .. 6: the zeros count.
    model.WoodArmerMoments = {moments(1, 0, 0, 2), moments(2, 4, 6, 2), moments(3, -50, 50, 1)};
    double lo = -1, hi = -1;
    GetPlateDesignRange(model, lo, hi, 0, 2);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 6);
    model.WoodArmerMoments[0] = moments(1, 5, 5, 2);
    // Index 2 is shell 3, whose moments lie in layer 1. Its zeros in layer 2 would pull the
    // minimum to 0, so it has to be excluded for 4 to appear.
    model.Shell4s[2].RcExcluded = 1;
    GetPlateDesignRange(model, lo, hi, 0, 2);
    EXPECT_EQ(lo, 4);
    EXPECT_EQ(hi, 6);
    // With shell 3 excluded, only the zeros of records 1 and 2 remain in layer 1. Including it
    // again brings back -50 .. 50.
    GetPlateDesignRange(model, lo, hi, 0, 1);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
    model.Shell4s[2].RcExcluded = 0;
    GetPlateDesignRange(model, lo, hi, 0, 1);
    EXPECT_EQ(lo, -50);
    EXPECT_EQ(hi, 50);

    // The other layers hold 100, so a read from the wrong layer shows up as a maximum of 100.
    auto steel = [](int id, double a, double b) {
        pqPlateRcResult r;
        r.Id = id;
        for (int p = 0; p < 5; ++p)
            for (int layer = 0; layer < 4; ++layer)
                r.Reinforcement[p][layer] = layer == 3 ? a + (b - a) * p / 4 : 100;
        return r;
    };
    // Reinforcement always includes 0; a negative value leaves the record out.
    model.PlateRcResults = {steel(1, 4, 6), steel(2, 5, 5.5), steel(3, -1, 9)};
    // Record 3 runs from -1 to 9 and drops out as a whole, so its 9 does not become the maximum.
    // Record 1 supplies the 6.
    GetPlateDesignRange(model, lo, hi, 1, 3);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 6);
    model.Shell4s[0].RcExcluded = 1;
    GetPlateDesignRange(model, lo, hi, 1, 3);
    EXPECT_EQ(hi, 5.5);
    // Kinds other than 0 and 1 reset both outputs to 0 and do not keep the previous range.
    for (int kind : {2, -1}) {
        GetPlateDesignRange(model, lo, hi, kind, 3);
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(hi, 0);
    }
    // Layers count from 0 to 3, so 4 is one past the last.
    GetPlateDesignRange(model, lo, hi, 1, 4);
    EXPECT_EQ(hi, 0);

    // Shell 3 is gone but its records remain in both result lists. The lookup throws even for the
    // reinforcement record that its negative value would leave out.
    model.Shell4s.pop_back();
    EXPECT_THROW(GetPlateDesignRange(model, lo, hi, 1, 3), pqException);
    try {
        GetPlateDesignRange(model, lo, hi, 0, 3);
        ADD_FAILURE();
    } catch (const pqException& e) {
        EXPECT_EQ(e.GetText(), "error finding shell4 3");
    }
}

// A brick tensor that never converges is reported once for the whole range.
TEST(ResultRange, EigenFailureIsReportedOncePerRange)
{
    HeadlessDialogHost host;
    ScopedDialogHost scope {host};
    CpqStruct model;
    model.CombinationResults.resize(1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The NaN sits in the shear component at every point of the first brick, so the solver can
    // fail many times within one call, yet one report is expected.
    model.CombinationResults[0].BrickStresses = {Brick(1, [&](int c, int) { return c == 3 ? nan : 1.0; }),
                                                 Brick(2, [](int, int) { return 2.0; })};
    double lo = 0, hi = 0;
    GetResultRange(model, lo, hi, 28, 0, 0);
    ASSERT_EQ(host.Records().size(), 1u);
    EXPECT_EQ(host.Records()[0].name.str(), "Too many iterations in routine jacobi.");
    // A second call reports again, so the limit applies per call. Code 31 goes through the solver
    // for bricks as well.
    GetResultRange(model, lo, hi, 31, 0, 0);
    EXPECT_EQ(host.Records().size(), 2u);
}

// The eigen solver as the ranges use it (1-based matrices of alloc_matrix).
TEST(EigenSolver, DiagonalTensorAndSortingEdgeCases)
{
    // Copies a row-by-row list into a matrix indexed from 1: for n = 3, m[2][1] takes rows[3].
    auto load = [](double** m, int n, const std::vector<double>& rows) {
        for (int r = 1; r <= n; ++r)
            for (int c = 1; c <= n; ++c)
                m[r][c] = rows[(r - 1) * n + c - 1];
    };
    double** a = alloc_matrix(3, 3, 1);
    double** v = alloc_matrix(3, 3, 1);
    double d[4];
    // Starts at -1 so that the expected 0 proves the solver wrote the count.
    int32_t rotations = -1;
    load(a, 3, {4, 0, 0, 0, -1, 0, 0, 0, 7});
    ASSERT_TRUE(jacobi(a, 3, d, v, &rotations));
    // A diagonal matrix needs no rotation, and its values come back in their original order:
    // sorting is a separate step.
    EXPECT_EQ(rotations, 0);
    EXPECT_EQ(d[1], 4);
    EXPECT_EQ(d[2], -1);
    EXPECT_EQ(d[3], 7);

    load(a, 3, {2, 1, 0, 1, 2, 0, 0, 0, 5});
    ASSERT_TRUE(jacobi(a, 3, d, v, &rotations));
    sort_eigen_pairs(d, v, 3);
    EXPECT_NEAR(d[1], 5, 1e-14);
    EXPECT_NEAR(d[2], 3, 1e-14);
    EXPECT_NEAR(d[3], 1, 1e-14);
    // Eigenvectors are the columns of v, so v[3][1] is the z part of the first one. Its sign is
    // arbitrary, hence the absolute value.
    EXPECT_NEAR(std::fabs(v[3][1]), 1, 1e-14);  // 5 along z

    // (1, 3, 3) sorts to (3, 3, 1), the first 3 taken from index 3.
    load(v, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    double e[4] = {0, 1, 3, 3};
    sort_eigen_pairs(e, v, 3);
    EXPECT_EQ(e[1], 3);
    EXPECT_EQ(e[2], 3);
    EXPECT_EQ(e[3], 1);
    EXPECT_EQ(v[3][1], 1);
    EXPECT_EQ(v[2][2], 1);
    EXPECT_EQ(v[1][3], 1);
    free_matrix(a, 1);
    free_matrix(v, 1);

    // A random symmetric 5 x 5 matrix: A v = lambda v for every pair.
    std::mt19937 random(30);
    std::uniform_real_distribution<double> uniform(-1, 1);
    // Keeps the matrix as filled, so the check below does not depend on what the solver leaves in
    // a.
    double full[6][6];
    a = alloc_matrix(5, 5, 1);
    v = alloc_matrix(5, 5, 1);
    for (int r = 1; r <= 5; ++r)
        for (int c = r; c <= 5; ++c)
            a[r][c] = a[c][r] = full[r][c] = full[c][r] = uniform(random);
    double d5[6];
    ASSERT_TRUE(jacobi(a, 5, d5, v, &rotations));
    sort_eigen_pairs(d5, v, 5);
    for (int k = 1; k <= 5; ++k) {
        // The last value has no successor; d5[6] would lie past the end of the array.
        if (k < 5) {
            EXPECT_GE(d5[k], d5[k + 1]);
        }
        for (int r = 1; r <= 5; ++r) {
            // Row r of A times eigenvector k, which must equal the eigenvalue times that vector's
            // entry r.
            double av = 0;
            for (int c = 1; c <= 5; ++c)
                av += full[r][c] * v[c][k];
            EXPECT_NEAR(av, d5[k] * v[r][k], 1e-12) << k << " " << r;
        }
    }
    free_matrix(a, 1);
    free_matrix(v, 1);
}

}  // namespace
