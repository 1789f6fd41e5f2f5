#pragma once
// Small numeric routines shared by every meshing stage. Angles in radians.

#include <cstddef>
#include <type_traits>

namespace tessaline {

constexpr double MACHINE_EPSILON = 2.220446049250313e-16;
constexpr double SQRT_EPSILON = 1.4901161193847656e-08;
constexpr double COINCIDENCE_TOLERANCE = 1.4901161193847656e-06;  // 100 * sqrt(eps)
constexpr double HALF_PI = 1.5707963267948966;
constexpr double TWO_PI = 6.283185307179586;

// Angle at P1 between P1->P2 and P1->P3, in [0, pi]; 1e6 when P2 or P3 coincides with P1.
// A coordinate beyond +-1e20 ends the run.
double anglexyz(double p1x, double p1y, double p1z, double p2x, double p2y, double p2z, double p3x, double p3y,
                double p3z);

// Angle between two directions in [0, pi], each taken as a unit vector first: a cross product
// (a length squared) and a unit normal have an angle whatever the model's unit. 1e6 when either
// has no length.
double angle_between(double ax, double ay, double az, double bx, double by, double bz);

// Counter-clockwise angle from P0->P1 to P0->P2 in the parameter plane, in [0, 2pi).
double ccw_angle_2d(double u0, double v0, double u1, double v1, double u2, double v2);

// Arcsine in [-pi/2, pi/2]; |x| > 1 is taken as +-1 with a warning.
double dasin(double x);
// The Chebyshev series of the arcsine behind dasin: asin(y) = y (1 + dcselv(4 y^2 - 1)).
double dcselv(double x);

// Plane frame through P0 with unit normal N; kept as module state for mapXYZ_on_UV.
int calculate_matrix(double x0, double y0, double z0, double nx, double ny, double nz);
// (u, v) of P in that frame; 0 with messages (and u = v = 1e32 when no frame) on failure.
int mapXYZ_on_UV(double x0, double y0, double z0, double nx, double ny, double nz, double px, double py, double pz,
                 double* u, double* v);

// Point-in-polygon test in the parameter plane: 1 inside, 2 on the boundary, 3 outside,
// 0 undecided. Vertices 1..n; slot 0 is overwritten with vertex n. Records begin with u, v.
int polypoin_records(int n, unsigned char* vertices, size_t record_size, const double q[2]);

struct PolygonVertex {
    double u, v;
};

template <class Vertex>
int polypoin(int n, Vertex* polygon, const double q[2])
{
    static_assert(std::is_standard_layout_v<Vertex>, "vertex records must begin with double u, v");
    static_assert(offsetof(Vertex, u) == 0 && offsetof(Vertex, v) == sizeof(double),
                  "vertex records must begin with double u, v");
    return polypoin_records(n, reinterpret_cast<unsigned char*>(polygon), sizeof(Vertex), q);
}

}  // namespace tessaline
