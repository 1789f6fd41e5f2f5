#pragma once
// Loads that become mass: the component of a combination's loads along gravity, gathered at
// the nodes (member loads as simple-beam end reactions, surface loads by tributary area).

#include <vector>

#include "libs/zelFEM/solver/FeModel.h"

namespace fe {

struct GravityLoadAtNodes {
    std::vector<double> weight;  // per node, force along gravity
    int ignored = 0;             // loads against or across gravity, and moments
};

// gravity: unit vector of the sense in which weight acts. Self weight is no load of a
// combination and is not gathered.
GravityLoadAtNodes GatherGravityLoads(const Model& model, const Combination& combination, const Vec3& gravity);

}  // namespace fe
