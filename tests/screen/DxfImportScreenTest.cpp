// File > Import from DXF on the real screen, of a drawing as a CAD program keeps it: the sheet of
// its layout (a 420 x 297 border, a title block, a viewport) stays out of the model, and the
// command history says so beside the members the drawing brought.
#include "tests/screen/screen_fixture.h"
#include "tests/support/ScreenMenus.h"

#include <gtest/gtest.h>

#include <optional>

namespace screentest {
namespace {

namespace fs = std::filesystem;
using trelvo::test::ScreenMenus;

// The members of a saved model: the record lines of its member block.
std::size_t SavedMembers(const fs::path& model)
{
    std::size_t count = 0;
    bool inside = false;
    for (const std::string& line : ModelLines(model)) {
        if (line == "[Beam Block]")
            inside = true;
        else if (line == "End [Beam Block]")
            inside = false;
        else if (inside && !line.empty() && line.rfind("//", 0) != 0)
            ++count;
    }
    return count;
}

TEST(DxfImportScreen, TheSheetOfALayoutStaysOutAndTheHistorySaysSo)
{
    RealScreen::Options options;
    options.WindowManager = true;
    RealScreen screen(options);
    ASSERT_TRUE(screen.Ready());
    const fs::path model = screen.CopyExample("frame3d.trv");
    const std::size_t membersBefore = SavedMembers(model);
    ASSERT_GT(membersBefore, 0u);
    ASSERT_TRUE(screen.OpenModel(model));

    ScreenMenus menus(screen);
    ASSERT_TRUE(menus.Choose("File > Import from DXF..."));
    const auto chooser = screen.WaitForWindow("Import from DXF");
    ASSERT_TRUE(chooser) << screen.SaveShot("no-file-dialog");
    ASSERT_TRUE(screen.ChooseFile(*chooser, (fs::path(TRELVO_SOURCE_DIR) / "tests/exchange/data/paper_space_r2018.dxf").string()))
        << screen.SaveShot("path-not-taken");
    // The import's own dialog (unit and offsets) follows the file dialog under the same title;
    // it is drawn once its buttons are.
    std::optional<RealScreen::WindowInfo> units;
    ASSERT_TRUE(screen.WaitUntil([&] {
        units.reset();
        for (const auto& w : screen.Windows())
            if (w.Title == "Import from DXF" && w.Id != chooser->Id)
                units = w;
        if (!units)
            return false;
        const ScreenRect buttons {units->Rect.X, units->Rect.Bottom() - 36, units->Rect.Width, 34};
        return screen.Grab().ItemsInRow(buttons, 20).size() >= 2;
    })) << screen.SaveShot("no-import-dialog");
    screen.SaveShot("import-dialog");
    screen.Activate(*units);
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitForNoWindow(*units)) << screen.SaveShot("import-dialog-stayed");
    EXPECT_TRUE(screen.WaitForView("imported", RealScreen::ModelShown()));

    const std::string history = History(screen, "DXF import:");
    screen.SaveShot("history");
    for (const char* part : {"DXF import: 4 LINEs and 0 3DFACEs read", "8 paper-space entities left out",
                             "drawing unit m ($INSUNITS 6), read as m",
                             "the merge removed 1 member no longer than the model tolerance",
                             "3 members, 0 Shell4s and 0 Shell3s added."})
        EXPECT_NE(history.find(part), std::string::npos) << part << "\nin:\n" << history;

    // The model as saved holds the portal frame's three members, not the sheet's border.
    ASSERT_TRUE(screen.SaveModel(model));
    EXPECT_EQ(SavedMembers(model), membersBefore + 3) << membersBefore << " before";
}

}  // namespace
}  // namespace screentest
