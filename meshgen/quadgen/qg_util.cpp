/*
 * Gives the generator bounded name copies, unlogged text, growing node and element arrays, scratch
 * room per thread, and angles and distances between numbered nodes. Records are numbered from 1,
 * so a capacity of n takes n + 1 records. Growth can move an array, so pointers into it must be
 * taken again afterwards, as qg_add_node does.
 */
#include "meshgen/quadgen/qg_util.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "meshgen/geometry_helpers.h"
#include "meshgen/library_state.h"

namespace tessaline {

void qg_copy_name(char* field, size_t size, const char* text)
{
    // The limit keeps one place for the terminator: a size of 4 takes three characters. Size must
    // be at least 1, and a null text gives an empty name.
    size_t i = 0;
    if (text != nullptr)
        for (; i + 1 < size && text[i] != '\0'; ++i)
            field[i] = text[i];
    field[i] = '\0';
}

void qg_stdout(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    // Text beyond 511 characters is cut off.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    print_unlogged(text);
}

int qg_grow_nodes(int needed, int* num_nodes_allocated, QuadGenNode** nodes)
{
    if (needed <= *num_nodes_allocated)
        return 1;
    int capacity = *num_nodes_allocated;
    while (needed > capacity) {
        // Below 3 a third rounds down to nothing, so one is added instead: 2 becomes 3, while 9
        // becomes 12.
        int grown = capacity + capacity / 3;
        capacity = grown > capacity ? grown : capacity + 1;
    }
    void* p = std::realloc(*nodes, (static_cast<size_t>(capacity) + 1) * sizeof(QuadGenNode));
    if (p == nullptr) {
        print_message(" Not enough memory for nodes (can't reallocate). \n");
        return 0;
    }
    *nodes = static_cast<QuadGenNode*>(p);
    // realloc leaves the added records unset, so only that tail is cleared.
    std::memset(*nodes + *num_nodes_allocated + 1, 0,
                static_cast<size_t>(capacity - *num_nodes_allocated) * sizeof(QuadGenNode));
    *num_nodes_allocated = capacity;
    return 1;
}

int qg_grow_elements(int needed, int* num_elements_allocated, QuadGenElement** elements)
{
    if (needed <= *num_elements_allocated)
        return 1;
    int capacity = *num_elements_allocated;
    while (needed > capacity) {
        int grown = capacity + capacity / 3;
        capacity = grown > capacity ? grown : capacity + 1;
    }
    void* p = std::realloc(*elements, (static_cast<size_t>(capacity) + 1) * sizeof(QuadGenElement));
    if (p == nullptr)
        return 0;
    *elements = static_cast<QuadGenElement*>(p);
    std::memset(*elements + *num_elements_allocated + 1, 0,
                static_cast<size_t>(capacity - *num_elements_allocated) * sizeof(QuadGenElement));
    *num_elements_allocated = capacity;
    return 1;
}

int qg_add_node(int* num_nodes, int* num_nodes_allocated, QuadGenNode** nodes, double u, double v, int kind,
                const char* name)
{
    // Growth comes before the name is copied, so name must not point into this node array.
    if (!qg_grow_nodes(*num_nodes + 1, num_nodes_allocated, nodes))
        return 0;
    ++*num_nodes;
    QuadGenNode& node = (*nodes)[*num_nodes];
    node.u = u;
    node.v = v;
    node.kind = kind;
    qg_set_name(node.name, name);
    node.second_name[0] = '\0';
    return 1;
}

double qg_angle(const QuadGenNode* nodes, int c, int next, int prev)
{
    return ccw_angle_2d(nodes[c].u, nodes[c].v, nodes[next].u, nodes[next].v, nodes[prev].u, nodes[prev].v);
}

double* qg_line_scratch(int slot)
{
    thread_local std::vector<double> room[2];
    std::vector<double>& r = room[slot];
    // Sized on the thread's first use of the slot.
    if (r.empty())
        r.resize(SIZE_COORDS_ARRAY + 1);
    return r.data();
}

double qg_dist(const QuadGenNode* nodes, int a, int b)
{
    return std::hypot(nodes[b].u - nodes[a].u, nodes[b].v - nodes[a].v);
}

}  // namespace tessaline
