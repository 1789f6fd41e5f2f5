// The Constraint Forces table: each row is its own constraint's force (its multiplier times its
// coefficients), not the sum of every tie at the node, so that a row balances where its
// coefficients cancel and a tie that carries nothing reads 0, also under P-Delta.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/StructBuilder.h"
#include "tests/support/KnMUnits.h"

namespace {

using trelvo::test::SetKnM;

pqMultiDofConstraint Tie(int id, int node1, double coef1, int node2, double coef2) {
    pqMultiDofConstraint k;
    k.Id = id;
    k.Nodes[0] = node1;
    k.Nodes[1] = node2;
    k.Dofs[0] = k.Dofs[1] = DIR_X;
    k.Values[0] = coef1;
    k.Values[1] = coef2;
    return k;
}

// Three cantilever columns (h 4 m, EI 4e4 kN m2, Z up) with their heads 2, 3 and 5 six metres
// apart, 10 kN along X at head 2; with P-Delta 100 kN down on every head.
struct Columns {
    CpqStruct m;
    explicit Columns(bool pDelta) {
        SetKnM(m);
        m.VerticalAxis = 1;
        StructBuilder b(m);
        b.Material(1, 200e6, 0).Poisson = 0.3;
        b.Section(1, 1e4, 2e8, 2e8, 1e8);
        const int heads[3] = {2, 3, 5}, feet[3] = {1, 4, 6};
        for (int i = 0; i < 3; ++i) {
            b.Node(feet[i], 6.0 * i, 0, 0);
            b.Node(heads[i], 6.0 * i, 0, 4);
        }
        std::sort(m.Nodes.begin(), m.Nodes.end(), [](const pqNd& a, const pqNd& c) { return a.Id < c.Id; });
        for (int i = 0; i < 3; ++i) {
            b.Beam(1 + i, feet[i], heads[i]);
            b.Support(feet[i]);
        }
        b.NodalLoad("H", 2, DIR_X, 10);
        if (pDelta)
            for (int h : heads) b.NodalLoad("H", h, DIR_Z, -100);
        b.Combination("H", {{"H", 1.0}}).PDelta = pDelta ? 1 : 0;
        m.AnalysisOptions.MaximumPDeltaIterations = 50;
        m.AnalysisOptions.PDeltaToleranceInPercentage = 1e-6;
    }
};

}  // namespace

// u(2) = u(3), u(3) = u(5): each column takes a third. The lever u(3) = 2 u(5) beside a diaphragm
// of heads 2 and 3: column 5 takes 10 / 4.5 kN, which the lever's 1 : 2 brings from node 3 at
// half of it. A tie between head 2, held along X and loaded, and head 3 carries nothing.
TEST(ConstraintForces, EachRowIsItsOwnConstraintsForce) {
    const double third = 10.0 / 3, lever = 10 / 4.5;
    struct Row {
        double at1, at2;
    };
    struct Case {
        const char* name;
        void (*tie)(CpqStruct&);
        std::vector<Row> rows;
        double reaction2;  // of the support at head 2, if any
    };
    const Case cases[] = {
        {"a chain of two ties",
         [](CpqStruct& m) { m.MultiDofConstraints = {Tie(1, 2, 1, 3, 1), Tie(2, 3, 1, 5, 1)}; },
         {{-2 * third, 2 * third}, {-third, third}}, NAN},
        {"a lever beside a diaphragm",
         [](CpqStruct& m) {
             m.AnalysisOptions.ConsiderRigidDiaphragms = 1;
             m.Diaphragms = {StructBuilder::DiaphragmRecord(1, 2, 3, 3, 2)};
             m.Diaphragms[0].Type = DIAPHRAGM_XY;
             m.MultiDofConstraints = {Tie(1, 3, 1, 5, 2)};
         },
         {{-lever / 2, lever}}, NAN},
        {"an idle tie at a held head",
         [](CpqStruct& m) {
             StructBuilder(m).Support(2, "100000");
             std::sort(m.Supports.begin(), m.Supports.end(), [](const pqSupt& a, const pqSupt& b) { return a.Id < b.Id; });
             m.MultiDofConstraints = {Tie(1, 2, 1, 3, 1)};
         },
         {{0, 0}}, -10},
    };
    for (const Case& c : cases)
        for (bool pDelta : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (pDelta ? ", P-Delta" : ""));
            Columns t(pDelta);
            c.tie(t.m);
            t.m.ExecuteStatic();
            ASSERT_TRUE(t.m.HasStaticSolution());
            const pqCombResult& r = t.m.CombinationResults[0];
            ASSERT_EQ(r.ConstraintForces.size(), c.rows.size());
            for (size_t k = 0; k < c.rows.size(); ++k) {
                SCOPED_TRACE("constraint " + std::to_string(k + 1));
                EXPECT_NEAR(r.ConstraintForces[k].Forces[0], c.rows[k].at1, 1e-9);
                EXPECT_NEAR(r.ConstraintForces[k].Forces[1], c.rows[k].at2, 1e-9);
            }
            if (!std::isnan(c.reaction2)) {
                for (const pqResult6Val& s : r.SupportReactions)
                    if (s.Id == 2) {
                        EXPECT_NEAR(s.Values[0], c.reaction2, 1e-9);
                    }
            }
        }
}
