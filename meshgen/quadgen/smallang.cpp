// Sharp corners of the inner loops, and the merging of opposite layers of narrow subregions.
#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "meshgen/library_state.h"
#include "meshgen/quadgen/QUAD_GEN.h"
#include "meshgen/quadgen/qg_util.h"

namespace tessaline {

namespace {

constexpr double DEG60 = 1.0471975511965976;
constexpr double DEG300 = 5.235987755982989;
constexpr double DELETED = 1e32;

// The tables glueloop keeps between calls; reset at the start of every generator run.
struct GlueTables {
    std::vector<int> glue_map;
    std::vector<int> loop_copy;
    std::vector<double> angles;
    std::vector<char> available;
    std::vector<char> node_mark;
    size_t used = 0;  // entries written since the last reset: beyond them the tables are zero

    void ensure(int entries)
    {
        used = std::max(used, static_cast<size_t>(entries));
        if (glue_map.empty()) {
            glue_map.assign(SIZE_GLUE_TABLES, 0);
            loop_copy.assign(SIZE_GLUE_TABLES, 0);
            angles.assign(SIZE_GLUE_TABLES, 0.0);
            available.assign(SIZE_GLUE_TABLES, 0);
            node_mark.assign(SIZE_GLUE_TABLES, 0);
        }
    }
};

GlueTables glue_tables;

bool table_fits(int entries)
{
    if (entries < SIZE_GLUE_TABLES)
        return true;
    print_formatted(" Increase SIZE_GLUE_TABLES (currently %i) in glueloop\n", SIZE_GLUE_TABLES);
    return false;
}

struct CornerTexts {
    const char* warning51;
    const char* error52;
    const char* error53;
    const char* error54;
    const char* out_of_memory;
};

const CornerTexts kSmallangTexts = {" In smallang(): warning 51\n", " Internal error (52) in smallang()\n.",
                                    " Internal error (53) in smallang()\n.", "Internal error (54) in smallang()\n.",
                                    " Out of memory in smallang().\n"};
const CornerTexts kSmallan1Texts = {" In smallan1(): warning 51\n", "Internal error (52) in smallan1()\n.",
                                    " Internal error (53) in smallan1()\n.", " Internal error (54) in smallan1()\n.",
                                    " Out of memory in smallang(). \n"};

int find_element(int num_elements, const QuadGenElement* elements, const char* name, int a, int b)
{
    for (int e = 1; e <= num_elements; ++e) {
        const QuadGenElement& el = elements[e];
        if (std::strcmp(el.name, name) != 0)
            continue;
        bool has_a = false, has_b = false;
        for (int k = 0; k < 4; ++k) {
            has_a = has_a || el.nodes[k] == a;
            has_b = has_b || el.nodes[k] == b;
        }
        if (has_a && has_b)
            return e;
    }
    return 0;
}

int position_in(const QuadGenElement& el, int node)
{
    for (int k = 0; k < 4; ++k)
        if (el.nodes[k] == node)
            return k;
    return -1;
}

int before_in(const QuadGenElement& el, int node)
{
    return el.nodes[(position_in(el, node) + 3) % 4];
}

int after_in(const QuadGenElement& el, int node)
{
    return el.nodes[(position_in(el, node) + 1) % 4];
}

bool in_list(const int32_t* list, int count, int node)
{
    for (int k = 1; k <= count; ++k)
        if (list[k] == node)
            return true;
    return false;
}

template <class BoundaryTest>
int remove_corners(int32_t* L, int32_t* count, const char* name, QuadGenNode* nodes, int num_elements,
                   QuadGenElement* elements, const CornerTexts& texts, BoundaryTest on_boundary)
{
restart:
    if (*count < 4) {
        *count = 0;
        return 1;
    }
    {
        const int c = *count;
        for (int i = 1; i <= c; ++i) {
            const int C = L[i], Q = L[i == c ? 1 : i + 1], P = L[i == 1 ? c : i - 1];
            double a = qg_angle(nodes, C, Q, P);
            if (!(a <= DEG60 || a > DEG300))
                continue;
            int E1 = find_element(num_elements, elements, name, P, C);
            int E2 = find_element(num_elements, elements, name, C, Q);
            if (E1 == 0 || E2 == 0) {
                print_message(E1 == 0 ? texts.warning51 : texts.error52);
                print_message("   (mesh cannot be created; reduce step size.)\n");
                return 0;
            }
            if (E1 == E2 || before_in(elements[E1], C) == after_in(elements[E2], C))
                continue;
            if (c == 4) {
                const int O = L[(i + 1) % 4 + 1];
                int E3 = find_element(num_elements, elements, name, P, O);
                int E4 = find_element(num_elements, elements, name, Q, O);
                if (E3 == 0 || E4 == 0) {
                    print_message(E3 == 0 ? texts.error53 : texts.error54);
                    print_message("   (mesh cannot be created; reduce step size.)\n");
                    return 0;
                }
                if (E3 == E4 || after_in(elements[E3], O) == before_in(elements[E4], O))
                    continue;
            }
            if (on_boundary(P) || on_boundary(Q))
                continue;
            for (int e = 1; e <= num_elements; ++e)
                for (int k = 0; k < 4; ++k)
                    if (elements[e].nodes[k] == P)
                        elements[e].nodes[k] = Q;
            const double pu = nodes[P].u, pv = nodes[P].v;
            nodes[P].u = nodes[P].v = DELETED;
            nodes[Q].u = (pu + nodes[Q].u) / 2;
            nodes[Q].v = (pv + nodes[Q].v) / 2;
            // Drop C (position i) and P (position i - 1, or c when i is 1).
            int to = 1;
            for (int k = 1; k <= c; ++k) {
                if (L[k] == C && k == i)
                    continue;
                if (k == (i == 1 ? c : i - 1))
                    continue;
                L[to++] = L[k];
            }
            *count = c - 2;
            for (int k = *count + 1; k <= c; ++k)
                L[k] = 0;
            goto restart;
        }
    }
    return 1;
}

// Removes the deleted nodes and renumbers the elements and the given lists.
template <class ForEachList>
int compact_deleted_nodes(int* num_nodes, QuadGenNode* nodes, int num_elements, QuadGenElement* elements,
                          const char* out_of_memory, ForEachList for_each_list)
{
    bool any = false;
    for (int k = 1; k <= *num_nodes && !any; ++k)
        any = nodes[k].u >= 1e31;
    if (!any)
        return 1;
    int* renumber = qg_calloc<int>(*num_nodes + 11);
    if (renumber == nullptr) {
        print_message(out_of_memory);
        return 0;
    }
    int m = 0;
    for (int k = 1; k <= *num_nodes; ++k)
        if (nodes[k].u < 1e31) {
            renumber[k] = ++m;
            nodes[m] = nodes[k];
        }
    *num_nodes = m;
    for (int e = 1; e <= num_elements; ++e)
        for (int k = 0; k < 4; ++k)
            if (elements[e].nodes[k] > 0)
                elements[e].nodes[k] = renumber[elements[e].nodes[k]];
    for_each_list([&](int32_t* list, int count) {
        for (int k = 1; k <= count; ++k)
            list[k] = renumber[list[k]];
    });
    std::free(renumber);
    return 1;
}

void renumber_all(int num_elements, QuadGenElement* elements, int num_loops, BoundLoop* loops, const int* map)
{
    for (int e = 1; e <= num_elements; ++e)
        for (int k = 0; k < 4; ++k)
            if (elements[e].nodes[k] > 0)
                elements[e].nodes[k] = map[elements[e].nodes[k]];
    for (int l = 1; l <= num_loops; ++l)
        for (int k = 1; k <= loops[l].num_nodes; ++k)
            loops[l].nodes[k] = map[loops[l].nodes[k]];
}

}  // namespace

void glueloop_reset_state()
{
    GlueTables& t = glue_tables;
    if (!t.glue_map.empty()) {
        const size_t n = std::min(t.used, t.glue_map.size());
        std::fill_n(t.glue_map.begin(), n, 0);
        std::fill_n(t.loop_copy.begin(), n, 0);
        std::fill_n(t.angles.begin(), n, 0.0);
        std::fill_n(t.available.begin(), n, 0);
        std::fill_n(t.node_mark.begin(), n, 0);
    }
    t.used = 0;
}

int smallang(const int* layer_flags, int* num_nodes, QuadGenNode* nodes, int num_elements, QuadGenElement* elements,
             int num_subregions, const QuadGenSubregion* subregions, QuadGenSubregionWork* subregion_work)
{
    for (int i = 1; i <= num_subregions; ++i) {
        if (layer_flags[i] != 1)
            continue;
        QuadGenSubregionWork& sw = subregion_work[i];
        auto on_boundary = [&](int node) { return in_list(sw.boundary, sw.num_boundary, node); };
        if (!remove_corners(sw.inner, &sw.num_inner, subregions[i].name, nodes, num_elements, elements,
                            kSmallangTexts, on_boundary))
            return 0;
    }
    return compact_deleted_nodes(num_nodes, nodes, num_elements, elements, kSmallangTexts.out_of_memory,
                                 [&](auto&& renumber) {
                                     for (int i = 1; i <= num_subregions; ++i)
                                         renumber(subregion_work[i].inner, subregion_work[i].num_inner);
                                 });
}

int smallan1(int* num_nodes, QuadGenNode* nodes, int num_elements, QuadGenElement* elements, int num_loops,
             BoundLoop* boundloops, int num_subregions, QuadGenSubregionWork* subregion_work)
{
    auto on_boundary = [&](int node) {
        for (int s = 1; s <= num_subregions; ++s)
            if (in_list(subregion_work[s].boundary, subregion_work[s].num_boundary, node))
                return true;
        return false;
    };
    for (int l = 1; l <= num_loops; ++l)
        if (!remove_corners(boundloops[l].nodes, &boundloops[l].num_nodes, boundloops[l].name, nodes, num_elements,
                            elements, kSmallan1Texts, on_boundary))
            return 0;
    return compact_deleted_nodes(num_nodes, nodes, num_elements, elements, kSmallan1Texts.out_of_memory,
                                 [&](auto&& renumber) {
                                     for (int l = 1; l <= num_loops; ++l)
                                         renumber(boundloops[l].nodes, boundloops[l].num_nodes);
                                 });
}

namespace {

// Looks for a glue across loop n; 1 = glued (loop count grown), 0 = nothing to glue, -1 = failure.
int glue_one_loop(int n, int* num_nodes, QuadGenNode* nodes, int* num_elements, QuadGenElement* elements,
                  int num_subregions, int* num_loops, BoundLoop* loops, QuadGenSubregionWork* subregion_work)
{
    GlueTables& t = glue_tables;
    const int c = loops[n].num_nodes;
    if (c == 0)
        return 0;
    if (!table_fits(c + 1))
        return -1;
    t.ensure(c + 1);
    int* L = t.loop_copy.data();
    double* ang = t.angles.data();
    char* avail = t.available.data();
    std::memcpy(L, loops[n].nodes, (static_cast<size_t>(c) + 1) * sizeof(int));
    auto cyc = [c](int p) { return ((p - 1) % c + c) % c + 1; };
    for (int p = 1; p <= c; ++p) {
        double a = qg_angle(nodes, L[p], L[cyc(p + 1)], L[cyc(p - 1)]);
        if (a > QG_PI && a <= 3.1415936535897933)
            a = QG_PI;
        ang[p] = a;
        avail[p] = 1;
    }
    auto nearly_straight = [&](int p) {
        double deg = ang[cyc(p)] * 180 / QG_PI;
        return deg > 160 && deg < 200;
    };
    for (;;) {
        int j = 0;
        for (int p = 1; p <= c && j == 0; ++p)
            if (avail[p] && nearly_straight(p) && nearly_straight(p - 1) && nearly_straight(p + 1))
                j = p;
        if (j == 0)
            return 0;
        const double d = std::min(qg_dist(nodes, L[cyc(j + 1)], L[j]), qg_dist(nodes, L[cyc(j - 1)], L[j]));
        int w = 0;
        double best = 0;
        for (int p = 1; p <= c; ++p) {
            if (p == j || p == cyc(j - 1) || p == cyc(j + 1) || p == cyc(j - 2) || p == cyc(j + 2))
                continue;
            double dist = qg_dist(nodes, L[p], L[j]);
            if (w == 0 || dist < best) {
                w = p;
                best = dist;
            }
        }
        if (w == 0) {
            print_message(" Internal error in glueloop(). \n");
            return -1;
        }
        const int Lj = L[j], Lw = L[w];
        // Boundary nodes never move: a loop that runs through the boundary is not glued there.
        const bool both_interior = nodes[Lj].kind == QG_NODE_INTERIOR && nodes[Lw].kind == QG_NODE_INTERIOR;
        if (best <= 0.6 * d && std::abs(j - w) % 2 == 0 && both_interior) {
            if (!table_fits(*num_nodes + 1))
                return -1;
            double mu = (nodes[Lj].u + nodes[Lw].u) / 2, mv = (nodes[Lj].v + nodes[Lw].v) / 2;
            nodes[Lj].u = nodes[Lw].u = mu;
            nodes[Lj].v = nodes[Lw].v = mv;
            ++*num_loops;
            if (*num_loops > num_subregions * LOOPS_PER_SUBREGION) {
                print_message(j < w ? " Internal error (5) in glueloop(). \n" : " Internal error (5a) in glueloop().\n");
                return -1;
            }
            BoundLoop& cur = loops[n];
            BoundLoop& fresh = loops[*num_loops];
            if (c >= fresh.room) {
                print_formatted(" Increase the room of boundloops[] (currently %i) in glueloop\n", fresh.room);
                return -1;
            }
            int new_count = 0, kept = 0;
            std::vector<int> keep;
            keep.reserve(c);
            if (j < w) {
                for (int p = j; p <= w - 1; ++p)
                    fresh.nodes[++new_count] = L[p];
                for (int p = 1; p <= j; ++p)
                    keep.push_back(L[p]);
                for (int p = w + 1; p <= c; ++p)
                    keep.push_back(L[p]);
            } else {
                for (int p = w + 1; p <= j; ++p)
                    fresh.nodes[++new_count] = L[p];
                for (int p = 1; p <= w - 1; ++p)
                    keep.push_back(L[p]);
                for (int p = j; p <= c; ++p)
                    keep.push_back(L[p]);
            }
            for (int v : keep)
                cur.nodes[++kept] = v;
            cur.num_nodes = kept;
            fresh.num_nodes = new_count;
            fresh.subregion = cur.subregion;
            std::memcpy(fresh.name, cur.name, sizeof fresh.name);
            fresh.ref = cur.ref;

            t.ensure(*num_nodes + 1);
            int* map = t.glue_map.data();
            const int target = Lj > Lw ? Lj - 1 : Lj;
            for (int k = 1; k <= *num_nodes; ++k)
                map[k] = k < Lw ? k : (k == Lw ? target : k - 1);
            std::memmove(nodes + Lw, nodes + Lw + 1, static_cast<size_t>(*num_nodes - Lw) * sizeof(QuadGenNode));
            --*num_nodes;
            renumber_all(*num_elements, elements, *num_loops, loops, map);
            for (int k = 1; k <= *num_nodes + 1; ++k)
                map[k] = k;

            if (!smallan1(num_nodes, nodes, *num_elements, elements, *num_loops, loops, num_subregions,
                          subregion_work)) {
                print_message("Unsuccessful return from smallan1()\n");
                return -1;
            }
            return 1;
        }
        avail[j] = 0;
    }
}

}  // namespace

int glueloop(int* num_nodes, QuadGenNode* nodes, int* num_elements, QuadGenElement* elements, int num_subregions,
             int* num_loops, BoundLoop** boundloops, QuadGenSubregionWork* subregion_work)
{
    BoundLoop* loops = *boundloops;
    char* changed = qg_calloc<char>(static_cast<size_t>(num_subregions) * LOOPS_PER_SUBREGION + 100);
    if (changed == nullptr) {
        print_message(" Out of memory in glueloop()\n");
        return 0;
    }
    int previous_start = 0;
    for (int k = 1;; ++k) {
        print_formatted(" Merging opposite layers: iteration %i.\n", k);
        const int start_count = *num_loops;
        for (int n = 1; n <= *num_loops; ++n) {
            if (!(k == 1 || changed[n] || n > previous_start))
                continue;
            changed[n] = 0;
            int r = glue_one_loop(n, num_nodes, nodes, num_elements, elements, num_subregions, num_loops, loops,
                                  subregion_work);
            if (r < 0) {
                std::free(changed);
                return 0;
            }
            if (r == 1)
                changed[n] = 1;
        }
        previous_start = start_count;
        if (*num_loops == start_count)
            break;
    }
    std::free(changed);

    // Elements that the gluing folded onto themselves.
    for (;;) {
        int bad = 0;
        for (int e = 1; e <= *num_elements && bad == 0; ++e) {
            const int32_t* q = elements[e].nodes;
            if (q[0] == q[2] || q[1] == q[3])
                bad = e;
        }
        if (bad == 0)
            return 1;
        std::memmove(elements + bad, elements + bad + 1,
                     static_cast<size_t>(*num_elements - bad) * sizeof(QuadGenElement));
        --*num_elements;
        if (!table_fits(*num_nodes + 1))
            return 0;
        GlueTables& t = glue_tables;
        t.ensure(*num_nodes + 1);
        char* mark = t.node_mark.data();
        std::fill(mark, mark + *num_nodes + 1, 0);
        for (int e = 1; e <= *num_elements; ++e)
            for (int k = 0; k < 4; ++k)
                if (elements[e].nodes[k] > 0)
                    mark[elements[e].nodes[k]] = 1;
        for (int l = 1; l <= *num_loops; ++l)
            for (int k = 1; k <= loops[l].num_nodes; ++k)
                mark[loops[l].nodes[k]] = 1;
        for (int k = 1; k <= *num_nodes; ++k)
            if (nodes[k].kind != QG_NODE_INTERIOR)
                mark[k] = 1;
        int* map = t.glue_map.data();
        int m = 0;
        for (int k = 1; k <= *num_nodes; ++k)
            if (mark[k]) {
                map[k] = ++m;
                nodes[m] = nodes[k];
            }
        *num_nodes = m;
        renumber_all(*num_elements, elements, *num_loops, loops, map);
    }
}

}  // namespace tessaline
