// walltr_2: a subregion cut along a tree chain whose ends lie on its boundary: the new
// subregion is the chain and the boundary from the chain's end back to its start.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"
#include "meshgen/plane/plane_geometry.h"

namespace tessaline {

namespace {

int first_point(const Curve* curves, int c) { return curves[std::abs(c)].nodes_id[1]; }
int last_point(const Curve* curves, int c) { return curves[std::abs(c)].nodes_id[curves[std::abs(c)].num_nodes]; }
// The end of a signed curve in its direction of traversal.
int end_point(const Curve* curves, int c) { return c > 0 ? last_point(curves, c) : first_point(curves, c); }

// Sets the curve list and boundary points of a one-edged subregion.
bool store_boundary(Patch& p, std::vector<int> ids, const Curve* curves, const char* zero_message)
{
    rotate_to_first_forward(ids);
    p.num_curves = static_cast<int>(ids.size());
    for (int e = 1; e <= 4; ++e)
        p.curves_per_edge[e] = 0;
    p.curves_per_edge[1] = p.num_curves;
    int m = 0;
    for (int k = 1; k <= p.num_curves; ++k) {
        const int id = ids[static_cast<size_t>(k - 1)];
        p.curves_id[k] = id;
        if (id == 0) {
            print_message(zero_message);
            return false;
        }
        const Curve& cv = curves[std::abs(id)];
        copy_name(p.curves_name[k], cv.name);
        const int count = cv.num_nodes - 1;
        if (m + count > MAX_NEW_POINTS) {
            print_formatted("Increase MAX_NEW_POINTS(currently=%i)\n", MAX_NEW_POINTS);
            print_message(id > 0 ? "       (detected in WALLTR_2) (A)\n" : "       (detected in WALLTR_2) (B)\n");
            return false;
        }
        if (id > 0)
            for (int q = 1; q <= count; ++q)
                p.points_id[++m] = cv.nodes_id[q];
        else
            for (int q = cv.num_nodes; q >= 2; --q)
                p.points_id[++m] = cv.nodes_id[q];
    }
    p.num_points = m;
    return true;
}

int split(int i, int j, int* num_points, Point* new_points, int* /*num_curves*/, Curve* curves, int* num_patches,
          Patch* patches)
{
    TreeRunState& st = tree_run_state();
    Patch& pi = patches[i];
    try {
        st.save_holes.assign(static_cast<size_t>(pi.num_holes) + 2, Hole{});
    } catch (const std::bad_alloc&) {
        print_message("Not enough RAM for save_holes[] in WALLTR_2\n");
        return 0;
    }
    for (int h = 1; h <= pi.num_holes; ++h)
        st.save_holes[static_cast<size_t>(h)] = pi.holes[h];
    try {
        st.save_trees.reset(new Tree[static_cast<size_t>(pi.num_trees) + 2]);
    } catch (const std::bad_alloc&) {
        print_message("Not enough RAM for save_trees[] in WALLTR_2\n");
        return 0;
    }
    st.num_saved_trees = pi.num_trees;
    for (int t = 1; t <= pi.num_trees; ++t)
        st.save_trees[t] = pi.trees[t];

    const int n = ++*num_patches;
    if (n > MAX_SUBREGIONS) {
        print_formatted("In WALLTR_2: nPacthes(=%i) > MAX_SUBREGIONS(=%i)\n      Increase MAX_SUBREGIONS\n", n,
                        MAX_SUBREGIONS);
        return 0;
    }
    Patch& pn = patches[n];
    char name[32];
    std::snprintf(name, sizeof name, "Rp%06i", n % 1000000);
    start_split_piece(pn, pi, n, name);
    if (std::fabs(pn.plane[0]) < SQRT_EPSILON && std::fabs(pn.plane[1]) < SQRT_EPSILON &&
        std::fabs(pn.plane[2]) < SQRT_EPSILON) {
        print_formatted("Error in WALLTR_2 input: (a,b,c)=(%g,%g,%g)\n", pn.plane[0], pn.plane[1], pn.plane[2]);
        return 0;
    }

    // The tree being cut, as it stood: the subregion's own list is rebuilt below.
    const Tree& t = st.save_trees[j];
    const TreeCurveEnd* S = t.curve_start_data;
    const TreeCurveEnd* U = t.curve_end_data;
    const int nt = std::min(t.num_curves, t.curve_slots() - 1);
    const bool chain = t.name[1] == 'n';
    int icstart = 0, holding = 0, only = 0;
    bool one_curve = t.num_curves == 1;
    if (one_curve) {
        icstart = 1;
    } else {
        for (int k = 1; k <= nt && icstart == 0; ++k) {
            const int c = t.id_curves_in_tree[k];
            if (c == 0)
                continue;
            ++holding;
            only = k;
            if (!chain) {
                if (S[k].nneis == 0)
                    icstart = k;
                else if (U[k].nneis == 0)
                    icstart = -k;
            } else {
                if (first_point(curves, c) == t.work_state && S[k].nneis == 0)
                    icstart = k;
                else if (last_point(curves, c) == t.work_state && U[k].nneis == 0)
                    icstart = -k;
            }
        }
        if (icstart == 0 && holding == 1) {
            icstart = only;
            one_curve = true;
        } else if (icstart == 0) {
            print_formatted("Internal error: tree sequence %s has no connection\n to the boundary.  (case a.1)\n",
                            t.name);
            print_formatted("icstart=%i   Patch_i_jtree->num_curves=%i\n", icstart, t.num_curves);
            return 0;
        }
    }
    st.icstart = icstart;
    st.new_ids.clear();
    int ip = 0;
    if (one_curve) {
        const int c = std::abs(t.id_curves_in_tree[std::abs(icstart)]);
        st.icend = 0;
        st.new_ids.push_back(c);
        ip = last_point(curves, c);
    } else {
        int icend = 0;
        for (int m = 1; m <= nt && icend == 0; ++m) {
            if (m == std::abs(icstart))
                continue;
            if (S[m].nneis == 0)
                icend = m;
            else if (U[m].nneis == 0)
                icend = -m;
        }
        if (icend == 0) {
            print_formatted("Internal error: tree sequence %s has no connection\n to the boundary.  (case a.2)\n",
                            t.name);
            return 0;
        }
        st.icend = icend;
        const int c = std::abs(t.id_curves_in_tree[std::abs(icstart)]);
        st.new_ids.push_back(icstart > 0 ? c : -c);
        if (!loop_tree(patches, n, i, j)) {
            print_message("Unsuccessful return from WALLTR2L\n  into WALLTR_2\n");
            return 0;
        }
        const int e = std::abs(icend), ce = std::abs(t.id_curves_in_tree[e]);
        if (S[e].nneis == 0)
            ip = first_point(curves, ce);
        else if (U[e].nneis == 0)
            ip = last_point(curves, ce);
        else {
            print_formatted("Error(A) in WALLTR_2: start_point_i[abs(icend=%3i)].nneis=%3i\n", icend, S[e].nneis);
            print_formatted("                        end_point_i[abs(icend=%3i)].nneis=  %3i\n", icend, U[e].nneis);
            return 0;
        }
    }
    st.chain_curves = static_cast<int>(st.new_ids.size());

    int u = 0;
    for (int k = 1; k <= pi.num_curves && u == 0; ++k)
        if (corner_point(curves, pi.curves_id[k]) == ip)
            u = k;
    if (u == 0) {
        print_message("\n WALLTR_2: Error.\n");
        return 0;
    }
    print_formatted("icstart=%3i\n", icstart);
    const int k0 = std::abs(icstart), c0 = std::abs(t.id_curves_in_tree[k0]);
    int ip0 = 0;
    if (S[k0].nneis == 0)
        ip0 = first_point(curves, c0);
    else if (U[k0].nneis == 0)
        ip0 = last_point(curves, c0);
    else if (S[k0].nneis == END_ALONE && U[k0].nneis == END_ALONE)
        ip0 = icstart < 0 ? last_point(curves, c0) : first_point(curves, c0);
    else {
        print_formatted("Error(B) in WALLTR_2: start_point_i[abs(icstart=%3i)].nneis=%3i\n", icstart, S[k0].nneis);
        print_formatted("                        end_point_i[abs(icstart=%3i)].nneis=  %3i\n", icstart, U[k0].nneis);
        return 0;
    }

    const int limit = MAX_EDGES_PER_SUBREGION * MAX_CURVES_PER_EDGE;
    st.first_taken = u;
    st.wrapped = false;
    int last = 0;
    for (int k = u; k <= pi.num_curves && last == 0; ++k) {
        st.new_ids.push_back(pi.curves_id[k]);
        if (static_cast<int>(st.new_ids.size()) > limit) {
            print_formatted(" In WALLTR_2: nd1(=%i) > \nMAX_EDGES_PER_SUBREGION(=%i) * MAX_CURVES_PER_EDGE(=%i)  (C)\n",
                            static_cast<int>(st.new_ids.size()), MAX_EDGES_PER_SUBREGION, MAX_CURVES_PER_EDGE);
            return 0;
        }
        if (end_point(curves, pi.curves_id[k]) == ip0)
            last = k;
    }
    for (int k = 1; k < u && last == 0; ++k) {
        st.wrapped = true;
        st.new_ids.push_back(pi.curves_id[k]);
        if (static_cast<int>(st.new_ids.size()) > limit) {
            print_formatted(" In WALLTR_2: nd1(=%i) > \nMAX_EDGES_PER_SUBREGION(=%i) * MAX_CURVES_PER_EDGE(=%i)  (D)\n",
                            static_cast<int>(st.new_ids.size()), MAX_EDGES_PER_SUBREGION, MAX_CURVES_PER_EDGE);
            return 0;
        }
        if (end_point(curves, pi.curves_id[k]) == ip0)
            last = k;
    }
    if (last == 0) {
        print_message("\n WALLTR_2: Error.\n");
        return 0;
    }
    st.last_taken = last;
    const int nd1 = static_cast<int>(st.new_ids.size());
    if (nd1 < 1) {
        print_formatted("Internal error in WALLTR_2: nd1=%i < 1\n", nd1);
        return 0;
    }
    if (!rebuild_split_remainder(i, n, patches, curves)) {
        print_message("Unsuccessful return into WALLTR_2\n from WALLTR2B\n");
        return 0;
    }
    // The new subregion's list is stored after the remainder has read its chain from it.
    if (!store_boundary(pn, st.new_ids, curves, "Error in WALLTR_2: patches[*nPatches].curves_id[iu]=0\n"))
        return 0;
    patches[i].num_holes = patches[i].num_trees = 0;
    pn.num_holes = pn.num_trees = 0;
    if (!redistribute_holes_after_split(i, n, patches, *num_points, new_points, curves)) {
        print_message("Unsuccessful return from WALLTR2C\n into WALLTR_2\n");
        return 0;
    }
    if (!redistribute_trees_after_split(i, n, j, patches, *num_points, new_points, curves)) {
        print_message("Unsuccessful return from WALLTR2D\n into WALLTR_2\n");
        return 0;
    }
    return 1;
}

}  // namespace

void rotate_to_first_forward(std::vector<int>& ids)
{
    auto forward = std::find_if(ids.begin(), ids.end(), [](int id) { return id > 0; });
    if (forward != ids.end())
        std::rotate(ids.begin(), forward, ids.end());
}

bool store_tree_split_boundary(Patch& p, const std::vector<int>& ids, const Curve* curves, const char* zero_message)
{
    return store_boundary(p, ids, curves, zero_message);
}

int walltr_2(int patch, int tree, int* num_points, Point* new_points, int* num_curves, Curve* curves,
             int* num_patches, Patch* patches)
{
    print_message("Entered WALLTR_2\n");
    const int result = split(patch, tree, num_points, new_points, num_curves, curves, num_patches, patches);
    tree_run_state().release_split();
    return result;
}

}  // namespace tessaline
