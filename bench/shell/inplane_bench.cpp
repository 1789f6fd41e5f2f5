// Shell4 accuracy on in-plane bending and on the standard shell benchmarks, each through the
// static solver: prints one line per case, "name computed reference ratio", for
// inplane_ccx.py to set beside CalculiX on the same meshes.
//   strip NxM       a strip 6 x 0.2 x 0.1 (E 1e7, nu 0.3) bent by an end couple; reference
//                   M L^2 / (2 E I)
//   cantilever      MacNeal-Harder straight cantilever, 6 x 1, unit in-plane tip shear; 0.1081
//   ... trapezoid, parallelogram: the same with the distorted meshes of MacNeal-Harder
//   twisted         twisted beam 12 x 2, in plane (5.424e-3) and out of plane (1.754e-3)
//   scordelis       Scordelis-Lo roof, a quarter in n x n; 0.3024
//   cylinder        pinched cylinder with diaphragms, an eighth in n x n; 1.8248e-5
//   hemisphere      pinched hemisphere with an 18 degree hole, a quarter in n x n; 0.094
//   cook            Cook's membrane, n x n, E 1, nu 1/3; 23.96
// Usage: inplane_bench [plain]   (plain: the membrane without incompatible modes)

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>

#include "libs/zelFEM/solver/FeStaticSolver.h"
#include "libs/zelFEM/solver/shell_fe_element.h"

namespace {

constexpr double Pi = std::numbers::pi;
bool plain = false;

// A grid of (nx + 1) x (ny + 1) nodes placed by `at`, nx x ny Shell4s, one load case.
struct Grid {
    int nx, ny;
    fe::Model m;
    Grid(int nx_, int ny_, double E, double nu, double t, const std::function<fe::Vec3(int, int)>& at)
        : nx(nx_), ny(ny_)
    {
        m.materials.push_back({1, E, 0, nu, 0, 0, 0});
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i)
                m.nodes.push_back({Id(i, j) + 1, at(i, j)});
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                fe::ShellData d;
                d.id = j * nx + i + 1;
                d.nodes = {Id(i, j), Id(i + 1, j), Id(i + 1, j + 1), Id(i, j + 1)};
                d.thickness = t;
                d.options.incompatibleModes = !plain;
                m.elements.push_back(std::make_unique<fe::ShellElement>(d));
            }
        m.loadCases.resize(1);
        m.loadCases[0].name = "Load";
    }
    int Id(int i, int j) const { return j * (nx + 1) + i; }
    void Fix(int i, int j, const char* code)
    {
        fe::Support s;
        s.node = Id(i, j);
        for (int k = 0; k < 6; ++k)
            s.fixed[k] = code[k] == '1';
        m.supports.push_back(s);
    }
    void Load(int i, int j, int dof, double v) { m.loadCases[0].nodalLoads.push_back({Id(i, j), dof, v}); }
    double Solve(int i, int j, int dof)
    {
        fe::StaticSolver solver(m);
        return solver.Run().cases[0].displacements[6 * Id(i, j) + dof];
    }
};

void Print(const std::string& name, double value, double reference)
{
    std::printf("%-22s %.6g %.6g %.4f\n", name.c_str(), value, reference, value / reference);
}

// In-plane problems lie in XY with the plate DOFs held.
void HoldOutOfPlane(Grid& g, int i, int j, const char* extra = "000000")
{
    std::string code = "001110";
    for (int k = 0; k < 6; ++k)
        if (extra[k] == '1')
            code[k] = '1';
    g.Fix(i, j, code.c_str());
}

void Strip(int nx, int ny)
{
    const double L = 6, h = 0.2, t = 0.1, E = 1e7, M = 1;
    Grid g(nx, ny, E, 0.3, t, [&](int i, int j) { return fe::Vec3 {L * i / nx, h * j / ny, 0}; });
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i)
            HoldOutOfPlane(g, i, j, i == 0 ? "111111" : "000000");
    // The couple as the linear stress of pure bending, lumped to the end nodes.
    for (int j = 0; j < ny; ++j) {
        const double y0 = h * j / ny - h / 2, y1 = h * (j + 1) / ny - h / 2, s = 12 * M / (t * h * h * h) * t;
        const double a = y1 - y0;
        g.Load(nx, j, 0, -s * a * (2 * y0 + y1) / 6);
        g.Load(nx, j + 1, 0, -s * a * (y0 + 2 * y1) / 6);
    }
    const double I = t * h * h * h / 12;
    Print("strip " + std::to_string(nx) + "x" + std::to_string(ny), g.Solve(nx, 0, 1), M * L * L / (2 * E * I));
}

// shape 0 rectangular, 1 trapezoidal, 2 parallelogram elements (MacNeal and Harder, 1985).
void Cantilever(int shape)
{
    const int nx = 6;
    const double L = 6, h = 0.2;
    Grid g(nx, 1, 1e7, 0.3, 0.1, [&](int i, int j) {
        double x = L * i / nx;
        if (shape == 1 && i > 0 && i < nx)
            x += (i % 2 ? 1 : -1) * (j == 0 ? -1 : 1) * h * std::tan(Pi / 4) / 2;
        if (shape == 2)
            x += j * h * std::tan(Pi / 4);
        return fe::Vec3 {x, h * j, 0};
    });
    for (int j = 0; j <= 1; ++j)
        for (int i = 0; i <= nx; ++i)
            HoldOutOfPlane(g, i, j, i == 0 ? "111111" : "000000");
    g.Load(nx, 0, 1, 0.5);
    g.Load(nx, 1, 1, 0.5);
    const char* name[] = {"cantilever", "cantilever trapezoid", "cantilever parallelogram"};
    Print(name[shape], 0.5 * (g.Solve(nx, 0, 1) + g.Solve(nx, 1, 1)), 0.1081);
}

