// divide_line_to_2_on_MC_boundary: a long straight boundary curve of a PLANE subregion cut
// four mesh steps from its start (an outline with holes two, when a retried run asks); the rest
// becomes a new curve at the end of the list.

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "meshgen/input_checks.h"
#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"

namespace tessaline {

// Rounds length / step up to an even count: 10.3 steps truncate to 10, the remainder makes that 11
// and the parity rule 12. A step that is not positive, or a length or step that is not finite,
// gives 0, which the cutting code reads as too short to cut.
int curve_step_count(double length, double step)
{
    if (!(step > 0) || !std::isfinite(length) || !std::isfinite(step))
        return 0;
    double ratio = length * 1.0000001 / step;
    // Tested before the cast, because converting a double beyond the range of int is undefined.
    if (!(ratio < 1e9))
        return 1000000000;
    int n = static_cast<int>(ratio);
    // A remainder under 1e-5 of a step counts as round-off, so 10.000001 steps stay 10 instead of
    // growing to 12.
    if (std::fabs(n - length / step) >= 1e-5)
        ++n;
    if (n % 2 != 0)
        ++n;
    return n;
}

// The sign of signed_old tells which way the boundary walks the old curve. The new piece runs in
// the same direction as its parent, so it takes the same sign. It goes to the end of the list, not
// beside its parent, so list order need not be chain order afterwards. A full list gives 0 with
// the patch unchanged.
int append_piece_to_boundary(Patch& patch, int boundary, int signed_old, int new_curve, const Curve* curves)
{
    const int sign = signed_old < 0 ? -1 : 1;
    if (boundary >= 1) {
        Hole& h = patch.holes[boundary];
        if (h.num_curves + 1 > MAX_CURVES_PER_HOLE) {
            print_formatted("Increase MAX_CURVES_PER_HOLE(currently %i)\n", MAX_CURVES_PER_HOLE);
            return 0;
        }
        h.curves_id[++h.num_curves] = sign * new_curve;
        return 1;
    }
    if (patch.num_curves + 1 > MAX_CURVES_PER_SUBREGION) {
        print_formatted("Increase MAX_CURVES_PER_EDGE(currently %i)\n", MAX_CURVES_PER_EDGE);
        return 0;
    }
    patch.num_edges = 1;
    ++patch.curves_per_edge[1];
    ++patch.num_curves;
    copy_name(patch.curves_name[patch.num_curves], curves[new_curve].name);
    patch.curves_id[patch.num_curves] = sign * new_curve;
    return 1;
}

// The first steps of a straight cut, shared with the tree cut: the point at `steps` mesh steps.
int cut_straight_curve(int curve, int cut_above, int steps, const char* point_pattern, const char* point_limit_message,
                       int* num_points, Point* points, int* num_curves, Curve* curves, int* divided)
{
    Curve& c = curves[curve];
    // A curve whose name does not begin with QL is passed over with a result of 1, and *divided
    // stays as the caller set it.
    if (c.name[0] != 'Q' || c.name[1] != 'L')
        return 1;
    if (*num_points > MAX_CONTROL_POINTS) {
        print_formatted(point_limit_message, MAX_CONTROL_POINTS);
        return 0;
    }
    const Point& A = points[c.points_id[1]];
    const Point& B = points[c.points_id[c.num_points]];
    // Measured straight from the first control point to the last; points between them play no
    // part, and a cut drops them from the curve.
    const double L = std::sqrt((B.x - A.x) * (B.x - A.x) + (B.y - A.y) * (B.y - A.y) + (B.z - A.z) * (B.z - A.z));
    c.length = L;
    const int N = curve_step_count(L, c.step);
    if (N <= cut_above) {
        *divided = 0;
        return 1;
    }
    // Both table limits are tested before anything is added, so a refusal here leaves the tables
    // as they were, apart from c.length.
    if (*num_points + 1 >= MAX_CONTROL_POINTS - 1) {
        print_formatted("Increase MAX_CONTROL_POINTS(currently %i)\n(detected in MULT_CO5)\n", MAX_CONTROL_POINTS);
        return 0;
    }
    if (*num_curves + 1 > MAX_CURVES) {
        print_formatted("Increase MAX_CURVES (now=%i) in TESSALIN\n   (MULT_CO5)\n", MAX_CURVES);
        return 0;
    }
    // The step is stretched by a millionth so that each piece counts back to a whole number of
    // steps. With L = 10, step 1 and a cut at 4, N is 10 and s is 1.000001; the first piece is
    // 4.000004 long, again 4 steps, and the rest still counts as 6.
    const double s = L * 1.000001 / N;
    const double f = steps * s / L;
    const int ip = ++*num_points;
    // The old end must be read before points_id[2] is overwritten below, since on a two-point
    // curve that is the same slot.
    const int ib = c.points_id[c.num_points];
    Point& P = points[ip];
    P = Point{};
    P.x = A.x + f * (B.x - A.x);
    P.y = A.y + f * (B.y - A.y);
    P.z = A.z + f * (B.z - A.z);
    char name[16];
    std::snprintf(name, sizeof name, point_pattern, ip);
    copy_name(P.name, name);
    P.index = ip;
    copy_name(P.name_original, c.name_original);

    c.num_points = 2;
    c.points_id[2] = ip;
    copy_name(c.points_name[2], P.name);
    c.step = s;

    const int ic = ++*num_curves;
    Curve& c2 = curves[ic];
    const Curve& first = curves[curve];
    std::memset(&c2, 0, sizeof c2);
    // The QL prefix lets the new curve pass the name test above, so it can be cut in its turn.
    std::snprintf(name, sizeof name, "QLq%05i", ic);
    copy_name(c2.name, name);
    // Pieces of one side stay linked by name_original; report_too_many_pieces gathers them by it.
    copy_name(c2.name_original, first.name_original);
    c2.index = ic;
    c2.num_points = 2;
    c2.points_id[1] = ip;
    c2.points_id[2] = ib;
    copy_name(c2.points_name[1], points[ip].name);
    copy_name(c2.points_name[2], points[ib].name);
    c2.step = s;
    c2.centre.set({UNSET_COORDINATE, UNSET_COORDINATE, UNSET_COORDINATE});
    *divided = 1;
    return 1;
}

namespace {

// An outline that its cuts would give more pieces than it may hold: which side, at what step, and
// the limit, with what to change.
void report_too_many_pieces(const Patch& patch, int curve, const Curve* curves, int piece)
{
    const Curve& c = curves[std::abs(curve)];
    double length = 0;
    for (int k = 1; k <= patch.num_curves; ++k) {
        const Curve& other = curves[std::abs(patch.curves_id[k])];
        if (std::strncmp(other.name_original, c.name_original, sizeof other.name_original) == 0)
            length += other.length;
    }
    const char* subregion = patch.name_original[0] != '\0' ? patch.name_original : patch.name;
    print_formatted(" Side %s of subregion %s, %.6g long at step %.6g (%.0f steps), is cut every %i steps for its "
                    "holes: its outline would hold more than %i curves (MAX_CURVES_PER_EDGE %i on each of %i edges).\n",
                    c.name_original, subregion, length, c.step, c.step > 0 ? length / c.step : 0.0, piece,
                    MAX_CURVES_PER_SUBREGION, MAX_CURVES_PER_EDGE, MAX_EDGES_PER_SUBREGION);
    char advice[400];
    std::snprintf(advice, sizeof advice,
                  "\nSide %s of subregion %s has too many steps (%.0f at step %.6g) for the outline of a subregion with "
                  "holes. Make its step larger, or split the side and the subregion into shorter ones.\n",
                  c.name_original, subregion, c.step > 0 ? length / c.step : 0.0, c.step);
    set_failure_advice(advice);
}

}  // namespace

int divide_line_to_2_on_MC_boundary(int patch, int curve, int* num_points, Point* points, int* num_curves,
                                    Curve* curves, int num_patches, Patch* patches, int boundary, int* divided)
{
    int cut = 0;
    // A retried run may cut the outline of a holed subregion finer, for more corners to join.
    const int piece = boundary == 0 && patches[patch].num_holes > 0 ? hole_cut.piece_steps : 4;
    if (!cut_straight_curve(std::abs(curve), piece, piece, "P@H%05i", "Increase MAX_CONTROL_POINTS (curr.%i) (MULT_CO5)\n",
                            num_points, points, num_curves, curves, &cut))
        return 0;
    if (!cut) {
        // cut is 0 both for a curve too short to cut and for one that is not straight. Only the
        // first is answered here; for the other *divided is left alone.
        if (curves[std::abs(curve)].name[0] == 'Q' && curves[std::abs(curve)].name[1] == 'L')
            *divided = 0;
        return 1;
    }
    // The cut has just put the new curve last, so *num_curves is its index. The tables already
    // hold the cut here, so a 0 from this point does not mean that nothing changed.
    if (!append_piece_to_boundary(patches[patch], boundary, curve, *num_curves, curves)) {
        if (boundary == 0)
            report_too_many_pieces(patches[patch], curve, curves, piece);
        return 0;
    }
    insert_split_curve_into_patches(curve, num_curves, curves, patch, num_patches, patches);
    *divided = 1;
    return 1;
}

}  // namespace tessaline
