#include "libs/zelFEM/solver/FeRigidBodyCheck.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "libs/zelFEM/solver/FeElement.h"

namespace fe {
namespace {

struct Parts {
    std::vector<int> parent;
    int Find(int n)
    {
        while (parent[n] != n)
            n = parent[n] = parent[parent[n]];
        return n;
    }
    void Join(int a, int b) { parent[Find(a)] = Find(b); }
};

// The six rigid motions (three translations, three rotations about c) seen by one DOF, with
// the lengths in units of the part's size so that the columns weigh alike.
Eigen::Matrix<double, 1, 6> RigidRow(int dof, const Eigen::Vector3d& p)
{
    Eigen::Matrix<double, 1, 6> row = Eigen::Matrix<double, 1, 6>::Zero();
    if (dof >= 3) {
        row(dof) = 1;
        return row;
    }
    row(dof) = 1;
    for (int a = 0; a < 3; ++a)
        row(3 + a) = Eigen::Vector3d::Unit(a).cross(p)(dof);
    return row;
}

}  // namespace

RigidBodyCheck CheckRigidBodies(const Model& model, std::span<const Element* const> elements, const DofMap& dofs)
{
    const int nn = static_cast<int>(model.nodes.size());
    std::vector<unsigned> used(nn, 0), grounded(nn, 0);
    Parts parts {std::vector<int>(nn)};
    std::iota(parts.parent.begin(), parts.parent.end(), 0);
    for (const Element* e : elements) {
        const std::span<const int> nodes = e->Nodes();
        for (int n : nodes) {
            (e->Grounded() ? grounded : used)[n] |= e->DofMask() & 63u;
            if (!e->Grounded())
                parts.Join(n, nodes.front());
        }
    }
    // A DOF either has its own equation or is held at zero; anything else ties it to others.
    auto held = [&](int dof) { return dofs.Expansion(dof).empty(); };
    auto own = [&](int dof) {
        const auto x = dofs.Expansion(dof);
        return x.size() == 1 && x[0].coef == 1.0 && dofs.EquationDof(x[0].eq) == dof;
    };
    std::vector<int> members(nn, 0), first(nn, -1);
    std::vector<Eigen::Vector3d> centre(nn, Eigen::Vector3d::Zero());
    for (int n = 0; n < nn; ++n) {
        if (!used[n])
            continue;
        const int r = parts.Find(n);
        if (first[r] < 0)
            first[r] = n;
        ++members[r];
        centre[r] += Eigen::Vector3d(model.nodes[n].x[0], model.nodes[n].x[1], model.nodes[n].x[2]);
    }
    for (int r = 0; r < nn; ++r)
        if (members[r])
            centre[r] /= members[r];
    std::vector<double> size(nn, 0);
    auto at = [&](int n) -> Eigen::Vector3d {
        return Eigen::Vector3d(model.nodes[n].x[0], model.nodes[n].x[1], model.nodes[n].x[2]) - centre[parts.Find(n)];
    };
    for (int n = 0; n < nn; ++n)
        if (used[n])
            size[parts.Find(n)] = std::max(size[parts.Find(n)], at(n).norm());
    std::vector<Eigen::Matrix<double, 6, 6>> holds(nn);
    for (int r = 0; r < nn; ++r)
        if (members[r])
            holds[r].setZero();
    for (int n = 0; n < nn; ++n) {
        if (!used[n])
            continue;
        const int r = parts.Find(n);
        const Eigen::Vector3d p = size[r] > 0 ? Eigen::Vector3d(at(n) / size[r]) : Eigen::Vector3d::Zero();
        for (int d = 0; d < 6; ++d) {
            const int dof = 6 * n + d;
            if (!(used[n] & (1u << d))) {
                if (grounded[n] & (1u << d)) {
                    const auto row = RigidRow(d, p);
                    holds[r] += row.transpose() * row;
                }
                continue;
            }
            if (!held(dof) && !own(dof))
                return {RigidBodyCheck::Undecided, n};
            if (held(dof) || (grounded[n] & (1u << d))) {
                const auto row = RigidRow(d, p);
                holds[r] += row.transpose() * row;
            }
        }
    }
    for (int r = 0; r < nn; ++r) {
        if (!members[r])
            continue;
        const Eigen::SelfAdjointEigenSolver<Eigen::Matrix<double, 6, 6>> eig(holds[r], Eigen::EigenvaluesOnly);
        const double largest = eig.eigenvalues()(5);
        if (!(eig.eigenvalues()(0) > 1e-12 * largest))
            return {RigidBodyCheck::Free, first[r]};
    }
    return {};
}

}  // namespace fe
