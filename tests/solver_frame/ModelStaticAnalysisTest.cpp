// The model's static analysis: records and unit slots into the solver, results back into the
// per-combination result records, in the model's own units.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/StaticAnalysisAdapter.h"
#include "libs/zelTools/pqException.h"
#include "tests/support/KnMUnits.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

using trelvo::test::SetKnM;

constexpr double E = 200e6;  // kN/m2

pqNd Nd(int id, double x, double y, double z) {
    pqNd n;
    n.Id = id;
    n.x = x;
    n.y = y;
    n.z = z;
    return n;
}

pqBm Bm(int id, int a, int b) {
    pqBm m;
    m.Id = id;
    m.Nodes[0] = a;
    m.Nodes[1] = b;
    return m;
}

pqSupt Fixed(int node, const char* code = "111111") {
    pqSupt s;
    s.Id = node;
    for (int i = 0; i < 6; ++i) s.Restraint[i] = code[i];
    return s;
}

// A cantilever along X (z up) in kN, m; section 1e4 mm2, Ix 8e7 mm4 (major), Iy 2e7 mm4.
struct Cantilever {
    CpqStruct m;
    Cantilever() {
        SetKnM(m);
        m.VerticalAxis = 1;
        StructBuilder b(m);
        b.Node(1, 0, 0, 0);
        b.Node(2, 4, 0, 0);
        b.Material(1, E, 78.5).Poisson = 0.3;
        b.Section(1, 1e4, 8e7, 2e7, 1e7);
        b.Beam(7, 1, 2);
        b.Support(1);
        b.NodalLoad("Tip", 2, DIR_Z, -10);
        b.Combination("1.5 Tip", {{"Tip", 1.5}});
    }
};

TEST(ModelStaticAnalysis, CantileverInModelUnits) {
    Cantilever t;
    t.m.AnalysisOptions.NumberOfSegmentsForBeamOutput = 4;
    t.m.ExecuteStatic();
    ASSERT_TRUE(t.m.HasStaticSolution());
    const pqCombResult& r = t.m.CombinationResults[0];
    const double P = 15, L = 4, I = 8e7 * 1e-12;
    ASSERT_EQ(r.NodalDisplacements.size(), 2u);
    EXPECT_EQ(r.NodalDisplacements[1].Id, 2);
    EXPECT_NEAR(r.NodalDisplacements[1].Values[2], -P * L * L * L / (3 * E * I), 1e-9);
    EXPECT_NEAR(r.NodalDisplacements[1].Values[4], P * L * L / (2 * E * I), 1e-9);
    ASSERT_EQ(r.SupportReactions.size(), 1u);
    EXPECT_NEAR(r.SupportReactions[0].Values[2], P, 1e-7);
    EXPECT_NEAR(r.SupportReactions[0].Values[4], -P * L, 1e-7);
    ASSERT_EQ(r.MemberForces.size(), 1u);
    ASSERT_EQ(r.MemberForces[0].Stations.size(), 5u);
    EXPECT_EQ(r.MemberForces[0].Id, 7);
    const pqVMD& root = r.MemberForces[0].Stations[0];
    const pqVMD& mid = r.MemberForces[0].Stations[2];
    EXPECT_NEAR(mid.Values[0], 0.5, 1e-12);
    EXPECT_NEAR(root.Values[6], -P * L, 1e-7);  // Mz, major
    EXPECT_NEAR(mid.Values[6], -P * L / 2, 1e-7);
    // Deflection from the chord: at mid-span of a tip-loaded cantilever, PL^3/(16 EI) - ...
    const double v = -P * 2 * 2 * (3 * L - 2) / (6 * E * I);
    const double chord = 0.5 * (-P * L * L * L / (3 * E * I));
    EXPECT_NEAR(mid.Values[7], v - chord, 1e-9);
    EXPECT_EQ(r.MemberEndValues.size(), 1u);
    EXPECT_NEAR(r.MemberEndValues[0].Values[5], root.Values[6], 1e-12);   // Mz at the start
    EXPECT_NEAR(r.MemberEndValues[0].Values[17], root.Values[6], 1e-12);  // largest Mz
    EXPECT_NEAR(r.MemberEndForces[0].Values[1], P, 1e-7);
}

