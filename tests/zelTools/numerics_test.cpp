/*
 * Checks the numeric helpers against known answers and, for the eigenvalue routine, against the
 * solver's own version. Matrices here are mostly numbered from 1, as are the eigenvalue arrays,
 * while the solver's routines number from 0, so the comparisons shift by one. An eigenvalue test
 * fills a matrix, runs jacobi, sorts the pairs into descending order and then looks at the values
 * and the vectors in the columns. The remaining tests cover rounding, plane stress, extremes along
 * a list of stations, and number texts.
 */
#include "libs/zelTools/pqNumerics.h"

#include "libs/zelFEM/solver/shell_principal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Owns a 3 x 3 matrix numbered from 1 and frees it when the scope ends, also when an ASSERT leaves
// the test early. The low index given to free_matrix must be the one used for the allocation. An
// object holds a raw pointer, so it is used in place and not copied.
struct Matrix3
{
    double** m = alloc_matrix(3, 3, 1);
    ~Matrix3() { free_matrix(m, 1); }
};

// Solves the tensor (xx, yy, zz, xy, yz, xz) with jacobi + sort_eigen_pairs and with the
// solver's own routines; both must agree bit for bit.
void ExpectSameAsSolver(const double s[6])
{
    Matrix3 a, v;
    // Slots 3, 4 and 5 are xy, yz and xz, so yz lands in row 1, column 2 and xz in row 0, column
    // 2; mirroring them makes the matrix symmetric.
    const double full[3][3] = {{s[0], s[3], s[5]}, {s[3], s[1], s[4]}, {s[5], s[4], s[2]}};
    double fa[3][3], fd[3], fv[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) a.m[r + 1][c + 1] = fa[r][c] = full[r][c];
    // Four slots for three values: d[0] is unused because jacobi numbers from 1.
    double d[4];
    // The two counters start at different values, so they can agree only if at least one routine
    // has written its count.
    int32_t rot = -1;
    int frot = -2;
    EXPECT_EQ(jacobi(a.m, 3, d, v.m, &rot), fe::jacobiEigen(fa, fd, fv, &frot));
    EXPECT_EQ(rot, frot);
    sort_eigen_pairs(d, v.m, 3);
    fe::sortEigenPairs(fd, fv);
    // The comparison is exact on purpose: even a different order of additions in one of the
    // routines could show up here.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(d[k + 1], fd[k]);
        for (int r = 0; r < 3; ++r) EXPECT_EQ(v.m[r + 1][k + 1], fv[r][k]);
    }
}

} // namespace

TEST(pqNumerics, AllocMatrixAddressesRowsContiguouslyFromTheLowIndex)
{
    double** m = alloc_matrix(3, 4, 1);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 4; ++c) m[r][c] = 10 * r + c;
    EXPECT_EQ(m[2], m[1] + 4);
    EXPECT_EQ(m[3], m[2] + 4);
    // Column 5 of row 1 is one past its end and so the first element of row 2, which was filled
    // with 10 * 2 + 1 = 21.
    EXPECT_EQ(m[1][1 + 4], 21) << "one data block, row after row";
    free_matrix(m, 1);
    // The first two arguments are the highest indices, not the counts: from low index 0 up to 1
    // there are two columns, which is why the rows lie 2 apart.
    double** z = alloc_matrix(1, 1, 0);
    EXPECT_EQ(z[1], z[0] + 2);
    free_matrix(z, 0);
}

TEST(pqNumerics, JacobiAgreesWithTheSolverAndReconstructsTheTensor)
{
    const double cases[][6] = {
        {10, -4, 3, 2.5, -1.25, 0.5},
        {1, 2, 3, 0, 0, 0},                // already diagonal
        {5, 5, 5, 0, 0, 0},                // hydrostatic
        {0, 0, 0, 1, 1, 1},
        {1e6, 1e-6, -3e5, 4e5, 7e-3, -2e5},
        {-2, -2, 7, 3, 0, 0},
    };
    for (const auto& s : cases) {
        SCOPED_TRACE(testing::Message() << s[0] << " " << s[1] << " " << s[2]);
        ExpectSameAsSolver(s);
        // The check against the solver used its own matrices, so this one is filled afresh and
        // full stays as the reference for the rebuilt tensor.
        Matrix3 a, v;
        const double full[3][3] = {{s[0], s[3], s[5]}, {s[3], s[1], s[4]}, {s[5], s[4], s[2]}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) a.m[r + 1][c + 1] = full[r][c];
        double d[4];
        int32_t rot = 0;
        ASSERT_TRUE(jacobi(a.m, 3, d, v.m, &rot));
        sort_eigen_pairs(d, v.m, 3);
        EXPECT_GE(d[1], d[2]);
        EXPECT_GE(d[2], d[3]);
        // The tolerance grows with the largest component but never falls below 1e-12: the case
        // with 1e6 in it is allowed 1e-6.
        double scale = 1;
        for (double x : s) scale = std::max(scale, std::fabs(x));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                double back = 0;
                // Sums value times vector times transposed vector over the three pairs, with the
                // vectors in the columns of v. A vector enters twice, so its sign does not matter,
                // but a value paired with the wrong column would spoil the result.
                for (int k = 1; k <= 3; ++k) back += v.m[r + 1][k] * d[k] * v.m[c + 1][k];
                EXPECT_NEAR(back, full[r][c], 1e-12 * scale);
            }
    }
}

