// The user manual agrees with the program: every command it tells the reader to type is a
// keyword or alias of the command table, every menu path it names is on the menu, its command
// reference holds every command with the alias that reaches it, and the built manual has its
// pictures and an index with pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "app/MenuBars.h"
#include "document/CommandMap.h"
#include "document/CommandTable.h"
#include "libs/zelFEM/pqModelSettings.h"
#include "libs/zelTools/pqModelRecords.h"
#include "manuals/CommandChapter.h"
#include "manuals/ManualIndex.h"

namespace fs = std::filesystem;

namespace {

const fs::path TextFolder = fs::path(TRELVO_SOURCE_DIR) / "manuals" / "text";

struct Source {
    std::string name;
    std::string text;  // lines joined by blanks, so that a path broken over two lines is whole
};

std::vector<Source> Chapters()
{
    std::vector<Source> out;
    for (const auto& e : fs::directory_iterator(TextFolder / "manual"))
        if (e.path().extension() == ".txt") {
            std::ifstream in(e.path());
            Source s {e.path().filename().string(), {}};
            for (std::string line; std::getline(in, line);) {
                const std::size_t start = line.find_first_not_of(' ');
                s.text += (start == std::string::npos ? std::string() : line.substr(start)) + " ";
            }
            out.push_back(std::move(s));
        }
    std::sort(out.begin(), out.end(), [](const Source& a, const Source& b) { return a.name < b.name; });
    return out;
}

std::string Shell(const std::string& command)
{
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    char buffer[4096];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get()))
        out += buffer;
    return out;
}

std::string WithoutDots(std::string s)
{
    while (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

const std::vector<std::string> TopMenus = {"File",     "Edit",   "View",     "Geometry",        "Input Data",
                                           "Loads",    "Assign", "Analysis", "Concrete Design", "Steel Design",
                                           "Settings", "Window", "Help"};

// The menu path that starts at text[at], the longest the menu has; empty when none does.
std::string MenuPathAt(const std::string& text, std::size_t at, const std::vector<std::string>& paths)
{
    std::string best;
    for (const std::string& path : paths) {
        const std::string bare = WithoutDots(path);
        if (bare.size() > best.size() && text.compare(at, bare.size(), bare) == 0)
            best = bare;
    }
    return best;
}

}  // namespace

TEST(ManualReference, EveryTypedCommandOfTheChaptersIsAKeywordOrAlias)
{
    CommandKeywordMap map;
    BuildCommandMap(map);
    int commands = 0;
    for (const Source& s : Chapters()) {
        const std::regex typed("`([^`]+)`");
        for (auto m = std::sregex_iterator(s.text.begin(), s.text.end(), typed); m != std::sregex_iterator(); ++m) {
            CommandRecord found;
            EXPECT_EQ(FindCommand(map, found, CString((*m)[1].str().c_str())), 1)
                << s.name << ": `" << (*m)[1] << "` is no command";
            ++commands;
        }
    }
    EXPECT_GT(commands, 100) << "the chapters mark what is typed";
    // The descriptions of the command reference are of commands that exist.
    std::ifstream in(TextFolder / "commands.txt");
    for (const auto& [keyword, description] : ReadCommandDescriptions(in)) {
        CommandRecord found;
        EXPECT_TRUE(FindCommand(map, found, CString(keyword.c_str())) && found.Keyword.str() == keyword)
            << "commands.txt describes \"" << keyword << "\", which is not a keyword";
    }
}

TEST(ManualReference, EveryMenuPathOfTheChaptersIsOnTheMenu)
{
    const std::vector<std::string> paths = MenuPaths(MainMenu());
    // The finder itself: a path in full, one cut short, one with an item the menu lacks.
    EXPECT_EQ(MenuPathAt("File > Save As (saveas)", 0, paths), "File > Save As");
    EXPECT_EQ(MenuPathAt("View > Result Diagrams > Shear & Moment Diagram (", 0, paths),
              "View > Result Diagrams > Shear & Moment Diagram");
    EXPECT_EQ(MenuPathAt("View > Diagrams", 0, paths), "View");
    int named = 0;
    for (const Source& s : Chapters())
        for (const std::string& top : TopMenus)
            for (std::size_t at = s.text.find(top + " > "); at != std::string::npos;
                 at = s.text.find(top + " > ", at + 1)) {
                const std::string path = MenuPathAt(s.text, at, paths);
                const std::string rest = s.text.substr(at + path.size(), 3);
                EXPECT_NE(rest, " > ") << s.name << ": \"" << s.text.substr(at, 70) << "\" names no menu item after \""
                                       << path << "\"";
                ++named;
            }
    EXPECT_GT(named, 50);
}

TEST(ManualReference, TheReferenceHoldsEveryCommandAndSaysWhichAliasReachesWhich)
{
    std::ifstream in(TextFolder / "commands.txt");
    const std::vector<CommandRow> rows = CommandRows(MainMenu(), ReadCommandDescriptions(in));
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(COMMAND_TABLE_SIZE));
    CommandKeywordMap map;
    BuildCommandMap(map);
    const std::vector<std::string> paths = MenuPaths(MainMenu());
    int shared = 0;
    for (const CommandRow& r : rows) {
        SCOPED_TRACE(r.keyword);
        EXPECT_FALSE(r.description.empty());
        if (!r.menuPath.empty()) {
            EXPECT_NE(std::find(paths.begin(), paths.end(), r.menuPath), paths.end());
        }
        if (r.alias.empty())
            continue;
        CommandRecord found;
        ASSERT_EQ(FindCommand(map, found, CString(r.alias.c_str())), 1);
        const std::string reached = found.Keyword.str();
        EXPECT_EQ(reached == r.keyword ? "" : reached, r.aliasRunsInstead);
        shared += !r.aliasRunsInstead.empty();
    }
    // The one alias two commands claim.
    EXPECT_EQ(shared, 1);
    for (const CommandRow& r : rows)
        if (r.keyword == "qm&v") {
            EXPECT_EQ(r.aliasRunsInstead, "momentshear");
        }
}