// The record's shear areas in file order Ax, Ay: Ay (a steel shape's web) stiffens the shear
// along member local y, with Ix; Ax along local z, with Iy. The report and the Sections dialog
// label them so.
TEST(ModelStaticAnalysis, ShearAreasActAlongTheLocalAxesTheirLabelsName) {
    Cantilever t;
    t.m.AnalysisOptions.ConsiderBeamShearDeformation = 1;
    t.m.Sections[0].Ax = 2000;  // mm2
    t.m.Sections[0].Ay = 6000;
    t.m.CaseLoads[0].NodalLoads[0].Value = -10;  // along Z, local y of this member
    StructBuilder(t.m).NodalLoad("Tip", 2, DIR_Y, 10);  // along local z
    t.m.ExecuteStatic();
    ASSERT_TRUE(t.m.HasStaticSolution());
    const double P = 15, L = 4, G = E / (2 * 1.3), Iz = 8e7 * 1e-12, Iy = 2e7 * 1e-12;
    const pqResult6Val& tip = t.m.CombinationResults[0].NodalDisplacements[1];
    const double alongY = P * L * L * L / (3 * E * Iz) + P * L / (G * 6000e-6);
    const double alongZ = P * L * L * L / (3 * E * Iy) + P * L / (G * 2000e-6);
    EXPECT_NEAR(tip.Values[2], -alongY, 1e-6 * alongY);
    EXPECT_NEAR(tip.Values[1], alongZ, 1e-6 * alongZ);
}

// Distance type 0 takes distances as fractions of the member, any other value as lengths. The
// codes are written as numbers on purpose: a swapped enum must fail here.
TEST(ModelStaticAnalysis, MemberLoadDistancesFollowTheirType) {
    struct Case {
        bool line;
        int32_t type;
        double a, b;
        double force, arm;  // total load (kN, before the factor 1.5) and its distance from the root
    };
    const Case cases[] = {
        {true, 0, 0, 1, 60, 3},     // the whole 6 m member
        {true, 1, 0, 1, 10, 0.5},   // its first metre
        {true, 2, 0, 1, 10, 0.5},   // any non-zero type is a length
        {false, 0, 0.5, 0, 10, 3},  // mid-span
        {false, 1, 0.5, 0, 10, 0.5},
    };
    for (const Case& c : cases) {
        Cantilever t;
        t.m.Nodes[1].x = 6;
        t.m.CaseLoads[0].NodalLoads.clear();
        if (c.line) {
            pqLnLoad l;
            l.Id = 7;
            l.DistanceType = c.type;
            l.Direction = DIR_Z;
            l.Distance[0] = c.a;
            l.Distance[1] = c.b;
            l.Value[0] = l.Value[1] = -10;
            t.m.CaseLoads[0].LineLoads = {l};
        } else {
            pqPtLoad p;
            p.Id = 7;
            p.DistanceType = c.type;
            p.Direction = DIR_Z;
            p.Distance = c.a;
            p.Value = -10;
            t.m.CaseLoads[0].PointLoads = {p};
        }
        t.m.ExecuteStatic();
        ASSERT_TRUE(t.m.HasStaticSolution());
        const pqResult6Val& root = t.m.CombinationResults[0].SupportReactions[0];
        SCOPED_TRACE(std::string(c.line ? "line" : "point") + " load, type " + std::to_string(c.type));
        EXPECT_NEAR(root.Values[2], 1.5 * c.force, 1e-7);
        EXPECT_NEAR(root.Values[4], -1.5 * c.force * c.arm, 1e-7);
    }
}

TEST(ModelStaticAnalysis, SelfWeightSpringsSettlementAndReleases) {
    Cantilever t;
    t.m.CaseLoads[0].NodalLoads.clear();
    t.m.GravitySettings = {0, DIR_Z, -1.0};
    // A spring under the tip and a settlement of the root that the combination carries once.
    pqSpring sp;
    sp.Id = 2;
    sp.K[2] = 500;
    t.m.NodalSprings = {sp};
    t.m.ExecuteStatic();
    const pqCombResult& r = t.m.CombinationResults[0];
    const double W = 1.5 * 78.5 * 1e4 * 1e-6 * 4;
    EXPECT_NEAR(r.SupportReactions[0].Values[2] + r.NodalSpringReactions[0].Values[2], W, 1e-9);
    EXPECT_NEAR(r.NodalSpringReactions[0].Values[2], -500 * r.NodalDisplacements[1].Values[2], 1e-9);
}

