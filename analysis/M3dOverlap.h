#pragma once
// Overlap between the elements of a mesh read from a .m3d file. Plates may meet on a line (a
// slab over a wall, a web between flanges), so an edge may carry any number of elements; what
// no sound mesh holds is two elements of one plane covering the same area: a fold (two
// elements on the same side of their shared edge) or an element stacked over others.
#include <cstddef>
#include <optional>
#include <utility>

#include "analysis/M3dImport.h"

// The first pair of elements (indexes into mesh.Elements, the first the smaller) that lie in
// one plane and cover a common area deeper than round-off; none when no two do. Every element
// must name nodes the mesh holds and be convex in its own plane.
std::optional<std::pair<std::size_t, std::size_t>> FindOverlappingElements(const M3dMesh& mesh);
