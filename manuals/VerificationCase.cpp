#include "manuals/VerificationCase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include "document/CMainDoc.h"
#include "framework/core/WinApp.h"
#include "libs/zelFEM/StructBuilder.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqSteelTable.h"

namespace {

namespace fs = std::filesystem;
using Source = VerificationCheck::Source;
constexpr double Pi = std::numbers::pi;
constexpr double Gravity = 9.80665;  // m/s^2
constexpr double E = 200e6;          // kN/m^2, steel
constexpr double Steel = 78.5;       // kN/m^3

// m, kN, kN-m, kN/m^2 and the like; displacements in m.
const std::vector<int> KilonewtonMetre = {4, 4, 18, 46, 30, 62, 78, 4, 101, 104, 78, 94, 9, 78, 46, 114, 78, 94};
// mm, N, N-mm, N/mm^2 and the like; displacements in mm.
const std::vector<int> NewtonMillimetre = {2, 2, 17, 41, 25, 57, 73, 2, 101, 104, 73, 89, 7, 73, 41, 109, 73, 89};
// in, lb, lb-in and the like; displacements in in.
const std::vector<int> PoundInch = {0, 0, 15, 37, 21, 53, 69, 0, 101, 103, 69, 85, 5, 69, 37, 105, 69, 85};
// ft, lb, lb-ft, lb/ft^2 and the like; displacements in ft.
const std::vector<int> PoundFoot = {1, 1, 15, 38, 22, 54, 70, 1, 101, 103, 70, 86, 6, 70, 38, 106, 70, 86};

// The shared model builder with the conventions of these models: the emptied document's first
// material, section and thickness take the case's values, and every load goes to its one load
// case.
class CaseModel : public StructBuilder {
public:
    explicit CaseModel(CMainDoc& doc) : StructBuilder(doc), doc_(doc) { }

    CMainDoc& Doc() { return doc_; }

    void Material(double e, double poisson, double weightDensity)
    {
        pqMat& m = doc_.Materials.front();
        m.E = e;
        m.Poisson = poisson;
        m.Density = weightDensity;
    }
    // Bending about both axes alike, so that a member's orientation does not matter. The first
    // section replaces the default one.
    int Section(double A, double I, double J = 0)
    {
        pqSect s = doc_.Sections.front();
        if (!sectionsSet_)
            doc_.Sections.clear();
        sectionsSet_ = true;
        s.Id = static_cast<int>(doc_.Sections.size()) + 1;
        s.A = A;
        s.Ix = s.Iy = I;
        s.J = J > 0 ? J : 2 * I;
        s.Ax = s.Ay = 0;
        doc_.Sections.push_back(s);
        return s.Id;
    }
    void Thickness(double t) { doc_.Thicknesses.front().fThick = t; }
    // The members' own weight, downwards: their mass in a frequency analysis.
    void SelfWeight() { doc_.GravitySettings = {0, DIR_Z, -1.0}; }
    void Member(int id, int n1, int n2, int section = 1) { Beam(id, n1, n2).Sect = section; }
    // count members in a straight line from the origin to (x, y, z): nodes 1 to count + 1,
    // member i from node i to node i + 1.
    void StraightMembers(int count, double x, double y, double z)
    {
        for (int i = 0; i <= count; ++i)
            Node(i + 1, x * i / count, y * i / count, z * i / count);
        for (int i = 1; i <= count; ++i)
            Member(i, i, i + 1);
    }
    // nx x ny Shell4s over a grid of nodes numbered by GridNode, from 1.
    void GridShells(int nx, int ny)
    {
        int e = 0;
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                Shell4(++e, GridNode(i, j, nx), GridNode(i + 1, j, nx), GridNode(i + 1, j + 1, nx),
                       GridNode(i, j + 1, nx));
    }
    void Load(int node, int direction, double value) { NodalLoad(Case(), node, direction, value); }
    void MemberLoad(int member, int direction, double value) { LineLoad(Case(), member, direction, value); }
    void Pressure(int shell, int direction, double value) { Shell4Load(Case(), shell, direction, value); }

    // Node ids of a grid of (nx + 1) x (ny + 1) nodes, row by row from 1.
    static int GridNode(int i, int j, int nx) { return j * (nx + 1) + i + 1; }

private:
    std::string Case() const { return doc_.LoadCases.front().Label; }

    CMainDoc& doc_;
    bool sectionsSet_ = false;
};

// ---- Frames: closed-form solutions

namespace cantilever {
constexpr double L = 3, I = 1e-4, P = 10;
void Build(CaseModel& m)
{
    m.Material(E, 0.3, 0);
    m.Section(0.01, I);
    m.StraightMembers(6, L, 0, 0);
    m.Support(1, "111111");
    m.Load(7, DIR_Z, -P);
}
}  // namespace cantilever

namespace fixedFixed {
constexpr double L = 6, I = 1e-4, w = 10;
void Build(CaseModel& m)
{
    m.Material(E, 0.3, 0);
    m.Section(0.01, I);
    m.StraightMembers(8, L, 0, 0);
    for (int i = 1; i <= 8; ++i)
        m.MemberLoad(i, DIR_Z, -w);
    m.Support(1, "111111");
    m.Support(9, "111111");
}
}  // namespace fixedFixed

namespace portal {
constexpr double h = 4, span = 6, I = 1e-4, H = 20;
void Build(CaseModel& m)
{
    m.Material(E, 0.3, 0);
    const int column = m.Section(1, I), beam = m.Section(1, 1e4 * I);
    m.Node(1, 0, 0, 0);
    m.Node(2, 0, 0, h);
    m.Node(3, span, 0, h);
    m.Node(4, span, 0, 0);
    m.Member(1, 1, 2, column);
    m.Member(2, 2, 3, beam);
    m.Member(3, 4, 3, column);
    m.Support(1, "111111");
    m.Support(4, "111111");
    m.Load(2, DIR_X, H);
}
}  // namespace portal

namespace truss {
constexpr double a = 3, A = 1e-3, P = 100;
const double L = a * std::sqrt(2.0);
void Build(CaseModel& m)
{
    m.Material(E, 0.3, 0);
    m.Doc().AnalysisOptions.ModelType = MODEL_3D_TRUSS;
    m.Section(A, 1e-8);
    m.Node(1, 0, 0, 0);
    m.Node(2, a, 0, a);
    m.Node(3, 2 * a, 0, 0);
    m.Member(1, 1, 2);
    m.Member(2, 3, 2);
    m.Support(1, "111000");
    m.Support(3, "111000");
    m.Support(2, "010000");
    m.Load(2, DIR_Z, -P);
}
}  // namespace truss

namespace pDelta {
constexpr double h = 5, I = 1e-4, P = 500, H = 5;
const double k = std::sqrt(P / (E * I));
const double sway = H / (P * k) * (std::tan(k * h) - k * h);
void Build(CaseModel& m)
{
    m.Material(E, 0.3, 0);
    m.Doc().AnalysisOptions.MaximumPDeltaIterations = 50;
    m.Doc().AnalysisOptions.PDeltaToleranceInPercentage = 0.01;
    m.Doc().LoadCombinations.front().PDelta = 1;
    m.Section(0.01, I);
    m.StraightMembers(10, 0, 0, h);
    m.Support(1, "111111");
    m.Load(11, DIR_Z, -P);
    m.Load(11, DIR_X, H);
}
}  // namespace pDelta

// A strut between pins, one member along X, bent in single curvature by equal end moments
// about Y and compressed to half its buckling load, with P-Delta.
namespace hingedStrut {
constexpr double L = 4, I = 1e-5, M = 10;
const double P = 0.5 * Pi * Pi * E * I / (L * L);
const double secant = 1 / std::cos(std::sqrt(P / (E * I)) * L / 2);
void Build(CaseModel& m)
{
    m.Material(E, 0.3, 0);
    m.Doc().AnalysisOptions.MaximumPDeltaIterations = 50;
    m.Doc().AnalysisOptions.PDeltaToleranceInPercentage = 0.01;
    m.Doc().LoadCombinations.front().PDelta = 1;
    m.Section(0.01, I);
    m.StraightMembers(1, L, 0, 0);
    m.Support(1, "111100");
    m.Support(2, "011100");
    m.Load(2, DIR_X, -P);
    m.Load(1, DIR_OY, M);
    m.Load(2, DIR_OY, -M);
}
}  // namespace hingedStrut

// A plate 3 x 1.5 m in 6 x 3 cells, the third column of cells cut into Shell3s, its boundary
// nodes given the uniform twist w = c x y (rotations rx = c x, ry = -c y).
namespace mixedPatch {
constexpr double E = 2e8, nu = 0.3, t = 0.05, c = 3e-4, cell = 0.5;  // kN/m^2, m
constexpr int nx = 6, ny = 3, split = 2;
const double Mxy = E * t * t * t / (12 * (1 - nu * nu)) * (1 - nu) * c;
// The Shell4 of a cell not split (cells numbered row by row, the split ones skipped).
constexpr int Shell4Of(int i, int j) { return j * (nx - 1) + i - (i > split ? 1 : 0) + 1; }
void Build(CaseModel& m)
{
    m.Material(E, nu, 0);
    m.Thickness(t);
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            const int id = CaseModel::GridNode(i, j, nx);
            const double x = cell * i, y = cell * j;
            m.Node(id, x, y, 0);
            if (i == 0 || j == 0 || i == nx || j == ny) {
                pqSupt& s = m.Support(id, "111111");
                s.Displacement[2] = c * x * y;
                s.Displacement[3] = c * x;
                s.Displacement[4] = -c * y;
            }
        }
    int shell3 = 0;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const int a = CaseModel::GridNode(i, j, nx), b = CaseModel::GridNode(i + 1, j, nx),
                      cc = CaseModel::GridNode(i + 1, j + 1, nx), d = CaseModel::GridNode(i, j + 1, nx);
            if (i != split) {
                m.Shell4(Shell4Of(i, j), a, b, cc, d);
                continue;
            }
            for (const auto& nodes : {std::array<int, 3> {a, b, cc}, std::array<int, 3> {a, cc, d}}) {
                pqShell3 s;
                s.Id = ++shell3;
                for (int k = 0; k < 3; ++k)
                    s.Nodes[k] = nodes[k];
                m.Doc().Shell3s.push_back(s);
            }
        }
}
}  // namespace mixedPatch

