// Rectangle-like loops, meshed at once as a structured grid over a Coons patch.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "meshgen/library_state.h"
#include "meshgen/quadgen/QUAD_GEN.h"
#include "meshgen/quadgen/qg_util.h"

namespace tessaline {

namespace {

// Tests whether a boundary loop has four corners with equal node counts on opposite sides and, if
// so, fills it with R by C nodes joined into quadrilaterals. The loop's node numbers go round the
// rim of a Grid, transfinite_interpolation() computes the inner positions from the four sides, and
// only then are nodes and elements appended to the caller's arrays. A last pass measures the
// angles of the new elements and takes the whole mesh back if one is poor. Loops, nodes and
// elements are all counted from 1.
constexpr int NODE_CAPACITY_LIMIT = 500000000;

// Owns its six arrays and frees them on every exit, so it must not be copied: two copies would
// free the same memory. Bottom is row 1, top is row R, left is column 1 and right is column C.
struct Grid {
    int R = 0, C = 0;
    QuadGenNode* coords = nullptr;  // (r - 1) * C + c
    int* numbers = nullptr;
    QuadGenNode* bottom = nullptr;
    QuadGenNode* top = nullptr;
    QuadGenNode* left = nullptr;
    QuadGenNode* right = nullptr;

    ~Grid()
    {
        std::free(coords);
        std::free(numbers);
        std::free(bottom);
        std::free(top);
        std::free(left);
        std::free(right);
    }
    // Slot 0 stays unused. With C = 4, row 2 and column 3 give 7.
    int index(int r, int c) const { return (r - 1) * C + c; }
};

// Cumulative chord lengths of a side, normalised to 0..1; false when the side is too short.
bool side_parameters(const QuadGenNode* side, int count, double* s)
{
    s[1] = 0;
    for (int k = 2; k <= count; ++k)
        s[k] = s[k - 1] + std::hypot(side[k].u - side[k - 1].u, side[k].v - side[k - 1].v);
    double total = s[count];
    // Rejecting a side of almost no length keeps the division below away from zero. Chords of 1
    // and 3 give the parameters 0, 0.25 and 1.
    if (total < 1e-8)
        return false;
    for (int k = 1; k <= count; ++k)
        s[k] /= total;
    return true;
}

int transfinite_interpolation(Grid& g)
{
    const int R = g.R, C = g.C;
    for (int c = 1; c <= C; ++c) {
        g.coords[g.index(1, c)] = g.bottom[c];
        g.coords[g.index(R, c)] = g.top[c];
    }
    // The corners are written a second time here, with the same nodes, because adjoining sides
    // share them.
    for (int r = 1; r <= R; ++r) {
        g.coords[g.index(r, 1)] = g.left[r];
        g.coords[g.index(r, C)] = g.right[r];
    }
    double* sB = qg_calloc<double>(C + 1);
    double* sT = qg_calloc<double>(C + 1);
    double* sL = qg_calloc<double>(R + 1);
    double* sR = qg_calloc<double>(R + 1);
    auto release = [&]() {
        std::free(sB);
        std::free(sT);
        std::free(sL);
        std::free(sR);
    };
    if (sB == nullptr || sT == nullptr || sL == nullptr || sR == nullptr) {
        release();
        print_message(" Out of memory in transfinite_interpolation().\n");
        return 0;
    }
    if (!side_parameters(g.bottom, C, sB) || !side_parameters(g.top, C, sT) || !side_parameters(g.left, R, sL) ||
        !side_parameters(g.right, R, sR)) {
        release();
        print_message(" Input data error: check lengths of the entities\n  (they are too short).\n");
        return 0;
    }
    // The first digit is the end along a row, the second the end along a column, so X10 is row 1,
    // column C. The loop below writes inner nodes only, so these references keep their values.
    const QuadGenNode& X00 = g.coords[g.index(1, 1)];
    const QuadGenNode& X10 = g.coords[g.index(1, C)];
    const QuadGenNode& X01 = g.coords[g.index(R, 1)];
    const QuadGenNode& X11 = g.coords[g.index(R, C)];
    for (int r = 2; r <= R - 1; ++r)
        for (int c = 2; c <= C - 1; ++c) {
            // Opposite sides may be spaced differently, so each parameter is the mean of the two.
            double u = (sB[c] + sT[c]) / 2;
            double w = (sL[r] + sR[r]) / 2;
            QuadGenNode& X = g.coords[g.index(r, c)];
            // Blending left with right and bottom with top counts the corners twice, so their
            // bilinear blend is taken off once. At the middle of a unit square, u is 0.5 + 0.5 -
            // 0.5 = 0.5.
            X.u = (1 - u) * g.left[r].u + u * g.right[r].u + (1 - w) * g.bottom[c].u + w * g.top[c].u -
                  (1 - u) * (1 - w) * X00.u - u * (1 - w) * X10.u - (1 - u) * w * X01.u - u * w * X11.u;
            X.v = (1 - u) * g.left[r].v + u * g.right[r].v + (1 - w) * g.bottom[c].v + w * g.top[c].v -
                  (1 - u) * (1 - w) * X00.v - u * (1 - w) * X10.v - (1 - u) * w * X01.v - u * w * X11.v;
        }
    release();
    return 1;
}

}  // namespace

// Returns 1 when the loop has been meshed. On 0 the caller must look at ret_code: 1 means the loop
// is merely unsuitable and can be meshed another way, 2 or 19 means a failure.
int is_rectangular(int n, const int* loop, QuadGenNode** nodes, int* num_nodes, int* num_nodes_allocated,
                   QuadGenElement** elements, int* num_elements, int* num_elements_allocated, const char* name,
                   int subregion, int* ret_code)
{
    *ret_code = 1;
    if (n < 4)
        return 0;
    double* angle = qg_calloc<double>(n + 1);
    int* position = qg_calloc<int>(n + 1);
    if (angle == nullptr || position == nullptr) {
        std::free(angle);
        std::free(position);
        print_message(" Out of memory in is_rectangular().\n");
        *ret_code = 2;
        return 0;
    }
    for (int k = 1; k <= n; ++k) {
        double a = qg_angle(*nodes, loop[k], loop[k == n ? 1 : k + 1], loop[k == 1 ? n : k - 1]);
        // Angles up to about 1e-6 above pi become exactly QG_PI, so that rounding does not decide
        // the order of nodes on a straight side.
        if (a >= 3.141591653589793 && a <= 3.1415936535897933)
            a = QG_PI;
        angle[k] = a;
        position[k] = k;
    }
    // Sorts the angles upwards and carries the positions along. The strict comparison leaves equal
    // angles in loop order.
    for (int pass = 1; pass < n; ++pass)
        for (int k = 1; k <= n - pass; ++k)
            if (angle[k] > angle[k + 1]) {
                std::swap(angle[k], angle[k + 1]);
                std::swap(position[k], position[k + 1]);
            }
    auto not_rectangular = [&]() {
        std::free(angle);
        std::free(position);
        return 0;
    };
    // The limit is 120 degrees: if even the smallest angle is wider, the loop is rejected.
    if (angle[1] > 2.0943951023931953)
        return not_rectangular();
    // The four smallest angles are taken as corners, then put back into loop order so that the
    // gaps between them can be counted.
    int corner[5] = {0, position[1], position[2], position[3], position[4]};
    std::sort(corner + 1, corner + 5);
    // Nodes strictly between corners; s4 wraps past the end of the loop. With n = 10 and corners
    // at 1, 4, 6 and 9 the counts are 2, 1, 2 and 1, which gives C = 4 and R = 3.
    const int s1 = corner[2] - corner[1] - 1, s2 = corner[3] - corner[2] - 1, s3 = corner[4] - corner[3] - 1,
              s4 = n - corner[4] + corner[1] - 1;
    if (s4 != s2 || s3 != s1)
        return not_rectangular();
    const double lo = QG_PI * 135 / 180, hi = QG_PI * 225 / 180;
    for (int k = 5; k <= n; ++k)
        if (angle[k] < lo || angle[k] > hi)
            return not_rectangular();
    // Both arrays are gone from here on, so later exits must return directly and not through
    // not_rectangular(), which would free them again.
    std::free(angle);
    std::free(position);

    Grid g;
    g.C = s1 + 2;
    g.R = s2 + 2;
    const int R = g.R, C = g.C;
    // Summed in 64 bits so that R * C cannot overflow before the limit is checked. Rim nodes
    // already exist, so this reserves more than is needed.
    const long long needed = static_cast<long long>(*num_nodes) + static_cast<long long>(R) * C + 10;
    if (needed > NODE_CAPACITY_LIMIT) {
        print_formatted("The problem too large: (*num_nodes_allocated)=%i>500000000\n", *num_nodes_allocated);
        *ret_code = 2;
        return 0;
    }
    if (needed > *num_nodes_allocated && !qg_grow_nodes(static_cast<int>(needed), num_nodes_allocated, nodes)) {
        print_message(" Out of memory in is_rectangular()\n  when reallocating nodes[] array.\n");
        *ret_code = 2;
        return 0;
    }

    g.coords = qg_calloc<QuadGenNode>(static_cast<size_t>(R) * C + 1);
    g.numbers = qg_calloc<int>(static_cast<size_t>(R) * C + 1);
    g.bottom = qg_calloc<QuadGenNode>(C + 1);
    g.top = qg_calloc<QuadGenNode>(C + 1);
    g.left = qg_calloc<QuadGenNode>(R + 1);
    g.right = qg_calloc<QuadGenNode>(R + 1);
    if (g.coords == nullptr || g.numbers == nullptr || g.bottom == nullptr || g.top == nullptr ||
        g.left == nullptr || g.right == nullptr) {
        print_message(" Out of memory in is_rectangular().\n");
        *ret_code = 2;
        return 0;
    }
    // Taken only after the node array may have been reallocated; an earlier pointer could be
    // stale.
    const QuadGenNode* nd = *nodes;
    for (int c = 1; c <= C; ++c) {
        // The rim follows the loop from loop[1]. With R = 3, C = 4 and n = 10, row 1 takes
        // loop[1..4], the right column loop[4..6], and the top row runs backwards from loop[9] at
        // column 1 to loop[6] at column 4.
        g.numbers[g.index(1, c)] = loop[c];
        g.numbers[g.index(R, c)] = loop[R + 2 * C - 1 - c];
    }
    for (int r = 1; r <= R; ++r)
        g.numbers[g.index(r, C)] = loop[C + r - 1];
    // Starts at row 2 because row 1 is already set and the formula would give n + 1 there, past
    // the end of the loop.
    for (int r = 2; r <= R; ++r)
        g.numbers[g.index(r, 1)] = loop[n - r + 2];
    for (int c = 1; c <= C; ++c) {
        g.bottom[c] = nd[g.numbers[g.index(1, c)]];
        g.top[c] = nd[g.numbers[g.index(R, c)]];
    }
    for (int r = 1; r <= R; ++r) {
        g.left[r] = nd[g.numbers[g.index(r, 1)]];
        g.right[r] = nd[g.numbers[g.index(r, C)]];
    }
    if (!transfinite_interpolation(g)) {
        *ret_code = 19;
        return 0;
    }

    const int nodes_before = *num_nodes;
    for (int k = 1; k <= R * C; ++k) {
        // A nonzero number is a rim node that already exists; creating another would detach this
        // mesh from its neighbours.
        if (g.numbers[k] != 0)
            continue;
        if (*num_nodes + 1 > *num_nodes_allocated) {
            print_message("Internal error in IS_RECT :  (*num_nodes)>(*num_nodes_allocated)\n");
            *ret_code = 19;
            return 0;
        }
        qg_add_node(num_nodes, num_nodes_allocated, nodes, g.coords[k].u, g.coords[k].v, QG_NODE_INTERIOR, name);
        g.numbers[k] = *num_nodes;
    }

    const int elements_before = *num_elements;
    // Corners are listed in the direction the loop takes round the grid. R = 3 and C = 4 give 2 *
    // 3 = 6 elements.
    for (int r = 1; r <= R - 1; ++r)
        for (int c = 1; c <= C - 1; ++c)
            if (!add_elem(num_elements, num_elements_allocated, elements, g.numbers[g.index(r, c)],
                          g.numbers[g.index(r, c + 1)], g.numbers[g.index(r + 1, c + 1)],
                          g.numbers[g.index(r + 1, c)], name, subregion)) {
                print_message("Unsuccessful return from add_element into IS_RECT\n");
                if (!node_limit_reached)
                    print_message("(Not enough memory.)\n");
                *ret_code = 2;
                return 0;
            }

    const QuadGenNode* nn = *nodes;
    // Measures all four angles of each new element in degrees. Resetting the two counts discards
    // everything added here, while ret_code stays 1 so that the caller can go on to its boundary
    // layer.
    for (int e = elements_before + 1; e <= *num_elements; ++e) {
        const int32_t* q = (*elements)[e].nodes;
        for (int k = 0; k < 4; ++k) {
            double a = qg_angle(nn, q[k], q[(k + 1) % 4], q[(k + 3) % 4]) * 57.29577951308232;
            if (!(a >= 30 && a <= 150)) {  // a NaN angle (coincident nodes) rejects too
                *num_nodes = nodes_before;
                *num_elements = elements_before;
                return 0;
            }
        }
    }
    return 1;
}

}  // namespace tessaline
