// Results an engineer reads off the text results of a batch run: the stations of a hinged
// member under P-Delta, and reactions only on the DOFs a support holds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "tests/support/HingedBracedFrame.h"
#include "tests/support/KnMUnits.h"
#include "tests/support/PortalWithDiaphragm.h"

namespace {

// The member station groups of the first combination: member id -> its stations' values
// (position, Fx Fy Fz Mx My Mz, local deflections y and z).
std::map<int, std::vector<std::vector<double>>> ReadStations(const fs::path& path)
{
    std::map<int, std::vector<std::vector<double>>> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.find("member segmental forces, moments and local deflection under load combination 0]")
            != std::string::npos)
            break;
    auto numbers = [](const std::string& text) {
        std::vector<double> v;
        std::stringstream s(text.substr(0, text.find('[')));
        for (std::string f; std::getline(s, f, ',');)
            if (f.find_first_not_of(' ') != std::string::npos)
                v.push_back(std::stod(f));
        return v;
    };
    while (std::getline(in, line) && line.find("[member id, number of segmental points]") != std::string::npos) {
        const std::vector<double> head = numbers(line);
        auto& stations = out[static_cast<int>(head.at(0))];
        for (int i = 0; i < static_cast<int>(head.at(1)) && std::getline(in, line); ++i)
            stations.push_back(numbers(line));
    }
    return out;
}

}  // namespace

// The braced bay under 1.2D + 1.6W with P-Delta: brace 4 (1-4), hinged at both ends with
// nothing along it, is in tension and reads no moment and no deflection from its chord; the
// columns' tops, hinges, read no moment; the beam reads its own span moment.
TEST(BatchResults, HingedMembersUnderPDeltaReadTheirOwnBending)
{
    trelvo::test::HingedBracedFrame frame(TRELVO_STEEL_TABLE);
    BatchFolder folder;
    const fs::path path = folder.Dir / "m" / "braced.trv";
    pqModelFileExtras extras;
    pqModelFileHooks hooks;
    SaveModelFile(path.string(), frame.m, extras, hooks);
    const ProgramRun run = RunProgram(folder, {"/[batch]", "/[file]", path.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto stations = ReadStations(folder.Dir / "m" / "braced.trv.txt");
    ASSERT_EQ(stations.size(), 5u);
    // By statics on the undeformed bay, 1.6 W / cos(theta); P-Delta adds a little.
    const double first = 1.6 * 30 * std::hypot(6.0, 4.0) / 6;
    const auto& brace = stations.at(4);
    ASSERT_EQ(brace.size(), 11u);
    for (const auto& s : brace) {
        SCOPED_TRACE(s.at(0));
        EXPECT_GT(s.at(1), first);
        EXPECT_LT(s.at(1), 1.1 * first);
        for (int k = 4; k <= 6; ++k) EXPECT_NEAR(s.at(k), 0, 1e-6);
        EXPECT_NEAR(s.at(7), 0, 1e-9);
        EXPECT_NEAR(s.at(8), 0, 1e-9);
    }
    for (int column : {1, 2}) EXPECT_NEAR(stations.at(column).back().at(6), 0, 1e-3) << column;
    // The beam between hinges: w L^2 / 8 of 1.2 x 20 kN/m, a little more under its axial force.
    const double mid = stations.at(3).at(5).at(6);
    EXPECT_NEAR(std::abs(mid), 1.2 * 20 * 36 / 8, 0.01 * 1.2 * 20 * 36 / 8);
}

// The plane portal modelled in 3D, its roof nodes tied by a rigid diaphragm: the reaction block
// holds no force along X at the roof nodes, which nothing holds along X, and sums to the load.
TEST(BatchResults, ReactionsOnlyOnHeldDofsAndSummingToTheLoad)
{
    trelvo::test::PortalWithDiaphragm portal;
    BatchFolder folder;
    const fs::path path = folder.Dir / "m" / "portal.trv";
    pqModelFileExtras extras;
    pqModelFileHooks hooks;
    SaveModelFile(path.string(), portal.m, extras, hooks);
    const ProgramRun run = RunProgram(folder, {"/[batch]", "/[file]", path.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const BlockValues reactions = ReadTextBlocks(folder.Dir / "m" / "portal.trv.txt", ReactionBlock);
    ASSERT_EQ(reactions.size(), portal.m.LoadCombinations.size());
    for (size_t c = 0; c < reactions.size(); ++c) {
        SCOPED_TRACE(portal.m.LoadCombinations[c].Label);
        const auto& r = reactions[c];
        ASSERT_EQ(r.size(), 4u);
        for (int roof : {3, 4}) EXPECT_NEAR(r.at(roof).at(0), 0, 1e-9) << roof;
        double sumX = 0, sumY = 0;
        for (const auto& [node, v] : r) {
            sumX += v.at(0);
            sumY += v.at(1);
        }
        EXPECT_NEAR(sumX, -trelvo::test::PortalWithDiaphragm::H, 1e-9);
        EXPECT_NEAR(sumY, c == 0 ? 0 : 2 * trelvo::test::PortalWithDiaphragm::P, 1e-6);
    }
}
