#pragma once
// Eight-node brick with nine incompatible (bubble) displacement modes, condensed at element
// level, so that bending is represented without shear locking. The mode derivatives are
// taken with the centre Jacobian, which keeps the element passing the patch test when
// distorted.
//
// Nodes 1..4 are one face and 5..8 the opposite face, 5 above 1 and so on. Both turning
// senses of the first face are accepted. DOFs: three translations per node, global axes.

#include <Eigen/Dense>

#include <array>

#include "libs/zelFEM/solver/FeError.h"

namespace fe {

struct BrickMaterial {
    double E = 0;
    double nu = 0;
    double alpha = 0;  // coefficient of thermal expansion
};

// Throws ElementError for a degenerate or inverted-in-part element or bad properties.
void checkBrick(const Eigen::Vector3d* nodes, const BrickMaterial& m);

Eigen::MatrixXd brickStiffness(const Eigen::Vector3d* nodes, const BrickMaterial& m);

// Lumped mass (24 diagonal): rho times the integral of each node's shape function.
Eigen::VectorXd brickLumpedMass(const Eigen::Vector3d* nodes, double rho);

// Body force per unit volume (global vector), e.g. self weight.
Eigen::VectorXd brickBodyLoad(const Eigen::Vector3d* nodes, const Eigen::Vector3d& b);

// Uniform temperature increase.
Eigen::VectorXd brickThermalLoad(const Eigen::Vector3d* nodes, const BrickMaterial& m, double dT);

// Geometric stiffness (24 x 24) of the stress S (global axes, tension positive), taken as
// constant over the element: the work of S on the gradients of the three translations.
Eigen::MatrixXd brickGeometricStiffness(const Eigen::Vector3d* nodes, const Eigen::Matrix3d& S);

// The 78 values of one brick stress record: Sxx Syy Szz Sxy Syz Sxz at the centre and at
// nodes 1..8, then the nodal forces Fx Fy Fz of nodes 1..8 (K u - f, global axes).
using BrickStressValues = std::array<double, 78>;

BrickStressValues brickStresses(const Eigen::Vector3d* nodes, const BrickMaterial& m,
                                const Eigen::VectorXd& ue, const Eigen::VectorXd& fe, double dT);

}  // namespace fe
