// Surface to parameter plane: boundary points located on the border cells of the transfinite
// surface, their (u,v) interpolated there, boundary and grid scaled to the unit square.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "meshgen/geometry_helpers.h"
#include "meshgen/library_state.h"
#include "meshgen/surface/SURFACE.h"

namespace tessaline::surface {

namespace {

constexpr double ANORM_TOL = 1e-7;
constexpr double ZERO_TOL = 1e-12;

double zap(double x) { return std::fabs(x) < 1e-12 ? 0.0 : x; }

}  // namespace

int testPointProjectionOnCell(double x, double y, double z, int num_cells, const TransfiniteCell* cells,
                              double inside_tolerance, const GridPoint* trf, double av_edge)
{
    SurfaceState& st = surface_state();
    if (st.found.size() < static_cast<size_t>(n_3_max_arrays_size) + 1)
        st.found.assign(static_cast<size_t>(n_3_max_arrays_size) + 1, FoundTriangle{});
    // The foot's distance is a length: compared with a length, whatever the model's unit.
    const double t_coef_max = 3 * av_edge;
    const double tol = 5 * inside_tolerance;
    for (int run = 1; run <= 10; ++run) {
        st.nTrias_adjacent = 0;
        double proj[3][3] = {{0, 0, 0}, {-1e32, -1e32, -1e32}, {-1e32, -1e32, -1e32}};
        // Only border cells are tested; the mesher's own cells come with their list.
        const bool listed = cells == st.cells_all.data();
        const int candidates = listed ? static_cast<int>(st.border_cells.size()) : num_cells;
        for (int at = 1; at <= candidates; ++at) {
            const int ic = listed ? st.border_cells[static_cast<size_t>(at - 1)] : at;
            const TransfiniteCell& c = cells[ic];
            if (c.border != 1)
                continue;
            const double tb = run * run * std::max({0.1 * av_edge, 0.1 * (c.xmax - c.xmin), 0.1 * (c.ymax - c.ymin),
                                                    0.1 * (c.zmax - c.zmin)});
            if (x < c.xmin - tb || x > c.xmax + tb || y < c.ymin - tb || y > c.ymax + tb || z < c.zmin - tb ||
                z > c.zmax + tb)
                continue;
            for (int tri = 1; tri <= 2; ++tri) {
                const int corner[3] = {tri == 1 ? c.vertex[0] : c.vertex[2], tri == 1 ? c.vertex[1] : c.vertex[3],
                                       tri == 1 ? c.vertex[2] : c.vertex[0]};
                const GridPoint &A = trf[corner[0]], &B = trf[corner[1]], &C = trf[corner[2]];
                const double e1[3] = {B.x - A.x, B.y - A.y, B.z - A.z}, e2[3] = {C.x - A.x, C.y - A.y, C.z - A.z};
                double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                               e1[0] * e2[1] - e1[1] * e2[0]};
                const double a_norm = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                if (a_norm <= ANORM_TOL * av_edge * av_edge) {
                    print_message(" Check input data scaling: the transfinite mesh points\n  appear to be placed very "
                                  "close to each other.\n");
                    print_formatted("  (a_norm=%g) <= (ANORM_TOL*av_edge**2 = %g)\n", a_norm,
                                    ANORM_TOL * av_edge * av_edge);
                    return 0;
                }
                for (double& q : n)
                    q /= a_norm;
                const double coef_A = av_edge;  // (av_edge n) . n
                // Judged against the model's size: an edge of a millionth of it is no edge.
                if (std::fabs(coef_A) <= model_length(1e-6)) {
                    print_formatted(" Check input data scaling.\n (coef_A = %g <=%g)\n", coef_A, model_length(1e-6));
                    return 0;
                }
                const double cx = (A.x + B.x + C.x) / 3, cy = (A.y + B.y + C.y) / 3, cz = (A.z + B.z + C.z) / 3;
                double num = (cx - x) * n[0] + (cy - y) * n[1] + (cz - z) * n[2];
                if (std::fabs(num) < place_length(1e-12))
                    num = 0;
                const double t_coef = num / coef_A;
                const double f[3] = {x + t_coef * av_edge * n[0], y + t_coef * av_edge * n[1],
                                     z + t_coef * av_edge * n[2]};
                std::memcpy(proj[tri], f, sizeof f);
                const double foot_distance = t_coef * av_edge;
                if (std::fabs(foot_distance) >= t_coef_max) {
                    print_message(tri == 1 ? "\n A cell was identified which 'embraces' the point\n    but apparently "
                                             "belongs to a different part of the surface.   (1)\n"
                                           : "\n A cell was identified which 'embraces' the point\n    but apparently "
                                             "belongs to a different part of the surface.  (2)\n");
                    print_formatted("  (t_coef = %g >= t_coef_max=%g)\n", foot_distance, t_coef_max);
                    continue;
                }
                double fu, fv, mu[3], mv[3];
                if (!mapXYZ_on_UV(A.x, A.y, A.z, n[0], n[1], n[2], f[0], f[1], f[2], &fu, &fv)) {
                    print_message(tri == 1 ? "Unsuccessful completion of mapXYZ_on_UV()    (1)\n"
                                           : "Unsuccessful completion of mapXYZ_on_UV()    (3)\n");
                    return 0;
                }
                for (int q = 0; q < 3; ++q) {
                    const GridPoint& P = trf[corner[q]];
                    if (!mapXYZ_on_UV(A.x, A.y, A.z, n[0], n[1], n[2], P.x, P.y, P.z, &mu[q], &mv[q])) {
                        print_message(tri == 1 ? "Unsuccessful completion of mapXYZ_on_UV()    (2)\n"
                                               : "Unsuccessful completion of mapXYZ_on_UV()    (1)\n");
                        return 0;
                    }
                }
                double b[3];
                if (!barycentricCoords2D(mu[0], mu[1], mu[2], mv[0], mv[1], mv[2], fu, fv, &b[0], &b[1], &b[2]))
                    return 0;
                if (std::max({b[0], b[1], b[2]}) > 1 + tol || std::min({b[0], b[1], b[2]}) < -tol)
                    continue;
                // The foot's distance over the edge: its round-off grows with the model's place.
                if (run == 1 && std::fabs(t_coef) > ZERO_TOL * place_factor()) {
                    print_formatted(" In testPointProjectionOnCell() during the 1-st run: fabs(t_coef)=%g > "
                                    "ZERO_TOL=%g:\n this projection to be ignored.\n",
                                    std::fabs(t_coef), ZERO_TOL * place_factor());
                    continue;
                }
                if (++st.nTrias_adjacent > n_3_max_arrays_size) {
                    print_message(tri == 1 ? "Internal error in surf.tst: \n(*nTrias_adjacent)>n_3_max_arrays_size\n"
                                           : "Internal error in surf.tst: \n(*nTrias_adjacent)>n_3_max_arrays_size (2)\n");
                    return 0;
                }
                FoundTriangle& ft = st.found[static_cast<size_t>(st.nTrias_adjacent)];
                ft.cell = ic;
                ft.triangle = tri;
                for (int q = 0; q < 3; ++q) {
                    ft.b[q] = zap(b[q]);
                    ft.foot[q] = f[q];
                }
                ft.distance = std::sqrt((f[0] - x) * (f[0] - x) + (f[1] - y) * (f[1] - y) + (f[2] - z) * (f[2] - z));
            }
        }
        if (st.nTrias_adjacent == 0) {
            print_formatted("\n Point:      (%13.6g,%13.6g,%13.6g): nTrias_adjacent=%i;\n", x, y, z, 0);
            print_message(" Projection unsuccessful:\n");
            print_formatted(" Point proj1=(%13.6g,%13.6g,%13.6g)\n", proj[1][0], proj[1][1], proj[1][2]);
            print_formatted(" Point proj2=(%13.6g,%13.6g,%13.6g)\n", proj[2][0], proj[2][1], proj[2][2]);
            if (run == 1)
                print_message(" In testPointProjectionOnCell() during the 1-st run:\n no boundary point's projection "
                              "found:\n repeat the run, this time with no t_coef=0 restriction.\n");
            continue;
        }
        const int nf = st.nTrias_adjacent;
        for (int i = 1; i <= nf; ++i)
            for (double& q : st.found[static_cast<size_t>(i)].foot)
                q = zap(q);
        for (bool swapped = true; swapped;) {
            swapped = false;
            for (int i = 1; i < nf; ++i)
                if (st.found[static_cast<size_t>(i)].distance > st.found[static_cast<size_t>(i + 1)].distance) {
                    std::swap(st.found[static_cast<size_t>(i)], st.found[static_cast<size_t>(i + 1)]);
                    swapped = true;
                }
        }
        const double d1 = st.found[1].distance;
        if (nf >= 2 && d1 >= place_length(1e-10)) {
            const double d2 = st.found[2].distance;
            if (std::fabs(d1 - d2) < 0.2 * (d1 + d2) / 2) {
                int v[2][3];
                for (int q = 0; q < 2; ++q) {
                    const FoundTriangle& ft = st.found[static_cast<size_t>(q + 1)];
                    const TransfiniteCell& c = cells[ft.cell];
                    v[q][0] = c.vertex[0];
                    v[q][1] = ft.triangle == 1 ? c.vertex[1] : c.vertex[2];
                    v[q][2] = ft.triangle == 1 ? c.vertex[2] : c.vertex[3];
                }
                print_unlogged_formatted(" First  cell vertices:   %8i  %8i  %8i\n", v[0][0], v[0][1], v[0][2]);
                print_unlogged_formatted(" Second cell vertices:   %8i  %8i  %8i\n", v[1][0], v[1][1], v[1][2]);
                bool shared = false;
                for (int a : v[0])
                    for (int b : v[1])
                        shared = shared || a == b;
                if (!shared) {
                    print_message(" Error: projections considered to be correct\n on non-neighboring triangular cells\n");
                    print_message(" The most probable reason: the transfinite surface\n is self-overlapped or almost "
                                  "self-overlaped.\n");
                    return 0;
                }
            }
        }
        return 1;
    }
    return 0;
}

