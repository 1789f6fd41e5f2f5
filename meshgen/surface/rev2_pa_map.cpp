// The (u,v) plane of a REV2 subregion: v runs along the profile (the meridian), u around the
// axis as angle times distance from the axis, so u is arc length along each parallel. The
// boundary is unrolled edge by edge; a mesh node goes back by turning the left profile's point
// at its v towards the right profile by the share of the angular span that its u gives.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "meshgen/geometry_helpers.h"
#include "meshgen/library_state.h"
#include "meshgen/pipeline/curve_discretisation.h"
#include "meshgen/surface/REV_PA.h"

namespace tessaline::surface {

namespace {

double dot3(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
double length3(const double a[3])
{
    return std::sqrt(dot3(a, a));
}
void cross3(const double a[3], const double b[3], double out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
double angle_at(const double o[3], const double a[3], const double b[3])
{
    return anglexyz(o[0], o[1], o[2], a[0], a[1], a[2], b[0], b[1], b[2]);
}

// Distinct points along an edge: neighbouring curves share their end point.
int edge_point_count(const Patch& patch, const Curve* curves, const int* efc, int edge)
{
    int n = 1;
    for (int i = efc[edge]; i < efc[edge + 1]; ++i)
        n += curves[std::abs(patch.curves_id[i])].num_nodes - 1;
    return n;
}

// The edge's points in edge order, each once, with the signed curve it came from.
void edge_points(const Patch& patch, const Curve* curves, const int* efc, int edge, std::vector<int>& ids,
                 std::vector<int>& tags)
{
    ids.assign(1, 0);
    tags.assign(1, 0);
    for (int i = efc[edge]; i < efc[edge + 1]; ++i) {
        const int id = patch.curves_id[i];
        const Curve& c = curves[std::abs(id)];
        for (int m = 1; m <= c.num_nodes; ++m) {
            const int p = id > 0 ? c.nodes_id[m] : c.nodes_id[c.num_nodes + 1 - m];
            if (ids.size() > 1 && ids.back() == p)
                continue;
            ids.push_back(p);
            tags.push_back(id);
        }
    }
}

void set_xyz(BoundarySample& s, const Point& p)
{
    s.x = p.x;
    s.y = p.y;
    s.z = p.z;
}

// Bottom and top arcs: u is the arc length at the arc's radius, theta the angle turned.
int arc_table(const Point* new_points, const Curve* curves, const Patch& patch, const int* efc, int edge,
              EdgeData* edge_data, const BoundarySample& start, std::vector<BoundarySample>& table, int* N,
              const char* no_memory)
{
    *N = edge_point_count(patch, curves, efc, edge);
    edge_data[edge].num_new_points = *N;
    try {
        table.assign(static_cast<size_t>(*N) + 11, BoundarySample {});
    } catch (const std::bad_alloc&) {
        print_message(no_memory);
        return 0;
    }
    std::vector<int> ids, tags;
    edge_points(patch, curves, efc, edge, ids, tags);
    const ArcParameters& arc = edge_data[edge].arc;
    const double c[3] = {arc.Xc, arc.Yc, arc.Zc};
    const double sense = edge == 1 ? 1.0 : -1.0;  // the top arc runs back
    for (int h = 1; h <= *N; ++h) {
        BoundarySample& s = table[static_cast<size_t>(h)];
        set_xyz(s, new_points[ids[static_cast<size_t>(h)]]);
        s.point = ids[static_cast<size_t>(h)];
        if (h == 1) {
            s.u = start.u, s.v = start.v, s.theta = start.theta;
            continue;
        }
        const BoundarySample& prev = table[static_cast<size_t>(h - 1)];
        const double a[3] = {prev.x, prev.y, prev.z}, b[3] = {s.x, s.y, s.z};
        const double delta = angle_at(c, a, b);
        s.theta = prev.theta + sense * delta;
        s.u = prev.u + sense * arc.radius * delta;
        s.v = table[1].v;
    }
    return 1;
}

struct ProfileTexts {
    const char* no_memory_table;
    const char* no_memory_work;
    const char* count_mismatch;  // %i N, %i lastPoint
};

// A profile edge sampled 20 times per segment on the Hermite curve of its own curve, each
// sample unrolled: theta accumulates the turn about the axis, v the meridian length.
int profile_table(const Point* new_points, const Curve* curves, const Patch& patch, const int* efc, int edge,
                  EdgeData* edge_data, const BoundarySample& start, bool project_start, double sigma0,
                  const Rev2Boundary& b, const ProfileTexts& texts, std::vector<BoundarySample>& table, int* S,
                  double* first_distance)
{
    const int N = edge_point_count(patch, curves, efc, edge);
    edge_data[edge].num_new_points = N;
    *S = 20 * (N - 1) + 1;
    try {
        table.assign(static_cast<size_t>(20 * N) + 12, BoundarySample {});
    } catch (const std::bad_alloc&) {
        print_message(texts.no_memory_table);
        return 0;
    }
    const int K = patch.curves_per_edge[edge];
    std::vector<int> ids, tags, curve_begin, curve_end;
    std::vector<SegmentVector> segments;
    std::vector<Tangent> curve_tangents, ts, te;
    try {
        edge_points(patch, curves, efc, edge, ids, tags);
        curve_begin.reserve(static_cast<size_t>(K) + 11);
        curve_end.reserve(static_cast<size_t>(K) + 11);
        segments.assign(static_cast<size_t>(N) + 12, SegmentVector {});
        curve_tangents.assign(static_cast<size_t>(N) + 12, Tangent {});
        ts.assign(static_cast<size_t>(N) + 12, Tangent {});
        te.assign(static_cast<size_t>(N) + 12, Tangent {});
    } catch (const std::bad_alloc&) {
        print_message(texts.no_memory_work);
        return 0;
    }
    const int last_point = static_cast<int>(ids.size()) - 1;
    if (last_point != N) {
        print_formatted(texts.count_mismatch, N, last_point);
        return 0;
    }
    curve_begin.assign(2, 1);  // 1-based; the meeting point belongs to both curves
    curve_end.assign(1, 0);
    for (int m = 2; m <= last_point - 1; ++m)
        if (tags[static_cast<size_t>(m + 1)] != tags[static_cast<size_t>(m)]) {
            curve_end.push_back(m);
            curve_begin.push_back(m);
        }
    curve_end.push_back(last_point);
    const int icur = static_cast<int>(curve_begin.size()) - 1;
    if (icur != K) {
        print_formatted(" Internal error in process_REV2_patch():\n icur=%i  !=  nCurves=%i\n", icur, K);
        return 0;
    }
    computeSegmentVectors(N, ids.data(), new_points, segments.data());
    for (int c = 1; c <= K; ++c) {
        const int first = curve_begin[static_cast<size_t>(c)], last = curve_end[static_cast<size_t>(c)];
        const int n = last - first + 1;
        computeDirectionalCos(n, ids.data() + first - 1, new_points, segments.data() + first - 1,
                              curve_tangents.data());
        for (int m = first; m < last; ++m) {
            ts[static_cast<size_t>(m)] = curve_tangents[static_cast<size_t>(m - first + 1)];
            te[static_cast<size_t>(m)] = curve_tangents[static_cast<size_t>(m - first + 2)];
        }
    }

    int k = 0;
    for (int m = 1; m <= N; ++m) {
        const Point& P = new_points[ids[static_cast<size_t>(m)]];
        BoundarySample& s = table[static_cast<size_t>(++k)];
        set_xyz(s, P);
        s.point = ids[static_cast<size_t>(m)];
        if (m == N)
            break;
        const Point& Q = new_points[ids[static_cast<size_t>(m + 1)]];
        const double L = segments[static_cast<size_t>(m)].length;
        const Tangent &T0 = ts[static_cast<size_t>(m)], &T1 = te[static_cast<size_t>(m)];
        for (int q = 1; q <= 19; ++q) {
            const double F = 0.05 * q, F2 = F * F, F3 = F2 * F;
            const double h00 = 1 - 3 * F2 + 2 * F3, h10 = F3 - 2 * F2 + F, h01 = 3 * F2 - 2 * F3, h11 = F3 - F2;
            BoundarySample& r = table[static_cast<size_t>(++k)];
            r.x = h00 * P.x + h10 * L * T0.ux + h01 * Q.x + h11 * L * T1.ux;
            r.y = h00 * P.y + h10 * L * T0.uy + h01 * Q.y + h11 * L * T1.uy;
            r.z = h00 * P.z + h10 * L * T0.uz + h01 * Q.z + h11 * L * T1.uz;
            r.point = 0;
        }
    }

    // Unrolling.
    const ArcParameters& bottom = edge_data[1].arc;
    const double plane[4] = {bottom.A, bottom.B, bottom.C, bottom.D};
    const double nn = plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2];
    auto project = [&](const BoundarySample& s, double q[3]) {
        const double t = (plane[3] - (plane[0] * s.x + plane[1] * s.y + plane[2] * s.z)) / nn;
        q[0] = s.x + t * plane[0], q[1] = s.y + t * plane[1], q[2] = s.z + t * plane[2];
    };
    const double origin[3] = {0, 0, 0};
    double N0[3];
    {
        const BoundarySample &P1 = b.bottom[1], &P2 = b.bottom[2];
        const double a[3] = {P1.x - b.c1[0], P1.y - b.c1[1], P1.z - b.c1[2]};
        const double c[3] = {P2.x - b.c1[0], P2.y - b.c1[1], P2.z - b.c1[2]};
        cross3(a, c, N0);
    }
    const double N0_length = length3(N0);

    BoundarySample& s1 = table[1];
    s1.u = start.u, s1.v = start.v, s1.theta = start.theta;
    double q_prev[3] = {s1.x, s1.y, s1.z};
    if (project_start)
        project(s1, q_prev);
    const double d12[3] = {table[2].x - s1.x, table[2].y - s1.y, table[2].z - s1.z};
    const double delta_first = length3(d12);
    *first_distance = delta_first;
    double sigma = sigma0;
    double stored[3] = {0, 0, 0};
    for (int i = 2; i <= *S; ++i) {
        BoundarySample& s = table[static_cast<size_t>(i)];
        const BoundarySample& prev = table[static_cast<size_t>(i - 1)];
        double q[3];
        project(s, q);
        double delta = angle_at(b.c1, q_prev, q);
        const double a[3] = {q_prev[0] - b.c1[0], q_prev[1] - b.c1[1], q_prev[2] - b.c1[2]};
        const double c[3] = {q[0] - b.c1[0], q[1] - b.c1[1], q[2] - b.c1[2]};
        double w[3];
        cross3(a, c, w);
        if (length3(w) / N0_length >= 1e-12 && std::min(angle_at(origin, N0, w), M_PI) > 0.99 * M_PI)
            delta = -delta;
        s.theta = prev.theta + delta;
        s.u = length3(c) * s.theta;
        const double p_prev[3] = {prev.x, prev.y, prev.z};
        double turned[3];
        rotate_about_axis(b.c1, b.axis, delta, p_prev, turned);
        const double step[3] = {s.x - turned[0], s.y - turned[1], s.z - turned[2]};
        double ell = length3(step);
        if (i == 2) {
            std::copy(step, step + 3, stored);
        } else if (ell <= 1e-4 * delta_first) {
            ell = 0;
        } else {
            if (angle_at(origin, step, stored) * 180 / M_PI > 178)
                sigma = -sigma;
            std::copy(step, step + 3, stored);
        }
        s.v = prev.v + sigma * ell;
        std::copy(q, q + 3, q_prev);
    }
    return 1;
}

struct AtV {
    double theta, u;
    double x[3];
};

AtV interpolate(const std::vector<BoundarySample>& t, int k, double v)
{
    const BoundarySample &a = t[static_cast<size_t>(k)], &b = t[static_cast<size_t>(k + 1)];
    const double lambda = std::fabs(b.v - a.v) <= model_length(1e-10) ? 0.5 : (v - a.v) / (b.v - a.v);
    AtV r;
    r.theta = a.theta + lambda * (b.theta - a.theta);
    r.u = a.u + lambda * (b.u - a.u);
    r.x[0] = a.x + lambda * (b.x - a.x);
    r.x[1] = a.y + lambda * (b.y - a.y);
    r.x[2] = a.z + lambda * (b.z - a.z);
    return r;
}

// The boundary records in search order, sorted by v for the lookup of boundary nodes.
struct BoundaryRecords {
    struct Entry {
        double v;
        int order;
        const BoundarySample* s;
    };
    std::vector<Entry> by_v;
    void add(const std::vector<BoundarySample>& t, int last)
    {
        for (int i = 1; i <= last; ++i)
            by_v.push_back(
                Entry {t[static_cast<size_t>(i)].v, static_cast<int>(by_v.size()), &t[static_cast<size_t>(i)]});
    }
    void sort()
    {
        std::sort(by_v.begin(), by_v.end(), [](const Entry& a, const Entry& b) { return a.v < b.v; });
    }
    // The first record in search order within 1e-10 of the model's size of (u, v), both lengths;
    // nullptr when none.
    const BoundarySample* find(double u, double v) const
    {
        const double near = model_length(1e-10);
        auto it =
            std::lower_bound(by_v.begin(), by_v.end(), v - near, [](const Entry& e, double x) { return e.v < x; });
        const Entry* best = nullptr;
        for (; it != by_v.end() && it->v <= v + near; ++it)
            if (std::fabs(v - it->v) < near && std::fabs(u - it->s->u) < near && (!best || it->order < best->order))
                best = &*it;
        return best ? best->s : nullptr;
    }
};

}  // namespace

void ProfileIndex::build(const std::vector<BoundarySample>& t, int S)
{
    table_ = &t;
    segments_ = S - 1;
    vmin_ = vmax_ = t[1].v;
    for (int k = 2; k <= S; ++k) {
        vmin_ = std::min(vmin_, t[static_cast<size_t>(k)].v);
        vmax_ = std::max(vmax_, t[static_cast<size_t>(k)].v);
    }
    buckets_ = std::max(1, segments_);
    width_ = (vmax_ - vmin_) / buckets_;
    std::vector<int> count(static_cast<size_t>(buckets_) + 1, 0);
    for (int k = 1; k <= segments_; ++k)
        for (int b = bucket(low(k)); b <= bucket(high(k)); ++b)
            ++count[static_cast<size_t>(b) + 1];
    for (int b = 1; b <= buckets_; ++b)
        count[static_cast<size_t>(b)] += count[static_cast<size_t>(b) - 1];
    start_ = count;
    list_.assign(static_cast<size_t>(count[static_cast<size_t>(buckets_)]), 0);
    for (int k = 1; k <= segments_; ++k)
        for (int b = bucket(low(k)); b <= bucket(high(k)); ++b)
            list_[static_cast<size_t>(count[static_cast<size_t>(b)]++)] = k;
}

int ProfileIndex::find(double v, bool smallest) const
{
    if (!(v >= vmin_ && v <= vmax_))
        return 0;
    const int b = bucket(v);
    int best = 0;
    for (int at = start_[static_cast<size_t>(b)]; at < start_[static_cast<size_t>(b) + 1]; ++at) {
        const int k = list_[static_cast<size_t>(at)];
        if (!(low(k) <= v && v <= high(k)))
            continue;
        const double theta = (*table_)[static_cast<size_t>(k)].theta;
        const double best_theta = best ? (*table_)[static_cast<size_t>(best)].theta : 0;
        if (best == 0 || (smallest ? theta < best_theta : theta > best_theta))
            best = k;
    }
    return best;
}

double ProfileIndex::low(int k) const
{
    return std::min((*table_)[static_cast<size_t>(k)].v, (*table_)[static_cast<size_t>(k + 1)].v);
}

double ProfileIndex::high(int k) const
{
    return std::max((*table_)[static_cast<size_t>(k)].v, (*table_)[static_cast<size_t>(k + 1)].v);
}

int ProfileIndex::bucket(double v) const
{
    if (!(width_ > 0))
        return 0;
    const double b = std::floor((v - vmin_) / width_);
    return b < 0 ? 0 : (b >= buckets_ ? buckets_ - 1 : static_cast<int>(b));
}

void rotate_about_axis(const double c[3], const double n[3], double phi, const double p[3], double out[3])
{
    const double d[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
    double nxd[3];
    cross3(n, d, nxd);
    const double cs = std::cos(phi), sn = std::sin(phi), along = dot3(n, d) * (1 - cs);
    for (int i = 0; i < 3; ++i)
        out[i] = c[i] + d[i] * cs + nxd[i] * sn + n[i] * along;
}

int build_REV2_boundary(const Point* new_points, const Curve* curves, const Patch& patch, const int* efc,
                        EdgeData* edge_data, Rev2Boundary& b)
{
    const ArcParameters& arc1 = edge_data[1].arc;
    b.c1[0] = arc1.Xc, b.c1[1] = arc1.Yc, b.c1[2] = arc1.Zc;
    BoundarySample origin {};
    if (!arc_table(new_points, curves, patch, efc, 1, edge_data, origin, b.bottom, &b.N1,
                   " Out of memory for array 'bottom_points'\n  in procedure process_REV2_patch().\n"))
        return 0;
    const BoundarySample& last = b.bottom[static_cast<size_t>(b.N1)];
    for (int h = 1; h <= b.N1; ++h) {
        b.bottom[static_cast<size_t>(h)].u -= last.u / 2;
        b.bottom[static_cast<size_t>(h)].theta -= last.theta / 2;
    }
    {
        const BoundarySample &P1 = b.bottom[1], &P2 = b.bottom[2];
        const double a[3] = {P1.x - b.c1[0], P1.y - b.c1[1], P1.z - b.c1[2]};
        const double c[3] = {P2.x - b.c1[0], P2.y - b.c1[1], P2.z - b.c1[2]};
        cross3(a, c, b.axis);
        const double l = length3(b.axis);
        for (double& x : b.axis)
            x /= l;
    }
    double unused = 0;
    if (!profile_table(
            new_points, curves, patch, efc, 2, edge_data, b.bottom[static_cast<size_t>(b.N1)], false, 1.0, b,
            {" Out of memory for array 'right_points'\n  in procedure process_REV2_patch().\n",
             " Out of memory for the interpolation arrays for edge 2\n  in procedure process_REV2_patch().\n",
             " Error in process_REV2_patch():\n  edge_data[2].num_new_points=%i  !=  lastPoint=%i.\n"},
            b.right, &b.S2, &unused))
        return 0;
    if (!arc_table(new_points, curves, patch, efc, 3, edge_data, b.right[static_cast<size_t>(b.S2)], b.top, &b.N3,
                   " Out of memory for array 'top_points'\n  in procedure process_REV2_patch().\n"))
        return 0;
    double step_small = 0;
    if (!profile_table(
            new_points, curves, patch, efc, 4, edge_data, b.top[static_cast<size_t>(b.N3)], true, -1.0, b,
            {" Out of memory for array 'left_points'\n  in procedure process_REV2_patch().\n",
             " Out of memory for the interpolation arrays for edge 4\n  in procedure process_REV2_patch().\n",
             " Error in process_REV2_patch():\n  edge_data[4].num_new_points=%i  !=  lastPoint=%i.\n"},
            b.left, &b.S4, &step_small))
        return 0;
    const double v1 = b.bottom[1].v;
    BoundarySample& closing = b.left[static_cast<size_t>(b.S4)];
    if (std::fabs(closing.v - v1) > step_small) {
        print_formatted(" Unsuccessful parameterization of REV2 patch %s:\n", patch.name);
        print_formatted("   u1 = %14.7g     u_last = %14.7g\n", b.bottom[1].u, closing.u);
        print_formatted("   v1 = %14.7g     v_last = %14.7g\n", v1, closing.v);
        print_formatted(" (  checking against: step_small=%g )\n", step_small);
        print_message("\n (Possible reason: the 'right' and 'left' edges\n  don't define one and the same surface of "
                      "revolution.)\n");
        print_message(" Consider using smaller step size when defining initial\n data points, as well as smaller STEP "
                      "parameter in \n the CURVES section.\n");
        return 0;
    }
    closing.v = v1;
    return 1;
}

int deparameterize_REV2_mesh(int nn, const QuadGenNode* nodes, Point* nodes3d, const Rev2Boundary& b)
{
    ProfileIndex right, left;
    BoundaryRecords records;
    right.build(b.right, b.S2);
    left.build(b.left, b.S4);
    records.add(b.bottom, b.N1 - 1);
    records.add(b.right, b.S2 - 1);
    records.add(b.top, b.N3 - 1);
    records.add(b.left, b.S4 - 1);
    records.sort();
    for (int j = 1; j <= nn; ++j) {
        if (j % 200 == 0)
            print_formatted(" Processing node %12i.    Total num_nodes=%i.\n", j, nn);
        const QuadGenNode& node = nodes[j];
        Point& p = nodes3d[j];
        if (node.name[0] == 'R') {
            const int kr = right.find(node.v, true);
            if (kr == 0) {
                print_formatted(" Internal error in process_REV2_patch(): j2=%i\n", 0);
                return 0;
            }
            const int kl = left.find(node.v, false);
            if (kl == 0) {
                print_formatted(" Internal error in process_REV2_patch(): j4=%i\n", 0);
                print_formatted("    when v=%g\n", node.v);
                return 0;
            }
            const AtV r = interpolate(b.right, kr, node.v), l = interpolate(b.left, kl, node.v);
            if (!(std::fabs(r.u - l.u) > 1e-12 * (std::fabs(r.u) + std::fabs(l.u)))) {
                print_formatted(" Error in process_REV2_patch(): node %i (%s) at v=%g:\n  the 'right' and the 'left' "
                                "edges have no angular span there (u=%g).\n",
                                j, node.name, node.v, r.u);
                return 0;
            }
            const double phi = (r.theta - l.theta) * (node.u - l.u) / (r.u - l.u);
            double out[3];
            rotate_about_axis(b.c1, b.axis, phi, l.x, out);
            p.x = out[0], p.y = out[1], p.z = out[2];
        } else {
            const BoundarySample* s = records.find(node.u, node.v);
            if (s == nullptr) {
                print_formatted(" Error in process_REV2_patch(): boundary node %i (%s) at (u,v)=(%g,%g)\n  matches no "
                                "point of the boundary.\n",
                                j, node.name, node.u, node.v);
                return 0;
            }
            p.x = s->x, p.y = s->y, p.z = s->z;
        }
        copy_name(p.name, node.name);
        p.u = node.u;
        p.v = node.v;
        for (double* c : {&p.x, &p.y, &p.z})
            if (std::fabs(*c) < model_length(1e-12))
                *c = 0;
    }
    return 1;
}

}  // namespace tessaline::surface
