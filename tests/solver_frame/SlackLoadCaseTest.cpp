// Models whose load cases stand only together: a case alone is a mechanism once its
// tension/compression-only elements go slack. Its combinations are solved and checked against
// hand statics; the case's own result is marked unsolved and the log says why.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/StaticAnalysisAdapter.h"
#include "libs/zelFEM/solver/FeStaticSolver.h"
#include "libs/zelTools/pqException.h"
#include "tests/support/SlackModels.h"

namespace {

using trelvo::test::BracedBay;
using trelvo::test::Footing;
using trelvo::test::WindBracedBay;

// Runs the static analysis with its log; returns the log.
std::string AnalyseWithLog(CpqStruct& m, const std::string& name)
{
    const std::string path = ::testing::TempDir() + name + ".log";
    m.SolverLog.open(path);
    try {
        m.ExecuteStatic();
    } catch (...) {
        m.SolverLog.close();
        throw;
    }
    m.SolverLog.close();
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const char* const kSlack = "the structure is unstable at node 4, DOF X once the tension/compression-only elements "
                           "that went slack are out";

TEST(SlackLoadCase, BracedBayIsSolvedInItsCombinationsThoughGravityAloneSwaysFreely)
{
    BracedBay bay;
    const std::string log = AnalyseWithLog(bay.m, "slack_bay");
    EXPECT_NE(log.find(std::string("Load case G is not solved on its own: ") + kSlack), std::string::npos) << log;
    ASSERT_EQ(bay.m.CombinationResults.size(), 2u);

    const BracedBay::Statics s = BracedBay::FirstOrder();
    const pqCombResult& r = bay.m.CombinationResults[0];
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(r.MemberForces[i].Stations[0].Values[1], s.N[i], 1e-9 * BracedBay::P) << "member " << i + 1;
    EXPECT_NEAR(r.SupportReactions[0].Values[0], s.R1x, 1e-9 * BracedBay::P);
    EXPECT_NEAR(r.SupportReactions[0].Values[2], s.R1z, 1e-9 * BracedBay::P);
    EXPECT_NEAR(r.SupportReactions[1].Values[0], 0, 1e-9 * BracedBay::P);
    EXPECT_NEAR(r.SupportReactions[1].Values[2], s.R2z, 1e-9 * BracedBay::P);
    const double u[2][2] = {{s.u3x, s.u3z}, {s.u4x, s.u4z}};
    for (int n = 0; n < 2; ++n) {
        EXPECT_NEAR(r.NodalDisplacements[2 + n].Values[0], u[n][0], 1e-9 * std::abs(u[n][0])) << "node " << 3 + n;
        EXPECT_NEAR(r.NodalDisplacements[2 + n].Values[2], u[n][1], 1e-9 * std::abs(u[n][1])) << "node " << 3 + n;
    }

    // P-Delta: rod 5 stays out, the sway grows, the reactions balance the loads about node 1
    // where the loads have moved to, and column 2 leans on node 2.
    const pqCombResult& p = bay.m.CombinationResults[1];
    EXPECT_NEAR(p.MemberForces[4].Stations[0].Values[1], 0, 1e-9 * BracedBay::P);
    const double x3 = p.NodalDisplacements[2].Values[0], z3 = p.NodalDisplacements[2].Values[2];
    const double x4 = p.NodalDisplacements[3].Values[0];
    EXPECT_GT(x3, 1.01 * s.u3x);
    EXPECT_NEAR(p.SupportReactions[0].Values[0] + p.SupportReactions[1].Values[0], -BracedBay::H, 1e-9 * BracedBay::P);
    const double overturning =
        BracedBay::P * (BracedBay::L + x4) + BracedBay::P * x3 + BracedBay::H * (BracedBay::h + z3);
    const double shift = BracedBay::P * (x3 + x4) / BracedBay::L;  // of R2z by P-Delta
    EXPECT_NEAR(p.SupportReactions[1].Values[2], overturning / BracedBay::L, 1e-3 * shift);
    const double column2 = p.MemberForces[1].Stations[0].Values[1];
    EXPECT_NEAR(p.SupportReactions[1].Values[0], -column2 * x4 / BracedBay::h, 1e-3 * BracedBay::P * x4 / BracedBay::h);
}

TEST(SlackLoadCase, FootingIsSolvedInItsCombinationThoughTheUpliftAloneLiftsItOff)
{
    Footing f;
    const std::string log = AnalyseWithLog(f.m, "slack_footing");
    EXPECT_NE(log.find("Load case W is not solved on its own: the structure is unstable at node"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("Load case D is not solved"), std::string::npos) << log;
    ASSERT_EQ(f.m.CombinationResults.size(), 1u);
    const pqCombResult& r = f.m.CombinationResults[0];
    const double scale = std::abs(Footing::Settlement(Footing::B));
    for (int n = 0; n < 5; ++n) {
        const double x = Footing::B * n / 4;
        EXPECT_NEAR(r.NodalDisplacements[n].Values[2], Footing::Settlement(x), 1e-4 * scale) << "node " << n + 1;
    }
    // The mean pressure under each member, that at its middle.
    ASSERT_EQ(r.LineSpringReactions.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(r.LineSpringReactions[i].Values[2], Footing::Pressure(Footing::B * (i + 0.5) / 4),
                    1e-4 * Footing::w)
            << "member " << i + 1;
}

// A combination that is itself a mechanism is refused, naming the place.
TEST(SlackLoadCase, ACombinationThatIsAMechanismIsRefused)
{
    BracedBay bay;
    StructBuilder(bay.m).Combination("G only", {{"G", 1.0}});
    try {
        bay.m.ExecuteStatic();
        FAIL() << "the run went through";
    } catch (const pqException& e) {
        std::string expected = std::string(kSlack) + " (load combination G only)";
        expected[0] = 'T';
        EXPECT_EQ(e.GetText(), expected);
    }
    EXPECT_FALSE(bay.m.HasStaticSolution());
}

TEST(SlackLoadCase, GravityCompressedRodsLeaveOneAtATimeUntilTheWindRodCarries)
{
    for (double W : {1.0, 5.0, 20.0, 40.0, 100.0}) {
        SCOPED_TRACE(W);
        WindBracedBay bay(W);
        const std::string log = AnalyseWithLog(bay.m, "light_wind_bay");
        ASSERT_EQ(bay.m.CombinationResults.size(), 2u) << log;
        const double rod = W * std::hypot(WindBracedBay::L, WindBracedBay::h) / WindBracedBay::L;
        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE(bay.m.LoadCombinations[c].Label);
            const pqCombResult& r = bay.m.CombinationResults[c];
            auto axial = [&](int member) { return r.MemberForces[member].Stations[0].Values[1]; };
            // Under P-Delta the columns lean on the rod: N sway / h each (the gravity alone sways
            // the bay some 0.3 mm as column 2 shortens); the rod's own geometric stiffness takes
            // a little of it back (a sixth at W = 100 kN).
            double lean = 0;
            if (c == 1)
                for (int column = 0; column < 2; ++column)
                    lean -= axial(column) * r.NodalDisplacements[2 + column].Values[0] / WindBracedBay::h;
            EXPECT_GT(lean, c == 1 ? 0.0 : -1.0);
            EXPECT_NEAR(axial(3), rod * (W + lean) / W, rod * (0.25 * lean / W + 1e-9));
            EXPECT_NEAR(axial(4), 0, 1e-9 * rod);
            EXPECT_NEAR(axial(0), -WindBracedBay::G, 1e-3 * WindBracedBay::G);
        }
        EXPECT_NE(log.find("load combination G+W: converged in"), std::string::npos) << log;
    }
}

// The solver's own results: the case that cannot stand alone holds nothing and says why; the
// case after it is solved with a factor of its own.
TEST(SlackLoadCase, TheUnsolvedCaseHoldsNoValuesAndTheNextCaseIsSound)
{
    BracedBay bay;
    CpqStruct work;
    work.copy_input(bay.m);
    const pqUnit working;
    work.ConvertUnits(bay.m.Units, working);
    StaticModelMap map;
    const fe::Model fm = BuildStaticModel(work, map);
    const fe::StaticResults r = fe::StaticSolver(fm).Run();
    ASSERT_EQ(r.cases.size(), 2u);
    const fe::LoadSetResult& g = r.cases[0];
    EXPECT_EQ(g.unsolved, kSlack);
    EXPECT_TRUE(g.displacements.empty() && g.reactions.empty() && g.members.empty());

    // W alone: rod 5 goes slack and rod 4 carries the wind.
    const fe::LoadSetResult& w = r.cases[1];
    EXPECT_TRUE(w.unsolved.empty()) << w.unsolved;
    const double H = work.CaseLoads[1].NodalLoads[0].Value;
    const double Ld = std::hypot(BracedBay::L, BracedBay::h);
    EXPECT_NEAR(w.members[3].stations[0].force[0], H * Ld / BracedBay::L, 1e-9 * H);
    EXPECT_NEAR(w.members[4].stations[0].force[0], 0, 1e-9 * H);
    EXPECT_LT(w.equilibriumError, 1e-9);
}

}  // namespace
