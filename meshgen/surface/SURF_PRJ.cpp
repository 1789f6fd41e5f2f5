// Parameter plane to surface: a mesh node's (u,v) located in a grid triangle of the parameter
// plane and its 3D point interpolated from the transfinite surface there.

#include <algorithm>
#include <cmath>

#include "meshgen/library_state.h"
#include "meshgen/surface/SURFACE.h"

namespace tessaline::surface {

int barycentricCoords2D(double x1, double x2, double x3, double y1, double y2, double y3, double px, double py,
                        double* b1, double* b2, double* b3)
{
    auto len = [](double dx, double dy) { return std::sqrt(dx * dx + dy * dy); };
    const double s = std::min({len(x3 - x1, y3 - y1), len(x3 - x2, y3 - y2), len(x2 - x1, y2 - y1)});
    if (s < 1e-15) {
        print_formatted(" Error: in barycentricCoords2D(): shortest_edge=%g (<1e-15)\n", s);
        return 0;
    }
    if (s < 1e-7)
        print_formatted("Warning: in barycentricCoords2D(): shortest_edge=%g (<1e-7)\n", s);
    x1 /= s, x2 /= s, x3 /= s, y1 /= s, y2 /= s, y3 /= s, px /= s, py /= s;
    const double tri_area = (x2 - x1) * (y3 - y1) - (y2 - y1) * (x3 - x1);
    if (std::fabs(tri_area) < 1e-15) {
        print_message(" Check input data scaling:  the transfinite mesh points\n  appear to be placed very close to "
                      "each other.\n");
        print_formatted(" (tri_area=%g < 1e-15)\n", tri_area);
        return 0;
    }
    if (std::fabs(tri_area) < 1e-8) {
        print_message(" Warning: check input data scaling:  the transfinite mesh points\n  appear to be placed very "
                      "close to each other.\n");
        print_formatted(" (tri_area=%g < 1e-8)\n", tri_area);
    }
    *b2 = ((px - x1) * (y3 - y1) - (py - y1) * (x3 - x1)) / tri_area;
    *b3 = ((py - y1) * (x2 - x1) - (px - x1) * (y2 - y1)) / tri_area;
    *b1 = 1 - *b2 - *b3;
    if (std::fabs(*b1) < 1e-9)
        *b1 = 0;
    return 1;
}

namespace {

// Both triangles of grid quadrilateral (h, m), split from (h, m) to (h + 1, m + 1): 1 found,
// 0 not there, -1 after a failure of the interpolation (message printed).
int try_quad(int N13, const GridPoint* trf, const PointUV* uv, int h, int m, double u, double v, const char* msg1,
             const char* msg2, double* x, double* y, double* z)
{
    const int o = (m - 1) * N13 + h, o1 = o + 1, t = m * N13 + h + 1, q = m * N13 + h;
    const int tris[2][3] = {{o, o1, t}, {o, t, q}};
    for (int k = 0; k < 2; ++k) {
        const int* c = tris[k];
        double b1, b2, b3;
        if (!barycentricCoords2D(uv[c[0]].u, uv[c[1]].u, uv[c[2]].u, uv[c[0]].v, uv[c[1]].v, uv[c[2]].v, u, v, &b1,
                                 &b2, &b3)) {
            print_message(k == 0 ? msg1 : msg2);
            return -1;
        }
        const double lo = std::min({b1, b2, b3}), hi = std::max({b1, b2, b3});
        if (lo >= -1e-5 && hi <= 1.00001) {
            // From the first corner by the other two weights: the weights sum to one whatever
            // the rounding of the first, so a grid far from the origin loses nothing to it.
            auto mix = [&](double GridPoint::*f) {
                const double o = trf[c[0]].*f;
                double r = o + b2 * (trf[c[1]].*f - o) + b3 * (trf[c[2]].*f - o);
                return std::fabs(r) < 1e-12 ? 0.0 : r;
            };
            *x = mix(&GridPoint::x), *y = mix(&GridPoint::y), *z = mix(&GridPoint::z);
            return 1;
        }
    }
    return 0;
}

}  // namespace

int calcNodeXYZCoords(int N13, int N24, const GridPoint* trf, const PointUV* uv, double u, double v, double* x,
                      double* y, double* z)
{
    SurfaceState& st = surface_state();
    ++st.lookups;
    // Grid lines are monotone: the first interval holding the value is found by bisection.
    auto first_interval = [](int n, auto value, double w) {
        int lo = 1, hi = n - 1;  // smallest k with value(k + 1) >= w
        if (n < 2 || value(n) < w)
            return 0;
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            if (value(mid + 1) >= w)
                hi = mid;
            else
                lo = mid + 1;
        }
        return value(lo) <= w ? lo : 0;
    };
    const int k = first_interval(N13, [&](int t) { return uv[t].u; }, u);
    if (k == 0) {
        print_formatted("Internal error (1) in SURF_PRJ   s=%g\n", u);
        return 0;
    }
    const int l = first_interval(N24, [&](int o) { return uv[(o - 1) * N13 + k].v; }, v);
    if (l == 0) {
        print_formatted("Internal error (2) in SURF_PRJ  t=%g\n", v);
        return 0;
    }
    for (int m = std::max(1, l - 5); m <= std::min(N24 - 1, l + 5); ++m)
        for (int h = std::max(1, k - 5); h <= std::min(N13 - 1, k + 5); ++h) {
            int r = try_quad(N13, trf, uv, h, m, u, v, "Unsuccessful return (1) from barycentricCoords2D()\n",
                             "Unsuccessful return (2) from barycentricCoords2D()\n", x, y, z);
            if (r != 0)
                return r > 0 ? 1 : 0;
        }
    ++st.full_scans;
    for (int m = 1; m <= N24 - 1; ++m)
        for (int h = 1; h <= N13 - 1; ++h) {
            int r = try_quad(N13, trf, uv, h, m, u, v, "Unsuccessful return (3) from barycentricCoords2D()\n",
                             "Unsuccessful return (4) from barycentricCoords2D()\n", x, y, z);
            if (r != 0)
                return r > 0 ? 1 : 0;
        }
    print_formatted(" Error in calcNodeXYZCoords(): \n for point (u,v)=(%g,%g) no 3D equivalent found.\n", u, v);
    return 0;
}

int project_2D_mesh_onto_transfinite_surface(int nn, const QuadGenNode* nodes, int N13, int N24,
                                             const GridPoint* trf, const PointUV* uv, Point* nodes3d)
{
    for (int i = 1; i <= nn; ++i) {
        if (i % 2000 == 0)
            print_formatted(" Processing node: %10i   (total: %i)\n", i, nn);
        double x, y, z;
        if (!calcNodeXYZCoords(N13, N24, trf, uv, nodes[i].u, nodes[i].v, &x, &y, &z)) {
            print_message("Unsuccessful return from calcNodeXYZCoords()\n");
            return 0;
        }
        Point& p = nodes3d[i];
        const double zero = model_length(1e-10);
        p.x = std::fabs(x) < zero ? 0.0 : x;
        p.y = std::fabs(y) < zero ? 0.0 : y;
        p.z = std::fabs(z) < zero ? 0.0 : z;
        p.u = nodes[i].u;
        p.v = nodes[i].v;
        copy_name(p.name, nodes[i].name);
    }
    print_formatted(" Processed  node: %10i   (final)\n", nn);
    return 1;
}

}  // namespace tessaline::surface
