// divide_PLANE_to_two_parts: a PLANE subregion cut along two connectors of one hole into two
// simply connected halves; its other holes and its trees go to the half that holds them.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"
#include "meshgen/plane/plane_geometry.h"

namespace tessaline {

// Gives a new piece what it shares with the subregion it is cut from, such as its plane and
// original name, and empties its lists. The boundary then comes from set_boundary and the contents
// from hand_out_holes_and_trees, which counts on the zero counts set here.
void start_split_piece(Patch& piece, const Patch& from, int index, const char* name)
{
    copy_name(piece.name, name);
    copy_name(piece.name_original, from.name_original);
    piece.type = from.type;
    piece.ref = from.ref;
    for (int a = 0; a < 3; ++a)
        piece.axis_cos[a] = from.axis_cos[a];
    for (int a = 0; a < 4; ++a)
        piece.plane[a] = from.plane[a];
    piece.preprocessed_mark = from.preprocessed_mark;
    piece.index = index;
    piece.num_edges = piece.num_edges_original = 1;
    piece.num_curves = 0;
    piece.num_holes = piece.num_trees = piece.num_holes_saved = 0;
    for (int a = 0; a < 5; ++a)
        piece.corners[a] = 0;
}

namespace {

// Steps through a list numbered 1..n as a ring: with n = 4, next_of(4) is 1 and prev_of(1) is 4.
int next_of(int k, int n) { return k == n ? 1 : k + 1; }
int prev_of(int k, int n) { return k == 1 ? n : k - 1; }

// Curve list and boundary points of a one-edged patch from signed curve ids.
bool set_boundary(Patch& p, std::vector<int> ids, const Curve* curves)
{
    // The plane recognition chains a one-edged boundary in the direction of its first curve
    // as stored, so a list led by a reversed curve would be meshed the other way round: the
    // loop is started at its first curve listed forwards.
    auto forward = std::find_if(ids.begin(), ids.end(), [](int id) { return id > 0; });
    // Rotation keeps the cyclic order: -7, 3, 5 becomes 3, 5, -7. A list without any forward curve
    // is left as it is.
    if (forward != ids.end())
        std::rotate(ids.begin(), forward, ids.end());
    // Both limits are checked before the patch is written to, so a refused boundary leaves it
    // unchanged.
    if (static_cast<int>(ids.size()) > MAX_CURVES_PER_SUBREGION) {
        print_formatted("Increase MAX_CURVES_PER_SUBREGION (currently=%i) in MULT_CO2\n", MAX_CURVES_PER_SUBREGION);
        return false;
    }
    int np = 0;
    // A curve adds one point less than it has nodes, as its last node is the first of the next
    // curve; the max keeps a curve without nodes from lowering the sum.
    for (int id : ids)
        np += std::max(0, curves[std::abs(id)].num_nodes - 1);
    if (np > MAX_BOUNDARY_POINTS) {
        print_formatted("Increase MAX_BOUNDARY_POINTS (currently=%i) in MULT_CO2\n", MAX_BOUNDARY_POINTS);
        return false;
    }
    p.num_curves = static_cast<int>(ids.size());
    p.num_edges = 1;
    p.num_edges_original = 1;
    for (int e = 1; e <= 4; ++e)
        p.curves_per_edge[e] = 0;
    p.curves_per_edge[1] = p.num_curves;
    int m = 0;
    for (int k = 1; k <= p.num_curves; ++k) {
        const int id = ids[static_cast<size_t>(k - 1)];
        p.curves_id[k] = id;
        const Curve& cv = curves[std::abs(id)];
        copy_name(p.curves_name[k], cv.name);
        // A curve is listed from its starting node up to, but not including, its end node. Nodes
        // 10, 11, 12 run forwards, then 14, 13, 12 run in reverse, give 10, 11, 12, 13, and the
        // next curve brings 14. The loop thus closes without a repeated corner.
        if (id > 0)
            for (int q = 1; q <= cv.num_nodes - 1; ++q)
                p.points_id[++m] = cv.nodes_id[q];
        else
            for (int q = cv.num_nodes; q >= 2; --q)
                p.points_id[++m] = cv.nodes_id[q];
    }
    p.num_points = m;
    return true;
}

// The hole from one connector's corner to the other's: backwards from `back_from` down to
// `back_to` when the hole turns as the outer boundary does, else forwards from `fwd_from` up
// to the curve before `fwd_to`.
bool walk_hole(const Hole& hole, bool backwards, int back_from, int back_to, int fwd_from, int fwd_to, int limit,
               std::vector<int>& ids, const char* back_error, const char* fwd_error, const char* count_format,
               bool count_line)
{
    const int neih = hole.num_curves;
    // The limit applies to the curves added here and not to what the list already held.
    const size_t before = ids.size();
    if (backwards) {
        // Includes back_to, as the test comes after the push. On a hole of 4 curves, from 1 back
        // to 3 gives -1, -4, -3; equal ends give a single curve.
        for (int k = back_from;; k = prev_of(k, neih)) {
            ids.push_back(-hole.curves_id[k]);
            if (k == back_to)
                break;
            // Stops the walk if back_to is never met, which would otherwise circle the hole
            // without end.
            if (static_cast<int>(ids.size() - before) > limit) {
                print_message(back_error);
                if (count_line)
                    print_formatted(count_format, static_cast<int>(ids.size() - before), neih);
                return false;
            }
        }
    } else {
        // Excludes fwd_to, unlike the backward walk: on a hole of 4 curves, from 3 to 2 gives 3,
        // 4, 1. Equal ends add nothing.
        for (int k = fwd_from; k != fwd_to; k = next_of(k, neih)) {
            ids.push_back(hole.curves_id[k]);
            if (static_cast<int>(ids.size() - before) > limit) {
                print_message(fwd_error);
                if (count_line)
                    print_formatted(count_format, static_cast<int>(ids.size() - before), neih);
                return false;
            }
        }
    }
    return true;
}

// Appends the outer curves from `from` up to the one before `to`, wrapping past the last. Here the
// limit covers the whole list, including the connector and hole curves already in it.
bool walk_outer(const Patch& pt, int from, int to, int limit, std::vector<int>& ids, const char* error)
{
    for (int k = from; k != to; k = next_of(k, pt.num_curves)) {
        ids.push_back(pt.curves_id[k]);
        if (static_cast<int>(ids.size()) >= limit) {
            print_message(error);
            return false;
        }
    }
    return true;
}

// The holes and trees saved from a subregion cut in two (hole `skip` left out) each to the half
// that holds it.
bool hand_out_holes_and_trees(Patch& pi, Patch& pp, const Hole* save_holes, int holes_before, int skip,
                              Tree* save_trees, int trees_before, const Point* new_points, const Curve* curves)
{
    HoleRemovalState& state = hole_removal_state();
    for (int h = 1; h <= holes_before; ++h) {
        // Holes are numbered from 1, so a skip of 0 leaves none out.
        if (h == skip)
            continue;
        int inside_i = 0, inside_p = 0;
        if (!PLANE_P4(pi, save_holes, h, new_points, curves, state.uv, &inside_i)) {
            print_message("Error in MULT_CO2: unsuccessful return from PLANE_P4   (1)\n");
            return false;
        }
        if (!PLANE_P4(pp, save_holes, h, new_points, curves, state.uv, &inside_p)) {
            print_message("Error in MULT_CO2: unsuccessful return from PLANE_P4   (2)\n");
            return false;
        }
        // Equal answers mean that both halves claim the hole or neither does; either way it can't
        // be assigned.
        if (inside_i == inside_p) {
            print_formatted("Error in MULT_CO2: for subregion %s hole %s: \ninside_i=%i inside_nPatch=%i\n", pi.name,
                            save_holes[h].name, inside_i, inside_p);
            if (inside_i == 0)
                print_message("(test point belongs to neither of the new subregions)\n");
            return false;
        }
        Patch& to = inside_i ? pi : pp;
        // Appends after the holes already handed out, so the caller must have zeroed both halves'
        // counts first.
        to.holes[++to.num_holes] = save_holes[h];
        print_formatted("%s inside %s\n", save_holes[h].name, pi.name);
    }
    for (int t = 1; t <= trees_before; ++t) {
        int inside_i = 0, inside_p = 0;
        if (!PLANE_PT(pi, save_trees, t, new_points, curves, state.uv, &inside_i)) {
            print_message("Error in MULT_CO2: unsuccessful return from PLANE_PT   (1)\n");
            return false;
        }
        if (!PLANE_PT(pp, save_trees, t, new_points, curves, state.uv, &inside_p)) {
            print_message("Error in MULT_CO2: unsuccessful return from PLANE_PT   (2)\n");
            return false;
        }
        // Trees follow the same rule as holes, exactly one half must hold them, but the two ways
        // of failing have separate messages.
        if (inside_i && inside_p) {
            print_message("Internal error(MULT_CO2): after PLANE_PT:\n both inside_i && inside_nPatch are TRUE (must be "
                          "either or)\n");
            return false;
        }
        if (!inside_i && !inside_p) {
            print_formatted("Error in MULT_CO2: for subregion %s tree %s: \ninside_i=%i inside_nPatch=%i\n", pi.name,
                            save_trees[t].name, inside_i, inside_p);
            print_message("(test point belongs to neither of the new subregions)\n");
            return false;
        }
        Patch& to = inside_i ? pi : pp;
        // Checked before the copy, so the tree array isn't written past its limit.
        if (++to.num_trees > MAX_TREES_PER_SUBREGION) {
            print_formatted("Increase MAX_TREES_PER_SUBREGION(currently=%i)\n", MAX_TREES_PER_SUBREGION);
            return false;
        }
        to.trees[to.num_trees] = save_trees[t];
        print_formatted("%s inside %s\n", save_trees[t].name, pi.name);
    }
    return true;
}

}  // namespace

// Patch i becomes one half and a new patch at the end of the table the other. Both connectors run
// from the hole to the outer boundary, c1 to corner ib1 and c2 to ib2, and appear in both halves
// with opposite signs, so the two loops turn the same way. Hole j dissolves into the boundaries.
// Returns 0 after a message.
int divide_PLANE_to_two_parts(int i, int j, const Hole* save_holes, Tree* save_trees, int* /*num_points*/,
                              Point* new_points, int* num_patches, Patch* patches, const Curve* curves, int km1_1,
                              int k1, int c1, int c2, int km1_2, int k2, int ib1, int ib2)
{
    HoleRemovalState& state = hole_removal_state();
    Patch& pi = patches[i];
    // Noted now because patch i's own counts are cleared before the saved holes and trees are
    // handed out.
    const int holes_before = pi.num_holes, trees_before = pi.num_trees;
    if (std::strlen(curves[c1].name) < 2) {
        print_formatted("MULT_CO2 input error: 1st connector curve[%i].name='%s' <2\n", c1, curves[c1].name);
        print_message("\nLeaving MULT_CO2\n");
        return 0;
    }
    if (std::strlen(curves[c2].name) < 2) {
        print_formatted("MULT_CO2 input error: 2nd connector curve[%i].name='%s' <2\n", c2, curves[c2].name);
        print_message("\nLeaving MULT_CO2\n");
        return 0;
    }
    // Tested before the count is raised, so a full table is left as it was.
    if (*num_patches + 1 > MAX_SUBREGIONS) {
        print_formatted("Increase MAX_SUBREGIONS (currently=%i)\n   (a subregion split to remove hole %s of %s)\n",
                        MAX_SUBREGIONS, pi.holes[j].name, pi.name);
        return 0;
    }
    const int p = ++*num_patches;
    Patch& pp = patches[p];
    char name[32];
    std::snprintf(name, sizeof name, "Rpa%05i", p % 100000);
    start_split_piece(pp, pi, p, name);
    // The coefficients are the cross product of two of the outline's chords: a plane of no
    // normal is judged against the model's size squared, so that a part drawn a thousand times
    // smaller (in km) is still a plane.
    const double no_normal = SQRT_EPSILON * model_length(1) * model_length(1);
    if (std::fabs(pp.plane[0]) < no_normal && std::fabs(pp.plane[1]) < no_normal && std::fabs(pp.plane[2]) < no_normal) {
        print_formatted("Error in MULT_CO2 input: (a,b,c)=(%g,%g,%g)\n", pp.plane[0], pp.plane[1], pp.plane[2]);
        return 0;
    }
    pp.num_holes = 0;

    const Hole& hole = pi.holes[j];
    const int neih = hole.num_curves, M = pi.num_curves;
    // A normal angle below a quarter turn means that the hole is listed in the same sense as the
    // outer boundary. Its curves must then be taken in reverse for the joined loop to keep one
    // sense.
    const bool backwards = hole.normal_angle < HALF_PI;
    std::vector<int> ids;
    // The new half runs in along c1, around the hole to where c2 starts, out along c2, and along
    // the outer boundary from ib2 back to ib1.
    ids.push_back(-c1);
    if (!walk_hole(hole, backwards, km1_1, k2, k1, k2, backwards ? neih + 3 : neih, ids,
                   "MULT_CO2 internal error (loop1)\n", "MULT_CO2 internal error (loop1a)\n", " nd1=%i  neih=%i\n", true))
        return 0;
    ids.push_back(c2);
    // Ends before curve ib1, at whose starting corner the reversed c1 took off, which closes the
    // loop.
    if (!walk_outer(pi, ib2, ib1, M + neih + 2, ids, "MULT_CO2 internal error (loop2)\n"))
        return 0;
    if (!set_boundary(pp, ids, curves))
        return 0;

    // The other half is put together in a scratch patch, because pi still supplies the outer
    // curves and the hole. Patch i thus stays as it was until both boundaries have been accepted.
    Patch& spare = state.spare();
    spare = pi;
    spare.index = i;
    spare.num_edges = 1;
    spare.num_edges_original = 1;
    ids.clear();
    // The complement of the first loop: the outer curves from ib1 to ib2, in along c2, around the
    // rest of the hole, and out along c1 to the start.
    if (!walk_outer(pi, ib1, ib2, M + neih + 2, ids, "MULT_CO2 internal error (loop3)\n"))
        return 0;
    ids.push_back(-c2);
    // The corners are swapped against the first walk, so the two walks together use the hole's
    // curves once each.
    if (!walk_hole(hole, backwards, km1_2, k1, k2, k1, M + neih + 2, ids, "MULT_CO2 internal error (loop4)\n",
                   "MULT_CO2 internal error (loop4a)\n", " nd2=%i  neih=%i\n", true))
        return 0;
    ids.push_back(c1);
    if (!set_boundary(spare, ids, curves))
        return 0;

    pi = spare;
    // The copy brought along the old counts; zeroing them lets the saved holes and trees be
    // appended from slot 1.
    pi.num_holes = pi.num_trees = 0;
    pp.num_holes = pp.num_trees = 0;

    // Comes last because the inside tests need the finished boundaries of both halves.
    if (!hand_out_holes_and_trees(pi, pp, save_holes, holes_before, j, save_trees, trees_before, new_points, curves))
        return 0;
    return 1;
}

// Cuts a subregion whose boundary passes the same point twice into two loops there, and repeats
// this on the pieces until no corner recurs. Both pieces have fewer curves than the one they came
// from, so the work ends. New pieces are appended to the patch table; returns 0 after a message.
int split_at_pinch_points(int patch, const Point* new_points, int* num_patches, Patch* patches, const Curve* curves)
{
    HoleRemovalState& state = hole_removal_state();
    for (std::vector<int> todo {patch}; !todo.empty();) {
        const int i = todo.back();
        todo.pop_back();
        Patch& pi = patches[i];
        // The split treats the curve list as a single closed loop, so a patch with several edges
        // is passed over.
        if (pi.num_edges != 1)
            continue;
        // The first point the boundary passes a second time, by the curves' corners.
        int first = 0, second = 0;
        // Maps a corner's point number to the position of the curve that has it.
        std::unordered_map<int, int> seen;
        for (int k = 1; k <= pi.num_curves && second == 0; ++k) {
            // emplace keeps the earlier entry when the point is already there, so at->second is
            // the first passage and k the second. Corners 1, 2, 3, 2, 4 give first = 2 and second
            // = 4.
            const auto [at, added] = seen.emplace(corner_point(curves, pi.curves_id[k]), k);
            if (!added)
                first = at->second, second = k;
        }
        if (second == 0)
            continue;
        if (*num_patches + 1 > MAX_SUBREGIONS) {
            print_formatted("Increase MAX_SUBREGIONS (currently=%i)\n   (subregion %s split where its boundary touches "
                            "itself)\n",
                            MAX_SUBREGIONS, pi.name);
            return 0;
        }
        const int p = ++*num_patches;
        Patch& pp = patches[p];
        char name[32];
        std::snprintf(name, sizeof name, "Rpa%05i", p % 100000);
        start_split_piece(pp, pi, p, name);
        std::vector<int> loop, rest;
        // In that example curves 2 and 3 form the closed loop, and 1, 4 and 5 the rest.
        for (int k = 1; k <= pi.num_curves; ++k)
            (k >= first && k < second ? loop : rest).push_back(pi.curves_id[k]);
        // Brings the curve after the cut-out loop to the front, so the rest also begins at the
        // shared point: 1, 4, 5 becomes 4, 5, 1.
        std::rotate(rest.begin(), rest.begin() + (first - 1), rest.end());
        // One element more than the count, as slot 0 goes unused. The copy is needed because pi's
        // list is refilled while the holes are handed out.
        const std::vector<Hole> holes(pi.holes, pi.holes + pi.num_holes + 1);
        const int num_holes = pi.num_holes, num_trees = pi.num_trees;
        // Uses the shared state's tree storage, so whatever its first slots held is overwritten.
        Tree* trees = state.trees();
        for (int t = 1; t <= num_trees; ++t)
            trees[t] = pi.trees[t];
        Patch& spare = state.spare();
        spare = pi;
        // The rest is built in the scratch patch, so pi changes only after both boundaries are
        // accepted.
        if (!set_boundary(pp, loop, curves) || !set_boundary(spare, rest, curves))
            return 0;
        pi = spare;
        pi.num_holes = pi.num_trees = 0;
        // The first curve of the loop starts at the shared point, which is the one to name.
        print_formatted(" Subregion %s touches itself at point %s: cut there into %s and %s.\n", pi.name,
                        new_points[corner_point(curves, loop.front())].name, pi.name, pp.name);
        // No hole was used up by this cut, so none is skipped.
        if (!hand_out_holes_and_trees(pi, pp, holes.data(), num_holes, 0, trees, num_trees, new_points, curves))
            return 0;
        // Either piece may touch itself at yet another point, so both are examined again.
        todo.push_back(i);
        todo.push_back(p);
    }
    return 1;
}

}  // namespace tessaline