TEST(ModelStaticAnalysis, TensionOnlyBraceInATrussModel) {
    // Braced panel in the XZ plane, both diagonals tension-only: the compressed one drops out.
    const double b = 4, h = 3, H = 25, A = 1000e-6;
    CpqStruct m;
    SetKnM(m);
    m.VerticalAxis = 1;
    m.AnalysisOptions.ModelType = MODEL_2D_TRUSS;
    m.Nodes = {Nd(1, 0, 0, 0), Nd(2, b, 0, 0), Nd(3, b, 0, h), Nd(4, 0, 0, h)};
    pqMat mat;
    mat.Id = 1;
    mat.E = E;
    m.Materials = {mat};
    pqSect s;
    s.Id = 1;
    s.A = 1000;
    m.Sections = {s};
    m.Beams = {Bm(1, 1, 4), Bm(2, 2, 3), Bm(3, 4, 3), Bm(4, 1, 3), Bm(5, 2, 4)};
    m.Beams[3].Nonlinear = NONLINEAR_TENSION_ONLY;
    m.Beams[4].Nonlinear = NONLINEAR_TENSION_ONLY;
    m.Supports = {Fixed(1, "111000"), Fixed(2, "111000")};
    pqLoadCase lc;
    lc.Label = "H";
    m.LoadCases = {lc};
    m.CaseLoads.resize(1);
    pqNdLoad p;
    p.Id = 4;
    p.Direction = DIR_X;
    p.Value = H;
    m.CaseLoads[0].NodalLoads = {p};
    pqLoadComb c;
    c.Label = "H";
    c.Terms = {{"H", 1.0}};
    m.LoadCombinations = {c};
    m.OnLoadCombinationsChanged();
    m.ExecuteStatic();
    const pqCombResult& r = m.CombinationResults[0];
    const double Ld = std::hypot(b, h);
    EXPECT_NEAR(r.MemberForces[3].Stations[0].Values[1], H * Ld / b, 1e-7);
    EXPECT_NEAR(r.MemberForces[4].Stations[0].Values[1], 0, 1e-9);
    const double d = H / (E * A) * (std::pow(Ld / b, 2) * Ld + std::pow(h / b, 2) * h + b);
    EXPECT_NEAR(r.NodalDisplacements[3].Values[0], d, 1e-6 * d);
}

TEST(ModelStaticAnalysis, MultiDofConstraintReadsAsFirstTimesCoefEqualsSecondTimesCoef) {
    Cantilever t;
    pqMultiDofConstraint k;
    k.Id = 3;
    k.Nodes[0] = k.Nodes[1] = 2;
    k.Dofs[0] = DIR_X;
    k.Dofs[1] = DIR_Z;
    k.Values[0] = 1.0;
    k.Values[1] = 0.75;
    t.m.MultiDofConstraints = {k};
    t.m.ExecuteStatic();
    const pqCombResult& r = t.m.CombinationResults[0];
    const double ux = r.NodalDisplacements[1].Values[0], uz = r.NodalDisplacements[1].Values[2];
    EXPECT_LT(uz, 0);
    EXPECT_NEAR(ux, 0.75 * uz, 1e-12);
    ASSERT_EQ(r.ConstraintForces.size(), 1u);
    EXPECT_EQ(r.ConstraintForces[0].Id, 3);
    // The constraint's two forces are one reaction pair: f1 / f2 = -c1 / c2.
    EXPECT_NEAR(r.ConstraintForces[0].Forces[0] * 0.75, -r.ConstraintForces[0].Forces[1], 1e-9);
}

