// What the program shows of a model is what its analysis does. The Sections dialog names its
// columns in member local axes, as the analysis and the report take them: the first shear area
// of a record acts along local z ("Az"), the second along local y ("Ay"), the first moment of
// inertia bends about local z ("Iz"). File > Text Report shows a combination marked for P-Delta
// in a model that allows no P-Delta iteration as analysed linearly.
#include "tests/screen/screen_fixture.h"
#include "tests/support/ScreenText.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace screentest {
namespace {

using ::testing::AssertionFailure;

// frame3d.trv (no P-Delta iteration allowed) with its first combination marked for P-Delta and
// a text report of the load combinations alone, as a web page.
std::filesystem::path PDeltaReportModel(RealScreen& screen)
{
    const std::filesystem::path model = screen.CopyExample("frame3d.trv");
    std::vector<std::string> lines = ModelLines(model);
    for (std::size_t i = 0; i + 5 < lines.size(); ++i) {
        if (lines[i].rfind("1.4D 0 ", 0) == 0)
            lines[i].replace(0, 7, "1.4D 1 ");
        if (lines[i] != "[REPORT]")
            continue;
        // Line 1: the input sections, of which the seventh is the load combinations; lines 2 to 4
        // the result sections.
        for (std::size_t k = 1; k <= 4; ++k) {
            std::vector<std::string> v = LineWords(lines[i + k]);
            for (std::size_t j = 0; j < v.size(); ++j)
                v[j] = k == 1 && j == 6 ? "1" : "0";
            lines[i + k] = JoinWords(v);
        }
    }
    SetReportToHtml(lines);
    WriteModelLines(model, lines);
    return model;
}

TEST(SectionLabelsScreen, SectionColumnsInLocalAxesAndALinearRunReportedAsSuch)
{
    RealScreen::Options options;
    options.WindowManager = true;
    RealScreen screen(options);
    ASSERT_TRUE(screen.Ready());
    ASSERT_TRUE(screen.OpenModel(PDeltaReportModel(screen)));

    ASSERT_TRUE(screen.RunCommand("section"));
    const auto sections = screen.WaitForWindow("Sections");
    ASSERT_TRUE(sections) << screen.Judge("section", AssertionFailure() << "no Sections dialog").message();
    screen.Activate(*sections);
    // The header row: A, Az, Ay, Iz, Iy in the record's order, each with its unit.
    std::string read;
    EXPECT_TRUE(screen.WaitUntil([&] {
        read = trelvo::test::ReadScreenText(screen.Grab(), sections->Rect, screen.OutputDir() / "sections-read.png")
                   .value_or("");
        return trelvo::test::TextHas(read, "Az (mm^2)") && trelvo::test::TextHas(read, "Ay (mm^2)")
               && trelvo::test::TextHas(read, "Iz (mm^4)");
    })) << screen.Judge("sections", AssertionFailure() << "read: " << read).message();
    EXPECT_FALSE(trelvo::test::TextHas(read, "Ax (mm^2)")) << read;
    screen.SaveShot("sections");
    screen.Key("Escape");
    ASSERT_TRUE(screen.WaitForNoWindow("Sections"));

    ASSERT_TRUE(screen.RunCommand("report"));
    const auto reportOptions = screen.WaitForWindow("Text Report");
    ASSERT_TRUE(reportOptions);
    screen.Activate(*reportOptions);
    screen.Key("Return");
    // The page comes up in a window of the program's own, the active one; its end holds the
    // table and the notes under it.
    const auto main = screen.MainWindow();
    ASSERT_TRUE(main);
    auto white = [](const Rgb& p) { return p.Min() > 245; };
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.Grab().Count(main->Rect, white) > 60000; }))
        << screen.Judge("report", AssertionFailure() << "no report page").message();
    const ScreenRect page = screen.Grab().LargestRegion(main->Rect, white);
    screen.Click(page.X + page.Width / 2, page.Y + page.Height / 3);
    EXPECT_TRUE(screen.WaitUntil([&] {
        screen.Key("End");
        read = trelvo::test::ReadScreenText(screen.Grab(), page, screen.OutputDir() / "report-read.png")
                   .value_or("");
        return trelvo::test::TextHas(read, "Linear **")
               && trelvo::test::TextHas(read, "Marked for P-Delta but analysed linearly");
    })) << screen.Judge("report", AssertionFailure() << "read: " << read).message();
    screen.SaveShot("report");
}

}  // namespace
}  // namespace screentest
