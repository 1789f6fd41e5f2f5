// F10 on a solid model with the iterative solver asked for, in an environment whose settings used
// to end the program at the solver's start (TMPDIR a file, a transport without its hardware): the
// run ends solved, the window stays, and the log names the solver that ran.
#include "tests/support/RealScreen.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using ::testing::AssertionFailure;
using trelvo::test::RealScreen;
using trelvo::test::ScreenImage;
using trelvo::test::ScreenRect;

// Variables set for the program started meanwhile, and put back after.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::vector<std::pair<std::string, std::string>>& values)
    {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            m_old.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
    ~ScopedEnvironment()
    {
        for (const auto& [name, old] : m_old)
            if (old)
                ::setenv(name.c_str(), old->c_str(), 1);
            else
                ::unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_old;
};

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(IterativeSolverScreen, F10InAHostileEnvironmentSolvesAndKeepsTheWindow)
{
    RealScreen screen;
    ASSERT_TRUE(screen.Ready());
    const std::filesystem::path model = screen.CopyExample("block.trv");
    const std::filesystem::path notAFolder = screen.Box().Root() / "not-a-folder";
    std::ofstream(notAFolder) << "x";
    const ScopedEnvironment hostile {
        {{"TRELVO_SOLVER", "iterative"}, {"TMPDIR", notAFolder.string()}, {"OMPI_MCA_btl", "openib"}}};
    ASSERT_TRUE(screen.OpenModel(model));

    const auto main = screen.MainWindow();
    ASSERT_TRUE(main);
    // The status bar's last pane says whether the model is solved.
    const ScreenRect solvedPane {main->Rect.Right() - 120, main->Rect.Bottom() - 22, 120, 22};
    const ScreenImage before = screen.Grab();
    screen.Activate(*main);
    screen.Key("F10");
    const auto solver = screen.WaitForWindow("Solver");
    ASSERT_TRUE(solver) << screen.Judge("F10", AssertionFailure() << "no Solver window").message();
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.Grab().Differing(before, solvedPane) > 20; }))
        << screen.Judge("F10", AssertionFailure() << "the status bar never said the model is solved").message();
    screen.Activate(*solver);
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitForNoWindow("Solver"));
    EXPECT_TRUE(screen.ProgramRunning()) << screen.ProgramLog();
    EXPECT_TRUE(screen.WaitForView("solved", RealScreen::ModelShown()));
    const std::string log = ReadText(model.parent_path() / "block.log");
    EXPECT_NE(log.find("Solver: iterative"), std::string::npos) << log;
}

}  // namespace