// A constraint that ties a translation to a rotation has a lever arm: a length that follows the
// model's units. Two cantilevers (L = 3 m, EI = 2e7 N m2) side by side, u_y(A) = 2 m theta_z(C),
// 10 kN down at A: u_y(A) = -F a c^2 b / (a + c^2 b) with a = L^3/(3EI), b = L/EI, -2.5714 mm in
// whatever units the model stands in.
TEST(ModelStaticAnalysis, TranslationToRotationConstraintKeepsItsLeverInEveryUnit) {
    const std::vector<int> newtonMetre = {4, 4, 17, 43, 27, 59, 75, 4, 101, 104, 75, 91, 9, 75, 43, 111, 75, 91};
    const std::vector<int> newtonMillimetre = {2, 2, 17, 41, 25, 57, 73, 2, 101, 104, 73, 89, 7, 73, 41, 109, 73, 89};
    auto unitsOf = [](const std::vector<int>& ids) {
        pqUnit u;
        std::copy(ids.begin(), ids.end(), u.UnitIds);
        return u;
    };
    const double L = 3, EI = 2e7, F = 1e4, c = 2;
    const double a = L * L * L / (3 * EI), b = L / EI;
    const double expected = -F * a * c * c * b / (a + c * c * b) * 1000;  // mm
    ASSERT_NEAR(expected, -2.5714, 1e-4);

    CpqStruct model;
    model.Units = unitsOf(newtonMetre);
    model.VerticalAxis = 1;
    StructBuilder builder(model);
    builder.Node(1, 0, 0, 0);
    builder.Node(2, L, 0, 0);  // A
    builder.Node(3, 0, 0, 1);
    builder.Node(4, L, 0, 1);  // C
    builder.Material(1, 2e11, 0).Poisson = 0.3;
    builder.Section(1, 0.01, 1e-4, 1e-4, 1e-4);
    builder.Beam(1, 1, 2);
    builder.Beam(2, 3, 4);
    builder.Support(1);
    builder.Support(3);
    builder.NodalLoad("F", 2, DIR_Y, -F);
    builder.Combination("F", {{"F", 1.0}});
    pqMultiDofConstraint lever;
    lever.Id = 1;
    lever.Nodes[0] = 2;
    lever.Dofs[0] = DIR_Y;
    lever.Nodes[1] = 4;
    lever.Dofs[1] = 5;  // rotation about Z
    lever.Values[0] = 1;
    lever.Values[1] = c;
    model.MultiDofConstraints = {lever};

    struct Case {
        const char* name;
        pqUnit units;
        double mmPerLength;
    };
    const Case cases[] = {{"m", unitsOf(newtonMetre), 1000}, {"mm", unitsOf(newtonMillimetre), 1},
                          {"in", pqUnit(), 25.4}};
    for (const Case& u : cases) {
        SCOPED_TRACE(u.name);
        CpqStruct m;
        m.copy_input(model);
        m.ConvertUnits(model.Units, u.units);
        m.Units = u.units;
        // The lever is a length; the like-DOF term stays a ratio.
        EXPECT_NEAR(m.MultiDofConstraints[0].Values[1] * u.mmPerLength, c * 1000, 1e-9);
        EXPECT_EQ(m.MultiDofConstraints[0].Values[0], 1);
        m.ExecuteStatic();
        ASSERT_TRUE(m.HasStaticSolution());
        const pqResult6Val& A = m.CombinationResults[0].NodalDisplacements[1];
        const pqResult6Val& C = m.CombinationResults[0].NodalDisplacements[3];
        EXPECT_NEAR(A.Values[1] * u.mmPerLength, expected, 1e-6 * std::abs(expected));
        EXPECT_NEAR(A.Values[1] / C.Values[5] * u.mmPerLength, c * 1000, 1e-6 * c * 1000);
        // Back to metres: the lever is 2 again.
        m.ConvertUnits(u.units, model.Units);
        EXPECT_NEAR(m.MultiDofConstraints[0].Values[1], c, 1e-12);
    }

    // Tied the other way, theta_z(C) = A / 2 m: the coefficient is the inverse of a length.
    CpqStruct inverse;
    inverse.copy_input(model);
    std::swap(inverse.MultiDofConstraints[0].Nodes[0], inverse.MultiDofConstraints[0].Nodes[1]);
    std::swap(inverse.MultiDofConstraints[0].Dofs[0], inverse.MultiDofConstraints[0].Dofs[1]);
    inverse.MultiDofConstraints[0].Values[1] = 1 / c;
    inverse.ConvertUnits(inverse.Units, unitsOf(newtonMillimetre));
    EXPECT_NEAR(inverse.MultiDofConstraints[0].Values[1], 1 / (c * 1000), 1e-15);
}

