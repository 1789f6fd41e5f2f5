/*
 * Supplies what an element falls back on when it overrides nothing, plus the DOF count, DOF labels
 * and a material check that element kinds can share. The default mass and load vector are zeros
 * sized by DofCount. The default P-Delta recovery runs the element's own Recover first, then adds
 * the forces of its geometric stiffness on top.
 */
#include "libs/zelFEM/solver/FeElement.h"
#include "libs/zelFEM/solver/FeFormat.h"

#include <bit>
#include <cstdio>
#include <string>

#include "libs/zelFEM/solver/FeError.h"

namespace fe {

const char* DofName(int dof) {
    static const char* const names[] = {"X", "Y", "Z", "OX", "OY", "OZ"};
    return dof >= 0 && dof < 6 ? names[dof] : "?";
}

Model::Model() = default;
Model::~Model() = default;
Model::Model(Model&&) noexcept = default;
Model& Model::operator=(Model&&) noexcept = default;

int Element::DofCount() const {
    // Bits above the six DOFs are masked off; four nodes with mask 0x07 give 4 * 3 = 12.
    return static_cast<int>(Nodes().size()) * std::popcount(DofMask() & 0x3Fu);
}

void Element::Mass(const Model&, Eigen::MatrixXd& m) const {
    m.setZero(DofCount(), DofCount());
}

void Element::LoadVector(const Model&, std::span<const ElementLoad>, Eigen::VectorXd& f) const {
    f.setZero(DofCount());
}

void Element::RecoverGeometric(const Model& model, unsigned state, const Eigen::VectorXd& u,
                               std::span<const ElementLoad> loads, const ElementResult& previous,
                               ElementResult& out) const {
    Recover(model, state, u, loads, out);
    Eigen::MatrixXd kg;
    if (!GeometricStiffness(model, previous, kg)) return;
    Eigen::VectorXd f = kg * u;
    // Relies on Recover having filled nodalForces; entries of kg u beyond its size are dropped.
    for (int i = 0; i < f.size() && i < static_cast<int>(out.nodalForces.size()); ++i)
        out.nodalForces[i] += f(i);
}

// The element's own checks say the same without the record the values come from.
void CheckElasticMaterial(const Element& e, const Material& m)
{
    const std::string nu = FeFormat("%g", m.nu);
    const std::string where = std::string(e.KindName()) + " " + std::to_string(e.Id()) + ": ";
    const std::string material = " of material " + std::to_string(m.id);
    // The negated comparison also rejects NaN, which a plain E <= 0 would let through.
    if (!(m.E > 0))
        throw Error(where + "the modulus of elasticity" + material + " must be positive");
    if (!(m.nu > -1 && m.nu < 0.5))
        throw Error(where + "Poisson's ratio " + std::string(nu) + material + " must lie in (-1, 0.5)");
}

}  // namespace fe