// Every command has a description of its own, not one made from its menu text.
TEST(ManualReference, EveryCommandIsDescribedInItsOwnWords)
{
    std::ifstream in(TextFolder / "commands.txt");
    const std::map<std::string, std::string> descriptions = ReadCommandDescriptions(in);
    for (const CommandRecord& r : CommandTable) {
        const auto d = descriptions.find(r.Keyword.str());
        ASSERT_NE(d, descriptions.end()) << r.Keyword.str() << " has no description in commands.txt";
        EXPECT_FALSE(std::regex_match(d->second, std::regex("Opens the [^.:;]* dialog\\.")))
            << r.Keyword.str() << ": \"" << d->second << "\" says no more than the menu";
    }
}

// What the chapters say of the program, where the program can be asked.
TEST(ManualReference, TheChaptersAgreeWithWhatTheProgramDoes)
{
    std::string all;
    for (const Source& s : Chapters())
        all += s.text;
    // The toolbar's list holds combinations only, labelled "LC n".
    EXPECT_EQ(all.find("list of load cases and load combinations"), std::string::npos);
    EXPECT_EQ(all.find("load case or combination the view shows"), std::string::npos);
    EXPECT_NE(all.find("\"LC n: name\""), std::string::npos);
    // A new model analyses P-Delta combinations linearly until the iterations are set.
    EXPECT_EQ(pqAnalysisOptions {}.MaximumPDeltaIterations, 0u);
    EXPECT_NE(all.find("A new model's maximum is 0"), std::string::npos);
    // The RC report is a print preview, not a file.
    EXPECT_NE(all.find("RC Report (`rcreport`) asks"), std::string::npos);
    EXPECT_NE(all.find("print preview"), std::string::npos);
    // Member Report names its file: a new model reports in Word, so the default is .docx.
    EXPECT_EQ(pqDefaultReportWords()[REPORT_OUTPUT_FORMAT], 2);
    EXPECT_NE(all.find("a Word file, model_M6.docx for member 6 of model.trv, with the Word format that a new model"),
              std::string::npos);
    EXPECT_EQ(all.find("The report is a PDF"), std::string::npos);
    // 3-Point Member Orientation turns local y away from the point, with its figure.
    EXPECT_NE(all.find("and points away from P"), std::string::npos);
    EXPECT_NE(all.find("! three-point-orientation.png:"), std::string::npos);
    // Mesh size as the generator behaves: REF below 0.1 counts as 0.1, and a point's square
    // takes the smaller of STEP and 0.4 RAD / 3.
    EXPECT_NE(all.find("REF below 0.1 as 0.1"), std::string::npos);
    EXPECT_NE(all.find("the smaller of STEP and 0.4 RAD / 3"), std::string::npos);
    EXPECT_EQ(all.find("at the point's STEP"), std::string::npos);
    EXPECT_EQ(all.find("0 lets them grow at once"), std::string::npos);
    // Chapters every reader needs.
    for (const char* heading : {"## Signs", "## Mesh size", "# Troubleshooting", "## The structure is unstable"})
        EXPECT_NE(Shell("grep -rlx '" + std::string(heading) + "' '" + (TextFolder / "manual").string() + "'"), "")
            << heading;
}

