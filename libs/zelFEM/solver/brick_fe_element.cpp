/*
 * Fits the brick formulas to the element interface of the finite-element core. Each method gathers
 * coordinates and material from the model by the indices in data_, calls the matching brick
 * function and turns an ElementError into an Error naming the element. Check tests those indices;
 * the other methods use them untested, so it has to come first. Recover writes the stress record
 * that GeometricStiffness later reads as the earlier solution.
 */
#include "libs/zelFEM/solver/brick_fe_element.h"

#include <algorithm>
#include <string>

namespace fe {
namespace {

[[noreturn]] void Fail(const Element& e, const std::string& what) {
    throw Error(std::string(e.KindName()) + " " + std::to_string(e.Id()) + ": " + what);
}

BrickMaterial BrickSection(const Model& model, int material) {
    const Material& m = model.materials[material];
    return {m.E, m.nu, m.alpha};
}

}  // namespace

// Returned by value: where a caller passes .data() of the temporary, the pointer holds only until
// the end of that full expression.
std::array<Eigen::Vector3d, 8> BrickElement::Coordinates(const Model& model) const {
    std::array<Eigen::Vector3d, 8> x;
    for (int i = 0; i < 8; ++i) {
        const Vec3& p = model.nodes[data_.nodes[i]].x;
        x[i] = Eigen::Vector3d(p[0], p[1], p[2]);
    }
    return x;
}

void BrickElement::Check(const Model& model) const {
    const int nn = static_cast<int>(model.nodes.size());
    // Index ranges come before the geometry test, which reads the nodes and the material through
    // them.
    for (int n : data_.nodes)
        if (n < 0 || n >= nn) Fail(*this, "refers to a node that does not exist");
    if (data_.material < 0 || data_.material >= static_cast<int>(model.materials.size()))
        Fail(*this, "refers to a material that does not exist");
    CheckElasticMaterial(*this, model.materials[data_.material]);
    try {
        checkBrick(Coordinates(model).data(), BrickSection(model, data_.material));
    } catch (const ElementError& e) {
        Fail(*this, e.what());
    }
}

void BrickElement::Stiffness(const Model& model, unsigned, Eigen::MatrixXd& k) const {
    try {
        k = brickStiffness(Coordinates(model).data(), BrickSection(model, data_.material));
    } catch (const ElementError& e) {
        Fail(*this, e.what());
    }
}

void BrickElement::Mass(const Model& model, Eigen::MatrixXd& m) const {
    try {
        // The 24 lumped values become the diagonal of a full 24 x 24 matrix.
        m = brickLumpedMass(Coordinates(model).data(), model.materials[data_.material].massDensity).asDiagonal();
    } catch (const ElementError& e) {
        Fail(*this, e.what());
    }
}

void BrickElement::LoadVector(const Model& model, std::span<const ElementLoad> loads,
                              Eigen::VectorXd& f) const {
    // Done before the early return, so that f has its 24 entries even without loads.
    f.setZero(24);
    if (loads.empty()) return;
    try {
        const auto x = Coordinates(model);
        const double weight = model.materials[data_.material].weightDensity;
        double dT = 0;
        for (const ElementLoad& l : loads) {
            switch (l.kind) {
            case LoadKind::Gravity:
                // Leaves the switch only; the loop goes on to the next load.
                if (data_.selfWeightExcluded) break;
                f += brickBodyLoad(x.data(), weight * Eigen::Vector3d(l.g[0], l.g[1], l.g[2]));
                break;
            case LoadKind::Thermal:
                // The thermal load is linear in the temperature, so the increases are added and
                // integrated once: 30 and -10 act as 20.
                dT += l.v1;
                break;
            default:
                Fail(*this, "only thermal loads and self weight apply to bricks");
            }
        }
        if (dT != 0) f += brickThermalLoad(x.data(), BrickSection(model, data_.material), dT);
    } catch (const ElementError& e) {
        Fail(*this, e.what());
    }
}

void BrickElement::Recover(const Model& model, unsigned, const Eigen::VectorXd& u,
                           std::span<const ElementLoad> loads, ElementResult& out) const {
    Eigen::VectorXd f;
    // f and dT must come from the same loads: f is taken off K u for the nodal forces, dT off the
    // strains for the stresses.
    LoadVector(model, loads, f);
    double dT = 0;
    for (const ElementLoad& l : loads)
        if (l.kind == LoadKind::Thermal) dT += l.v1;
    try {
        const BrickStressValues v = brickStresses(Coordinates(model).data(), BrickSection(model, data_.material), u, f, dT);
        out.values.assign(v.begin(), v.end());
        // Entries 54 to 77 of the record, the nodal forces, are held a second time here.
        out.nodalForces.assign(v.begin() + 54, v.end());
        out.state = 0;
    } catch (const ElementError& e) {
        Fail(*this, e.what());
    }
}

bool BrickElement::GeometricStiffness(const Model& model, const ElementResult& previous,
                                      Eigen::MatrixXd& kg) const {
    // Without a full record there is no stress to use; kg is then left as it was.
    if (previous.values.size() != 78) return false;
    const double* v = previous.values.data();  // Sxx Syy Szz Sxy Syz Sxz at the centre
    Eigen::Matrix3d S;
    // The record's order is Sxx Syy Szz Sxy Syz Sxz, so v[3], v[4] and v[5] go to xy, yz and xz,
    // each written on both sides of the diagonal.
    S << v[0], v[3], v[5], v[3], v[1], v[4], v[5], v[4], v[2];
    kg = brickGeometricStiffness(Coordinates(model).data(), S);
    return true;
}

void BrickElement::RecoverGeometric(const Model& model, unsigned state, const Eigen::VectorXd& u,
                                    std::span<const ElementLoad> loads, const ElementResult& previous,
                                    ElementResult& out) const {
    // Has to run before the copy, which takes its forces from out.nodalForces and needs the 78
    // entries of out.values in place.
    Element::RecoverGeometric(model, state, u, loads, previous, out);
    // The record's nodal forces with the geometric ones too.
    std::copy(out.nodalForces.begin(), out.nodalForces.end(), out.values.begin() + 54);
}

}  // namespace fe
