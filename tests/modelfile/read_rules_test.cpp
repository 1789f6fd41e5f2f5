// How the reader treats headers, versions, repairs, counts and faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "model_file_fixture.h"

namespace {

std::string Version(const std::string& versionLine)
{
    return "[VERSION Block]\nTest\n" + versionLine + "\nEnd [VERSION Block]\n";
}

std::string Current()
{
    return Version("2026.07 2 0 0 0 0 0");
}

// A model written by the writer after `edit`, then read back.
template <class Edit>
std::unique_ptr<LoadedModel> WrittenAndRead(Edit edit)
{
    LoadedModel l;
    edit(l);
    return ReadFromString(WriteToString(l));
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.rfind(prefix, 0) == 0;
}

TEST(ModelFileRead, HeadersMatchWholeLinesIgnoringCaseAndTrailingBlanks)
{
    // Blanks, tabs and CRs an editor or a script leaves after a header or an end line are no
    // part of it; before, "[Load Block] " was passed over with its loads.
    auto l = ReadFromString(Current() + "[node block]\n1 0 0 0\nEnd [Node Block]\n"
                            "[Node Block] \n2 0 0 0\nEnd [Node Block]\t\n[Node Block]\t \r\r\n3 0 0 0\n"
                            "End [Node Block] \r\n[CASE_COMBO]\n1\n1 A\n0\nEnd [CASE_COMBO]\n[Load Block] \n"
                            "[Nodal Load Block]  \n2 0 1\nEnd [Nodal Load Block]\n"
                            "End [Load Block]\t\n");
    ASSERT_EQ(l->Model->Nodes.size(), 3u);
    ASSERT_EQ(l->Model->CaseLoads.size(), 1u);
    ASSERT_EQ(l->Model->CaseLoads[0].NodalLoads.size(), 1u);
    EXPECT_EQ(l->Model->CaseLoads[0].NodalLoads[0].Id, 2);
}

// A line outside every section that the reader cannot place would be passed over with the
// section it stands for (a header with a typo, a leading blank or text after it): it is named.
// Only a file of a later version may hold sections this one does not know.
TEST(ModelFileRead, ALineOutsideTheSectionsIsNamedNotPassedOver)
{
    const std::string nodes = "[Node Block]\n1 0 0 0\nEnd [Node Block]\n";
    const std::pair<std::string, std::string> cases[] = {
        {"[Load Blok]\n", "input error, line = 8: \"[Load Blok]\" is no section header"},
        {" [Support Block]\n", "input error, line = 8: \" [Support Block]\" is no section header"},
        {"[Support Block] x\n", "input error, line = 8: \"[Support Block] x\" is no section header"},
        {"1 0 0 0\n", "input error, line = 8: \"1 0 0 0\" is no section header"},
        {"[Future Block]\n3\nEnd [Future Block]\n", "input error, line = 8: \"[Future Block]\" is no section header"},
    };
    for (const auto& [line, error] : cases)
        EXPECT_TRUE(StartsWith(ReadError(Current() + nodes + line + nodes), error)) << line << ReadError(Current() + nodes + line + nodes);
    // Comments, empty lines and end lines between sections are no loss.
    EXPECT_EQ(ReadError(Current() + nodes + "// a note\n  \n\t\nEnd [Grid Block]\n[Support Block]\nEnd [Support Block]\n"),
              "");
}

TEST(ModelFileRead, RecordSectionSkipsCommentsAndEndsOnKeywordWithEnd)
{
    auto l = ReadFromString(Current() + "[Node Block]\n//comment\n\n   \n  // indented comment\n5 1 2 3\n"
                            "9 1 2 3\n2 1 2 3\nthe [Node Block] is at its End\n");
    const auto& nodes = l->Model->Nodes;
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0].Id, 2); // sorted on reading
    EXPECT_EQ(nodes[1].Id, 5);
    EXPECT_EQ(nodes[2].Id, 9);
}

