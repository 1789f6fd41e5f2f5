// preprocess_nonzero_PINTs: internal points with a step and a radius get a refinement square
// cut out of their PLANE subregion; those whose square does not fit become plain points.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"
#include "meshgen/plane/plane_geometry.h"

namespace tessaline {

namespace {

// The table is rebuilt by every call of preprocess_nonzero_PINTs; between calls it still holds the
// points of the last subregion processed.
std::vector<RefinementPoint> refinement_table(1);

constexpr double STEP_CAP_DIVISOR = 2.999999;
constexpr double SQUARE_FRACTION = 0.4;
constexpr double OVERLAP_DIVISOR = 1.3333333333333333;

// Looks a point up by its index in points, not by its slot, and does nothing when it is absent.
// Erasing shifts later entries down, so slot numbers held across this call go stale.
void remove_refinement_point(int point)
{
    auto& t = refinement_table;
    for (size_t k = 1; k < t.size(); ++k)
        if (t[k].point == point) {
            t.erase(t.begin() + static_cast<long>(k));
            return;
        }
}

}  // namespace

std::vector<RefinementPoint>& refinement_points() { return refinement_table; }

void drop_refinement_point(Point& p)
{
    remove_refinement_point(p.index);
    p.subregion[0] = '\0';
    // With a zero radius the point fails the radius test in preprocess_nonzero_PINTs, while
    // is_PINT = 1 keeps it as an internal point.
    p.PINT_rad = p.step = p.rad_input = p.step_input = 0;
    p.is_PINT = 1;
}

int preprocess_nonzero_PINTs(int* num_points, Point* points, int* num_curves, Curve* curves, int* num_patches,
                             Patch* patches, int patch_index, const double plane[4])
{
    Patch& patch = patches[patch_index];
    const double a = plane[0], b = plane[1], c = plane[2], d = plane[3];
    PlaneFrame frame;
    parameterize_boundary_and_holes(points, patch, a, b, c, &frame);
    frame.d = d;
    if (!small_step_boundaries_parameterization(points, patch, curves, *num_curves)) {
        print_message("Unsuccessful return from \nsmall_step_boundaries_parameterization() (MULT_C17)\n to "
                      "preprocess_nonzero_PINTs() (MULT_CO7)\n");
        return 0;
    }
    patch.num_holes_saved = patch.num_holes;
    refinement_table.assign(1, RefinementPoint{});

    // The count is fixed here because cutting a square is handed num_points and may append points;
    // those must not be visited as input.
    const int count = *num_points;
    for (int i = 1; i <= count; ++i) {
        Point& p = points[i];
        // Written as a negated >= so that a NaN radius is skipped as well.
        if (p.is_PINT == 0 || !(std::fabs(p.PINT_rad) >= 10 * MACHINE_EPSILON))
            continue;
        // This test comes before the subregion name is compared, so a bad step on a point of
        // another subregion also stops the call.
        if (p.step < 1e-6) {
            print_formatted("Input data error: for PINT-point %s  STEP=%g (too small)\n   whereas "
                            "points[ip].PINT_rad=%g(i.e. !=0)\n",
                            p.name, p.step, p.PINT_rad);
            return 0;
        }
        if (std::strcmp(p.subregion, patch.name) != 0)
            continue;
        if (std::fabs(a * p.x + b * p.y + c * p.z - d) > model_length(10 * SQRT_EPSILON)) {
            print_formatted("Input data error: point %s doesn't belong to the\n same plane as subregion %s whereas "
                            "declared as such.\n",
                            p.name, patch.name);
            return 0;
        }
        // Limits the step relative to the radius: a radius of 3 gives 3 * 0.4 / 2.999999, about
        // 0.4, so a requested step of 0.5 is lowered to that and one of 0.3 is kept.
        const double cap = p.rad_input * SQUARE_FRACTION / STEP_CAP_DIVISOR;
        if (p.step_input > cap)
            p.step = p.step_input = cap;
        RefinementPoint rp{};
        point_to_plane_uv(points, frame.origin, frame.axis, p, frame.e, frame.normal, &rp.u, &rp.v);
        rp.point = i;
        bool dropped = false;
        const size_t earlier = refinement_table.size();
        for (size_t j = 1; j < earlier && !dropped; ++j) {
            const Point& q = points[refinement_table[j].point];
            // w is the room left between this centre and the edge of the earlier point's radius.
            // With centres 10 apart, q radius 4 and p radius 8, w = 6 is less than 8, so p shrinks
            // to 6 / 1.3333 = 4.5. With q radius 8 and p radius 3, w = 2 gives 1.5, below half of
            // 8, and p is dropped.
            double w = std::hypot(rp.u - refinement_table[j].u, rp.v - refinement_table[j].v) - q.rad_input;
            if (w > p.rad_input)
                continue;
            if (w <= 0) {
                dropped = true;
                break;
            }
            double wr = w / OVERLAP_DIVISOR;
            if (wr < 0.5 * q.rad_input) {
                dropped = true;
                break;
            }
            // The new radius is below the old one, so clearances already checked against earlier
            // entries still hold.
            p.PINT_rad = p.rad_input = wr;
            p.step_input = std::min(p.step_input, wr * SQUARE_FRACTION / STEP_CAP_DIVISOR);
            p.step = p.step_input;
        }
        if (dropped) {
            drop_refinement_point(p);
            continue;
        }
        // Entered before the square is cut, so the table already lists this point during that call
        // and later points are compared with it.
        refinement_table.push_back(rp);
        if (!introduce_refinement_square_subregion(i, rp.u, rp.v, num_points, points, num_curves, curves, num_patches,
                                                   patches, patch_index, SQUARE_FRACTION, frame)) {
            print_message("Unsuccessful return from MULT_C10 to MULT_CO7\n");
            return 0;
        }
    }
    if (patch.ref < 0.1)
        patch.ref = 0.1;
    return 1;
}

}  // namespace tessaline
