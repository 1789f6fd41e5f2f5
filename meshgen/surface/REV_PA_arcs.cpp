// The arc edges of a surface of revolution: the circle of each arc curve from three of its
// points, the same-circle test along an edge, the choice of the bottom and top pair by the
// right angle a parallel makes with the axis, and the turn that puts that pair on edges 1 and 3.
// REV and REV2 run the same code with their own tolerances and texts.

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "meshgen/crout_solver.h"
#include "meshgen/geometry_helpers.h"
#include "meshgen/library_state.h"
#include "meshgen/surface/REV_PA.h"

namespace tessaline::surface {

// Decides which opposite pair of edges are the parallels of a surface of revolution and brings the
// patch into the order bottom, right, top, left. build_edge_first_curve and check_point_1 have to
// run first, since verify_and_preprocess relies on their tables. It computes the circle of each
// arc edge, gives up edges whose curves do not share one, compares the pairs by their angles and
// calls turn_by_one_edge when edges 2 and 4 win. The circles are solved in the shared arrays of
// the Crout solver, so they must be worked out one at a time. The RevolutionTwin handed down
// supplies tolerances and messages, and circle_of lets one template serve both table types.
const RevolutionTwin REV_TWIN = {
    1e-12,
    1e-10,
    " Error in geometricParametersOfArcs():  anorm=%g\n",
    " Error in geometricParametersOfArc():   cannot initialize w_crout0():  ierr=%i\n",
    " Error in process_REV_patch(): ierr=%i\n   upon return from w_crout1().\n",
    "Entered verify_and_preprocess_REV_patch\n",
    "Unsuccessful return from geometricParametersOfArc()\n",
    " Input data error in process_REV_patch():\n   subregion %s must have either pair 1-3 or 2-4\n  consisting of "
    "'C'-type curves (ie. arcs) only.\n   (Check point 2.)\n",
    false,
    " Input data error  in process_REV_patch():\n no pair of edges of subregion %s can be identified\n as 'top' and "
    "'bottom' arcs.\n",
    " Error in process_REV_patch() for subregion %s:\n  'cycling' array patch->points_id[] unsuccessful.\n",
    " Out of memory in REV_PA for curves_id[]\n",
    "Out of memory in REV_PA for points_id[]\n",
    true,
};

// The values are matched to the members of RevolutionTwin by position. Most are plain strings, so
// two in the wrong order would still compile, and each text must keep the placeholders its
// printing call fills. The nullptr leaves out the entry line, and the final false permits profiles
// with different numbers of curves.
const RevolutionTwin REV2_TWIN = {
    SQRT_EPSILON,
    SQRT_EPSILON,
    " Error in geometricParametersOfArc_in_REV2s():  anorm=%g\n",
    " Error in generatePointsOnArcs():   cannot initialize w_crout0():  ierr=%i\n",
    " Error in process_REV2_ARC: ierr=%i\n   upon return from w_crout1().\n",
    nullptr,
    "Unsuccessful return from geometricParametersOfArc_in_REV2()\n",
    " Input data error in process_REV2_patch():\n   subregion %s must have either pair 1-3 or 2-4\n  consisting of "
    "'C'-type curves (ie. arcs) only.\n   (Check point 2.)\n",
    true,
    " Input data error  in process_REV2_patch():\n no pair of edges of subregion %s can be identified\n as 'top' and "
    "'bottom' arcs.\n",
    " Error in process_REV2_patch() for subregion %s:\n  'cycling' array patch->points_id[] unsuccessful.\n",
    " Out of memory in rev2_pa for curves_id[]\n",
    "Out of memory in rev2_pa for points_id[]\n",
    false,
};

namespace {

// The solver's arrays go back whatever way the circle routine leaves.
struct CroutRelease {
    ~CroutRelease() { w_crout_release(); }
};

// Only prints, and only for a non-zero ierr; the caller carries on with its next matrix entry.
void report_crout1(const RevolutionTwin& twin, int ierr)
{
    if (ierr != 0)
        print_formatted(twin.crout1_failure, ierr);
}

const Point& placed(const Curve& c, int k, const Point* new_points)
{
    return new_points[c.nodes_id[k]];
}

// First placed point of a curve in the curve's own order, and the start point in edge order.
const Point& first_point(const Curve& c, const Point* new_points)
{
    return placed(c, 1, new_points);
}
int edge_start_point(const Curve& c, int signed_id)
{
    return signed_id > 0 ? c.nodes_id[1] : c.nodes_id[c.num_nodes];
}

// These two overloads are the one place where the templates below depend on the table type: REV
// keeps bare circles, REV2 keeps them inside EdgeData.
ArcParameters& circle_of(ArcParameters* table, int e)
{
    return table[e];
}
ArcParameters& circle_of(EdgeData* table, int e)
{
    return table[e].arc;
}

double distance3(double ax, double ay, double az, double bx, double by, double bz)
{
    return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by) + (az - bz) * (az - bz));
}