// A column of Shell4s in the XZ plane, 2 across its width and 20 up, swaying out of its plane.
namespace shellColumn {
constexpr double width = 0.4, t = 0.2, h = 4, E = 30e6, H = 1;  // m, kN/m^2, kN
constexpr int nx = 2, nz = 20;
constexpr double I = width * t * t * t / 12;
const double Pcr = Pi * Pi * E * I / (4 * h * h);
const double P = 0.5 * Pcr;
const double k = std::sqrt(P / (E * I));
const double sway = H / (P * k) * (std::tan(k * h) - k * h);
const int top = CaseModel::GridNode(nx / 2, nz, nx);
void Build(CaseModel& m)
{
    m.Material(E, 0.2, 0);
    m.Thickness(t);
    m.Doc().AnalysisOptions.MaximumPDeltaIterations = 100;
    m.Doc().AnalysisOptions.PDeltaToleranceInPercentage = 0.01;
    m.Doc().LoadCombinations.front().PDelta = 1;
    for (int j = 0; j <= nz; ++j)
        for (int i = 0; i <= nx; ++i) {
            const int id = CaseModel::GridNode(i, j, nx);
            m.Node(id, width * i / nx, 0, h * j / nz);
            if (j == 0)
                m.Support(id, "111111");
        }
    m.GridShells(nx, nz);
    for (int i = 0; i <= nx; ++i) {
        const double share = i == nx / 2 ? 0.5 : 0.25;
        m.Load(CaseModel::GridNode(i, nz, nx), DIR_Z, -P * share);
        m.Load(CaseModel::GridNode(i, nz, nx), DIR_Y, H * share);
    }
}
}  // namespace shellColumn
namespace lever {
// In N and mm: L = 3 m, EI = 2e7 N m^2, a lever of 2 m.
constexpr double L = 3000, E = 200000, I = 1e8, F = 1e4, c = 2000;
constexpr double a = L * L * L / (3 * E * I), b = L / (E * I);
constexpr double tip = -F * a * c * c * b / (a + c * c * b);
void Build(CaseModel& m)
{
    m.Material(E, 0.3, 0);
    m.Section(1e4, I);
    m.Node(1, 0, 0, 0);
    m.Node(2, L, 0, 0);
    m.Node(3, 0, 0, 1000);
    m.Node(4, L, 0, 1000);
    m.Member(1, 1, 2);
    m.Member(2, 3, 4);
    m.Support(1, "111111");
    m.Support(3, "111111");
    pqMultiDofConstraint k;
    k.Id = 1;
    k.Nodes[0] = 2;
    k.Dofs[0] = DIR_Y;
    k.Nodes[1] = 4;
    k.Dofs[1] = 5;  // rotation about Z
    k.Values[0] = 1;
    k.Values[1] = c;
    m.Doc().MultiDofConstraints.push_back(k);
    m.Load(2, DIR_Y, -F);
}
}  // namespace lever

// ---- Plates and shells: benchmarks

namespace timoshenko {
constexpr double a = 2, t = 0.02, nu = 0.3, q = 10;
constexpr int n = 8;
constexpr double D = E * t * t * t / (12 * (1 - nu * nu));
void Build(CaseModel& m)
{
    m.Material(E, nu, 0);
    m.Thickness(t);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const int id = CaseModel::GridNode(i, j, n);
            m.Node(id, a * i / n, a * j / n, 0);
            const bool edge = i == 0 || j == 0 || i == n || j == n;
            if (id == CaseModel::GridNode(0, 0, n))
                m.Support(id, "111000");
            else if (id == CaseModel::GridNode(n, 0, n))
                m.Support(id, "011000");
            else if (edge)
                m.Support(id, "001000");
        }
    m.GridShells(n, n);
    for (int e = 1; e <= n * n; ++e)
        m.Pressure(e, DIR_Z, -q);
}
}  // namespace timoshenko

// Axis along x; the quarter between the end diaphragm (x = 0) and midspan (x = 25 ft), from the
// crown (angle 0) to the free edge (40 degrees).
namespace scordelisLo {
constexpr double R = 25, half = 25, t = 0.25, q = 90;
constexpr int nx = 6, na = 6;
void Build(CaseModel& m)
{
    m.Material(4.32e8, 0, 0);
    m.Thickness(t);
    for (int j = 0; j <= na; ++j)
        for (int i = 0; i <= nx; ++i) {
            const double phi = 40.0 * Pi / 180 * j / na;
            const int id = CaseModel::GridNode(i, j, nx);
            m.Node(id, half * i / nx, R * std::sin(phi), R * std::cos(phi));
            // Diaphragm: held across the section; midspan and crown: symmetry.
            std::string code = "000000";
            if (i == 0)
                code[1] = code[2] = code[3] = '1';
            if (i == nx)
                code[0] = code[4] = code[5] = '1';
            if (j == 0)
                code[1] = code[3] = code[5] = '1';
            if (code != "000000")
                m.Support(id, code.c_str());
        }
    m.GridShells(nx, na);
    for (int e = 1; e <= nx * na; ++e)
        m.Pressure(e, DIR_Z, -q);
}
}  // namespace scordelisLo

// The quarter of the ring between the ellipses x^2/4 + y^2 = 1 and x^2/3.25^2 + y^2/2.75^2 = 1,
// along rays of equal parametric angle: point (i, j) of nr x na pieces.
void EllipticRing(int i, int j, int nr, int na, double* x, double* y)
{
    const double phi = Pi / 2 * j / na, r = double(i) / nr;
    *x = (1 - r) * 2 * std::cos(phi) + r * 3.25 * std::cos(phi);
    *y = (1 - r) * std::sin(phi) + r * 2.75 * std::sin(phi);
}

// LE1's ring in Shell4s; D = (2, 0) is node 1.
namespace le1 {
constexpr double t = 0.1, p = 10e3;  // m, kN/m^2
constexpr int nr = 8, na = 16;
void Build(CaseModel& m)
{
    m.Material(210e6, 0.3, 0);
    m.Thickness(t);
    for (int j = 0; j <= na; ++j)
        for (int i = 0; i <= nr; ++i) {
            double x, y;
            EllipticRing(i, j, nr, na, &x, &y);
            const int id = CaseModel::GridNode(i, j, nr);
            m.Node(id, x, y, 0);
            // In its plane only; the two cuts are planes of symmetry.
            m.Support(id, j == 0 ? "011110" : j == na ? "101110" : "001110");
        }
    m.GridShells(nr, na);
    // The pressure on each piece of the outer edge, half to each of its ends.
    std::vector<double> fx(na + 1, 0.0), fy(na + 1, 0.0);
    for (int j = 0; j < na; ++j) {
        double x0, y0, x1, y1;
        EllipticRing(nr, j, nr, na, &x0, &y0);
        EllipticRing(nr, j + 1, nr, na, &x1, &y1);
        for (int k : {j, j + 1}) {
            fx[k] += p * t * (y1 - y0) / 2;
            fy[k] += p * t * (x0 - x1) / 2;
        }
    }
    for (int k = 0; k <= na; ++k) {
        m.Load(CaseModel::GridNode(nr, k, nr), DIR_X, fx[k]);
        m.Load(CaseModel::GridNode(nr, k, nr), DIR_Y, fy[k]);
    }
}
}  // namespace le1

