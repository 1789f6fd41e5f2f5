#pragma once
// Small helpers shared by the generator's units.

#include <cstddef>
#include <cstdlib>

#include "meshgen/quadgen/QUAD_GEN.h"

namespace tessaline {

constexpr double QG_PI = 3.141592653589793;
constexpr double QG_TWO_PI = 6.283185307179586;
constexpr double QG_HALF_PI = 1.5707963267948966;
constexpr double QG_DEGREE = QG_PI / 180.0;

// Zero-filled array of n records, or nullptr.
template <class T>
T* qg_calloc(size_t n)
{
    return static_cast<T*>(std::calloc(n == 0 ? 1 : n, sizeof(T)));
}

// Room for the points of one division line (SIZE_COORDS_ARRAY + 1 values), one per thread and
// kept between calls: every value is written before it is read, so it is never cleared.
// slot 0 serves the scoring of candidate lines, slot 1 the line that is laid out.
double* qg_line_scratch(int slot);

// Bounded copy into a fixed name field; always terminated.
void qg_copy_name(char* field, size_t size, const char* text);

template <size_t N>
void qg_set_name(char (&field)[N], const char* text)
{
    qg_copy_name(field, N, text);
}

// printf-style text that skips the log: standard output, or the callback when one is installed.
void qg_stdout(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Grows the node array by a third of its capacity until `needed` fits; new records are zero.
// Prints the reallocation message and returns 0 when memory runs out.
int qg_grow_nodes(int needed, int* num_nodes_allocated, QuadGenNode** nodes);
// Same rule for elements (no message; callers print their own).
int qg_grow_elements(int needed, int* num_elements_allocated, QuadGenElement** elements);

// Appends one node (growing the array); 1, or 0 after the reallocation message.
int qg_add_node(int* num_nodes, int* num_nodes_allocated, QuadGenNode** nodes, double u, double v, int kind,
                const char* name);

// Interior angle at node c of a counter-clockwise loop: from the direction to `next` to the
// direction to `prev`.
double qg_angle(const QuadGenNode* nodes, int c, int next, int prev);

double qg_dist(const QuadGenNode* nodes, int a, int b);

// Clears the tables that glueloop keeps between calls.
void glueloop_reset_state();

}  // namespace tessaline