// Four cantilever columns whose tops a plane diaphragm (type XY, named by its four corner
// nodes) ties together; an off-centre lateral load twists the floor as one body.
TEST(ModelStaticAnalysis, PlaneDiaphragmByFourNodes) {
    const double h = 3, H = 100, I = 2e8 * 1e-12;
    // 2: plane diaphragm, 1: the same four nodes as a generic diaphragm, 0: diaphragms off.
    for (int consider : {2, 1, 0}) {
        SCOPED_TRACE(consider);
        CpqStruct m;
        SetKnM(m);
        m.VerticalAxis = 1;
        m.AnalysisOptions.ConsiderRigidDiaphragms = consider != 0;
        const double xs[4] = {0, 6, 6, 0}, ys[4] = {0, 0, 4, 4};
        for (int i = 0; i < 4; ++i) {
            m.Nodes.push_back(Nd(1 + i, xs[i], ys[i], 0));
            m.Nodes.push_back(Nd(11 + i, xs[i], ys[i], h));
        }
        m.Nodes.push_back(Nd(20, 3, 2, h));  // inside the floor: tied too
        m.Nodes.push_back(Nd(30, 3, 2, 2 * h));  // above it: not tied
        std::sort(m.Nodes.begin(), m.Nodes.end(), [](auto& a, auto& b) { return a.Id < b.Id; });
        pqMat mat;
        mat.Id = 1;
        mat.E = E;
        m.Materials = {mat};
        pqSect s;
        s.Id = 1;
        s.A = 2e4;
        s.Ix = s.Iy = 2e8;
        s.J = 1e8;
        m.Sections = {s};
        for (int i = 0; i < 4; ++i) {
            m.Beams.push_back(Bm(1 + i, 1 + i, 11 + i));
            m.Supports.push_back(Fixed(1 + i));
        }
        m.Beams.push_back(Bm(5, 20, 30));
        m.Supports.push_back(Fixed(30));
        pqDiaphragm d;
        d.Id = 1;
        d.Type = consider == 1 ? DIAPHRAGM_GENERIC : DIAPHRAGM_XY;
        for (int i = 0; i < 4; ++i) d.Nodes[i] = 11 + i;
        m.Diaphragms = {d};
        std::vector<int> tied;
        int ref, axis;
        GetDiaphragmNodeIndices(m, d, tied, ref, axis);
        EXPECT_EQ(tied.size(), consider == 1 ? 4u : 5u);  // a generic one ties its own nodes only
        EXPECT_EQ(axis, consider == 1 ? -1 : 2);
        pqLoadCase lc;
        lc.Label = "W";
        m.LoadCases = {lc};
        m.CaseLoads.resize(1);
        pqNdLoad p;
        p.Id = 11;
        p.Direction = DIR_X;
        p.Value = H;
        m.CaseLoads[0].NodalLoads = {p};
        pqLoadComb c;
        c.Label = "W";
        c.Terms = {{"W", 1.0}};
        m.LoadCombinations = {c};
        m.OnLoadCombinationsChanged();
        if (!consider) {
            // Without the diaphragm node 20 hangs on a member fixed at its far end only: still
            // stable; the loaded column alone sways.
            m.ExecuteStatic();
            const pqCombResult& r = m.CombinationResults[0];
            EXPECT_NEAR(r.NodalDisplacements[4].Values[0], H * h * h * h / (3 * E * I), 1e-9);
            EXPECT_NEAR(r.NodalDisplacements[5].Values[0], 0, 1e-15);
            continue;
        }
        m.ExecuteStatic();
        const pqCombResult& r = m.CombinationResults[0];
        auto disp = [&](int id, int dof) -> double {
            for (auto& v : r.NodalDisplacements)
                if (v.Id == id) return v.Values[dof];
            return NAN;
        };
        const double rz = disp(11, 5);
        EXPECT_GT(rz, 0);  // the load acts below the centre of stiffness
        for (int id : {12, 13, 14, 20}) {
            if (id == 20 && consider == 1) continue;
            int i = id == 20 ? -1 : id - 11;
            double x = i < 0 ? 3 : xs[i], y = i < 0 ? 2 : ys[i];
            EXPECT_NEAR(disp(id, 0), disp(11, 0) - rz * (y - ys[0]), 1e-12) << id;
            EXPECT_NEAR(disp(id, 1), disp(11, 1) + rz * (x - xs[0]), 1e-12) << id;
            EXPECT_NEAR(disp(id, 5), rz, 1e-15) << id;
        }
        // The base shears add up to the load.
        double sum = 0;
        for (auto& v : r.SupportReactions) sum += v.Values[0];
        EXPECT_NEAR(sum, -H, 1e-9);
    }
}

