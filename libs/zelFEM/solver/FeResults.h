#pragma once
// Results of the finite-element core. Every value here is linear in the loads of a linear
// analysis, so that results may be added with factors.

#include <array>
#include <string>
#include <vector>

namespace fe {

// Internal forces and displacements at one point along a member, in member local axes.
// Forces are those that the part beyond the point exerts on the part before it: N > 0 is
// tension; with a load along -y a simply supported member has Mz > 0.
struct Station {
    double x = 0;                  // distance from the start of the flexible length
    std::array<double, 6> force{};  // N, Vy, Vz, T, My, Mz
    std::array<double, 3> disp{};   // displacement along local x, y, z
};

struct ElementResult {
    // Forces that the nodes exert on the element, global axes, element DOF order (every
    // element fills these; reactions and the equilibrium check are built from them).
    std::vector<double> nodalForces;
    // Members: the 12 end forces in local axes, acting on the member at its (offset) ends:
    // Fx, Fy, Fz, Mx, My, Mz at the start, then at the end.
    std::vector<double> endForces;
    std::vector<Station> stations;  // members
    std::vector<double> values;     // element-defined (shell and brick stresses)
    unsigned state = 0;             // non-zero: inactive (parts) under the nonlinear iteration
};

struct LoadSetResult {
    std::string name;
    std::vector<double> displacements;     // 6 per node, global (support axes not applied)
    std::vector<double> reactions;         // 6 per node: supports and springs, global
    std::vector<double> constraintForces;  // 6 per node: diaphragms and multi-DOF constraints
    // One per Model::constraints: the constraint's own force on each of its DOFs is this times
    // the term's coefficient (0 where something else holds the constraint already).
    std::vector<double> constraintMultipliers;
    std::vector<ElementResult> members;
    std::vector<ElementResult> elements;
    std::vector<ElementResult> springs;  // Model::springs: nodalForces = forces on the springs
    int iterations = 1;
    // Equilibrium: sums of applied loads and of reactions (forces, then moments about the
    // origin) and the relative misfit.
    std::array<double, 6> appliedSum{};
    std::array<double, 6> reactionSum{};
    double equilibriumError = 0;
    // Empty when solved. Otherwise why this load case could not be solved on its own (it is a
    // mechanism once its tension/compression-only elements go slack); it then holds no values,
    // and its combinations are solved with their loads together.
    std::string unsolved;
};

struct StaticResults {
    std::vector<LoadSetResult> cases;
    std::vector<LoadSetResult> combinations;
};

}  // namespace fe