int parameterize(int num_cells, const Point* new_points, int num_grid_points, const GridPoint* trf, PointUV* trf_uv,
                 const Patch& patch, PointUV* pointsUV)
{
    const SurfaceState& st = surface_state();
    const int n = patch.num_points;
    if (n < 1)
        return 0;
    for (int i = 1; i <= n; ++i) {
        const Point& p = new_points[patch.points_id[i]];
        if (!testPointProjectionOnCell(p.x, p.y, p.z, num_cells, st.cells_all.data(), 1e-10, trf, st.av_edge)) {
            print_message(" Unsuccessful return from testPointProjectionOnCell().\n");
            return 0;
        }
        double su = 0, sv = 0;
        for (int k = 1; k <= st.nTrias_adjacent; ++k) {
            const FoundTriangle& ft = st.found[static_cast<size_t>(k)];
            const TransfiniteCell& c = st.cells_all[static_cast<size_t>(ft.cell)];
            const int corner[3] = {ft.triangle == 1 ? c.vertex[0] : c.vertex[2],
                                   ft.triangle == 1 ? c.vertex[1] : c.vertex[3],
                                   ft.triangle == 1 ? c.vertex[2] : c.vertex[0]};
            for (int q = 0; q < 3; ++q) {
                su += ft.b[q] * trf_uv[corner[q]].u;
                sv += ft.b[q] * trf_uv[corner[q]].v;
            }
        }
        PointUV& e = pointsUV[i];
        e.u = su / st.nTrias_adjacent;
        e.v = sv / st.nTrias_adjacent;
        e.curve_id = std::abs(p.curve);
        copy_name(e.name, p.name);
    }
    for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= n; ++j)
            if (std::strcmp(pointsUV[i].name, pointsUV[j].name) == 0) {
                print_formatted(" Error in patch %s: coinciding points:\n  %s  (i=%i)   and   %s (j=%i)\n", patch.name,
                                pointsUV[i].name, i, pointsUV[j].name, j);
                return 0;
            }
    double umin = 1e32, umax = -1e32, vmin = 1e32, vmax = -1e32;
    for (int i = 1; i <= n; ++i) {
        umin = std::min(umin, pointsUV[i].u), umax = std::max(umax, pointsUV[i].u);
        vmin = std::min(vmin, pointsUV[i].v), vmax = std::max(vmax, pointsUV[i].v);
    }
    auto rescale = [](double w, double lo, double hi) { return zap((w - lo) / (hi - lo)); };
    if (umax > umin) {
        for (int i = 1; i <= n; ++i)
            pointsUV[i].u = rescale(pointsUV[i].u, umin, umax);
        for (int g = 1; g <= num_grid_points; ++g)
            trf_uv[g].u = rescale(trf_uv[g].u, umin, umax);
    }
    if (vmax > vmin) {
        for (int i = 1; i <= n; ++i)
            pointsUV[i].v = rescale(pointsUV[i].v, vmin, vmax);
        for (int g = 1; g <= num_grid_points; ++g)
            trf_uv[g].v = rescale(trf_uv[g].v, vmin, vmax);
    }
    return 1;
}

}  // namespace tessaline::surface
