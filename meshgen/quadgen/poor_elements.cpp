// Repair of the poorest elements left after the Laplacian smoothing: the interior nodes of
// each element whose scaled Jacobian stays below POOR_ELEMENT are moved, one at a time, to
// where the worst element around them is best, never leaving an element around them flatter than
// it was or as flat as the mesh check refuses. On large meshes a few sweeps of averaging leave
// clusters of irregular nodes near the boundary with flattened corners; the other nodes, and
// meshes without poor elements, stay exactly as they are.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "meshgen/mesh_check.h"
#include "meshgen/quadgen/QUAD_GEN.h"

namespace tessaline {

namespace {

constexpr double POOR_ELEMENT = 0.75;
constexpr int REPAIR_PASSES = 6;

bool deleted(const QuadGenElement& e)
{
    return e.nodes[0] == -1;
}

// The element's corners with node `moved` taken at (u, v) in place of its own position.
struct Corners {
    double pu[4], pv[4];

    Corners(const QuadGenNode* nodes, const QuadGenElement& e, int moved, double u, double v)
    {
        for (int k = 0; k < 4; ++k) {
            const int n = e.nodes[k];
            pu[k] = n == moved ? u : nodes[n].u;
            pv[k] = n == moved ? v : nodes[n].v;
        }
    }
};

// Smallest sine of the four corner angles, negative at a reflex or inverted corner.
double scaled_jacobian(const QuadGenNode* nodes, const QuadGenElement& e, int moved, double u, double v)
{
    const Corners c(nodes, e, moved, u, v);
    const double* pu = c.pu;
    const double* pv = c.pv;
    double worst = 1.0;
    for (int k = 0; k < 4; ++k) {
        const int next = (k + 1) % 4, prev = (k + 3) % 4;
        const double au = pu[next] - pu[k], av = pv[next] - pv[k];
        const double bu = pu[prev] - pu[k], bv = pv[prev] - pv[k];
        const double lengths = std::sqrt((au * au + av * av) * (bu * bu + bv * bv));
        if (!(lengths > 0))
            return -1.0;
        worst = std::min(worst, (au * bv - av * bu) / lengths);
    }
    return worst;
}

// The elements around every node, as one list with the start of each node's part.
struct Incidence {
    std::vector<int> start, list;