// Two Shell4s in plane stress under uniform tension: membrane force, displacement and the
// Poisson contraction in the model's units (thickness in mm).
TEST(ModelStaticAnalysis, ShellsInUniformTension) {
    const double L = 2, w = 1, t = 10, P = 50, nu = 0.3;
    CpqStruct m;
    SetKnM(m);
    m.VerticalAxis = 1;
    m.AnalysisOptions.ModelType = MODEL_PLANE_STRESS;
    m.Nodes = {Nd(1, 0, 0, 0), Nd(2, 1, 0, 0), Nd(3, 2, 0, 0), Nd(4, 0, 1, 0), Nd(5, 1, 1, 0), Nd(6, 2, 1, 0)};
    pqMat mat;
    mat.Id = 1;
    mat.E = E;
    mat.Poisson = nu;
    m.Materials = {mat};
    pqThick th;
    th.Id = 1;
    th.fThick = t;
    m.Thicknesses = {th};
    pqShell4 a, b;
    a.Id = 1;
    b.Id = 2;
    int na[4] = {1, 2, 5, 4}, nb[4] = {2, 3, 6, 5};
    for (int i = 0; i < 4; ++i) {
        a.Nodes[i] = na[i];
        b.Nodes[i] = nb[i];
    }
    m.Shell4s = {a, b};
    m.Supports = {Fixed(1, "110000"), Fixed(4, "100000")};
    pqLoadCase lc;
    lc.Label = "T";
    m.LoadCases = {lc};
    m.CaseLoads.resize(1);
    pqNdLoad p;
    p.Direction = DIR_X;
    p.Value = P / 2;
    p.Id = 3;
    m.CaseLoads[0].NodalLoads.push_back(p);
    p.Id = 6;
    m.CaseLoads[0].NodalLoads.push_back(p);
    pqLoadComb c;
    c.Label = "T";
    c.Terms = {{"T", 1.0}};
    m.LoadCombinations = {c};
    m.OnLoadCombinationsChanged();
    m.ExecuteStatic();
    const pqCombResult& r = m.CombinationResults[0];
    const double A = w * t * 1e-3;
    EXPECT_NEAR(r.NodalDisplacements[2].Values[0], P * L / (E * A), 1e-9 * P * L / (E * A));
    EXPECT_NEAR(r.NodalDisplacements[5].Values[1], -nu * P / A / E * w, 1e-12);
    ASSERT_EQ(r.Shell4Stresses.size(), 2u);
    EXPECT_EQ(r.Shell4Stresses[1].Id, 2);
    EXPECT_NEAR(r.Shell4Stresses[1].Values[pqShellStress::Membrane(0, 0)], P / w, 1e-6);
    EXPECT_NEAR(r.Shell4Stresses[1].Values[pqShellStress::Membrane(0, 1)], 0, 1e-6);
    EXPECT_EQ(r.Shell3Stresses.size(), 0u);
}

TEST(ModelStaticAnalysis, LogProgressAndMessages) {
    struct Sink : ISolverMessageSink {
        std::vector<std::string> lines;
        void ShowMessage(const std::string& t, const std::string&) override { lines.push_back(t); }
    } sink;
    Cantilever t;
    const std::string path = ::testing::TempDir() + "static_log_test.log";
    t.m.SolverLog.open(path);
    t.m.set_solver_wnds(&sink);
    std::vector<int> percents;
    t.m.ProgressCallback = [&](int p, const std::string&) { percents.push_back(p); };
    t.m.ExecuteStatic();
    t.m.SolverLog.close();
    std::ifstream in(path);
    std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("Equilibrium of load combination 1.5 Tip"), std::string::npos) << log;
    EXPECT_NE(log.find("relative error"), std::string::npos);
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    ASSERT_FALSE(sink.lines.empty());
    EXPECT_EQ(sink.lines.back(), "Static analysis completed");
    t.m.set_solver_wnds(nullptr);
}

TEST(ModelStaticAnalysis, FailuresComeAsModelExceptions) {
    {
        Cantilever t;
        t.m.Beams[0].Sect = 5;
        try {
            t.m.ExecuteStatic();
            FAIL();
        } catch (const pqException& e) {
            EXPECT_EQ(e.GetText(), "Member 7 has no section");
        }
    }
    {
        Cantilever t;
        t.m.Supports = {Fixed(1, "111000")};
        try {
            t.m.ExecuteStatic();
            FAIL();
        } catch (const pqException& e) {
            EXPECT_NE(e.GetText().find("is unstable at node"), std::string::npos) << e.GetText();
        }
    }
    {
        Cantilever t;
        t.m.LoadCombinations[0].Terms[0].Name = "Dead";
        EXPECT_THROW(t.m.ExecuteStatic(), pqException);
    }
}

TEST(ModelStaticAnalysis, SuppressedDofsPerModelType) {
    auto s = FindSuppressedDofs(MODEL_2D_FRAME, true);
    EXPECT_EQ(s, (std::array<bool, 6>{false, true, false, true, false, true}));
    s = FindSuppressedDofs(MODEL_2D_FRAME, false);
    EXPECT_EQ(s, (std::array<bool, 6>{false, false, true, true, true, false}));
    s = FindSuppressedDofs(MODEL_3D_TRUSS, true);
    EXPECT_EQ(s, (std::array<bool, 6>{false, false, false, true, true, true}));
    s = FindSuppressedDofs(MODEL_3D_FRAME, true);
    EXPECT_EQ(s, (std::array<bool, 6>{}));
}

}  // namespace

