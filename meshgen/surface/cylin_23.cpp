// (u,v) nodes of a CYLINDER mesh back onto the surface: a node on a boundary point takes the
// point's saved position, any other the blend of the refined boundary straight above and below
// it at the same u. The refined boundary is indexed by u so that a node reads only the
// segments near it, in the order a full scan would meet them.

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "meshgen/library_state.h"
#include "meshgen/surface/CYLINDER.h"

namespace tessaline::surface {

namespace {

constexpr double SAME_UV = 1e-10;

// Segments k = 1..N (records k and k + 1) listed in buckets of u; each bucket keeps its
// segments in ascending k, so the first of equal candidates is the one a scan finds first.
class SegmentIndex {
public:
    SegmentIndex(int N, const BoundaryRecord* r) : N_(N), r_(r)
    {
        lo_ = hi_ = r[1].u;
        for (int k = 1; k <= N + 1; ++k) {
            lo_ = std::min(lo_, r[k].u);
            hi_ = std::max(hi_, r[k].u);
        }
        buckets_ = std::max(1, N);
        width_ = (hi_ - lo_) / buckets_;
        start_.assign(static_cast<size_t>(buckets_) + 1, 0);
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<int> fill;
            if (pass == 1) {
                for (int b = 1; b <= buckets_; ++b)
                    start_[static_cast<size_t>(b)] += start_[static_cast<size_t>(b - 1)];
                fill.assign(start_.begin(), start_.end() - 1);
                list_.assign(static_cast<size_t>(start_.back()), 0);
            }
            for (int k = 1; k <= N; ++k) {
                const int ba = bucket(r[k].u), bb = bucket(r[k + 1].u);
                const int b0 = std::min(ba, bb), b1 = std::max(ba, bb);
                for (int b = b0; b <= b1; ++b) {
                    if (pass == 0)
                        ++start_[static_cast<size_t>(b) + 1];
                    else
                        list_[static_cast<size_t>(fill[static_cast<size_t>(b)]++)] = k;
                }
            }
        }
        // Boundary records by (u, v) for the exact test: the first record of a position wins.
        order_.resize(static_cast<size_t>(N));
        for (int k = 1; k <= N; ++k)
            order_[static_cast<size_t>(k - 1)] = k;
        std::sort(order_.begin(), order_.end(),
                  [&](int a, int b) { return r[a].u < r[b].u || (r[a].u == r[b].u && a < b); });
    }

    // Segments whose u-range may hold u, ascending.
    std::pair<const int*, const int*> segments_near(double u) const
    {
        const int b = bucket(u);
        return {list_.data() + start_[static_cast<size_t>(b)], list_.data() + start_[static_cast<size_t>(b) + 1]};
    }

    // The first record j with |u_j - u| and |v_j - v| below the tolerance; 0 when none.
    int exact_record(double u, double v) const
    {
        auto it = std::lower_bound(order_.begin(), order_.end(), u - SAME_UV,
                                   [&](int k, double value) { return r_[k].u < value; });
        int best = 0;
        for (; it != order_.end() && r_[*it].u <= u + SAME_UV; ++it) {
            const BoundaryRecord& rec = r_[*it];
            if (std::fabs(rec.u - u) < SAME_UV && std::fabs(rec.v - v) < SAME_UV && (best == 0 || *it < best))
                best = *it;
        }
        return best;
    }

private:
    int bucket(double u) const
    {
        if (!(width_ > 0))
            return 0;
        const double f = std::floor((u - lo_) / width_);
        if (!(f > 0))
            return 0;
        return f >= buckets_ ? buckets_ - 1 : static_cast<int>(f);
    }
    int N_;
    const BoundaryRecord* r_;
    double lo_ = 0, hi_ = 0, width_ = 0;
    int buckets_ = 1;
    std::vector<int> start_, list_, order_;
};

double zero_small(double x)
{
    return std::fabs(x) < model_length(1e-12) ? 0.0 : x;
}

}  // namespace

