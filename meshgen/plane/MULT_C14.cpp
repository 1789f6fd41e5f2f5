// identify_connector_pairs: two connectors of one hole that share no corner and keep apart,
// ranked by their summed length.

#include <cmath>

#include "meshgen/geometry_helpers.h"
#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"
#include "meshgen/plane/plane_geometry.h"

namespace tessaline {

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
            if (m2 - 1 >= 2)
                for (int p = 2; p <= m1 - 1 && !rejected; ++p)
                    for (int q = 2; q <= m2 - 1 && !rejected; ++q)
                        rejected = (at(a, p) - at(b, q)).length() < threshold;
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
