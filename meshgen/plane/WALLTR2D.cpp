// redistribute_trees_after_split: each tree left in a subregion cut along another given to the
// half that holds it.

#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"

namespace tessaline {

int redistribute_trees_after_split(int i, int n, int tree, Patch* patches, int /*num_points*/,
                                   const Point* new_points, const Curve* curves)
{
    TreeRunState& st = tree_run_state();
    for (int t = 1; t <= st.num_saved_trees; ++t) {
        if (t == tree)
            continue;
        int inside_i = 0, inside_n = 0;
        if (!PLANE_PT(patches[i], st.save_trees.get(), t, new_points, curves, st.uv, &inside_i)) {
            print_message("Error in WALLTR_2: unsuccessful return from PLANE_PT   (1)\n");
            return 0;
        }
        if (!PLANE_PT(patches[n], st.save_trees.get(), t, new_points, curves, st.uv, &inside_n)) {
            print_message("Error in WALLTR_2: unsuccessful return from PLANE_PT   (2)\n");
            return 0;
        }
        if (inside_i && inside_n) {
            print_message("Internal error(WALLTR_2): after PLANE_PT:\n both inside_i && inside_nPatch are TRUE (must be "
                          "either or)\n");
            return 0;
        }
        if (!inside_i && !inside_n) {
            print_formatted("Error in WALLTR2D: for subregion %s tree %s: \ninside_i=%i inside_nPatch=%i\n",
                            patches[i].name, st.save_trees[t].name, inside_i, inside_n);
            print_message("(test point belongs to neither of the new subregions)\n");
            return 0;
        }
        Patch& to = inside_i ? patches[i] : patches[n];
        if (to.num_trees + 1 > MAX_TREES_PER_SUBREGION) {
            print_formatted("Increase MAX_TREES_PER_SUBREGION(currently=%i)\n", MAX_TREES_PER_SUBREGION);
            return 0;
        }
        to.trees[++to.num_trees] = st.save_trees[t];
        print_formatted("In WALLTR2D: %s inside %s\n", st.save_trees[t].name, to.name);
    }
    return 1;
}

}  // namespace tessaline
