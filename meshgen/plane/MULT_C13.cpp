// finalize_connector_candidates: every candidate made into a curve in the scratch slots after
// the counts, kept when it is short enough and keeps clear, then ranked by length.

#include <algorithm>
#include <cstring>

#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"
#include "meshgen/plane/plane_geometry.h"

namespace tessaline {

int finalize_connector_candidates(int* num_division_candidates, int num_points, Point* points, int num_curves,
                                  Curve* curves, int patch, int* /*num_patches*/, Patch* patches, double factor,
                                  HoleRemovalState& state)
{
    const int count = *num_division_candidates;
    for (int k = 1; k <= count; ++k) {
        DivisionCandidate& d = state.candidate(k);
        d.length = (Vec3::of(points[d.ip_hole]) - Vec3::of(points[d.ip_bound])).length();
    }
    // The patch and the points before the scratch slots are the same for every candidate.
    const auto grid = make_clearance_grid(num_points, points, curves, patches[patch]);
    for (int icand = 1; icand <= count; ++icand) {
        DivisionCandidate& d = state.candidate(icand);
        int work_points = num_points, work_curves = num_curves;
        if (icand % 50 == 0)
            print_formatted("Processing candidate %i...\n", icand);
        if (d.step_start < model_length(1e-9) || d.step_end < model_length(1e-9))
            print_formatted("*** Error in MULT_C13: step(s) too small: ***\n***  DK[icand=%i].step_start=%g  "
                            "step_end=%g  ***\n\n ",
                            icand, d.step_start, d.step_end);
        d.valid = 1;
        if (!transform_segment_to_QL_lin_step(patch, d.ip_hole, d.ip_bound, d.step_start, d.step_end, &work_points,
                                              points, d.id_curve_hole, d.id_curve_bound, &work_curves, curves,
                                              patches, num_points)) {
            print_message("Unsuccessful return from  transform_segment_to_QL_lin_step()\n into MC_planar_processing().\n");
            print_formatted(" icand=%i\n", icand);
            print_message("Unsuccessful completion of MULT_C13\n");
            return 0;
        }
        d.num_connector_points = work_points - num_points;
        if (d.num_connector_points > MAX_NEW_POINTS_LOCAL_) {
            print_formatted("Increase MAX_NEW_POINTS_LOCAL_ (currently %i)   (1)\n", MAX_NEW_POINTS_LOCAL_);
            d.valid = 0;
            continue;
        }
        d.connector_points.assign(points + num_points, points + work_points + 1);
        if (!d.curve)
            d.curve = std::make_unique<Curve>();
        *d.curve = curves[num_curves + 1];
        int reason = 0;
        if (!check_connector_against_distances(num_points, points, curves, patch, patches, num_curves + 1, factor,
                                               d.ip_bound_prev, d.ip_bound, d.ip_bound_next, d.ip_hole_prev,
                                               d.ip_hole, d.ip_hole_next, &reason, grid.get()))
            d.valid = 0;
    }
    // Kept candidates moved forward in their order, then ranked shortest first (equal lengths
    // keep their order).
    auto& dk = state.DK;
    auto kept_end = std::stable_partition(dk.begin() + 1, dk.begin() + 1 + count,
                                          [](const std::unique_ptr<DivisionCandidate>& d) { return d->valid == 1; });
    const int kept = static_cast<int>(kept_end - (dk.begin() + 1));
    std::stable_sort(dk.begin() + 1, kept_end,
                     [](const std::unique_ptr<DivisionCandidate>& a, const std::unique_ptr<DivisionCandidate>& b) {
                         return a->length < b->length;
                     });
    *num_division_candidates = kept;
    return 1;
}

}  // namespace tessaline
