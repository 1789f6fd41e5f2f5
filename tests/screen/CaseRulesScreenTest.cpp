// The program on a Turkish desktop (tr_TR.UTF-8), where the C library's toupper keeps 'i' and
// tolower keeps 'I': a model whose section names and ends are in capitals (its view section
// empty, "END [VIEW_SETTING]") opens, the steel table's Pipe sections are found, and a .s2k file
// with gravity loads and a Linear Add combination is imported. Each step shows and writes what
// the same steps show and write in the "C" locale, in the same folder.
#include "tests/screen/screen_fixture.h"
#include "tests/support/ScreenText.h"
#include "tests/support/TurkishLocale.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace screentest {
namespace {

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;
using trelvo::test::ReadScreenText;
using trelvo::test::TextHas;
namespace fs = std::filesystem;

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The example with every section name and end line in capitals and an empty view section.
std::string CapitalisedModel(const std::string& example)
{
    std::istringstream in(example);
    std::string out;
    bool inView = false;
    for (std::string line; std::getline(in, line);) {
        const bool header = !line.empty() && line.front() == '[' && line.back() == ']';
        const bool end = line.rfind("End [", 0) == 0;
        if (inView && !end)
            continue;
        if (header || end)
            for (char& c : line)
                if (c >= 'a' && c <= 'z')
                    c = static_cast<char>(c - 'a' + 'A');
        inView = header && line == "[VIEW_SETTING]";
        out += line + "\n";
    }
    return out;
}

// What a user sees and what the program writes in one session.
struct Session {
    std::string SteelResult;
    std::string ImportNotes;
    std::string SavedModel;
};

AssertionResult RunSession(const std::string& name, const std::map<std::string, std::string>& environment,
                           const fs::path& folder, Session& out)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    RealScreen::Options options;
    options.WindowManager = true;
    options.Environment = environment;
    RealScreen screen(options);
    if (auto ready = screen.Ready(); !ready)
        return ready;

    const fs::path model = folder / "capitals.trv";
    const std::string text = CapitalisedModel(Bytes(screen.CopyExample("frame3d.trv")));
    if (text.find("[VIEW_SETTING]\nEND [VIEW_SETTING]\n") == std::string::npos)
        return AssertionFailure() << "the example's view section has changed";
    std::ofstream(model, std::ios::binary) << text;
    if (auto opened = screen.OpenModel(model, folder); !opened)
        return opened << " (" << name << ": the model with capitals did not open)";
    screen.SaveShot(name + "-opened");

    // Steel Design > Section Check on a Pipe section of the table, unbraced lengths typed.
    if (auto typed = screen.RunCommand("sprobe"); !typed)
        return typed;
    const auto check = screen.WaitForWindow("Section Check");
    if (!check)
        return screen.Judge(name + "-section-check", AssertionFailure() << "no Section Check window");
    screen.Activate(*check);
    screen.Type("Pipe10STD");
    for (int i = 0; i < 7; ++i)
        screen.Key("Tab");
    for (const char* length : {"12.5", "12.5"}) {
        screen.Key("ctrl+a");
        screen.Type(length);
        screen.Key("Tab");
    }
    const fs::path picture = screen.OutputDir() / (name + "-section-check-read.png");
    screen.WaitUntil([&] {
        out.SteelResult = ReadScreenText(screen.Grab(), check->Rect, picture).value_or("");
        return TextHas(out.SteelResult, "lb/ft");
    });
    screen.SaveShot(name + "-section-check");
    screen.Activate(*check);
    screen.Key("Escape");
    if (!screen.WaitForNoWindow("Section Check"))
        return screen.Judge(name + "-section-check-closed", AssertionFailure() << "Section Check did not close");

    // File > Import from SAP2000 .s2k: Yes to the question, the file's path typed in the dialog.
    if (const auto main = screen.MainWindow())
        screen.Activate(*main);
    const ScreenImage before = screen.Grab();
    if (auto typed = screen.RunCommand("imports2k"); !typed)
        return typed;
    const auto question = WindowTitled(screen, "Trelvo");
    if (!question)
        return screen.Judge(name + "-import-question", AssertionFailure() << "no question before the import");
    screen.Activate(*question);
    screen.Key("Return");
    const std::string title = "Import SAP2000 s2k File";
    const auto files = WindowTitled(screen, title);
    if (!files)
        return screen.Judge(name + "-import-dialog", AssertionFailure() << "no file dialog");
    if (!screen.ChooseFile(*files, std::string(TRELVO_SOURCE_DIR) + "/tests/exchange/Sap2000Data/Sap2000Import.s2k"))
        return screen.Judge(name + "-import-dialog", AssertionFailure() << "the file dialog did not take the path");
    if (auto drawn = screen.WaitForView(name + "-imported", RealScreen::ChangedFrom(before)); !drawn)
        return drawn << " (" << name << ": the imported model was not drawn)";
    for (const auto& w : screen.Windows())
        if (w.Title == "Trelvo")
            return screen.Judge(name + "-imported", AssertionFailure() << "a message came up at the import");
    screen.SaveShot(name + "-imported");
    // The history's note on the tables left out.
    const std::string history = History(screen, "Linear Add");
    std::smatch note;
    if (std::regex_search(history, note, std::regex("[^\n]*Linear Add[^\n]*")))
        out.ImportNotes = note.str();

    // Ctrl+S writes the imported model over the file.
    if (auto saved = screen.SaveModel(model); !saved)
        return saved;
    out.SavedModel = Bytes(model);
    return AssertionSuccess();
}

TEST(CaseRulesScreen, ATurkishDesktopReadsAndWritesWhatTheCLocaleDoes)
{
    const fs::path folder = fs::current_path() / "case-rules-session";
    Session c, tr;
    ASSERT_TRUE(RunSession("c", {{"LC_ALL", "C"}, {"LANG", "C"}}, folder, c));
    ASSERT_TRUE(RunSession("tr", trelvo::test::TurkishEnvironment(), folder, tr));

    // The table's pipe, with its weight, as in the "C" locale.
    EXPECT_TRUE(TextHas(c.SteelResult, "Pipe10STD, 40.5 lb/ft")) << c.SteelResult;
    EXPECT_TRUE(TextHas(tr.SteelResult, "Pipe10STD, 40.5 lb/ft")) << tr.SteelResult;
    // One combination left out (the envelope), the Linear Add one imported.
    EXPECT_NE(c.ImportNotes.find("(not Linear Add)\" (1 record)"), std::string::npos) << c.ImportNotes;
    EXPECT_EQ(tr.ImportNotes, c.ImportNotes);
    EXPECT_NE(c.SavedModel.find("COMB1"), std::string::npos);
    EXPECT_TRUE(tr.SavedModel == c.SavedModel) << "the model saved after the import differs from the \"C\" locale's";
}

}  // namespace
}  // namespace screentest
