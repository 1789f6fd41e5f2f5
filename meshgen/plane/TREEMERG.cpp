// merge_trees: trees of one subregion that meet at an interior point joined into one, so that
// the tree processing sees each connected network once.

#include <cstdlib>
#include <cstring>

#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"

namespace tessaline {

namespace {

enum PointFlag { INTERIOR = 0, ON_BOUNDARY = 1, ON_HOLE_VERTEX = 2 };

bool append_point(Tree& t, int point, const char* which)
{
    for (int k = 1; k <= t.num_points; ++k)
        if (t.points_id_a[k] == point)
            return true;
    if (t.num_points + 1 > MAX_POINTS_PER_TREE - 3 || t.num_points + 1 >= t.point_slots()) {
        print_formatted("Increase MAX_POINTS_PER_TREE in TESSALIN\n (currently=%i;  error identified in TREEMERG)  (%s)\n",
                        MAX_POINTS_PER_TREE, which);
        return false;
    }
    t.points_id_a[++t.num_points] = point;
    return true;
}

bool build_point_lists(Patch& pt, const Curve* curves)
{
    for (int t = 1; t <= pt.num_trees; ++t) {
        Tree& tree = pt.trees[t];
        tree.num_points = 0;
        for (int k = 1; k <= tree.num_curves && k < tree.curve_slots(); ++k) {
            const int c = std::abs(tree.id_curves_in_tree[k]);
            if (c == 0)
                continue;
            if (!append_point(tree, curves[c].nodes_id[curves[c].num_nodes], "A") ||
                !append_point(tree, curves[c].nodes_id[1], "B"))
                return false;
        }
    }
    return true;
}

void flag_points(Patch& pt, const Curve* curves)
{
    for (int t = 1; t <= pt.num_trees; ++t) {
        Tree& tree = pt.trees[t];
        for (int k = 1; k <= tree.num_points; ++k) {
            const int p = tree.points_id_a[k];
            int flag = INTERIOR;
            for (int b = 1; b <= pt.num_points && flag == INTERIOR; ++b)
                if (pt.points_id[b] == p)
                    flag = ON_BOUNDARY;
            for (int h = 1; h <= pt.num_holes; ++h)
                for (int m = 1; m <= pt.holes[h].num_curves; ++m) {
                    const Curve& cv = curves[std::abs(pt.holes[h].curves_id[m])];
                    if (cv.nodes_id[1] == p || cv.nodes_id[cv.num_nodes] == p)
                        flag = ON_HOLE_VERTEX;
                }
            tree.points_id_b[k] = flag;
        }
    }
}

// The first pair of trees l < m sharing an interior point; false when none.
bool find_touching(const Patch& pt, int* first, int* second)
{
    for (int l = 1; l <= pt.num_trees; ++l) {
        const Tree& a = pt.trees[l];
        if (a.name[0] == '\0')
            continue;
        for (int k = 1; k <= a.num_points; ++k) {
            if (a.points_id_b[k] != INTERIOR)
                continue;
            for (int m = l + 1; m <= pt.num_trees; ++m) {
                const Tree& b = pt.trees[m];
                for (int q = 1; q <= b.num_points; ++q)
                    if (b.points_id_b[q] == INTERIOR && b.points_id_a[q] == a.points_id_a[k]) {
                        *first = l;
                        *second = m;
                        return true;
                    }
            }
        }
    }
    return false;
}

bool merge_pair(Patch& pt, int l, int m)
{
    Tree& a = pt.trees[l];
    Tree& b = pt.trees[m];
    for (int k = 1; k <= b.num_curves; ++k) {
        if (a.num_curves + 1 > MAX_CURVES_PER_TREE - 3 || a.num_curves + 1 >= a.curve_slots()) {
            print_formatted("Increase MAX_CURVES_PER_TREE in TESSALIN\n (currently=%i;  error identified in TREEMERG)\n",
                            MAX_CURVES_PER_TREE);
            return false;
        }
        ++a.num_curves;
        std::memcpy(a.curves_name[a.num_curves], b.curves_name[k], 9);
        a.id_curves_in_tree[a.num_curves] = b.id_curves_in_tree[k];
    }
    b.name[0] = '\0';
    b.index = b.num_curves = b.num_points = 0;
    for (int t = 1; t <= pt.num_trees; ++t)
        pt.trees[t].num_points = 0;
    int empty = 0;
    for (int t = 1; t <= pt.num_trees && empty == 0; ++t)
        if (pt.trees[t].name[0] == '\0')
            empty = t;
    if (empty == 0) {
        print_message("Internal error in TREEMERG\n");
        return false;
    }
    for (int t = empty; t < pt.num_trees; ++t) {
        pt.trees[t] = pt.trees[t + 1];
        pt.trees[t].index = t;
    }
    Tree& last = pt.trees[pt.num_trees];
    last.index = last.num_curves = last.num_points = 0;
    last.name[0] = '\0';
    --pt.num_trees;
    return true;
}

}  // namespace

int merge_trees(Curve* curves, int num_patches, Patch* patches)
{
    tree_run_state().reset();
    print_message("Entered TREEMERG ...\n");
    for (int i = 1; i <= num_patches; ++i) {
        Patch& pt = patches[i];
        if (pt.num_trees == 0)
            continue;
        for (;;) {
            if (!build_point_lists(pt, curves))
                return 0;
            flag_points(pt, curves);
            int l = 0, m = 0;
            if (!find_touching(pt, &l, &m))
                break;
            if (!merge_pair(pt, l, m))
                return 0;
        }
    }
    return 1;
}

}  // namespace tessaline
