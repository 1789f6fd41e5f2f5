// Loops of four and six nodes: one element, or two to four elements with at most two new nodes.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "meshgen/library_state.h"
#include "meshgen/quadgen/QUAD_GEN.h"
#include "meshgen/quadgen/qg_util.h"

namespace tessaline {

namespace {

// Both tolerances are in radians, and T2 is ten times tighter. An angle that misses PI by 1e-6 is
// straight under T1 but not under T2, so the largest angle passes more easily than the other five.
constexpr double T1 = 1.4901161193847656e-6;
constexpr double T2 = 1.4901161193847656e-7;

// A view of the caller's arrays and counters that owns nothing. The arrays are held through
// pointers to the caller's pointers, because adding a node or an element can move them and the
// caller must see the new address.
struct Mesh {
    int* num_nodes;
    int* nodes_allocated;
    QuadGenNode** nodes;
    int* num_elements;
    int* elements_allocated;
    QuadGenElement** elements;
    const char* name;
    int subregion;

    int elem(int a, int b, int c, int d)
    {
        return add_elem(num_elements, elements_allocated, elements, a, b, c, d, name, subregion);
    }
    // Gives the number of the new node, which is the count after it was added. Nodes are numbered
    // from 1, so 0 is free to mean failure.
    int node(double u, double v)
    {
        return qg_add_node(num_nodes, nodes_allocated, nodes, u, v, QG_NODE_INTERIOR, name) ? *num_nodes : 0;
    }
    // The reference goes stale as soon as node() grows the array, so read what you need from it
    // first.
    const QuadGenNode& at(int k) const { return (*nodes)[k]; }
};

bool straight(double a, double tol)
{
    return std::fabs(a - QG_PI) < tol;
}

// Cuts from position 1 to position 4. Those two angles are shared between both elements, while
// positions 2, 3, 5 and 6 each stay a full corner of one element and so should not be straight.
int diagonal_split(Mesh& m, const int* P)
{
    return m.elem(P[1], P[2], P[3], P[4]) && m.elem(P[4], P[5], P[6], P[1]);
}

// Joins a new node at the mean of all six to positions 1, 3 and 5. Their angles are split in two,
// and 2, 4 and 6 remain whole corners.
int loop_46_centre(Mesh& m, const int* P)
{
    double u = 0, v = 0;
    for (int k = 1; k <= 6; ++k) {
        u += m.at(P[k]).u;
        v += m.at(P[k]).v;
    }
    int X = m.node(u / 6, v / 6);
    if (X == 0)
        return 0;
    return m.elem(P[1], P[2], P[3], X) && m.elem(P[3], P[4], P[5], X) && m.elem(P[5], P[6], P[1], X);
}

// The same three elements as loop_46_centre, but the new node sits at the mean of positions 1, 3
// and 5 only. It serves a triangle whose corners are 2, 4 and 6, with one straight node on each
// side.
int loop_46_centre135(Mesh& m, const int* P)
{
    double u = (m.at(P[1]).u + m.at(P[3]).u + m.at(P[5]).u) / 3;
    double v = (m.at(P[1]).v + m.at(P[3]).v + m.at(P[5]).v) / 3;
    int X = m.node(u, v);
    if (X == 0)
        return 0;
    return m.elem(P[1], P[2], P[3], X) && m.elem(P[3], P[4], P[5], X) && m.elem(P[6], P[1], X, P[5]);
}

int midpoint_node(Mesh& m, int a, int b)
{
    return m.node((m.at(a).u + m.at(b).u) / 2, (m.at(a).v + m.at(b).v) / 2);
}

// Here i maps roles 1-6 to positions in P, so one layout serves several rotations; i[0] is unused.
// Two new nodes form a bar across the loop, with one element on each side of it and one at each
// end. Roles 1, 2, 4 and 5 are split between two elements, and only roles 3 and 6 stay whole
// corners, so the straight pair must take roles 1 and 2.
int loop_46_bridge(Mesh& m, const int* P, const int* i)
{
    int Y1 = midpoint_node(m, P[i[5]], P[i[1]]);
    if (Y1 == 0)
        return 0;
    int Y2 = midpoint_node(m, P[i[4]], P[i[2]]);
    if (Y2 == 0)
        return 0;
    return m.elem(P[i[1]], P[i[2]], Y2, Y1) && m.elem(P[i[4]], P[i[5]], Y1, Y2) &&
           m.elem(P[i[2]], P[i[3]], P[i[4]], Y2) && m.elem(P[i[5]], P[i[6]], P[i[1]], Y1);
}

// A named node that is already interior, or a midpoint of a mesher's generated segment, is
// left where it is: the side is closed by two elements without new nodes.
bool side_without_nodes(const char* name)
{
    // The second character is read only after an 'L', so an empty name is not read beyond its
    // terminator.
    return name[0] == 'R' || (name[0] == 'L' && name[1] == '$');
}

// Fits a triangle with straight nodes in roles 1, 3 and 4: two on one side, one on another, and
// corners in roles 2, 5 and 6. Corner 6 is shared by two elements, and the bar Y1-Y2 faces the
// side that carries 3 and 4.
int loop_46_side_a(Mesh& m, const int* P, const int* i, const char* name)
{
    // The name points into the node array, so it has to be tested before midpoint_node can move
    // that array.
    if (side_without_nodes(name))
        return m.elem(P[i[1]], P[i[2]], P[i[3]], P[i[4]]) && m.elem(P[i[1]], P[i[4]], P[i[5]], P[i[6]]);
    int Y1 = midpoint_node(m, P[i[4]], P[i[6]]);
    if (Y1 == 0)
        return 0;
    int Y2 = midpoint_node(m, P[i[1]], P[i[3]]);
    if (Y2 == 0)
        return 0;
    return m.elem(P[i[5]], P[i[6]], Y1, P[i[4]]) && m.elem(P[i[6]], P[i[1]], Y2, Y1) &&
           m.elem(P[i[1]], P[i[2]], P[i[3]], Y2) && m.elem(Y1, Y2, P[i[3]], P[i[4]]);
}

// The mirror image of loop_46_side_a: the straight nodes have roles 1, 4 and 5, the corners are 2,
// 3 and 6, and corner 2 is the one shared by two elements.
int loop_46_side_b(Mesh& m, const int* P, const int* i, const char* name)
{
    if (side_without_nodes(name))
        return m.elem(P[i[1]], P[i[2]], P[i[3]], P[i[4]]) && m.elem(P[i[1]], P[i[4]], P[i[5]], P[i[6]]);
    int Y1 = midpoint_node(m, P[i[1]], P[i[5]]);
    if (Y1 == 0)
        return 0;
    int Y2 = midpoint_node(m, P[i[4]], P[i[2]]);
    if (Y2 == 0)
        return 0;
    return m.elem(P[i[5]], P[i[6]], P[i[1]], Y1) && m.elem(P[i[1]], P[i[2]], Y2, Y1) &&
           m.elem(P[i[2]], P[i[3]], P[i[4]], Y2) && m.elem(Y1, Y2, P[i[4]], P[i[5]]);
}

// The shapes a six-node loop can be split into: elements over the loop's positions 1-6 and up
// to two new nodes (7, 8), tried in every rotation of the loop.
struct SplitShape {
    int new_nodes;
    int num_quads;
    // Only the first num_quads rows are filled and read. Each row runs round its element in the
    // same sense as the loop, which keeps the corner Jacobians positive for a convex element.
    int quads[4][4];
};

// The order matters on ties: best_split keeps the earlier shape when qualities are equal, so
// shapes with fewer new nodes come first.
constexpr SplitShape kSplitShapes[] = {
    {0, 2, {{1, 2, 3, 4}, {4, 5, 6, 1}}},                              // diagonal
    {1, 3, {{1, 2, 3, 7}, {3, 4, 5, 7}, {5, 6, 1, 7}}},                // about a centre
    {2, 4, {{1, 2, 8, 7}, {4, 5, 7, 8}, {2, 3, 4, 8}, {5, 6, 1, 7}}},  // a bridge
    {2, 4, {{5, 6, 7, 4}, {6, 1, 8, 7}, {1, 2, 3, 8}, {7, 8, 3, 4}}},  // a side, one way
    {2, 4, {{5, 6, 1, 7}, {1, 2, 8, 7}, {2, 3, 4, 8}, {7, 8, 4, 5}}},  // a side, the other way
};

struct SplitPlan {
    double u[9], v[9];  // positions 1-6 the loop's nodes (rotated), 7-8 the new nodes
    // At most 1. Above 0 every corner of every element turns the right way; 0 or less means a
    // flat, reflex or inverted corner.
    double quality;
};

// The new nodes placed where their neighbours pull them (each the mean of the nodes an edge
// joins it to), then the worst element's smallest corner Jacobian over its largest.
SplitPlan plan_split(const Mesh& m, const int* P, const SplitShape& shape, int rotation)
{
    SplitPlan plan {};
    // With rotation 2, position 1 takes P[3] and position 5 wraps round to P[1].
    for (int k = 1; k <= 6; ++k) {
        plan.u[k] = m.at(P[(k - 1 + rotation) % 6 + 1]).u;
        plan.v[k] = m.at(P[(k - 1 + rotation) % 6 + 1]).v;
    }
    for (int x = 7; x < 7 + shape.new_nodes; ++x) {
        // With two new nodes both start at this one point, and the sweeps below draw them apart.
        plan.u[x] = (plan.u[1] + plan.u[3] + plan.u[5]) / 3;
        plan.v[x] = (plan.v[1] + plan.v[3] + plan.v[5]) / 3;
    }
    // Each sweep works in place, so node 8 already sees the position node 7 has just been given.
    // Shapes without new nodes skip the loop.
    for (int sweep = 0; sweep < 50 && shape.new_nodes > 0; ++sweep)
        for (int x = 7; x < 7 + shape.new_nodes; ++x) {
            // An edge from a new node belongs to two elements, so each neighbour is added twice
            // and the mean stays evenly weighted. In the bridge, node 7 meets 1, 5 and 8 twice
            // each, giving a count of 6.
            double su = 0, sv = 0;
            int count = 0;
            for (int q = 0; q < shape.num_quads; ++q)
                for (int k = 0; k < 4; ++k)
                    if (shape.quads[q][k] == x)
                        for (int side : {shape.quads[q][(k + 1) % 4], shape.quads[q][(k + 3) % 4]}) {
                            su += plan.u[side];
                            sv += plan.v[side];
                            ++count;
                        }
            plan.u[x] = su / count;
            plan.v[x] = sv / count;
        }
    plan.quality = 1;
    for (int q = 0; q < shape.num_quads; ++q) {
        double lo = 1e300, hi = 0;
        for (int k = 0; k < 4; ++k) {
            const int c = shape.quads[q][k], n = shape.quads[q][(k + 1) % 4], b = shape.quads[q][(k + 3) % 4];
            // The cross product of the two edges leaving corner c, positive where a
            // counter-clockwise element is convex. A unit square gives 1 at all four corners and
            // so a ratio of 1; a smallest value of 0.5 beside a largest of 1 gives 0.5.
            const double J = (plan.u[n] - plan.u[c]) * (plan.v[b] - plan.v[c])
                             - (plan.v[n] - plan.v[c]) * (plan.u[b] - plan.u[c]);
            lo = std::min(lo, J);
            hi = std::max(hi, std::fabs(J));
        }
        // When every corner product is zero the element has no area, and -1 rules the plan out.
        plan.quality = std::min(plan.quality, hi > 0 ? lo / hi : -1.0);
    }
    return plan;
}

// A loop whose straight nodes fit none of the fixed rules (a triangle with its nodes spread
// unevenly over its sides): the split whose worst element is best. 0 when none makes convex
// elements, -1 when making it failed.
int best_split(Mesh& m, const int* P)
{
    const SplitShape* chosen = nullptr;
    SplitPlan best {};
    int best_rotation = 0;
    for (const SplitShape& shape : kSplitShapes)
        for (int r = 0; r < 6; ++r) {
            const SplitPlan plan = plan_split(m, P, shape, r);
            // The margin of 1e-12 stops rounding noise from replacing an equal plan found earlier,
            // so the choice follows the order of the table and then of the rotations.
            if (plan.quality > 0 && (chosen == nullptr || plan.quality > best.quality + 1e-12)) {
                chosen = &shape;
                best = plan;
                best_rotation = r;
            }
        }
    if (chosen == nullptr)
        return 0;
    // Nodes are added only now that the choice is final, so rejected plans leave the mesh
    // untouched. The rotation must be the one used in plan_split, or the new nodes would be joined
    // to the wrong neighbours.
    int id[9];
    for (int k = 1; k <= 6; ++k)
        id[k] = P[(k - 1 + best_rotation) % 6 + 1];
    for (int x = 7; x < 7 + chosen->new_nodes; ++x)
        if ((id[x] = m.node(best.u[x], best.v[x])) == 0)
            return -1;
    for (int q = 0; q < chosen->num_quads; ++q) {
        const int* e = chosen->quads[q];
        if (!m.elem(id[e[0]], id[e[1]], id[e[2]], id[e[3]]))
            return -1;
    }
    return 1;
}

// The format must take an int, a string and a double, in that order. The angles are printed in
// degrees and must be in the same rotation as P.
void node_listing(Mesh& m, const int* P, const double* a, const char* format)
{
    for (int k = 1; k <= 6; ++k) {
        print_formatted(format, P[k], m.at(P[k]).name, a[k] * 180.0 / QG_PI);
        print_formatted("   coords: (%+15.7lf, %+15.7lf)\n", m.at(P[k]).u, m.at(P[k]).v);
    }
}

}  // namespace

// The loop is numbered from 1, runs counter-clockwise and may be rotated in place. Returns 1 on
// success, or 0 with ret_code 2 when memory ran out and 4 when the loop cannot be handled.
int loop_46(int* num_nodes, int* num_nodes_allocated, QuadGenNode** nodes, int* num_elements,
            int* num_elements_allocated, QuadGenElement** elements, int n, int* loop, const char* name,
            int subregion, int* ret_code)
{
    *ret_code = 1;
    Mesh m{num_nodes, num_nodes_allocated, nodes, num_elements, num_elements_allocated, elements, name, subregion};
    const int elements_on_entry = *num_elements;
    int* P = loop;
    // Stays -1 unless the largest angle is straight; the closing error message prints it.
    int ipi = -1;

    // Returns 0 so that a caller can leave with its result directly. A null text means the message
    // has already been printed.
    auto fail = [&](const char* text, int code) {
        if (text != nullptr)
            print_message(text);
        *ret_code = code;
        return 0;
    };

    if (n == 4) {
        if (!m.elem(P[1], P[2], P[3], P[4]))
            return fail(" Out of memory (1) in loop_46()\n", 2);
    } else if (n == 6) {
        double a[7];
        for (int k = 1; k <= 6; ++k)
            a[k] = qg_angle(*nodes, P[k], P[k == 6 ? 1 : k + 1], P[k == 1 ? 6 : k - 1]);
        int largest = 1;
        double amax = 0;
        // The strict comparison keeps the lowest position when angles are equal.
        for (int k = 1; k <= 6; ++k)
            if (a[k] > amax) {
                amax = a[k];
                largest = k;
            }
        // Brings the largest angle to position 1 and turns the angles with it. The positions
        // tested below all count from there.
        if (!first(P[largest], 6, P, a, ret_code))
            return 0;

        // Handles straight nodes that the fixed layouts do not cover. A run of three is cut from
        // its middle node to the node opposite, and anything else goes to best_split. On 0,
        // ret_code has already been set.
        auto three_straight = [&]() {
            print_message("Three consequent angles = PI\n");
            node_listing(m, P, a, "node %i (belongs to %s): angle=%16.12lf\n");
            static const int triples[6][3] = {{1, 2, 3}, {2, 3, 4}, {3, 4, 5}, {4, 5, 6}, {5, 6, 1}, {6, 1, 2}};
            for (const auto& t : triples)
                if (straight(a[t[0]], T1) && straight(a[t[1]], T1) && straight(a[t[2]], T1)) {
                    // For the run 2, 3, 4, old position 3 becomes 1 and old position 6 becomes 4,
                    // so diagonal_split joins those two.
                    if (!first(P[t[1]], 6, P, a, ret_code))
                        return 0;
                    if (!diagonal_split(m, P))
                        return fail(" Out of memory (16) in loop_46()\n", 2);
                    return 1;
                }
            const int made = best_split(m, P);
            if (made < 0)
                return fail(" Out of memory (16) in loop_46()\n", 2);
            if (made > 0)
                return 1;
            return fail("Internal error (A) in loop_46()\n", 4);
        };

        // Tells whether the angle opposite the largest is wide enough to be cut in two. With 120
        // degrees at 3 and 5 the limit is 96: an angle of 100 at position 4 takes the diagonal,
        // one of 90 the centre node.
        const bool a4_dominant = a[4] > 0.8 * a[3] && a[4] > 0.8 * a[5];
        if (!straight(a[1], T1)) {
            if (a4_dominant) {
                if (!diagonal_split(m, P))
                    return fail(" Out of memory (2) in loop_46()\n", 2);
            } else if (!loop_46_centre(m, P)) {
                return fail(" Out of memory (3) in loop_46()\n", 2);
            }
        } else {
            bool s[7] = {};
            // Counts the straight angles at positions 2 to 6. Position 1 is already known to be
            // straight and is not included, so ipi is one less than the total.
            ipi = 0;
            for (int k = 2; k <= 6; ++k) {
                s[k] = straight(a[k], T2);
                if (s[k])
                    ++ipi;
            }
            static const int id[] = {0, 1, 2, 3, 4, 5, 6};
            if (ipi == 0) {
                if (a4_dominant) {
                    if (!diagonal_split(m, P))
                        return fail(" Out of memory (4) in loop_46()\n", 2);
                } else if (!loop_46_centre(m, P)) {
                    return fail(" Out of memory (5) in loop_46()\n", 2);
                }
            } else if (ipi == 1) {
                // The second straight node decides the layout. Next to position 1 it needs the
                // bridge, opposite at 4 the diagonal splits both, and at 3 or 5 the centre node is
                // joined to both.
                if (s[2]) {
                    if (!loop_46_bridge(m, P, id))
                        return fail(" Out of memory in (6) loop_46()\n", 2);
                } else if (s[6]) {
                    // Gives roles 1 and 2 to positions 6 and 1, the straight pair.
                    static const int i6[] = {0, 6, 1, 2, 3, 4, 5};
                    if (!loop_46_bridge(m, P, i6))
                        return fail(" Out of memory in (6) loop_46()\n", 2);
                } else if (s[4]) {
                    if (!diagonal_split(m, P))
                        return fail(" Out of memory in (7) loop_46()\n", 2);
                } else if (!loop_46_centre(m, P)) {
                    return fail(" Out of memory in (8) loop_46()\n", 2);
                }
            } else if (ipi == 2) {
                // Each table starts the roles at the position in its name. With r5, straight
                // positions 5, 1 and 2 take roles 1, 3 and 4, as loop_46_side_a expects. In all
                // six side calls the name handed over is that of the node in role 3.
                static const int r5[] = {0, 5, 6, 1, 2, 3, 4};
                static const int r3[] = {0, 3, 4, 5, 6, 1, 2};
                static const int r4[] = {0, 4, 5, 6, 1, 2, 3};
                if (s[3] && s[5]) {
                    if (!loop_46_centre135(m, P))
                        return fail(" Out of memory in (9) loop_46()\n", 2);
                } else if (!straight(a[1], T2)) {
                    // Reached when the largest angle is straight only within T1, so the fixed side
                    // layouts are not used.
                    if (!three_straight())
                        return 0;
                } else if (s[3] && s[4]) {
                    if (!loop_46_side_a(m, P, id, m.at(P[3]).name))
                        return fail(" Out of memory in (10) loop_46()\n", 2);
                } else if (s[4] && s[5]) {
                    if (!loop_46_side_b(m, P, id, m.at(P[3]).name))
                        return fail(" Out of memory in (11) loop_46()\n", 2);
                } else if (s[2] && s[5]) {
                    if (!loop_46_side_a(m, P, r5, m.at(P[1]).name))
                        return fail(" Out of memory in (12) loop_46()\n", 2);
                } else if (s[3] && s[6]) {
                    if (!loop_46_side_b(m, P, r3, m.at(P[5]).name))
                        return fail(" Out of memory in (13) loop_46()\n", 2);
                } else if (s[4] && s[6]) {
                    if (!loop_46_side_a(m, P, r4, m.at(P[6]).name))
                        return fail(" Out of memory in (14) loop_46()\n", 2);
                } else if (s[2] && s[4]) {
                    if (!loop_46_side_b(m, P, r4, m.at(P[6]).name))
                        return fail(" Out of memory in (15) loop_46()\n", 2);
                } else if (!three_straight()) {
                    // The pairs left for this branch are 2-3, 2-6 and 5-6, each of which forms a
                    // run of three with position 1.
                    return 0;
                }
            } else if (ipi == 3) {
                // The angles of a simple six-sided loop add up to 4 PI. Four straight ones use all
                // of it and leave nothing for the other two.
                print_message(" In  loop_46(): four angles in 6-edged loop = PI.\n ");
                node_listing(m, P, a, "node %i (belongs to %s): angle=%6.2lf\n");
                return fail(nullptr, 4);
            } else {
                print_formatted("Internal error in loop_46(): ipi=%i\n", ipi);
                print_message("    More than 4 angles in 6-edged loop = PI\n");
                node_listing(m, P, a, "node %i (belongs to %s): angle=%6.2lf\n");
                return fail(nullptr, 4);
            }
        }
    } else {
        print_formatted(" Internal error in loop_46() : not a 4- or 6-noded\n loop has been passed into the "
                        "procedure.\n n46=%i\n",
                        n);
        return fail(nullptr, 4);
    }

    // Success also requires that the element count has grown since entry.
    if (*num_elements == elements_on_entry) {
        print_formatted(" Internal error in loop_46(): \n num_elements_on_entry = %i ; num_elements_on_completion = %i\n",
                        elements_on_entry, *num_elements);
        qg_stdout("(ipi=%i)\n", ipi);
        return fail(nullptr, 4);
    }
    return 1;
}

}  // namespace tessaline
