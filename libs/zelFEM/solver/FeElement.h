#pragma once
// The element interface of the finite-element core. Members, springs, shells and bricks all
// plug into assembly and recovery through it.
//
// An element's DOFs are, node by node in nodes() order, the DOFs of dofMask() in ascending
// order (bit d = DOF d, 0x3F all six, 0x07 translations only). Matrices and vectors are in
// global axes in that order.

#include <Eigen/Core>
#include <span>

#include "libs/zelFEM/solver/FeModel.h"
#include "libs/zelFEM/solver/FeResults.h"

namespace fe {

class Element {
public:
    virtual ~Element() = default;

    virtual const char* KindName() const = 0;  // for messages: "member", "Shell4" ...
    virtual int Id() const = 0;
    virtual std::span<const int> Nodes() const = 0;  // node indices
    virtual unsigned DofMask() const { return 0x3F; }
    int DofCount() const;

    // Springs to the ground: their forces become reactions.
    virtual bool Grounded() const { return false; }

    // Throws fe::Error for data that make the element meaningless (zero length, no section).
    virtual void Check(const Model& model) const {}

    // state: the element's inactive parts under the tension/compression-only iteration (0 all
    // active); elements without such behaviour ignore it.
    virtual void Stiffness(const Model& model, unsigned state, Eigen::MatrixXd& k) const = 0;

    // Geometric stiffness from the forces of an earlier solution; false when the element has
    // none. Throws fe::Error where those forces buckle the element between its nodes, a mode
    // no node shows.
    virtual bool GeometricStiffness(const Model& model, const ElementResult& previous,
                                    Eigen::MatrixXd& kg) const {
        return false;
    }

    // Under P-Delta, the change that the forces of an earlier solution make to the equivalent
    // nodal loads of the element loads (a member's fixed-end forces under its axial force);
    // false when they make none.
    virtual bool GeometricLoadVector(const Model& model, const ElementResult& previous,
                                     std::span<const ElementLoad> loads, Eigen::VectorXd& f) const {
        return false;
    }

    virtual void Mass(const Model& model, Eigen::MatrixXd& m) const;

    // Equivalent nodal loads of the element loads (all addressed to this element).
    virtual void LoadVector(const Model& model, std::span<const ElementLoad> loads,
                            Eigen::VectorXd& f) const;

    // Equivalent nodal loads while the element is (partly) switched off by the nonlinear
    // iteration; by default the same as LoadVector.
    virtual void StateLoadVector(const Model& model, unsigned state,
                                 std::span<const ElementLoad> loads, Eigen::VectorXd& f) const {
        LoadVector(model, loads, f);
    }

    // Results from the element's DOF displacements u. Must fill nodalForces
    // (= k u - equivalent loads).
    virtual void Recover(const Model& model, unsigned state, const Eigen::VectorXd& u,
                         std::span<const ElementLoad> loads, ElementResult& out) const = 0;

    // Recovery under P-Delta: as Recover, with the forces of the geometric stiffness of
    // `previous` added. The default adds kg u to nodalForces.
    virtual void RecoverGeometric(const Model& model, unsigned state, const Eigen::VectorXd& u,
                                  std::span<const ElementLoad> loads,
                                  const ElementResult& previous, ElementResult& out) const;

    // Tension/compression-only behaviour: whether the element has it, and the state that
    // the displacements u (under the element's loads) call for.
    virtual bool Nonlinear() const { return false; }
    virtual unsigned NextState(const Model& model, const Eigen::VectorXd& u,
                               std::span<const ElementLoad> loads) const {
        return 0;
    }
};

// The checks of a shell's or brick's material, naming the element and the material: a positive
// modulus and a Poisson's ratio in (-1, 0.5). Throws Error.
void CheckElasticMaterial(const Element& e, const Material& m);

}  // namespace fe
