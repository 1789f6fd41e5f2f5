#pragma once
// Flat shell elements: Shell4 (bilinear membrane, optionally with incompatible modes) and Shell3
// (constant-strain membrane), both of one plate theory: Mindlin plates (MITC4, MITC3 with its
// shear rigidity stabilised against locking) by default, discrete-Kirchhoff plates (DKQ, DKT)
// with the thin-plate option. Both carry a drilling penalty that ties the rotation about the normal to the
// in-plane rotation of the membrane (with the incompatible modes' share, so that in-plane
// bending is not resisted): for a Shell4 a true stiffness (a tenth of the shear modulus), for a
// Shell3 the fictitious oz factor times E t.
//
// Element DOFs are global: six per node (ux, uy, uz, rx, ry, rz), nodes in element order.
//
// Local axes: z is the normal ((N3-N1) x (N4-N2) for a Shell4, (N2-N1) x (N3-N1) for a
// Shell3), x is N1->N2 projected on the element plane, turned about z by the shell's angle,
// y = z x x. Top is the +z face.
//
// Sign conventions of the results, all in local axes and per unit length:
//   Fxx, Fyy, Fxy  membrane forces, integral of the stresses over the thickness
//   Mxx, Myy, Mxy  moments, minus the integral of stress times z: a positive moment
//                  stretches the bottom face (sagging under a load towards -z is positive)
//   Vxx, Vyy       transverse shears, integral of Sxz and Syz over the thickness
//   Top stress     S = F/t - 6 M/t^2, bottom S = F/t + 6 M/t^2; Szz = 0; Sxz, Syz are the
//                  mean transverse shear stresses V/t.

#include <Eigen/Dense>

#include <array>
#include <string>

#include "libs/zelFEM/solver/FeError.h"

namespace fe {

struct ShellMaterial {
    double E = 0;       // modulus of elasticity
    double nu = 0;      // Poisson's ratio
    double alpha = 0;   // coefficient of thermal expansion
    // Stiffness multipliers of Fxx, Fyy, Fxy, Mxx, Myy, Mxy, Vxx, Vyy (a cracking factor is
    // folded into the three moment ones by the caller).
    std::array<double, 8> factors{1, 1, 1, 1, 1, 1, 1, 1};
};

struct ShellOptions {
    bool thinPlate = false;          // bending by DKQ/DKT instead of MITC4/MITC3
    bool incompatibleModes = true;   // Shell4 membrane with the two incompatible modes
    double ozFactor = 1e-7;          // fictitious drilling stiffness factor (Shell3)
};

// The flat element the stiffness is formed on: nodes projected on the mean plane.
struct ShellGeometry {
    int n = 0;                   // 3 or 4
    Eigen::Matrix3d R;           // rows: local x, y, z in global axes
    Eigen::Vector3d centre;      // mean of the nodes
    double x[4] = {}, y[4] = {}; // local in-plane coordinates of the projected nodes
    double h[4] = {};            // distance of each node from the mean plane (warping)
    double area = 0;             // area of the flat element
};

// Local axes only (X, Y, Z as rows), also for callers that show or convert local loads. Throws
// ElementError only when the nodes span no plane; a distorted (non-convex) shell has axes.
Eigen::Matrix3d shellLocalAxes(const Eigen::Vector3d* nodes, int n, double angle);

// Throws ElementError for coincident nodes, zero area or a non-convex quadrilateral.
ShellGeometry shellGeometry(const Eigen::Vector3d* nodes, int n, double angle);

// Stiffness in global DOFs (6n x 6n).
Eigen::MatrixXd shellStiffness(const ShellGeometry& g, const ShellMaterial& m, double t,
                               const ShellOptions& o);

// Lumped mass (6n diagonal): translational mass rho t A_i at each node, rotary inertia
// rho t^3/12 A_i about the two in-plane axes, none about the normal.
Eigen::VectorXd shellLumpedMass(const ShellGeometry& g, double rho, double t);

// Uniform surface load of one shell load record: coordinate system 0 local, 1 global;
// direction 0..2 force per area along x, y, z; 3..5 moment per area about x, y, z.
Eigen::VectorXd shellSurfaceLoad(const ShellGeometry& g, int coordinateSystem, int direction,
                                 double value);

// Body force per unit volume (global vector), e.g. self weight.
Eigen::VectorXd shellBodyLoad(const ShellGeometry& g, double t, const Eigen::Vector3d& b);

// Uniform temperature increase over the element.
Eigen::VectorXd shellThermalLoad(const ShellGeometry& g, const ShellMaterial& m, double t,
                                 const ShellOptions& o, double dT);

// The 120 values of one shell stress record, in record order: Fxx Fyy Fxy at points 0..4
// (centre, then corners in node order); Mxx Myy Mxy Vxx Vyy at points 0..4; top Sxx Syy
// Szz Sxy Syz Sxz at points 0..4; the same for the bottom; then the nodal resultants in local
// axes: Fx Fy of nodes 1..4, then Fz Mx My of nodes 1..4. A Shell3 leaves point 4 and
// node 4 at zero.
using ShellStressValues = std::array<double, 120>;

// ue: the element's global displacements (6n); fe: the element's equivalent nodal loads of
// the same case (global, 6n), subtracted from K ue for the nodal resultants; dT the element's
// temperature increase of that case.
// nodalForces, when given, receives K ue - fe in global DOFs.
ShellStressValues shellStresses(const ShellGeometry& g, const ShellMaterial& m, double t,
                                const ShellOptions& o, const Eigen::VectorXd& ue,
                                const Eigen::VectorXd& fe, double dT,
                                Eigen::VectorXd* nodalForces = nullptr);

// Geometric stiffness (6n x 6n, global DOFs) of the membrane forces N = (Fxx, Fyy, Fxy) in local
// axes, tension positive, taken as constant over the element: the work of N on the gradients
// of all three translations (the in-plane ones too), none on the rotations. A compressed shell
// loses lateral stiffness by it.
Eigen::MatrixXd shellGeometricStiffness(const ShellGeometry& g, const Eigen::Vector3d& N);

// Throws ElementError for a non-positive thickness or modulus, a Poisson's ratio outside
// (-1, 0.5) or a non-positive stiffness factor.
void checkShellSection(const ShellMaterial& m, double t);

// Offsets into ShellStressValues.
namespace shellstress {
constexpr int Membrane = 0;    // + 3*point + k
constexpr int Bending = 15;    // + 5*point + k
constexpr int Top = 40;        // + 6*point + k
constexpr int Bottom = 70;     // + 6*point + k
constexpr int NodalFxy = 100;  // + 2*node + k
constexpr int NodalFzM = 108;  // + 3*node + k
}  // namespace shellstress

}  // namespace fe
