// Holes put in chain order, and the sense each turns in against the outer boundary.

#include <cmath>
#include <new>
#include <vector>

#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"
#include "meshgen/plane/plane_geometry.h"

namespace tessaline {

int corner_point(const Curve* curves, int c)
{
    const Curve& cv = curves[std::abs(c)];
    return c > 0 ? cv.nodes_id[1] : cv.nodes_id[cv.num_nodes];
}

int point_after_corner(const Curve* curves, int c)
{
    const Curve& cv = curves[std::abs(c)];
    return c > 0 ? cv.nodes_id[2] : cv.nodes_id[cv.num_nodes - 1];
}

int point_before_end(const Curve* curves, int c)
{
    const Curve& cv = curves[std::abs(c)];
    return c > 0 ? cv.nodes_id[cv.num_nodes - 1] : cv.nodes_id[2];
}

int sequnce_unit_vector(int n, const int32_t* curve_ids, const Point* new_points, const Curve* curves, double* nx,
                        double* ny, double* nz)
{
    std::vector<int> chain;
    try {
        size_t total = 10;
        for (int k = 1; k <= n; ++k)
            total += static_cast<size_t>(std::max(0, curves[std::abs(curve_ids[k])].num_nodes));
        chain.reserve(total);
    } catch (const std::bad_alloc&) {
        print_message("Out of memory for ippoint[] in sequnce_unit_vector()");
        return 0;
    }
    for (int k = 1; k <= n; ++k) {
        const Curve& cv = curves[std::abs(curve_ids[k])];
        if (curve_ids[k] > 0)
            for (int m = 1; m <= cv.num_nodes - 1; ++m)
                chain.push_back(cv.nodes_id[m]);
        else
            for (int m = cv.num_nodes; m >= 2; --m)
                chain.push_back(cv.nodes_id[m]);
    }
    const int len = static_cast<int>(chain.size());
    *nx = *ny = *nz = 0;
    if (len < 3)
        return 1;
    // The sense the loop turns in around its whole area (Newell's normal): one corner and the
    // farthest point from it misjudge a loop whose far corner is sharp, and a hole walked the
    // wrong way round is meshed over.
    const Vec3 origin = Vec3::of(new_points[chain[0]]);  // sums of small numbers, wherever the loop lies
    Vec3 normal;
    for (int a = 0; a < len; ++a) {
        const Vec3 p = Vec3::of(new_points[chain[a]]) - origin;
        const Vec3 q = Vec3::of(new_points[chain[(a + 1) % len]]) - origin;
        normal = normal + Vec3 {(p.y - q.y) * (p.z + q.z), (p.z - q.z) * (p.x + q.x), (p.x - q.x) * (p.y + q.y)};
    }
    const double l = normal.length();
    if (!(l > 0))
        return 1;
    normal = normal * (1.0 / l);
    *nx = normal.x;
    *ny = normal.y;
    *nz = normal.z;
    return 1;
}

int restore_correct_order_of_curves_for_all_holes(int patch, Patch* patches, const Curve* curves,
                                                  const Point* new_points, double nx, double ny, double nz)
{
    Patch& pt = patches[patch];
    for (int h = 1; h <= pt.num_holes; ++h) {
        Hole& hole = pt.holes[h];
        const int neih = hole.num_curves;
        std::vector<int32_t> w(static_cast<size_t>(neih) + 1, 0);
        if (neih < 1)
            continue;
        w[1] = std::abs(hole.curves_id[1]);
        int end = curves[w[1]].nodes_id[curves[w[1]].num_nodes];
        std::vector<bool> taken(static_cast<size_t>(neih) + 1, false);
        taken[1] = true;
        // The next curve is one not yet taken that starts or ends where the chain ends (in a
        // hole of two curves both ends of the second meet the first).
        for (int kh = 2; kh <= neih; ++kh) {
            for (int m = 1; m <= neih && w[kh] == 0; ++m) {
                const int c = std::abs(hole.curves_id[m]);
                if (taken[static_cast<size_t>(m)])
                    continue;
                const int first = curves[c].nodes_id[1], last = curves[c].nodes_id[curves[c].num_nodes];
                if (first == end) {
                    w[kh] = c;
                    end = last;
                } else if (last == end) {
                    w[kh] = -c;
                    end = first;
                }
                if (w[kh] != 0)
                    taken[static_cast<size_t>(m)] = true;
            }
            if (w[kh] == 0) {
                print_formatted("Hole %s: its curves do not join end to end into one closed loop (curve %i of "
                                "%i has no neighbour).\n",
                                hole.name, kh, neih);
                print_message("Check input data CURVES section\n(start,mid.,end points of all curves)\n");
                return 0;
            }
        }
        for (int kh = 1; kh <= neih; ++kh)
            hole.curves_id[kh] = w[kh];
        double hx = 0, hy = 0, hz = 0;
        if (!sequnce_unit_vector(neih, hole.curves_id, new_points, curves, &hx, &hy, &hz))
            return 0;
        hole.normal_angle = anglexyz(0, 0, 0, nx, ny, nz, hx, hy, hz);
    }
    return 1;
}

}  // namespace tessaline
