// loop_tree: the chain being cut walked from its first curve to its last through the first
// neighbour of each joint, its curves appended to the new subregion in their sense of travel.

#include <cstdlib>

#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"

namespace tessaline {

int loop_tree(Patch* /*patches*/, int /*new_patch*/, int patch, int tree)
{
    TreeRunState& st = tree_run_state();
    const Tree& t = st.save_trees[tree];
    const char* steps_message = "Internal error: number of steps in the 'loop_tree'\n  exceeds the number of curves in the tree\n";
    int steps = 1;
    if (t.num_curves < 1) {
        print_message(steps_message);
        return 0;
    }
    int ic_prev = st.icstart;
    for (;;) {
        if (std::abs(ic_prev) > t.num_curves || std::abs(ic_prev) >= t.curve_slots()) {
            print_message("Internal error in WALLTR2L:\n");
            print_formatted(" (abs(ic_prev)=%i) > (Patch_i_jtree->num_curves=%i)\n", std::abs(ic_prev), t.num_curves);
            return 0;
        }
        if (ic_prev == 0) {
            print_formatted("Error: ic_new=%i\n", ic_prev);
            return 0;
        }
        const TreeCurveEnd& far = ic_prev > 0 ? t.curve_end_data[ic_prev] : t.curve_start_data[-ic_prev];
        const int icur_global = far.neis[1];
        if (icur_global == 0) {
            print_formatted("Internal error in WALLTR2L: icur_global=%i (ic_prev=%i)\n", icur_global, ic_prev);
            return 0;
        }
        int iu = 0;
        for (int k = 1; k <= t.num_curves && k < t.curve_slots() && iu == 0; ++k)
            if (std::abs(t.id_curves_in_tree[k]) == std::abs(icur_global))
                iu = k;
        if (iu == 0) {
            print_formatted("Internal error in WALLTR_2:\n iu(=%i)>patches[i=%i].trees[jtree=%i].num_curves(=%i)\n",
                            t.num_curves + 1, patch, tree, t.num_curves);
            return 0;
        }
        const int c = std::abs(t.id_curves_in_tree[iu]);
        if (far.neis_end[1] != NEIGHBOUR_AT_FIRST_POINT)
            iu = -iu;
        st.new_ids.push_back(iu > 0 ? c : -c);
        if (std::abs(iu) == std::abs(st.icend))
            return 1;
        if (++steps > t.num_curves) {
            print_message(steps_message);
            return 0;
        }
        ic_prev = iu;
    }
}

}  // namespace tessaline
