#pragma once
// Overlap between the elements of a mesh read from a .m3d file. Plates may meet on a line (a
// slab over a wall, a web between flanges), so an edge may carry any number of elements; what
// no sound mesh holds is two elements covering the same area: a fold (two elements on the same
// side of their shared edge, in one plane or on a curved shell) or an element stacked over
// others in one plane.
#include <cstddef>
#include <optional>
#include <utility>

#include "analysis/M3dImport.h"

// The first pair of elements (indexes into mesh.Elements, the first the smaller; the pair whose
// later element comes first in the file) that cover a common area: two that lie in one plane
// and overlap deeper than round-off, or two on one side of a shared edge (its ends the same
// nodes or nodes at the same points) less than 10 degrees apart; none when no two do. Every
// element must name nodes the mesh holds and be convex in its own plane. Near-linear in the
// number of elements however their sizes are graded.
// `fold` (when given) says which of the two it found: a fold, or an element stacked over others.
std::optional<std::pair<std::size_t, std::size_t>> FindOverlappingElements(const M3dMesh& mesh, bool* fold = nullptr);
