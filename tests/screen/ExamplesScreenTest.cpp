// The shipped examples and the Help menu's manuals, as a user meets them: each example opened
// in the real program on a screen of the test's own, its view judged on the screen read back
// (the model drawn, whole and at a size one can read); and Help > Online Manual and Online
// Verifications handing the built PDFs to the desktop's opener.
#include "tests/support/RealScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using trelvo::test::RealScreen;
using trelvo::test::ScreenImage;
using trelvo::test::ScreenRect;

namespace {

// The model is drawn, whole and fitted: its coloured pixels (the axis cube in the lower left
// corner left out) span a good part of the view, and do not run off every side of it as an
// extreme zoom does.
RealScreen::ViewJudge ModelFitted()
{
    return [](const ScreenImage& screen, const ScreenRect& view) -> ::testing::AssertionResult {
        const ScreenRect area = view.Inset(2);
        const int cube = 110;  // pixels from the lower-left corner
        int left = area.Right(), right = area.X - 1, top = area.Bottom(), bottom = area.Y - 1, count = 0;
        for (int y = area.Y; y < area.Bottom(); ++y)
            for (int x = area.X; x < area.Right(); ++x) {
                if (x < area.X + cube && y > area.Bottom() - cube)
                    continue;
                const auto& p = screen.At(x, y);
                if (p.Max() - p.Min() <= 60)
                    continue;
                ++count;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        if (count < 150)
            return ::testing::AssertionFailure() << "only " << count << " coloured pixels in " << view;
        const double spanX = double(right - left + 1) / area.Width, spanY = double(bottom - top + 1) / area.Height;
        if (std::max(spanX, spanY) < 0.3)
            return ::testing::AssertionFailure()
                   << "the model spans only " << spanX << " x " << spanY << " of the view";
        const int edge = 4;
        const bool offEverySide =
            left < area.X + edge && right > area.Right() - edge && top < area.Y + edge && bottom > area.Bottom() - edge;
        if (offEverySide)
            return ::testing::AssertionFailure() << "the model runs off every side of the view";
        return ::testing::AssertionSuccess() << count << " coloured pixels spanning " << spanX << " x " << spanY;
    };
}

class ExampleOnScreen : public ::testing::TestWithParam<const char*> { };

}  // namespace

TEST_P(ExampleOnScreen, OpensWithTheWholeModelInView)
{
    RealScreen screen;
    ASSERT_TRUE(screen.Ready());
    ASSERT_TRUE(screen.OpenModel(screen.CopyExample(GetParam())));
    EXPECT_TRUE(screen.WaitForView(std::string("open ") + GetParam(), ModelFitted()));
    screen.SaveShot(std::string("opened ") + GetParam());
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleOnScreen,
                         ::testing::Values("frame3d.trv", "modal_frame.trv", "steel_frame.trv", "block.trv", "slab.trv",
                                           "plate.trv", "slab_outline.trv", "slab_rc.trv"),
                         [](const auto& info) {
                             std::string name = info.param;
                             name = name.substr(0, name.find('.'));
                             name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
                             return name;
                         });

namespace {

// A desktop opener of the test's own, first on the program's PATH: it writes the path it is
// handed to a file, as the desktop would open it.
class RecordingOpener {
public:
    explicit RecordingOpener(const fs::path& folder) : m_bin(folder / "opener-bin"), m_record(folder / "opened.txt")
    {
        fs::create_directories(m_bin);
        const fs::path script = m_bin / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << m_record.string() << "'\n";
        fs::permissions(script, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        m_oldPath = path ? path : "";
        setenv("PATH", (m_bin.string() + ":" + m_oldPath).c_str(), 1);
    }
    ~RecordingOpener() { setenv("PATH", m_oldPath.c_str(), 1); }

    // The paths handed over so far.
    std::vector<std::string> Opened() const
    {
        std::vector<std::string> lines;
        std::ifstream in(m_record);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

private:
    fs::path m_bin, m_record;
    std::string m_oldPath;
};

}  // namespace

TEST(HelpManualsOnScreen, OnlineManualAndVerificationsOpenTheBuiltPdfs)
{
    RealScreen screen;
    ASSERT_TRUE(screen.Ready());
    RecordingOpener opener(screen.Box().Root());
    ASSERT_TRUE(screen.OpenModel(screen.CopyExample("frame3d.trv")));
    const fs::path folder = RealScreen::ProgramPath().parent_path();
    struct Case {
        const char* mnemonic;
        const char* file;
    } cases[] = {{"m", "TrelvoManual.pdf"}, {"v", "TrelvoVerifications.pdf"}};
    std::size_t opened = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path expected = fs::canonical(folder / c.file);
        ASSERT_TRUE(fs::is_regular_file(expected));
        const auto main = screen.MainWindow();
        ASSERT_TRUE(main);
        screen.Activate(*main);
        screen.Key("alt+h");
        screen.Key(c.mnemonic);
        ASSERT_TRUE(screen.WaitUntil([&] { return opener.Opened().size() > opened; }))
            << "nothing handed to the opener; " << screen.SaveShot(std::string("help ") + c.file);
        const std::vector<std::string> paths = opener.Opened();
        opened = paths.size();
        EXPECT_EQ(fs::canonical(paths.back()), expected);
        // No "Error opening the file" box came up.
        EXPECT_FALSE(screen.FindWindow("Trelvo (64-bit)") && screen.Windows().size() > 1 && screen.FindWindow("Error"));
    }
    screen.SaveShot("after the manuals");
}
