// identify_connector_pairs: two connectors of one hole that share no corner and keep apart,
// ranked by their summed length.

#include <algorithm>
#include <cmath>
#include <vector>

#include "meshgen/geometry_helpers.h"
#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"
#include "meshgen/plane/plane_geometry.h"

namespace tessaline {

namespace {

// The interior points of one connector by their distance along it: a point of another
// connector closer than the threshold to one of them lies within the threshold of it along
// the line too, so only that window of the sorted distances needs a look.
struct ConnectorLine {
    Vec3 origin, direction;  // unit direction
    std::vector<double> along;
    std::vector<int> index;
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};

    ConnectorLine(const DivisionCandidate& d, int m)
    {
        origin = Vec3::of(d.connector_points[1]);
        Vec3 span = Vec3::of(d.connector_points[static_cast<size_t>(m)]) - origin;
        const double l = span.length();
        direction = l > 0 ? span * (1.0 / l) : Vec3{1, 0, 0};
        for (int a = 0; a < 3; ++a) {
            lo[a] = 1e300;
            hi[a] = -1e300;
        }
        std::vector<std::pair<double, int>> order;
        for (int p = 2; p <= m - 1; ++p) {
            const Point& q = d.connector_points[static_cast<size_t>(p)];
            order.push_back({(Vec3::of(q) - origin).dot(direction), p});
            const double v[3] = {q.x, q.y, q.z};
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], v[a]);
                hi[a] = std::max(hi[a], v[a]);
            }
        }
        std::sort(order.begin(), order.end());
        for (const auto& [t, p] : order) {
            along.push_back(t);
            index.push_back(p);
        }
    }
    bool empty() const { return along.empty(); }
    bool box_near(const Point& q, double threshold) const
    {
        const double v[3] = {q.x, q.y, q.z};
        for (int a = 0; a < 3; ++a)
            if (v[a] < lo[a] - threshold || v[a] > hi[a] + threshold)
                return false;
        return true;
    }
};

}  // namespace

int identify_connector_pairs(int num_division_candidates, int* num_possible_connector_pairs, HoleRemovalState& state)
{
    print_formatted("MULT_C14 entered; num_division_candidates=%i\n", num_division_candidates);
    auto& pairs = state.PCP;
    pairs.assign(1, ConnectorPair{});
    for (int i1 = 1; i1 <= num_division_candidates; ++i1) {
        const DivisionCandidate& a = state.candidate(i1);
        const int m1 = a.num_connector_points;
        if (m1 > MAX_NEW_POINTS_LOCAL_) {
            print_formatted("Increase MAX_NEW_POINTS_LOCAL_ (currently %i)   (2)\n", MAX_NEW_POINTS_LOCAL_);
            return 0;
        }
        auto at = [](const DivisionCandidate& d, int k) { return Vec3::of(d.connector_points[static_cast<size_t>(k)]); };
        double threshold = 0;
        if (m1 >= 2)
            threshold = std::max((at(a, 1) - at(a, 2)).length(), (at(a, m1 - 1) - at(a, m1)).length());
        const ConnectorLine line(a, m1);
        auto too_close = [&](const Point& q) {
            if (!line.box_near(q, threshold))
                return false;
            const double t = (Vec3::of(q) - line.origin).dot(line.direction);
            auto k = static_cast<size_t>(std::lower_bound(line.along.begin(), line.along.end(), t - threshold) -
                                         line.along.begin());
            for (; k < line.along.size() && line.along[k] <= t + threshold; ++k)
                if ((at(a, line.index[k]) - Vec3::of(q)).length() < threshold)
                    return true;
            return false;
        };
        for (int i2 = i1 + 1; i2 <= num_division_candidates; ++i2) {
            const DivisionCandidate& b = state.candidate(i2);
            if (b.ip_bound == a.ip_bound || b.ip_hole == a.ip_hole)
                continue;
            if (i2 % 100 == 0)
                print_formatted("(Ongoing): connector candidate ipcp1=%10i  ipcp2=%10i detected\n", i1, i2);
            const int m2 = b.num_connector_points;
            // Only the point positions count against the local limit: a candidate's number may
            // exceed it without any connector being long.
            if (m2 > MAX_NEW_POINTS_LOCAL_) {
                print_formatted("Increase MAX_NEW_POINTS_LOCAL_ (currently %i)  (4)\n", MAX_NEW_POINTS_LOCAL_);
                return 0;
            }
            bool rejected = false;
            if (m2 - 1 >= 2 && threshold > 0 && !line.empty())
                for (int q = 2; q <= m2 - 1 && !rejected; ++q)
                    rejected = too_close(b.connector_points[static_cast<size_t>(q)]);
            if (rejected)
                continue;
            ++*num_possible_connector_pairs;
            ConnectorPair pair;
            pair.iconn1 = i1;
            pair.iconn2 = i2;
            pairs.push_back(pair);
            if (*num_possible_connector_pairs > MAX_POSSIBLE_CONNECTION_PAIRS - 10) {
                print_formatted("(Advised to increase MAX_POSSIBLE_CONNECTION_PAIRS;currently=%i))\n",
                                MAX_POSSIBLE_CONNECTION_PAIRS);
                goto formed;
            }
        }
    }
formed:
    const int count = *num_possible_connector_pairs;
    for (int k = 1; k <= count; ++k)
        pairs[k].sum_len = state.candidate(pairs[k].iconn1).length + state.candidate(pairs[k].iconn2).length;
    print_message("Re-ordering possible connector pairs by their length's sums...\n");
    if (count > MAX_POSSIBLE_CONNECTION_PAIRS + 1) {
        print_message("Increase MAX_POSSIBLE_CONNECTION_PAIRS\n");
        return 0;
    }
    for (int k = 1; k <= count - 1; ++k)
        if (pairs[k].sum_len < SQRT_EPSILON * 10 || pairs[k + 1].sum_len < SQRT_EPSILON * 10) {
            print_formatted("Internal error in MULT_C14:\n  PCP[ipcp1=%i].sum_len=%g PCP[ipcp2=%i].sum_len=%g  : "
                            "too small\n",
                            k, pairs[k].sum_len, k + 1, pairs[k + 1].sum_len);
            return 0;
        }
    // Shortest sum first; equal sums keep the order they were found in.
    std::stable_sort(pairs.begin() + 1, pairs.begin() + 1 + count,
                     [](const ConnectorPair& x, const ConnectorPair& y) { return x.sum_len < y.sum_len; });
    print_message("...over.\n");
    return 1;
}

}  // namespace tessaline