// Step 2: each further curve of an arc edge must lie on the first curve's circle.
bool same_circle(const ArcParameters& a, const ArcParameters& b)
{
    // The difference is measured against the mean radius. Radii of 100 and 100.002 differ by 2e-5
    // of it and are rejected; 100 and 100.0005 give 5e-6 and pass.
    if (std::fabs(a.radius - b.radius) / (std::fabs(a.radius + b.radius) * 0.5) > 1e-5)
        return false;
    if (distance3(a.Xc, a.Yc, a.Zc, b.Xc, b.Yc, b.Zc) / b.radius > 1e-5)
        return false;
    // The sign of a normal follows the order of the points on its curve, so two curves of one
    // circle may have opposite normals. It is enough that either the difference or the sum of the
    // two is close to zero.
    const double same = std::fabs(a.A - b.A) + std::fabs(a.B - b.B) + std::fabs(a.C - b.C);
    const double opposite = std::fabs(a.A + b.A) + std::fabs(a.B + b.B) + std::fabs(a.C + b.C);
    return !(same > 0.001 && opposite > 0.001);
}

// Angles at the two centres of an opposite pair: a parallel's point lies at a right angle from
// the axis seen from its own centre.
void pair_angles(const ArcParameters& a, const ArcParameters& b, const Point& Pa, const Point& Pb, double* angle_a,
                 double* angle_b)
{
    // With coinciding centres there is no line between them to serve as the axis, so each circle's
    // own normal takes its place. Otherwise the axis runs from each centre to the other: for
    // circles about the z axis at heights 0 and 3, the point (1, 0, 0) is seen from (0, 0, 0) at
    // 90 degrees to it.
    if (distance3(a.Xc, a.Yc, a.Zc, b.Xc, b.Yc, b.Zc) < model_length(1e-6)) {
        *angle_a = anglexyz(a.Xc, a.Yc, a.Zc, a.Xc + a.A, a.Yc + a.B, a.Zc + a.C, Pa.x, Pa.y, Pa.z);
        *angle_b = anglexyz(b.Xc, b.Yc, b.Zc, b.Xc + b.A, b.Yc + b.B, b.Zc + b.C, Pb.x, Pb.y, Pb.z);
    } else {
        *angle_a = anglexyz(a.Xc, a.Yc, a.Zc, b.Xc, b.Yc, b.Zc, Pa.x, Pa.y, Pa.z);
        *angle_b = anglexyz(b.Xc, b.Yc, b.Zc, a.Xc, a.Yc, a.Zc, Pb.x, Pb.y, Pb.z);
    }
}

