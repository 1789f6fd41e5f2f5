#include "meshgen/geometry_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "meshgen/library_state.h"

namespace tessaline {

double dcselv(double x)
{
    if (x < -1.00000000000001 || x > 1.00000000000001)
        print_formatted(" Warning: in dcselv(): fabs(x)=%e > 1.\n", x);
    // The series sums asin(y)/y - 1 with y^2 = (x + 1)/4; the closed form equals it on [-1, 1]
    // to rounding and continues it smoothly just outside.
    double z = (x + 1.0) / 4.0;
    if (z == 0.0)
        return 0.0;
    if (z < 0.0) {
        double y = std::sqrt(-z);
        return std::asinh(y) / y - 1.0;
    }
    if (z > 1.0)
        z = 1.0;
    double y = std::sqrt(z);
    return std::asin(y) / y - 1.0;
}

double dasin(double x)
{
    double y = std::fabs(x);
    if (y > 1.0) {
        print_formatted(" Warning in dasin(x): fabs(x)=%g > 1.  Set to 1.\n", y);
        y = 1.0;
    }
    if (x == 0.0)
        return 0.0;
    double r = std::asin(y);
    if (r > HALF_PI)
        r = HALF_PI;
    return x > 0.0 ? r : -r;
}

double angle_between(double ax, double ay, double az, double bx, double by, double bz)
{
    const double la = std::sqrt(ax * ax + ay * ay + az * az), lb = std::sqrt(bx * bx + by * by + bz * bz);
    if (!(la > 0) || !(lb > 0))
        return 1e6;
    return anglexyz(0, 0, 0, ax / la, ay / la, az / la, bx / lb, by / lb, bz / lb);
}

double anglexyz(double p1x, double p1y, double p1z, double p2x, double p2y, double p2z, double p3x, double p3y,
                double p3z)
{
    const double all[9] = {p1x, p1y, p1z, p2x, p2y, p2z, p3x, p3y, p3z};
    for (double c : all) {
        if (c > 1e20 || c < -1e20) {
            print_formatted("Input data error in ANGLEXYZ.C:\np1x=%g  p1y=%g  p1z=%g\np2x=%g  p2y=%g  p2z=%g\n"
                            "p3x=%g  p3y=%g  p3z=%g\n",
                            p1x, p1y, p1z, p2x, p2y, p2z, p3x, p3y, p3z);
            abort_meshing();
        }
    }
    double d12 = std::sqrt((p2x - p1x) * (p2x - p1x) + (p2y - p1y) * (p2y - p1y) + (p2z - p1z) * (p2z - p1z));
    double d13 = std::sqrt((p3x - p1x) * (p3x - p1x) + (p3y - p1y) * (p3y - p1y) + (p3z - p1z) * (p3z - p1z));
    // A side of no length leaves no angle: judged against the model's size, whatever the unit
    // (the sides may differ by any factor: a unit normal against a cross product).
    if (d12 < model_length(SQRT_EPSILON) || d13 < model_length(SQRT_EPSILON))
        return 1e6;
    double d23sq = (p3x - p2x) * (p3x - p2x) + (p3y - p2y) * (p3y - p2y) + (p3z - p2z) * (p3z - p2z);
    double c = (d12 / d13 + d13 / d12 - d23sq / (d12 * d13)) / 2.0;
    if (c > 1.0)
        c = 1.0;
    if (c < -1.0)
        c = -1.0;
    if (c >= -0.9 && c <= 0.9)
        return HALF_PI - dasin(c);
    // Near 0 and pi the cosine loses the angle; the half-angle form keeps it.
    double d23 = std::sqrt(d23sq);
    double s = ((d23 / 2 + d12 / 2 - d13 / 2) * (d23 / 2 - d12 / 2 + d13 / 2)) / (d13 * d12);
    if (s < 0.0)
        s = 0.0;
    double r = std::sqrt(s);
    if (r > 1.0)
        r = 1.0;
    if (r < -1.0)
        r = -1.0;
    return 2.0 * dasin(r);
}

double ccw_angle_2d(double u0, double v0, double u1, double v1, double u2, double v2)
{
    double au = u1 - u0, av = v1 - v0;
    double bu = u2 - u0, bv = v2 - v0;
    double la = std::hypot(au, av);
    double lb = std::hypot(bu, bv);
    double c = (au * bu + av * bv) / la / lb;
    if (c > 1.0)
        c = 1.0;
    if (c < -1.0)
        c = -1.0;
    double alpha = std::acos(c);
    double s = (au * bv - av * bu) / la / lb;
    return s >= 0.0 ? alpha : TWO_PI - alpha;
}

namespace {

// Plane transform state: the product translation * rotation about OX * rotation about OY,
// row-vector convention, 1-based as the messages and callers count.
double T_rotation_around_OX_OY[5][5];
double T_motion_OX_OY[5][5];
double dist_yz = 0.0;

void multiply4(const double a[5][5], const double b[5][5], double out[5][5])
{
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) {
            double sum = 0.0;
            for (int k = 1; k <= 4; ++k)
                sum += a[i][k] * b[k][j];
            out[i][j] = sum;
        }
}

void identity4(double m[5][5])
{
    std::memset(m, 0, sizeof(double) * 25);
    for (int i = 1; i <= 4; ++i)
        m[i][i] = 1.0;
}

}  // namespace

