// rebuild_split_remainder: the subregion cut along a tree becomes the rest: the chain
// reversed and the boundary curves that the new subregion did not take.

#include <vector>

#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"

namespace tessaline {

namespace {

int rebuild(int i, Patch* patches, const Curve* curves)
{
    TreeRunState& st = tree_run_state();
    const Patch& pi = patches[i];
    Patch& w = st.work_patch();
    copy_name(w.name, pi.name);
    copy_name(w.name_original, pi.name_original);
    w.type = pi.type;
    w.ref = pi.ref;
    for (int a = 0; a < 3; ++a)
        w.axis_cos[a] = pi.axis_cos[a];
    for (int a = 0; a < 4; ++a)
        w.plane[a] = pi.plane[a];
    w.preprocessed_mark = pi.preprocessed_mark;
    w.num_edges = w.num_edges_original = 1;
    w.index = i;
    w.num_curves = 0;
    w.num_holes = w.num_trees = 0;
    std::vector<int> ids;
    for (int k = st.chain_curves; k >= 1; --k)
        ids.push_back(-st.new_ids[static_cast<size_t>(k - 1)]);
    const int n = pi.num_curves;
    for (int k = st.last_taken == n ? 1 : st.last_taken + 1; k != st.first_taken; k = k == n ? 1 : k + 1)
        ids.push_back(pi.curves_id[k]);
    const int nd2 = static_cast<int>(ids.size());
    if (nd2 < 1) {
        print_formatted("Internal error in WALLTR_2: nd2=%i < 1\n", nd2);
        return 0;
    }
    if (nd2 > MAX_EDGES_PER_SUBREGION * MAX_CURVES_PER_EDGE) {
        print_formatted("Increase MAX_CURVES_PER_SUBREGION (currently=%i) in WALLTR2B\n", MAX_CURVES_PER_SUBREGION);
        return 0;
    }
    if (!store_tree_split_boundary(w, ids, curves, "Error in WALLTR_2: Patwrk.curves_id[iu]=0\n"))
        return 0;
    patches[i] = w;
    return 1;
}

}  // namespace

int rebuild_split_remainder(int i, int /*new_patch*/, Patch* patches, const Curve* curves)
{
    print_message("Entered WALLTR2B...\n");
    const int result = rebuild(i, patches, curves);
    print_message("... leaving WALLTR2B\n");
    return result;
}

}  // namespace tessaline
