// walltr_0: the curves of every input tree found by name, and which tree curves meet at each
// end of each of them.

#include <cstdlib>
#include <cstring>

#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"

namespace tessaline {

namespace {

void clear_end(TreeCurveEnd& e)
{
    e.nneis = 0;
    e.boundary_point = 0;
    e.connector_length = 0;
}

bool add_neighbour(TreeCurveEnd& e, int curve, int code, int which)
{
    if (e.nneis + 1 > MAX_NEIGHBOURS_FOR_CURVE_IN_TREE) {
        print_formatted("Increase MAX_NEIGHBOURS_FOR_CURVE_IN_TREE (currently %i)   (%i)\n",
                        MAX_NEIGHBOURS_FOR_CURVE_IN_TREE, which);
        return false;
    }
    ++e.nneis;
    e.neis[e.nneis] = curve;
    e.neis_end[e.nneis] = code;
    return true;
}

int find_curve(const char* name, int num_curves, const Curve* curves)
{
    for (int c = 1; c <= num_curves; ++c)
        if (std::strcmp(curves[c].name, name) == 0)
            return c;
    return 0;
}

}  // namespace

int walltr_0(int* num_curves, Curve* curves, int* num_patches, Patch* patches)
{
    for (int k = 1; k <= *num_patches; ++k) {
        Patch& pt = patches[k];
        print_formatted("In WALLTR_0: processing patch %i...\n", k);
        for (int j = 1; j <= pt.num_trees; ++j) {
            Tree& t = pt.trees[j];
            print_formatted("In WALLTR_0: Subregion %s tree %s: number of curves in tree = %i\n", pt.name, t.name,
                            t.num_curves);
            if (t.name[1] == 'n')
                continue;
            const int n = t.num_curves < t.curve_slots() ? t.num_curves : t.curve_slots() - 1;
            for (int l = 1; l <= n; ++l) {
                t.id_curves_in_tree[l] = find_curve(t.curves_name[l], *num_curves, curves);
                if (t.id_curves_in_tree[l] == 0)
                    print_formatted("In WALLTR_0: Curve %s stated in tree\n %s doesn't exist in CURVES data\n",
                                    t.curves_name[l], t.name);
            }
            print_formatted("Tree %s (%i): global indexes of the comprising curves:\n", t.name, t.index);
            for (int l = 1; l <= n; ++l)
                print_formatted("Global index=%6i    curve=%s\n", t.id_curves_in_tree[l], t.curves_name[l]);
            for (int m = 1; m <= n; ++m) {
                clear_end(t.curve_start_data[m]);
                clear_end(t.curve_end_data[m]);
                const int c = t.id_curves_in_tree[m];
                if (c == 0)
                    continue;
                const int F = curves[c].nodes_id[1], L = curves[c].nodes_id[curves[c].num_nodes];
                for (int i = 1; i <= n; ++i) {
                    const int ci = t.id_curves_in_tree[i];
                    if (i == m || ci == 0 || ci == c)
                        continue;
                    const int Fi = curves[ci].nodes_id[1], Li = curves[ci].nodes_id[curves[ci].num_nodes];
                    if ((F == Fi && !add_neighbour(t.curve_start_data[m], ci, NEIGHBOUR_AT_FIRST_POINT, 1)) ||
                        (F == Li && !add_neighbour(t.curve_start_data[m], ci, NEIGHBOUR_AT_LAST_POINT, 2)) ||
                        (L == Fi && !add_neighbour(t.curve_end_data[m], ci, NEIGHBOUR_AT_FIRST_POINT, 3)) ||
                        (L == Li && !add_neighbour(t.curve_end_data[m], ci, NEIGHBOUR_AT_LAST_POINT, 4)))
                        return 0;
                }
            }
        }
    }
    return 1;
}

}  // namespace tessaline