int calculate_matrix(double x0, double y0, double z0, double nx, double ny, double nz)
{
    dist_yz = std::sqrt(ny * ny + nz * nz);
    if (dist_yz < 1e-12)
        return 0;
    double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (std::fabs(1.0 - len) > SQRT_EPSILON) {
        print_formatted("Error in calculate_matrix(): unit_vector_length=%g != 1.\n", len);
        return 0;
    }
    double d = dist_yz;
    double rot_y[5][5], rot_x[5][5], motion[5][5];
    identity4(rot_y);
    rot_y[1][1] = d;
    rot_y[1][3] = nx;
    rot_y[3][1] = -nx;
    rot_y[3][3] = d;
    identity4(rot_x);
    rot_x[2][2] = nz / d;
    rot_x[2][3] = ny / d;
    rot_x[3][2] = -ny / d;
    rot_x[3][3] = nz / d;
    identity4(motion);
    motion[4][1] = -x0;
    motion[4][2] = -y0;
    motion[4][3] = -z0;
    multiply4(rot_x, rot_y, T_rotation_around_OX_OY);
    multiply4(motion, T_rotation_around_OX_OY, T_motion_OX_OY);
    return 1;
}

int mapXYZ_on_UV(double x0, double y0, double z0, double nx, double ny, double nz, double px, double py, double pz,
                 double* u, double* v)
{
    if (std::fabs(nx) < 1e-13)
        nx = 0.0;
    if (std::fabs(ny) < 1e-13)
        ny = 0.0;
    if (std::fabs(nz) < 1e-13)
        nz = 0.0;
    double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (std::fabs(len - 1.0) > 1e-7) {
        print_formatted("Error in GLOBALS.C: unit_vector_length=%g !=1.\n", len);
        return 0;
    }
    if (!calculate_matrix(x0, y0, z0, nx, ny, nz)) {
        print_message("In mapXYZ_on_UV() : the unit vector is parallel(or almost) to the OX axis:\n");
        print_formatted(" unit_vector=(%g, %g, %g)\n", nx, ny, nz);
        print_message("The most likely reason: a plane surface or\n its component is declared as a BILINEAR patch\n"
                      " parallel to the YOZ coordinate plane.\n");
        print_message("The problem can be resolved by describing the same\n surface (patch) as a PLANE-type subregion.\n");
        *u = 1e32;
        *v = 1e32;
        return 0;
    }
    const auto& T = T_motion_OX_OY;
    *u = T[1][1] * px + T[2][1] * py + T[3][1] * pz + T[4][1];
    *v = T[1][2] * px + T[2][2] * py + T[3][2] * pz + T[4][2];
    return 1;
}

int polypoin_records(int n, unsigned char* vertices, size_t record_size, const double q[2])
{
    // Distances in the plane within 1e-7 of the model's size are nothing, and a polygon whose
    // vertices all lie in line with the point within that, squared, has no inside: whatever the
    // unit (a holed part drawn in km lies within 1e-7 of a unit).
    const double SMALL_TOL = model_length(1e-7);
    auto U = [&](int k) -> double& { return *reinterpret_cast<double*>(vertices + record_size * k); };
    auto V = [&](int k) -> double& { return *reinterpret_cast<double*>(vertices + record_size * k + sizeof(double)); };
    auto next = [n](int k) { return k == n ? 1 : k + 1; };

    if (n < 1)
        return 0;
    U(0) = U(n);
    V(0) = V(n);
    const double qu = q[0], qv = q[1];

    int c = 1;
    double best = -1.0;
    for (int k = 1; k <= n; ++k) {
        double area = std::fabs((U(k - 1) - qu) * (V(k) - qv) - (V(k - 1) - qv) * (U(k) - qu));
        if (area > best) {
            best = area;
            c = k;
        }
    }
    if (best < SMALL_TOL * model_length(1)) {
        print_formatted(" detvalm=%e  SMALL_TOL=%e\n", best * best, SMALL_TOL);
        print_message(" In 'polypoin': return E case 1\n");
        return 0;
    }

    double mu = (U(c - 1) + U(c)) / 2.0, mv = (V(c - 1) + V(c)) / 2.0;
    double h = std::hypot(mu - qu, mv - qv);
    double du = (mu - qu) / h, dv = (mv - qv) / h;
    auto side = [&](int k) { return du * (V(k) - qv) - dv * (U(k) - qu); };
    const bool along_u = std::fabs(du) >= std::fabs(dv);
    auto position = [&](int k) { return along_u ? (U(k) - qu) / du : (V(k) - qv) / dv; };
    auto sign_of = [&](int k) {
        double s = side(k);
        return std::fabs(s) <= SMALL_TOL ? 0 : (s > 0 ? 1 : -1);
    };

    int w = 1;
    int sigma = side(c) > 0 ? 1 : -1;
    int k = next(c);
    while (k != c) {
        int e = sign_of(k);
        int prev = k - 1;  // slot 0 holds vertex n
        if (sigma * e < 0) {
            double t = ((U(prev) - qu) * (V(prev) - V(k)) - (V(prev) - qv) * (U(prev) - U(k))) /
                       ((V(prev) - V(k)) * du - (U(prev) - U(k)) * dv);
            if (t > SMALL_TOL)
                ++w;
            else if (t >= -SMALL_TOL)
                return 2;
            sigma = e;
            k = next(k);
        } else if (e == 0) {
            int last_on = k;
            int f = next(k);
            for (;;) {
                if (f == c) {
                    print_message(" In polypoin(): return E case 2\n");
                    return 0;
                }
                if (sign_of(f) != 0)
                    break;
                last_on = f;
                f = next(f);
            }
            int ef = sign_of(f);
            double H = position(k);
            if (std::fabs(H) < SMALL_TOL)
                return 2;
            if (last_on != k) {
                double I = position(last_on);
                if (std::fabs(I) <= SMALL_TOL || I * H < 0)
                    return 2;
            }
            if (sigma * ef < 0 && H > 0)
                ++w;
            sigma = ef;
            k = next(f);
        } else {
            sigma = e;
            k = next(k);
        }
    }
    return (w % 2 == 1) ? 1 : 3;
}

}  // namespace tessaline
