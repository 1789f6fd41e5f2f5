// Area division: every inner loop is cut by straight lines until each piece is a loop of four
// or six nodes or a rectangle-like loop.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "meshgen/library_state.h"
#include "meshgen/quadgen/QUAD_GEN.h"
#include "meshgen/quadgen/qg_util.h"

namespace tessaline {

namespace {

// Pending loops of div_area, stored one after the other.
struct PendingStack {
    int* lists = nullptr;
    int lists_room = 0;
    int* offsets = nullptr;  // offsets[d] first entry of loop d, offsets[d + 1] one past its last
    int offsets_room = 0;
    int depth = 0;

    ~PendingStack()
    {
        std::free(lists);
        std::free(offsets);
    }
    bool init()
    {
        lists_room = 20000;
        offsets_room = 2000;
        lists = qg_calloc<int>(lists_room + 1);
        offsets = qg_calloc<int>(offsets_room + 2);
        if (lists == nullptr || offsets == nullptr)
            return false;
        offsets[1] = 1;
        return true;
    }
    static bool grow(int** array, int* room, int needed)
    {
        if (needed <= *room)
            return true;
        int capacity = *room + *room / 3;
        if (capacity < needed)
            capacity += 2 * needed;
        void* p = std::realloc(*array, (static_cast<size_t>(capacity) + 2) * sizeof(int));
        if (p == nullptr)
            return false;
        *array = static_cast<int*>(p);
        *room = capacity;
        return true;
    }
    bool push(const int* loop, int count)
    {
        const int start = offsets[depth + 1];
        if (!grow(&lists, &lists_room, start + count) || !grow(&offsets, &offsets_room, depth + 2))
            return false;
        std::memcpy(lists + start, loop + 1, static_cast<size_t>(count) * sizeof(int));
        ++depth;
        offsets[depth + 1] = start + count;
        return true;
    }
    int pop(int* loop)
    {
        const int start = offsets[depth], count = offsets[depth + 1] - start;
        std::memcpy(loop + 1, lists + start, static_cast<size_t>(count) * sizeof(int));
        --depth;
        return count;
    }
};

}  // namespace

int div_loop(int n, int* loop, QuadGenNode** nodes, int* num_nodes, int* num_nodes_allocated, int* count1,
             int* piece1, int* count2, int* piece2, double ref, const char* name, int* ret_code)
{
    *ret_code = 1;
    double* a = qg_calloc<double>(n + 1);
    if (a == nullptr) {
        print_message(" Out of memory in procedure 'div_loop'\n");
        *ret_code = 2;
        return 0;
    }
    double* x = qg_line_scratch(1);
    int* candidates = qg_calloc<int>(n + 1);
    char* mark = qg_calloc<char>(n + 1);
    double* key = nullptr;
    int* cand_end = qg_calloc<int>(n + 1);
    double* cand_score = qg_calloc<double>(n + 1);
    double* cand_length = qg_calloc<double>(n + 1);
    int* cand_interior = qg_calloc<int>(n + 1);
    char* cand_usable = qg_calloc<char>(n + 1);
    auto release = [&]() {
        std::free(a);
        std::free(candidates);
        std::free(mark);
        std::free(key);
        std::free(cand_end);
        std::free(cand_score);
        std::free(cand_length);
        std::free(cand_interior);
        std::free(cand_usable);
    };
    auto fail = [&](const char* text, int code) {
        if (text != nullptr)
            print_message(text);
        release();
        *ret_code = code;
        return 0;
    };
    if (x == nullptr || candidates == nullptr || mark == nullptr)
        return fail(" Out of memory in procedure div_loop()\n", 2);
    if (cand_end == nullptr || cand_score == nullptr || cand_length == nullptr || cand_interior == nullptr ||
        cand_usable == nullptr)
        return fail(" Out of memory in div_loop().\n", 2);

    int convex = 1;
    for (int k = 1; k <= n; ++k) {
        a[k] = qg_angle(*nodes, loop[k], loop[k == n ? 1 : k + 1], loop[k == 1 ? n : k - 1]);
        if (a[k] > QG_PI + 1e-6)
            convex = 0;
    }
    for (int k = 1; k <= n; ++k)
        if (a[k] > QG_PI && a[k] <= QG_PI + 1e-6)
            a[k] = QG_PI;

    double amax = a[1];
    for (int k = 2; k <= n; ++k)
        amax = std::max(amax, a[k]);
    int nc = 0;
    if (n > 10) {
        int marked = 0;
        for (int k = 1; k <= n; ++k) {
            mark[k] = (amax - a[k] <= 0.01 || a[k] > QG_PI - 0.01) ? 1 : 0;
            marked += mark[k];
        }
        if (marked == n) {
            for (int k = 1; k <= n; ++k)
                candidates[++nc] = loop[k];
        } else {
            int first_unmarked = 1;
            while (mark[first_unmarked])
                ++first_unmarked;
            // Rotate the marks along with the loop and the angles.
            {
                char* copy = qg_calloc<char>(n + 1);
                if (copy == nullptr)
                    return fail(" Out of memory in procedure div_loop()\n", 2);
                std::memcpy(copy, mark, static_cast<size_t>(n) + 1);
                int to = 1;
                for (int k = first_unmarked; k <= n; ++k)
                    mark[to++] = copy[k];
                for (int k = 1; k < first_unmarked; ++k)
                    mark[to++] = copy[k];
                std::free(copy);
            }
            if (!first(loop[first_unmarked], n, loop, a, ret_code)) {
                release();
                return 0;
            }
            key = qg_calloc<double>(n + 1);
            if (key == nullptr)
                return fail(" Out of memory in div_loop()\n", 2);
            for (int p = 2; p <= n; ++p) {
                if (!mark[p])
                    continue;
                int o = p, h = p;
                while (h + 1 <= n && mark[h + 1])
                    ++h;
                const double k = qg_dist(*nodes, loop[o], loop[h]);
                candidates[++nc] = loop[(o + h) / 2];
                key[nc] = k;
                if ((o + h) % 2 != 0) {
                    candidates[++nc] = loop[(o + h) / 2 + 1];
                    key[nc] = k;
                }
                p = h;
            }
            if (nc > 10) {
                for (int pass = 1; pass < nc; ++pass)
                    for (int k = 1; k <= nc - pass; ++k)
                        if (key[k + 1] > key[k]) {
                            std::swap(key[k], key[k + 1]);
                            std::swap(candidates[k], candidates[k + 1]);
                        }
                int kept = 10;
                while (kept < nc) {
                    const double k = key[kept + 1], before = key[kept];
                    if (k == 0 || std::fabs(k - before) / k < 1e-5)
                        ++kept;
                    else
                        break;
                }
                nc = kept;
            } else if (nc < 3) {
                nc = 0;
                char* taken = mark;  // the marks are removed below anyway
                std::memset(taken, 0, static_cast<size_t>(n) + 1);
                for (int r = 0; r < 3; ++r) {
                    int best = 0;
                    for (int k = 1; k <= n; ++k)
                        if (!taken[k] && (best == 0 || a[k] > a[best]))
                            best = k;
                    taken[best] = 1;
                    candidates[++nc] = loop[best];
                }
            }
        }
    } else {
        const double limit = amax > 4.39822971502571 ? 4.39822971502571 : 3.1101767270538954 * (n - 2) / n;
        for (int k = 1; k <= n; ++k)
            if (a[k] > limit)
                candidates[++nc] = loop[k];
    }
    std::memset(mark, 0, static_cast<size_t>(n) + 1);

    int usable = 0;
    auto evaluate = [&](int from) {
        for (int c = from; c <= nc; ++c) {
            double mismatch = 0;
            int rc = 1;
            int ok = divide(convex, n, loop, a, *nodes, candidates[c], &cand_end[c], &cand_score[c], &cand_length[c],
                            &mismatch, &cand_interior[c], ref, &rc);
            if (!ok && rc != 13) {
                *ret_code = rc;
                return false;
            }
            cand_usable[c] = ok ? 1 : 0;
            usable += cand_usable[c];
        }
        return true;
    };
    if (!evaluate(1)) {
        release();
        return 0;
    }
    if (usable == 0 && nc < n) {
        // No line from the likely starts (a notch left by a short piece of a side): every other
        // node of the loop is a start too before the loop is given up.
        const int tried = nc;
        for (int k = 1; k <= n; ++k)
            if (std::find(candidates + 1, candidates + tried + 1, loop[k]) == candidates + tried + 1)
                candidates[++nc] = loop[k];
        if (!evaluate(tried + 1)) {
            release();
            return 0;
        }
    }
    if (usable == 0)
        return fail(nullptr, 13);

    double lmin = 0, lmax = 0;
    bool seen = false;
    for (int c = 1; c <= nc; ++c)
        if (cand_usable[c]) {
            if (!seen) {
                lmin = lmax = cand_length[c];
                seen = true;
            }
            lmin = std::min(lmin, cand_length[c]);
            lmax = std::max(lmax, cand_length[c]);
        }
    const bool no_length_term = nc == 1 || (lmax - lmin) / lmin < 1e-4;
    int chosen = 0;
    double best = 0;
    for (int c = 1; c <= nc; ++c) {
        if (!cand_usable[c])
            continue;
        double value = 0.1 * (no_length_term ? 0 : cand_length[c] / lmax) + 0.2 * cand_score[c];
        if (chosen == 0 || value < best) {
            chosen = c;
            best = value;
        }
    }

    if (!first(candidates[chosen], n, loop, a, ret_code)) {
        release();
        return 0;
    }
    const int A = loop[1], Bn = cand_end[chosen];
    int j = 0;
    for (int k = 1; k <= n; ++k)
        if (loop[k] == Bn)
            j = k;
    const int interior = cand_interior[chosen];
    const int old_count = *num_nodes;
    if (interior > 0) {
        const QuadGenNode* nd = *nodes;
        const double L = qg_dist(nd, A, Bn);
        const double s1 = (qg_dist(nd, A, loop[2]) + qg_dist(nd, A, loop[n])) / 2;
        const double s2 = (qg_dist(nd, Bn, loop[j - 1]) + qg_dist(nd, Bn, loop[j == n ? 1 : j + 1])) / 2;
        int count = 0;
        double mismatch = 0;
        if (!divline(L, s1, s2, (j - 2) % 2 != 0 ? 1 : 0, &count, x, &mismatch, ref, ret_code)) {
            release();
            return 0;
        }
        if (count - 1 != interior)
            return fail(" Error in DIV_LOOP: increase SIZE_COORDS_ARRAY\n", 12);
        const double theta = std::atan2(nd[Bn].v - nd[A].v, nd[Bn].u - nd[A].u);
        const double au = nd[A].u, av = nd[A].v;
        for (int k = 1; k <= interior; ++k)
            if (!qg_add_node(num_nodes, num_nodes_allocated, nodes, au + std::cos(theta) * x[k],
                             av + std::sin(theta) * x[k], QG_NODE_INTERIOR, name))
                return fail("Cannot reallocate nodes in div_loop().\n", 2);
    }
    const int room = n + 12001;
    if (j + interior > room || (n - j + 2) + interior > room)
        return fail(" Error in DIV_LOOP: increase SIZE_COORDS_ARRAY\n", 12);
    int c1 = 0, c2 = 0;
    for (int k = 1; k <= j; ++k)
        piece1[++c1] = loop[k];
    for (int k = interior; k >= 1; --k)
        piece1[++c1] = old_count + k;
    for (int k = j; k <= n; ++k)
        piece2[++c2] = loop[k];
    piece2[++c2] = loop[1];
    for (int k = 1; k <= interior; ++k)
        piece2[++c2] = old_count + k;
    *count1 = c1;
    *count2 = c2;
    release();
    return 1;
}

int div_area(int* num_nodes, int* num_nodes_allocated, QuadGenNode** nodes, int* num_elements,
             int* num_elements_allocated, QuadGenElement** elements, int num_loops, BoundLoop* boundloops,
             int* ret_code)
{
    *ret_code = 1;
    for (int i = 1; i <= num_loops; ++i) {
        BoundLoop& bl = boundloops[i];
        print_formatted(" Processing internal boundary loop: %i  (subregion %s) ...\n", i, bl.name);
        const int n = bl.num_nodes;
        int current_room = n + 12101, piece_room = n + 12001;
        int* current = qg_calloc<int>(current_room);
        int* piece1 = qg_calloc<int>(piece_room);
        int* piece2 = qg_calloc<int>(piece_room);
        PendingStack stack;
        // Pieces may outgrow the loop they came from when a division line carries many nodes.
        auto ensure_room = [&](int count) {
            auto grow = [](int** list, int* room, int needed) {
                if (needed <= *room)
                    return true;
                void* p = std::realloc(*list, static_cast<size_t>(needed) * sizeof(int));
                if (p == nullptr)
                    return false;
                *list = static_cast<int*>(p);
                *room = needed;
                return true;
            };
            int pr1 = piece_room, pr2 = piece_room;
            bool ok = grow(&current, &current_room, count + 12101) && grow(&piece1, &pr1, count + 12001) &&
                      grow(&piece2, &pr2, count + 12001);
            piece_room = std::min(pr1, pr2);
            return ok;
        };
        auto release = [&]() {
            std::free(current);
            std::free(piece1);
            std::free(piece2);
        };
        if (current == nullptr || piece1 == nullptr || piece2 == nullptr || !stack.init()) {
            release();
            print_message(" Out of memory in 'div_area'.\n");
            *ret_code = 2;
            return 0;
        }
        std::memcpy(current, bl.nodes, (static_cast<size_t>(n) + 1) * sizeof(int));
        auto mesh46 = [&](int count, int* list) {
            if (!loop_46(num_nodes, num_nodes_allocated, nodes, num_elements, num_elements_allocated, elements, count,
                         list, bl.name, bl.subregion, ret_code)) {
                print_message(" Unsuccessful return from 'loop_46'\n");
                return false;
            }
            return true;
        };
        if (n % 2 != 0) {
            release();
            print_formatted(" Internal boundary loop %i (subregion %s):\n the loop has an odd  number of nodes : %i.  "
                            "Stop.\n",
                            i, bl.name, n);
            *ret_code = 3;
            return 0;
        }
        if (n > 0 && n < 8) {
            if (!mesh46(n, current)) {
                release();
                return 0;
            }
        } else if (n >= 8) {
            int count = n;
            for (;;) {
                int rect = is_rectangular(count, current, nodes, num_nodes, num_nodes_allocated, elements, num_elements,
                                          num_elements_allocated, bl.name, bl.subregion, ret_code);
                bool take_next = rect != 0;
                if (!rect) {
                    if (*ret_code != 1) {
                        release();
                        print_message("Unsuccessful return from is_rectangular()\n");
                        return 0;
                    }
                    if (!ensure_room(count)) {
                        release();
                        print_message(" Out of memory in 'div_area'.\n");
                        *ret_code = 2;
                        return 0;
                    }
                    int c1 = 0, c2 = 0;
                    if (!div_loop(count, current, nodes, num_nodes, num_nodes_allocated, &c1, piece1, &c2, piece2,
                                  bl.ref, bl.name, ret_code)) {
                        release();
                        return 0;
                    }
                    if (c1 > 6 && c2 > 6) {
                        int* small = c1 < c2 ? piece1 : piece2;
                        int* large = c1 < c2 ? piece2 : piece1;
                        const int small_count = c1 < c2 ? c1 : c2, large_count = c1 < c2 ? c2 : c1;
                        if (!stack.push(large, large_count)) {
                            release();
                            print_message(" Insufficient memory for adjacency structure in 'div_area'.\n");
                            *ret_code = 2;
                            return 0;
                        }
                        std::memcpy(current + 1, small + 1, static_cast<size_t>(small_count) * sizeof(int));
                        count = small_count;
                    } else if (c1 > 6 || c2 > 6) {
                        int* small = c1 > 6 ? piece2 : piece1;
                        int* large = c1 > 6 ? piece1 : piece2;
                        const int small_count = c1 > 6 ? c2 : c1, large_count = c1 > 6 ? c1 : c2;
                        if (!mesh46(small_count, small)) {
                            release();
                            return 0;
                        }
                        std::memcpy(current + 1, large + 1, static_cast<size_t>(large_count) * sizeof(int));
                        count = large_count;
                    } else {
                        if (!mesh46(c1, piece1) || !mesh46(c2, piece2)) {
                            release();
                            return 0;
                        }
                        take_next = true;
                    }
                }
                if (take_next) {
                    if (stack.depth == 0)
                        break;
                    const int top = stack.offsets[stack.depth + 1] - stack.offsets[stack.depth];
                    if (!ensure_room(top)) {
                        release();
                        print_message(" Out of memory in 'div_area'.\n");
                        *ret_code = 2;
                        return 0;
                    }
                    count = stack.pop(current);
                }
            }
        }
        print_message(" ... processing completed.\n");
        release();
    }
    return 1;
}

}  // namespace tessaline
