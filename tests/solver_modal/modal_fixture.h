#pragma once
// Small models for the eigen solver: chains, beams, frames and plates, built in the test.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "libs/zelFEM/solver/FeEigenSolver.h"
#include "libs/zelFEM/solver/FeError.h"
#include "libs/zelFEM/solver/shell_fe_element.h"

namespace modal {

constexpr double kPi = std::numbers::pi;

struct Model {
    fe::Model m;
    std::vector<double> mass;  // 6 per node

    int Node(double x, double y, double z)
    {
        m.nodes.push_back({static_cast<int>(m.nodes.size()) + 1, {x, y, z}});
        mass.resize(6 * m.nodes.size(), 0.0);
        return static_cast<int>(m.nodes.size()) - 1;
    }
    // E, weight density 0, mass density rho.
    int Material(double E, double nu, double rho)
    {
        fe::Material mt;
        mt.id = static_cast<int>(m.materials.size()) + 1;
        mt.E = E;
        mt.nu = nu;
        mt.massDensity = rho;
        m.materials.push_back(mt);
        return mt.id - 1;
    }
    int Section(double A, double Iy, double Iz, double J)
    {
        m.sections.push_back({static_cast<int>(m.sections.size()) + 1, A, 0, 0, Iy, Iz, J});
        return static_cast<int>(m.sections.size()) - 1;
    }
    int Member(int n1, int n2, int mat = 0, int sec = 0, bool truss = false)
    {
        fe::Member b;
        b.id = static_cast<int>(m.members.size()) + 1;
        b.node1 = n1;
        b.node2 = n2;
        b.material = mat;
        b.section = sec;
        b.truss = truss;
        m.members.push_back(b);
        return static_cast<int>(m.members.size()) - 1;
    }
    void Fix(int node, const char* code)
    {
        fe::Support s;
        s.node = node;
        for (int d = 0; d < 6; ++d)
            s.fixed[d] = code[d] == '1';
        m.supports.push_back(s);
    }
    // Keep only the DOFs marked '1'.
    void Keep(const char* code)
    {
        for (int d = 0; d < 6; ++d)
            m.suppressedDofs[d] = code[d] != '1';
    }
    fe::EigenResults Run(int modes, int denseLimit = 200, fe::EigenStatistics* stats = nullptr)
    {
        fe::EigenSolver s(m, mass);
        fe::EigenOptions o;
        o.modes = modes;
        o.tolerance = 1e-10;
        o.denseLimit = denseLimit;
        fe::EigenResults r = s.Run(o);
        if (stats)
            *stats = s.Statistics();
        return r;
    }
};

inline double Hz(const fe::EigenMode& m)
{
    return std::sqrt(m.eigenvalue) / (2 * kPi);
}

// A flat n x n grid of Shell4s over [0, a]^2 in the XY plane; node (i, j) is j (n + 1) + i.
inline void Plate(Model& md, int n, double a, double t)
{
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            md.Node(a * i / n, a * j / n, 0);
    int id = 1;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            fe::ShellData d;
            d.id = id++;
            d.material = 0;
            d.thickness = t;
            const int c = j * (n + 1) + i;
            d.nodes = {c, c + 1, c + n + 2, c + n + 1};
            md.m.elements.push_back(std::make_unique<fe::ShellElement>(d));
        }
}

}  // namespace modal
