#pragma once
// Eight-node brick of the finite-element core (translations only).
//
// Loads read: Thermal (v1 the uniform temperature increase) and Gravity (g, multiples of the
// material's weight density along global x, y, z). ElementResult::values holds the 78 values
// of the brick stress record (see brick_element.h).

#include <array>

#include "libs/zelFEM/solver/FeElement.h"
#include "libs/zelFEM/solver/brick_element.h"

namespace fe {

struct BrickData {
    int id = 0;
    std::array<int, 8> nodes{};  // node indices
    int material = 0;            // index into Model::materials
    bool selfWeightExcluded = false;  // Gravity loads pass this element by
};

class BrickElement final : public Element {
public:
    explicit BrickElement(BrickData data) : data_(data) {}

    const char* KindName() const override { return "brick"; }
    int Id() const override { return data_.id; }
    std::span<const int> Nodes() const override { return data_.nodes; }
    unsigned DofMask() const override { return 0x07; }
    const BrickData& Data() const { return data_; }

    void Check(const Model& model) const override;
    void Stiffness(const Model& model, unsigned state, Eigen::MatrixXd& k) const override;
    void Mass(const Model& model, Eigen::MatrixXd& m) const override;
    void LoadVector(const Model& model, std::span<const ElementLoad> loads,
                    Eigen::VectorXd& f) const override;
    void Recover(const Model& model, unsigned state, const Eigen::VectorXd& u,
                 std::span<const ElementLoad> loads, ElementResult& out) const override;
    // From the centre stress of an earlier solution.
    bool GeometricStiffness(const Model& model, const ElementResult& previous,
                            Eigen::MatrixXd& kg) const override;
    void RecoverGeometric(const Model& model, unsigned state, const Eigen::VectorXd& u,
                          std::span<const ElementLoad> loads, const ElementResult& previous,
                          ElementResult& out) const override;

private:
    std::array<Eigen::Vector3d, 8> Coordinates(const Model& model) const;
    BrickData data_;
};

}  // namespace fe
