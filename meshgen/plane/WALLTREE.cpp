// internal_segments_and_curves_processing: every tree of every subregion split into chains,
// its free ends linked to the boundary by connectors, and its subregion cut along it.

#include <algorithm>
#include <cstdlib>
#include <new>

#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"

namespace tessaline {

namespace {

TreeRunState state_of_run;

constexpr double FIRST_ACCEPTABLE_ANGLE = 1.3962634015954636;  // 80 degrees
constexpr int MAX_I_DO = 100000;
constexpr int MAX_PASSES = 10000;

bool ends_curve(const Curve& cv, int point) { return cv.nodes_id[1] == point || cv.nodes_id[cv.num_nodes] == point; }

bool touches_hole(const Patch& pt, const Tree& t, const Curve* curves)
{
    for (int k = 1; k <= t.num_curves && k < t.curve_slots(); ++k) {
        const int c = std::abs(t.id_curves_in_tree[k]);
        if (c == 0)
            continue;
        for (int h = 1; h <= pt.num_holes; ++h)
            for (int m = 1; m <= pt.holes[h].num_curves; ++m) {
                const Curve& hc = curves[std::abs(pt.holes[h].curves_id[m])];
                if (ends_curve(hc, curves[c].nodes_id[1]) || ends_curve(hc, curves[c].nodes_id[curves[c].num_nodes]))
                    return true;
            }
    }
    return false;
}

bool on_patch_curve(const Patch& pt, int point, const Curve* curves)
{
    for (int k = 1; k <= pt.num_curves; ++k)
        if (ends_curve(curves[std::abs(pt.curves_id[k])], point))
            return true;
    return false;
}

bool on_other_tree(const Patch& pt, int tree, int point, const Curve* curves)
{
    for (int t = 1; t <= pt.num_trees; ++t) {
        if (t == tree)
            continue;
        const Tree& o = pt.trees[t];
        for (int k = 1; k <= o.num_curves && k < o.curve_slots(); ++k)
            if (o.id_curves_in_tree[k] != 0 && ends_curve(curves[std::abs(o.id_curves_in_tree[k])], point))
                return true;
    }
    return false;
}

void reset_examined(Tree& t)
{
    for (int k = 1; k <= t.num_curves && k < t.curve_slots(); ++k) {
        if (t.curve_start_data[k].nneis == END_EXAMINED)
            t.curve_start_data[k].nneis = 0;
        if (t.curve_end_data[k].nneis == END_EXAMINED)
            t.curve_end_data[k].nneis = 0;
    }
}

bool any_tree(int num_patches, const Patch* patches)
{
    for (int i = 1; i <= num_patches; ++i)
        if (patches[i].num_trees > 0)
            return true;
    return false;
}

enum class Loop { done, waits, failed };

// Sub-step 4: connectors from every free end, sweep after sweep while a sweep examines an end.
Loop connector_loop(int i, int j, int* num_points, Point* new_points, int* num_curves, Curve* curves,
                    int* num_patches, Patch* patches, int* i_do_out)
{
    TreeRunState& st = state_of_run;
    int i_do = 0;
    for (bool examined = true; examined;) {
        ++i_do;
        print_formatted(" WALLTREE: running 'do' loop iteration i_do=%i\n", i_do);
        if (i_do > MAX_I_DO) {
            print_formatted("i_do=%i too large. Report to Varrowen.\n", i_do);
            return Loop::failed;
        }
        examined = false;
        Tree& t = patches[i].trees[j];
        if (t.num_curves == 0)
            break;
        for (int w = 1; w <= t.num_curves && w < t.curve_slots(); ++w) {
            const int c = std::abs(t.id_curves_in_tree[w]);
            for (int end = 0; end < 2; ++end) {
                TreeCurveEnd& rec = end == 0 ? t.curve_start_data[w] : t.curve_end_data[w];
                if (rec.nneis != 0 || c == 0)
                    continue;
                rec.nneis = END_EXAMINED;
                examined = true;
                const int first = curves[c].nodes_id[1], last = curves[c].nodes_id[curves[c].num_nodes];
                const int P = end == 0 ? first : last, Q = end == 0 ? last : first;
                if (on_patch_curve(patches[i], P, curves) || on_other_tree(patches[i], j, P, curves))
                    continue;
                print_message(end == 0 ? "First call to boundary_loop_search():\n"
                                       : "Second call to boundary_loop_search():\n");
                int built = 0;
                if (!boundary_loop_search(end + 1, num_points, new_points, end == 0 ? c : -c, w, num_curves, curves, i,
                                          num_patches, patches, j, P, Q, FIRST_ACCEPTABLE_ANGLE, st.iter_length,
                                          &built)) {
                    print_message("Unsuccessful return from boundary_loop_search()\n (file WALLTREE)\n");
                    reset_examined(t);
                    *i_do_out = i_do;
                    return Loop::waits;
                }
            }
        }
    }
    *i_do_out = i_do;
    return Loop::done;
}

int process(int* num_points, Point* new_points, int* num_curves, Curve* curves, int* num_patches, Patch* patches,
            int* all_trees_processed)
{
    TreeRunState& st = state_of_run;
    print_message("\n\n\n\n\nWALLTREE entered\n");
    *all_trees_processed = 0;
    // A tree in a curved subregion would cut it into pieces that no curved mesher takes.
    for (int i = 1; i <= *num_patches; ++i)
        if (patches[i].type != PATCH_PLANE && patches[i].num_trees > 0) {
            print_formatted("Input data error: subregion %s has tree %s,\n    but trees are allowed in PLANE "
                            "subregions only.\n",
                            patches[i].name, patches[i].trees[1].name);
            return 0;
        }
    if (!any_tree(*num_patches, patches)) {
        *all_trees_processed = 1;
        return 1;
    }
    if (!walltr_0(num_curves, curves, num_patches, patches)) {
        print_message("Unsuccessful return from walltr_0()\n");
        return 0;
    }
    bool deferred = false;
    int passes = 0;
    st.iter_length = 2;
    for (;;) {
        const int patches_before = *num_patches;
        for (int i = 1; i <= *num_patches; ++i) {
            for (int j = 1; j <= patches[i].num_trees; ++j) {
                Tree& t = patches[i].trees[j];
                if (touches_hole(patches[i], t, curves))
                    continue;
                if (t.num_curves >= 3 && t.name[1] != 'n') {
                    if (!branching_trees_common_case(i, new_points, patches, curves, j))
                        return 0;
                    print_message("Back from WALLTRB1 into WALLTREE\n");
                } else if (t.name[1] == 'n' && t.num_curves >= 3) {
                    if (t.work_state < 1) {
                        print_formatted("Error in WALLTREE: patch[%i]=%s tree[%i]=%s ipstart=%i\n", i, patches[i].name,
                                        j, t.name, t.work_state);
                        return 0;
                    }
                    if (!on_patch_curve(patches[i], t.work_state, curves)) {
                        deferred = true;
                        continue;
                    }
                }
                int i_do = 0;
                const Loop loop =
                    connector_loop(i, j, num_points, new_points, num_curves, curves, num_patches, patches, &i_do);
                if (loop == Loop::failed)
                    return 0;
                if (loop == Loop::waits)
                    continue;
                print_formatted("WALLTREE: 'do' loop complete in %i steps\n", i_do);
                Tree& cut = patches[i].trees[j];
                reset_examined(cut);
                for (int m = 1; m <= cut.num_curves && m < cut.curve_slots(); ++m)
                    if (cut.curve_end_data[m].boundary_point == 0 && cut.curve_start_data[m].nneis == 0 &&
                        cut.curve_end_data[m].nneis == 0)
                        cut.curve_start_data[m].nneis = cut.curve_end_data[m].nneis = END_ALONE;
                print_message("\nRight before WALLTR_2:\n\n");
                if (!walltr_2(i, j, num_points, new_points, num_curves, curves, num_patches, patches)) {
                    print_message("Unsuccessful (returning from WALLTR_2 to WALLTREE)\n");
                    return 0;
                }
            }
        }
        if (!any_tree(*num_patches, patches)) {
            *all_trees_processed = deferred ? 0 : 1;
            return 1;
        }
        if (++passes > MAX_PASSES) {
            print_message("Too many unprocessed trees in WALLTREE\n supposedly an internal error\n");
            return 0;
        }
        if (*num_patches == patches_before && st.iter_length > 2) {
            *all_trees_processed = 0;
            return 1;
        }
        st.iter_length = std::min(st.iter_length + 1, 3);
    }
}

}  // namespace

TreeRunState& tree_run_state() { return state_of_run; }

Tree& TreeRunState::work_tree()
{
    if (!tree_being_separated)
        tree_being_separated = std::make_unique<Tree>();
    return *tree_being_separated;
}

Patch& TreeRunState::work_patch()
{
    if (!Patwrk)
        Patwrk = std::make_unique<Patch>();
    return *Patwrk;
}

void TreeRunState::release_split()
{
    save_holes.clear();
    save_holes.shrink_to_fit();
    save_trees.reset();
    num_saved_trees = 0;
    new_ids.clear();
}

void TreeRunState::reset()
{
    release_split();
    iter_length = 2;
    tree_being_separated.reset();
    sequence_being_built = nullptr;
    index_of_tree_separation_iteration = 0;
    Patwrk.reset();
    uv.clear();
    uv.shrink_to_fit();
    icstart = icend = chain_curves = first_taken = last_taken = 0;
    wrapped = false;
}

int internal_segments_and_curves_processing(int* num_points, Point* new_points, int* num_curves, Curve* curves,
                                            int* num_patches, Patch* patches, int* all_trees_processed)
{
    int result = 0;
    try {
        result = process(num_points, new_points, num_curves, curves, num_patches, patches, all_trees_processed);
    } catch (const std::bad_alloc&) {
        print_message("Not enough memory for the trees' work records in WALLTREE\n");
        result = 0;
    }
    state_of_run.release_split();
    print_message("Leaving WALLTREE\n");
    return result;
}

}  // namespace tessaline
