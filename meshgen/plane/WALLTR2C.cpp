// redistribute_holes_after_split: each hole of a subregion cut along a tree given to the half
// that holds it.

#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"

namespace tessaline {

namespace {

int redistribute(int i, int n, Patch* patches, const Point* new_points, const Curve* curves)
{
    TreeRunState& st = tree_run_state();
    const int count = static_cast<int>(st.save_holes.size()) - 2;
    for (int h = 1; h <= count; ++h) {
        int inside_i = 0, inside_n = 0;
        if (!PLANE_P4(patches[i], st.save_holes.data(), h, new_points, curves, st.uv, &inside_i)) {
            print_message("Error in WALLTR_2: unsuccessful return from PLANE_P4   (1)\n");
            return 0;
        }
        if (!PLANE_P4(patches[n], st.save_holes.data(), h, new_points, curves, st.uv, &inside_n)) {
            print_message("Error in WALLTR_2: unsuccessful return from PLANE_P4   (2)\n");
            return 0;
        }
        if (inside_i == inside_n) {
            print_formatted("Error in WALLTR2C: for subregion %s hole %s: \ninside_i=%i inside_nPatch=%i\n",
                            patches[i].name, st.save_holes[static_cast<size_t>(h)].name, inside_i, inside_n);
            print_message("(test point belongs to either both or neither of the new subregions)\n");
            return 0;
        }
        Patch& to = inside_i ? patches[i] : patches[n];
        to.holes[++to.num_holes] = st.save_holes[static_cast<size_t>(h)];
        print_formatted("%s inside %s\n", st.save_holes[static_cast<size_t>(h)].name, to.name);
    }
    return 1;
}

}  // namespace

int redistribute_holes_after_split(int i, int n, Patch* patches, int /*num_points*/, const Point* new_points,
                                   const Curve* curves)
{
    print_message("Entering WALLTR2C ...\n");
    const int result = redistribute(i, n, patches, new_points, curves);
    print_message("... leaving WALLTR2C\n");
    return result;
}

}  // namespace tessaline