TEST(pqNumerics, JacobiOrderFour)
{
    // A 4 x 4 matrix with known eigenvalues 1, 2, 3, 4 (rotated diagonal).
    const double q = 0.5;
    // The rows have length 1 and are perpendicular to one another, so the columns are eigenvectors
    // of the product built below and lam holds its eigenvalues.
    const double h[4][4] = {{q, q, q, q}, {q, q, -q, -q}, {q, -q, q, -q}, {q, -q, -q, q}};
    const double lam[4] = {1, 2, 3, 4};
    double** a = alloc_matrix(4, 4, 1);
    double** v = alloc_matrix(4, 4, 1);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double x = 0;
            for (int k = 0; k < 4; ++k) x += h[r][k] * lam[k] * h[c][k];
            a[r + 1][c + 1] = x;
        }
    double d[5];
    int32_t rot = 0;
    EXPECT_TRUE(jacobi(a, 4, d, v, &rot));
    // The built matrix is not diagonal: element (1, 2) is 0.25 * (1 + 2 - 3 - 4) = -1, so at least
    // one rotation is needed.
    EXPECT_GT(rot, 0);
    sort_eigen_pairs(d, v, 4);
    // Sorting leaves the largest first, so position 1 holds 4 and position 4 holds 1.
    for (int k = 1; k <= 4; ++k) EXPECT_NEAR(d[k], 5 - k, 1e-12);
    free_matrix(a, 1);
    free_matrix(v, 1);
}

TEST(pqNumerics, SortTakesTheLastOfEqualValues)
{
    // Hydrostatic: all three equal, so the last column (z) comes first.
    Matrix3 v;
    double d[4] = {0, 5, 5, 5};
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) v.m[r][c] = r == c ? 1 : 0;
    // The first swap turns the columns x, y, z into z, y, x; the second gives z, x, y.
    sort_eigen_pairs(d, v.m, 3);
    EXPECT_EQ(v.m[3][1], 1) << "v1 = z";
    // Then x and y tie again and the later one (x, moved to column 3) comes first.
    EXPECT_EQ(v.m[1][2], 1);
    EXPECT_EQ(v.m[2][3], 1);

    double e[4] = {0, 1, 3, 2};
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) v.m[r][c] = r == c ? 1 : 0;
    // The 3 from column 2 goes first, then the 2 from column 3, then the 1 from column 1, and the
    // unit vectors must move with their values.
    sort_eigen_pairs(e, v.m, 3);
    EXPECT_EQ(e[1], 3);
    EXPECT_EQ(e[2], 2);
    EXPECT_EQ(e[3], 1);
    EXPECT_EQ(v.m[2][1], 1);
    EXPECT_EQ(v.m[3][2], 1);
    EXPECT_EQ(v.m[1][3], 1);
}

TEST(pqNumerics, RoundOff)
{
    struct Case { double v, r, expected; };
    // A magnitude strictly below r becomes zero; 1e-6 against a limit of 1e-6 is kept.
    const Case cases[] = {
        {1e-9, 1e-6, 0}, {-1e-9, 1e-6, 0}, {1e-6, 1e-6, 1e-6}, {-2.5, 1e-6, -2.5}, {3.0, 0.0, 3.0},
        {-0.0, 0.0, 0.0}, {-0.0, 1e-6, 0.0},
    };
    for (const Case& c : cases) {
        const double got = round_off(c.v, c.r);
        EXPECT_EQ(got, c.expected) << c.v << " " << c.r;
        // Negative zero compares equal to zero, so the expectation above cannot see it and the
        // sign bit is tested separately.
        EXPECT_FALSE(std::signbit(got) && got == 0) << "no negative zero from " << c.v;
    }
    // A NaN must come through as NaN and not be taken for a small value.
    EXPECT_TRUE(std::isnan(round_off(std::numeric_limits<double>::quiet_NaN(), 1e-6)));
}