void TwistedBeam(int dof)
{
    const int nl = 12, nw = 2;
    Grid g(nw, nl, 29e6, 0.22, 0.32, [&](int j, int i) {
        const double x = 12.0 * i / nl, s = -0.55 + 1.1 * j / nw, a = Pi / 2 * i / nl;
        return fe::Vec3 {x, s * std::cos(a), s * std::sin(a)};
    });
    for (int j = 0; j <= nw; ++j) {
        g.Fix(j, 0, "111111");
        g.Load(j, nl, dof, j == 1 ? 0.5 : 0.25);
    }
    Print(dof == 2 ? "twisted in plane" : "twisted out of plane", g.Solve(1, nl, dof), dof == 2 ? 5.424e-3 : 1.754e-3);
}

void Scordelis(int n)
{
    const double R = 25, L = 50, phi = 40 * Pi / 180;
    Grid g(n, n, 4.32e8, 0, 0.25, [&](int i, int j) {
        const double th = phi * j / n;
        return fe::Vec3 {L / 2 * i / n, R * std::sin(th), R * std::cos(th)};
    });
    for (size_t e = 0; e < g.m.elements.size(); ++e)
        g.m.loadCases[0].elementLoads.push_back(
            {int(e), fe::LoadKind::Surface, fe::LoadAxes::Global, 2, false, 0, 0, -90});
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            std::string code = "000000";
            if (i == 0)
                code[1] = code[2] = '1';
            if (i == n)
                code[0] = code[4] = code[5] = '1';
            if (j == 0)
                code[1] = code[3] = code[5] = '1';
            if (code != "000000")
                g.Fix(i, j, code.c_str());
        }
    Print("scordelis " + std::to_string(n) + "x" + std::to_string(n), -g.Solve(n, n, 2), 0.3024);
}

void Cylinder(int n)
{
    const double R = 300, L = 600;
    Grid g(n, n, 3e6, 0.3, 3, [&](int i, int j) {
        const double th = Pi / 2 * j / n;
        return fe::Vec3 {L / 2 * i / n, R * std::sin(th), R * std::cos(th)};
    });
    g.Load(n, 0, 2, -0.25);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            std::string code = "000000";
            if (i == 0)
                code[1] = code[2] = '1';
            if (i == n)
                code[0] = code[4] = code[5] = '1';
            if (j == 0)
                code[1] = code[3] = code[5] = '1';
            if (j == n)
                code[2] = code[3] = code[4] = '1';
            if (code != "000000")
                g.Fix(i, j, code.c_str());
        }
    Print("cylinder " + std::to_string(n) + "x" + std::to_string(n), -g.Solve(n, 0, 2), 1.8248e-5);
}

// i around from the x axis to the y axis, j up from the equator to the hole's edge.
void Hemisphere(int n)
{
    const double R = 10;
    Grid g(n, n, 6.825e7, 0.3, 0.04, [&](int i, int j) {
        const double th = Pi / 2 * i / n, lat = 72.0 * Pi / 180 * j / n;
        return fe::Vec3 {R * std::cos(lat) * std::cos(th), R * std::cos(lat) * std::sin(th), R * std::sin(lat)};
    });
    g.Load(0, 0, 0, 1);
    g.Load(n, 0, 1, -1);
    for (int j = 0; j <= n; ++j) {
        g.Fix(0, j, j == 0 ? "011101" : "010101");  // plane y = 0; one node also held along z
        g.Fix(n, j, "100011");                      // plane x = 0
    }
    Print("hemisphere " + std::to_string(n) + "x" + std::to_string(n), g.Solve(0, 0, 0), 0.094);
}

void Cook(int n)
{
    Grid g(n, n, 1, 1.0 / 3, 1, [&](int i, int j) {
        const double s = double(i) / n, r = double(j) / n;
        return fe::Vec3 {48 * s, 44 * s + r * (44 + 16 * s - 44 * s), 0};
    });
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            HoldOutOfPlane(g, i, j, i == 0 ? "110000" : "000000");
    for (int j = 0; j < n; ++j) {
        g.Load(n, j, 1, 0.5 / n);
        g.Load(n, j + 1, 1, 0.5 / n);
    }
    Print("cook " + std::to_string(n) + "x" + std::to_string(n), g.Solve(n, n, 1), 23.96);
}

}  // namespace

int main(int argc, char** argv)
{
    plain = argc > 1 && std::strcmp(argv[1], "plain") == 0;
    Strip(6, 1);
    Strip(12, 1);
    Strip(1, 1);
    Strip(6, 2);
    for (int shape = 0; shape < 3; ++shape)
        Cantilever(shape);
    TwistedBeam(2);
    TwistedBeam(1);
    Scordelis(6);
    Scordelis(8);
    Cylinder(16);
    Cylinder(28);
    Hemisphere(8);
    Hemisphere(16);
    Cook(4);
    Cook(16);
    return 0;
}
