#pragma once
// A fill-reducing order of a graph by nested dissection, on threads: the graph is cut in two by
// a separator, each side again, down to eight parts (none smaller than a few thousand
// vertices); the parts on each level are cut at once, and the parts at the bottom ordered (METIS)
// at once. Each part comes before the separator above it. The order depends on the graph
// alone, never on the thread count or on what else runs (FeThreadRandom.h).

#include <span>
#include <vector>

namespace fe {

// The graph: vertices 0..n-1, the neighbours of v in adjacent[start[v] .. start[v+1]), each
// edge in both directions, no vertex its own neighbour. order[k] is the vertex in position k.
// Empty when the partitioner fails or the graph is too large for it; throws std::bad_alloc.
std::vector<long> NestedDissectionOrder(std::span<const long> start, std::span<const long> adjacent, int threads);

}  // namespace fe
