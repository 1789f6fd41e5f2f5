/*
 * Adapts the flat shell routines to the element interface. Each operation reads node positions and
 * material from the model anew, builds a geometry and a section from them, calls the matching
 * routine and turns an ElementError into an Error that names the element. The element keeps no
 * results: Recover writes them to an ElementResult, from which GeometricStiffness later takes the
 * membrane forces. AverageElementStresses then works across elements on the finished results,
 * shells and bricks separately.
 */
#include "libs/zelFEM/solver/shell_fe_element.h"

#include <string>

#include "libs/zelFEM/solver/FeThreadPolicy.h"
#include "libs/zelFEM/solver/brick_fe_element.h"
#include "libs/zelFEM/solver/shell_averaging.h"

namespace fe {
namespace {

// Being noreturn, it lets LocalAxes and Geometry end in a catch block without returning a value.
[[noreturn]] void Fail(const Element& e, const std::string& what) {
    throw Error(std::string(e.KindName()) + " " + std::to_string(e.Id()) + ": " + what);
}

}  // namespace

ShellElement::ShellElement(ShellData data) : data_(std::move(data)) {}

// The order matters: the node count comes first because Geometry fills an array of four points,
// and the indices are proved in range before they are used to look up nodes and materials.
void ShellElement::Check(const Model& model) const {
    const int nn = static_cast<int>(model.nodes.size());
    if (data_.nodes.size() != 3 && data_.nodes.size() != 4) Fail(*this, "a shell has 3 or 4 nodes");
    for (int n : data_.nodes)
        if (n < 0 || n >= nn) Fail(*this, "refers to a node that does not exist");
    if (data_.material < 0 || data_.material >= static_cast<int>(model.materials.size()))
        Fail(*this, "refers to a material that does not exist");
    CheckElasticMaterial(*this, model.materials[data_.material]);
    // Called only for its exceptions, such as coincident nodes or a non-convex quadrilateral; the
    // result is dropped.
    Geometry(model);
    try {
        // Section leaves all factors at 1 when the model does not apply modifiers, so a zero
        // modifier is rejected only when it would be used.
        checkShellSection(Section(model), data_.thickness);
    } catch (const ElementError& e) {
        Fail(*this, e.what());
    }
}

// Unlike Geometry, this still succeeds for a distorted, non-convex shell.
Eigen::Matrix3d ShellElement::LocalAxes(const Model& model) const {
    Eigen::Vector3d x[4];
    for (size_t i = 0; i < data_.nodes.size(); ++i) {
        const Vec3& p = model.nodes[data_.nodes[i]].x;
        x[i] = Eigen::Vector3d(p[0], p[1], p[2]);
    }
    try {
        return shellLocalAxes(x, static_cast<int>(data_.nodes.size()), data_.angle);
    } catch (const ElementError& e) {
        Fail(*this, e.what());
    }
}

ShellGeometry ShellElement::Geometry(const Model& model) const {
    Eigen::Vector3d x[4];
    for (size_t i = 0; i < data_.nodes.size(); ++i) {
        const Vec3& p = model.nodes[data_.nodes[i]].x;
        x[i] = Eigen::Vector3d(p[0], p[1], p[2]);
    }
    try {
        return shellGeometry(x, static_cast<int>(data_.nodes.size()), data_.angle);
    } catch (const ElementError& e) {
        Fail(*this, e.what());
    }
}

ShellMaterial ShellElement::Section(const Model& model) const {
    const Material& mat = model.materials[data_.material];
    ShellMaterial s;
    s.E = mat.E;
    s.nu = mat.nu;
    s.alpha = mat.alpha;
    if (model.options.applyModifiers) {
        s.factors = data_.modifiers;
        // Indices 3 to 5 are Mxx, Myy and Mxy: a modifier of 0.8 with a cracking factor of 0.5
        // gives 0.4, while the membrane and shear factors keep their modifiers.
        for (int k = 3; k < 6; ++k) s.factors[k] *= data_.crackingFactor;
    }
    return s;
}

void ShellElement::Stiffness(const Model& model, unsigned, Eigen::MatrixXd& k) const {
    try {
        k = shellStiffness(Geometry(model), Section(model), data_.thickness, data_.options);
    } catch (const ElementError& e) {
        Fail(*this, e.what());
    }
}

void ShellElement::Mass(const Model& model, Eigen::MatrixXd& m) const {
    const Eigen::VectorXd d =
        shellLumpedMass(Geometry(model), model.materials[data_.material].massDensity, data_.thickness);
    m = d.asDiagonal();
}

// Adds up the thermal loads and skips other kinds: +20 and -5 give 15. LoadVector and Recover both
// use it, so the thermal forces and the stresses rest on the same increase.
double ShellElement::Temperature(std::span<const ElementLoad> loads) const {
    double dT = 0;
    for (const ElementLoad& l : loads)
        if (l.kind == LoadKind::Thermal) dT += l.v1;
    return dT;
}

void ShellElement::LoadVector(const Model& model, std::span<const ElementLoad> loads,
                              Eigen::VectorXd& f) const {
    // Sized and zeroed before the early return, so an unloaded element still yields a full vector
    // of zeros.
    f.setZero(DofCount());
    if (loads.empty()) return;
    try {
        const ShellGeometry g = Geometry(model);
        const double weight = model.materials[data_.material].weightDensity;
        for (const ElementLoad& l : loads) {
            switch (l.kind) {
            case LoadKind::Surface:
                if (l.axes == LoadAxes::Projected) Fail(*this, "surface loads are given in local or global axes");
                f += shellSurfaceLoad(g, l.axes == LoadAxes::Local ? 0 : 1, l.direction, l.v1);
                break;
            case LoadKind::Gravity:
                // Leaves the switch only; the remaining loads are still added.
                if (data_.selfWeightExcluded) break;
                f += shellBodyLoad(g, data_.thickness, weight * Eigen::Vector3d(l.g[0], l.g[1], l.g[2]));
                break;
            // Has its own case so that it does not fall into the failing default; the sum is
            // applied once after the loop.
            case LoadKind::Thermal:
                break;
            default:
                Fail(*this, "point and line loads do not apply to shells");
            }
        }
        const double dT = Temperature(loads);
        if (dT != 0) f += shellThermalLoad(g, Section(model), data_.thickness, data_.options, dT);
    } catch (const ElementError& e) {
        Fail(*this, e.what());
    }
}

// Rebuilds the load vector from the same loads, because the nodal forces are K u minus f. The
// vector r receives them in global axes.
void ShellElement::Recover(const Model& model, unsigned, const Eigen::VectorXd& u,
                           std::span<const ElementLoad> loads, ElementResult& out) const {
    Eigen::VectorXd f;
    LoadVector(model, loads, f);
    try {
        const ShellGeometry g = Geometry(model);
        const ShellMaterial s = Section(model);
        Eigen::VectorXd r;
        const ShellStressValues v = shellStresses(g, s, data_.thickness, data_.options, u, f, Temperature(loads), &r);
        out.values.assign(v.begin(), v.end());
        out.nodalForces.assign(r.data(), r.data() + r.size());
        out.state = 0;
    } catch (const ElementError& e) {
        Fail(*this, e.what());
    }
}

bool ShellElement::GeometricStiffness(const Model& model, const ElementResult& previous,
                                      Eigen::MatrixXd& kg) const {
    // Without a full shell record there are no membrane forces to use; kg is then left untouched.
    if (previous.values.size() != 120) return false;
    // Point 0 is the centre, whose Fxx, Fyy and Fxy stand for the whole element.
    const double* n = previous.values.data() + shellstress::Membrane;
    try {
        kg = shellGeometricStiffness(Geometry(model), Eigen::Vector3d(n[0], n[1], n[2]));
    } catch (const ElementError& e) {
        Fail(*this, e.what());
    }
    return true;
}

void ShellElement::RecoverGeometric(const Model& model, unsigned state, const Eigen::VectorXd& u,
                                    std::span<const ElementLoad> loads, const ElementResult& previous,
                                    ElementResult& out) const {
    // Must run first, since the loop below converts the nodal forces held in out and overwrites
    // their places in the record.
    Element::RecoverGeometric(model, state, u, loads, previous, out);
    // The record's nodal resultants, in local axes, with the geometric forces too.
    const Eigen::Matrix3d R = LocalAxes(model);
    // For i = 1 it reads global entries 6 to 11 and writes values 102, 103 and 111 to 113. The
    // moment about the normal, M(2), has no place in the record.
    for (size_t i = 0; i < data_.nodes.size() && 6 * i + 5 < out.nodalForces.size(); ++i) {
        const Eigen::Vector3d F = R * Eigen::Map<const Eigen::Vector3d>(out.nodalForces.data() + 6 * i);
        const Eigen::Vector3d M = R * Eigen::Map<const Eigen::Vector3d>(out.nodalForces.data() + 6 * i + 3);
        out.values[shellstress::NodalFxy + 2 * i] = F(0);
        out.values[shellstress::NodalFxy + 2 * i + 1] = F(1);
        out.values[shellstress::NodalFzM + 3 * i] = F(2);
        out.values[shellstress::NodalFzM + 3 * i + 1] = M(0);
        out.values[shellstress::NodalFzM + 3 * i + 2] = M(1);
    }
}

// The corner records point into the value arrays of results rather than copying them, so those
// arrays must not be resized before the averaging ends.
void AverageElementStresses(const Model& model, std::vector<ElementResult>& results) {
    std::vector<StressCorners> shells, bricks;
    std::vector<const ShellElement*> shellOf;
    const size_t n = std::min(results.size(), model.elements.size());
    for (size_t i = 0; i < n; ++i) {
        const Element* e = model.elements[i].get();
        ElementResult& r = results[i];
        // Elements without a record of the expected length are left out. The two shell lists grow
        // together, so one index serves both.
        if (auto* s = dynamic_cast<const ShellElement*>(e); s && r.values.size() == 120) {
            shells.push_back({s->Nodes().data(), static_cast<int>(s->Nodes().size()), r.values.data()});
            shellOf.push_back(s);
        } else if (auto* b = dynamic_cast<const BrickElement*>(e); b && r.values.size() == 78) {
            bricks.push_back({b->Nodes().data(), 8, r.values.data()});
        }
    }
    // Each shell's axes, for the turn into the frame of each of its nodes, and its corners'
    // positions, which tell a neighbour folded back from one beside it.
    std::vector<std::array<double, 9>> axes(shells.size());
    // Value-initialised, so the fourth point of a three-node shell stays zero.
    std::vector<std::array<double, 12>> points(shells.size());
    // Each pass writes only to its own index of axes and points, so the threads need no lock.
    ParallelFor(static_cast<long>(shells.size()), ElementLoopThreads(static_cast<long>(shells.size()), 0),
                [&](long i) {
                    const Eigen::Matrix3d R = shellOf[i]->LocalAxes(model);
                    // Stored row by row: entries 6 to 8 hold the local z axis.
                    for (int r = 0; r < 3; ++r)
                        for (int c = 0; c < 3; ++c) axes[i][3 * r + c] = R(r, c);
                    for (int k = 0; k < shells[i].count; ++k)
                        for (int d = 0; d < 3; ++d) points[i][3 * k + d] = model.nodes[shells[i].nodes[k]].x[d];
                });
    // These pointers refer to the local vectors, which must keep their size and outlive the
    // averaging call.
    for (size_t i = 0; i < shells.size(); ++i) {
        shells[i].axes = axes[i].data();
        shells[i].points = points[i].data();
    }
    averageShellStresses(shells);
    averageBrickStresses(bricks);
}

}  // namespace fe
