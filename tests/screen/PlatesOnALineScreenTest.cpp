// Three plates meeting on one line (two slabs either side of a wall under them, sharing the
// line (0,0,0)-(2,0,0), step 0.25), meshed through Generate Mesh From File as a user does:
// the file chosen in the Open Mesh File window, the mesh imported (the merge question, not a
// broken-mesh box), drawn in the view, and all 96 Shell4s in the model saved. Two plates folded
// to 5 degrees onto each other: the box says so and what can help, not other steps.
#include "tests/screen/screen_boxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace screentest {
namespace {

namespace fs = std::filesystem;

const char* const ThreePlatesSur =
    "Three plates on a line\n"
    "STEP LINEAR\n"
    "POINTS\n"
    "PA 0 0 0\nPB 2 0 0\nPC 2 1 0\nPD 0 1 0\nPE 2 -1 0\nPF 0 -1 0\nPG 2 0 -1\nPH 0 0 -1\n"
    "CURVES\n"
    "QL1 PA PB STEP 0.25\n"
    "QL2 PB PC STEP 0.25\nQL3 PC PD STEP 0.25\nQL4 PD PA STEP 0.25\n"
    "QL5 PB PE STEP 0.25\nQL6 PE PF STEP 0.25\nQL7 PF PA STEP 0.25\n"
    "QL8 PB PG STEP 0.25\nQL9 PG PH STEP 0.25\nQL10 PH PA STEP 0.25\n"
    "SUBREGIONS\n"
    "R1 PLANE QL1 QL2 QL3 QL4 REF 0.25\n"
    "R2 PLANE QL1 QL5 QL6 QL7 REF 0.25\n"
    "R3 PLANE QL1 QL8 QL9 QL10 REF 0.25\n"
    "END\n";

// The Shell4 lines of a saved model.
int Shell4Count(const fs::path& model)
{
    int count = 0;
    bool inside = false;
    for (const std::string& line : ModelLines(model)) {
        if (line.rfind("[Shell4 Block]", 0) == 0)
            inside = true;
        else if (line.rfind("End [Shell4 Block]", 0) == 0)
            inside = false;
        else if (inside && !line.empty() && line[0] != '/')
            ++count;
    }
    return count;
}

TEST(PlatesOnALineScreen, GenerateMeshFromFileImportsPlatesThatShareALine)
{
    RealScreen::Options options;
    options.WindowManager = true;
    RealScreen screen(options);
    ASSERT_TRUE(screen.Ready());
    const fs::path model = screen.CopyExample("frame3d.trv");
    const int shellsBefore = Shell4Count(model);
    const fs::path sur = screen.Box().Root() / "three_plates.SUR";
    std::ofstream(sur) << ThreePlatesSur;
    ASSERT_TRUE(screen.OpenModel(model));
    const ScreenImage before = screen.Grab();

    ASSERT_TRUE(screen.RunCommand("meshgeneratefromfile"));
    const auto chooser = screen.WaitForWindow("Open Mesh File");
    ASSERT_TRUE(chooser) << "no Open Mesh File window; shot " << screen.SaveShot("no-chooser");
    ASSERT_TRUE(screen.ChooseFile(*chooser, sur.string())) << screen.SaveShot("path-not-taken");

    // Imported: the merge question comes, not a refusal.
    const std::string question = AnswerBox(screen, "merge-question");
    EXPECT_TRUE(trelvo::test::TextHas(question, "Do you want to merge nodes and elements now")) << question;
    EXPECT_EQ(question.find("broken mesh"), std::string::npos) << question;
    if (const auto solver = WindowTitled(screen, "Solver")) {
        screen.Activate(*solver);
        screen.Key("Return");
        screen.WaitForNoWindow("Solver");
    }
    EXPECT_TRUE(screen.WaitForView("meshed", RealScreen::ChangedFrom(before, 300)));
    screen.SaveShot("meshed");

    screen.Activate(*screen.MainWindow());
    screen.Key("ctrl+s");
    EXPECT_TRUE(screen.WaitUntil([&] { return Shell4Count(model) == shellsBefore + 96; }))
        << Shell4Count(model) - shellsBefore << " Shell4s saved";
}

TEST(PlatesOnALineScreen, PlatesNearlyFoldedOntoEachOtherAreNamedAsSuch)
{
    RealScreen::Options options;
    options.WindowManager = true;
    RealScreen screen(options);
    ASSERT_TRUE(screen.Ready());
    const fs::path model = screen.CopyExample("frame3d.trv");
    // The second plate turned about their common side to 5 degrees from the first.
    const double c = std::cos(5 * M_PI / 180), s = std::sin(5 * M_PI / 180);
    char folded[1000];
    std::snprintf(folded, sizeof folded,
                  "Two plates folded to 5 degrees\nSTEP LINEAR\nPOINTS\nPA 0 0 0\nPB 2 0 0\nPC 2 1 0\nPD 0 1 0\n"
                  "PE 2 %.17g %.17g\nPF 0 %.17g %.17g\nCURVES\nQL1 PA PB STEP 0.25\nQL2 PB PC STEP 0.25\n"
                  "QL3 PC PD STEP 0.25\nQL4 PD PA STEP 0.25\nQL5 PB PE STEP 0.25\nQL6 PE PF STEP 0.25\n"
                  "QL7 PF PA STEP 0.25\nSUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 REF 0.25\n"
                  "R2 PLANE QL1 QL5 QL6 QL7 REF 0.25\nEND\n",
                  c, s, c, s);
    const fs::path sur = screen.Box().Root() / "folded_plates.SUR";
    std::ofstream(sur) << folded;
    ASSERT_TRUE(screen.OpenModel(model));

    ASSERT_TRUE(screen.RunCommand("meshgeneratefromfile"));
    const auto chooser = screen.WaitForWindow("Open Mesh File");
    ASSERT_TRUE(chooser) << "no Open Mesh File window; shot " << screen.SaveShot("no-chooser");
    ASSERT_TRUE(screen.ChooseFile(*chooser, sur.string())) << screen.SaveShot("path-not-taken");

    const std::string refusal = AnswerBox(screen, "fold-refusal");
    EXPECT_TRUE(trelvo::test::TextHas(refusal, "two plates nearly folded onto each other at element")) << refusal;
    EXPECT_TRUE(trelvo::test::TextHas(refusal, "open the angle between them")) << refusal;
    EXPECT_EQ(refusal.find("steps"), std::string::npos) << refusal;
}

}  // namespace
}  // namespace screentest
