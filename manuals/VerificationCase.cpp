#include "manuals/VerificationCase.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "document/CMainDoc.h"

namespace {

using Source = VerificationCheck::Source;
constexpr double Pi = std::numbers::pi;
constexpr double Gravity = 9.80665;  // m/s^2

// m, kN, kN-m, kN/m^2 and the like; displacements in m.
const std::vector<int> KilonewtonMetre = {4, 4, 18, 46, 30, 62, 78, 4, 101, 104, 78, 94, 9, 78, 46, 114, 78, 94};
// in, lb, lb-in and the like; displacements in in.
const std::vector<int> PoundInch = {0, 0, 15, 37, 21, 53, 69, 0, 101, 103, 69, 85, 5, 69, 37, 105, 69, 85};
// ft, lb, lb-ft, lb/ft^2 and the like; displacements in ft.
const std::vector<int> PoundFoot = {1, 1, 15, 38, 22, 54, 70, 1, 101, 103, 70, 86, 6, 70, 38, 106, 70, 86};

// The first material, section and thickness of the emptied document, given the case's values.
struct Model {
    CMainDoc& doc;

    void Material(double E, double poisson, double weightDensity)
    {
        pqMat& m = doc.Materials.front();
        m.E = E;
        m.Poisson = poisson;
        m.Density = weightDensity;
    }
    // Bending about both axes alike, so that a member's orientation does not matter. The first
    // section replaces the default one.
    int Section(double A, double I, double J = 0)
    {
        pqSect s = doc.Sections.front();
        if (!sectionsSet)
            doc.Sections.clear();
        sectionsSet = true;
        s.Id = static_cast<int>(doc.Sections.size()) + 1;
        s.A = A;
        s.Ix = s.Iy = I;
        s.J = J > 0 ? J : 2 * I;
        s.Ax = s.Ay = 0;
        doc.Sections.push_back(s);
        return s.Id;
    }
    // The members' own weight, downwards: their mass in a frequency analysis.
    void SelfWeight() { doc.GravitySettings = {0, DIR_Z, -1.0}; }
    void Thickness(double t) { doc.Thicknesses.front().fThick = t; }
    void Node(int id, double x, double y, double z)
    {
        pqNd n;
        n.Id = id;
        n.x = x;
        n.y = y;
        n.z = z;
        doc.Nodes.push_back(n);
    }
    void Member(int id, int n1, int n2, int section = 1)
    {
        pqBm b;
        b.Id = id;
        b.Nodes[0] = n1;
        b.Nodes[1] = n2;
        b.Sect = section;
        doc.Beams.push_back(b);
    }
    // count members in a straight line from the origin to (x, y, z): nodes 1 to count + 1,
    // member i from node i to node i + 1.
    void StraightMembers(int count, double x, double y, double z)
    {
        for (int i = 0; i <= count; ++i)
            Node(i + 1, x * i / count, y * i / count, z * i / count);
        for (int i = 1; i <= count; ++i)
            Member(i, i, i + 1);
    }
    void Shell(int id, int n1, int n2, int n3, int n4)
    {
        pqShell4 s;
        s.Id = id;
        s.Nodes[0] = n1;
        s.Nodes[1] = n2;
        s.Nodes[2] = n3;
        s.Nodes[3] = n4;
        doc.Shell4s.push_back(s);
    }
    void Support(int node, const char* restraint)
    {
        pqSupt s;
        s.Id = node;
        std::snprintf(s.Restraint, sizeof s.Restraint, "%s", restraint);
        doc.Supports.push_back(s);
    }
    void NodalLoad(int node, int direction, double value)
    {
        pqNdLoad l;
        l.Id = node;
        l.Direction = direction;
        l.Value = value;
        doc.CaseLoads.front().NodalLoads.push_back(l);
    }
    void LineLoad(int member, int direction, double value)
    {
        pqLnLoad l;
        l.Id = member;
        l.CoordSystem = COORD_GLOBAL;
        l.DistanceType = DISTANCE_RELATIVE;
        l.Direction = direction;
        l.Value[0] = l.Value[1] = value;
        doc.CaseLoads.front().LineLoads.push_back(l);
    }
    void SurfaceLoad(int shell, int direction, double value)
    {
        pqShellLoad l;
        l.Id = shell;
        l.CoordSystem = COORD_GLOBAL;
        l.Direction = direction;
        l.Value = value;
        doc.CaseLoads.front().Shell4Loads.push_back(l);
    }
    void Brick(int id, const int (&nodes)[8])
    {
        pqBrick b;
        b.Id = id;
        for (int k = 0; k < 8; ++k)
            b.Nodes[k] = nodes[k];
        doc.Bricks.push_back(b);
    }
    void Mass(int node, int direction, double value)
    {
        pqNdLoad m;
        m.Id = node;
        m.Direction = direction;
        m.Value = value;
        doc.Masses.push_back(m);
    }
    bool sectionsSet = false;
};

// Node ids of a grid of (nx + 1) x (ny + 1) nodes, row by row from 1.
int GridNode(int i, int j, int nx)
{
    return j * (nx + 1) + i + 1;
}

VerificationCase Frame(const char* name, const char* title, const char* description, std::function<void(Model&)> build,
                       std::vector<VerificationCheck> checks)
{
    VerificationCase c;
    c.group = "Frames: closed-form solutions";
    c.name = name;
    c.title = title;
    c.description = description;
    c.unitIds = KilonewtonMetre;
    c.build = [build](CMainDoc& doc) {
        Model m {doc};
        m.Material(200e6, 0.3, 0);
        build(m);
    };
    c.checks = std::move(checks);
    return c;
}

constexpr double E = 200e6;  // kN/m^2

std::vector<VerificationCase> Frames()
{
    std::vector<VerificationCase> out;
    {
        const double L = 3, I = 1e-4, P = 10;
        out.push_back(Frame("cantilever", "Cantilever with a tip load",
                            "A 3 m cantilever (E = 200 GPa, I = 1e-4 m^4) in six members carries 10 kN at its tip. "
                            "Tip deflection PL^3/(3EI); support reaction P and moment PL.",
                            [=](Model& m) {
                                m.Section(0.01, I);
                                m.StraightMembers(6, L, 0, 0);
                                m.Support(1, "111111");
                                m.NodalLoad(7, DIR_Z, -P);
                            },
                            {{"Tip deflection", "m", -P * L * L * L / (3 * E * I), 1e-4, Source::Displacement, 7, 2},
                             {"Support reaction", "kN", P, 1e-4, Source::Reaction, 1, 2, true},
                             {"Support moment", "kN-m", P * L, 1e-4, Source::Reaction, 1, 4, true}}));
    }
    {
        const double L = 6, I = 1e-4, w = 10;
        out.push_back(
            Frame("fixed_fixed", "Fixed-fixed beam under a uniform load",
                  "A 6 m beam fixed at both ends, in eight members, carries 10 kN/m. Midspan deflection "
                  "wL^4/(384EI); end moment wL^2/12 and end shear wL/2.",
                  [=](Model& m) {
                      m.Section(0.01, I);
                      m.StraightMembers(8, L, 0, 0);
                      for (int i = 1; i <= 8; ++i)
                          m.LineLoad(i, DIR_Z, -w);
                      m.Support(1, "111111");
                      m.Support(9, "111111");
                  },
                  {{"Midspan deflection", "m", -w * std::pow(L, 4) / (384 * E * I), 1e-4, Source::Displacement, 5, 2},
                   {"End moment", "kN-m", w * L * L / 12, 1e-4, Source::Reaction, 1, 4, true},
                   {"End shear", "kN", w * L / 2, 1e-4, Source::Reaction, 1, 2, true}}));
    }
    {
        const double h = 4, span = 6, I = 1e-4, H = 20;
        out.push_back(Frame("portal", "Portal frame with a stiff beam",
                            "Two 4 m columns fixed at their feet (I = 1e-4 m^4) carry a beam 10^4 times stiffer; 20 kN "
                            "acts sideways at the top. Sway H h^3/(24EI); each foot takes H/2 and a moment H h/4.",
                            [=](Model& m) {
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
                                m.NodalLoad(2, DIR_X, H);
                            },
                            {{"Sway", "m", H * h * h * h / (24 * E * I), 2e-3, Source::Displacement, 2, 0},
                             {"Foot shear", "kN", H / 2, 2e-3, Source::Reaction, 1, 0, true},
                             {"Foot moment", "kN-m", H * h / 4, 5e-3, Source::Reaction, 1, 4, true}}));
    }
    {
        const double a = 3, A = 1e-3, P = 100, L = a * std::sqrt(2.0);
        VerificationCase c =
            Frame("truss", "Two-bar truss",
                  "Two bars at 45 degrees (A = 1000 mm^2, 4.243 m long) meet at an apex loaded by 100 kN. "
                  "Apex deflection PL/(2EA cos^2 45); each support takes P/2 upwards.",
                  [=](Model& m) {
                      m.doc.AnalysisOptions.ModelType = MODEL_3D_TRUSS;
                      m.Section(A, 1e-8);
                      m.Node(1, 0, 0, 0);
                      m.Node(2, a, 0, a);
                      m.Node(3, 2 * a, 0, 0);
                      m.Member(1, 1, 2);
                      m.Member(2, 3, 2);
                      m.Support(1, "111000");
                      m.Support(3, "111000");
                      m.Support(2, "010000");
                      m.NodalLoad(2, DIR_Z, -P);
                  },
                  {{"Apex deflection", "m", -P * L / (2 * E * A * 0.5), 1e-4, Source::Displacement, 2, 2},
                   {"Support reaction", "kN", P / 2, 1e-4, Source::Reaction, 1, 2, true}});
        out.push_back(std::move(c));
    }
    {
        const double h = 5, I = 1e-4, P = 500, H = 5;
        const double k = std::sqrt(P / (E * I));
        const double exact = H / (P * k) * (std::tan(k * h) - k * h);
        VerificationCase c = Frame("p_delta", "P-Delta: cantilever column",
                                   "A 5 m cantilever column (I = 1e-4 m^4) carries 500 kN down (a quarter of its "
                                   "buckling load) and 5 kN sideways, in ten members, with P-Delta. Tip sway "
                                   "H/(Pk) (tan kh - kh), k = sqrt(P/EI).",
                                   [=](Model& m) {
                                       m.doc.AnalysisOptions.MaximumPDeltaIterations = 50;
                                       m.doc.AnalysisOptions.PDeltaToleranceInPercentage = 0.01;
                                       m.doc.LoadCombinations.front().PDelta = 1;
                                       m.Section(0.01, I);
                                       m.StraightMembers(10, 0, 0, h);
                                       m.Support(1, "111111");
                                       m.NodalLoad(11, DIR_Z, -P);
                                       m.NodalLoad(11, DIR_X, H);
                                   },
                                   {{"Tip sway", "m", exact, 0.02, Source::Displacement, 11, 0},
                                    {"Base moment", "kN-m", H * h + P * exact, 0.02, Source::Reaction, 1, 4, true}});
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<VerificationCase> Shells()
{
    std::vector<VerificationCase> out;
    {
        const double a = 2, t = 0.02, nu = 0.3, q = 10;
        const int n = 8;
        const double D = E * t * t * t / (12 * (1 - nu * nu));
        VerificationCase c;
        c.group = "Plates and shells: benchmarks";
        c.name = "timoshenko_plate";
        c.title = "Simply supported square plate (Timoshenko)";
        c.description = "A 2 m square plate 20 mm thick (E = 200 GPa, nu = 0.3), simply supported on its four edges, "
                        "carries 10 kN/m^2; 8 x 8 Shell4s. Centre deflection 0.00406 q a^4/D (Timoshenko and "
                        "Woinowsky-Krieger, Theory of Plates and Shells, table 8).";
        c.unitIds = KilonewtonMetre;
        c.build = [=](CMainDoc& doc) {
            Model m {doc};
            m.Material(E, nu, 0);
            m.Thickness(t);
            for (int j = 0; j <= n; ++j)
                for (int i = 0; i <= n; ++i) {
                    const int id = GridNode(i, j, n);
                    m.Node(id, a * i / n, a * j / n, 0);
                    const bool edge = i == 0 || j == 0 || i == n || j == n;
                    if (id == GridNode(0, 0, n))
                        m.Support(id, "111000");
                    else if (id == GridNode(n, 0, n))
                        m.Support(id, "011000");
                    else if (edge)
                        m.Support(id, "001000");
                }
            int e = 0;
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    m.Shell(++e, GridNode(i, j, n), GridNode(i + 1, j, n), GridNode(i + 1, j + 1, n),
                            GridNode(i, j + 1, n));
                    m.SurfaceLoad(e, DIR_Z, -q);
                }
        };
        c.checks = {{"Centre deflection", "m", -0.00406 * q * std::pow(a, 4) / D, 0.03, Source::Displacement,
                     GridNode(n / 2, n / 2, n), 2}};
        out.push_back(std::move(c));
    }
    {
        // Axis along x; the quarter between the end diaphragm (x = 0) and midspan (x = 25 ft), from
        // the crown (angle 0) to the free edge (40 degrees).
        const double R = 25, half = 25, t = 0.25, q = 90;
        const int nx = 6, na = 6;
        VerificationCase c;
        c.group = "Plates and shells: benchmarks";
        c.name = "scordelis_lo";
        c.title = "Scordelis-Lo roof";
        c.description = "A cylindrical roof (radius 25 ft, length 50 ft, 80 degrees of arc, 0.25 ft thick, E = 4.32e8 "
                        "lb/ft^2, nu = 0) on end diaphragms carries its own weight of 90 lb/ft^2; a quarter in 6 x 6 "
                        "Shell4s. Vertical deflection at the middle of the free edge 0.3024 ft (MacNeal and Harder, "
                        "A proposed standard set of problems to test finite element accuracy, 1985).";
        c.unitIds = PoundFoot;
        c.build = [=](CMainDoc& doc) {
            Model m {doc};
            m.Material(4.32e8, 0, 0);
            m.Thickness(t);
            for (int j = 0; j <= na; ++j)
                for (int i = 0; i <= nx; ++i) {
                    const double phi = 40.0 * Pi / 180 * j / na;
                    const int id = GridNode(i, j, nx);
                    m.Node(id, half * i / nx, R * std::sin(phi), R * std::cos(phi));
                    // Diaphragm: held across the section; midspan and crown: symmetry.
                    char code[7] = "000000";
                    if (i == 0)
                        code[1] = code[2] = code[3] = '1';
                    if (i == nx)
                        code[0] = code[4] = code[5] = '1';
                    if (j == 0)
                        code[1] = code[3] = code[5] = '1';
                    if (std::string(code) != "000000")
                        m.Support(id, code);
                }
            int e = 0;
            for (int j = 0; j < na; ++j)
                for (int i = 0; i < nx; ++i) {
                    m.Shell(++e, GridNode(i, j, nx), GridNode(i + 1, j, nx), GridNode(i + 1, j + 1, nx),
                            GridNode(i, j + 1, nx));
                    m.SurfaceLoad(e, DIR_Z, -q);
                }
        };
        c.checks = {
            {"Free-edge midspan deflection", "ft", -0.3024, 0.05, Source::Displacement, GridNode(nx, na, nx), 2}};
        out.push_back(std::move(c));
    }
    {
        // A quarter of the ring between the ellipses x^2/4 + y^2 = 1 and x^2/3.25^2 + y^2/2.75^2 =
        // 1, meshed along rays of equal parametric angle; D = (2, 0) is node 1.
        const double t = 0.1, p = 10e3;  // m, kN/m^2
        const int nr = 8, na = 16;
        VerificationCase c;
        c.group = "Plates and shells: benchmarks";
        c.name = "nafems_le1";
        c.title = "NAFEMS LE1: elliptic membrane";
        c.description = "A quarter of an elliptic ring 0.1 m thick (E = 210 GPa, nu = 0.3) in plane stress under an "
                        "outward pressure of 10 MPa on its outer edge, in 8 x 16 Shell4s. Hoop stress at D (2, 0) "
                        "92.7 MPa (NAFEMS, The standard NAFEMS benchmarks, test LE1).";
        c.unitIds = KilonewtonMetre;
        c.build = [=](CMainDoc& doc) {
            Model m {doc};
            m.Material(210e6, 0.3, 0);
            m.Thickness(t);
            auto at = [&](int i, int j, double* x, double* y) {
                const double phi = Pi / 2 * j / na, r = double(i) / nr;
                *x = (1 - r) * 2 * std::cos(phi) + r * 3.25 * std::cos(phi);
                *y = (1 - r) * std::sin(phi) + r * 2.75 * std::sin(phi);
            };
            for (int j = 0; j <= na; ++j)
                for (int i = 0; i <= nr; ++i) {
                    double x, y;
                    at(i, j, &x, &y);
                    const int id = GridNode(i, j, nr);
                    m.Node(id, x, y, 0);
                    // In its plane only; the two cuts are planes of symmetry.
                    m.Support(id, j == 0 ? "011110" : j == na ? "101110" : "001110");
                }
            int e = 0;
            for (int j = 0; j < na; ++j)
                for (int i = 0; i < nr; ++i)
                    m.Shell(++e, GridNode(i, j, nr), GridNode(i + 1, j, nr), GridNode(i + 1, j + 1, nr),
                            GridNode(i, j + 1, nr));
            // The pressure on each piece of the outer edge, half to each of its ends.
            std::vector<double> fx(na + 1, 0.0), fy(na + 1, 0.0);
            for (int j = 0; j < na; ++j) {
                double x0, y0, x1, y1;
                at(nr, j, &x0, &y0);
                at(nr, j + 1, &x1, &y1);
                for (int k : {j, j + 1}) {
                    fx[k] += p * t * (y1 - y0) / 2;
                    fy[k] += p * t * (x0 - x1) / 2;
                }
            }
            for (int k = 0; k <= na; ++k) {
                m.NodalLoad(GridNode(nr, k, nr), DIR_X, fx[k]);
                m.NodalLoad(GridNode(nr, k, nr), DIR_Y, fy[k]);
            }
        };
        VerificationCheck hoop {"Hoop stress at D", "MPa", 92.7, 0.05, Source::MembraneStress, 1, 1};
        hoop.point = 1;
        hoop.toUnit = 1e-3;
        c.checks = {hoop};
        out.push_back(std::move(c));
    }
    {
        // LE1's ring 0.6 m thick, from z = -0.3 to 0.3, in bricks; D = (2, 0, 0.3).
        const double h = 0.6, p = 1e3;  // m, kN/m^2
        const int nr = 6, na = 12, nz = 4;
        VerificationCase c;
        c.group = "Plates and shells: benchmarks";
        c.name = "nafems_le10";
        c.title = "NAFEMS LE10: thick plate under pressure";
        c.description =
            "The quarter of an elliptic ring of LE1, 0.6 m thick (E = 210 GPa, nu = 0.3), held at its outer "
            "face in x and y and at that face's mid-line in z, carries 1 MPa on its top face; 6 x 12 x 4 "
            "bricks. Stress syy at D (2, 0, 0.3) -5.38 MPa (NAFEMS, The standard NAFEMS benchmarks, test "
            "LE10).";
        c.unitIds = KilonewtonMetre;
        auto at = [=](int i, int j, double* x, double* y) {
            const double phi = Pi / 2 * j / na, r = double(i) / nr;
            *x = (1 - r) * 2 * std::cos(phi) + r * 3.25 * std::cos(phi);
            *y = (1 - r) * std::sin(phi) + r * 2.75 * std::sin(phi);
        };
        auto id = [=](int i, int j, int k) { return (k * (na + 1) + j) * (nr + 1) + i + 1; };
        c.build = [=](CMainDoc& doc) {
            Model m {doc};
            doc.AnalysisOptions.ModelType = MODEL_BRICK;
            m.Material(210e6, 0.3, 0);
            for (int k = 0; k <= nz; ++k)
                for (int j = 0; j <= na; ++j)
                    for (int i = 0; i <= nr; ++i) {
                        double x, y;
                        at(i, j, &x, &y);
                        m.Node(id(i, j, k), x, y, -h / 2 + h * k / nz);
                        char code[7] = "000000";
                        if (j == 0)
                            code[1] = '1';
                        if (j == na)
                            code[0] = '1';
                        if (i == nr)
                            code[0] = code[1] = '1';
                        if (i == nr && 2 * k == nz)
                            code[2] = '1';
                        if (std::string(code) != "000000")
                            m.Support(id(i, j, k), code);
                    }
            int e = 0;
            for (int k = 0; k < nz; ++k)
                for (int j = 0; j < na; ++j)
                    for (int i = 0; i < nr; ++i) {
                        const int n[8] = {
                            id(i, j, k),     id(i + 1, j, k),     id(i + 1, j + 1, k),     id(i, j + 1, k),
                            id(i, j, k + 1), id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)};
                        m.Brick(++e, n);
                    }
            // The pressure on the top face, each face's share to its corners by 2 x 2 Gauss points.
            std::vector<double> force((nr + 1) * (na + 1), 0.0);
            const double g = 1 / std::sqrt(3.0);
            for (int j = 0; j < na; ++j)
                for (int i = 0; i < nr; ++i) {
                    double x[4], y[4];
                    at(i, j, &x[0], &y[0]);
                    at(i + 1, j, &x[1], &y[1]);
                    at(i + 1, j + 1, &x[2], &y[2]);
                    at(i, j + 1, &x[3], &y[3]);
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
                    m.NodalLoad(id(i, j, nz), DIR_Z, -force[j * (nr + 1) + i]);
        };
        // D is corner 5 (the top one above node 1) of the first brick of the top layer.
        VerificationCheck syy {"Stress syy at D",      "MPa", -5.38, 0.05, Source::BrickStress,
                               (nz - 1) * na * nr + 1, 1};
        syy.point = 5;
        syy.toUnit = 1e-3;
        c.checks = {syy};
        out.push_back(std::move(c));
    }
    {
        // Axis along x from midspan (x = 0) to the end diaphragm (x = 300 in); the octant from
        // the side (angle 0) to the loaded top (90 degrees).
        const double R = 300, half = 300, t = 3;
        const int nx = 28, na = 28;
        VerificationCase c;
        c.group = "Plates and shells: benchmarks";
        c.name = "pinched_cylinder";
        c.title = "Pinched cylinder";
        c.description =
            "A cylinder (radius 300 in, length 600 in, 3 in thick, E = 3e6 lb/in^2, nu = 0.3) closed by "
            "rigid diaphragms at its ends is pinched by two opposite loads of 1 lb at midspan; an eighth in "
            "28 x 28 Shell4s. Deflection under the load 1.8248e-5 in (MacNeal and Harder, 1985).";
        c.unitIds = PoundInch;
        c.build = [=](CMainDoc& doc) {
            Model m {doc};
            m.Material(3e6, 0.3, 0);
            m.Thickness(t);
            for (int j = 0; j <= na; ++j)
                for (int i = 0; i <= nx; ++i) {
                    const double theta = Pi / 2 * j / na;
                    const int id = GridNode(i, j, nx);
                    m.Node(id, half * i / nx, R * std::cos(theta), R * std::sin(theta));
                    // Midspan, the side and the top: symmetry; the end: the diaphragm.
                    char code[7] = "000000";
                    if (i == 0)
                        code[0] = code[4] = code[5] = '1';
                    if (j == 0)
                        code[2] = code[3] = code[4] = '1';
                    if (j == na)
                        code[1] = code[3] = code[5] = '1';
                    if (i == nx)
                        code[1] = code[2] = code[3] = '1';
                    if (std::string(code) != "000000")
                        m.Support(id, code);
                }
            int e = 0;
            for (int j = 0; j < na; ++j)
                for (int i = 0; i < nx; ++i)
                    m.Shell(++e, GridNode(i, j, nx), GridNode(i + 1, j, nx), GridNode(i + 1, j + 1, nx),
                            GridNode(i, j + 1, nx));
            m.NodalLoad(GridNode(0, na, nx), DIR_Z, -0.25);
        };
        c.checks = {
            {"Deflection under the load", "in", -1.8248e-5, 0.05, Source::Displacement, GridNode(0, na, nx), 2}};
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<VerificationCase> Frequencies()
{
    std::vector<VerificationCase> out;
    const double gamma = 78.5;  // kN/m^3
    {
        const double L = 2, A = 1e-3, I = 1e-6;
        const double mass = gamma * A / Gravity;  // per metre
        const double f = 1.875104 * 1.875104 / (2 * Pi) * std::sqrt(E * I / (mass * std::pow(L, 4)));
        VerificationCase c;
        c.group = "Frequencies: closed-form solutions";
        c.name = "cantilever_modes";
        c.title = "Cantilever beam, first mode";
        c.description = "A 2 m steel cantilever (A = 1000 mm^2, I = 1e-6 m^4, 78.5 kN/m^3) in ten members vibrates "
                        "under its own mass. First frequency (1.8751^2 / 2 pi) sqrt(EI/(m L^4)).";
        c.analysis = VerificationAnalysis::Frequency;
        c.unitIds = KilonewtonMetre;
        c.build = [=](CMainDoc& doc) {
            Model m {doc};
            m.Material(E, 0.3, gamma);
            m.SelfWeight();
            m.Section(A, I);
            m.StraightMembers(10, L, 0, 0);
            m.Support(1, "111111");
        };
        c.checks = {{"First frequency", "Hz", f, 0.01, Source::Frequency, 0, 0}};
        out.push_back(std::move(c));
    }
    {
        const double L = 4, A = 1e-3, I = 1e-6;
        const double mass = gamma * A / Gravity;
        const double f = Pi / (2 * L * L) * std::sqrt(E * I / mass);
        VerificationCase c;
        c.group = "Frequencies: closed-form solutions";
        c.name = "simple_beam_modes";
        c.title = "Simply supported beam, first mode";
        c.description = "A 4 m steel beam (A = 1000 mm^2, I = 1e-6 m^4) simply supported, in ten members. First "
                        "frequency (pi / 2L^2) sqrt(EI/m).";
        c.analysis = VerificationAnalysis::Frequency;
        c.unitIds = KilonewtonMetre;
        c.build = [=](CMainDoc& doc) {
            Model m {doc};
            m.Material(E, 0.3, gamma);
            m.SelfWeight();
            m.Section(A, I);
            m.StraightMembers(10, L, 0, 0);
            m.Support(1, "111100");
            m.Support(11, "011000");
        };
        c.checks = {{"First frequency", "Hz", f, 0.01, Source::Frequency, 0, 0}};
        out.push_back(std::move(c));
    }
    {
        const double h = 3, span = 6, I = 1e-4, mass = 10;
        const double k = 2 * 12 * E * I / (h * h * h);
        const double w1 = std::sqrt(k / mass * (3 - std::sqrt(5.0)) / 2),
                     w2 = std::sqrt(k / mass * (3 + std::sqrt(5.0)) / 2);
        VerificationCase c;
        c.group = "Frequencies: closed-form solutions";
        c.name = "shear_building";
        c.title = "Two-storey shear building";
        c.description = "Two storeys of 3 m, each on two columns (I = 1e-4 m^4) under a rigid floor of 10 t that moves "
                        "sideways only. With k = 24EI/h^3 per storey, w^2 = (k/m)(3 -/+ sqrt 5)/2.";
        c.analysis = VerificationAnalysis::Frequency;
        c.unitIds = KilonewtonMetre;
        c.build = [=](CMainDoc& doc) {
            Model m {doc};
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
        };
        c.checks = {{"First frequency", "Hz", w1 / (2 * Pi), 1e-3, Source::Frequency, 0, 0},
                    {"Second frequency", "Hz", w2 / (2 * Pi), 1e-3, Source::Frequency, 0, 1}};
        out.push_back(std::move(c));
    }
    {
        // In plane only: every node held out of its plane.
        const double s = 0.125, armLength = 5, massDensity = 8;  // t/m^3
        const int perArm = 10;
        VerificationCase c;
        c.group = "Frequencies: closed-form solutions";
        c.name = "nafems_fv2";
        c.title = "NAFEMS FV2: pin-ended double cross";
        c.description = "Eight arms of 5 m at 45 degrees (steel, 0.125 m square, 8000 kg/m^3), pinned at their ends, "
                        "vibrate in their plane; ten members per arm, 40 iteration vectors for the seven equal "
                        "frequencies. Frequencies 11.336 Hz (mode 1), 17.709 Hz "
                        "(modes 2 to 8) and 45.345 Hz (mode 9) (NAFEMS, The standard NAFEMS benchmarks, test FV2).";
        c.analysis = VerificationAnalysis::Frequency;
        c.unitIds = KilonewtonMetre;
        c.build = [=](CMainDoc& doc) {
            Model m {doc};
            m.Material(E, 0.3, massDensity * Gravity);
            m.SelfWeight();
            doc.FrequencyOptions.EigenNumber = 9;
            doc.FrequencyOptions.IterationVectors = 40;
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
        };
        c.checks = {{"Mode 1", "Hz", 11.336, 0.01, Source::Frequency, 0, 0},
                    {"Mode 2", "Hz", 17.709, 0.01, Source::Frequency, 0, 1},
                    {"Mode 8", "Hz", 17.709, 0.01, Source::Frequency, 0, 7},
                    {"Mode 9", "Hz", 45.345, 0.01, Source::Frequency, 0, 8}};
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<VerificationCase> ConcreteDesign()
{
    // A one-way strip of 35 x 2 Shell4s, simply supported at its ends, in pounds and inches.
    const double L = 144, b = 24, t = 6, q = 2, fc = 4000, fy = 60000, cover = 1;
    const int nx = 35, ny = 2;
    const double Mu = q * L * L / 8;  // per unit width
    const double d = t - cover, phi = 0.9;
    const double As = 0.85 * fc / fy * d * (1 - std::sqrt(1 - 2 * Mu / (phi * 0.85 * fc * d * d)));
    VerificationCase c;
    c.group = "Concrete design: ACI 318-19 by hand";
    c.name = "one_way_slab";
    c.title = "One-way slab, flexural reinforcement";
    c.description = "A 6 in slab spanning 12 ft between simple supports (f'c = 4000 psi, fy = 60000 psi, nu = 0, "
                    "bottom cover to the bars 1 in) carries 2 lb/in^2 (288 psf); a strip of 35 x 2 Shell4s. At midspan "
                    "Mu = qL^2/8 per unit width; with d = 5 in and phi = 0.9, As = (0.85 f'c d / fy) (1 - sqrt(1 - 2 "
                    "Mu / (phi 0.85 f'c d^2))) per unit width (ACI 318-19, 22.2), above the minimum 0.0018 t "
                    "(7.6.1.1).";
    c.analysis = VerificationAnalysis::ConcreteDesign;
    c.unitIds = PoundInch;
    c.build = [=](CMainDoc& doc) {
        Model m {doc};
        m.Material(3605000, 0, 0);
        doc.Materials.front().fc = fc;
        doc.Materials.front().fy = fy;
        doc.PlateRcCriteria.front().CoverXBottom = cover;
        m.Thickness(t);
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) {
                const int id = GridNode(i, j, nx);
                m.Node(id, L * i / nx, b * j / ny, 0);
                if (i == 0)
                    m.Support(id, j == 0 ? "111000" : "101000");
                else if (i == nx)
                    m.Support(id, j == 0 ? "011000" : "001000");
            }
        int e = 0;
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                m.Shell(++e, GridNode(i, j, nx), GridNode(i + 1, j, nx), GridNode(i + 1, j + 1, nx),
                        GridNode(i, j + 1, nx));
                m.SurfaceLoad(e, DIR_Z, -q);
            }
    };
    // The shell at midspan, whose centre lies on it.
    const int middle = (nx + 1) / 2;
    c.checks = {{"Midspan moment Mu (bottom x)", "lb-in/in", Mu, 0.01, Source::PlateMoment, middle, 0},
                {"Reinforcement As (bottom x)", "in^2/in", As, 0.01, Source::PlateSteel, middle, 0}};
    return {c};
}

}  // namespace

std::vector<VerificationCase> VerificationCases()
{
    std::vector<VerificationCase> all = Frames();
    for (auto* more : {&Shells, &Frequencies, &ConcreteDesign})
        for (VerificationCase& c : more())
            all.push_back(std::move(c));
    return all;
}