// LE1's ring 0.6 m thick, from z = -0.3 to 0.3, in bricks; D = (2, 0, 0.3).
namespace le10 {
constexpr double h = 0.6, p = 1e3;  // m, kN/m^2
constexpr int nr = 6, na = 12, nz = 4;
int Id(int i, int j, int k)
{
    return (k * (na + 1) + j) * (nr + 1) + i + 1;
}
void Build(CaseModel& m)
{
    m.Doc().AnalysisOptions.ModelType = MODEL_BRICK;
    m.Material(210e6, 0.3, 0);
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= na; ++j)
            for (int i = 0; i <= nr; ++i) {
                double x, y;
                EllipticRing(i, j, nr, na, &x, &y);
                m.Node(Id(i, j, k), x, y, -h / 2 + h * k / nz);
                std::string code = "000000";
                if (j == 0)
                    code[1] = '1';
                if (j == na)
                    code[0] = '1';
                if (i == nr)
                    code[0] = code[1] = '1';
                if (i == nr && 2 * k == nz)
                    code[2] = '1';
                if (code != "000000")
                    m.Support(Id(i, j, k), code.c_str());
            }
    int e = 0;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < na; ++j)
            for (int i = 0; i < nr; ++i)
                m.Brick(++e, {Id(i, j, k), Id(i + 1, j, k), Id(i + 1, j + 1, k), Id(i, j + 1, k), Id(i, j, k + 1),
                              Id(i + 1, j, k + 1), Id(i + 1, j + 1, k + 1), Id(i, j + 1, k + 1)});
    // The pressure on the top face, each face's share to its corners by 2 x 2 Gauss points.
    std::vector<double> force((nr + 1) * (na + 1), 0.0);
    const double g = 1 / std::sqrt(3.0);
    for (int j = 0; j < na; ++j)
        for (int i = 0; i < nr; ++i) {
            double x[4], y[4];
            EllipticRing(i, j, nr, na, &x[0], &y[0]);
            EllipticRing(i + 1, j, nr, na, &x[1], &y[1]);
            EllipticRing(i + 1, j + 1, nr, na, &x[2], &y[2]);
            EllipticRing(i, j + 1, nr, na, &x[3], &y[3]);
            const double xi[4] = {-1, 1, 1, -1}, eta[4] = {-1, -1, 1, 1};
            for (double a : {-g, g})
                for (double b : {-g, g}) {
                    double dxa = 0, dya = 0, dxb = 0, dyb = 0, shape[4];
                    for (int q = 0; q < 4; ++q) {
                        shape[q] = (1 + xi[q] * a) * (1 + eta[q] * b) / 4;
                        dxa += xi[q] * (1 + eta[q] * b) / 4 * x[q];
                        dya += xi[q] * (1 + eta[q] * b) / 4 * y[q];
                        dxb += eta[q] * (1 + xi[q] * a) / 4 * x[q];
                        dyb += eta[q] * (1 + xi[q] * a) / 4 * y[q];
                    }
                    const double area = std::fabs(dxa * dyb - dya * dxb);
                    const int corner[4] = {j * (nr + 1) + i, j * (nr + 1) + i + 1, (j + 1) * (nr + 1) + i + 1,
                                           (j + 1) * (nr + 1) + i};
                    for (int q = 0; q < 4; ++q)
                        force[corner[q]] += p * shape[q] * area;
                }
        }
    for (int j = 0; j <= na; ++j)
        for (int i = 0; i <= nr; ++i)
            m.Load(Id(i, j, nz), DIR_Z, -force[j * (nr + 1) + i]);
}
// D is corner 5 (the top one above node 1) of the first brick of the top layer.
constexpr int BrickAtD = (nz - 1) * na * nr + 1;
}  // namespace le10

// Axis along x from midspan (x = 0) to the end diaphragm (x = 300 in); the octant from the side
// (angle 0) to the loaded top (90 degrees).
namespace pinched {
constexpr double R = 300, half = 300, t = 3;
constexpr int nx = 28, na = 28;
void Build(CaseModel& m)
{
    m.Material(3e6, 0.3, 0);
    m.Thickness(t);
    for (int j = 0; j <= na; ++j)
        for (int i = 0; i <= nx; ++i) {
            const double theta = Pi / 2 * j / na;
            const int id = CaseModel::GridNode(i, j, nx);
            m.Node(id, half * i / nx, R * std::cos(theta), R * std::sin(theta));
            // Midspan, the side and the top: symmetry; the end: the diaphragm.
            std::string code = "000000";
            if (i == 0)
                code[0] = code[4] = code[5] = '1';
            if (j == 0)
                code[2] = code[3] = code[4] = '1';
            if (j == na)
                code[1] = code[3] = code[5] = '1';
            if (i == nx)
                code[1] = code[2] = code[3] = '1';
            if (code != "000000")
                m.Support(id, code.c_str());
        }
    m.GridShells(nx, na);
    m.Load(CaseModel::GridNode(0, na, nx), DIR_Z, -0.25);
}
}  // namespace pinched

// A strip in its own plane, held at x = 0 and bent by a couple of two opposite forces at the
// corners of its free end; every node held out of its plane.
namespace inPlaneBending {
constexpr double L = 6, h = 0.2, t = 0.1, M = 1;  // m, kN-m
constexpr int nx = 6;
constexpr double I = t * h * h * h / 12;
void Build(CaseModel& m)
{
    m.Material(E, 0.3, 0);
    m.Thickness(t);
    for (int j = 0; j <= 1; ++j)
        for (int i = 0; i <= nx; ++i) {
            const int id = CaseModel::GridNode(i, j, nx);
            m.Node(id, L * i / nx, h * j, 0);
            m.Support(id, i == 0 ? "111111" : "001110");
        }
    m.GridShells(nx, 1);
    m.Load(CaseModel::GridNode(nx, 0, nx), DIR_X, M / h);
    m.Load(CaseModel::GridNode(nx, 1, nx), DIR_X, -M / h);
}
}  // namespace inPlaneBending

// ---- Frequencies: closed-form solutions

namespace cantileverModes {
constexpr double L = 2, A = 1e-3, I = 1e-6;
const double mass = Steel * A / Gravity;  // per metre
const double f = 1.875104 * 1.875104 / (2 * Pi) * std::sqrt(E * I / (mass * std::pow(L, 4)));
void Build(CaseModel& m)
{
    m.Material(E, 0.3, Steel);
    m.SelfWeight();
    m.Section(A, I);
    m.StraightMembers(10, L, 0, 0);
    m.Support(1, "111111");
}
}  // namespace cantileverModes

namespace simpleBeamModes {
constexpr double L = 4, A = 1e-3, I = 1e-6;
const double mass = Steel * A / Gravity;
const double f = Pi / (2 * L * L) * std::sqrt(E * I / mass);
void Build(CaseModel& m)
{
    m.Material(E, 0.3, Steel);
    m.SelfWeight();
    m.Section(A, I);
    m.StraightMembers(10, L, 0, 0);
    m.Support(1, "111100");
    m.Support(11, "011000");
}
}  // namespace simpleBeamModes

namespace shearBuilding {
constexpr double h = 3, span = 6, I = 1e-4, mass = 10;
constexpr double k = 2 * 12 * E * I / (h * h * h);
const double f1 = std::sqrt(k / mass * (3 - std::sqrt(5.0)) / 2) / (2 * Pi);
const double f2 = std::sqrt(k / mass * (3 + std::sqrt(5.0)) / 2) / (2 * Pi);
void Build(CaseModel& m)
{
    m.Material(E, 0.3, 0);
    const int column = m.Section(1, I), floor = m.Section(1, 1);
    for (int s = 0; s <= 2; ++s) {
        m.Node(2 * s + 1, 0, 0, h * s);
        m.Node(2 * s + 2, span, 0, h * s);
    }
    m.Member(1, 1, 3, column);
    m.Member(2, 2, 4, column);
    m.Member(3, 3, 5, column);
    m.Member(4, 4, 6, column);
    m.Member(5, 3, 4, floor);
    m.Member(6, 5, 6, floor);
    m.Support(1, "111111");
    m.Support(2, "111111");
    for (int node = 3; node <= 6; ++node) {
        m.Support(node, "011111");
        m.Mass(node, DIR_X, mass / 2);
    }
}
}  // namespace shearBuilding