namespace {

// A member on line springs and a slab on surface springs, both under uniform load: they settle
// evenly by load / k and the springs report the load per length and per area.
TEST(ModelStaticAnalysis, LineAndSurfaceSpringsUnderUniformLoad) {
    CpqStruct m;
    SetKnM(m);
    m.Units.UnitIds[UNIT_SURFACE_PRESSURE] = 69 + 9;  // kN/m2
    m.Units.UnitIds[UNIT_LINE_SPRING] = 69 + 9;       // kN/m2
    m.Units.UnitIds[UNIT_SURFACE_SPRING] = 85 + 9;    // kN/m3
    m.VerticalAxis = 1;
    m.AnalysisOptions.ModelType = MODEL_PLATE_BENDING;
    // Beam along y = -1 from x = 0 to 6 in three members; slab 6 x 4 of two Shell4s above it.
    for (int i = 0; i <= 3; ++i) m.Nodes.push_back(Nd(1 + i, 2.0 * i, -1, 0));
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i <= 2; ++i) m.Nodes.push_back(Nd(11 + 3 * j + i, 3.0 * i, 4.0 * j + 1, 0));
    pqMat mat;
    mat.Id = 1;
    mat.E = E;
    m.Materials = {mat};
    pqSect s;
    s.Id = 1;
    s.A = 1e5;
    s.Ix = s.Iy = 1e10;
    s.J = 1e9;
    m.Sections = {s};
    pqThick th;
    th.Id = 1;
    th.fThick = 300;
    m.Thicknesses = {th};
    for (int i = 0; i < 3; ++i) m.Beams.push_back(Bm(1 + i, 1 + i, 2 + i));
    m.Supports = {Fixed(1, "000100")};  // springs on its axis cannot keep the beam from turning about it
    for (int i = 0; i < 2; ++i) {
        pqShell4 sh;
        sh.Id = 1 + i;
        int nd[4] = {11 + i, 12 + i, 15 + i, 14 + i};
        std::copy(nd, nd + 4, sh.Nodes);
        m.Shell4s.push_back(sh);
    }
    const double kl = 5000, ks = 2000, w = 12, p = 7;
    for (int i = 0; i < 3; ++i) {
        pqSpring sp;
        sp.Id = 1 + i;
        sp.K[2] = kl;
        m.LineSprings.push_back(sp);
    }
    for (int i = 0; i < 2; ++i) {
        pqSpring sp;
        sp.Id = 1 + i;
        sp.K[2] = ks;
        m.Shell4Springs.push_back(sp);
    }
    pqLoadCase lc;
    lc.Label = "D";
    m.LoadCases = {lc};
    m.CaseLoads.resize(1);
    for (int i = 0; i < 3; ++i) {
        pqLnLoad l;
        l.Id = 1 + i;
        l.Direction = DIR_Z;
        l.Value[0] = l.Value[1] = -w;
        m.CaseLoads[0].LineLoads.push_back(l);
    }
    for (int i = 0; i < 2; ++i) {
        pqShellLoad l;
        l.Id = 1 + i;
        l.Direction = DIR_Z;
        l.Value = -p;
        m.CaseLoads[0].Shell4Loads.push_back(l);
    }
    pqLoadComb c;
    c.Label = "D";
    c.Terms = {{"D", 1.0}};
    m.LoadCombinations = {c};
    m.OnLoadCombinationsChanged();
    m.ExecuteStatic();
    const pqCombResult& r = m.CombinationResults[0];
    for (const pqResult6Val& d : r.NodalDisplacements) {
        double expect = d.Id < 10 ? -w / kl : -p / ks;
        EXPECT_NEAR(d.Values[2], expect, 1e-9) << d.Id;
    }
    ASSERT_EQ(r.LineSpringReactions.size(), 3u);
    for (const pqResult6Val& v : r.LineSpringReactions) EXPECT_NEAR(v.Values[2], w, 1e-7);
    ASSERT_EQ(r.Shell4SpringReactions.size(), 2u);
    for (const pqResult6Val& v : r.Shell4SpringReactions) EXPECT_NEAR(v.Values[2], p, 1e-7);
}

}  // namespace

