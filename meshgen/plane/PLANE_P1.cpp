// recognize_plane_patch: the boundary of a subregion as one closed chain of discretised points,
// its plane and the normal about which the chain runs counter-clockwise.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "meshgen/geometry_helpers.h"
#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"
#include "meshgen/plane/plane_geometry.h"

namespace tessaline {

namespace {

// Turns the boundary curves of a subregion into one ring of point numbers and decides whether they
// lie in one plane. recognize_plane_patch first rejects repeated or too many curves, then has the
// ring built, by end point names for a PATCH_PLANE patch and from the stored order otherwise.
// Three points picked from the ring give a trial plane, each curve node is checked against it, and
// the normal is oriented last. Arrays are used from index 1, and a negative curve number means
// that the curve is walked from its last node to its first.
bool same(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// Prints the position that would overflow and the limit n + 1, then returns 0 so that the chain
// builders can pass it on as their own failure. The format in line must take two integers in that
// order.
int fail_chain_guard(const char* line, int j, int n)
{
    print_message("Internal error in PLANE_P1: \n");
    print_formatted(line, j, n + 1);
    return 0;
}

// Curves in their stored order (the preprocessor has ordered them).
int chain_in_stored_order(const Patch& patch, const Curve* curves, int n, std::vector<int>& chain)
{
    // This walk relies on the stored order and signs and never compares end points, so it refuses
    // a patch without the preprocessing mark.
    if (patch.preprocessed_mark != PREPROCESSED_MARK) {
        print_formatted("Internal error in PLANE_P1:\n  for patch %s the INPREPRO not run yet.\n", patch.name);
        return 0;
    }
    if (patch.num_curves < 2 || patch.curves_id[1] == 0) {
        print_formatted("Internal error in PLANE_P1:\n patch->num_curves==%i   patch->curves_id[1]=%i\n",
                        patch.num_curves, patch.curves_id[1]);
        return 0;
    }
    int j = 0;
    for (int k = 1; k <= patch.num_curves; ++k) {
        int id = patch.curves_id[k];
        const Curve& c = curves[std::abs(id)];
        // The last node of each curve is left out because the next curve begins with it. Four
        // curves of 3 nodes give 2 entries each, filling chain[1] to chain[8] with n = 8. For a
        // negative id the walk starts at node num_nodes and stops at node 2.
        for (int m = 1; m <= c.num_nodes - 1; ++m) {
            if (j + 1 > n + 1)
                return fail_chain_guard("j=(%i) > (num_vertices+1)=%i    (1)\n", j + 1, n);
            chain[static_cast<size_t>(++j)] = id > 0 ? c.nodes_id[m] : c.nodes_id[c.num_nodes + 1 - m];
        }
    }
    return 1;
}

// Curves in any order and direction: chained by the names of their end points.
int chain_by_names(Patch& patch, const Point* new_points, const Curve* curves, int n, std::vector<int>& chain)
{
    const int nc = patch.num_curves;
    // The first curve sets the direction of the whole chain and is walked forward, so a negative
    // number is made positive. That reverses the round, so the edge counts after the first are
    // reversed too: with 4 edges, counts 2 and 4 change places and 3 stays.
    if (patch.curves_id[1] < 0) {
        patch.curves_id[1] = -patch.curves_id[1];
        for (int lo = 2, hi = patch.num_edges; lo < hi; ++lo, --hi)
            std::swap(patch.curves_per_edge[lo], patch.curves_per_edge[hi]);
    }
    std::vector<int> order(static_cast<size_t>(nc) + 1, 0);
    std::vector<char> used(static_cast<size_t>(nc) + 1, 0);
    order[1] = patch.curves_id[1];
    used[1] = 1;
    int j = 0;
    const Curve& c1 = curves[patch.curves_id[1]];
    for (int m = 1; m <= c1.num_nodes; ++m) {
        if (j + 1 > n + 1)
            return fail_chain_guard("j=%i > (num_vertices+1)=%i    (1)\n", j + 1, n);
        chain[static_cast<size_t>(++j)] = c1.nodes_id[m];
    }
    for (int m = 2; m <= nc; ++m) {
        // Names are compared, not point numbers, so two point records with the same name still
        // join their curves.
        const char* end_name = new_points[chain[static_cast<size_t>(j)]].name;
        int found = 0, forward = 0, k = 2;
        for (; k <= nc && !found; ++k) {
            if (used[static_cast<size_t>(k)])
                continue;
            const Curve& c = curves[std::abs(patch.curves_id[k])];
            // The start is tested before the end, so a curve with this name at both ends is taken
            // forward. If several unused curves fit, the one with the lowest k wins.
            if (same(new_points[c.nodes_id[1]].name, end_name)) {
                found = k;
                forward = 1;
            } else if (same(new_points[c.nodes_id[c.num_nodes]].name, end_name)) {
                found = k;
            }
        }
        if (!found) {
            print_formatted("Error in PLANE_P1: m(=%i)>patch->num_curves(=%i)\n", m, nc);
            print_formatted("patch[i=%i].name=%s  num_curves=%i\n", patch.index, patch.name, nc);
            print_formatted("m=%i   k=%i\n", m, k);
            return 0;
        }
        used[static_cast<size_t>(found)] = 1;
        int id = std::abs(patch.curves_id[found]);
        const Curve& c = curves[id];
        --j;  // the curve's first point overwrites the chain's end
        // With four curves of 3 nodes, the first fills positions 1 to 3 and the others 3 to 5, 5
        // to 7 and 7 to 9. The chain ends at n + 1 = 9, where a closed boundary repeats its first
        // point.
        for (int q = 1; q <= c.num_nodes; ++q) {
            if (j + 1 > n + 1)
                return fail_chain_guard(forward ? "j=(%i) > (num_vertices+1)=%i    (1)\n"
                                                : "j=%i > (num_vertices+1)=%i    (2)\n",
                                        j + 1, n);
            chain[static_cast<size_t>(++j)] = forward ? c.nodes_id[q] : c.nodes_id[c.num_nodes + 1 - q];
        }
        order[static_cast<size_t>(m)] = forward ? id : -id;
    }
    // The lists are rewritten once each curve has found its place: walking order, with the sign
    // giving the direction. A failed search returns earlier and leaves the order as it was.
    for (int m = 1; m <= nc; ++m) {
        patch.curves_id[m] = order[static_cast<size_t>(m)];
        copy_name(patch.curves_name[m], curves[std::abs(order[static_cast<size_t>(m)])].name);
    }
    return 1;
}

}  // namespace

int recognize_plane_patch(int /*num_new_points*/, Point* new_points, int /*num_curves*/, Curve* curves,
                          Patch& patch, double plane[4], int* is_plane)
{
    print_message("\n\n Processing in recognize_plane_patch() (PLANE_P1) begins ...\n");
    const int nc = patch.num_curves;
    bool twice = false;
    // Signs are ignored, since a curve used backwards is still the same curve. All repeated pairs
    // are reported before the function gives up.
    for (int p = 1; p <= nc; ++p)
        for (int m = p + 1; m <= nc; ++m)
            if (std::abs(patch.curves_id[p]) == std::abs(patch.curves_id[m]) && patch.curves_id[p] != 0) {
                print_formatted("...Input error: one and the same curve[id=%i]=%s curve[id=%i]=%s\n     encountered "
                                "twice in patch %s\n",
                                patch.curves_id[p], curves[std::abs(patch.curves_id[p])].name, patch.curves_id[m],
                                curves[std::abs(patch.curves_id[m])].name, patch.name);
                twice = true;
            }
    if (twice)
        return 0;
    // The record holds MAX_CURVES_PER_SUBREGION curves; the subdivisions push long boundaries past 500.
    if (nc > MAX_CURVES_PER_SUBREGION) {
        print_formatted("Increase MAX_CURVES_PER_EDGE (currently =%i) to at least %i.\n", MAX_CURVES_PER_SUBREGION,
                        nc + 10);
        return 0;
    }
    // Each curve adds its segments, not its nodes, because neighbours share an end point. The wide
    // type lets the range test see the true total before it is narrowed to int.
    long long total = 0;
    for (int k = 1; k <= nc; ++k)
        total += curves[std::abs(patch.curves_id[k])].num_nodes - 1;
    if (total < 1 || total > MAX_BOUNDARY_POINTS) {
        print_message(" Out of memory in recognize_plane_patch()\n for array ip_vertices[]\n");
        return 0;
    }
    const int n = static_cast<int>(total);
    std::vector<int> chain;
    try {
        // Position n + 1 must exist for the walk by names, and position 0 for the wrap-around.
        chain.assign(static_cast<size_t>(n) + 100, 0);
    } catch (const std::bad_alloc&) {
        print_message(" Out of memory in recognize_plane_patch()\n for array ip_vertices[]\n");
        return 0;
    }
    if (patch.type == PATCH_PLANE) {
        if (!chain_by_names(patch, new_points, curves, n, chain))
            return 0;
    } else if (!chain_in_stored_order(patch, curves, n, chain)) {
        return 0;
    }
    // Position 0 repeats the last point, so the segment from i - 1 to i exists for i = 1 too and
    // the perimeter includes the closing one.
    chain[0] = chain[static_cast<size_t>(n)];

    auto pt = [&](int pos) { return Vec3::of(new_points[chain[static_cast<size_t>(pos)]]); };
    double perimeter = 0;
    for (int i = 1; i <= n; ++i)
        perimeter += (pt(i) - pt(i - 1)).length();

    SpreadPoints spread;
    if (!choose_spread_points(n, pt, &spread)) {
        print_formatted(" Internal error in 'recognize_plane_patch()':\n     ip_max=%i\n", 0);
        return 0;
    }
    const Vec3 A = pt(spread.a), B = pt(spread.b), C = pt(spread.c);
    double angle = anglexyz(A.x, A.y, A.z, B.x, B.y, B.z, C.x, C.y, C.z);
    // Points nearly in line, at an angle near 0 or near PI, do not fix a normal, so both extremes
    // are refused before a plane is computed.
    if (angle < COLLINEAR_LIMIT || angle > PI - COLLINEAR_LIMIT) {
        print_formatted("Input data error (PLANE_P1):\n angle_between_abc=%6.2lf - points could be\n inlined or almost "
                        "inlined.\n",
                        angle * 180.0 / PI);
        print_formatted(" (tol=%6.2lf degs.)\n", 0.5);
        print_message("Consider dividing the subregion to 'shorter' parts.\n");
        return 0;
    }
    double abcd[4];
    if (!store_unit_plane(A, B, C, patch, abcd))
        return 0;

    // A node off the plane is a valid answer, not an error: the function returns 1 with *is_plane
    // at 0, and plane[] is not filled.
    for (int k = 1; k <= nc; ++k) {
        const Curve& c = curves[std::abs(patch.curves_id[k])];
        for (int m = 1; m <= c.num_nodes; ++m)
            if (off_plane(abcd, new_points[c.nodes_id[m]])) {
                *is_plane = 0;
                print_formatted("Patch %s is not plane.    (In PLANE_P1)\n", patch.name);
                return 1;
            }
    }

    for (int pos = 1; pos <= n; ++pos)
        patch.points_id[pos] = chain[static_cast<size_t>(pos)];
    if (!orient_normal(n, pt, spread, perimeter / n, abcd, "PLANE_P1 internal error :\n", "Internal error in PLANE_P1:\n"))
        return 0;
    // Copied after orient_normal has worked on abcd, so the caller gets the oriented normal.
    for (int k = 0; k < 4; ++k)
        plane[k] = abcd[k];
    *is_plane = 1;
    return 1;
}

}  // namespace tessaline
