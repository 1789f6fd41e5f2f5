// File > Append File as a user reaches it: the open model's column carries DEAD 10 and LIVE 4,
// the appended file's column Dead 1 and Live 2 with the combination DL = Dead + Live. The
// appended loads join DEAD and LIVE, F10 analyses every combination without a message (the
// solver's log carries both columns' loads in each case and combination), and the saved
// model's DL names DEAD and LIVE.
#include "tests/screen/screen_fixture.h"

#include "libs/zelFEM/CpqStructFile.h"
#include "libs/zelFEM/StructBuilder.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace screentest {
namespace {

namespace fs = std::filesystem;

// A fixed 3 m column at x with a nodal load in each named case.
void WriteColumn(const fs::path& path, double x, const std::map<std::string, double>& loads,
                 const std::string& combination, const std::vector<pqLoadCombTerm>& terms)
{
    CpqStruct m;
    m.LoadCases.clear();
    m.CaseLoads.clear();
    m.LoadCombinations.clear();
    StructBuilder b(m);
    b.Material(1, 29000, 0);
    b.Section(1, 10, 100, 100, 10);
    b.Node(1, x, 0, 0);
    b.Node(2, x, 0, 36);
    b.Beam(1, 1, 2);
    b.Support(1);
    for (const auto& [name, value] : loads)
        b.NodalLoad(name, 2, DIR_Z, -value);
    b.Combination(combination, terms);
    m.VerticalAxis = 1;
    std::ofstream out(path);
    pqModelFileExtras extras;
    pqModelFileHooks hooks;
    WriteModelFile(out, m, extras, hooks);
}

// The vertical reaction the solver's log gives for each load case and combination it solved.
std::map<std::string, double> LoggedReactions(RealScreen& screen, const fs::path& log, std::size_t cases)
{
    std::map<std::string, double> found;
    screen.WaitUntil([&] {
        found.clear();
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) {
            const auto colon = line.find(": loads");
            const auto at = line.find("reactions (");
            if (line.rfind("Equilibrium of ", 0) != 0 || colon == std::string::npos || at == std::string::npos)
                continue;
            std::istringstream numbers(line.substr(at + 11));
            double x = 0, y = 0, z = 0;
            char comma = 0;
            if (numbers >> x >> comma >> y >> comma >> z)
                found[line.substr(15, colon - 15)] = z;
        }
        return found.size() >= cases;
    });
    return found;
}

TEST(AppendCaseLettersScreen, AnAppendedCombinationInOtherLettersAnalyses)
{
    RealScreen::Options options;
    options.WindowManager = true;
    RealScreen screen(options);
    ASSERT_TRUE(screen.Ready());
    const fs::path folder = fs::current_path() / "append-case-letters";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path model = folder / "open.trv", other = folder / "other.trv";
    WriteColumn(model, 0, {{"DEAD", 10}, {"LIVE", 4}}, "ULS", {{"DEAD", 1.2}, {"LIVE", 1.6}});
    WriteColumn(other, 120, {{"Dead", 1}, {"Live", 2}}, "DL", {{"Dead", 1.0}, {"Live", 1.0}});
    ASSERT_TRUE(screen.OpenModel(model, folder));

    // File > Append File: the path typed in its first field, OK. (The plan shows both columns
    // as points: the analysis below tells what came in.)
    ASSERT_TRUE(screen.RunCommand("append"));
    const auto dialog = screen.WaitForWindow("Append File");
    ASSERT_TRUE(dialog) << "no Append File dialog";
    screen.Activate(*dialog);
    screen.Key("ctrl+a");
    screen.Type(other.string());
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitForNoWindow("Append File"));
    screen.SaveShot("appended");

    // Analyze (F10): both cases solved with both columns' loads, and no message.
    screen.Activate(*screen.MainWindow());
    screen.Key("F10");
    fs::path log = model;
    log.replace_extension(".log");
    const std::map<std::string, double> reactions = LoggedReactions(screen, log, 4);
    ASSERT_EQ(reactions.size(), 4u) << "the log " << log << " names no equilibrium of every case and combination";
    EXPECT_NEAR(reactions.at("load case DEAD"), 11.0, 1e-6);
    EXPECT_NEAR(reactions.at("load case LIVE"), 6.0, 1e-6);
    EXPECT_NEAR(reactions.at("load combination ULS"), 1.2 * 11 + 1.6 * 6, 1e-6);
    EXPECT_NEAR(reactions.at("load combination DL"), 11.0 + 6.0, 1e-6);
    EXPECT_TRUE(screen.WaitForView("analysed", RealScreen::ModelShown()));
    for (const auto& w : screen.Windows())
        EXPECT_NE(w.Title, "Trelvo") << "a message came up at the analysis";
    screen.SaveShot("analysed");

    // Ctrl+S: the saved DL names the open model's cases.
    ASSERT_TRUE(screen.SaveModel(model));
    CpqStruct saved;
    std::ifstream in(model);
    pqModelFileExtras extras;
    pqModelFileHooks hooks;
    ReadModelFile(in, saved, extras, hooks);
    ASSERT_EQ(saved.LoadCombinations.size(), 2u);
    const pqLoadComb& dl = saved.LoadCombinations[1];
    EXPECT_EQ(dl.Label, "DL");
    ASSERT_EQ(dl.Terms.size(), 2u);
    EXPECT_EQ(dl.Terms[0].Name, "DEAD");
    EXPECT_EQ(dl.Terms[1].Name, "LIVE");
}

}  // namespace
}  // namespace screentest