TEST(ModelFileRead, ListsEmptiedFirstAndListsAppendedTo)
{
    LoadedModel fresh;
    fresh.Model->Materials.push_back(pqMat{1});
    fresh.Model->Nodes.push_back(pqNd{1});
    ReadInto(fresh, Current());
    EXPECT_EQ(fresh.Model->Materials.size(), 1u) << "a file without the section keeps the defaults";

    LoadedModel empty;
    empty.Model->Materials.push_back(pqMat{1});
    ReadInto(empty, Current() + "[Material Block]\nEnd [Material Block]\n");
    EXPECT_TRUE(empty.Model->Materials.empty());

    // A section read twice: emptied lists end with the second copy, the others hold both.
    auto twice = ReadFromString(Current() + "[Material Block]\n1 A 1 0.2 0 0\nEnd [Material Block]\n"
                                "[Material Block]\n2 B 1 0.2 0 0\nEnd [Material Block]\n"
                                "[Node Block]\n1 0 0 0\nEnd [Node Block]\n[Node Block]\n2 0 0 0\nEnd [Node Block]\n");
    ASSERT_EQ(twice->Model->Materials.size(), 1u);
    EXPECT_EQ(twice->Model->Materials[0].Label, "B");
    EXPECT_EQ(twice->Model->Nodes.size(), 2u);
}

TEST(ModelFileRead, FaultsNameTheLine)
{
    // Line 42 holds a garbled number inside the beam section.
    std::string text = Current() + "[Beam Block]\n"; // lines 1 to 5
    for (int line = 6; line < 42; ++line)
        text += std::to_string(line) + " 1 2 1 1\n";
    text += "42 1 2x 1 1\nEnd [Beam Block]\n";
    EXPECT_EQ(ReadError(text), "Error reading block [Beam Block], line = 42");

    struct Case {
        const char* name;
        std::string text;
        std::string error; // the message starts with this
    };
    const std::string units18 = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18\n";
    const std::string precisions18 = "8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8 8\n";
    const Case cases[] = {
        {"garbled unit", Current() + "[Unit Block]\n" + units18 + "1 2 3 x\n", "input error, line = 7"},
        {"unknown unit", Current() + "[Unit Block]\n1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 999\n",
         "input error, line = 6: no such unit or number format: 999"},
        {"unknown number format", Current() + "[Unit Block]\n" + units18 + "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 13\n",
         "input error, line = 7: no such unit or number format: 13"},
        {"17 units", Current() + "[Unit Block]\n" + units18 + precisions18 + "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17\n",
         "input error, line = 8"},
        {"spring block ends on its own end line only",
         Current() + "[Nodal Spring Block]\n//c\n1 0 0 0 0 0 0 000000\nEnd [Line Spring Block]\nEnd [Nodal Spring Block]\n",
         "Error reading block [Nodal Spring Block], line = 8"},
        {"missing end line", Current() + "[Node Block]\n1 0 0 0\n",
         "Error reading block [Node Block], line = 6: missing \"End [Node Block]\""},
        {"truncated inline section", Current() + "[Unit Block]\n" + units18, "input error, line = 6: the file ends inside a section"},
        {"too few named columns", Current() + "[Material Block]\n1 Steel 29000 0.3 0.28\nEnd [Material Block]\n",
         "Error reading block [Material Block], line = 6"},
        {"unterminated quote", Current() + "[Material Block]\n1 \"Steel 29000 0.3 0.28 0\nEnd [Material Block]\n",
         "Error reading block [Material Block], line = 6"},
        {"garbage after a quote", Current() + "[Material Block]\n1 \"Steel\"x 29000 0.3 0.28 0\nEnd [Material Block]\n",
         "Error reading block [Material Block], line = 6"},
        {"integer written as a double", Current() + "[Node Block]\n1.5 0 0 0\nEnd [Node Block]\n",
         "Error reading block [Node Block], line = 6"},
        {"bad version", Version("2026.o7 2"), "input error, line = 3"},
        {"negative group size", Current() + "[Named_Selection Block]\n1\nG -1 0 0 0 0\n",
         "input error, line = 7: negative count"},
        {"negative term count", Current() + "[CASE_COMBO]\n0\n1\nC 0 0 0 0 0 0 0 0\n-2\n",
         "input error, line = 9: negative count"},
        {"negative case colours", Current() + "[Color Block]\n0 0\n0\n-1\n", "input error, line = 8: negative count"},
        {"negative envelope count", Current() + "[ENVELOP_REPORT]\nE\n-3\n", "input error, line = 7: negative count"},
        {"absurd count", Current() + "[Miscellaneous]\n" + std::string(25, '0') + "\n",
         "input error, line = 6"},
        {"absurd notes count",
         Current() + "[Miscellaneous]\n0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0 0 0 0\n"
                     "P\nS\nE\n2000000000\nnote\n",
         "input error, line = 12: the file ends inside a section"},
        {"line longer than a megabyte", Current() + "[Grid Block]\n" + std::string((1 << 20) + 10, '5') + "\n",
         "input error, line = 6: the line is longer than"},
    };
    for (const Case& c : cases) {
        const std::string error = ReadError(c.text);
        EXPECT_TRUE(StartsWith(error, c.error)) << c.name << ": " << error;
    }
}

