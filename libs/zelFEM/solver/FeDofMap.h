#pragma once
// Numbering of the equations: supports, suppressed DOFs, diaphragms and multi-DOF constraints
// are eliminated exactly, each constrained DOF becoming a linear expression in the free ones
// (u_full = T u + g, g from the prescribed displacements of a load case).
//
// Failures: Build and AddPrescribed throw fe::Error for a reference to a missing node, two
// supports on one node, an inclined support or a diaphragm without axes, a constraint naming
// no DOF, or a displacement prescribed where nothing restrains.

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "libs/zelFEM/solver/FeModel.h"

namespace fe {

class Element;

struct DofTerm {
    int eq;
    double coef;
};

class DofMap {
public:
    enum Kind : char { Unused, Free, Restrained, Suppressed, Constrained };

    // elements: every element that will be assembled (for the DOFs they use).
    void Build(const Model& model, std::span<const Element* const> elements);

    int FullCount() const { return static_cast<int>(kind_.size()); }
    int EquationCount() const { return static_cast<int>(eqDof_.size()); }
    Kind KindOf(int fullDof) const { return kind_[fullDof]; }
    std::span<const DofTerm> Expansion(int fullDof) const {
        return {terms_.data() + termStart_[fullDof], terms_.data() + termStart_[fullDof + 1]};
    }
    int EquationDof(int eq) const { return eqDof_[eq]; }

    // Constant part g of every DOF for the prescribed displacements of a load case (adds
    // factor times them into g, sized FullCount()). Returns the non-zero displacements that
    // cannot apply because the DOF is held otherwise (suppressed or tied).
    std::vector<NodalValue> AddPrescribed(const Model& model, const LoadCase& lc, double factor,
                                          std::vector<double>& g) const;
    bool HasPrescribed() const { return !slotTerms_.empty(); }

    // How a DOF follows a fixed component of a support (slot: 6 * support + component) when
    // the support moves: 1 for the held DOF itself, and the share of every DOF a diaphragm or
    // constraint ties to it. The support's reaction there is the work of the nodes' residual
    // forces over that motion.
    struct SlotTerm {
        int dof;
        int slot;
        double coef;
    };
    std::span<const SlotTerm> SlotTerms() const { return slotTerms_; }

    // How a DOF follows a multi-DOF constraint (slot: its index in Model::constraints) when the
    // constraint is made to read sum(coef * u) = 1 instead of 0, the free DOFs held: the
    // constraint's multiplier is the work of the nodes' residual forces over that motion, and
    // its force on each of its DOFs the multiplier times the coefficient. A constraint that
    // something else holds already (between two supported DOFs) has none: its multiplier is 0.
    std::span<const SlotTerm> ConstraintTerms() const { return constraintTerms_; }

    // Removes equations (marked non-zero) whose DOFs carry no stiffness; they become unused.
    void DropEquations(const std::vector<char>& drop);

    const std::vector<std::string>& Notes() const { return notes_; }

private:
    // Numbers the needed free DOFs and writes every DOF's expansion in the equations.
    void NumberEquations(const std::vector<char>& needed, const std::vector<char>& isSlave,
                         const std::vector<std::vector<std::pair<int, double>>>& expr,
                         const std::vector<double>& constraintScale);

    std::vector<Kind> kind_;
    std::vector<int> termStart_;
    std::vector<DofTerm> terms_;
    std::vector<int> eqDof_;
    std::vector<SlotTerm> slotTerms_;
    std::vector<SlotTerm> constraintTerms_;
    int supportSlots_ = 0;  // the constraints' slots follow the supports'
    std::vector<int> supportOfNode_;  // support index per node, -1 none
    std::vector<char> redundantSlots_;  // restrained components held by something else first
    std::vector<std::string> notes_;
};

}  // namespace fe