// Descriptions that once said what their command does not do, held to what it does.
TEST(ManualReference, DescriptionsSayWhatTheCommandDoes)
{
    std::ifstream in(TextFolder / "commands.txt");
    const std::map<std::string, std::string> d = ReadCommandDescriptions(in);
    struct Case {
        const char* keyword;
        const char* says;      // a phrase the description must hold
        const char* saysNot;   // one it must not
    };
    const Case cases[] = {
        {"threepointorientation", "pointing away from that point", "towards"},
        {"aligny", "point away from a reference point", "towards"},
        {"alignz", "to the side of the point", "(or away from)"},
        {"switch", "x = z, z = -x", "X and Y"},
        {"selectorient", "exactly along X, Y or Z", "or sloping)"},
        {"array", "i times (Dx, Dy, Dz)", "rectangular"},
        {"statistics", "total weight", "results"},
        {"zoomobject", "typed in its dialog", "picked"},
        {"selectbyunitcheckratios", "the larger of the steel unity check ratio and the concrete design ratio", "steel design unity check ratio lies"},
        // the view's own factors: 1.25 in, 0.8 out
        {"z2x", "1.25 times", "twice"},
        {"z.5x", "0.8 times", "by half"},
        {"selectthickness", "Shell3s and Shell4s", "the Shell4s"},
        {"surfaceload", "Shell4s", "shells"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        ASSERT_TRUE(d.count(c.keyword));
        EXPECT_NE(d.at(c.keyword).find(c.says), std::string::npos) << d.at(c.keyword);
        EXPECT_EQ(d.at(c.keyword).find(c.saysNot), std::string::npos) << d.at(c.keyword);
    }
}

// Everything after "/[file]" is the path: every batch command line of the chapters ends with it.
TEST(ManualReference, EveryBatchCommandLineEndsWithTheFileAndItsPath)
{
    int lines = 0;
    for (const auto& e : fs::directory_iterator(TextFolder / "manual")) {
        std::ifstream chapter(e.path());
        for (std::string line; std::getline(chapter, line);) {
            if (line.rfind("    zelTrelvo \"/[batch]\"", 0) != 0)
                continue;
            ++lines;
            const std::size_t file = line.find("\"/[file]\" ");
            ASSERT_NE(file, std::string::npos) << line;
            const std::string path = line.substr(file + 10);
            EXPECT_EQ(path.find(' '), std::string::npos) << e.path().filename() << ": " << line;
        }
    }
    EXPECT_GE(lines, 2);
}

// A picture stands once in the manual.
TEST(ManualReference, NoPictureStandsTwice)
{
    std::map<std::string, int> uses;
    for (const auto& e : fs::directory_iterator(TextFolder / "manual")) {
        std::ifstream chapter(e.path());
        for (std::string line; std::getline(chapter, line);)
            if (line.rfind("! ", 0) == 0)
                ++uses[line.substr(2, line.find(':') - 2)];
    }
    for (const auto& [picture, count] : uses)
        EXPECT_EQ(count, 1) << picture;
}

TEST(ManualReference, EveryIndexHeadingIsAHeadingOfTheChapters)
{
    std::ifstream in(TextFolder / "index.txt");
    const std::vector<IndexEntry> entries = ReadIndexEntries(in, "index.txt");
    ASSERT_GT(entries.size(), 40u);
    std::string headings;
    for (const auto& e : fs::directory_iterator(TextFolder / "manual")) {
        std::ifstream chapter(e.path());
        for (std::string line; std::getline(chapter, line);)
            if (line.rfind("# ", 0) == 0 || line.rfind("## ", 0) == 0)
                headings += "|" + line.substr(line.find(' ') + 1) + "|";
    }
    for (const IndexEntry& entry : entries)
        for (const std::string& heading : entry.headings)
            EXPECT_NE(headings.find("|" + heading + "|"), std::string::npos) << entry.term << ": " << heading;
}

// The manual of this build: its pictures are in it, and the index has the pages.
TEST(BuiltManuals, TheUserManualHasItsPicturesAndAnIndexWithPages)
{
#ifndef TRELVO_MANUAL_PICTURES
    GTEST_SKIP() << "this build takes no pictures: the screen harness is not built";
#endif
    const fs::path pdf = fs::path(TRELVO_BIN_DIR) / "TrelvoManual.pdf";
    ASSERT_TRUE(fs::is_regular_file(pdf));
    int figures = 0;
    for (const Source& s : Chapters())
        for (std::size_t at = s.text.find(" ! "); at != std::string::npos; at = s.text.find(" ! ", at + 1))
            ++figures;
    ASSERT_GT(figures, 20);
    const std::string images = Shell("pdfimages -list '" + pdf.string() + "'");
    const int listed = static_cast<int>(std::count(images.begin(), images.end(), '\n')) - 2;
    EXPECT_GE(listed, figures) << images;
    const std::string text = Shell("pdftotext -layout '" + pdf.string() + "' -");
    const std::size_t index = text.rfind("Index");
    ASSERT_NE(index, std::string::npos);
    EXPECT_TRUE(std::regex_search(text.substr(index), std::regex("local axes +[0-9]+"))) << text.substr(index, 800);
}