// Sections of many records are parsed in pieces on several threads: every record lands in its
// place, and of several bad lines the first in the file is the one named.
TEST(ModelFileRead, LongSectionsReadWholeAndNameTheirFirstBadLine)
{
    constexpr int count = 30000;  // record k on line 6 + k
    auto nodes = [](const std::vector<int>& badAt, bool withEnd) {
        std::string text = Current() + "[Node Block]\n";
        for (int k = 0; k < count; ++k) {
            const int id = (k * 7919) % count + 1;  // out of order: sorted on reading
            const bool bad = std::find(badAt.begin(), badAt.end(), k) != badAt.end();
            text += std::to_string(id) + (bad ? " 1 2y 3\n" : " " + std::to_string(id) + ".5 -1 2\n");
        }
        return withEnd ? text + "End [Node Block]\n" : text;
    };

    auto l = ReadFromString(nodes({}, true));
    const auto& read = l->Model->Nodes;
    ASSERT_EQ(read.size(), static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        ASSERT_EQ(read[k].Id, k + 1);
        ASSERT_EQ(read[k].x, k + 1.5);
        ASSERT_EQ(read[k].y, -1);
    }

    const struct {
        const char* name;
        std::vector<int> badAt;
        bool withEnd;
        std::string error;
    } cases[] = {
        {"two bad lines in different pieces", {25000, 20001}, true, "Error reading block [Node Block], line = 20007"},
        {"two bad lines in one piece", {101, 100}, true, "Error reading block [Node Block], line = 106"},
        {"a bad line, then no end", {9000}, false, "Error reading block [Node Block], line = 9006"},
        {"no end", {}, false, "Error reading block [Node Block], line = 30005: missing \"End [Node Block]\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadError(nodes(c.badAt, c.withEnd)), c.error) << c.name;
}

TEST(ModelFileRead, UnknownSectionsOfALaterVersionAreSkipped)
{
    auto l = ReadFromString(Version("2099.01 2 0 0 0 0 0") +
                            "[Future Block]\n3\nwhat 1 2\nEnd [Future Block]\n[Node Block]\n1 0 0 0\nEnd [Node Block]\n");
    EXPECT_EQ(l->Model->Nodes.size(), 1u);

    // A file without any section is no model: an empty model in its place would be saved over
    // the file.
    for (const char* text : {"", "\n", "Dear John,\nhow are you?\n", " [Node Block]\n1 0 0 0\n"})
        EXPECT_EQ(ReadError(text), "This is not a model file: it holds none of the model file's sections.") << text;
}

TEST(ModelFileRead, LoadSetsFollowTheLoadCasesWithoutALoadSection)
{
    auto l = ReadFromString(Current() + "[CASE_COMBO]\n3\n1 A\n2 B\n3 C\n0\nEnd [CASE_COMBO]\n");
    EXPECT_EQ(l->Model->CaseLoads.size(), 3u);
}

// Records the reader's questions and the result files it asks for.
class RecordingHooks : public pqModelFileHooks {
public:
    bool Answer = false;
    int Asked = 0;
    std::string Files;
    bool AskReadNewerResults() override
    {
        ++Asked;
        return Answer;
    }
    bool ReadResultFile(CpqStruct&, const std::string& extension, double) override
    {
        Files += extension;
        return true;
    }
};

TEST(ModelFileRead, VersionsDecideTheResultFiles)
{
    struct Case {
        const char* versionBlock;
        bool bricks;
        bool answer;
        int asked;
        const char* files;
    };
    const Case cases[] = {
        {"2026.08 2 0 0 0 0 0", false, false, 1, ""},
        {"2026.08 2 0 0 0 0 0", false, true, 1, ".rst.dyn.rcd.rsd"},
        {"2026.07 1 0 0 0 0 0", false, false, 0, ""},
        {"2026.07 2 0 0 0 0 0", true, false, 0, ".rst.dyn.rcd.rsd"},
        {"2025.02 2", true, false, 0, ".rst.dyn.rcd.rsd"},
        {"2023.06 2", true, false, 0, ".dyn.rcd.rsd"},
        {"500 2", true, false, 0, ".dyn.rcd.rsd"},
        {"500 2", false, false, 0, ".rst.dyn.rcd.rsd"},
        {"430 2", false, false, 0, ".rst.dyn.rcd.rsd"},
        {"430 2", true, false, 0, ".dyn.rcd.rsd"},
        {"300 2", false, false, 0, ""}, // no results flag before 430: taken as 1
        {nullptr, false, false, 0, ""},  // no version block: version 0
    };
    for (const Case& c : cases) {
        std::string text = c.versionBlock ? Version(c.versionBlock) : "[Node Block]\nEnd [Node Block]\n";
        if (c.bricks)
            text += "[Brick Block]\n1 1 2 3 4 5 6 7 8 1\nEnd [Brick Block]\n";
        auto model = std::make_unique<CpqStruct>();
        pqModelFileExtras extras;
        RecordingHooks hooks;
        hooks.Answer = c.answer;
        std::istringstream in(text);
        ReadModelFile(in, *model, extras, hooks);
        const std::string name = c.versionBlock ? c.versionBlock : "none";
        EXPECT_EQ(hooks.Asked, c.asked) << name;
        EXPECT_EQ(hooks.Files, c.files) << name;
    }
}

TEST(ModelFileRead, RepairsAfterReading)
{
    EXPECT_EQ(WrittenAndRead([](LoadedModel& l) { l.Model->DataOptions.UndoLevels = 49; })->Model->DataOptions.UndoLevels, 100);
    EXPECT_EQ(WrittenAndRead([](LoadedModel& l) { l.Model->DataOptions.UndoLevels = 50; })->Model->DataOptions.UndoLevels, 50);

    auto threeCases = [](LoadedModel& l, int current) {
        l.Model->LoadCases.resize(3);
        l.Model->CurrentLoadCase = current;
    };
    EXPECT_EQ(WrittenAndRead([&](LoadedModel& l) { threeCases(l, 5); })->Model->CurrentLoadCase, 0);
    EXPECT_EQ(WrittenAndRead([&](LoadedModel& l) { threeCases(l, 2); })->Model->CurrentLoadCase, 2);
    EXPECT_EQ(WrittenAndRead([&](LoadedModel& l) { threeCases(l, -1); })->Model->CurrentLoadCase, -1);

    auto indexes = WrittenAndRead([](LoadedModel& l) {
        CpqStruct& m = *l.Model;
        m.Materials.resize(2);
        m.CurrentMaterial = 2;
        m.CurrentSection = 1;
        m.CurrentThickness = 7;
        m.CurrentRcCriteria[0] = 1;
        m.CurrentRcCriteria[1] = -3;
        m.CurrentSteelCriteria = 4;
        m.FrequencyOptions.MassCombinationIndex = 1;
    });
    EXPECT_EQ(indexes->Model->CurrentMaterial, 0);
    EXPECT_EQ(indexes->Model->CurrentSection, 0);
    EXPECT_EQ(indexes->Model->CurrentThickness, 0);
    EXPECT_EQ(indexes->Model->CurrentRcCriteria[0], 0);
    EXPECT_EQ(indexes->Model->CurrentRcCriteria[1], -3);
    EXPECT_EQ(indexes->Model->CurrentSteelCriteria, 0);
    EXPECT_EQ(indexes->Model->FrequencyOptions.MassCombinationIndex, 0);

    const double oz[][2] = {{0, 1e-7}, {0.0005, 0.0005}, {0.001, 0.001}, {0.002, 1e-7}, {-1, 1e-7}};
    for (const auto& [in, out] : oz)
        EXPECT_EQ(WrittenAndRead([&, in = in](LoadedModel& l) { l.Model->DataOptions.FictitiousOzFactor = in; })
                      ->Model->DataOptions.FictitiousOzFactor, out) << in;
    const double diaphragm[][2] = {{-1, 10000}, {0, 0}, {1e20, 1e20}, {2e20, 10000}};
    for (const auto& [in, out] : diaphragm)
        EXPECT_EQ(WrittenAndRead([&, in = in](LoadedModel& l) { l.Model->DataOptions.DiaphragmStiffnessFactor = in; })
                      ->Model->DataOptions.DiaphragmStiffnessFactor, out) << in;
}

TEST(ModelFileRead, NotesAndInfoTexts)
{
    LoadedModel l;
    l.Model->GeneralInfoTexts[INFO_NOTES] = "a\nb";
    const std::string text = WriteToString(l);
    EXPECT_NE(text.find("\n2\na\nb\nEnd [Miscellaneous]\n"), std::string::npos);
    EXPECT_EQ(ReadFromString(text)->Model->GeneralInfoTexts[INFO_NOTES], "a\nb");

    // Files before 511 have no second text: the engineer follows the project.
    const std::string misc = "[Miscellaneous]\n0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0 0 0 0\n"
                             "Project\nEngineer\n1\nnote\nEnd [Miscellaneous]\n";
    auto old = ReadFromString(Version("500 2") + misc);
    EXPECT_EQ(old->Model->GeneralInfoTexts[INFO_PROJECT], "Project");
    EXPECT_EQ(old->Model->GeneralInfoTexts[INFO_SECOND], "");
    EXPECT_EQ(old->Model->GeneralInfoTexts[INFO_ENGINEER], "Engineer");
    EXPECT_EQ(old->Model->GeneralInfoTexts[INFO_NOTES], "note");
    // The same lines in a newer file are one off: no number where the count should be, no notes.
    auto current = ReadFromString(Version("511 2") + misc);
    EXPECT_EQ(current->Model->GeneralInfoTexts[INFO_SECOND], "Engineer");
    EXPECT_EQ(current->Model->GeneralInfoTexts[INFO_NOTES], "");
}

TEST(ModelFileRead, SteelSectionPool)
{
    LoadedModel kept;
    kept.Model->SteelSectionPool = {{"W4X13", "W4X13"}};
    ReadInto(kept, Current() + "[SteelSectionPool Block]\n0\nEnd [SteelSectionPool Block]\n");
    EXPECT_EQ(kept.Model->SteelSectionPool.size(), 1u);

    LoadedModel l;
    l.Model->SteelSectionPool = {{"W4X13", "W4X13"}};
    ReadInto(l, Current() + "[SteelSectionPool Block]\n2\nW8X10\nw8x10\nEnd [SteelSectionPool Block]\n");
    ASSERT_EQ(l.Model->SteelSectionPool.size(), 1u);
    EXPECT_EQ(l.Model->SteelSectionPool.begin()->first, "W8X10");
}

TEST(ModelFileRead, CasesAndCombinations)
{
    LoadedModel kept;
    kept.Model->LoadCases.push_back(pqLoadCase{1});
    ReadInto(kept, Current() + "[CASE_COMBO]\n0\n0\nEnd [CASE_COMBO]\n");
    EXPECT_EQ(kept.Model->LoadCases.size(), 1u);
    EXPECT_TRUE(kept.Model->CombinationResults.empty());

    LoadedModel l;
    l.Model->LoadCases.push_back(pqLoadCase{1});
    ReadInto(l, Current() + "[CASE_COMBO]\n3\n1 A\n2 B\n3 C\n2\nX 0 1 1 0 0 0 0 0\n0\nY 0 1 1 0 0 0 0 0\n1\nA 1.5\nEnd [CASE_COMBO]\n");
    EXPECT_EQ(l.Model->LoadCases.size(), 3u);
    ASSERT_EQ(l.Model->LoadCombinations.size(), 2u);
    EXPECT_TRUE(l.Model->LoadCombinations[0].Terms.empty());
    EXPECT_EQ(l.Model->LoadCombinations[1].Terms[0].Factor, 1.5);
    EXPECT_EQ(l.Model->CombinationResults.size(), 2u);
}

std::string LoadSet(bool area, bool thermal)
{
    std::string s = "[Nodal Load Block]\n1 0 1\nEnd [Nodal Load Block]\n[Point Load Block]\nEnd [Point Load Block]\n"
                    "[Line Load Block]\nEnd [Line Load Block]\n[Shell3 Load Block]\nEnd [Shell3 Load Block]\n"
                    "[Shell4 Load Block]\n1 1 1 -2\nEnd [Shell4 Load Block]\n";
    if (area)
        s += "[Area Load Block]\n1 2 3 4 1 1 0 -3\nEnd [Area Load Block]\n";
    if (thermal)
        s += "[Member Thermal Load Block]\nEnd [Member Thermal Load Block]\n[Shell4 Thermal Load Block]\n"
             "End [Shell4 Thermal Load Block]\n[Brick Thermal Load Block]\n1 10\nEnd [Brick Thermal Load Block]\n";
    return s;
}

TEST(ModelFileRead, LoadSetsFollowTheVersion)
{
    const std::string cases = "[CASE_COMBO]\n2\n1 A\n2 B\n0\nEnd [CASE_COMBO]\n";
    auto v460 = ReadFromString(Version("460 2") + cases + "[Load Block]\n" + LoadSet(false, false) +
                               LoadSet(false, false) + "End [Load Block]\n");
    ASSERT_EQ(v460->Model->CaseLoads.size(), 2u);
    EXPECT_EQ(v460->Model->CaseLoads[1].Shell4Loads.size(), 1u);
    auto v1302 = ReadFromString(Version("1302 2") + cases + "[Load Block]\n" + LoadSet(true, false) +
                                LoadSet(true, false) + "End [Load Block]\n");
    EXPECT_EQ(v1302->Model->CaseLoads[1].AreaLoads.size(), 1u);
    auto now = ReadFromString(Current() + cases + "[Load Block]\n" + LoadSet(true, true) + LoadSet(true, true) +
                              "End [Load Block]\n");
    EXPECT_EQ(now->Model->CaseLoads[1].BrickThermalLoads.size(), 1u);

    // Empty and comment lines between the sub-sections are passed over as between sections.
    std::string spaced = LoadSet(true, true);
    for (const char* before : {"[Point Load Block]\n", "[Line Load Block]\n", "[Brick Thermal Load Block]\n"})
        spaced.insert(spaced.find(before), "\n// wind loads follow\n  \t\n\t// indented\n");
    auto spacedRead = ReadFromString(Current() + cases + "[Load Block]\n\n" + spaced + "// last\n" +
                                     LoadSet(true, true) + "\n//\nEnd [Load Block]\n");
    EXPECT_EQ(WriteToString(*spacedRead), WriteToString(*now));

    // A missing or mistyped header: the line at its place is named, never taken in silence
    // with the sub-sections after it.
    for (const char* wrong : {"1 0 1 2 48 -2\n", "[Point Load Blok]\n"}) {
        std::string set = LoadSet(true, true);
        set.replace(set.find("[Point Load Block]\n"), std::string("[Point Load Block]\n").size(), wrong);
        const std::string error =
            ReadError(Current() + cases + "[Load Block]\n" + set + LoadSet(true, true) + "End [Load Block]\n");
        EXPECT_TRUE(StartsWith(error, "input error, line = 15: [Point Load Block] or \"End [Load Block]\" was expected"))
            << error;
    }
    // An empty line in place of the header: the line after it is the one named.
    std::string headless = LoadSet(true, true);
    headless.replace(headless.find("[Point Load Block]\n"), std::string("[Point Load Block]\n").size(), "\n");
    EXPECT_EQ(ReadError(Current() + cases + "[Load Block]\n" + headless + LoadSet(true, true) + "End [Load Block]\n"),
              "input error, line = 16: [Point Load Block] or \"End [Load Block]\" was expected, not "
              "\"End [Point Load Block]\"");
}

TEST(ModelFileRead, ReportLineRepairOfOlderFiles)
{
    auto withReport = [](const std::string& version) {
        LoadedModel l;
        std::string text = WriteToString(l);
        text.replace(text.find("2026.07 2"), 7, version);
        // Words 49..59 and the font size: the 3rd value of the last line is non-zero.
        const std::size_t at = text.find("[REPORT]\n");
        const std::size_t last = text.find("End [REPORT]") - 1;
        const std::size_t start = text.rfind('\n', last - 1) + 1;
        text.replace(start, last - start, "9 9 5 9 9 9 9 9 9 9 9 9");
        EXPECT_NE(at, std::string::npos);
        return ReadFromString(text);
    };
    auto old = withReport("2022");
    const auto& w = old->Extras.ReportOptions.Words;
    EXPECT_EQ(w[49 + 7], 1);
    EXPECT_EQ(w[49 + 8], 1);
    EXPECT_EQ(w[49 + 9], 0);
    EXPECT_EQ(w[49 + 10], 2);
    EXPECT_EQ(old->Extras.ReportFontSize, 2);
    EXPECT_EQ(w[49 + 6], 9);
    auto kept = withReport("2023.06");
    EXPECT_EQ(kept->Extras.ReportOptions.Words[49 + 7], 9);
    EXPECT_EQ(kept->Extras.ReportFontSize, 9);
}

TEST(ModelFileRead, ColourBlock)
{
    auto colours = [](const std::string& version, int count) {
        std::string text = Version(version) + "[Color Block]\n1 1 0 0\n" + std::to_string(count) + "\n";
        for (int i = 0; i < count; ++i)
            text += std::to_string(1000 + i) + "\n";
        text += "1\n77\nEnd [Color Block]\n";
        auto l = std::make_unique<LoadedModel>();
        l->Extras.ColorTable[53] = 5;
        ReadInto(*l, text);
        return l;
    };
    auto many = colours("2026.07 2", 56);
    EXPECT_EQ(many->Extras.ColorTable[53], 1053u);
    EXPECT_EQ(many->Extras.CaseColors, std::vector<uint32_t>{77});
    EXPECT_EQ(many->Extras.UseMaterialColorCue, 1);
    auto few = colours("2026.07 2", 10);
    EXPECT_EQ(few->Extras.ColorTable[9], 1009u);
    EXPECT_EQ(few->Extras.ColorTable[53], 5u);
    auto old = colours("700 2", 10);
    EXPECT_EQ(old->Extras.PrintBackground, 1);
    EXPECT_EQ(old->Extras.UseMaterialColorCue, 0);
}

TEST(ModelFileRead, NamedViewsAndMesh)
{
    auto l = ReadFromString(Current() + "[Named_View Block]\n//c\nbeta 0 0 0 0 0 1 1\nAlpha 0 0 0 0 0 1 1\n"
                            "End [Named_View Block]\n[Mesh Block]\n2\nPa\n1 0 0 0 0\npA\n2 0 1 1 1\n1\nQL1\n1 1 0 0.5\n2\n1\n2\n"
                            "0\nstray line\nEnd [Mesh Block]\n");
    ASSERT_EQ(l->Model->NamedViews.size(), 2u);
    EXPECT_EQ(l->Model->NamedViews[0].Name, "Alpha");
    ASSERT_EQ(l->Model->MeshModel.PointMap.size(), 1u);
    EXPECT_EQ(l->Model->MeshModel.PointMap.begin()->second.Id, 2);
    EXPECT_EQ(l->Model->MeshModel.CurveMap.size(), 1u);
    EXPECT_TRUE(l->Model->MeshModel.RegionMap.empty());
}

TEST(ModelFileRead, ViewImagesAreProbedWhenTheFileHasNone)
{
    const auto dir = std::filesystem::temp_directory_path() / "trelvo_modelfile_images";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "m_0.jpg") << "x";
    std::ofstream(dir / "m_7.jpg") << "x";
    LoadedModel l;
    l.Model->ModelBasePath = (dir / "m").string();
    ReadInto(l, Current() + "[ViewImage Info]\n0\nEnd [ViewImage Info]\n");
    const std::vector<std::pair<std::string, std::string>> expected = {{"_0.jpg", ""}, {"_7.jpg", ""}};
    EXPECT_EQ(l.Extras.ViewImages, expected);
    std::filesystem::remove_all(dir);
}

} // namespace
