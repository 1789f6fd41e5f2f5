// Models as people edit and join them, on the real screen: the example frame with an empty and a
// comment line put between its load sub-sections opens and analyses; appended to itself from a
// first node id that would carry its ids past the largest id, Append File's dialog says so and
// stays up to be mended.
#include "tests/screen/screen_fixture.h"
#include "tests/support/ScreenStatus.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace screentest {
namespace {

namespace fs = std::filesystem;
using trelvo::test::ReadScreenText;
using trelvo::test::TextHas;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(HandEditedModelScreen, EmptyAndCommentLinesInsideTheLoadsOpenAndAnalyse)
{
    RealScreen screen(WithWindowManager());
    ASSERT_TRUE(screen.Ready());
    const fs::path model = screen.CopyExample("frame3d.trv");
    std::string text = ReadAll(model);
    const std::string after = "End [Nodal Load Block]\n";
    const std::size_t at = text.find(after);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + after.size(), "\n// wind loads follow\n");
    std::ofstream(model, std::ios::binary) << text;

    ASSERT_TRUE(screen.OpenModel(model));
    for (const auto& w : screen.Windows())
        EXPECT_NE(w.Title, "Trelvo") << "a message came up at the open; shot " << screen.SaveShot("message");
    screen.Activate(*screen.MainWindow());
    screen.Key("F10");
    const std::string status = trelvo::test::WaitForStatus(screen, "status", trelvo::test::StatusSolved);
    EXPECT_TRUE(trelvo::test::StatusSolved(status)) << status << "; shot " << screen.SaveShot("not-solved");
}

TEST(HandEditedModelScreen, AppendFileRefusesAFirstIdThatWouldPassTheLargestId)
{
    RealScreen screen(WithWindowManager());
    ASSERT_TRUE(screen.Ready());
    const fs::path model = screen.CopyExample("frame3d.trv");
    const std::string before = ReadAll(model);
    ASSERT_TRUE(screen.OpenModel(model));

    // The path in the first field; Tab over its Browse button to the first node id.
    ASSERT_TRUE(screen.RunCommand("append"));
    const auto dialog = screen.WaitForWindow("Append File");
    ASSERT_TRUE(dialog) << "no Append File dialog";
    screen.Activate(*dialog);
    screen.Key("ctrl+a");
    screen.Type(model.string());
    screen.Key("Tab");
    screen.Key("Tab");
    screen.Key("ctrl+a");
    screen.Type("2147483600");
    screen.Key("Return");

    // The dialog stays, and says why.
    std::string read;
    const bool said = screen.WaitUntil([&] {
        const auto shown = screen.FindWindow("Append File");
        if (!shown)
            return false;
        read = ReadScreenText(screen.Grab(), shown->Rect, screen.OutputDir() / "dialog-text.png").value_or("");
        return TextHas(read, "The first node id must be") && TextHas(read, "no id can pass");
    });
    EXPECT_TRUE(said) << read << "; shot " << screen.SaveShot("refusal");
    ASSERT_TRUE(screen.FindWindow("Append File")) << "the dialog closed; shot " << screen.SaveShot("closed");
    screen.SaveShot("refused");

    screen.Key("Escape");
    ASSERT_TRUE(screen.WaitForNoWindow("Append File")) << screen.SaveShot("not-cancelled");
    EXPECT_EQ(ReadAll(model), before);
    EXPECT_TRUE(screen.WaitForView("unchanged", RealScreen::ModelShown()));
}

}  // namespace
}  // namespace screentest
