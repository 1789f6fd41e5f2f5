// The example steel frame through the run drivers (Design Result is tested with the exchange
// commands).
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "analysis/RunDrivers.h"
#include "analysis/SolverWindow.h"
#include "analysis_fixture.h"
#include "libs/zelTools/pqSteelTable.h"
#include "libs/zelTools/pqText.h"

namespace {

const std::string TablePath = std::string(TRELVO_SOURCE_DIR) + "/data/aisc16.tbl";

// Members are destroyed in reverse order, so Doc goes while the dialog host is still in use and
// before the folder.
struct SteelFrame : ::testing::Test {
    RunFolder Folder;
    HeadlessDialogHost Host;
    ScopedDialogHost Use {Host};
    TestDoc Doc;
    std::string Path;

    void SetUp() override
    {
        Path = (Folder.Dir / "steel_frame.trv").string();
        // The test saves over its model, so it works on a copy.
        std::filesystem::copy_file(std::string(TRELVO_SOURCE_DIR) + "/examples/steel_frame.trv", Path);
        ASSERT_TRUE(Doc.OnOpenDocument(Path.c_str()));
        Doc.SteelSectionTablePath = TablePath;
    }
    // Runs after a failed ASSERT too, so the window thread is stopped however the test ends.
    void TearDown() override { StopSolverWindow(&Doc); }

    // Gives an empty string when there is no log, which makes the searches in it fail.
    std::string Log() const
    {
        std::ifstream in(Doc.ModelBasePath + ".log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

std::string Name(const pqSteelSectionResult& s)
{
    return pqGetFixedText(s.Section);
}

}  // namespace

TEST_F(SteelFrame, PerformSteelDesignLeavesResultsOneCheckpointAndALineForEachMember)
{
    ASSERT_TRUE(RunStaticAnalysis(&Doc, true));
    // Counted after the static run, so the one extra state below belongs to the steel design
    // alone.
    const int states = Doc.GetStateCount();
    ASSERT_TRUE(RunSteelDesign(&Doc));
    EXPECT_TRUE(MessageBoxTexts(Host).empty());
    EXPECT_EQ(Doc.GetStateCount(), states + 1);
    ASSERT_EQ(Doc.SteelResults.size(), Doc.Beams.size());
    const std::string log = Log();
    for (const pqSteelResult& r : Doc.SteelResults) {
        EXPECT_FALSE(r.Sections.empty());
        // Looks for the line only up to "unity ratio", so the way the number is printed is left
        // open.
        EXPECT_NE(log.find("Member " + std::to_string(r.Id) + " (" + Name(r.Sections[0]) + "): unity ratio"),
                  std::string::npos)
            << log;
        // The member's ratio is that of its first section, compared exactly.
        EXPECT_EQ(r.UnityRatio, r.Sections[0].UnityRatio);
    }
    // The 7 is tied to the example: adding or removing a designed member there means changing it
    // here.
    EXPECT_NE(log.find("Steel design completed: 7 members designed"), std::string::npos);

    // Saved with the model and read back.
    Doc.DataOptions.SaveResults = 1;
    ASSERT_TRUE(Doc.OnSaveDocument(Path.c_str()));
    TestDoc again;
    ASSERT_TRUE(again.OnOpenDocument(Path.c_str()));
    ASSERT_EQ(again.SteelResults.size(), Doc.SteelResults.size());
    // at(0) throws if a member came back without sections, where an index would read out of range.
    for (size_t i = 0; i < again.SteelResults.size(); ++i)
        EXPECT_EQ(again.SteelResults[i].Sections.at(0).UnityRatio, Doc.SteelResults[i].Sections.at(0).UnityRatio);
    // TearDown stops the window of Doc only, so this document needs its own stop.
    StopSolverWindow(&again);
}