    void build(int num_nodes, int num_elements, const QuadGenElement* elements)
    {
        start.assign(static_cast<size_t>(num_nodes) + 2, 0);
        for (int e = 1; e <= num_elements; ++e)
            if (!deleted(elements[e]))
                for (int n : elements[e].nodes)
                    ++start[static_cast<size_t>(n) + 1];
        for (size_t i = 1; i < start.size(); ++i)
            start[i] += start[i - 1];
        list.assign(static_cast<size_t>(start.back()), 0);
        std::vector<int> fill(start.begin(), start.end() - 1);
        for (int e = 1; e <= num_elements; ++e)
            if (!deleted(elements[e]))
                for (int n : elements[e].nodes)
                    list[static_cast<size_t>(fill[static_cast<size_t>(n)]++)] = e;
    }
    const int* begin(int node) const { return list.data() + start[static_cast<size_t>(node)]; }
    const int* end(int node) const { return list.data() + start[static_cast<size_t>(node) + 1]; }
};

// Smallest corner Jacobian over the largest, as the mesh check judges an element: the sines
// alone stay good while a node slides onto its neighbour and the element shrinks to a sliver.
double corner_ratio(const QuadGenNode* nodes, const QuadGenElement& e, int moved, double u, double v)
{
    const Corners c(nodes, e, moved, u, v);
    const double* pu = c.pu;
    const double* pv = c.pv;
    double lo = HUGE_VAL, hi = 0;
    for (int k = 0; k < 4; ++k) {
        const int next = (k + 1) % 4, prev = (k + 3) % 4;
        const double J = (pu[next] - pu[k]) * (pv[prev] - pv[k]) - (pv[next] - pv[k]) * (pu[prev] - pu[k]);
        lo = std::min(lo, J);
        hi = std::max(hi, std::fabs(J));
    }
    return hi > 0 ? lo / hi : -1.0;
}

// The worst scaled Jacobian around the node at (u, v); -1 where an element around it would come
// flatter than `floor` in its corner Jacobians.
double worst_around(const QuadGenNode* nodes, const QuadGenElement* elements, const Incidence& around, int node,
                    double u, double v, double floor = -HUGE_VAL)
{
    double worst = 1.0;
    for (const int* e = around.begin(node); e != around.end(node); ++e) {
        if (corner_ratio(nodes, elements[*e], node, u, v) < floor)
            return -1.0;
        worst = std::min(worst, scaled_jacobian(nodes, elements[*e], node, u, v));
    }
    return worst;
}

// Pattern search from the node's position and from the mean of its neighbours; the node moves
// only when the worst element around it gets better.
bool improve_node(QuadGenNode* nodes, const QuadGenElement* elements, const Incidence& around, int node)
{
    QuadGenNode& p = nodes[node];
    double mean_u = 0, mean_v = 0, length = 0;
    int count = 0;
    for (const int* e = around.begin(node); e != around.end(node); ++e) {
        const int32_t* q = elements[*e].nodes;
        const int k = static_cast<int>(std::find(q, q + 4, node) - q);
        for (int other : {q[(k + 1) % 4], q[(k + 3) % 4]}) {
            mean_u += nodes[other].u;
            mean_v += nodes[other].v;
            length += std::hypot(nodes[other].u - p.u, nodes[other].v - p.v);
            ++count;
        }
    }
    if (count == 0 || !(length > 0))
        return false;
    mean_u /= count, mean_v /= count, length /= count;

    // No element around may come flatter than it is, nor as flat as the mesh check refuses.
    double floor = MIN_CORNER_JACOBIAN_FRACTION;
    for (const int* e = around.begin(node); e != around.end(node); ++e)
        floor = std::min(floor, corner_ratio(nodes, elements[*e], node, p.u, p.v));
    double best_u = p.u, best_v = p.v;
    double best = worst_around(nodes, elements, around, node, best_u, best_v);
    const double start = best;
    const double at_mean = worst_around(nodes, elements, around, node, mean_u, mean_v, floor);
    if (at_mean > best)
        best = at_mean, best_u = mean_u, best_v = mean_v;
    static const double directions[8][2] = {
        {1, 0},  {0.7071067811865476, 0.7071067811865476},   {0, 1},  {-0.7071067811865476, 0.7071067811865476},
        {-1, 0}, {-0.7071067811865476, -0.7071067811865476}, {0, -1}, {0.7071067811865476, -0.7071067811865476}};
    for (double h = 0.2 * length; h > 1e-4 * length;) {
        int chosen = -1;
        double chosen_value = best;
        for (int d = 0; d < 8; ++d) {
            const double value = worst_around(nodes, elements, around, node, best_u + h * directions[d][0],
                                              best_v + h * directions[d][1], floor);
            if (value > chosen_value)
                chosen = d, chosen_value = value;
        }
        if (chosen < 0) {
            h *= 0.5;
            continue;
        }
        best = chosen_value;
        best_u += h * directions[chosen][0];
        best_v += h * directions[chosen][1];
    }
    if (!(best > start + 1e-9))
        return false;
    p.u = best_u;
    p.v = best_v;
    return true;
}

}  // namespace

int repair_poor_elements(int num_nodes, QuadGenNode* nodes, int num_elements, const QuadGenElement* elements)
{
    auto poor_nodes = [&](const std::vector<int>& candidates, std::vector<int>& out) {
        out.clear();
        for (int e : candidates) {
            if (deleted(elements[e]) || scaled_jacobian(nodes, elements[e], 0, 0, 0) >= POOR_ELEMENT)
                continue;
            for (int n : elements[e].nodes)
                if (nodes[n].kind == QG_NODE_INTERIOR)
                    out.push_back(n);
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    };
    try {
        std::vector<int> all(static_cast<size_t>(num_elements));
        for (int e = 1; e <= num_elements; ++e)
            all[static_cast<size_t>(e) - 1] = e;
        std::vector<int> active;
        poor_nodes(all, active);
        if (active.empty())
            return 1;
        Incidence around;
        around.build(num_nodes, num_elements, elements);
        for (int pass = 0; pass < REPAIR_PASSES && !active.empty(); ++pass) {
            std::vector<int> touched;
            for (int node : active)
                if (improve_node(nodes, elements, around, node))
                    touched.insert(touched.end(), around.begin(node), around.end(node));
            std::sort(touched.begin(), touched.end());
            touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
            poor_nodes(touched, active);
        }
    } catch (const std::bad_alloc&) {
        // Positions already improved stay; the mesh is valid either way.
    }
    return 1;
}

}  // namespace tessaline