int convert_UV_mesh_to_XYZ(const Patch& patch, int n, const Point* /*new_points*/, const double* Xsave,
                           const double* Ysave, const double* Zsave, int N, const BoundaryRecord* xyzuv, int num_nodes,
                           const QuadGenNode* nodes, Point* nodes3d)
{
    const SegmentIndex index(N, xyzuv);
    std::unordered_map<int, int> position_of;  // point id -> first boundary position
    for (int k = n; k >= 1; --k)
        position_of[patch.points_id[k]] = k;
    for (int i = 1; i <= num_nodes; ++i) {
        if (i % 200 == 0)
            print_formatted(" Processing node %8i   Total number: %8i\n", i, num_nodes);
        const double u = nodes[i].u, v = nodes[i].v;
        Point& out = nodes3d[i];
        if (out.x < 1e31) {
            out.x = zero_small(out.x), out.y = zero_small(out.y), out.z = zero_small(out.z);
            continue;
        }
        if (const int j = index.exact_record(u, v); j != 0) {
            copy_name(out.name, nodes[i].name);
            const int id = xyzuv[j].point_id;
            if (id == 0) {
                print_formatted(" Error in cylin_23: id=%i\n", id);
                return 0;
            }
            auto it = position_of.find(id);
            if (it == position_of.end()) {
                print_message(" Error in cylin_23 :  no corresponding point found.\n");
                return 0;
            }
            out.x = Xsave[it->second], out.y = Ysave[it->second], out.z = Zsave[it->second];
        } else {
            bool have_top = false, have_bottom = false;
            double d_top = 0, d_bottom = 0, top[3] = {0, 0, 0}, bottom[3] = {0, 0, 0};
            double v_on = 0, coef = 0;
            int first_seg = 0, last_seg = 0;
            auto [begin, end] = index.segments_near(u);
            for (const int* s = begin; s != end; ++s) {
                const int k = *s;
                const BoundaryRecord& a = xyzuv[k];
                const BoundaryRecord& b = xyzuv[k + 1];
                if (!((a.u <= u && u <= b.u) || (a.u >= u && u >= b.u)))
                    continue;
                if (first_seg == 0)
                    first_seg = k;
                last_seg = k;
                coef = std::fabs(a.u - b.u) > SAME_UV ? (u - a.u) / (b.u - a.u) : 0.5;
                v_on = a.v + coef * (b.v - a.v);
                const double S[3] = {a.x + coef * (b.x - a.x), a.y + coef * (b.y - a.y), a.z + coef * (b.z - a.z)};
                if (v < v_on) {
                    const double d = v_on - v;
                    if (!have_top || d < d_top) {
                        have_top = true, d_top = d;
                        std::copy(S, S + 3, top);
                    }
                } else {
                    const double d = v - v_on;
                    if (!have_bottom || d < d_bottom) {
                        have_bottom = true, d_bottom = d;
                        std::copy(S, S + 3, bottom);
                    }
                }
            }
            if (!have_top || !have_bottom) {
                print_message(" Error in cylin_23:\n");
                print_formatted(" Error for node %i:\n Top=(%g,%g,%g);   Bottom=(%g,%g,%g) \n", i, top[0], top[1],
                                top[2], bottom[0], bottom[1], bottom[2]);
                print_formatted(" v_dist_min_top=%g\n v_dist_min_bottom=%g\n", d_top, d_bottom);
                print_formatted(" v=%25.15lf  v_on_boundary=%g\n", v, v_on);
                print_formatted(" nBoundPoints=%i\n", N);
                print_formatted(" u=%g     v=%g    coef=%g\n", u, v, coef);
                for (int k : {first_seg, last_seg}) {
                    if (k == 0)
                        continue;
                    print_formatted(" xyzuv[%i].u=%g  xyzuv[%i].v=%25.15lf\n", k, xyzuv[k].u, k, xyzuv[k].v);
                    print_formatted(" xyzuv[%i].u=%g  xyzuv[%i].v=%25.15lf\n", k + 1, xyzuv[k + 1].u, k + 1,
                                    xyzuv[k + 1].v);
                }
                return 0;
            }
            const double f = d_bottom + d_top > 0 ? d_bottom / (d_bottom + d_top) : 0.0;
            out.x = bottom[0] + f * (top[0] - bottom[0]);
            out.y = bottom[1] + f * (top[1] - bottom[1]);
            out.z = bottom[2] + f * (top[2] - bottom[2]);
            copy_name(out.name, nodes[i].name);
        }
        out.x = zero_small(out.x), out.y = zero_small(out.y), out.z = zero_small(out.z);
    }
    return 1;
}

}  // namespace tessaline::surface
