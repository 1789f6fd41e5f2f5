// The shell element alone: stiffness and stress recovery of a set of warped, skewed Shell4
// elements (MITC4 and DKQ bending) and of Shell3 elements (MITC3 and DKT) on three of their corners,
// timed by the thread's CPU clock so that a busy machine disturbs the figure less than wall
// time would; prints microseconds per element and a checksum of the values, which must not
// change with the speed of the code.
// Usage: shell_element_bench [elements]

#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "libs/zelFEM/solver/shell_element.h"

namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + 1e-9 * t.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    std::vector<fe::ShellGeometry> shells;
    for (int k = 0; k < count; ++k) {
        const double s = 0.1 * std::sin(0.37 * k), c = 0.1 * std::cos(0.53 * k);
        Eigen::Vector3d x[4] = {{0, 0, 0}, {1 + s, c, 0.01 * s}, {1.1 + c, 0.9 + s, -0.01 * c}, {-s, 1 - c, 0.01 * c}};
        shells.push_back(fe::shellGeometry(x, 4, 0.1 * k));
    }
    std::vector<fe::ShellGeometry> triangles;
    for (int k = 0; k < count; ++k) {
        const double s = 0.1 * std::sin(0.37 * k), c = 0.1 * std::cos(0.53 * k);
        Eigen::Vector3d x[3] = {{0, 0, 0}, {1 + s, c, 0.01 * s}, {1.1 + c, 0.9 + s, -0.01 * c}};
        triangles.push_back(fe::shellGeometry(x, 3, 0.1 * k));
    }
    fe::ShellMaterial m;
    m.E = 1e7;
    m.nu = 0.3;
    m.alpha = 1e-5;
    for (int kind = 0; kind < 4; ++kind) {
        const bool thin = kind == 1 || kind == 3;
        const std::vector<fe::ShellGeometry>& set = kind >= 2 ? triangles : shells;
        const int dofs = kind >= 2 ? 18 : 24;
        fe::ShellOptions o;
        o.thinPlate = thin;
        double sum = 0;
        Eigen::MatrixXd k;
        const double t0 = CpuSeconds();
        for (const auto& g : set) {
            k = fe::shellStiffness(g, m, 0.05, o);
            sum += k(2, 2) + k(5, 17);
        }
        const double t1 = CpuSeconds();
        Eigen::VectorXd u(dofs), f = Eigen::VectorXd::Zero(dofs), r;
        for (int i = 0; i < dofs; ++i)
            u(i) = 1e-3 * std::sin(1.0 + i);
        for (const auto& g : set) {
            const auto v = fe::shellStresses(g, m, 0.05, o, u, f, 10.0, &r);
            sum += v[17] + v[55] + r(3);
        }
        const double t2 = CpuSeconds();
        std::printf("%s: stiffness %.2f us, recovery %.2f us per element; checksum %.17g\n",
                    kind == 2   ? "Shell3 MITC3"
                    : kind == 3 ? "Shell3 DKT"
                    : thin      ? "DKQ"
                                : "MITC4",
                    1e6 * (t1 - t0) / count, 1e6 * (t2 - t1) / count, sum);
    }
    return 0;
}
