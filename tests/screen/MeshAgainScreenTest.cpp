// examples/slab_outline.trv meshed, its region edited to another STEP and meshed again, as the
// manual suggests for another size: the second mesh replaces the first (the question says so),
// the slab is drawn behind every question, the edit dialog shows the region's own STEP and REF,
// and the supports carry the slab's weight once: 204.0 kN in the solver's log.
#include "tests/screen/screen_boxes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace screentest {
namespace {

namespace fs = std::filesystem;

// The vertical reaction of each equilibrium line of the log, once the log has one.
std::vector<double> LoggedReactions(RealScreen& screen, const fs::path& log)
{
    std::vector<double> found;
    screen.WaitUntil([&] {
        found.clear();
        std::ifstream in(log);
        std::string line;
        while (std::getline(in, line)) {
            const auto at = line.find("reactions (");
            if (line.rfind("Equilibrium of", 0) != 0 || at == std::string::npos)
                continue;
            std::istringstream numbers(line.substr(at + 11));
            double x = 0, y = 0, z = 0;
            char comma = 0;
            if (numbers >> x >> comma >> y >> comma >> z)
                found.push_back(z);
        }
        return !found.empty();
    });
    return found;
}

TEST(MeshAgainScreen, MeshingTheRegionAgainReplacesItsMeshAndTheSlabWeighsTheSame)
{
    RealScreen::Options options;
    options.WindowManager = true;
    RealScreen screen(options);
    ASSERT_TRUE(screen.Ready());
    const fs::path model = screen.CopyExample("slab_outline.trv");
    ASSERT_TRUE(screen.OpenModel(model));

    const std::string first = GenerateMesh(screen, "first-merge-question");
    EXPECT_TRUE(trelvo::test::TextHas(first, "Do you want to merge nodes and elements now")) << first;
    EXPECT_EQ(first.find("replaces"), std::string::npos) << first;

    // Edit Region opens on the region's own STEP 0.5 and REF 0.1; STEP 1 typed over it.
    ASSERT_TRUE(screen.RunCommand("meshaddregion"));
    const auto edit = screen.WaitForWindow("Edit Mesh Region");
    ASSERT_TRUE(edit);
    // Read once the dialog is drawn: mapped, it may still be blank.
    std::string shown;
    EXPECT_TRUE(screen.WaitUntil([&] {
        shown = trelvo::test::ReadScreenText(screen.Grab(), edit->Rect, screen.OutputDir() / "edit-region-read.png")
                    .value_or("");
        return trelvo::test::TextHas(shown, "0.1") && trelvo::test::TextHas(shown, "0.5");
    })) << "the Edit Mesh Region dialog reads \"" << shown << "\"";
    EXPECT_TRUE(screen.WaitForView("edit-region", ShownBeside(edit->Rect)));
    screen.Activate(*edit);
    screen.Key("Tab");
    screen.Key("Tab");
    screen.Key("ctrl+a");
    screen.Type("1");
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitForNoWindow("Edit Mesh Region"));

    const std::string second = GenerateMesh(screen, "second-merge-question");
    EXPECT_TRUE(trelvo::test::TextHas(second, "The new mesh replaces the 577 Shell4s meshed there before")) << second;
    EXPECT_TRUE(trelvo::test::TextHas(second, "Do you want to merge nodes and elements now")) << second;

    // Static Analysis: 23 m2 x 0.2 m x 24 kN/m3 + 26 m x 3.6 kN/m, once.
    screen.Activate(*screen.MainWindow());
    screen.Key("F10");
    fs::path log = model;
    log.replace_extension(".log");
    const std::vector<double> reactions = LoggedReactions(screen, log);
    ASSERT_FALSE(reactions.empty()) << "no equilibrium line in " << log;
    for (double z : reactions)
        EXPECT_NEAR(z, 204.0, 0.05);
    EXPECT_TRUE(screen.WaitForView("analysed", RealScreen::ModelShown()));
    screen.SaveShot("analysed");
}

}  // namespace
}  // namespace screentest
