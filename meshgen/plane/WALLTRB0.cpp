// branching_trees_common_case: a tree that may branch split into chains: the first runs from a
// free end through the joints to another free end and keeps the tree's slot; every branch left
// at a joint becomes a chain of its own ("Tn..."), starting at that joint.

#include <cstdio>
#include <cstring>
#include <utility>

#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"

namespace tessaline {

namespace {

constexpr int MAX_WALK_STEPS = 20000;

void closed_loop_message()
{
    print_message("\n\n*******************************************\n");
    print_message("Possible input data error: check if the model input data contains closed loop(s) or unconnected "
                  "curves defined as trees.\n");
    print_message("*******************************************\n\n");
}

void empty_positions(Tree& t)
{
    for (int k = 1; k <= t.num_curves && k < t.curve_slots(); ++k) {
        t.curves_name[k][0] = '\0';
        t.id_curves_in_tree[k] = 0;
        t.curve_start_data[k].nneis = END_EXAMINED;
        t.curve_end_data[k].nneis = END_EXAMINED;
    }
}

// Puts `curve` first in the record when it is listed there; false when it is not.
bool bring_first(TreeCurveEnd& rec, int curve)
{
    if (rec.nneis >= 1 && rec.neis[1] == curve)
        return true;
    for (int e = 2; e <= rec.nneis && e <= MAX_NEIGHBOURS_FOR_CURVE_IN_TREE; ++e)
        if (rec.neis[e] == curve) {
            std::swap(rec.neis[1], rec.neis[e]);
            std::swap(rec.neis_end[1], rec.neis_end[e]);
            return true;
        }
    return false;
}

int unused_position(const Tree& w, int curve)
{
    for (int k = 1; k <= w.num_curves && k < w.curve_slots(); ++k)
        if (w.curves_name[k][0] != '\0' && w.id_curves_in_tree[k] == curve && curve != 0)
            return k;
    return 0;
}

bool any_unused(const Tree& w)
{
    for (int k = 1; k <= w.num_curves && k < w.curve_slots(); ++k)
        if (w.curves_name[k][0] != '\0' && w.id_curves_in_tree[k] != 0)
            return true;
    return false;
}

int decompose(int i, const Point* new_points, Patch* patches, const Curve* curves, int j)
{
    TreeRunState& st = tree_run_state();
    Patch& pt = patches[i];
    Tree& w = st.work_tree();
    w = pt.trees[j];
    empty_positions(pt.trees[j]);
    const int t0 = pt.num_trees;
    const int n = w.num_curves < w.curve_slots() ? w.num_curves : w.curve_slots() - 1;
    int chains = 0;
    int steps = 0;
    for (int c = 1;; ++c) {
        st.index_of_tree_separation_iteration = c;
        print_formatted("index_of_tree_separation_iteration=%i\n", c);
        int k = 0, start_point = 0;
        bool forward = true;
        for (int q = 1; q <= n && k == 0; ++q) {
            if (w.curves_name[q][0] == '\0') {
                w.curve_start_data[q].nneis = w.curve_end_data[q].nneis = END_EXAMINED;
                continue;
            }
            const int cq = w.id_curves_in_tree[q];
            auto starts_here = [&](TreeCurveEnd& rec) {
                if (cq == 0)
                    return false;
                if (c == 1)
                    return rec.nneis == 0;
                if (rec.nneis != END_STARTS_CHAIN)
                    return false;
                rec.nneis = 0;
                return true;
            };
            if (starts_here(w.curve_start_data[q])) {
                k = q;
                forward = true;
                start_point = curves[cq].nodes_id[1];
            } else if (starts_here(w.curve_end_data[q])) {
                k = q;
                forward = false;
                start_point = curves[cq].nodes_id[curves[cq].num_nodes];
            }
        }
        if (k == 0) {
            // Curves left with no free end to start from: a closed loop, or curves cut off from
            // every free end. There is no way on.
            print_formatted("Tree '%s' has been fully processed.\n", w.name);
            closed_loop_message();
            return 0;
        }
        ++chains;
        Tree* slot = &pt.trees[j];
        if (c > 1) {
            const int s = t0 + c - 1;
            if (s > MAX_TREES_PER_SUBREGION) {
                print_formatted("Increase MAX_TREES_PER_SUBREGION(currenlt=%i)  (A)\n", MAX_TREES_PER_SUBREGION);
                return 0;
            }
            slot = &pt.trees[s];
            slot->num_curves = w.num_curves;
            slot->index = s;
            char name[32];
            std::snprintf(name, sizeof name, "Tn%06i", s % 1000000);
            copy_name(slot->name, name);
            slot->work_state = 0;
            empty_positions(*slot);
        }
        st.sequence_being_built = slot;
        print_formatted("In WALLTRB0: sequence_being_built->tree_name=%s   ipstart=%i  %s\n", slot->name, start_point,
                        new_points[start_point].name);
        for (;;) {
            if (++steps > MAX_WALK_STEPS) {
                closed_loop_message();
                return 0;
            }
            TreeCurveEnd& far = forward ? w.curve_end_data[k] : w.curve_start_data[k];
            const bool last = far.nneis == 0;
            if (last)
                slot->work_state = start_point;
            copy_name(slot->curves_name[k], w.curves_name[k]);
            slot->id_curves_in_tree[k] = w.id_curves_in_tree[k];
            for (int end = 0; end < 2; ++end) {
                const TreeCurveEnd& from = end == 0 ? w.curve_start_data[k] : w.curve_end_data[k];
                TreeCurveEnd& to = end == 0 ? slot->curve_start_data[k] : slot->curve_end_data[k];
                to = TreeCurveEnd{};
                if (from.nneis > 0) {
                    to = from;
                    to.nneis = 1;
                }
            }
            const int current = w.id_curves_in_tree[k];
            const int nn = far.nneis;
            int positions[MAX_NEIGHBOURS_FOR_CURVE_IN_TREE + 1] = {0};
            for (int e = 1; e <= nn && e <= MAX_NEIGHBOURS_FOR_CURVE_IN_TREE; ++e)
                positions[e] = unused_position(w, far.neis[e]);
            if (nn > 1) {
                for (int e = 1; e <= nn && e <= MAX_NEIGHBOURS_FOR_CURVE_IN_TREE; ++e) {
                    const int p = positions[e];
                    if (p == 0)
                        continue;
                    if (!bring_first(w.curve_start_data[p], current))
                        bring_first(w.curve_end_data[p], current);
                }
                for (int e = 2; e <= nn && e <= MAX_NEIGHBOURS_FOR_CURVE_IN_TREE; ++e) {
                    const int p = positions[e];
                    if (p == 0)
                        continue;
                    if (far.neis_end[e] == NEIGHBOUR_AT_FIRST_POINT)
                        w.curve_start_data[p].nneis = END_STARTS_CHAIN;
                    else
                        w.curve_end_data[p].nneis = END_STARTS_CHAIN;
                }
            }
            const TreeCurveEnd slot_far = forward ? slot->curve_end_data[k] : slot->curve_start_data[k];
            w.curves_name[k][0] = '\0';
            w.id_curves_in_tree[k] = 0;
            w.curve_start_data[k].nneis = w.curve_end_data[k].nneis = END_EXAMINED;
            if (last)
                break;
            if (positions[1] == 0) {
                // The way on leads back to a curve already walked.
                closed_loop_message();
                return 0;
            }
            forward = slot_far.neis_end[1] == NEIGHBOUR_AT_FIRST_POINT;
            k = positions[1];
        }
        if (!any_unused(w))
            break;
    }
    pt.num_trees = t0 + chains - 1;
    for (int t = 1; t <= pt.num_trees; ++t) {
        Tree& tree = pt.trees[t];
        for (int k = 1; k <= tree.num_curves && k < tree.curve_slots(); ++k) {
            if (tree.id_curves_in_tree[k] != 0)
                continue;
            for (TreeCurveEnd* rec : {&tree.curve_start_data[k], &tree.curve_end_data[k]}) {
                if (rec->nneis == END_EXAMINED)
                    rec->nneis = END_EMPTY_SLOT;
                rec->neis[1] = rec->neis[2] = 0;
                rec->neis_end[1] = rec->neis_end[2] = 0;
            }
        }
    }
    return 1;
}

}  // namespace

int branching_trees_common_case(int i, const Point* new_points, Patch* patches, const Curve* curves, int j)
{
    print_formatted("\n** Entered WALLTRB0 (branching_trees_common_case): tree j=%i\n", j);
    const int result = decompose(i, new_points, patches, curves, j);
    print_message("Exit from WALLTRB0\n");
    return result;
}

}  // namespace tessaline
