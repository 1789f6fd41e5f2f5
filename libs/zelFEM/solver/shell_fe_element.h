#pragma once
// Shell3 and Shell4 elements of the finite-element core.
//
// Loads read: Surface (axes Local or Global, direction 0..5, v1 the value per unit area),
// Thermal (v1 the uniform temperature increase) and Gravity (g, multiples of the material's
// weight density along global x, y, z). ElementResult::values holds the 120 values of the
// shell stress record (see shell_element.h).

#include <array>
#include <vector>

#include "libs/zelFEM/solver/FeElement.h"
#include "libs/zelFEM/solver/shell_element.h"

namespace fe {

struct ShellData {
    int id = 0;
    std::vector<int> nodes;  // 3 or 4 node indices
    int material = 0;        // index into Model::materials
    double thickness = 0;
    double angle = 0;        // local axis angle, radians
    // Fxx, Fyy, Fxy, Mxx, Myy, Mxy, Vxx, Vyy multipliers and the cracking factor (on the
    // moments); applied while AnalysisOptions::applyModifiers is set.
    std::array<double, 8> modifiers{1, 1, 1, 1, 1, 1, 1, 1};
    double crackingFactor = 1;
    ShellOptions options;    // the model's shell options (thin plate, incompatible modes, oz)
    bool selfWeightExcluded = false;  // Gravity loads pass this element by
};

class ShellElement final : public Element {
public:
    explicit ShellElement(ShellData data);

    const char* KindName() const override { return data_.nodes.size() == 3 ? "Shell3" : "Shell4"; }
    int Id() const override { return data_.id; }
    std::span<const int> Nodes() const override { return data_.nodes; }
    const ShellData& Data() const { return data_; }

    void Check(const Model& model) const override;
    void Stiffness(const Model& model, unsigned state, Eigen::MatrixXd& k) const override;
    void Mass(const Model& model, Eigen::MatrixXd& m) const override;
    void LoadVector(const Model& model, std::span<const ElementLoad> loads,
                    Eigen::VectorXd& f) const override;
    void Recover(const Model& model, unsigned state, const Eigen::VectorXd& u,
                 std::span<const ElementLoad> loads, ElementResult& out) const override;
    // From the centre membrane forces of an earlier solution.
    bool GeometricStiffness(const Model& model, const ElementResult& previous,
                            Eigen::MatrixXd& kg) const override;
    void RecoverGeometric(const Model& model, unsigned state, const Eigen::VectorXd& u,
                          std::span<const ElementLoad> loads, const ElementResult& previous,
                          ElementResult& out) const override;

    // Flat geometry and effective section of this element in the model.
    ShellGeometry Geometry(const Model& model) const;
    // Its local axes (rows x, y, z in global axes), also where the flat geometry is refused.
    Eigen::Matrix3d LocalAxes(const Model& model) const;
    ShellMaterial Section(const Model& model) const;

private:
    double Temperature(std::span<const ElementLoad> loads) const;
    ShellData data_;
};

// Nodal averaging of the element results of one load set: every ShellElement's and
// BrickElement's corner values become the mean over the elements of its family at that node
// (shells in a frame common to the node, and only with the shells in their plane there).
// results[i] belongs to model.elements[i].
void AverageElementStresses(const Model& model, std::vector<ElementResult>& results);

}  // namespace fe
