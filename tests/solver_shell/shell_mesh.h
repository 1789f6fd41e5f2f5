#pragma once
// Shell and brick meshes on top of SmallModel: assembly of stiffness and element loads, and
// stress recovery with nodal averaging, as the static analysis does it.

#include <functional>

#include "libs/zelFEM/solver/brick_element.h"
#include "libs/zelFEM/solver/shell_averaging.h"
#include "libs/zelFEM/solver/shell_element.h"
#include "tests/solver_shell/small_model.h"

namespace shelltest {

struct ShellMesh {
    SmallModel model{6};
    std::vector<std::vector<int>> elems;
    fe::ShellMaterial mat;
    double t = 1;
    fe::ShellOptions opt;
    std::vector<Eigen::VectorXd> loads;  // per element, global

    fe::ShellGeometry geometry(size_t e) const {
        std::vector<Eigen::Vector3d> x;
        for (int i : elems[e]) x.push_back(model.nodes[i]);
        return fe::shellGeometry(x.data(), int(x.size()), 0);
    }
    void addQuad(int a, int b, int c, int d, bool triangles = false) {
        if (triangles) {
            elems.push_back({a, b, c});
            elems.push_back({a, c, d});
        } else {
            elems.push_back({a, b, c, d});
        }
    }
    void assemble() {
        loads.assign(elems.size(), Eigen::VectorXd());
        for (size_t e = 0; e < elems.size(); ++e) {
            model.addElement(elems[e], fe::shellStiffness(geometry(e), mat, t, opt));
            loads[e] = Eigen::VectorXd::Zero(6 * elems[e].size());
        }
    }
    void addSurfaceLoad(int coord, int dir, double value) {
        for (size_t e = 0; e < elems.size(); ++e) {
            Eigen::VectorXd f = fe::shellSurfaceLoad(geometry(e), coord, dir, value);
            loads[e] += f;
            model.addElementLoad(elems[e], f);
        }
    }
    // Stress records, nodally averaged.
    std::vector<fe::ShellStressValues> stresses(const Eigen::VectorXd& u, bool averaged = true) const {
        std::vector<fe::ShellStressValues> s(elems.size());
        std::vector<std::vector<int32_t>> ids(elems.size());
        std::vector<Eigen::Matrix<double, 3, 3, Eigen::RowMajor>> axes(elems.size());
        std::vector<std::vector<double>> points(elems.size());
        std::vector<fe::StressCorners> refs;
        for (size_t e = 0; e < elems.size(); ++e) {
            const fe::ShellGeometry g = geometry(e);
            s[e] = fe::shellStresses(g, mat, t, opt, model.gather(elems[e], u), loads[e], 0);
            ids[e].assign(elems[e].begin(), elems[e].end());
            axes[e] = g.R;
            for (int i : elems[e]) points[e].insert(points[e].end(), model.nodes[i].data(), model.nodes[i].data() + 3);
            refs.push_back({ids[e].data(), int(ids[e].size()), s[e].data(), axes[e].data(), points[e].data()});
        }
        if (averaged) fe::averageShellStresses(refs);
        return s;
    }
    // The averaged value of bending component k (0..4) at a node.
    double nodalBending(const std::vector<fe::ShellStressValues>& s, int node, int k) const {
        for (size_t e = 0; e < elems.size(); ++e)
            for (size_t c = 0; c < elems[e].size(); ++c)
                if (elems[e][c] == node) return s[e][15 + 5 * (c + 1) + k];
        return 0;
    }
};

}  // namespace shelltest
