#pragma once
// Whether the holds of a model (supports, suppressed DOFs, springs to the ground) stop every
// connected part of it from moving as a rigid body. The direct solver finds such a part by its
// factorisation; an iterative solver converges on it quietly (a load in balance on the part has
// an answer, one of many), so it asks first.
//
// A part whose DOFs are tied by constraints, diaphragms or inclined supports is not judged here.

#include <span>

#include "libs/zelFEM/solver/FeDofMap.h"
#include "libs/zelFEM/solver/FeModel.h"

namespace fe {

class Element;

struct RigidBodyCheck {
    enum Outcome { Held, Free, Undecided };
    Outcome outcome = Held;
    int node = -1;  // a node of the free or undecided part (index)
};

RigidBodyCheck CheckRigidBodies(const Model& model, std::span<const Element* const> elements, const DofMap& dofs);

}  // namespace fe