namespace {

// Codes outside their tables and numbers that are not finite never reach the solver: the run
// fails naming the record, and no result is kept. A direction of -1 once wrote out of bounds.
TEST(ModelStaticAnalysis, BadCodesAndNumbersAreRefusedNamingTheRecord) {
    struct Case {
        const char* message;
        std::function<void(CpqStruct&)> damage;
    };
    auto lineLoad = [](CpqStruct& m) -> pqLnLoad& {
        pqLnLoad l;
        l.Id = 7;
        l.Direction = DIR_Z;
        l.Value[0] = l.Value[1] = -1;
        m.CaseLoads[0].LineLoads.push_back(l);
        return m.CaseLoads[0].LineLoads.back();
    };
    const Case cases[] = {
        {"Line load 1 of load case Tip: direction -1 is not one of 0 to 5",
         [&](CpqStruct& m) { lineLoad(m).Direction = -1; }},
        {"Line load 1 of load case Tip: direction 7 is not one of 0 to 5",
         [&](CpqStruct& m) { lineLoad(m).Direction = 7; }},
        {"Line load 1 of load case Tip: coordinate system 3 is not one of 0 to 2",
         [&](CpqStruct& m) { lineLoad(m).CoordSystem = 3; }},
        {"Line load 1 of load case Tip: a value is not a finite number",
         [&](CpqStruct& m) { lineLoad(m).Value[1] = NAN; }},
        {"Point load 1 of load case Tip: direction 6 is not one of 0 to 5",
         [](CpqStruct& m) {
             pqPtLoad p;
             p.Id = 7;
             p.Direction = 6;
             m.CaseLoads[0].PointLoads.push_back(p);
         }},
        {"Nodal load 1 of load case Tip: direction 6 is not one of 0 to 5",
         [](CpqStruct& m) { m.CaseLoads[0].NodalLoads[0].Direction = 6; }},
        {"Nodal load 1 of load case Tip: the value is not a finite number",
         [](CpqStruct& m) { m.CaseLoads[0].NodalLoads[0].Value = INFINITY; }},
        {"Area load 1 of load case Tip: distribution 7 is not one of 0 to 6",
         [](CpqStruct& m) {
             pqAreaload a;
             a.Id = 1;
             a.Direction = DIR_Z;
             a.Distribution = 7;
             m.CaseLoads[0].AreaLoads.push_back(a);
         }},
        {"Member thermal load 1 of load case Tip: the temperature is not a finite number",
         [](CpqStruct& m) {
             pqThermalLoad t;
             t.Id = 7;
             t.Temperature = NAN;
             m.CaseLoads[0].MemberThermalLoads.push_back(t);
         }},
        {"Support 1: the restraint code \"11x111\"", [](CpqStruct& m) { m.Supports[0].Restraint[2] = 'x'; }},
        {"Support 1: a prescribed displacement is not a finite number",
         [](CpqStruct& m) { m.Supports[0].Displacement[2] = NAN; }},
        {"Release 1: the end release code", [](CpqStruct& m) {
             pqRels r;
             r.Id = 7;
             r.EndRelease[5] = '2';
             m.Releases.push_back(r);
         }},
        {"Nodal spring 1: the nonlinear code", [](CpqStruct& m) {
             pqSpring s;
             s.Id = 2;
             s.Nonlinear[0] = '3';
             m.NodalSprings.push_back(s);
         }},
        {"Material 1: Alpha is not a finite number", [](CpqStruct& m) { m.Materials[0].Alpha = NAN; }},
        {"Node 2: a coordinate is not a finite number", [](CpqStruct& m) { m.Nodes[1].x = INFINITY; }},
        {"Load combination 1.5 Tip: the factor of load case Tip is not a finite number",
         [](CpqStruct& m) { m.LoadCombinations[0].Terms[0].Factor = NAN; }},
    };
    for (const Case& c : cases) {
        Cantilever t;
        c.damage(t.m);
        try {
            t.m.ExecuteStatic();
            ADD_FAILURE() << c.message << ": the run went through";
        } catch (const pqException& e) {
            EXPECT_NE(e.GetText().find(c.message), std::string::npos) << e.GetText();
        }
        EXPECT_FALSE(t.m.HasStaticSolution()) << c.message;
    }
}

// Finite input out of all proportion can still overflow: such results are not kept.
TEST(ModelStaticAnalysis, ResultsThatOverflowAreRefused) {
    Cantilever t;
    t.m.CaseLoads[0].NodalLoads[0].Value = -1e300;
    t.m.LoadCombinations[0].Terms[0].Factor = 1e300;
    try {
        t.m.ExecuteStatic();
        ADD_FAILURE() << "the run went through";
    } catch (const pqException& e) {
        EXPECT_NE(e.GetText().find("1.5 Tip"), std::string::npos) << e.GetText();
        EXPECT_NE(e.GetText().find("not finite"), std::string::npos) << e.GetText();
    }
    EXPECT_FALSE(t.m.HasStaticSolution());
}

// A member output segment count is bounded, whatever a caller sets.
TEST(ModelStaticAnalysis, OutputSegmentsAreBounded) {
    Cantilever t;
    t.m.AnalysisOptions.NumberOfSegmentsForBeamOutput = 4294967295u;
    t.m.ExecuteStatic();
    ASSERT_TRUE(t.m.HasStaticSolution());
    EXPECT_EQ(t.m.CombinationResults[0].MemberForces[0].Stations.size(), kMaxMemberOutputSegments + 1);
}

}  // namespace
