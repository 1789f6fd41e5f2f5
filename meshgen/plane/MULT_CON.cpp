// MC_planar_processing: every hole of every PLANE subregion removed, one per pass, by cutting
// the subregion in two along the best pair of connectors from the hole to the outer boundary.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"
#include "meshgen/plane/plane_geometry.h"

namespace tessaline {

namespace {

HoleRemovalState state_of_run;

constexpr double CLEARANCE_FACTOR = 0.8;

// Tells the caller how to go on: split means the patch list has changed and must be scanned again,
// next_hole that a later hole of the same patch may still work, failed that the run ends.
enum class HoleStep { split, next_hole, failed };

// One hole of patch i: candidates, their curves, pairs, and the split along the best pair.
HoleStep remove_hole(int i, int j, int* num_points, Point* new_points, int* num_curves, Curve* curves,
                     int* num_patches, Patch* patches, int* last_pair_count)
{
    HoleRemovalState& st = state_of_run;
    // The counts before this cut are the base of all new numbering; the caller's point and curve
    // counts move only after the division has succeeded.
    const int N = *num_points, C = *num_curves;
    int candidates = 0;
    if (!build_possible_connectors(new_points, i, *num_patches, patches, j, curves, &candidates, st)) {
        print_message("Unsuccessful return from build_possible_connectors()\nto MULT_CON\n");
        return HoleStep::failed;
    }
    // Having no candidates ends the run at once, whereas candidates that form no pair let a later
    // hole be tried.
    if (candidates < 1)
        return HoleStep::failed;
    if (!finalize_connector_candidates(&candidates, N, new_points, C, curves, i, num_patches, patches,
                                       CLEARANCE_FACTOR, st)) {
        print_message("Unsuccessful return fromfinalize_connector_candidates()\n");
        return HoleStep::failed;
    }
    int pairs = 0;
    // The pair count is passed out before the result is tested, so the caller's closing message
    // can use it on failure too.
    const int ok = identify_connector_pairs(candidates, &pairs, st);
    *last_pair_count = pairs;
    if (!ok) {
        print_message("Unsuccessful return fromidentify_connector_pairs()\n");
        return HoleStep::failed;
    }
    Patch& pt = patches[i];
    if (pairs < 1) {
        print_formatted("In MULT_CON:  j=%i  num_holes=%i\n", j, pt.num_holes);
        print_formatted("No possible connector pairs \nfrom corner of hole[%i]=%s (patch[%i]=%s)  (Total num_holes "
                        "=%i)\n",
                        j, pt.holes[j].name, i, pt.name, pt.num_holes);
        // With three holes, j = 1 and j = 2 hand over to the next hole; only j = 3 turns the lack
        // of a pair into a failure.
        if (j < pt.num_holes)
            return HoleStep::next_hole;
        print_message("\n");
        return HoleStep::failed;
    }
    // A retried run takes the pair ranked after the ones that failed, as far as the hole has one.
    const int icand = std::min(pairs, 1 + hole_cut.rank);
    // Signals that a further retry would find another pair. With 3 pairs, rank 0 takes pair 1 and
    // sets the flag; rank 5 is clamped to pair 3 and leaves it alone.
    if (pairs > icand)
        hole_cut.alternatives = true;
    ConnectorPair& pair = st.PCP[icand];
    // Both references stay valid even if the second call grows DK, because the vector holds
    // pointers and the candidates themselves do not move.
    const DivisionCandidate& c1 = st.candidate(pair.iconn1);
    const DivisionCandidate& c2 = st.candidate(pair.iconn2);
    const int m1 = c1.num_connector_points, m2 = c2.num_connector_points;
    // Connector points go directly after the existing ones: with N = 100, m1 = 5 and m2 = 3 the
    // first connector gets 101 to 105, the second 106 to 108, and the total is 108.
    pair.num_points_after = N + m1 + m2;
    for (int k = 1; k <= m1; ++k) {
        if (N + k > MAX_NEW_POINTS) {
            print_formatted("Increase MAX_NEW_POINTS (currently %i)   (Y)\n", MAX_NEW_POINTS);
            return HoleStep::failed;
        }
        if (k > MAX_NEW_POINTS_LOCAL_) {
            print_formatted("Increase MAX_NEW_POINTS_LOCAL_ (currently %i)  (5)\n", MAX_NEW_POINTS_LOCAL_);
            return HoleStep::failed;
        }
        Point& p = new_points[N + k];
        p = c1.connector_points[static_cast<size_t>(k)];
        // The name, index and curve are set after the whole-record copy, which would otherwise
        // overwrite them. The third character of the name tells the two connectors' points apart.
        p.name[2] = 'x';
        p.index = N + k;
        p.curve = C + 1;
    }
    for (int k = 1; k <= m2; ++k) {
        if (N + m1 + k > MAX_NEW_POINTS) {
            print_formatted("Increase MAX_NEW_POINTS (currently %i)    (Z)\n", MAX_NEW_POINTS);
            return HoleStep::failed;
        }
        if (k > MAX_NEW_POINTS_LOCAL_) {
            print_formatted("Increase MAX_NEW_POINTS_LOCAL_ (currently %i)   (6)\n", MAX_NEW_POINTS_LOCAL_);
            return HoleStep::failed;
        }
        Point& p = new_points[N + m1 + k];
        p = c2.connector_points[static_cast<size_t>(k)];
        p.name[2] = 'w';
        // Both connectors were generated as the curve after C; the second now is C + 2.
        p.index = N + m1 + k;
        p.curve = C + 2;
    }
    pair.num_curves_after = C + 2;
    if (C + 2 > MAX_CURVES) {
        print_formatted("Increase MAX_CURVES (currently=%i)\n     (detected in MULT_CON)\n", MAX_CURVES);
        return HoleStep::failed;
    }
    // Both curves must be in the table before the division, which receives them only by their
    // numbers C + 1 and C + 2.
    curves[C + 1] = *c1.curve;
    curves[C + 2] = *c2.curve;
    Curve& second = curves[C + 2];
    // Only interior nodes are renumbered, to follow the second connector's shifted points: with N
    // = 100 and m1 = 5, node 2 becomes 106. The first and last nodes keep their ids, as they are
    // existing corners.
    for (int m = 2; m <= second.num_nodes - 1; ++m)
        second.nodes_id[m] = N + m1 + (m - 1);
    char name[32];
    // The remainder keeps the number at five digits, so the name stays at eight characters: curve
    // 7 gives QLc00007 and curve 100003 gives QLc00003.
    std::snprintf(name, sizeof name, "QLc%05i", (C + 2) % 100000);
    copy_name(second.name, name);
    second.index = C + 2;
    // Each row pairs a message with the candidate number and the value it reports, so one loop can
    // test them all.
    const struct {
        const char* format;
        int conn, value;
    } checks[] = {
        {"Out-of-range value: \n    DK[PCP[icand=%i].iconn1=%i].km1_id_curve_prev=%i\n", pair.iconn1, c1.km1_id_curve_prev},
        {"Out-of-range value: \n    DK[PCP[icand=%i].iconn1=%i].k_id_curve=%i\n", pair.iconn1, c1.k_id_curve},
        {"Out-of-range value: \n    DK[PCP[icand=%i].iconn2=%i].km1_id_curve_prev=%i\n", pair.iconn2, c2.km1_id_curve_prev},
        {"Out-of-range value: \n    DK[PCP[icand=%i].iconn2=%i].k_id_curve=%i\n", pair.iconn2, c2.k_id_curve},
        {"Out-of-range value: \n    DK[PCP[icand=%i].iconn1=%i].n_ibound_curve=%i\n", pair.iconn1, c1.n_ibound_curve},
        {"Out-of-range value: \n    DK[PCP[icand=%i].iconn2=%i].n_ibound_curve=%i\n", pair.iconn2, c2.n_ibound_curve},
    };
    for (const auto& check : checks)
        if (std::abs(check.value) > C) {
            print_formatted(check.format, icand, check.conn, check.value);
            return HoleStep::failed;
        }
    // The point total goes in by pointer and is read back below, so the caller receives whatever
    // value the division leaves there.
    if (!divide_PLANE_to_two_parts(i, j, st.save_holes.data(), st.trees(), &pair.num_points_after, new_points,
                                   num_patches, patches, curves, c1.km1_id_curve_prev, c1.k_id_curve, C + 1, C + 2,
                                   c2.km1_id_curve_prev, c2.k_id_curve, c1.n_ibound_curve, c2.n_ibound_curve)) {
        print_formatted("icand=%i:  Unsuccesful return from divide_PLANE_to_two_parts()\ninto MC_planar_processing().\n",
                        icand);
        return HoleStep::failed;
    }
    *num_points = pair.num_points_after;
    *num_curves = C + 2;
    // The last patch is taken as the other half of the cut. Its index is saved first because the
    // first pinch split may append patches and move *num_patches on.
    const int other = *num_patches;
    if (!split_at_pinch_points(i, new_points, num_patches, patches, curves) ||
        !split_at_pinch_points(other, new_points, num_patches, patches, curves))
        return HoleStep::failed;
    return HoleStep::split;
}

// Measures between the start corners of two signed curves, so the sign of an id decides which end
// is used.
double corner_distance(const Point* new_points, const Curve* curves, int a, int b)
{
    return (Vec3::of(new_points[corner_point(curves, a)]) - Vec3::of(new_points[corner_point(curves, b)])).length();
}

}  // namespace

HoleRemovalState& hole_removal_state() { return state_of_run; }

// Entries are created up to and including k: asking for 3 on an empty list makes four, with slot 0
// unused. A candidate that already exists is returned with its old contents.
DivisionCandidate& HoleRemovalState::candidate(int k)
{
    while (static_cast<int>(DK.size()) <= k)
        DK.push_back(std::make_unique<DivisionCandidate>());
    return *DK[static_cast<size_t>(k)];
}

Tree* HoleRemovalState::trees()
{
    // Allocated on first use and kept until reset(). The caller checks num_trees against
    // MAX_TREES_PER_SUBREGION before copying, which keeps the 1-based copy inside the array.
    if (!save_trees)
        save_trees.reset(new Tree[MAX_TREES_PER_SUBREGION + 10]);
    return save_trees.get();
}

Patch& HoleRemovalState::spare()
{
    if (!spare_patch)
        spare_patch = std::make_unique<Patch>();
    return *spare_patch;
}

// Clearing alone would keep the vectors' capacity, so each is also asked to shrink. The
// coincidence cache goes too, so that buckets built from one run's points do not serve another.
void HoleRemovalState::reset()
{
    reset_coincidence_cache();
    DK.clear();
    DK.shrink_to_fit();
    PCP.clear();
    PCP.shrink_to_fit();
    save_holes.clear();
    save_holes.shrink_to_fit();
    save_trees.reset();
    spare_patch.reset();
    uv.clear();
    uv.shrink_to_fit();
}

// Checks the input, notes which subregions have holes, then repeats a scan that cuts one hole at a
// time until a full pass makes no cut. Returns 0 on bad data or a failed cut; points, curves and
// patches from cuts already made stay in place.
int MC_planar_processing(int* num_points, Point* new_points, int* num_curves, Curve* curves, int* num_patches,
                         Patch* patches, int* all_holes_processed)
{
    HoleRemovalState& st = state_of_run;
    st.reset();
    int result = 1;
    // Stays 0 if the run fails before any pairs are counted, and then the step size advice is
    // printed as well.
    int last_pair_count = 0;
    *all_holes_processed = 0;
    // A hole left in a subregion of another type would be meshed over without a word.
    for (int i = 1; i <= *num_patches; ++i)
        if (patches[i].type != PATCH_PLANE && patches[i].num_holes > 0) {
            print_formatted("Input data error: subregion %s has hole %s,\n    but holes are allowed in PLANE "
                            "subregions only.\n",
                            patches[i].name, patches[i].holes[1].name);
            return 0;
        }
    bool any = false;
    for (int i = 1; i <= *num_patches && !any; ++i) {
        if (patches[i].num_holes < 0) {
            print_formatted("Data error (MULT_CON): for subregion[%i] (%s) num_holes=%i<0\n", i, patches[i].name,
                            patches[i].num_holes);
            return 0;
        }
        any = patches[i].num_holes > 0;
    }
    // Without holes there is nothing to cut, and hole_cut is left untouched.
    if (!any) {
        *all_holes_processed = 1;
        return 1;
    }
    // Names are recorded before any cutting, since the cuts add pieces with names of their own;
    // the original name is preferred where there is one.
    for (int i = 1; i <= *num_patches; ++i)
        if (patches[i].num_holes > 0)
            hole_cut.holed.emplace_back(patches[i].name_original[0] != '\0' ? patches[i].name_original
                                                                            : patches[i].name);
    try {
        // A split changes the patch list and the holes of the patch just cut, so the scan starts
        // again from patch 1 after each one.
        for (bool split_done = true; split_done && result == 1;) {
            split_done = false;
            for (int i = 1; i <= *num_patches && !split_done && result == 1; ++i) {
                Patch& pt = patches[i];
                if (pt.type != PATCH_PLANE)
                    continue;
                if (pt.num_trees > MAX_TREES_PER_SUBREGION) {
                    print_formatted("Increase MAX_TREES_PER_SUBREGION (currently =%i)\n", MAX_TREES_PER_SUBREGION);
                    result = 0;
                    break;
                }
                if (pt.num_holes < 1)
                    continue;
                double nx = 0, ny = 0, nz = 0;
                // The vector is computed from the outer boundary and then used to order the curves
                // of the holes, so this call must come first.
                if (!sequnce_unit_vector(pt.num_curves, pt.curves_id, new_points, curves, &nx, &ny, &nz)) {
                    result = 0;
                    break;
                }
                if (!restore_correct_order_of_curves_for_all_holes(i, patches, curves, new_points, nx, ny, nz)) {
                    print_message("Unsuccessful return from \n   restore_correct_order_of_curves_for_all_holes()\n   "
                                  "into MC_planar_processing().\n");
                    result = 0;
                    break;
                }
                // A hole's distance is the smallest between its corners and the outer corners;
                // points along the edges are not considered. Four corners on each side mean 16
                // distances, and 1e32 is just a start value that a real distance replaces.
                for (int h = 1; h <= pt.num_holes; ++h) {
                    Hole& hole = pt.holes[h];
                    hole.boundary_distance = 1e32;
                    for (int k = 1; k <= hole.num_curves; ++k)
                        for (int l = 1; l <= pt.num_curves; ++l) {
                            double d = corner_distance(new_points, curves, hole.curves_id[k], pt.curves_id[l]);
                            if (d < hole.boundary_distance)
                                hole.boundary_distance = d;
                        }
                }
                // A bubble sort puts the hole nearest the outer boundary first: distances 5, 2, 9
                // become 2, 5, 9. The strict comparison keeps equal holes in place and lets the
                // loop end.
                for (bool swapped = true; swapped;) {
                    swapped = false;
                    for (int h = 1; h < pt.num_holes; ++h)
                        if (pt.holes[h].boundary_distance > pt.holes[h + 1].boundary_distance) {
                            std::swap(pt.holes[h], pt.holes[h + 1]);
                            swapped = true;
                        }
                }
                // The copies are taken after sorting, so hole j has the same index in both lists.
                // The division reads from them while it is rewriting the patch.
                st.save_holes.assign(static_cast<size_t>(pt.num_holes) + 2, Hole{});
                for (int h = 1; h <= pt.num_holes; ++h)
                    st.save_holes[static_cast<size_t>(h)] = pt.holes[h];
                Tree* saved_trees = st.trees();
                for (int t = 1; t <= pt.num_trees; ++t)
                    saved_trees[t] = pt.trees[t];
                // At most one hole is cut here. After a split the hole list in pt is no longer the
                // one this loop started with, so the loop stops and the scan restarts.
                for (int j = 1; j <= pt.num_holes; ++j) {
                    HoleStep step = remove_hole(i, j, num_points, new_points, num_curves, curves, num_patches, patches,
                                                &last_pair_count);
                    if (step == HoleStep::next_hole)
                        continue;
                    if (step == HoleStep::failed)
                        result = 0;
                    else
                        split_done = true;
                    break;
                }
                st.save_holes.clear();
            }
        }
    } catch (const std::bad_alloc&) {
        print_message("Not enough RAM for save_holes[] in MULT_CON\n");
        result = 0;
    }
    st.reset();
    if (result == 1) {
        *all_holes_processed = 1;
        for (int i = 1; i <= *num_patches; ++i)
            if (patches[i].num_holes > 1)
                *all_holes_processed = 0;
        return 1;
    }
    // Marks a failure during the cutting itself; the input errors above return earlier and do not
    // set it.
    hole_cut.failed_at_holes = true;
    if (last_pair_count < 1) {
        print_formatted("Unsuccessful completion of MC_planar_processing():\n   num_possible_connector_pairs=%i\n",
                        last_pair_count);
        print_message("Consider step size variations.\n");
    }
    return 0;
}

}  // namespace tessaline