// Step 7: edges 2, 3, 4, 1 become edges 1, 2, 3, 4.
template <class Table>
int turn_by_one_edge(const RevolutionTwin& twin, const Curve* curves, Patch& patch, int* efc, Table* table)
{
    // Both work lists are obtained before the patch is touched, so running out of memory leaves it
    // as it was.
    std::vector<int> ids, points;
    try {
        ids.assign(static_cast<size_t>(patch.num_curves) + 11, 0);
    } catch (const std::bad_alloc&) {
        print_message(twin.no_memory_curves);
        return 0;
    }
    try {
        points.assign(static_cast<size_t>(patch.num_points) + 11, 0);
    } catch (const std::bad_alloc&) {
        print_message(twin.no_memory_points);
        return 0;
    }
    // The old edge_first_curve is still needed here. With 1, 2, 5, 6, 9 in it, curves 1 to 8 come
    // out in the order 2, 3, 4, 5, 6, 7, 8, 1.
    int k = 0;
    for (int e : {2, 3, 4, 1})
        for (int i = efc[e]; i < efc[e + 1]; ++i)
            ids[static_cast<size_t>(++k)] = patch.curves_id[i];
    for (int i = 1; i <= patch.num_curves; ++i) {
        patch.curves_id[i] = ids[static_cast<size_t>(i)];
        copy_name(patch.curves_name[i], curves[std::abs(patch.curves_id[i])].name);
    }
    // The old counts are saved because the assignments below overwrite edge 1 before edge 4 needs
    // it. Counts 1, 3, 1, 3 become 3, 1, 3, 1.
    const int old[5] = {0, patch.curves_per_edge[1], patch.curves_per_edge[2], patch.curves_per_edge[3],
                        patch.curves_per_edge[4]};
    patch.curves_per_edge[1] = old[2];
    patch.curves_per_edge[2] = old[3];
    patch.curves_per_edge[3] = old[4];
    patch.curves_per_edge[4] = old[1];
    // Must follow the new counts, and may come only now that the old table has been used to
    // reorder the curves.
    build_edge_first_curve(patch, efc);

    const int first = patch.curves_id[1];
    // The boundary loop has to begin where the new edge 1 begins, which for a negative id is the
    // last node of the stored curve.
    const int start = edge_start_point(curves[std::abs(first)], first);
    int at = 0;
    for (int i = 1; i <= patch.num_points && at == 0; ++i)
        if (patch.points_id[i] == start)
            at = i;
    // The start of the edge is not in the boundary loop, so the loop cannot be matched to the
    // turned curves, which are already in place by now.
    if (at == 0) {
        print_formatted(twin.cycling, patch.name);
        return 0;
    }
    // Rotates the loop without changing its direction: points 11, 12, 13, 14 with the start at
    // position 3 become 13, 14, 11, 12.
    int n = 0;
    for (int i = at; i <= patch.num_points; ++i)
        points[static_cast<size_t>(++n)] = patch.points_id[i];
    for (int i = 1; i < at; ++i)
        points[static_cast<size_t>(++n)] = patch.points_id[i];
    for (int i = 1; i <= patch.num_points; ++i)
        patch.points_id[i] = points[static_cast<size_t>(i)];

    // Only the circles move, and only for the arc edges. Entries 2 and 4 keep their former
    // contents and do not describe the profiles after the turn.
    circle_of(table, 1) = circle_of(table, 2);
    circle_of(table, 3) = circle_of(table, 4);
    return 1;
}

