// activate_entities_subdivisions: long curves of the outer boundaries, holes and trees of
// PLANE subregions cut into pieces of a few mesh steps, pass after pass until none is cut.

#include <cstdlib>
#include <cstring>

#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"

namespace tessaline {

namespace {

bool starts(const char* s, const char* p) { return std::strncmp(s, p, std::strlen(p)) == 0; }

// Passes over one boundary's list until a pass cuts nothing.
int subdivide_boundary(int patch, int boundary, int* num_points, Point* points, int* num_curves, Curve* curves,
                       int num_patches, Patch* patches)
{
    Patch& p = patches[patch];
    bool cut_any = true;
    while (cut_any) {
        cut_any = false;
        const int n = boundary == 0 ? p.num_curves : p.holes[boundary].num_curves;
        for (int k = 1; k <= n; ++k) {
            const int id = boundary == 0 ? p.curves_id[k] : p.holes[boundary].curves_id[k];
            const Curve& c = curves[std::abs(id)];
            int divided = 0;
            if (starts(c.name, "QL")) {
                if (!divide_line_to_2_on_MC_boundary(patch, id, num_points, points, num_curves, curves, num_patches,
                                                     patches, boundary, &divided)) {
                    print_message("Unsuccessful return from divide_line_to_2_on_MC_boundary() in TESSALIN\n");
                    return 0;
                }
            } else if (c.name[0] == 'C') {
                if (!divide_arc_to_2_on_MC_boundary(patch, id, num_points, points, num_curves, curves, num_patches,
                                                    patches, boundary, &divided)) {
                    print_message("Unsuccessful return from divide_arc_to_2_on_MC_boundary() in TESSALIN\n");
                    return 0;
                }
            } else {
                print_message(boundary == 0 ? " Q-curves of the outer boundaries of \n multiply-connected subregions not "
                                              "subjected to subdivisions yet\n (to be implemented)\n"
                                            : " Internal points of Q-curves of holes of \n multiply-connected subregions "
                                              "not subjected to subdivisions yet\n (to be implemented)\n");
            }
            cut_any = cut_any || divided == 1;
        }
    }
    return 1;
}

int subdivide_tree(int patch, int tree, int* num_points, Point* points, int* num_curves, Curve* curves,
                   int num_patches, Patch* patches)
{
    bool cut_any = true;
    while (cut_any) {
        cut_any = false;
        Tree& t = patches[patch].trees[tree];
        const int n = t.num_curves;
        for (int k = 1; k <= n; ++k) {
            int found = 0;
            for (int c = 1; c <= *num_curves && !found; ++c)
                if (std::strcmp(curves[c].name, t.curves_name[k]) == 0)
                    found = c;
            if (!found) {
                print_formatted("TESSALIN internal error:\ncurve %s not found in the global array\n", t.curves_name[k]);
                return 0;
            }
            t.id_curves_in_tree[k] = found;
            const Curve& c = curves[found];
            if (starts(c.name, "QL")) {
                if (!divide_line_2_on_tree(patch, tree, found, num_points, points, num_curves, curves, num_patches,
                                           patches)) {
                    print_message("Unsuccessful return from divide_line_2_on_tree() in TESSALIN\n");
                    return 0;
                }
                cut_any = cut_any || tree_curve_cut() == 1;
            } else if (c.name[0] != 'C') {
                print_message(" Q-curves of trees \n not subjected to subdivisions yet\n (to be implemented)\n");
            }
        }
    }
    return 1;
}

}  // namespace

int activate_entities_subdivisions(int* num_points, int* num_curves, Point* points, Curve* curves, int num_patches,
                                   Patch* patches)
{
    print_message("\nEntered QUAD_ESD\n\n");
    for (int j = 1; j <= num_patches; ++j) {
        Patch& p = patches[j];
        if (p.type != PATCH_PLANE)
            continue;
        print_formatted("In QUAD_ESD: performing additional \n subdivisions of boundary and/or internal \n ('tree') "
                        "entities (if any) for subregion %s\n",
                        p.name);
        if (!subdivide_boundary(j, 0, num_points, points, num_curves, curves, num_patches, patches))
            return 0;
        for (int k = 1; k <= p.num_holes; ++k)
            if (!subdivide_boundary(j, k, num_points, points, num_curves, curves, num_patches, patches))
                return 0;
        if (p.num_trees == 0) {
            print_message("No trees.\n");
            continue;
        }
        for (int k = 1; k <= p.num_trees; ++k)
            if (!subdivide_tree(j, k, num_points, points, num_curves, curves, num_patches, patches))
                return 0;
    }
    print_message("\nFinished QUAD_ESD\n\n");
    return 1;
}

}  // namespace tessaline
