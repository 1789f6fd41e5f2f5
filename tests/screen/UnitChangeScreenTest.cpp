// A meshed slab whose length unit becomes cm: the model looks as it did in m, and again after
// Undo and Redo. The drawing grid keeps its place and spacing on the model; were its spans
// left as numbers of the old unit, a grid of 100 m would shrink into 100 cm at one corner and
// lie over the Shell4s there as a grey patch.
#include "tests/screen/screen_fixture.h"
#include "tests/support/ScreenText.h"

#include <gtest/gtest.h>

namespace screentest {
namespace {

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

// The drawing grid's points (grey, 0x606060 in this model, smoothed).
bool IsGridGrey(const Rgb& p)
{
    return p.Max() - p.Min() < 12 && p.R >= 40 && p.R <= 130;
}

// The largest patch of grid grey in the view is no larger than a few grid points.
RealScreen::ViewJudge NoGreyPatch()
{
    return [](const ScreenImage& s, const ScreenRect& v) -> AssertionResult {
        const ScreenRect patch = s.LargestRegion(v, IsGridGrey);
        if (patch.Width <= 8 && patch.Height <= 8)
            return AssertionSuccess();
        return AssertionFailure() << "a grey patch " << patch << " in the view";
    };
}

AssertionResult CloseWith(RealScreen& screen, const std::string& title, const std::string& key)
{
    const auto window = WindowTitled(screen, title);
    if (!window)
        return screen.Judge(title, AssertionFailure() << "no window \"" << title << "\"");
    screen.Activate(*window);
    screen.Key(key);
    const bool closed = screen.WaitUntil([&] {
        for (const auto& w : screen.Windows())
            if (w.Title == title)
                return false;
        return true;
    });
    if (!closed)
        return screen.Judge(title, AssertionFailure() << "\"" << title << "\" did not close at " << key);
    return AssertionSuccess();
}

TEST(UnitChangeScreen, AMeshedSlabInCentimetresLooksAsInMetres)
{
    RealScreen::Options options;
    options.WindowManager = true;
    RealScreen screen(options);
    ASSERT_TRUE(screen.Ready());
    ASSERT_TRUE(screen.OpenModel(screen.CopyExample("slab_outline.trv")));

    // Generate (the button after OK: five fields, OK, then Generate), Yes to the merge.
    ASSERT_TRUE(screen.RunCommand("meshgenerate"));
    const auto generate = screen.WaitForWindow("Generate Mesh");
    ASSERT_TRUE(generate);
    screen.Activate(*generate);
    for (int i = 0; i < 6; ++i)
        screen.Key("Tab");
    screen.Key("space");
    ASSERT_TRUE(CloseWith(screen, "Trelvo", "Return"));
    ASSERT_TRUE(CloseWith(screen, "Solver", "Return"));
    ASSERT_TRUE(screen.WaitForView("meshed", NoGreyPatch()));

    // Settings > Units: the length from m to cm (the entry above m in the list).
    ASSERT_TRUE(screen.RunCommand("unit"));
    const auto units = screen.WaitForWindow("Units & Precisions");
    ASSERT_TRUE(units);
    screen.Activate(*units);
    screen.Key("Up");
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitForNoWindow("Units & Precisions"));
    const auto main = screen.MainWindow();
    ASSERT_TRUE(main);
    // The status bar names the new unit.
    const ScreenRect status {main->Rect.X, main->Rect.Bottom() - 22, main->Rect.Width, 22};
    std::string read;
    EXPECT_TRUE(screen.WaitUntil([&] {
        read = trelvo::test::ReadScreenText(screen.Grab(), status, screen.OutputDir() / "status-read.png").value_or("");
        return trelvo::test::TextHas(read, "kN, cm");
    })) << read;
    EXPECT_TRUE(screen.WaitForView("centimetres", RealScreen::Both(NoGreyPatch(), RealScreen::ModelShown())));

    screen.Activate(*screen.MainWindow());
    screen.Key("ctrl+z");
    EXPECT_TRUE(screen.WaitForView("undone", RealScreen::Both(NoGreyPatch(), RealScreen::ModelShown())));
    screen.Key("ctrl+y");
    EXPECT_TRUE(screen.WaitForView("redone", RealScreen::Both(NoGreyPatch(), RealScreen::ModelShown())));
    screen.SaveShot("redone");
}

}  // namespace
}  // namespace screentest