template <class Table>
int verify_and_preprocess(const RevolutionTwin& twin, const Point* new_points, const Curve* curves, Patch& patch,
                          int* efc, int* arcs_only, Table* table)
{
    if (twin.entered)
        print_message(twin.entered);
    for (int e = 1; e <= 4; ++e) {
        if (arcs_only[e] != 1)
            continue;
        // The circle of the first curve stands for the whole edge; the curves after it are only
        // compared with it.
        const Curve& first = curves[std::abs(patch.curves_id[efc[e]])];
        if (!geometric_parameters_of_arc(twin, first, new_points, &circle_of(table, e))) {
            print_message(twin.arc_failure);
            return 0;
        }
        for (int i = efc[e] + 1; i < efc[e + 1]; ++i) {
            ArcParameters other {};
            if (!geometric_parameters_of_arc(twin, curves[std::abs(patch.curves_id[i])], new_points, &other)) {
                print_message(twin.arc_failure);
                return 0;
            }
            // Arcs of different circles are no error yet. The edge merely stops counting as a
            // parallel, and the comparison of opposite edges below decides whether the patch can
            // still be used.
            if (!same_circle(circle_of(table, e), other)) {
                arcs_only[e] = 0;
                break;
            }
        }
    }
    // Repeats the test of check_point_1, because the circle comparison may since have cleared one
    // edge of a pair and not the other.
    if (arcs_only[1] != arcs_only[3] || arcs_only[2] != arcs_only[4]) {
        print_formatted(twin.check_point_2, patch.name);
        if (twin.print_arcs_only)
            print_formatted("arcs_only[1]=%i   arcs_only[2]=%i   arcs_only[3]=%i  arcs_only[4]=%i\n", arcs_only[1],
                            arcs_only[2], arcs_only[3], arcs_only[4]);
        return 0;
    }
    // In radians. A pair not made of arcs keeps 1e32, which near() refuses and off() accepts, so
    // such a pair cannot be chosen but does not stand in the way of the other.
    double angle[5] = {0, 1e32, 1e32, 1e32, 1e32};  // bottom and top of pair 1-3, then of pair 2-4
    for (int e : {1, 2}) {
        if (!(arcs_only[e] == 1 && arcs_only[e + 2] == 1))
            continue;
        const Point& Pa = first_point(curves[std::abs(patch.curves_id[efc[e]])], new_points);
        const Point& Pb = first_point(curves[std::abs(patch.curves_id[efc[e + 2]])], new_points);
        const int slot = e == 1 ? 1 : 3;
        pair_angles(circle_of(table, e), circle_of(table, e + 2), Pa, Pb, &angle[slot], &angle[slot + 1]);
    }
    const double pi = 2 * std::asin(1.0);
    const double right = pi * 0.5, degree = pi / 180, hundredth = pi * 0.01 / 180;
    // A candidate may be up to one degree from the right angle, while a deviation of a hundredth
    // of a degree is enough to rule the other pair out as an equal rival.
    auto near = [&](double a) { return std::fabs(a - right) < degree; };
    auto off = [&](double a) { return std::fabs(a - right) > hundredth; };
    // A pair needs both its angles near 90 degrees and at least one angle of the other pair off
    // it. If all four are 90.5 degrees, both conditions hold and pair 1-3 wins by coming first; if
    // all four are exactly 90, neither pair is chosen and the patch is refused.
    bool pair13 = near(angle[1]) && near(angle[2]) && (off(angle[3]) || off(angle[4]));
    bool pair24 = !pair13 && near(angle[3]) && near(angle[4]) && (off(angle[1]) || off(angle[2]));
    if (!pair13 && !pair24) {
        print_formatted(twin.no_pair, patch.name);
        print_formatted(" Angles: angle_bot13=%13.6g  angle_top13=%13.6g\n         angle_bot24=%13.6g  "
                        "angle_top24=%13.6g\n",
                        angle[1] * 180 / pi, angle[2] * 180 / pi, angle[3] * 180 / pi, angle[4] * 180 / pi);
        return 0;
    }
    if (pair24 && !turn_by_one_edge(twin, curves, patch, efc, table))
        return 0;
    // Set afresh, because the turn does not move these flags and because profiles may be arcs as
    // well. From here on, 1 marks the two parallels and nothing else.
    arcs_only[1] = 1;
    arcs_only[2] = 0;
    arcs_only[3] = 1;
    arcs_only[4] = 0;
    // Tested after the turn, when edges 2 and 4 are the profiles. REV cuts its strips by pairing
    // their curves one to one, so unequal counts leave a curve without a partner.
    if (twin.equal_profile_counts && patch.curves_per_edge[2] != patch.curves_per_edge[4]) {
        print_formatted(" Input data error for REV subregion %s:\n  the 'left' and the 'right' edges \n  consist of "
                        "different numbers of curves:\n  %i and %i correspondingly.\n",
                        patch.name, patch.curves_per_edge[2], patch.curves_per_edge[4]);
        return 0;
    }
    return 1;
}

}  // namespace

