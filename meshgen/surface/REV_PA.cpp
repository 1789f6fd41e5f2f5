// process_REV_patch: a REV subregion meshed through meshPatch, in horizontal strips cut by new
// arcs where its profile curves meet, each strip's interior nodes moved at once onto the
// surface that its right profile sweeps about the axis.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "meshgen/geometry_helpers.h"
#include "meshgen/library_state.h"
#include "meshgen/pipeline/curve_discretisation.h"
#include "meshgen/surface/REV_PA.h"
#include "meshgen/surface/SURFACE.h"

namespace tessaline::surface {

namespace {

// Takes one subregion of a surface of revolution from the checks on its four edges to nodes that
// lie on the swept surface. process_REV_patch resets the shared RevState and has the edges sorted
// into arcs and profiles; it then meshes the patch whole when each profile is one curve, and
// otherwise hands it to mesh_in_strips. There add_new_arcs must finish first, because build_strip
// refers to its arcs by curve number, and each strip passes through meshPatch and
// adjust_coordinates before the next one starts. The state is one object for the whole process, so
// two subregions cannot be meshed at the same time.
RevState state_of_patch;

// One record of the profile table (xyz_dists): a sample, its distance from the axis and its
// normalised arc length.
struct SampleOfProfile {
    double p[3];
    double rho;
    double s;
};

double dot3(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
double length3(const double a[3])
{
    return std::sqrt(dot3(a, a));
}
void xyz(const Point& p, double out[3])
{
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}

// Upper end of a profile curve: edge 2 runs up, edge 4 runs down.
int upper_end_on_right(const Curve& c, int id)
{
    return id > 0 ? c.nodes_id[c.num_nodes] : c.nodes_id[1];
}
int upper_end_on_left(const Curve& c, int id)
{
    return id > 0 ? c.nodes_id[1] : c.nodes_id[c.num_nodes];
}

// The strip patch t of k, its curves as the strip table gives them.
void build_strip(const Patch& patch, const int* efc, int num_curves, const Curve* curves, int t, int k, Patch& strip)
{
    // The '~' in second place is what rename_strip_names looks for, and the leading R is what
    // adjust_coordinates tests in nodes that carry this name.
    format_name(strip.name, "R~%i", t);
    copy_name(strip.name_original, patch.name_original);
    strip.index = 10000 + t;
    strip.num_edges = 4;
    strip.ref = patch.ref;
    // The counts must start at zero, as they do in the value-initialised Patch of mesh_in_strips.
    // curves_id fills from 1 onwards, so the edges have to be added in the order 1, 2, 3, 4.
    auto add = [&](int edge, int id) {
        ++strip.curves_per_edge[edge];
        ++strip.num_curves;
        strip.curves_id[strip.num_curves] = id;
        copy_name(strip.curves_name[strip.num_curves], curves[std::abs(id)].name);
    };
    if (t == 1) {
        for (int i = efc[1]; i < efc[2]; ++i)
            add(1, patch.curves_id[i]);
    } else {
        // The arc that closes strip t - 1 at the top runs from right to left; the minus sign makes
        // it run from left to right as the bottom of this strip. With 10 curves and k = 3, strip 2
        // has -11 below and 12 above.
        add(1, -(num_curves + t - 1));
    }
    add(2, patch.curves_id[efc[2] + t - 1]);
    if (t == k) {
        for (int i = efc[3]; i < efc[4]; ++i)
            add(3, patch.curves_id[i]);
    } else {
        add(3, num_curves + t);
    }
    // Edge 4 runs down, so its last curve is the lowest and belongs to strip 1. With
    // edge_first_curve 1, 2, 5, 6, 9, strip 1 takes entry 8 on the left and entry 2 on the right.
    add(4, patch.curves_id[efc[5] - t]);

    // Each curve gives its nodes in edge direction without the last, which is the first of the
    // next curve, so a corner enters the loop once. Curves of 5, 3, 5 and 3 nodes give 4 + 2 + 4 +
    // 2 = 12 points.
    int n = 0;
    for (int i = 1; i <= strip.num_curves; ++i) {
        const int id = strip.curves_id[i];
        const Curve& c = curves[std::abs(id)];
        if (id > 0)
            for (int m = 1; m <= c.num_nodes - 1; ++m)
                strip.points_id[++n] = c.nodes_id[m];
        else
            for (int m = c.num_nodes; m >= 2; --m)
                strip.points_id[++n] = c.nodes_id[m];
    }
    strip.num_points = n;
}

// Step 10: the strips' names ('~' second) become the subregion's.
void rename_strip_names(const Patch& patch, int first_node, int num_nodes, Point* nodes3D, int first_element,
                        int num_elements, Quad4Element* elements)
{
    // Has to run after the strips are adjusted: adjust_coordinates picks nodes by the first letter
    // of their name, and this replaces the name.
    for (int i = first_node; i <= num_nodes; ++i)
        if (nodes3D[i].name[1] == '~')
            copy_name(nodes3D[i].name, patch.name);
    for (int i = first_element; i <= num_elements; ++i)
        if (elements[i].name[1] == '~')
            copy_name(elements[i].name, patch.name);
}

int mesh_in_strips(MesherCall& call, RevState& st)
{
    Patch& patch = *call.patch;
    // A local count that grows with the points of the new arcs. The strip calls receive it, while
    // num_new_points in the caller's record stays as it was.
    int count = call.num_new_points;
    if (!add_new_arcs(patch, st.edge_first_curve, call.num_curves, call.curves, st.arc_params, call.new_points,
                      &count)) {
        print_message("Unsuccessful return from add_new_arcs()\n");
        return 0;
    }
    const double axis[3] = {st.arc_params[1].A, st.arc_params[1].B, st.arc_params[1].C};
    // Cutting at each joint of the profile gives one strip more than there are new arcs.
    const int k = st.num_new_arcs + 1;
    for (int t = 1; t <= k; ++t) {
        std::unique_ptr<Patch> strip;
        try {
            strip = std::make_unique<Patch>();
        } catch (const std::bad_alloc&) {
            print_message(" Out of memory in REV_PA for a strip subregion.\n");
            return 0;
        }
        build_strip(patch, st.edge_first_curve, call.num_curves, call.curves, t, k, *strip);
        // The copy shares the pointers to the node and element counts and tables with call, so the
        // strips add to one mesh; only the fields set below differ.
        MesherCall strip_call = call;
        strip_call.num_new_points = count;
        strip_call.num_curves = call.num_curves + t;
        strip_call.patch = strip.get();
        if (!meshPatch(strip_call)) {
            print_formatted(" In rev_pa: (2) Patch %s: ret_val=FALSE\n", strip->name);
            return 0;
        }
        // The surface is taken from this strip's own right curve, so the move must come before the
        // next strip adds nodes. Otherwise nodes of two strips would be measured against one
        // profile.
        if (!adjust_coordinates(call.new_points, call.curves, *strip, axis, &st.last_adjusted_node, call.num_nodes,
                                call.nodes3D)) {
            print_message("Unsuccessful return from adjust_coordinates()\n");
            return 0;
        }
    }
    return 1;
}

}  // namespace

RevState& rev_state()
{
    return state_of_patch;
}

// Arc i joins the upper ends of the i-th right and i-th left profile curve, counted from the
// bottom, by way of a third point that settles which way round the axis it goes. The edges must
// already be sorted, with as many curves on edge 4 as on edge 2. Arcs finished before a failure
// stay in the table.
int add_new_arcs(const Patch& patch, const int* efc, int num_curves, Curve* curves, const ArcParameters* arc_params,
                 Point* new_points, int* num_new_points)
{
    const int num_new_arcs = patch.curves_per_edge[2] - 1;
    // num_curves + num_new_arcs is the highest index written. It is tested up front, so no arc is
    // stored when they do not all fit.
    if (num_curves + num_new_arcs > CURVES_SLOTS - 1) {
        print_formatted("Increase MAX_CURVES (currently =%i):\n  REV subregion %s needs %i new arcs after %i curves.\n",
                        MAX_CURVES, patch.name, num_new_arcs, num_curves);
        return 0;
    }
    const double n[3] = {arc_params[1].A, arc_params[1].B, arc_params[1].C};
    const double c1[3] = {arc_params[1].Xc, arc_params[1].Yc, arc_params[1].Zc};
    const double c3[3] = {arc_params[3].Xc, arc_params[3].Yc, arc_params[3].Zc};
    double d[3] = {c3[0] - c1[0], c3[1] - c1[1], c3[2] - c1[2]};
    // A flat ring: the arcs' normal is the axis. Lengths here are judged against the model's size.
    const bool concentric = length3(d) < model_length(1e-6);
    // With coinciding centres d has no usable direction and the division by dot3(n, d) below would
    // break down. Taking the unit normal for d makes that divisor 1, and f becomes the plain
    // distance along the axis.
    if (concentric)
        std::copy(n, n + 3, d);
    const Curve& bottom = curves[std::abs(patch.curves_id[efc[1]])];
    const Curve& top = curves[std::abs(patch.curves_id[efc[3]])];
    double Mb[3], Mt[3];
    // num_nodes / 2 + 1 is the middle of a 1-based list, 3 for 5 nodes. Only the first curve of
    // the bottom edge and of the top edge is sampled, which is enough to show on which side of the
    // axis the patch lies.
    xyz(new_points[bottom.nodes_id[bottom.num_nodes / 2 + 1]], Mb);
    xyz(new_points[top.nodes_id[top.num_nodes / 2 + 1]], Mt);
    const double dM[3] = {Mt[0] - Mb[0], Mt[1] - Mb[1], Mt[2] - Mb[2]};

    for (int i = 1; i <= num_new_arcs; ++i) {
        // The right index counts up from the start of edge 2, the left one counts down from the
        // end of edge 4. With edge_first_curve 1, 2, 5, 6, 9 and i = 1, the arc starts between
        // entries 2 and 3 on the right and ends between entries 8 and 7 on the left. Unequal
        // counts would lead the left index into edge 3.
        const int right_id = patch.curves_id[efc[2] + i - 1], left_id = patch.curves_id[efc[5] - i];
        const int right_next = patch.curves_id[efc[2] + i], left_next = patch.curves_id[efc[5] - i - 1];
        const int ir = upper_end_on_right(curves[std::abs(right_id)], right_id);
        const int il = upper_end_on_left(curves[std::abs(left_id)], left_id);
        double Pr[3], Pl[3];
        xyz(new_points[ir], Pr);
        xyz(new_points[il], Pl);
        // A circle about the axis lies in one plane across it, so both ends need the same level.
        // What is left of the difference within the tolerance is halved by the mean h below.
        if (std::fabs(dot3(n, Pr) - dot3(n, Pl)) > model_length(1e-5)) {
            print_formatted(" Input data error for REV subregion %s:\n the 'left' and the 'right' edges' curves\n "
                            "don't have identical projections on the axis of rotation.\n",
                            patch.name);
            return 0;
        }
        const double h = (dot3(n, Pr) + dot3(n, Pl)) / 2;
        // O is the point of the axis at level h. With centres (0, 0, 0) and (0, 0, 4) and h = 1, f
        // is 0.25 and O is (0, 0, 1). The sign of n does not matter, since it turns both the
        // numerator and the divisor.
        const double f = (h - dot3(n, c1)) / dot3(n, d);
        const double O[3] = {c1[0] + f * d[0], c1[1] + f * d[1], c1[2] + f * d[2]};
        const double vr[3] = {Pr[0] - O[0], Pr[1] - O[1], Pr[2] - O[2]};
        const double vl[3] = {Pl[0] - O[0], Pl[1] - O[1], Pl[2] - O[2]};
        const double rr = length3(vr), rl = length3(vl);
        if (std::fabs(rr - rl) > model_length(1e-5)) {
            print_formatted(" Input data error for REV subregion %s:\n some 'vertically corresponding' point(s) \n on "
                            "the 'left' and on the 'right' edges\n are not placed at equal distances from\n the axis "
                            "of rotation.\n",
                            patch.name);
            return 0;
        }
        // The middle's direction: the line through the arcs' middles at level h; in a flat
        // ring that line has no level, and the bottom middle's direction serves.
        double M[3];
        const double rise = dot3(n, dM);
        if (!concentric && std::fabs(rise) > 1e-12 * length3(dM)) {
            const double g = (h - dot3(n, Mb)) / rise;
            for (int c = 0; c < 3; ++c)
                M[c] = Mb[c] + g * dM[c];
        } else {
            const double g = h - dot3(n, Mb);
            for (int c = 0; c < 3; ++c)
                M[c] = Mb[c] + g * n[c];
        }
        const double vm[3] = {M[0] - O[0], M[1] - O[1], M[2] - O[2]};
        const double rho = length3(vm), r = (rr + rl) / 2;
        // A middle on the axis has no direction to stretch to the radius, and the division by rho
        // just below would fail.
        if (rho / r < 1e-8) {
            print_formatted(" REV subregion %s: internal error\n (for a new arc, the intersecting point \n belongs to "
                            "the axis of rotation)\n",
                            patch.name);
            return 0;
        }
        // Keeps the direction of the middle and gives it the mean radius of the two ends. With r =
        // 3 and vm = (1.5, 0, 0), rho is 1.5 and Q lies at O + (3, 0, 0).
        const double Q[3] = {O[0] + r / rho * vm[0], O[1] + r / rho * vm[1], O[2] + r / rho * vm[2]};

        const int j = num_curves + i;
        Curve& cv = curves[j];
        int32_t* kept = cv.indexes_of_nodes;  // the slot's list, if any, stays the table's to free
        // Everything not assigned below starts at zero, even when the slot was in use before; the
        // list pointer saved above is the one exception.
        std::memset(static_cast<void*>(&cv), 0, sizeof(Curve));
        cv.indexes_of_nodes = kept;
        cv.index = j;
        format_name(cv.name, "C~%i", i);
        copy_name(cv.name_original, cv.name);
        cv.num_points = 3;
        // The mean step of the four profile curves that meet at the two ends of the arc: steps of
        // 1, 1, 2 and 2 give 1.5.
        cv.step = 0.25
                  * (curves[std::abs(right_id)].step + curves[std::abs(right_next)].step
                     + curves[std::abs(left_id)].step + curves[std::abs(left_next)].step);
        // adjust_coordinates later reads the centres of a strip's bottom and top curves and stops
        // on a coordinate above 1e31, so a new arc needs its real centre before its strip is
        // adjusted.
        for (int c = 0; c < 3; ++c)
            cv.centre.set(c, UNSET_COORDINATE);
        // A 1-based point table for this arc alone. points_id of the curve refers to it, so those
        // numbers mean nothing once this pass of the loop ends. Points 1 and 3 name their existing
        // new_points entries through new_point; the middle one leaves that field at zero, as it
        // has no entry yet.
        Point three[4] = {};
        copy_name(three[1].name, new_points[ir].name);
        three[1].x = Pr[0], three[1].y = Pr[1], three[1].z = Pr[2];
        three[1].index = 1;
        three[1].new_point = ir;
        format_name(three[2].name, "P~%i", i);
        three[2].x = Q[0], three[2].y = Q[1], three[2].z = Q[2];
        three[2].index = 2;
        copy_name(three[3].name, new_points[il].name);
        three[3].x = Pl[0], three[3].y = Pl[1], three[3].z = Pl[2];
        three[3].index = 3;
        three[3].new_point = il;
        for (int p = 1; p <= 3; ++p) {
            cv.points_id[p] = p;
            copy_name(cv.points_name[p], three[p].name);
        }
        if (!generatePointsOnArcs(j, three, curves, num_new_points, new_points))
            return 0;
    }
    return 1;
}

// Each node takes its height and its distance from the axis from the profile point at its v, and
// keeps its own direction around the axis. Only the first curve of edge 2 is read as the profile,
// so that edge must consist of one curve, and v must be the normalised arc length along it, 0 at
// the bottom and 1 at the top. On failure the nodes already moved stay moved, while
// *last_adjusted_node keeps its old value.
int adjust_coordinates(const Point* new_points, const Curve* curves, const Patch& patch, const double axis[3],
                       int* last_adjusted_node, const int* num_nodes, Point* nodes3D)
{
    const int profile_id = patch.curves_id[patch.curves_per_edge[1] + 1];
    const Curve& profile = curves[std::abs(profile_id)];
    const int n = profile.num_nodes;
    std::vector<SampleOfProfile> samples;
    std::vector<int> ids;
    std::vector<SegmentVector> segments;
    std::vector<Tangent> tangents;
    try {
        // n points and 19 more in each of the n - 1 gaps make 20n - 19 samples, stored from index
        // 1. For n = 5 that is 81 samples in 201 entries.
        samples.assign(20 * static_cast<size_t>(n) + 101, SampleOfProfile {});
    } catch (const std::bad_alloc&) {
        print_message(" Out of memory for array xyz_dists[] in  process_REV_patch().\n");
        return 0;
    }
    try {
        ids.assign(static_cast<size_t>(n + patch.curves_per_edge[2]) + 20, 0);
        segments.assign(static_cast<size_t>(n) + 20, SegmentVector {});
        tangents.assign(static_cast<size_t>(n) + 20, Tangent {});
    } catch (const std::bad_alloc&) {
        print_message("Out of memory in adjust_coordinates().  (1)\n");
        return 0;
    }
    // A negative id means that the curve is stored against the direction of the edge. Reading its
    // list backwards puts the bottom of the profile at index 1, so that s grows upwards.
    for (int m = 1; m <= n; ++m)
        ids[static_cast<size_t>(m)] = profile_id > 0 ? profile.nodes_id[m] : profile.nodes_id[n + 1 - m];
    computeSegmentVectors(n, ids.data(), new_points, segments.data());
    computeDirectionalCos(n, ids.data(), new_points, segments.data(), tangents.data());

    const Curve& bottom = curves[std::abs(patch.curves_id[1])];
    const Curve& top = curves[std::abs(patch.curves_id[patch.curves_per_edge[1] + patch.curves_per_edge[2] + 1])];
    double c1[3] = {bottom.centre[0], bottom.centre[1], bottom.centre[2]};
    double c3[3] = {top.centre[0], top.centre[1], top.centre[2]};
    // A coordinate above 1e31 is taken as a centre that was not set; with it, no axis could be
    // drawn through c1 and c3.
    if (std::max({c1[0], c1[1], c1[2], c3[0], c3[1], c3[2]}) > 1e31) {
        print_formatted(" Error in adjust_coordinates():\n Xc1=%g  Yc1=%g  Zc1=%g\n Xc3=%g  Yc3=%g  Zc3=%g\n", c1[0],
                        c1[1], c1[2], c3[0], c3[1], c3[2]);
        return 0;
    }
    double d[3] = {c3[0] - c1[0], c3[1] - c1[1], c3[2] - c1[2]};
    double a = length3(d);
    // In a flat ring both centres coincide. Moving c3 one unit along the axis gives the angles
    // measured at c1 a direction to start from, and a becomes the length of that vector.
    if (a < model_length(1e-7)) {
        for (int c = 0; c < 3; ++c)
            c3[c] = c1[c] + axis[c];
        std::copy(axis, axis + 3, d);
        a = length3(d);
    }
    // The distance of P from the axis is its distance from c1 times the sine of the angle at c1.
    // For P - c1 = (3, 0, 4) about the z axis the length is 5, the sine 0.6 and the result 3.
    auto from_axis = [&](const double P[3]) {
        const double theta = anglexyz(c1[0], c1[1], c1[2], c3[0], c3[1], c3[2], P[0], P[1], P[2]);
        const double w[3] = {P[0] - c1[0], P[1] - c1[1], P[2] - c1[2]};
        return length3(w) * std::sin(theta);
    };

    // Samples: every profile point and 19 points of the Hermite segment after it.
    int count = 0;
    auto add_sample = [&](const double P[3]) {
        SampleOfProfile& s = samples[static_cast<size_t>(++count)];
        s.p[0] = P[0], s.p[1] = P[1], s.p[2] = P[2];
        s.rho = from_axis(P);
    };
    for (int m = 1; m <= n; ++m) {
        const Point& Pm = new_points[ids[static_cast<size_t>(m)]];
        const double P[3] = {Pm.x, Pm.y, Pm.z};
        add_sample(P);
        if (m == n)
            break;
        const Point& Pn = new_points[ids[static_cast<size_t>(m + 1)]];
        const double L = segments[static_cast<size_t>(m)].length;
        const Tangent& T0 = tangents[static_cast<size_t>(m)];
        const Tangent& T1 = tangents[static_cast<size_t>(m + 1)];
        for (int q = 1; q <= 19; ++q) {
            // Cubic Hermite weights: the curve passes through both points and follows both
            // tangents, whose unit vectors are scaled by the segment length L. Halfway, at q = 10,
            // the weights are 0.5 and 0.5 for the points and 0.125 and -0.125 for the tangents.
            const double F = 0.05 * q, F2 = F * F, F3 = F2 * F;
            const double h00 = 1 - 3 * F2 + 2 * F3, h10 = F3 - 2 * F2 + F, h01 = 3 * F2 - 2 * F3, h11 = F3 - F2;
            const double X[3] = {h00 * Pm.x + h10 * L * T0.ux + h01 * Pn.x + h11 * L * T1.ux,
                                 h00 * Pm.y + h10 * L * T0.uy + h01 * Pn.y + h11 * L * T1.uy,
                                 h00 * Pm.z + h10 * L * T0.uz + h01 * Pn.z + h11 * L * T1.uz};
            add_sample(X);
        }
    }
    // The arc length is approximated by the sum of the straight steps between samples. Dividing by
    // the total makes the last s exactly 1, so a node with v = 1 still finds a segment.
    samples[1].s = 0;
    for (int i = 2; i <= count; ++i) {
        const SampleOfProfile &p = samples[static_cast<size_t>(i - 1)], &q = samples[static_cast<size_t>(i)];
        const double step[3] = {q.p[0] - p.p[0], q.p[1] - p.p[1], q.p[2] - p.p[2]};
        samples[static_cast<size_t>(i)].s = p.s + length3(step);
    }
    const double total = samples[static_cast<size_t>(count)].s;
    for (int i = 1; i <= count; ++i)
        samples[static_cast<size_t>(i)].s /= total;

    for (int l = *last_adjusted_node + 1; l <= *num_nodes; ++l) {
        Point& node = nodes3D[l];
        if (node.name[0] != 'R')
            continue;
        const double P[3] = {node.x, node.y, node.z};
        const double theta = anglexyz(c1[0], c1[1], c1[2], c3[0], c3[1], c3[2], P[0], P[1], P[2]);
        const double wv[3] = {P[0] - c1[0], P[1] - c1[1], P[2] - c1[2]};
        const double w = length3(wv);
        // The first sample pair enclosing v: s does not fall, so the first whose upper end
        // reaches v is it.
        const double v = node.v;
        // The search starts at sample 2 so that a lower neighbour exists, also for v = 0. With s =
        // 0, 0.3, 0.6, 1 and v = 0.5, upper is sample 3, i is 2 and lambda is 0.2 / 0.3, about
        // 0.67.
        auto upper = std::lower_bound(samples.begin() + 2, samples.begin() + count + 1, v,
                                      [](const SampleOfProfile& s, double x) { return s.s < x; });
        const int i = static_cast<int>(upper - samples.begin()) - 1;
        // A v above 1 ends the search past the last sample and gives i = count; a negative or NaN
        // v fails the second test.
        if (i >= count || !(samples[static_cast<size_t>(i)].s <= v)) {
            print_message(" No corresponding segment found    in adjust_coordinates().\n");
            return 0;
        }
        const SampleOfProfile &lo = samples[static_cast<size_t>(i)], &hi = samples[static_cast<size_t>(i + 1)];
        const double span = hi.s - lo.s;
        // Two samples with the same s would give a division by zero; the lower one is then used as
        // it stands.
        const double lambda = span > 0 ? (v - lo.s) / span : 0.0;
        const double T[3] = {lo.p[0] + lambda * (hi.p[0] - lo.p[0]), lo.p[1] + lambda * (hi.p[1] - lo.p[1]),
                             lo.p[2] + lambda * (hi.p[2] - lo.p[2])};
        const double rho_T = lo.rho + lambda * (hi.rho - lo.rho);
        const double theta_T = anglexyz(c1[0], c1[1], c1[2], c3[0], c3[1], c3[2], T[0], T[1], T[2]);
        const double wT[3] = {T[0] - c1[0], T[1] - c1[1], T[2] - c1[2]};
        const double w_T = length3(wT);
        const double radial = w * std::sin(theta);
        // The direction around the axis is divided by radial below, so a node on the axis has none
        // to keep. No angle between two directions exceeds pi, hence a theta above 4 is not taken
        // as an angle. The negated comparison also catches NaN.
        if (theta > 4 || !(radial > 1e-12 * (rho_T > 1 ? rho_T : 1))) {
            print_formatted(
                " Error in adjust_coordinates(): node %i (%s) lies on the axis of rotation;\n  its place on "
                "the surface cannot be found.\n",
                l, node.name);
            return 0;
        }
        // F_node and F_T are the feet of the node and of T on the axis. The vector from F_node to
        // the node is stretched to length rho_T and set up again at F_T: with radial 2, rho_T 3
        // and the vector (2, 0, 0), the node ends at F_T + (3, 0, 0). P holds the old coordinates
        // while node is overwritten, and the indexing from node.x needs x, y and z to lie one
        // after the other in Point.
        for (int c = 0; c < 3; ++c) {
            const double F_node = c1[c] + w * std::cos(theta) / a * d[c];
            const double F_T = c1[c] + w_T * std::cos(theta_T) / a * d[c];
            (&node.x)[c] = F_T + (P[c] - F_node) * rho_T / radial;
        }
    }
    *last_adjusted_node = *num_nodes;
    return 1;
}

// Returns the value also kept in st.result: 1, or 0 after a message. The patch may come back
// turned by one edge, because the sorting of the edges works on it in place.
int process_REV_patch(MesherCall& call)
{
    RevState& st = rev_state();
    st = RevState {};
    Patch& patch = *call.patch;
    print_message("Entered REV_PA\n");
    st.result = 1;
    // Taken before anything is meshed, so that the renaming at the end covers just the nodes and
    // elements that this subregion adds.
    const int first_node = *call.num_nodes + 1, first_element = *call.num_elements + 1;
    st.last_adjusted_node = *call.num_nodes;
    auto fail = [&](const char* text) {
        print_message(text);
        st.result = 0;
        return 0;
    };
    if (patch.type != PATCH_REV) {
        print_formatted(
            " Error in process_REV_patch() upon entering the procedure:\n  subregion %s in not of REV type.\n",
            patch.name);
        return st.result = 0;
    }
    if (patch.num_edges != 4) {
        print_formatted(" Input data error in process_REV_patch():\n   subregion %s must consist of 4 edges, not %i.\n",
                        patch.name, patch.num_edges);
        return st.result = 0;
    }
    for (int e = 1; e <= 4; ++e)
        st.arc_params[e] = ArcParameters {1e32, 1e32, 1e32, 1e32, 1e32, 1e32, 1e32, 1e32};
    build_edge_first_curve(patch, st.edge_first_curve);
    if (!check_point_1(patch, call.curves, st.edge_first_curve, st.arcs_only, "process_REV_patch"))
        return st.result = 0;
    if (!verify_and_preprocess_REV_patch(call.new_points, call.curves, patch, st.edge_first_curve, st.arcs_only,
                                         st.arc_params))
        return fail("Unsuccessful return from verify_and_preprocess_REV_patch()\n");
    // Read only after the verification, which may have turned the edges and so changed which
    // curves belong to edge 2.
    st.num_new_arcs = patch.curves_per_edge[2] - 1;
    // With one curve on each profile there is no joint to cut at. The patch is meshed under its
    // own name, so this branch needs no renaming.
    if (st.num_new_arcs == 0) {
        if (!meshPatch(call)) {
            print_formatted(" In rev_pa: (1)  Patch %s: ret_val=FALSE \n", patch.name);
            return st.result = 0;
        }
        const double axis[3] = {st.arc_params[1].A, st.arc_params[1].B, st.arc_params[1].C};
        if (!adjust_coordinates(call.new_points, call.curves, patch, axis, &st.last_adjusted_node, call.num_nodes,
                                call.nodes3D))
            return fail("Unsuccessful return from adjust_coordinates()\n");
        return st.result;
    }
    if (!mesh_in_strips(call, st))
        return st.result = 0;
    // The counts are read through their pointers here, after the strips have raised them, and so
    // mark the end of the new ranges.
    rename_strip_names(patch, first_node, *call.num_nodes, call.nodes3D, first_element, *call.num_elements,
                       call.elements);
    return st.result;
}

namespace {
// A namespace-scope object, set up before main starts; it ties process_REV_patch to the Rev kind
// of subregion without a call from this code.
const MesherRegistration rev_mesher(SubregionMesher::Rev, &process_REV_patch);
}

}  // namespace tessaline::surface