// In its plane only: every node held out of its plane.
namespace fv2 {
constexpr double s = 0.125, armLength = 5, massDensity = 8;  // t/m^3
constexpr int perArm = 10;
void Build(CaseModel& m)
{
    m.Material(E, 0.3, massDensity * Gravity);
    m.SelfWeight();
    m.Doc().FrequencyOptions.EigenNumber = 9;
    m.Doc().FrequencyOptions.IterationVectors = 40;
    m.Section(s * s, std::pow(s, 4) / 12, 0.1406 * std::pow(s, 4));
    m.Node(1, 0, 0, 0);
    m.Support(1, "001110");
    int id = 1, member = 0;
    for (int arm = 0; arm < 8; ++arm) {
        const double angle = arm * Pi / 4;
        int previous = 1;
        for (int k = 1; k <= perArm; ++k) {
            const double r = armLength * k / perArm;
            m.Node(++id, r * std::cos(angle), r * std::sin(angle), 0);
            m.Member(++member, previous, id);
            m.Support(id, k == perArm ? "111110" : "001110");
            previous = id;
        }
    }
}
}  // namespace fv2

// A free square plate: its six rigid-body modes, then its first elastic mode.
namespace freePlate {
constexpr double a = 10, t = 0.2, nu = 0.3;
constexpr int n = 12;
const double D = E * t * t * t / (12 * (1 - nu * nu));
const double f = 13.49 / (2 * Pi * a * a) * std::sqrt(D / (Steel / Gravity * t));
void Build(CaseModel& m)
{
    m.Material(E, nu, Steel);
    m.SelfWeight();
    m.Thickness(t);
    m.Doc().FrequencyOptions.EigenNumber = 7;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            m.Node(CaseModel::GridNode(i, j, n), a * i / n, a * j / n, 0);
    m.GridShells(n, n);
}
}  // namespace freePlate

// ---- Concrete design: a one-way strip of 35 x 2 Shell4s, simply supported at its ends, in
// pounds and inches.

namespace oneWaySlab {
constexpr double L = 144, b = 24, t = 6, q = 2, fc = 4000, fy = 60000, cover = 1;
constexpr int nx = 35, ny = 2;
constexpr double Mu = q * L * L / 8;  // per unit width
constexpr double d = t - cover, phi = 0.9;
const double As = 0.85 * fc / fy * d * (1 - std::sqrt(1 - 2 * Mu / (phi * 0.85 * fc * d * d)));
// The shell at midspan, whose centre lies on it.
constexpr int Middle = (nx + 1) / 2;
void Build(CaseModel& m)
{
    m.Material(3605000, 0, 0);
    m.Doc().Materials.front().fc = fc;
    m.Doc().Materials.front().fy = fy;
    m.Doc().PlateRcCriteria.front().CoverXBottom = cover;
    m.Thickness(t);
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            const int id = CaseModel::GridNode(i, j, nx);
            m.Node(id, L * i / nx, b * j / ny, 0);
            if (i == 0)
                m.Support(id, j == 0 ? "111000" : "101000");
            else if (i == nx)
                m.Support(id, j == 0 ? "011000" : "001000");
        }
    m.GridShells(nx, ny);
    for (int e = 1; e <= nx * ny; ++e)
        m.Pressure(e, DIR_Z, -q);
}
}  // namespace oneWaySlab

// A simply supported square slab of 8 x 8 Shell4s in which every other shell is numbered the
// other way round (its normal points down, its local x along Y), designed by /[rc]. Shell 28 is
// the plain one whose third corner is the centre node; shell 29, reversed, has the centre node
// as its second corner, and there its bottom is the slab's top.
namespace reversedSlab {
constexpr double a = 4, t = 0.2, q = 10, nu = 0.3;  // m, kN/m^2
constexpr int n = 8;
constexpr double M = 0.0479 * q * a * a;  // centre moment, nu = 0.3
constexpr int plain = 3 * n + 3 + 1, reversed = 3 * n + 4 + 1;
const int centre = CaseModel::GridNode(n / 2, n / 2, n);
void Build(CaseModel& m)
{
    m.Material(30e6, nu, 0);
    m.Doc().Materials.front().fc = 30e3;
    m.Doc().Materials.front().fy = 420e3;
    m.Thickness(t);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const int id = CaseModel::GridNode(i, j, n);
            m.Node(id, a * i / n, a * j / n, 0);
            if (i == 0 && j == 0)
                m.Support(id, "111000");
            else if (i == n && j == 0)
                m.Support(id, "011000");
            else if (i == 0 || j == 0 || i == n || j == n)
                m.Support(id, "001000");
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int e = j * n + i + 1, n1 = CaseModel::GridNode(i, j, n), n2 = CaseModel::GridNode(i + 1, j, n),
                      n3 = CaseModel::GridNode(i + 1, j + 1, n), n4 = CaseModel::GridNode(i, j + 1, n);
            if ((i + j) % 2)
                m.Shell4(e, n1, n4, n3, n2);
            else
                m.Shell4(e, n1, n2, n3, n4);
            m.Pressure(e, DIR_Z, -q);
        }
}
}  // namespace reversedSlab
// ---- Member design: concrete columns and beams, steel members, in pounds and inches. Member 1
// runs along X from node 1 to node 2, with Y vertical.

// The concrete material of the design models: f'c = 4000 psi, fy = 60000 psi, Ec = 3605000 psi.
void ConcreteMember(CaseModel& m, double b, double h, double L, char type)
{
    m.Doc().VerticalAxis = 0;
    m.Material(3605000, 0.2, 0);
    m.Doc().Materials.front().fc = 4000;
    m.Doc().Materials.front().fy = 60000;
    pqSect& s = m.Doc().Sections.front();
    s.Label = type == 'C' ? "C16x16" : "B12x24";
    s.Width = b;
    s.Depth = h;
    // The analysis takes the section's own values, which must be those of b x h.
    const double shortSide = std::min(b, h), longSide = std::max(b, h), r = shortSide / longSide;
    s.A = b * h;
    s.Ax = s.Ay = 5.0 / 6.0 * s.A;
    s.Ix = b * h * h * h / 12;  // about the major axis, with the depth
    s.Iy = h * b * b * b / 12;
    s.J = shortSide * shortSide * shortSide * longSide * (1.0 / 3 - 0.21 * r * (1 - std::pow(r, 4) / 12));
    m.Node(1, 0, 0, 0);
    m.Node(2, L, 0, 0);
    m.Beam(1, 1, 2).RcDesignType = type;
}

// A steel member of a table section (A992: Fy = 50 ksi, Fu = 65 ksi, E = 29000 ksi).
void SteelMember(CaseModel& m, const char* section, double L)
{
    m.Doc().VerticalAxis = 0;
    m.Material(29.0e6, 0.3, 0);
    pqMat& mat = m.Doc().Materials.front();
    mat.fy = 50000;
    mat.fys = 65000;
    pqSect& s = m.Doc().Sections.front();
    try {
        const auto table = pqSteelSectionTable::Open(fs::path(CWinApp::GetExecutableFolder().str()) / "aisc16.tbl");
        pqSect_AISC shape;
        if (table->Find(section, shape))
            transform_aisc_to_trelvo_section(s, shape);
    } catch (const pqException&) {
        // the design then finds no table section: a failed row says so
    }
    s.Label = section;
    m.Node(1, 0, 0, 0);
    m.Node(2, L, 0, 0);
    m.Beam(1, 1, 2);
}

namespace slenderColumn {
// 16 x 16 in, 240 in between pins, 200 kips, no end moments: slender about both axes (kLu/r =
// 240 / 4.8 = 50 > 34).
constexpr double b = 16, L = 240, Pu = 200000, Ec = 3605000;
const double Ig = b * b * b * b / 12;
const double Pc = Pi * Pi * 0.4 * Ec * Ig / (L * L);  // 6.6.4.4.2, EI = 0.4 Ec Ig (6.6.4.4.4(b))
const double delta = 1 / (1 - Pu / (0.75 * Pc));     // 6.6.4.5.2 with Cm = 1.0
const double M2min = Pu * (0.6 + 0.03 * b);          // 6.6.4.5.4
void Build(CaseModel& m)
{
    ConcreteMember(m, b, b, L, 'C');
    pqColRcCrit& c = m.Doc().ColumnRcCriteria.front();
    c.Cm[0] = c.Cm[1] = 0;  // left to the program
    m.Support(1, "111100");
    m.Support(2, "011000");
    m.Load(2, DIR_X, -Pu);
}
}  // namespace slenderColumn