// The plane comes from the cross product of two chords, and the centre from three linear
// equations: equal distance from points 1 and 2, equal distance from points 2 and 3, and a place
// in the plane. The normal's sign follows the order of the points. On failure *out may be partly
// filled, with a normal that is not of unit length.
int geometric_parameters_of_arc(const RevolutionTwin& twin, const Curve& curve, const Point* new_points,
                                ArcParameters* out)
{
    const int n = curve.num_nodes;
    if (n < 3) {
        print_formatted(" Internal error: arc curve %s \n  must have at least 3 points (currently %i).\n", curve.name,
                        n);
        return 0;
    }
    const Point& p1 = placed(curve, 1, new_points);
    // The middle of the 1-based list: position 3 for both 4 and 5 nodes. With 3 nodes or more it
    // differs from the first and the last.
    const Point& p2 = placed(curve, n / 2 + 1, new_points);
    const Point& p3 = placed(curve, n, new_points);
    const double x1 = p1.x, y1 = p1.y, z1 = p1.z, x2 = p2.x, y2 = p2.y, z2 = p2.z, x3 = p3.x, y3 = p3.y, z3 = p3.z;
    // The normal from the chords at the first point: products of the coordinates themselves
    // cancel far from the origin. Points in line by the sine of the angle there, whatever the
    // unit.
    const double a[3] = {x2 - x1, y2 - y1, z2 - z1}, b[3] = {x3 - x1, y3 - y1, z3 - z1};
    // For (1, 0, 0), (0, 1, 0), (-1, 0, 0) the chords are (-1, 1, 0) and (-2, 0, 0), and their
    // product is (0, 0, 2), which becomes (0, 0, 1) once divided by its length.
    double A = a[1] * b[2] - a[2] * b[1];
    double B = a[2] * b[0] - a[0] * b[2];
    double C = a[0] * b[1] - a[1] * b[0];
    double D = A * x1 + B * y1 + C * z1;
    out->A = A, out->B = B, out->C = C, out->D = D;
    const double anorm = std::sqrt(A * A + B * B + C * C);
    const double chords = std::sqrt((a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) * (b[0] * b[0] + b[1] * b[1] + b[2] * b[2]));
    // anorm / chords is the sine of the angle between the chords, about 0.71 in that example.
    // Written without the division, the test also refuses coinciding points, where both sides are
    // 0, and NaN. A curve that closes on itself therefore fails, as its last point equals its
    // first.
    if (!(anorm > twin.plane_tolerance * chords)) {
        print_formatted(twin.plane_failure, anorm);
        print_formatted(" Probable reason: points of arc curve %s inlined.\n", curve.name);
        return 0;
    }
    A /= anorm, B /= anorm, C /= anorm, D /= anorm;
    out->A = A, out->B = B, out->C = C, out->D = D;

    // Declared before w_crout0, so the release also runs when the set-up itself fails.
    CroutRelease release;
    int ierr = 0;
    w_crout0(3, &ierr);
    if (ierr != 0) {
        print_formatted(twin.init_failure, -1);
        return 0;
    }
    // Row 1 times the centre and row 2 times the centre state the equal distances; row 3 is the
    // plane's normal. The right-hand sides below must stay in this order.
    const double rows[3][3] = {{x1 - x2, y1 - y2, z1 - z2}, {x2 - x3, y2 - y3, z2 - z3}, {A, B, C}};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            w_crout1(i, j, rows[i - 1][j - 1], &ierr);
            report_crout1(twin, ierr);
        }
    double cond = 0;
    // The matrix has to be complete before it is factorised. A condition number above 1e12 counts
    // as failure even when ierr is 0, since the centre would then be mostly rounding error.
    w_crout2(0.0, nullptr, nullptr, &cond, &ierr);
    if (ierr != 0 || cond > 1e12) {
        print_formatted(" Error in generatePointsOnArcs():   cannot factorize the matrix in w_crout2():  ierr=%i   "
                        "cond=%e\n",
                        ierr, cond);
        print_formatted(" Probable reason: input data error in\n  arc curve %s: points may be inlined.\n", curve.name);
        return 0;
    }
    // Solved relative to the first point: far from the origin the squared coordinates cancel.
    const double u2 = x2 - x1, v2 = y2 - y1, w2 = z2 - z1, u3 = x3 - x1, v3 = y3 - y1, w3 = z3 - z1;
    // In the example above the squared distances from point 1 are 2 and 4, so the right-hand sides
    // are -1, (2 - 4) / 2 = -1 and 0. The equations x - y = -1, x + y = -1 and z = 0 give (-1, 0,
    // 0).
    crout_rhs[1] = -(u2 * u2 + v2 * v2 + w2 * w2) * 0.5;
    crout_rhs[2] = (u2 * u2 + v2 * v2 + w2 * w2 - u3 * u3 - v3 * v3 - w3 * w3) * 0.5;
    crout_rhs[3] = 0;
    w_crout3(3);
    // w_crout3 leaves the solution in crout_rhs, still relative to the first point. Adding that
    // point back turns (-1, 0, 0) into the centre (0, 0, 0), with radius 1.
    out->Xc = x1 + crout_rhs[1];
    out->Yc = y1 + crout_rhs[2];
    out->Zc = z1 + crout_rhs[3];
    out->radius = distance3(x1, y1, z1, out->Xc, out->Yc, out->Zc);
    // The limit grows with the size of the model, so the unit of the coordinates does not affect
    // the verdict. It also keeps later divisions by the radius, as in same_circle, away from zero.
    if (out->radius < model_length(twin.radius_tolerance)) {
        print_formatted(" Arc ('C'-type) curve %s:  radius=%g - too small.\n", curve.name, out->radius);
        print_message(" Check input data.\n");
        return 0;
    }
    return 1;
}

