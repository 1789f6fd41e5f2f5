// insert_PINT_points_into_plane_mesh: internal points of a plane subregion placed on mesh
// nodes (or left out when they lie too near the boundary), then the mesh re-smoothed.

#include <cmath>
#include <cstring>

#include "meshgen/geometry_helpers.h"
#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"

namespace tessaline {

namespace {

constexpr double PI_DEG = 180.0 / 3.141592653589793;

bool prefix3(const char* s, const char* p) { return std::strncmp(s, p, 3) == 0; }

double dist(double u0, double v0, double u1, double v1) { return std::hypot(u1 - u0, v1 - v0); }

// Boundary points that belong to refinement squares or connectors: a PINT there goes onto them.
bool snaps_to(const PointUV& e, const Curve* curves)
{
    if (prefix3(e.name, "P**") || prefix3(e.name, "P$x") || prefix3(e.name, "P$w") || prefix3(e.name, "QLc") ||
        prefix3(e.name, "P$c"))
        return true;
    return e.curve_id != 0 && prefix3(curves[std::abs(e.curve_id)].name, "QL*");
}

int nearest_of_kind(int kind, double u, double v, const QuadGenNode* nodes, int num_nodes)
{
    int best = 0;
    double bd = 1e300;
    for (int k = 1; k <= num_nodes; ++k) {
        if (nodes[k].kind != kind)
            continue;
        double d = dist(u, v, nodes[k].u, nodes[k].v);
        if (d < bd) {
            bd = d;
            best = k;
        }
    }
    return best;
}

const char* curve_name_of(const PointUV& e, const Curve* curves)
{
    return e.curve_id != 0 ? curves[std::abs(e.curve_id)].name : "";
}

}  // namespace

int insert_PINT_points_into_plane_mesh(const Patch& patch, int num_pint, int /*num_new_points*/, Point* new_points,
                                       const Curve* curves, int num_nodes, QuadGenNode* nodes, int num_elements,
                                       const QuadGenElement* elements)
{
    const auto& uv = pointUV();
    const int n = patch.num_points;
    auto seg = [&](int i, int j) {
        const PointUV& p = uv[static_cast<size_t>(i)];
        const PointUV& q = uv[static_cast<size_t>(j)];
        return dist(p.u, p.v, q.u, q.v);
    };
    auto wrap = [&](int i) { return i < 1 ? i + n : (i > n ? i - n : i); };

    for (int k = n + 1; k <= n + num_pint; ++k) {
        const PointUV& pe = uv[static_cast<size_t>(k)];
        Point& P = new_points[pe.index_global_of_PINT];
        const double u = pe.u, v = pe.v;
        print_formatted("PLANPINT: Processing %s point.\n", pe.name);
        bool refined = P.step == 0 && P.PINT_rad == 0 && P.step_input != 0 && P.rad_input != 0;
        if (!refined) {
            bool placed = false;
            for (int i = 1; i <= n && !placed; ++i) {
                const PointUV& bi = uv[static_cast<size_t>(i)];
                if (!snaps_to(bi, curves))
                    continue;
                double reach = 0.47 * 0.5 * (seg(wrap(i - 1), i) + seg(i, wrap(i + 1)));
                if (!(dist(u, v, bi.u, bi.v) < reach))
                    continue;
                for (int q = 1; q <= num_nodes; ++q)
                    if (nodes[q].name[0] == 'L') {
                        nodes[q].name[0] = 'P';
                        nodes[q].kind = QG_NODE_POINT;
                    }
                int node = nearest_of_kind(QG_NODE_POINT, u, v, nodes, num_nodes);
                if (node == 0) {
                    print_formatted("Error in PLANPINT:\na nodecorresponding to pointUV[%i].name=%snot found\n", k,
                                    pe.name);
                    return 0;
                }
                if (nodes[node].name[0] == 'R') {
                    print_message("PLANPINT internal error\n");
                    return 0;
                }
                nodes[node].u = u;
                nodes[node].v = v;
                nodes[node].kind = QG_NODE_POINT;
                copy_name(nodes[node].second_name, bi.name);
                copy_name(nodes[node].name, pe.name);
                P.is_PINT = 5;
                placed = true;
            }
            if (placed)
                continue;

            bool ignored = false;
            for (int j = 1; j <= n && !ignored; ++j) {
                const PointUV& s = uv[static_cast<size_t>(j - 1)];  // entry 0 repeats entry n
                const PointUV& e = uv[static_cast<size_t>(j)];
                const char* cname = curve_name_of(s, curves);
                double seg_len = seg(j == 1 ? n : j - 1, j);
                double mean = 0.5 * (seg_len + seg(j, wrap(j + 1)));
                if (dist(u, v, e.u, e.v) / mean < 0.1 && !prefix3(cname, "QLc") && !prefix3(cname, "P$c")) {
                    print_formatted("Warning: point %s is located too close to the subregion's %s boundary\n  and will "
                                    "be ignored.   \n",
                                    pe.name, patch.name_original);
                    print_formatted("(Close location to %s)\n", e.name);
                    P.is_PINT = 3;
                    ignored = true;
                    break;
                }
                double alpha = ccw_angle_2d(s.u, s.v, e.u, e.v, u, v);
                double beta = ccw_angle_2d(e.u, e.v, u, v, s.u, s.v);
                if (alpha <= HALF_PI && beta <= HALF_PI && seg_len > 0) {
                    double off = beta > alpha ? dist(u, v, s.u, s.v) * std::sin(alpha) : dist(u, v, e.u, e.v) * std::sin(beta);
                    if (off / seg_len < 0.1 && !prefix3(cname, "QLc")) {
                        print_formatted("Warning: point %s is located too close to subregion %s boundary\n  and WILL "
                                        "BE IGNORED !.   \n",
                                        pe.name, patch.name_original);
                        print_formatted("  (Close location to [%s,%s] segment.)\n", s.name, e.name);
                        ignored = true;
                    }
                }
            }
            if (ignored)
                continue;
        }
        int node = nearest_of_kind(QG_NODE_INTERIOR, u, v, nodes, num_nodes);
        if (node == 0) {
            print_formatted("Point %s: a close node inside subregion node NOT FOUND.\n", pe.name);
            print_message("\nTry to reduce elements' sizes in the input data !\n");
            continue;
        }
        nodes[node].u = u;
        nodes[node].v = v;
        nodes[node].kind = QG_NODE_POINT;
        copy_name(nodes[node].name, pe.name);
        P.is_PINT = 2;
    }
    if (num_pint == 0)
        return 1;
    if (!laplas_p(num_nodes, nodes, num_elements, elements))
        return 0;
    for (int e = 1; e <= num_elements; ++e) {
        const QuadGenElement& el = elements[e];
        if (el.nodes[0] < 0)
            continue;
        for (int c = 0; c < 4; ++c) {
            const QuadGenNode& at = nodes[el.nodes[c]];
            if (std::strncmp(at.name, "PINT", 4) != 0)
                continue;
            const QuadGenNode& next = nodes[el.nodes[(c + 1) % 4]];
            const QuadGenNode& prev = nodes[el.nodes[(c + 3) % 4]];
            double ang = ccw_angle_2d(at.u, at.v, next.u, next.v, prev.u, prev.v) * PI_DEG;
            if (ang < 20.0 || ang > 160.0) {
                print_formatted("\nPLAPINT: Input data inconsistency identified for internal point%s:\n", at.name);
                print_formatted("in the element %i an angle of %6.2lf degrees has appeared,\n i.e. outside the permitted "
                                "interval [%6.2lf,%6.2lf].\n",
                                e, ang, 20.0, 160.0);
                print_message("This and surrounding elements' sizes must be reduced,\n which can be achieved by "
                              "reduction(s) of step sizes on the boundary entities.\n");
            }
        }
    }
    return 1;
}

}  // namespace tessaline
