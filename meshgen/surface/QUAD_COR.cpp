// Flat corners of curved four-edged subregions: a corner near 180 degrees on the surface is
// cut into the parameter square before QUAD-GEN and filled with six elements afterwards, so
// that the square's right angle does not squash the elements there.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "meshgen/geometry_helpers.h"
#include "meshgen/library_state.h"
#include "meshgen/surface/SURFACE.h"

namespace tessaline::surface {

// Sets patch.corners[k] to 1 where the angle at the start of edge k, measured in space between the
// nearest boundary nodes on either side, exceeds 11/12 of pi (165 degrees), and to 0 elsewhere.
// The flags steer both the cutting and the later filling, so they must not change in between.
void mark_flat_corners(const Point* new_points, const Curve* curves, Patch& patch)
{
    int first = 1;
    for (int k = 1; k <= 4; ++k) {
        patch.corners[k] = 0;
        // A negative id means the curve is walked backwards, so its last node is the corner and
        // the one before it is the next node along the boundary.
        const int id = patch.curves_id[first];
        const Curve& c = curves[std::abs(id)];
        const int n = c.num_nodes;
        const int corner = id > 0 ? c.nodes_id[1] : c.nodes_id[n];
        const int after = id > 0 ? c.nodes_id[2] : c.nodes_id[n - 1];
        // Edge 1 has no earlier curve in the list, so its predecessor is the last curve of the
        // closed boundary.
        const int before_id = patch.curves_id[k == 1 ? patch.num_curves : first - 1];
        const Curve& b = curves[std::abs(before_id)];
        const int before = before_id > 0 ? b.nodes_id[b.num_nodes - 1] : b.nodes_id[2];
        const Point &P = new_points[corner], &A = new_points[after], &B = new_points[before];
        if (anglexyz(P.x, P.y, P.z, A.x, A.y, A.z, B.x, B.y, B.z) > 2 * std::asin(1.0) * 0.9166666666666666)
            patch.corners[k] = 1;
        first += patch.curves_per_edge[k];
    }
}

// Moves each flagged corner inwards along the sum of its two boundary steps. With a corner at
// (0,0) and neighbours at (0.1,0) and (0,0.1) it lands at (0.115,0.115), a little beyond the
// fourth corner of that small square. The new name lets the filling step find the node again, and
// the caller must copy it into the entities.
void cut_flat_corners(const Patch& patch, const int* corner_index, int m, QuadGenPoint* p)
{
    for (int k = 1; k <= 4; ++k) {
        if (!patch.corners[k])
            continue;
        const int c = corner_index[k];
        const int prev = c == 1 ? m : c - 1, next = c == m ? 1 : c + 1;
        std::snprintf(p[c].name, sizeof p[c].name, "P^CUT%i", k);
        p[c].u += 1.15 * (p[prev].u + p[next].u - 2 * p[c].u);
        p[c].v += 1.15 * (p[prev].v + p[next].v - 2 * p[c].v);
    }
}

namespace {

// Returns the first node with this name, or 0 when there is none; that works as a failure value
// because nodes are numbered from 1.
int find_node(int nn, const QuadGenNode* nodes, const char* name)
{
    for (int i = 1; i <= nn; ++i)
        if (std::strcmp(nodes[i].name, name) == 0)
            return i;
    return 0;
}

}  // namespace

// Puts back the true corner E and splits the two triangles E-K-cut and E-cut-O into three
// quadrilaterals each, around their centroids G1 and G2. Each flat corner adds six nodes and six
// elements, at most 24 of each, and the caller must have made room for them. Node u must already
// be free of the stretch used for meshing.
int generate_nodes_and_elements_in_corners(const Patch& patch, int* nn, QuadGenNode* nodes, int* ne,
                                           QuadGenElement* elements, const int* corner_index, int m,
                                           const QuadGenPoint* input_points, const PointUV* pointsUV)
{
    static const double corner_uv[5][2] = {{0, 0}, {0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The limit tested here is max_nodes_declared, not the size of the block behind nodes.
    auto append = [&](const char* name, double u, double v, int kind) {
        if (*nn + 1 > max_nodes_declared) {
            print_formatted("Increase MAX_NODES in QUAD_GEN (currently %i)\n", max_nodes_declared);
            return 0;
        }
        QuadGenNode& q = nodes[++*nn];
        q = QuadGenNode{};
        q.u = u, q.v = v, q.kind = kind;
        copy_name(q.name, name);
        return *nn;
    };
    auto interior = [&](int i) {
        nodes[i].kind = QG_NODE_INTERIOR;
        copy_name(nodes[i].name, patch.name);
    };
    auto missing = [](const char* name) {
        print_formatted(" Error: after QUAD_GEN, cannot identify\n the node corresponding to %s point.\n", name);
        return 0;
    };
    for (int k = 1; k <= 4; ++k) {
        if (!patch.corners[k])
            continue;
        const int c = corner_index[k];
        const int cut = find_node(*nn, nodes, input_points[c].name);
        if (!cut)
            return missing(input_points[c].name);
        // The cut point now lies inside the patch, so it loses its boundary name; the lookup by
        // that name has to come first.
        interior(cut);
        print_unlogged_formatted("\nMAX_NODES_declared_in_quad_gen_dot_h=%i\n\n", max_nodes_declared);
        const int E = append(pointsUV[2 * c - 1].name, corner_uv[k][0], corner_uv[k][1], QG_NODE_POINT);
        if (!E)
            return 0;
        // Input point c is pointsUV[2c-1], so for c=3 the corner is entry 5 and the boundary
        // points beside it are entries 6 and 4. For corner 1 the one before wraps round to entry
        // 2m.
        const PointUV& a = pointsUV[2 * c];
        const int A = append(a.name, a.u, a.v, QG_NODE_ENTITY);
        if (!A)
            return 0;
        const int next = c == m ? 1 : c + 1;
        const int K = find_node(*nn, nodes, input_points[next].name);
        if (!K)
            return missing(input_points[next].name);
        const PointUV& b = pointsUV[k == 1 ? 2 * m : 2 * c - 2];
        const int B = append(b.name, b.u, b.v, QG_NODE_ENTITY);
        if (!B)
            return 0;
        const int prev = k == 1 ? m : c - 1;
        const int O = find_node(*nn, nodes, input_points[prev].name);
        if (!O)
            return missing(input_points[prev].name);
        // The generator's node halfway along a cut side carries the boundary point's name with L
        // as its first letter. T lies between the cut point and K, V between the cut point and O.
        std::string lname = a.name;
        lname[0] = 'L';
        const int T = find_node(*nn, nodes, lname.c_str());
        if (!T) {
            print_message(" Error: cannot find node 'nf1'.\n");
            return 0;
        }
        interior(T);
        lname = b.name;
        lname[0] = 'L';
        const int V = find_node(*nn, nodes, lname.c_str());
        if (!V) {
            print_formatted(" Error: step k=%i : cannot find node 'nb1'.\n", k);
            return 0;
        }
        interior(V);
        const QuadGenNode ec = nodes[E], cc = nodes[cut], kc = nodes[K], oc = nodes[O];
        const int M = append(patch.name, (ec.u + cc.u) / 2, (ec.v + cc.v) / 2, QG_NODE_INTERIOR);
        if (!M)
            return 0;
        const int G1 = append(patch.name, (cc.u + ec.u + kc.u) / 3, (cc.v + ec.v + kc.v) / 3, QG_NODE_INTERIOR);
        if (!G1)
            return 0;
        const int G2 = append(patch.name, (cc.u + ec.u + oc.u) / 3, (cc.v + ec.v + oc.v) / 3, QG_NODE_INTERIOR);
        if (!G2)
            return 0;
        // All six run counterclockwise in the (u,v) square, and neighbours share whole sides
        // through M, G1, G2, T and V, so no node is left hanging on a side.
        const int quads[6][4] = {{E, A, G1, M}, {M, G1, T, cut}, {A, K, T, G1},
                                 {E, M, G2, B}, {M, cut, V, G2}, {B, G2, V, O}};
        for (const auto& q : quads) {
            QuadGenElement& e = elements[++*ne];
            e = QuadGenElement{};
            std::copy(q, q + 4, e.nodes);
            copy_name(e.name, patch.name);
            e.subregion = 1;
        }
    }
    return 1;
}

}  // namespace tessaline::surface