TEST(pqNumerics, PlanePrincipalValuesAndResultants)
{
    struct Case { double xx, yy, xy, first, second, angle; };
    const Case cases[] = {
        {10, 2, 0, 10, 2, 0},
        {2, 10, 0, 10, 2, 90},     // larger along y: 90, not -90
        {0, 0, 5, 5, -5, 45},
        {0, 0, -5, 5, -5, -45},
        {3, 3, 0, 3, 3, 0},
        {4, -2, 4, 6, -4, 26.56505117707799},
    };
    // For (4, -2, 4) the centre is 1, half the difference is 3 and the radius is hypot(3, 4) = 5,
    // giving 6 and -4. The angle is half of atan2(4, 3), about 26.57 degrees.
    for (const Case& c : cases) {
        double f, s, a;
        Calc_Principal_Stress_2D(f, s, a, c.xx, c.yy, c.xy);
        EXPECT_NEAR(f, c.first, 1e-12);
        EXPECT_NEAR(s, c.second, 1e-12);
        EXPECT_NEAR(a, c.angle, 1e-9);
        EXPECT_GT(a, -90);
        EXPECT_LE(a, 90);
    }
    double r, a;
    Calc_Result_Stress_2D(r, a, 3, 4);
    EXPECT_DOUBLE_EQ(r, 5);
    EXPECT_NEAR(a, 53.13010235415598, 1e-9);
    // The direction of a resultant may be -90, unlike the principal angle above, whose range
    // excludes it.
    Calc_Result_Stress_2D(r, a, 0, -2);
    EXPECT_DOUBLE_EQ(r, 2);
    EXPECT_DOUBLE_EQ(a, -90);
}

TEST(pqNumerics, SegmentalExtremesTakeTheFirstPosition)
{
    std::vector<pqVMD> none;
    double v1[6], v2[6], dv[2];
    int i1[6], i2[6], di[2];
    // With no stations the index is -1, which callers can tell from a real position.
    get_max_segmental_vmd_info(v1, v2, i1, i2, none);
    get_max_segmental_deflection_info(dv, di, none);
    EXPECT_EQ(i1[0], -1);
    EXPECT_EQ(di[1], -1);

    std::vector<pqVMD> s(4);
    const double fx[4] = {1, 5, 5, -2};
    const double mz[4] = {-3, -3, 0, 1};
    const double dy[4] = {0, 0.2, -0.4, 0.4};
    const double dz[4] = {-1, 1, 0, 0};
    // Values counts from 1 while the result arrays count from 0: Values[1] goes to slot 0 and
    // Values[6] to slot 5, and the deflections in Values[7] and Values[8] go to slots 0 and 1 of
    // their own arrays.
    for (int j = 0; j < 4; ++j) {
        s[j].Values[1] = fx[j];
        s[j].Values[6] = mz[j];
        s[j].Values[7] = dy[j];
        s[j].Values[8] = dz[j];
    }
    get_max_segmental_vmd_info(v1, v2, i1, i2, s);
    // The largest fx, 5, stands at stations 1 and 2 and the first is reported; likewise the
    // smallest mz, -3, at stations 0 and 1.
    EXPECT_EQ(i1[0], 1);
    EXPECT_EQ(v1[0], 5);
    EXPECT_EQ(i2[0], 3);
    EXPECT_EQ(i1[5], 3);
    EXPECT_EQ(i2[5], 0);
    EXPECT_EQ(i1[1], 0) << "all zero: the first station";
    get_max_segmental_deflection_info(dv, di, s);
    // Deflections are compared by magnitude: -0.4 at station 2 ties with 0.4 at station 3, the
    // earlier one wins, and the value reported is 0.4 without its sign.
    EXPECT_EQ(di[0], 2);
    EXPECT_EQ(di[1], 0);
    EXPECT_EQ(dv[0], 0.4);
}

TEST(pqNumerics, FormatNumberAndDistance)
{
    // The second argument counts significant digits, not decimals; a number with more whole digits
    // than that, such as 1234567 with 4, turns to the exponent form.
    EXPECT_EQ(format_number(12.3456, 4), "12.35");
    EXPECT_EQ(format_number(0.000123456, 4), "0.0001235");
    EXPECT_EQ(format_number(1234567, 4), "1.235e+06");
    const double a[3] = {0, 0, 0}, b[3] = {3, 4, 12};
    EXPECT_EQ(calc_distance(a, b), 13);
}
