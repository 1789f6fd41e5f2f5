// identify_connector_pairs: two connectors of one hole that share no corner and keep apart,
// ranked by their summed length.

#include <cmath>
#include <unordered_map>
#include <vector>

#include "meshgen/geometry_helpers.h"
#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"
#include "meshgen/plane/plane_geometry.h"

namespace tessaline {

namespace {

// The interior points of one connector bucketed by cells as wide as its threshold: a point
// closer than that lies in one of the 27 cells around the query.
struct InteriorGrid {
    double h = 0;
    std::unordered_map<unsigned long long, std::vector<int>> cells;
    static unsigned long long key(long long i, long long j, long long k)
    {
        unsigned long long x = static_cast<unsigned long long>(i) * 0x9E3779B97F4A7C15ULL;
        x ^= static_cast<unsigned long long>(j) * 0xC2B2AE3D27D4EB4FULL + (x << 6) + (x >> 2);
        x ^= static_cast<unsigned long long>(k) * 0x165667B19E3779F9ULL + (x << 6) + (x >> 2);
        return x;
    }
    long long cell(double v) const { return static_cast<long long>(std::floor(v / h)); }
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
        InteriorGrid grid;
        grid.h = threshold;
        if (threshold > 0)
            for (int p = 2; p <= m1 - 1; ++p) {
                const Point& q = a.connector_points[static_cast<size_t>(p)];
                grid.cells[InteriorGrid::key(grid.cell(q.x), grid.cell(q.y), grid.cell(q.z))].push_back(p);
            }
        auto too_close = [&](const Point& q) {
            const long long cx = grid.cell(q.x), cy = grid.cell(q.y), cz = grid.cell(q.z);
            for (long long x = cx - 1; x <= cx + 1; ++x)
                for (long long y = cy - 1; y <= cy + 1; ++y)
                    for (long long z = cz - 1; z <= cz + 1; ++z) {
                        auto it = grid.cells.find(InteriorGrid::key(x, y, z));
                        if (it == grid.cells.end())
                            continue;
                        for (int p : it->second)
                            if ((at(a, p) - Vec3::of(q)).length() < threshold)
                                return true;
                    }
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
            if (m2 - 1 >= 2 && threshold > 0 && !grid.cells.empty())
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
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int k = 1; k <= count - 1; ++k) {
            if (pairs[k].sum_len < SQRT_EPSILON * 10 || pairs[k + 1].sum_len < SQRT_EPSILON * 10) {
                print_formatted("Internal error in MULT_C14:\n  PCP[ipcp1=%i].sum_len=%g PCP[ipcp2=%i].sum_len=%g  : "
                                "too small\n",
                                k, pairs[k].sum_len, k + 1, pairs[k + 1].sum_len);
                return 0;
            }
            if (pairs[k].sum_len > pairs[k + 1].sum_len) {
                std::swap(pairs[k], pairs[k + 1]);
                swapped = true;
            }
        }
    }
    print_message("...over.\n");
    return 1;
}

}  // namespace tessaline
