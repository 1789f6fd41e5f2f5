// The plane frame of a subregion with holes: its chains in (u,v), closed polygons sampled
// along the boundary curves at about their steps, and the way back from (u,v) to the plane.
// Round-off about zero is judged against the model's size (`model_length`).

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"
#include "meshgen/plane/plane_geometry.h"

namespace tessaline {

namespace {

std::vector<std::vector<ChainUV>> chain_table;
std::vector<std::vector<FinePolygonPoint>> polygon_table;
std::vector<int> polygon_counts;

double snap(double x, double limit) { return std::fabs(x) < limit ? 0.0 : x; }

// An arc's middle point this close to its start, over the two chords' lengths, coincides with
// it; chords turning by less than this (in radians) at the middle point give no circle.
constexpr double ARC_POINT_FRACTION = 1e-9;
constexpr double ARC_TURN_FRACTION = 1e-9;

}  // namespace

std::vector<std::vector<ChainUV>>& chain_uv() { return chain_table; }
std::vector<std::vector<FinePolygonPoint>>& fine_polygon() { return polygon_table; }
std::vector<int>& fine_polygon_count() { return polygon_counts; }

void point_to_plane_uv(const Point* points, int o, int x, const Point& p, const double e[3], const double n[3],
                       double* u, double* v)
{
    const Vec3 O = Vec3::of(points[o]);
    const Vec3 P = Vec3::of(p);
    const Vec3 E{e[0], e[1], e[2]};
    const Vec3 X = Vec3::of(points[x]);
    double r = (P - O).length();
    double phi = angle_at(O, X, P);
    if (phi < 1e-14)
        phi = 0;
    if (phi > PI)
        phi = PI;
    *u = r * std::cos(phi);
    *v = r * std::sin(phi);
    Vec3 w = E.cross(P - O);
    double lw = w.length();
    // The sine of the angle at O: on the u axis, whatever the unit and the length of E.
    if (lw < 1e-7 * r * E.length()) {
        *v = 0;
        return;
    }
    double psi = anglexyz(0, 0, 0, n[0], n[1], n[2], w.x / lw, w.y / lw, w.z / lw);
    constexpr double one_degree = 0.017453292519943295;
    if (std::fabs(psi - PI) <= one_degree)
        *v = -*v;
    else if (!(psi <= one_degree))
        *v = 0;
}

int parameterize_boundary_and_holes(const Point* points, const Patch& patch, double a, double b, double c,
                                    PlaneFrame* frame)
{
    const auto& chains = ip_verts();
    const BoundaryChain& outer = chains[0];
    frame->origin = outer.vertices[1];
    frame->axis = outer.vertices[2];
    const Vec3 O = Vec3::of(points[frame->origin]), X = Vec3::of(points[frame->axis]);
    const Vec3 e = X - O;
    frame->e[0] = e.x, frame->e[1] = e.y, frame->e[2] = e.z;
    frame->normal[0] = a, frame->normal[1] = b, frame->normal[2] = c;
    chain_table.assign(static_cast<size_t>(patch.num_holes) + 1, {});
    for (int ih = 0; ih <= patch.num_holes; ++ih) {
        const BoundaryChain& ch = chains[static_cast<size_t>(ih)];
        const int n = ch.num_vertices;
        auto& col = chain_table[static_cast<size_t>(ih)];
        col.assign(static_cast<size_t>(n) + 3, ChainUV{});
        for (int k = 1; k <= n; ++k) {
            ChainUV& cu = col[static_cast<size_t>(k)];
            cu.point = ch.vertices[static_cast<size_t>(k)];
            if (ih == 0 && k == 1) {
                cu.u = cu.v = 0;
            } else if (ih == 0 && k == 2) {
                cu.u = e.length();
                cu.v = 0;
            } else {
                point_to_plane_uv(points, frame->origin, frame->axis, points[cu.point], frame->e, frame->normal, &cu.u,
                                  &cu.v);
            }
            cu.u = snap(cu.u, model_length(10 * SQRT_EPSILON));
            cu.v = snap(cu.v, model_length(10 * SQRT_EPSILON));
        }
    }
    return 1;
}

int small_step_boundaries_parameterization(const Point* points, const Patch& patch, const Curve* curves,
                                           int num_curves)
{
    print_message("Entered small_step_boundaries_parameterization() (MULT_C17)\n");
    const auto& chains = ip_verts();
    polygon_table.assign(static_cast<size_t>(patch.num_holes) + 1, {});
    polygon_counts.assign(static_cast<size_t>(patch.num_holes) + 1, 0);
    for (int ih = 0; ih <= patch.num_holes; ++ih) {
        auto& col = chain_table[static_cast<size_t>(ih)];
        const int n = chains[static_cast<size_t>(ih)].num_vertices;
        if (n >= 1) {
            col[static_cast<size_t>(n) + 1] = col[1];
            col[0] = col[static_cast<size_t>(n)];
        }
    }
    for (int ih = 0; ih <= patch.num_holes; ++ih) {
        const BoundaryChain& ch = chains[static_cast<size_t>(ih)];
        const auto& col = chain_table[static_cast<size_t>(ih)];
        const int n = ch.num_vertices;
        std::vector<FinePolygonPoint> raw(1);
        auto label = [&](int k) -> const std::string& { return ch.vertices_and_curves[static_cast<size_t>(k)]; };
        auto kind = [&](int k) { return label(k).empty() ? '\0' : label(k)[0]; };
        auto append = [&](double u, double v, int curve, const char* name) {
            FinePolygonPoint f{};
            f.u = u, f.v = v, f.curve = curve;
            copy_name(f.curve_name, name);
            raw.push_back(f);
        };
        if (n < 1)
            continue;
        if (kind(1) != 'P') {
            print_formatted("Internal error: patch %s boundary sequence\nbegins from %s whereas must be a point.\n",
                            patch.name, points[ch.vertices[1]].name);
            return 0;
        }
        int k = 1;
        while (k <= n) {
            const char here = kind(k);
            const ChainUV& ck = col[static_cast<size_t>(k)];
            if (here == 'Q') {
                append(ck.u, ck.v, ch.curves_indexes[static_cast<size_t>(k)], label(k).c_str());
                if (k == n - 1) {
                    const ChainUV& cn = col[static_cast<size_t>(n)];
                    append(cn.u, cn.v, ch.curves_indexes[static_cast<size_t>(n)], label(n).c_str());
                    break;
                }
                ++k;
                continue;
            }
            if (here == 'C') {
                char nx = kind(k + 1);
                if (nx == 'C' || nx == 'P') {
                    ++k;
                    continue;
                }
                print_message("MULT_C17 internal error (unforseen case while building polygon[])\n");
                return 0;
            }
            if (here != 'P') {
                print_message("MULT_C17 internal error (unforseen case while building polygon[])\n");
                return 0;
            }
            const char nx = kind(k + 1);  // entry n + 1 repeats entry 1
            if (nx == 'P') {
                const ChainUV& cn = col[static_cast<size_t>(k) + 1];
                const char* na = points[ch.vertices[static_cast<size_t>(k)]].name;
                const char* nb = points[ch.vertices[static_cast<size_t>(k) + 1]].name;
                int found = 0;
                for (int q = 1; q <= num_curves && !found; ++q) {
                    const Curve& c = curves[q];
                    if (c.name[0] != 'Q' || c.name[1] != 'L' || c.num_points < 2)
                        continue;
                    const char* f = points[c.points_id[1]].name;
                    const char* l = points[c.points_id[c.num_points]].name;
                    if ((std::strcmp(f, na) == 0 && std::strcmp(l, nb) == 0) ||
                        (std::strcmp(f, nb) == 0 && std::strcmp(l, na) == 0))
                        found = q;
                }
                if (!found) {
                    print_formatted("In MULT_C17: line segment [%s,%s] doesn't exist in the input data.\n", na, nb);
                    return 0;
                }
                double L = 1.000001 * std::hypot(cn.u - ck.u, cn.v - ck.v);
                double s = curves[found].step;
                int cnt = s > 0 && L / s < 1e7 ? static_cast<int>(L / s) : 0;
                for (int i = 1; i <= cnt; ++i) {
                    double t = (i - 1) * L / cnt / (L / 1.000001);
                    bool inner = i >= 2;
                    append(ck.u + t * (cn.u - ck.u), ck.v + t * (cn.v - ck.v), inner ? found : 0,
                           inner ? curves[found].name : "");
                }
                ++k;
                continue;
            }
            if (nx == 'Q') {
                append(ck.u, ck.v, ch.curves_indexes[static_cast<size_t>(k)], label(k).c_str());
                ++k;
                continue;
            }
            if (nx == 'C' && k < n) {
                const ChainUV& S = ck;
                const ChainUV& T = col[static_cast<size_t>(k) + 1];
                int ke = 0;
                for (int q = k + 2; q <= n + 1 && !ke; ++q)
                    if (kind(q) == 'P')
                        ke = q;
                if (!ke) {
                    print_formatted("Internal error: arc %s end point not found.\n", label(k + 1).c_str());
                    return 0;
                }
                const ChainUV& E = col[static_cast<size_t>(ke)];
                // Judged against the arc's own size, so one outline meshes alike in any unit.
                const double to_middle = std::hypot(S.u - T.u, S.v - T.v), from_middle = std::hypot(T.u - E.u, T.v - E.v);
                if (!(to_middle > ARC_POINT_FRACTION * (to_middle + from_middle))) {
                    print_formatted("Input data error: arc %s 1st internal point too\n close to the start point.\n",
                                    label(k).c_str());
                    return 0;
                }
                double det = (T.v - E.v) * (T.u - S.u) - (T.u - E.u) * (T.v - S.v);
                // det is the product of the two chords and the sine of their turn at the middle
                // point: for an arc, about half its angle.
                if (!(std::fabs(det) > ARC_TURN_FRACTION * to_middle * from_middle)) {
                    print_formatted("Input data error: arc %s is too flat for its centre to be found (its middle point "
                                    "lies on the chord between its ends). Draw it as a straight line, or give it a "
                                    "middle point off that chord.\n",
                                    label(k + 1).c_str());
                    return 0;
                }
                int arc = ch.curves_indexes[static_cast<size_t>(k) + 1];
                if (arc < 1) {
                    print_formatted("Internal error in MULT_C17:\n  ip_verts[ihole=%i].curves_indexes[abs(ip1_save=%i)]<=%i "
                                    "(<=0)\n",
                                    ih, k + 1, arc);
                    return 0;
                }
                double h = curves[arc].step;
                double I = (T.u * T.u - S.u * S.u + T.v * T.v - S.v * S.v) / 2;
                double J = (T.u * T.u - E.u * E.u + T.v * T.v - E.v * E.v) / 2;
                double cu = ((T.v - E.v) * I - (T.v - S.v) * J) / det;
                double cv = ((T.u - S.u) * J - (T.u - E.u) * I) / det;
                double R = std::hypot(T.u - cu, T.v - cv);
                double a0 = std::atan2(S.v - cv, S.u - cu);
                double a1 = std::atan2(E.v - cv, E.u - cu);
                double at = std::atan2(T.v - cv, T.u - cu);
                auto ccw_from = [](double from, double to) {
                    double d = std::fmod(to - from, TWO_PI);
                    return d < 0 ? d + TWO_PI : d;
                };
                double sweep = ccw_from(a0, a1);
                if (ccw_from(a0, at) > sweep)
                    sweep -= TWO_PI;  // through T the arc runs clockwise
                double M = std::fabs(sweep) * R * 1.000001;
                int cnt = h > 0 && M / h < 1e7 ? static_cast<int>(M / h) : 0;
                for (int i = 0; i < cnt; ++i) {
                    double ang = a0 + i * sweep / cnt;
                    append(cu + R * std::cos(ang), cv + R * std::sin(ang), i >= 1 ? arc : 0,
                           i >= 1 ? curves[arc].name : "");
                }
                append(E.u, E.v, 0, "");
                k = ke;
                if (ke == n + 1)
                    break;
                continue;
            }
            print_message("MULT_C17 internal error (unforseen case while building polygon[])\n");
            return 0;
        }
        const int count = static_cast<int>(raw.size()) - 1;
        auto& poly = polygon_table[static_cast<size_t>(ih)];
        poly.assign(static_cast<size_t>(count) + 3, FinePolygonPoint{});
        int h = 0;
        for (int m = 1; m <= count - 1; ++m) {
            FinePolygonPoint r = raw[static_cast<size_t>(m)];
            r.u = snap(r.u, model_length(2.220446049250313e-15));
            r.v = snap(r.v, model_length(2.220446049250313e-15));
            const FinePolygonPoint& nx = raw[static_cast<size_t>(m) + 1];
            if (std::hypot(nx.u - r.u, nx.v - r.v) < model_length(2.220446049250313e-14))
                continue;
            poly[static_cast<size_t>(++h)] = r;
        }
        if (h % 2 != 0 && count >= 1)
            poly[static_cast<size_t>(++h)] = raw[static_cast<size_t>(count)];
        poly[0] = poly[static_cast<size_t>(h)];
        for (int m = 0; m <= h; ++m)
            if (poly[static_cast<size_t>(m)].curve < 0) {
                poly[static_cast<size_t>(m)].curve = 0;
                poly[static_cast<size_t>(m)].curve_name[0] = '\0';
            }
        polygon_counts[static_cast<size_t>(ih)] = h;
    }
    return 1;
}

void plane_uv_to_xyz(Point* points, int target, const PlaneFrame& frame, double u, double v)
{
    const Vec3 O = Vec3::of(points[frame.origin]);
    Vec3 eu{frame.e[0], frame.e[1], frame.e[2]};
    eu = eu * (1.0 / eu.length());
    const Vec3 n{frame.normal[0], frame.normal[1], frame.normal[2]};
    const Vec3 ev = n.cross(eu);
    Vec3 p = O + eu * u + ev * v;
    Point& t = points[target];
    const double zero = model_length(1e-10);
    t.x = std::fabs(p.x) < zero ? 0.0 : p.x;
    t.y = std::fabs(p.y) < zero ? 0.0 : p.y;
    t.z = std::fabs(p.z) < zero ? 0.0 : p.z;
}

}  // namespace tessaline
