#pragma once
// A square slab of quads graded down to a small square plate inside it, as a mesh read from a
// .m3d file holds it: the slab's step away from the plate, the plate's own inside it, each
// element at most about half its distance from the plate larger than the plate's step. Cells
// of a quadtree, so a small element's corner may lie on a larger one's side; the overlap rule
// and the reader take that, as they take a conforming mesh.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "analysis/M3dImport.h"

struct GradedSlab {
    double Side = 400;         // the slab, from the origin
    double Step = 4;           // the slab's step
    double PlateCorner = 200;  // the plate's lower-left corner on both axes
    double PlateSide = 1;
    double PlateStep = 0.002;  // refined while a cell is larger than 1.25 times this
};

inline M3dMesh GradedSlabMesh(const GradedSlab& g)
{
    M3dMesh mesh;
    int levels = 0;
    while (g.Step / std::ldexp(1.0, levels) > 1.25 * g.PlateStep)
        ++levels;
    const double finest = g.Step / std::ldexp(1.0, levels);
    const int64_t across = static_cast<int64_t>(std::llround(g.Side / g.Step));
    std::unordered_map<int64_t, int32_t> nodes;
    auto node = [&](int64_t i, int64_t j) {
        const int64_t key = i * (across << levels | 1) + j;
        const auto [it, added] = nodes.emplace(key, static_cast<int32_t>(nodes.size() + 1));
        if (added)
            mesh.Nodes.push_back({it->second, static_cast<double>(i) * finest, static_cast<double>(j) * finest, 0});
        return it->second;
    };
    auto distance = [&](double x0, double y0, double size) {
        const double lo = g.PlateCorner, hi = g.PlateCorner + g.PlateSide;
        const double dx = std::max({0.0, lo - (x0 + size), x0 - hi});
        const double dy = std::max({0.0, lo - (y0 + size), y0 - hi});
        return std::hypot(dx, dy);
    };
    // Cells in finest units: (i, j) the lower-left corner, `span` the side.
    auto cell = [&](auto&& self, int64_t i, int64_t j, int64_t span) -> void {
        const double size = static_cast<double>(span) * finest;
        if (span > 1
            && size > g.PlateStep
                          + 0.5 * distance(static_cast<double>(i) * finest, static_cast<double>(j) * finest, size)) {
            const int64_t half = span / 2;
            for (int64_t b = 0; b < 2; ++b)
                for (int64_t a = 0; a < 2; ++a)
                    self(self, i + a * half, j + b * half, half);
            return;
        }
        M3dElement e;
        e.Number = static_cast<int32_t>(mesh.Elements.size() + 1);
        e.Nodes[0] = node(i, j);
        e.Nodes[1] = node(i + span, j);
        e.Nodes[2] = node(i + span, j + span);
        e.Nodes[3] = node(i, j + span);
        mesh.Elements.push_back(e);
    };
    const int64_t coarse = int64_t(1) << levels;
    for (int64_t j = 0; j < across; ++j)
        for (int64_t i = 0; i < across; ++i)
            cell(cell, i * coarse, j * coarse, coarse);
    return mesh;
}
