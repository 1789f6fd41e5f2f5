#pragma once
// A block of nx x ny x nz eight-node bricks for the static solver's tests: nodes numbered
// along x, then y, then z (ids from 1), at the given spacing, with a shear of the y
// coordinates along x (0 for a straight block).

#include <memory>

#include "libs/zelFEM/solver/FeModel.h"
#include "libs/zelFEM/solver/brick_fe_element.h"

namespace shelltest {

struct BrickBlock {
    int nx, ny, nz;
    // Index of node (i, j, k) in the model's nodes.
    int Node(int i, int j, int k) const { return (k * (ny + 1) + j) * (nx + 1) + i; }

    void AddTo(fe::Model& m, double dx, double dy, double dz, double shear = 0) const {
        for (int k = 0; k <= nz; ++k)
            for (int j = 0; j <= ny; ++j)
                for (int i = 0; i <= nx; ++i)
                    m.nodes.push_back({Node(i, j, k) + 1, {dx * i, dy * j + shear * i, dz * k}});
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i) {
                    fe::BrickData d;
                    d.id = static_cast<int>(m.elements.size()) + 1;
                    d.nodes = {Node(i, j, k),         Node(i + 1, j, k),     Node(i + 1, j + 1, k),
                               Node(i, j + 1, k),     Node(i, j, k + 1),     Node(i + 1, j, k + 1),
                               Node(i + 1, j + 1, k + 1), Node(i, j + 1, k + 1)};
                    m.elements.push_back(std::make_unique<fe::BrickElement>(d));
                }
    }
};

}  // namespace shelltest
