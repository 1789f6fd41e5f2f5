#pragma once
// The 3D frame member (axial force, biaxial bending with optional shear deformation, torsion),
// with end releases condensed out exactly, rigid end offsets, member loads and station results.
// A truss member is the same member pinned at both ends, carrying axial force only.

#include <array>

#include "libs/zelFEM/solver/FeElement.h"

namespace fe {

// Local axes of a member from node 1 to node 2 (rows: local x, y, z in global axes).
std::array<Vec3, 3> MemberAxes(const Vec3& x1, const Vec3& x2, double angle, int verticalAxis);

class FrameMember final : public Element {
public:
    explicit FrameMember(int memberIndex, const Model& model);

    const char* KindName() const override { return "member"; }
    int Id() const override { return id_; }
    std::span<const int> Nodes() const override { return nodes_; }

    void Check(const Model& model) const override;
    void Stiffness(const Model& model, unsigned state, Eigen::MatrixXd& k) const override;
    bool GeometricStiffness(const Model& model, const ElementResult& previous,
                            Eigen::MatrixXd& kg) const override;
    bool GeometricLoadVector(const Model& model, const ElementResult& previous,
                             std::span<const ElementLoad> loads, Eigen::VectorXd& f) const override;
    void Mass(const Model& model, Eigen::MatrixXd& m) const override;
    void LoadVector(const Model& model, std::span<const ElementLoad> loads,
                    Eigen::VectorXd& f) const override;
    // Switched off, the member passes its loads to its nodes but no longer strains itself.
    void StateLoadVector(const Model& model, unsigned state, std::span<const ElementLoad> loads,
                         Eigen::VectorXd& f) const override;
    void Recover(const Model& model, unsigned state, const Eigen::VectorXd& u,
                 std::span<const ElementLoad> loads, ElementResult& out) const override;
    void RecoverGeometric(const Model& model, unsigned state, const Eigen::VectorXd& u,
                          std::span<const ElementLoad> loads, const ElementResult& previous,
                          ElementResult& out) const override;
    bool Nonlinear() const override;
    unsigned NextState(const Model& model, const Eigen::VectorXd& u,
                       std::span<const ElementLoad> loads) const override;

    int MemberIndex() const { return index_; }

private:
    void RecoverImpl(const Model& model, unsigned state, const Eigen::VectorXd& u,
                     std::span<const ElementLoad> loads, const double* pDeltaN,
                     ElementResult& out) const;

    int index_;
    int id_;
    std::array<int, 2> nodes_;
    Behaviour behaviour_;
};

}  // namespace fe
