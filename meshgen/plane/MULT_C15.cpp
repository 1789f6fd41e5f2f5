// build_boundary_chains: the outer boundary and every hole of a PLANE subregion as closed
// chains of input points, walked by point names; the curve lists put in walking order.

#include <cstdlib>
#include <cstring>
#include <new>

#include "meshgen/library_state.h"
#include "meshgen/plane/PLANE.h"

namespace tessaline {

namespace {

std::vector<BoundaryChain> chains;

bool same(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

void put(BoundaryChain& ch, int j, const Point* points, const Curve& c, int index_in_curve, int curve_index)
{
    int id = c.points_id[index_in_curve];
    ch.vertices[static_cast<size_t>(j)] = id;
    bool end = index_in_curve == 1 || index_in_curve == c.num_points;
    ch.vertices_and_curves[static_cast<size_t>(j)] = end ? points[id].name : c.name;
    ch.curves_indexes[static_cast<size_t>(j)] = end ? -id : curve_index;
}

// One boundary: the list L[1..m] is rewritten in chain order with signs.
int chain_one(int ih, int m, int32_t* list, const Patch& patch, const Point* points, const Curve* curves)
{
    BoundaryChain& ch = chains[static_cast<size_t>(ih)];
    const int n = ch.num_vertices;
    const char* hole_name = ih == 0 ? patch.name : patch.holes[ih].name;
    if (m > MAX_CURVES - 1) {
        print_formatted("Error (MULT_C15): patch[%i].holes[%i].num_curves=%i > (MAX_CURVES-1)(=%i)\n", patch.index, ih,
                        m, MAX_CURVES - 1);
        print_message("(holes[0] stands for the outer boundary)\n");
        return 0;
    }
    if (m < 1)
        return 1;
    std::vector<int32_t> order(static_cast<size_t>(m) + 1, 0);
    std::vector<char> used(static_cast<size_t>(m) + 1, 0);
    list[1] = std::abs(list[1]);
    order[1] = list[1];
    used[1] = 1;
    int j = 0;
    const Curve& first = curves[list[1]];
    for (int q = 1; q <= first.num_points; ++q) {
        if (j + 1 > n + 1) {
            print_message("Internal error in MULT_C15: \n");
            print_formatted("j=(%i) > (num_vertices+1)=%i    (1)\n", j + 1, n + 1);
            return 0;
        }
        put(ch, ++j, points, first, q, list[1]);
    }
    for (int step = 2; step <= m; ++step) {
        const char* end_name = points[ch.vertices[static_cast<size_t>(j)]].name;
        int found = 0, forward = 0, k = 2;
        for (; k <= m && !found; ++k) {
            if (used[static_cast<size_t>(k)])
                continue;
            const Curve& c = curves[std::abs(list[k])];
            if (same(points[c.points_id[1]].name, end_name)) {
                found = k;
                forward = 1;
            } else if (same(points[c.points_id[c.num_points]].name, end_name)) {
                found = k;
            }
        }
        if (!found) {
            print_message("Error in MULT_C15: k>patch->holes[ih].num_curves\n");
            print_formatted("patch[i=%i].name=%s  num_curves=%i\n", step, hole_name, m);
            print_formatted("m=%i   k=%i\n", m, k);
            return 0;
        }
        used[static_cast<size_t>(found)] = 1;
        int id = std::abs(list[found]);
        const Curve& c = curves[id];
        --j;
        for (int q = 1; q <= c.num_points; ++q) {
            if (j + 1 > n + 1) {
                print_message("Internal error in MULT_C15: \n");
                print_formatted(forward ? "j=(%i) > (num_vertices+1)=%i    (1)\n" : "j=%i > (num_vertices+1)=%i    (2)\n",
                                j + 1, n + 1);
                return 0;
            }
            put(ch, ++j, points, c, forward ? q : c.num_points + 1 - q, id);
        }
        order[static_cast<size_t>(step)] = forward ? id : -id;
    }
    for (int q = 1; q <= m; ++q)
        list[q] = order[static_cast<size_t>(q)];
    return 1;
}

}  // namespace

std::vector<BoundaryChain>& ip_verts() { return chains; }

int build_boundary_chains(Patch& patch, const Point* points, const Curve* curves)
{
    if (patch.num_edges != 1) {
        print_formatted("In MULT_C15: num_edges=%i (must be 1)\n", patch.num_edges);
        return 0;
    }
    if (patch.name[0] != 'R') {
        print_message("Error on entry to MULT_C15:\n");
        print_formatted(" subregion '%s' has no name or the latter is incorrect\n", patch.name);
        return 0;
    }
    for (int ih = 0; ih <= patch.num_holes; ++ih) {
        BoundaryChain& ch = chains[static_cast<size_t>(ih)];
        const size_t room = static_cast<size_t>(ch.num_vertices) + 3;
        ch.vertices.assign(room, 0);
        ch.vertices_and_curves.assign(room, std::string());
        ch.curves_indexes.assign(room, 0);
    }
    // The outer boundary's list is walked in the patch record itself (holes[0] has room for a
    // hole's curves only); holes[0] receives a copy where it fits.
    const int outer_m = patch.num_curves;
    if (!chain_one(0, outer_m, patch.curves_id, patch, points, curves))
        return 0;
    patch.holes[0].num_curves = outer_m;
    for (int q = 1; q <= outer_m && q <= MAX_CURVES_PER_HOLE; ++q)
        patch.holes[0].curves_id[q] = patch.curves_id[q];
    for (int q = 1; q <= outer_m; ++q)
        copy_name(patch.curves_name[q], curves[std::abs(patch.curves_id[q])].name);
    for (int ih = 1; ih <= patch.num_holes; ++ih)
        if (!chain_one(ih, patch.holes[ih].num_curves, patch.holes[ih].curves_id, patch, points, curves))
            return 0;

    for (int ih = 0; ih <= patch.num_holes; ++ih) {
        BoundaryChain& ch = chains[static_cast<size_t>(ih)];
        const int n = ch.num_vertices;
        const int32_t* list = ih == 0 ? patch.curves_id : patch.holes[ih].curves_id;
        const int m = ih == 0 ? patch.num_curves : patch.holes[ih].num_curves;
        for (int k = 1; k <= n; ++k) {
            const std::string& label = ch.vertices_and_curves[static_cast<size_t>(k)];
            char first = label.empty() ? '\0' : label[0];
            if (first == 'C' || first == 'Q') {
                int found = 0;
                for (int q = 1; q <= m && !found; ++q)
                    if (label == curves[std::abs(list[q])].name)
                        found = std::abs(list[q]);
                ch.curves_indexes[static_cast<size_t>(k)] = found;
            } else if (first == 'P') {
                ch.curves_indexes[static_cast<size_t>(k)] = -ch.vertices[static_cast<size_t>(k)];
            } else {
                print_message("MULT_C15 internal error\n");
                print_formatted(" (ip_verts[ih=%i].vertices_and_curves[mmm=%i][0]=%s, must be QC or P)\n", ih, k,
                                label.c_str());
                return 0;
            }
        }
        ch.vertices.resize(static_cast<size_t>(n) + 3);
        ch.vertices_and_curves.resize(static_cast<size_t>(n) + 3);
        ch.curves_indexes.resize(static_cast<size_t>(n) + 3);
        auto close = [n](auto& v) {
            v[0] = v[static_cast<size_t>(n)];
            v[static_cast<size_t>(n) + 1] = v[1];
            v[static_cast<size_t>(n) + 2] = v[2];
        };
        if (n >= 2) {
            close(ch.vertices);
            close(ch.vertices_and_curves);
            close(ch.curves_indexes);
        }
    }
    return 1;
}

}  // namespace tessaline
