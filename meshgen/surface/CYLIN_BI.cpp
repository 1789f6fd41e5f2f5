// The CYLINDER boundary refined with cubic Hermite points between its points, so that the
// unrolled lengths follow the curved edges; the tangents come from each curve on its own.

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "meshgen/library_state.h"
#include "meshgen/pipeline/curve_discretisation.h"
#include "meshgen/surface/CYLINDER.h"

namespace tessaline::surface {

int boundary_interpolation(int substeps, const Point* new_points, const Patch& patch, const Curve* curves,
                           int msize_xyzuv, BoundaryRecord* xyzuv, int* N, double* chord_last)
{
    const int n = patch.num_points;
    std::vector<int> ids, curve_of;
    std::vector<SegmentVector> segments;
    std::vector<Tangent> start_tangent, end_tangent, run_tangents;
    try {
        ids.push_back(0);
        curve_of.push_back(0);
        for (int c = 1; c <= patch.num_curves; ++c) {
            const int signed_curve = patch.curves_id[c];
            const Curve& cv = curves[std::abs(signed_curve)];
            for (int k = 1; k <= cv.num_nodes; ++k) {
                const int id = cv.nodes_id[signed_curve > 0 ? k : cv.num_nodes + 1 - k];
                if (ids.size() > 1 && ids.back() == id)
                    continue;
                ids.push_back(id);
                curve_of.push_back(signed_curve);
            }
        }
        const int entries = static_cast<int>(ids.size()) - 1;
        if (entries != n + 1) {
            print_formatted(" Error in boundary_interpolation():\n  nPoints=%i  !=  lastPoint=%i.\n", n, entries - 1);
            return 0;
        }
        // Runs of one curve each; neighbouring runs share their corner.
        std::vector<int> run_start {1};
        for (int l = 2; l <= n - 1; ++l)
            if (curve_of[static_cast<size_t>(l)] != curve_of[static_cast<size_t>(l) + 1])
                run_start.push_back(l);
        const int runs = static_cast<int>(run_start.size());
        if (runs != patch.num_curves) {
            print_formatted(" Internal error in boundary_interpolation():\n icur=%i  !=  nCurves=%i\n", runs,
                            patch.num_curves);
            return 0;
        }
        segments.assign(static_cast<size_t>(n) + 2, SegmentVector {});
        computeSegmentVectors(n + 1, ids.data(), new_points, segments.data());
        *chord_last = segments[static_cast<size_t>(n)].length;
        start_tangent.assign(static_cast<size_t>(n) + 2, Tangent {});
        end_tangent.assign(static_cast<size_t>(n) + 2, Tangent {});
        run_tangents.assign(static_cast<size_t>(n) + 3, Tangent {});
        for (int r = 0; r < runs; ++r) {
            const int first = run_start[static_cast<size_t>(r)];
            const int last = r + 1 < runs ? run_start[static_cast<size_t>(r) + 1] : n + 1;
            const int len = last - first + 1;
            computeDirectionalCos(len, ids.data() + first - 1, new_points, segments.data() + first - 1,
                                  run_tangents.data());
            for (int m = first; m < last; ++m) {
                start_tangent[static_cast<size_t>(m)] = run_tangents[static_cast<size_t>(m - first + 1)];
                end_tangent[static_cast<size_t>(m)] = run_tangents[static_cast<size_t>(m - first + 2)];
            }
        }
    } catch (const std::bad_alloc&) {
        print_message("Out of memory in boundary_interpolation().  (1)\n");
        return 0;
    }
    const double step = 1.0 / substeps;
    int index = 0;
    for (int m = 1; m <= n + 1; ++m) {
        ++index;
        if (index > msize_xyzuv - 10) {
            print_formatted("Internal error (CYLIN_BI): \n set msize_xyzuv(curr.=%i) in CYLIN_PA\n to at least %i\n",
                            msize_xyzuv, 10 + static_cast<int>(1.1 * index));
            return 0;
        }
        const Point& P0 = new_points[ids[static_cast<size_t>(m)]];
        xyzuv[index] = BoundaryRecord {P0.x, P0.y, P0.z, 0, 0, ids[static_cast<size_t>(m)]};
        if (m == n + 1)
            break;
        const Point& P1 = new_points[ids[static_cast<size_t>(m) + 1]];
        const double L = segments[static_cast<size_t>(m)].length;
        const Tangent& T0 = start_tangent[static_cast<size_t>(m)];
        const Tangent& T1 = end_tangent[static_cast<size_t>(m)];
        for (int w = 1; w < substeps; ++w) {
            const double t = step * w, t2 = t * t, t3 = t2 * t;
            const double h00 = 1 - 3 * t2 + 2 * t3, h10 = t3 - 2 * t2 + t, h01 = 3 * t2 - 2 * t3, h11 = t3 - t2;
            BoundaryRecord& rec = xyzuv[++index];
            rec.x = h00 * P0.x + h10 * L * T0.ux + h01 * P1.x + h11 * L * T1.ux;
            rec.y = h00 * P0.y + h10 * L * T0.uy + h01 * P1.y + h11 * L * T1.uy;
            rec.z = h00 * P0.z + h10 * L * T0.uz + h01 * P1.z + h11 * L * T1.uz;
            rec.u = rec.v = 0;
            rec.point_id = 0;
        }
    }
    *N = substeps * n;
    return 1;
}

}  // namespace tessaline::surface
