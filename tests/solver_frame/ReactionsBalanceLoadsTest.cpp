// A reaction is the force the support exerts, also where a diaphragm or constraint brings a
// force to a held DOF: the reaction table sums to the applied loads in every load set, P-Delta
// ones included, and the constraint forces balance among themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "libs/zelFEM/AreaLoadConversion.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/CpqStructFile.h"
#include "libs/zelFEM/StaticAnalysisAdapter.h"
#include "tests/solver_frame/FrameTestModel.h"

namespace fe::test {
namespace {

// Sums of a table of nodal forces (forces, then moments about the origin).
std::array<double, 6> TableSum(const Model& m, const std::vector<double>& table) {
    std::array<double, 6> s{};
    for (size_t n = 0; n < m.nodes.size(); ++n) {
        const double* f = &table[6 * n];
        const Vec3& x = m.nodes[n].x;
        for (int c = 0; c < 3; ++c) s[c] += f[c];
        s[3] += x[1] * f[2] - x[2] * f[1] + f[3];
        s[4] += x[2] * f[0] - x[0] * f[2] + f[4];
        s[5] += x[0] * f[1] - x[1] * f[0] + f[5];
    }
    return s;
}

enum class Tie { Diaphragm, Constraint };

// The plane portal modelled in 3D (Y up): every node held out of plane, feet fixed, roof nodes
// 2 and 3 tied along X, node 3 also held along X (a braced point).
Builder BracedPortal(Tie tie, bool pDelta) {
    const double L = 6, h = 4;
    Builder t;
    t.Section(0.01, 2e-4, 2e-4, 4e-4);
    t.m.options.verticalAxis = 1;
    const int f1 = t.Node(0, 0, 0), f2 = t.Node(L, 0, 0), r2 = t.Node(0, h, 0), r3 = t.Node(L, h, 0);
    t.Member(f1, r2);
    t.Member(f2, r3);
    t.Member(r2, r3);
    t.Fix(f1);
    t.Fix(f2);
    t.Fix(r2, "001110");
    t.Fix(r3, "101110");
    if (tie == Tie::Diaphragm)
        t.m.diaphragms.push_back({1, {0, 1, 0}, r2, {r2, r3}});
    else
        t.m.constraints.push_back({1, {{r2, UX, 1.0}, {r3, UX, -1.0}}});
    t.Load(r2, UX, 10);
    if (pDelta) {
        t.Load(r2, UY, -300);
        t.Load(r3, UY, -300);
    }
    t.m.options.pDeltaTolerance = 1e-6;
    t.m.combinations.push_back({"c", {{0, 1.0}}, pDelta});
    return t;
}

}  // namespace

// The roof cannot sway: node 3's support takes all 10 kN, the tie carries them from node 2,
// and the constraint forces balance.
TEST(ReactionsBalanceLoads, BracedPointOfATiedRoofTakesTheLoad) {
    for (Tie tie : {Tie::Diaphragm, Tie::Constraint})
        for (bool pDelta : {false, true}) {
            SCOPED_TRACE(std::string(tie == Tie::Diaphragm ? "diaphragm" : "constraint") + (pDelta ? ", P-Delta" : ""));
            Builder t = BracedPortal(tie, pDelta);
            const auto r = t.Run();
            for (const LoadSetResult* c : {&r.cases[0], &r.combinations[0]}) {
                EXPECT_NEAR(Reac(*c, 3, UX), -10, 1e-9);
                EXPECT_NEAR(Reac(*c, 0, UX) + Reac(*c, 1, UX), 0, 1e-9);
                EXPECT_NEAR(c->constraintForces[6 * 2 + UX], -10, 1e-9);
                EXPECT_NEAR(c->constraintForces[6 * 3 + UX], 10, 1e-9);
                const auto sum = TableSum(t.m, c->reactions);
                EXPECT_NEAR(sum[0], -10, 1e-9);
                EXPECT_NEAR(sum[1], pDelta ? 600 : 0, 1e-9);
                if (!pDelta) EXPECT_NEAR(sum[5], 10 * 4, 1e-9);
                const auto ties = TableSum(t.m, c->constraintForces);
                for (int k = 0; k < 6; ++k) EXPECT_NEAR(ties[k], 0, 1e-9) << k;
            }
        }
}

// Node 3's support settling 2 mm along X pushes the whole roof: its reaction is what the feet
// resist, the sum nothing.
TEST(ReactionsBalanceLoads, SettlingBracedPointReadsWhatTheFeetResist) {
    for (Tie tie : {Tie::Diaphragm, Tie::Constraint}) {
        Builder t = BracedPortal(tie, false);
        t.m.loadCases[0].nodalLoads.clear();
        t.m.loadCases[0].displacements.push_back({3, UX, 0.002});
        const auto r = t.Run();
        const LoadSetResult& c = r.cases[0];
        const double feet = Reac(c, 0, UX) + Reac(c, 1, UX);
        EXPECT_GT(std::abs(feet), 1);
        EXPECT_NEAR(Reac(c, 3, UX), -feet, 1e-9 * std::abs(feet));
    }
}

// A storey of four columns under a floor diaphragm held at one column head along X and Y (a
// core), 20 kN along X at the far corner: the core takes the shear, the feet the rest.
TEST(ReactionsBalanceLoads, StoreyHeldAtItsCoreBalances) {
    for (bool pDelta : {false, true}) {
        SCOPED_TRACE(pDelta ? "P-Delta" : "linear");
        Builder t;
        t.Section(0.04, 1e-4, 1e-4, 2e-4);
        const double a = 6, b = 4, h = 3.5;
        std::vector<int> heads;
        for (auto [x, y] : {std::pair{0.0, 0.0}, std::pair{a, 0.0}, std::pair{a, b}, std::pair{0.0, b}}) {
            const int foot = t.Node(x, y, 0), head = t.Node(x, y, h);
            t.Member(foot, head);
            t.Fix(foot);
            heads.push_back(head);
        }
        t.Member(heads[0], heads[1]);
        t.Member(heads[1], heads[2]);
        t.Member(heads[2], heads[3]);
        t.Member(heads[3], heads[0]);
        t.m.diaphragms.push_back({1, {0, 0, 1}, heads[0], heads});
        t.Fix(heads[0], "110000");
        t.Load(heads[2], UX, 20);
        if (pDelta)
            for (int head : heads) t.Load(head, UZ, -500);
        t.m.options.pDeltaTolerance = 1e-6;
        t.m.combinations.push_back({"c", {{0, 1.0}}, pDelta});
        const auto r = t.Run();
        for (const LoadSetResult* c : {&r.cases[0], &r.combinations[0]}) {
            const auto sum = TableSum(t.m, c->reactions);
            EXPECT_NEAR(sum[0], -20, 1e-9);
            EXPECT_NEAR(sum[1], 0, 1e-9);
            EXPECT_GT(std::abs(Reac(*c, heads[0], UX)), 10);
            const auto ties = TableSum(t.m, c->constraintForces);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(ties[k], 0, 1e-9) << k;
        }
    }
}

// Every example and every test model with supports: in every load case and combination, as they
// stand and switched to P-Delta, the reaction table sums to the applied loads (forces along
// DOFs the model keeps; moments where no P-Delta moves the loads), and so does it with the net
// of the Constraint Forces table, each of whose rows balances where its coefficients cancel.
TEST(ReactionsBalanceLoads, EveryModelWithSupports) {
    namespace fs = std::filesystem;
    const fs::path root(TRELVO_SOURCE_DIR);
    std::vector<fs::path> files;
    for (const char* dir : {"examples", "tests/commands/fixtures", "tests/modelfile/data"})
        for (const auto& e : fs::directory_iterator(root / dir))
            if (e.path().extension() == ".trv") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    int checked = 0, tied = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        CpqStruct m;
        {
            std::ifstream in(file, std::ios::binary);
            pqModelFileExtras extras;
            pqModelFileHooks hooks;
            try {
                ReadModelFile(in, m, extras, hooks);
            } catch (const std::exception&) {
                continue;  // a file made to be refused
            }
        }
        // As a run does: area loads become line loads first.
        std::vector<std::string> problems;
        for (size_t lc = 0; lc < m.CaseLoads.size(); ++lc) ConvertAreaLoadsToLineLoads(m, static_cast<int>(lc), problems);
        CpqStruct work;
        work.copy_input(m);
        work.ConvertUnits(m.Units, pqUnit());
        StaticModelMap map;
        Model fm;
        StaticResults r;
        try {
            fm = BuildStaticModel(work, map);
            if (fm.supports.empty()) continue;
            r = StaticSolver(fm).Run();
        } catch (const std::exception&) {
            continue;  // nothing to balance in a model that does not run
        }
        tied += !fm.diaphragms.empty() || !fm.constraints.empty();
        // A constraint whose coefficients do not cancel along each DOF (u5x + u6x = 0) holds the
        // structure by itself: its net force is part of what balances the loads. Diaphragms and
        // balanced constraints bring none, and the reactions alone balance the loads.
        bool balanced = true;
        for (const Constraint& con : fm.constraints) {
            std::array<double, 6> along{};
            for (const ConstraintTerm& term : con.terms) along[term.dof] += term.coef;
            for (double a : along) balanced = balanced && std::abs(a) < 1e-12;
        }
        std::unordered_map<int, int> nodeOfId;
        for (size_t n = 0; n < fm.nodes.size(); ++n) nodeOfId[fm.nodes[n].id] = static_cast<int>(n);
        // The combinations as they stand, then every one switched to P-Delta.
        auto check = [&](StaticResults& r, const std::vector<Combination>& combinations) {
            std::vector<LoadSetResult*> sets;
            for (auto& c : r.cases) sets.push_back(&c);
            for (auto& c : r.combinations) sets.push_back(&c);
            for (size_t i = 0; i < sets.size(); ++i) {
                LoadSetResult& c = *sets[i];
                if (!c.unsolved.empty()) continue;
                SCOPED_TRACE(c.name);
                const bool pDelta = i >= r.cases.size() && combinations[i - r.cases.size()].pDelta;
                const auto sum = TableSum(fm, c.reactions);
                // Moments: a constraint between DOFs along parallel lines apart (equal UZ at two
                // nodes) holds a couple of its own too.
                const auto ties = TableSum(fm, c.constraintForces);
                double scale = 0, extent = 1;
                for (int k = 0; k < 6; ++k) scale = std::max(scale, std::abs(c.appliedSum[k]));
                for (double v : c.reactions) scale = std::max(scale, std::abs(v));
                for (const auto* part : {&c.members, &c.elements})
                    for (const ElementResult& e : *part)
                        for (double v : e.nodalForces) scale = std::max(scale, std::abs(v));
                for (const Node& n : fm.nodes)
                    for (double x : n.x) extent = std::max(extent, std::abs(x));
                const auto& held = fm.suppressedDofs;
                for (int k = 0; k < 3; ++k) {
                    if (!held[k]) {
                        EXPECT_NEAR(sum[k] + (balanced ? 0 : ties[k]), -c.appliedSum[k], 1e-9 * scale) << k;
                    }
                }
                // A moment about axis k comes of the forces along the other two.
                auto momentHeld = [&](int k) { return !held[3 + k] && !held[(k + 1) % 3] && !held[(k + 2) % 3]; };
                for (int k = 0; k < 3 && !pDelta; ++k) {
                    if (momentHeld(k)) {
                        EXPECT_NEAR(sum[3 + k] + ties[3 + k], -c.appliedSum[3 + k], 1e-9 * scale * extent) << 3 + k;
                    }
                }
                EXPECT_LT(c.equilibriumError, 1e-8);
                // The Constraint Forces table: a row whose coefficients cancel balances, and the
                // rows' net with the reactions balances the loads.
                pqCombResult table;
                StoreCombinationResult(work, fm, map, c, table);
                std::vector<double> rows(6 * fm.nodes.size(), 0.0);
                for (size_t k = 0; k < table.ConstraintForces.size(); ++k) {
                    const pqMultiDofConstraintForce& row = table.ConstraintForces[k];
                    const std::vector<ConstraintTerm>& terms = fm.constraints[k].terms;
                    if (row.Dofs[0] == row.Dofs[1] && std::abs(terms[0].coef + terms[1].coef) < 1e-12) {
                        EXPECT_NEAR(row.Forces[0] + row.Forces[1], 0, 1e-9 * scale) << "constraint " << row.Id;
                    }
                    for (int e = 0; e < 2; ++e) rows[6 * nodeOfId.at(row.Nodes[e]) + row.Dofs[e]] += row.Forces[e];
                }
                const auto net = TableSum(fm, rows);
                for (int k = 0; k < 3; ++k) {
                    if (!held[k]) {
                        EXPECT_NEAR(sum[k] + net[k], -c.appliedSum[k], 1e-9 * scale) << "rows " << k;
                    }
                }
                for (int k = 0; k < 3 && !pDelta; ++k) {
                    if (momentHeld(k)) {
                        EXPECT_NEAR(sum[3 + k] + net[3 + k], -c.appliedSum[3 + k], 1e-9 * scale * extent) << "rows " << 3 + k;
                    }
                }
                ++checked;
            }
        };
        check(r, fm.combinations);
        for (Combination& comb : fm.combinations) comb.pDelta = true;
        try {
            r = StaticSolver(fm).Run();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "under P-Delta: " << e.what();
            continue;
        }
        check(r, fm.combinations);
    }
    EXPECT_GT(checked, 10);
    EXPECT_GE(tied, 3);  // the diaphragm and constraint fixtures are among them
}

}  // namespace fe::test
