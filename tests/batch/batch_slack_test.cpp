// Models whose load cases stand only in their combinations (a rod-braced bay under gravity, a
// footing on compression-only soil springs under uplift), run as a user runs them: the batch
// program solves their combinations, and the log names the case that cannot stand alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "tests/support/SlackModels.h"

namespace {

using trelvo::test::BracedBay;
using trelvo::test::Footing;
using trelvo::test::WindBracedBay;

TEST(BatchSlack, CombinationsAreSolvedWhereOneCaseAloneIsAMechanism)
{
    struct Case {
        std::string name;
        CpqStruct* model;
        const char* logLine;
        int node;     // whose displacement is checked in the first combination
        double x, z;  // expected
    };
    BracedBay bay;
    Footing footing;
    const BracedBay::Statics s = BracedBay::FirstOrder();
    const std::vector<Case> cases = {
        {"bay", &bay.m,
         "Load case G is not solved on its own: the structure is unstable at node 4, DOF X once the "
         "tension/compression-only elements that went slack are out.",
         3, s.u3x, s.u3z},
        {"footing", &footing.m, "Load case W is not solved on its own: the structure is unstable at node", 5, 0,
         Footing::Settlement(Footing::B)},
    };
    BatchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder.Dir / "m" / (c.name + ".trv");
        pqModelFileExtras extras;
        pqModelFileHooks hooks;
        SaveModelFile(path.string(), *c.model, extras, hooks);
        const ProgramRun run = RunProgram(folder, {"/[batch]", "/[file]", path.string()});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(run.err.empty()) << run.err;
        EXPECT_NE(ReadFile(folder.Dir / "m" / (c.name + ".log")).find(c.logLine), std::string::npos);
        const BlockValues displacements = ReadTextBlocks(folder.Dir / "m" / (c.name + ".trv.txt"), DisplacementBlock);
        ASSERT_EQ(displacements.size(), c.model->LoadCombinations.size());
        const std::vector<double>& u = displacements[0].at(c.node);
        // The footing's beam is stiff, not rigid.
        const double tolerance = 1e-4 * std::max(std::abs(c.x), std::abs(c.z));
        EXPECT_NEAR(u.at(0), c.x, tolerance);
        EXPECT_NEAR(u.at(2), c.z, tolerance);
    }
}

// Gravity shortens both rods of the bay before the light wind stretches one: the run takes them
// out one at a time and ends with the wind rod in action (it was refused, exit 252). Rod 1-4
// carries the wind to node 1: R1x = -W, R2x = 0.
TEST(BatchSlack, ALightWindFindsItsRodUnderGravity)
{
    const double W = 20;
    WindBracedBay bay(W);
    BatchFolder folder;
    const fs::path path = folder.Dir / "m" / "light_wind.trv";
    pqModelFileExtras extras;
    pqModelFileHooks hooks;
    SaveModelFile(path.string(), bay.m, extras, hooks);
    const ProgramRun run = RunProgram(folder, {"/[batch]", "/[file]", path.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const BlockValues reactions = ReadTextBlocks(folder.Dir / "m" / "light_wind.trv.txt", ReactionBlock);
    ASSERT_EQ(reactions.size(), 2u);
    // Under P-Delta column 2 leans on node 2 a little (some 0.01 kN here).
    for (std::size_t c = 0; c < reactions.size(); ++c) {
        const double tolerance = c == 0 ? 1e-6 * W : 1e-3 * W;
        EXPECT_NEAR(reactions[c].at(1).at(0), -W, tolerance) << c;
        EXPECT_NEAR(reactions[c].at(2).at(0), 0, tolerance) << c;
    }
}

}  // namespace