int geometricParametersOfArc(const Curve& curve, const Point* new_points, ArcParameters* out)
{
    return geometric_parameters_of_arc(REV_TWIN, curve, new_points, out);
}

int geometricParametersOfArc_in_REV2(const Curve& curve, const Point* new_points, ArcParameters* out)
{
    return geometric_parameters_of_arc(REV2_TWIN, curve, new_points, out);
}

void report_w_crout1_error_REV(int ierr)
{
    report_crout1(REV_TWIN, ierr);
}
void report_w_crout1_error_REV2(int ierr)
{
    report_crout1(REV2_TWIN, ierr);
}

// The type of the table argument picks the template instance; the twin has to be the one that
// belongs to it, here REV_TWIN with bare circles.
int verify_and_preprocess_REV_patch(const Point* new_points, const Curve* curves, Patch& patch, int* edge_first_curve,
                                    int* arcs_only, ArcParameters* arc_params)
{
    return verify_and_preprocess(REV_TWIN, new_points, curves, patch, edge_first_curve, arcs_only, arc_params);
}

int verify_and_preprocess_REV2_patch(const Point* new_points, const Curve* curves, Patch& patch, int* edge_first_curve,
                                     int* arcs_only, EdgeData* edge_data)
{
    return verify_and_preprocess(REV2_TWIN, new_points, curves, patch, edge_first_curve, arcs_only, edge_data);
}

// Entry 5 is one past the last curve, so the curves of edge e are entries e to e + 1, the end left
// out, for edge 4 as well. Counts 1, 3, 1, 3 give 1, 2, 5, 6, 9. It must be run again whenever the
// counts change.
void build_edge_first_curve(const Patch& patch, int* edge_first_curve)
{
    edge_first_curve[1] = 1;
    for (int e = 1; e <= 4; ++e)
        edge_first_curve[e + 1] = edge_first_curve[e] + patch.curves_per_edge[e];
}

int check_point_1(const Patch& patch, const Curve* curves, const int* edge_first_curve, int* arcs_only,
                  const char* routine)
{
    for (int e = 1; e <= 4; ++e) {
        // Starts at 1 and drops at the first curve with another initial, so an edge without curves
        // would keep the 1.
        arcs_only[e] = 1;
        for (int i = edge_first_curve[e]; i < edge_first_curve[e + 1]; ++i)
            if (curves[std::abs(patch.curves_id[i])].name[0] != 'C') {
                arcs_only[e] = 0;
                break;
            }
    }
    // Only a disagreement within a pair is refused. Four zeros pass here; verify_and_preprocess
    // then leaves all angles at 1e32 and stops because no pair can be found.
    if (arcs_only[1] != arcs_only[3] || arcs_only[2] != arcs_only[4]) {
        print_formatted(" Input data error in %s():\n   subregion %s must have either pair 1-3 or 2-4\n  consisting of "
                        "'C'-type curves (ie. arcs) only.\n",
                        routine, patch.name);
        return 0;
    }
    return 1;
}

}  // namespace tessaline::surface