namespace tensionBeam {
// 12 x 24 in, d = 21.5 in, 240 in between supports, 40 kips at mid-span (Mu = PL/4 = 2400
// kip-in) and 50 kips of axial tension.
constexpr double b = 12, h = 24, d = 21.5, L = 240, P = 40000, Tu = 50000, fc = 4000, fy = 60000, phi = 0.9;
constexpr double Mn = P * L / 4 / phi, Tn = Tu / phi;
const double Ms = Mn - Tn * (d - h / 2);  // about the tension steel
const double a = d - std::sqrt(d * d - 2 * Ms / (0.85 * fc * b));
const double As = (0.85 * fc * b * a + Tn) / fy;
void Build(CaseModel& m)
{
    ConcreteMember(m, b, h, L, 'B');
    pqPtLoad p;
    p.Id = 1;
    p.Direction = DIR_Y;
    p.Distance = 0.5;
    p.Value = -P;
    m.Doc().CaseLoads.front().PointLoads.push_back(p);
    m.Support(1, "111100");
    m.Support(2, "011000");
    m.Load(2, DIR_X, Tu);
}
}  // namespace tensionBeam

namespace cantileverCb {
// W18X50, 120 in, fixed at node 1, 20 kips at the free tip: Mu = 2400 kip-in; Cb = 1.0 (F1),
// Lp = 1.76 ry sqrt(E/Fy), Lr (F2-6), phi Mn by F2-2.
constexpr double L = 120, P = 20000, E = 29.0e6, Fy = 50000;
constexpr double Zx = 101, Sx = 88.9, ry = 1.65, rts = 1.98, J = 1.24, ho = 17.4;
const double Lp = 1.76 * ry * std::sqrt(E / Fy);
const double jc = J / (Sx * ho);
const double Lr = 1.95 * rts * E / (0.7 * Fy) * std::sqrt(jc + std::sqrt(jc * jc + 6.76 * std::pow(0.7 * Fy / E, 2)));
const double Mp = Fy * Zx;
const double phiMn = 0.9 * (Mp - (Mp - 0.7 * Fy * Sx) * (L - Lp) / (Lr - Lp));
void Build(CaseModel& m)
{
    SteelMember(m, "W18X50", L);
    m.Doc().SteelCriteria.front().Cb = 0;  // left to the program
    m.Support(1, "111111");
    m.Load(2, DIR_Y, -P);
}
}  // namespace cantileverCb

namespace twoMemberCantilever {
// W18X50, a cantilever of two members 120 + 120 in, fixed at node 1, 10 kips at the tip (node
// 3), Lb = 240 in, Cb left to the program: one unbraced segment from the support to the free
// tip through node 2, Cb = 1.0 (F1); Lb > Lr, phi Mn = 0.9 Fcr Sx by F2-3 and F2-4.
constexpr double L = 240, P = 10000, E = 29000, Fy = 50;  // in, lb; ksi
constexpr double Sx = 88.9, rts = 1.98, J = 1.24, ho = 17.4, Zx = 101;
const double slender = L / rts;
const double Fcr = Pi * Pi * E / (slender * slender) * std::sqrt(1 + 0.078 * J / (Sx * ho) * slender * slender);
const double phiMn = 0.9 * std::min(Fcr * Sx, Fy * Zx);  // kip-in
void Build(CaseModel& m)
{
    SteelMember(m, "W18X50", L / 2);
    m.Node(3, L, 0, 0);
    m.Member(2, 2, 3);
    pqSteelCrit& c = m.Doc().SteelCriteria.front();
    c.Cb = 0;  // left to the program
    c.Lb = L;
    m.Support(1, "111111");
    m.Load(3, DIR_Y, -P);
}
}  // namespace twoMemberCantilever

namespace cantileverDeflection {
// W18X50 (Ix = 800 in^4), 120 in, fixed at node 1, 20 kips at the free tip, the combination
// checked for total-load deflection: the tip moves P L^3 / (3 E I) relative to the support,
// against L / 240 of the cantilever's length.
constexpr double L = 120, P = 20000, E = 29.0e6, Ix = 800;
constexpr double deflection = P * L * L * L / (3 * E * Ix);
void Build(CaseModel& m)
{
    SteelMember(m, "W18X50", L);
    m.Support(1, "111111");
    m.Load(2, DIR_Y, -P);
    m.Doc().LoadCombinations.front().TotalDeflectionCheck = 1;
}
}  // namespace cantileverDeflection

namespace offStationLoad {
// W18X50 simple beam of 240 in, 40 kips at 0.25 L, between the output stations at 0.2 L and 0.3
// L; Lb = 60 in (< Lp: phi Mn = 0.9 Fy Zx), Cb = 1: M = P a b / L under the load.
constexpr double L = 240, P = 40000, a = 0.25 * L;
constexpr double M = P * a * (L - a) / L;  // lb-in
constexpr double phiMn = 0.9 * 50000 * 101;
void Build(CaseModel& m)
{
    SteelMember(m, "W18X50", L);
    pqSteelCrit& c = m.Doc().SteelCriteria.front();
    c.Cb = 1;
    c.Lb = 60;
    m.Support(1, "111100");
    m.Support(2, "011000");
    m.PointLoad(m.Doc().LoadCases.front().Label, 1, DIR_Y, 0.25, -P);
}
}  // namespace offStationLoad

namespace transverseB1 {
// W14X68, 240 in, fixed at node 1, pinned at node 2, braced about y and in torsion at 96 in;
// 600 kips and 20 kips across at mid-length; B1 on, EI* = EI. Cm = 1.0 (A-8-4(b)), Pe1 = pi^2 E
// Ix / L^2 (A-8-5), B1 = Cm / (1 - Pr / Pe1) (A-8-3); Pc by E3 (strong axis, KL/r = L / rx),
// Mc = phi Mp (F2-1: Lb = 96 in is below Lp = 1.76 ry sqrt(E / Fy) = 104 in); base moment
// 3PL/16; H1-1a.
constexpr double L = 240, Pr = 600, H = 20, E = 29000, Fy = 50;  // kips, in
constexpr double A = 20.0, Ix = 722, Zx = 115, rx = 6.01;
const double Pe1 = Pi * Pi * E * Ix / (L * L);
const double B1 = 1 / (1 - Pr / Pe1);
const double Fe = Pi * Pi * E / std::pow(L / rx, 2);
const double Pc = 0.9 * std::pow(0.658, Fy / Fe) * Fy * A;
const double Mc = 0.9 * Fy * Zx;
const double ratio = Pr / Pc + 8.0 / 9.0 * B1 * (3 * H * L / 16) / Mc;
void Build(CaseModel& m)
{
    SteelMember(m, "W14X68", L);
    pqSteelCrit& c = m.Doc().SteelCriteria.front();
    c.Cm[0] = c.Cm[1] = 0;  // left to the program
    c.Cb = 0;
    c.Lb = 96;
    c.Lu[1] = c.Lu[2] = 96;
    m.Doc().SteelDesignOptions.Setting3 = 1;  // B1
    m.Support(1, "111111");
    m.Support(2, "011100");
    m.Load(2, DIR_X, -Pr * 1000);
    pqPtLoad p;
    p.Id = 1;
    p.Direction = DIR_Y;
    p.Distance = 0.5;
    p.Value = -H * 1000;
    m.Doc().CaseLoads.front().PointLoads.push_back(p);
}
}  // namespace transverseB1

// A check of a node's static result or reaction (component 0 to 5, global axes, with its sign),
// of a mode's frequency, or of a stress at an element's corner.
VerificationCheck At(const char* quantity, const char* unit, double reference, double tolerance, Source source,
                     int node, int component, int point = 0)
{
    VerificationCheck c {quantity, unit, reference, tolerance, source, node, component};
    c.point = point;
    return c;
}
// A stress of a model in kN/m^2, compared in MPa as the benchmarks quote it.
VerificationCheck InMegapascal(VerificationCheck c)
{
    c.toUnit = 1e-3;
    return c;
}
// A value of member 1's design result.
VerificationCheck Design(const char* quantity, const char* unit, double reference, double tolerance,
                         MemberValue what, double toUnit = 1)
{
    VerificationCheck c {quantity, unit, reference, tolerance, Source::MemberDesign, 1, static_cast<int>(what)};
    c.toUnit = toUnit;
    return c;
}
VerificationCheck Mode(const char* quantity, double reference, double tolerance, int mode)
{
    return At(quantity, "Hz", reference, tolerance, Source::Frequency, 0, mode);
}

struct CaseRow {
    const char* group;
    const char* name;
    const char* title;
    const char* description;
    VerificationAnalysis analysis;
    const std::vector<int>* units;
    void (*build)(CaseModel&);
    std::vector<VerificationCheck> checks;
};

constexpr const char* Frames = "Frames: closed-form solutions";
constexpr const char* Shells = "Plates and shells: benchmarks";
constexpr const char* Frequencies = "Frequencies: closed-form solutions";
constexpr const char* Concrete = "Concrete design: ACI 318-19 by hand";
constexpr const char* SteelGroup = "Steel design: AISC 360-16 by hand";
constexpr auto Static = VerificationAnalysis::Static;
constexpr auto Frequency = VerificationAnalysis::Frequency;

std::vector<CaseRow> CaseTable()
{
    using namespace std;
    const int timoshenkoCentre = CaseModel::GridNode(timoshenko::n / 2, timoshenko::n / 2, timoshenko::n);
    const int scordelisEdge = CaseModel::GridNode(scordelisLo::nx, scordelisLo::na, scordelisLo::nx);
    const int pinchedLoad = CaseModel::GridNode(0, pinched::na, pinched::nx);
    return {
        {Frames, "cantilever", "Cantilever with a tip load",
         "A 3 m cantilever (E = 200 GPa, I = 1e-4 m^4) in six members carries 10 kN at its tip. Tip deflection "
         "PL^3/(3EI); the support pushes up by P and holds the moment -PL about Y (reactions act on the beam, "
         "in global axes).",
         Static, &KilonewtonMetre, cantilever::Build,
         {At("Tip deflection", "m", -cantilever::P * pow(cantilever::L, 3) / (3 * E * cantilever::I), 1e-4,
             Source::Displacement, 7, 2),
          At("Support reaction Rz", "kN", cantilever::P, 1e-4, Source::Reaction, 1, 2),
          At("Support moment My", "kN-m", -cantilever::P * cantilever::L, 1e-4, Source::Reaction, 1, 4)}},
        {Frames, "fixed_fixed", "Fixed-fixed beam under a uniform load",
         "A 6 m beam fixed at both ends, in eight members, carries 10 kN/m. Midspan deflection wL^4/(384EI); end "
         "moment wL^2/12 and end shear wL/2: at the left end the support pushes up by wL/2 and holds -wL^2/12 about "
         "Y.",
         Static, &KilonewtonMetre, fixedFixed::Build,
         {At("Midspan deflection", "m", -fixedFixed::w * pow(fixedFixed::L, 4) / (384 * E * fixedFixed::I), 1e-4,
             Source::Displacement, 5, 2),
          At("End moment My", "kN-m", -fixedFixed::w * fixedFixed::L * fixedFixed::L / 12, 1e-4, Source::Reaction, 1,
             4),
          At("End shear Rz", "kN", fixedFixed::w * fixedFixed::L / 2, 1e-4, Source::Reaction, 1, 2)}},
        {Frames, "portal", "Portal frame with a stiff beam",
         "Two 4 m columns fixed at their feet (I = 1e-4 m^4) carry a beam 10^4 times stiffer; 20 kN acts sideways "
         "along +X at the top. Sway H h^3/(24EI); each foot takes H/2 and a moment H h/4, the reactions of the "
         "left foot being -H/2 along X and -H h/4 about Y.",
         Static, &KilonewtonMetre, portal::Build,
         {At("Sway", "m", portal::H * pow(portal::h, 3) / (24 * E * portal::I), 2e-3, Source::Displacement, 2, 0),
          At("Foot shear Rx", "kN", -portal::H / 2, 2e-3, Source::Reaction, 1, 0),
          At("Foot moment My", "kN-m", -portal::H * portal::h / 4, 5e-3, Source::Reaction, 1, 4)}},
        {Frames, "truss", "Two-bar truss",
         "Two bars at 45 degrees (A = 1000 mm^2, 4.243 m long) meet at an apex loaded by 100 kN. Apex deflection "
         "PL/(2EA cos^2 45); each support takes P/2 upwards.",
         Static, &KilonewtonMetre, truss::Build,
         {At("Apex deflection", "m", -truss::P * truss::L / (2 * E * truss::A * 0.5), 1e-4, Source::Displacement, 2,
             2),
          At("Support reaction Rz", "kN", truss::P / 2, 1e-4, Source::Reaction, 1, 2)}},
        {Frames, "p_delta", "P-Delta: cantilever column",
         "A 5 m cantilever column (I = 1e-4 m^4) carries 500 kN down (a quarter of its buckling load) and 5 kN "
         "along +X, in ten members, with P-Delta. Tip sway H/(Pk) (tan kh - kh), k = sqrt(P/EI); the base holds "
         "-(H h + P sway) about Y.",
         Static, &KilonewtonMetre, pDelta::Build,
         {At("Tip sway", "m", pDelta::sway, 0.02, Source::Displacement, 11, 0),
          At("Base moment My", "kN-m", -(pDelta::H * pDelta::h + pDelta::P * pDelta::sway), 0.02, Source::Reaction, 1,
             4)}},
        {Frames, "p_delta_hinged_strut", "P-Delta: strut between pins with end moments",
         "A 4 m strut (E = 200 GPa, I = 1e-5 m^4) between pins, one member, is bent in single curvature by end "
         "moments of 10 kN-m and compressed to half its buckling load, P = pi^2 EI/(2 L^2) = 616.9 kN, with "
         "P-Delta. The member's own moments and deflections are the beam-column's: M(x) = M cos(k (x - L/2)) / "
         "cos(kL/2), k = sqrt(P/EI), so M sec(kL/2) at mid-length, and the deflection from the chord there M/P "
         "(sec(kL/2) - 1), read at the member's middle station (local z along Z: the member bows towards -z, and "
         "My, positive where it stretches the +z side, is negative).",
         Static, &KilonewtonMetre, hingedStrut::Build,
         {At("Mid-length moment My", "kN-m", -hingedStrut::M * hingedStrut::secant, 1e-6, Source::MemberStation, 1, 5,
             5),
          At("Mid-length deflection", "m", -hingedStrut::M / hingedStrut::P * (hingedStrut::secant - 1), 1e-6,
             Source::MemberStation, 1, 8, 5)}},
        {Frames, "lever_constraint", "Constraint with a lever arm",
         "Two 3 m cantilevers side by side (EI = 2e7 N m^2) in N and mm; a generic constraint ties the tip A of "
         "the first, along Y, to the rotation about Z of the tip C of the second with a lever of 2 m: u_y(A) = 2000 "
         "mm theta_z(C). 10 kN acts at A along -Y. With a = L^3/(3EI) and b = L/EI, u_y(A) = -F a c^2 b / (a + c^2 "
         "b) = -2.5714 mm.",
         Static, &NewtonMillimetre, lever::Build,
         {At("Deflection at A", "mm", lever::tip, 1e-4, Source::Displacement, 2, 1)}},
        {Shells, "p_delta_shell_column", "P-Delta: column of shells",
         "A column 0.4 m wide, 0.2 m thick and 4 m high (E = 30 GPa, nu = 0.2) in 2 x 20 Shell4s, held at its "
         "base, carries half its buckling load about its weak axis, P = pi^2 EI/(8 h^2) = 616.9 kN, and 1 kN "
         "across its thickness at its top, with P-Delta. Top sway H/(Pk) (tan kh - kh), k = sqrt(P/EI): 1.99 "
         "times the first-order sway.",
         Static, &KilonewtonMetre, shellColumn::Build,
         {At("Top sway", "m", shellColumn::sway, 0.02, Source::Displacement, shellColumn::top, 1)}},
        {Shells, "mixed_shell_patch", "Patch of Shell3s among Shell4s: uniform twist",
         "A plate 3 x 1.5 m, 50 mm thick (E = 200 GPa, nu = 0.3), in 6 x 3 cells of which the third column is cut "
         "into Shell3s, its boundary nodes given the uniform twist w = c x y (c = 3e-4 /m). Both kinds of shell "
         "are one plate: everywhere Mxy = D (1 - nu) c = 0.4808 kN-m/m, D = E t^3 / (12 (1 - nu^2)), and no "
         "transverse shear. Read on the Shell4s left and right of the Shell3s (shells 7 and 8), at the centre of "
         "the left one and at the right one's first corner, which it shares with a Shell3.",
         Static, &KilonewtonMetre, mixedPatch::Build,
         {At("Mxy, left Shell4, centre", "kN-m/m", mixedPatch::Mxy, 1e-6, Source::ShellBending,
             mixedPatch::Shell4Of(1, 1), 2, 0),
          At("Mxy, right Shell4, corner", "kN-m/m", mixedPatch::Mxy, 1e-6, Source::ShellBending,
             mixedPatch::Shell4Of(3, 1), 2, 1),
          At("Vyy, right Shell4, corner", "kN/m", 0, 1e-6, Source::ShellBending,
             mixedPatch::Shell4Of(3, 1), 4, 1)}},
        {Shells, "timoshenko_plate", "Simply supported square plate (Timoshenko)",
         "A 2 m square plate 20 mm thick (E = 200 GPa, nu = 0.3), simply supported on its four edges, carries 10 "
         "kN/m^2; 8 x 8 Shell4s. Centre deflection 0.00406 q a^4/D (Timoshenko and Woinowsky-Krieger, Theory of "
         "Plates and Shells, table 8).",
         Static, &KilonewtonMetre, timoshenko::Build,
         {At("Centre deflection", "m", -0.00406 * timoshenko::q * pow(timoshenko::a, 4) / timoshenko::D, 0.03,
             Source::Displacement, timoshenkoCentre, 2)}},
        {Shells, "scordelis_lo", "Scordelis-Lo roof",
         "A cylindrical roof (radius 25 ft, length 50 ft, 80 degrees of arc, 0.25 ft thick, E = 4.32e8 lb/ft^2, nu "
         "= 0) on end diaphragms carries its own weight of 90 lb/ft^2; a quarter in 6 x 6 Shell4s. Vertical "
         "deflection at the middle of the free edge 0.3024 ft (MacNeal and Harder, A proposed standard set of "
         "problems to test finite element accuracy, 1985).",
         Static, &PoundFoot, scordelisLo::Build,
         {At("Free-edge midspan deflection", "ft", -0.3024, 0.05, Source::Displacement, scordelisEdge, 2)}},
        {Shells, "nafems_le1", "NAFEMS LE1: elliptic membrane",
         "A quarter of an elliptic ring 0.1 m thick (E = 210 GPa, nu = 0.3) in plane stress under an outward "
         "pressure of 10 MPa on its outer edge, in 8 x 16 Shell4s. Hoop stress at D (2, 0) 92.7 MPa (NAFEMS, The "
         "standard NAFEMS benchmarks, test LE1).",
         Static, &KilonewtonMetre, le1::Build,
         {InMegapascal(At("Hoop stress at D", "MPa", 92.7, 0.05, Source::MembraneStress, 1, 1, 1))}},
        {Shells, "nafems_le10", "NAFEMS LE10: thick plate under pressure",
         "The quarter of an elliptic ring of LE1, 0.6 m thick (E = 210 GPa, nu = 0.3), held at its outer face in x "
         "and y and at that face's mid-line in z, carries 1 MPa on its top face; 6 x 12 x 4 bricks. Stress syy at "
         "D (2, 0, 0.3) -5.38 MPa (NAFEMS, The standard NAFEMS benchmarks, test LE10).",
         Static, &KilonewtonMetre, le10::Build,
         {InMegapascal(At("Stress syy at D", "MPa", -5.38, 0.05, Source::BrickStress, le10::BrickAtD, 1, 5))}},
        {Shells, "pinched_cylinder", "Pinched cylinder",
         "A cylinder (radius 300 in, length 600 in, 3 in thick, E = 3e6 lb/in^2, nu = 0.3) closed by rigid "
         "diaphragms at its ends is pinched by two opposite loads of 1 lb at midspan; an eighth in 28 x 28 Shell4s. "
         "Deflection under the load 1.8248e-5 in (MacNeal and Harder, 1985).",
         Static, &PoundInch, pinched::Build,
         {At("Deflection under the load", "in", -1.8248e-5, 0.05, Source::Displacement, pinchedLoad, 2)}},
        {Shells, "inplane_bending", "Strip bent in its plane",
         "A strip 6 m long, 0.2 m deep and 0.1 m thick (E = 200 GPa, nu = 0.3), held at one end, is bent in its "
         "plane by a couple of 1 kN-m, two opposite forces of 5 kN at the corners of its free end; 6 x 1 Shell4s "
         "of 5:1. Deflection of the free end M L^2/(2EI), I = t h^3/12 (pure bending).",
         Static, &KilonewtonMetre, inPlaneBending::Build,
         {At("Free-end deflection", "m",
             inPlaneBending::M * inPlaneBending::L * inPlaneBending::L / (2 * E * inPlaneBending::I), 0.01,
             Source::Displacement, CaseModel::GridNode(inPlaneBending::nx, 1, inPlaneBending::nx), 1)}},
        {Frequencies, "cantilever_modes", "Cantilever beam, first mode",
         "A 2 m steel cantilever (A = 1000 mm^2, I = 1e-6 m^4, 78.5 kN/m^3) in ten members vibrates under its own "
         "mass. First frequency (1.8751^2 / 2 pi) sqrt(EI/(m L^4)).",
         Frequency, &KilonewtonMetre, cantileverModes::Build, {Mode("First frequency", cantileverModes::f, 0.01, 0)}},
        {Frequencies, "simple_beam_modes", "Simply supported beam, first mode",
         "A 4 m steel beam (A = 1000 mm^2, I = 1e-6 m^4) simply supported, in ten members. First frequency (pi / "
         "2L^2) sqrt(EI/m).",
         Frequency, &KilonewtonMetre, simpleBeamModes::Build, {Mode("First frequency", simpleBeamModes::f, 0.01, 0)}},
        {Frequencies, "shear_building", "Two-storey shear building",
         "Two storeys of 3 m, each on two columns (I = 1e-4 m^4) under a rigid floor of 10 t that moves sideways "
         "only. With k = 24EI/h^3 per storey, w^2 = (k/m)(3 -/+ sqrt 5)/2.",
         Frequency, &KilonewtonMetre, shearBuilding::Build,
         {Mode("First frequency", shearBuilding::f1, 1e-3, 0), Mode("Second frequency", shearBuilding::f2, 1e-3, 1)}},
        {Frequencies, "nafems_fv2", "NAFEMS FV2: pin-ended double cross",
         "Eight arms of 5 m at 45 degrees (steel, 0.125 m square, 8000 kg/m^3), pinned at their ends, vibrate in "
         "their plane; ten members per arm, 40 iteration vectors for the seven equal frequencies. Frequencies "
         "11.336 Hz (mode 1), 17.709 Hz (modes 2 to 8) and 45.345 Hz (mode 9) (NAFEMS, The standard NAFEMS "
         "benchmarks, test FV2).",
         Frequency, &KilonewtonMetre, fv2::Build,
         {Mode("Mode 1", 11.336, 0.01, 0), Mode("Mode 2", 17.709, 0.01, 1), Mode("Mode 8", 17.709, 0.01, 7),
          Mode("Mode 9", 45.345, 0.01, 8)}},
        {Frequencies, "free_plate_modes", "Free square plate",
         "A steel plate 10 m square and 0.2 m thick (E = 200 GPa, nu = 0.3, 78.5 kN/m^3), free, in 12 x 12 "
         "Shell4s, vibrates under its own mass. Six rigid-body modes at 0 Hz, then the first elastic mode, "
         "(13.49 / 2 pi a^2) sqrt(D / rho t) for nu = 0.3 (Leissa, Vibration of Plates, NASA SP-160, 1969).",
         Frequency, &KilonewtonMetre, freePlate::Build,
         {Mode("Mode 1 (rigid body)", 0, 1e-4, 0), Mode("Mode 6 (rigid body)", 0, 1e-4, 5),
          Mode("Mode 7, first elastic", freePlate::f, 0.03, 6)}},
        {Concrete, "one_way_slab", "One-way slab, flexural reinforcement",
         "A 6 in slab spanning 12 ft between simple supports (f'c = 4000 psi, fy = 60000 psi, nu = 0, cover "
         "from the bottom face to the bars' centroid 1 in, as the plate criteria take it) carries 2 lb/in^2 (288 psf); a strip of 35 x 2 Shell4s. At midspan Mu = qL^2/8 per "
         "unit width; with d = 5 in and phi = 0.9, As = (0.85 f'c d / fy) (1 - sqrt(1 - 2 Mu / (phi 0.85 f'c "
         "d^2))) per unit width (ACI 318-19, 22.2), above the minimum 0.0018 t (7.6.1.1).",
         VerificationAnalysis::ConcreteDesign, &PoundInch, oneWaySlab::Build,
         {At("Midspan moment Mu (bottom x)", "lb-in/in", oneWaySlab::Mu, 0.01, Source::PlateMoment, oneWaySlab::Middle,
             0),
          At("Reinforcement As (bottom x)", "in^2/in", oneWaySlab::As, 0.01, Source::PlateSteel, oneWaySlab::Middle,
             0)}},
        {Concrete, "reversed_slab", "Slab with shells numbered both ways, design moments at its centre",
         "A 4 m square slab 0.2 m thick (E = 30 GPa, nu = 0.3), simply supported on its four edges, carries 10 "
         "kN/m^2; 8 x 8 Shell4s, every other one numbered the other way round (its normal down), stresses "
         "averaged at the nodes. At the centre node M = 0.0479 q a^2 both ways (Timoshenko and Woinowsky-Krieger, "
         "Theory of Plates and Shells, table 8) and Mxy = 0, so the Wood-Armer moment is M: on the bottom of the "
         "plain shell 28, and on the top (the slab's bottom) of the reversed shell 29, whose axes turn with it.",
         VerificationAnalysis::ConcreteDesign, &KilonewtonMetre, reversedSlab::Build,
         {At("Centre M, shell 28 bottom x", "kN-m/m", reversedSlab::M, 0.03, Source::PlateMoment,
             reversedSlab::plain, 0, reversedSlab::centre),
          At("Centre M, shell 29 top x", "kN-m/m", -reversedSlab::M, 0.03, Source::PlateMoment,
             reversedSlab::reversed, 2, reversedSlab::centre)}},
        {Concrete, "slender_column_minimum_moment", "Slender column at its minimum moment",
         "A 16 x 16 in column (f'c = 4000 psi, Ec = 3605 ksi) between pins 240 in apart carries 200 kips and no "
         "end moment: kLu/r = 240 / 4.8 = 50, slender about both axes. It is designed for M2,min = Pu (0.6 + 0.03 "
         "h) = 216 kip-in (ACI 318-19, 6.6.4.5.4) with Cm = 1.0, as that section asks where M2,min exceeds the end "
         "moments; Pc = pi^2 (0.4 Ec Ig) / (k Lu)^2 (6.6.4.4.2, 6.6.4.4.4(b), beta_dns = 0) and delta = Cm / (1 - "
         "Pu / 0.75 Pc) (6.6.4.5.2): Mc = delta M2,min (6.6.4.5.1).",
         VerificationAnalysis::ConcreteMemberDesign, &PoundInch, slenderColumn::Build,
         {Design("Magnifier delta about x", "-", slenderColumn::delta, 1e-4, MemberValue::ColumnDeltaX),
          Design("Design moment Mc about x", "kip-in", slenderColumn::delta * slenderColumn::M2min / 1000, 1e-4,
                 MemberValue::ColumnMux, 1e-3)}},
        {Concrete, "beam_in_tension", "Beam in flexure and axial tension",
         "A 12 x 24 in beam (d = 21.5 in, f'c = 4000 psi, fy = 60000 psi) spans 240 in between supports, carries "
         "40 kips at mid-span (Mu = 2400 kip-in) and 50 kips of axial tension. Designed for both together by "
         "strain compatibility with phi = 0.9 (ACI 318-19, 22.2, 21.2.2; tension at mid-depth): about the tension "
         "steel the concrete takes Mn - Tn (d - h/2), Mn = Mu / phi, Tn = Tu / phi, so a = d - sqrt(d^2 - 2 (Mn - Tn "
         "(d - h/2)) / (0.85 f'c b)) and As = (0.85 f'c b a + Tn) / fy (2.2386 in^2 without the tension).",
         VerificationAnalysis::ConcreteMemberDesign, &PoundInch, tensionBeam::Build,
         {Design("Bottom steel As at mid-span", "in^2", tensionBeam::As, 1e-3, MemberValue::BeamSteelBottom)}},
        {SteelGroup, "cantilever_cb", "Cantilever: Cb with an unbraced free end",
         "A W18X50 (Fy = 50 ksi) cantilever 120 in long, fixed at one end, carries 20 kips at its free tip "
         "(Mu = 2400 kip-in), Lb = 120 in, Cb left to the program. The free end is unbraced: Cb = 1.0 (AISC "
         "360-16, F1); Lp = 1.76 ry sqrt(E/Fy) (F2-5) < Lb < Lr (F2-6), so phi Mn = 0.9 [Mp - (Mp - 0.7 Fy Sx) "
         "(Lb - Lp) / (Lr - Lp)] (F2-2), and the unity ratio is Mu / phi Mn.",
         VerificationAnalysis::SteelDesign, &PoundInch, cantileverCb::Build,
         {Design("Cb", "-", 1.0, 1e-4, MemberValue::SteelCb),
          Design("Design strength phi Mn", "kip-in", cantileverCb::phiMn / 1000, 1e-4, MemberValue::SteelMcx, 1e-3),
          Design("Unity ratio", "-", 2400e3 / cantileverCb::phiMn, 1e-4, MemberValue::SteelUnity)}},
        {SteelGroup, "two_member_cantilever", "Cantilever of two members: Cb over the unbraced segment",
         "A W18X50 (Fy = 50 ksi) cantilever of two members 120 + 120 in, fixed at one end, carries 10 kips at "
         "its free tip (Mu = 2400 kip-in at the support); Lb = 240 in, Cb left to the program. Nothing braces "
         "the joint of the two members: the unbraced segment runs from the support to the free tip, so Cb = "
         "1.0 (AISC 360-16, F1) for both members; Lb > Lr, so phi Mn = 0.9 Fcr Sx with Fcr = Cb pi^2 E / "
         "(Lb/rts)^2 sqrt(1 + 0.078 J c / (Sx ho) (Lb/rts)^2) (F2-3, F2-4). The member at the support fails.",
         VerificationAnalysis::SteelDesign, &PoundInch, twoMemberCantilever::Build,
         {Design("Cb", "-", 1.0, 1e-4, MemberValue::SteelCb),
          Design("Design strength phi Mn", "kip-in", twoMemberCantilever::phiMn, 1e-3, MemberValue::SteelMcx,
                 1e-3),
          Design("Unity ratio", "-", 2400 / twoMemberCantilever::phiMn, 1e-3, MemberValue::SteelUnity)}},
        {SteelGroup, "cantilever_deflection", "Cantilever: deflection relative to its support",
         "A W18X50 (Ix = 800 in^4) cantilever 120 in long, fixed at one end, carries 20 kips at its free tip in "
         "a combination checked for total-load deflection. A cantilever's deflection is its free end's "
         "displacement relative to its support, P L^3 / (3 E I), against L / 240 of the cantilever's length.",
         VerificationAnalysis::SteelDesign, &PoundInch, cantileverDeflection::Build,
         {Design("Tip deflection", "in", cantileverDeflection::deflection, 1e-4,
                 MemberValue::SteelTotalDeflection),
          Design("Deflection ratio", "-", cantileverDeflection::deflection / (cantileverDeflection::L / 240), 1e-4,
                 MemberValue::SteelTotalDeflectionRatio)}},
        {SteelGroup, "off_station_point_load", "Point load between output stations",
         "A W18X50 (Fy = 50 ksi) simple beam of 240 in carries 40 kips at 0.25 L, between the output stations "
         "at 0.2 L and 0.3 L of the default 10 segments; Lb = 60 in, Cb = 1. The design adds a station under "
         "the load: M = P a b / L; Lb < Lp, so phi Mn = 0.9 Fy Zx (F2-1) and the ratio is M / phi Mn.",
         VerificationAnalysis::SteelDesign, &PoundInch, offStationLoad::Build,
         {Design("Moment under the load", "kip-in", offStationLoad::M / 1000, 1e-4, MemberValue::SteelMrx, 1e-3),
          Design("Unity ratio", "-", offStationLoad::M / offStationLoad::phiMn, 1e-4, MemberValue::SteelUnity)}},
        {SteelGroup, "b1_transverse_load", "B1 of a member loaded between its ends",
         "A W14X68 (Fy = 50 ksi) 240 in long, fixed at one end and pinned at the other (braced about its minor "
         "axis and in torsion at 96 in), carries 600 kips and 20 kips across at mid-length; B1 on, Cm left to the "
         "program. With a load between its ends Cm = 1.0 (AISC 360-16, A-8-4(b)); Pe1 = pi^2 EI / L^2 (A-8-5, EI* = "
         "EI) and B1 = Cm / (1 - Pr / Pe1) (A-8-3). Pc = 0.9 Fcr Ag (E3-2, strong axis), Mc = 0.9 Mp (F2-1: Lb = 96 in "
         "is below Lp = 1.76 ry sqrt(E/Fy) = 104 in), "
         "the fixed end's moment 3PL/16 = 900 kip-in, and Pr/Pc + 8/9 (B1 Mr / Mc) (H1-1a).",
         VerificationAnalysis::SteelDesign, &PoundInch, transverseB1::Build,
         {Design("B1 about x", "-", transverseB1::B1, 1e-4, MemberValue::SteelB1x),
          Design("Unity ratio (H1-1a)", "-", transverseB1::ratio, 5e-3, MemberValue::SteelUnity)}},
    };
}

}  // namespace

std::vector<VerificationCase> VerificationCases()
{
    std::vector<VerificationCase> all;
    for (CaseRow& row : CaseTable()) {
        VerificationCase c;
        c.group = row.group;
        c.name = row.name;
        c.title = row.title;
        c.description = row.description;
        c.analysis = row.analysis;
        c.unitIds = *row.units;
        c.build = [build = row.build](CMainDoc& doc) {
            CaseModel model(doc);
            build(model);
        };
        c.checks = std::move(row.checks);
        all.push_back(std::move(c));
    }
    return all;
}
