// Every shipped model file (the examples, the tests' model files and the manual's verification
// models) read as it stands and again with an empty or a comment line between every two lines
// wherever the format has room for one: between sections, inside record sections and between the
// load sub-sections. Either way it is the same model, as its rewritten text shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model_file_fixture.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> ShippedModels()
{
    std::vector<fs::path> found;
    auto collect = [&](const fs::path& folder) {
        for (const auto& e : fs::recursive_directory_iterator(folder))
            if (e.is_regular_file() && e.path().extension() == ".trv")
                found.push_back(e.path());
    };
    collect(fs::path(TRELVO_SOURCE_DIR) / "examples");
    collect(fs::path(TRELVO_SOURCE_DIR) / "tests");
    collect(fs::path(TRELVO_BIN_DIR) / "verification");
    return found;
}

// The sections read field by field, a fixed number of lines (or up to their end line) that
// leave no room for a line of another kind; every other section holds records.
const std::set<std::string> InlineSections = {
    "[VERSION Block]", "[Unit Block]", "[Grid Block]", "[SteelSectionPool Block]", "[CASE_COMBO]",
    "[Concrete Design Block]", "[Steel Design Block]", "[Response Spectrum Block]", "[Miscellaneous]",
    "[ENVELOP_REPORT]", "[View_Setting]", "[REPORT]", "[Named_Selection Block]",
    "[Shell4_Nodal_Resultant_Group Block]", "[Comment Block]", "[Color Block]", "[ViewImage Info]",
    "[Steel_BeamColumn_Check Block]", "[Steel_BeamColumn_Design Block]", "[Concrete_Tool Block]", "[Mesh Block]",
    "[Mesh Parameter Block]"};

// The text with `filler(n)` before every line that may follow one, n counting the fillers.
template <class Filler>
std::string WithFillers(const std::string& text, Filler filler)
{
    enum class Where { Top, Inline, Loads, Records };
    Where where = Where::Top;
    bool recordsInLoads = false;
    std::string keyword;
    std::istringstream in(text);
    std::string out;
    int n = 0;
    for (std::string raw; std::getline(in, raw);) {
        if (where != Where::Inline)
            out += filler(n++) + "\n";
        out += raw + "\n";
        const std::string line = raw.substr(0, raw.find_last_not_of(" \t\r") + 1);
        switch (where) {
        case Where::Top:
            if (line == "[Load Block]") {
                where = Where::Loads;
            } else if (!line.empty() && line[0] == '[') {
                keyword = line;
                where = InlineSections.count(line) ? Where::Inline : Where::Records;
                recordsInLoads = false;
            }
            break;
        case Where::Inline:
            if (line == "End " + keyword)
                where = Where::Top;
            break;
        case Where::Loads:
            if (line == "End [Load Block]") {
                where = Where::Top;
            } else if (!line.empty() && line[0] == '[') {
                keyword = line;
                where = Where::Records;
                recordsInLoads = true;
            }
            break;
        case Where::Records:
            if (line.find(keyword) != std::string::npos && line.find("End") != std::string::npos)
                where = recordsInLoads ? Where::Loads : Where::Top;
            break;
        }
    }
    EXPECT_EQ(where, Where::Top) << "the text ends inside a section";
    return out + filler(n) + "\n";
}

std::string Rewritten(const std::string& text)
{
    return WriteToString(*ReadFromString(text));
}

TEST(ShippedModels, EmptyAndCommentLinesWhereverTheFormatAllowsLeaveTheSameModel)
{
    const std::vector<fs::path> models = ShippedModels();
    std::size_t verification = 0;
    for (const fs::path& p : models)
        verification += p.parent_path().filename() == "verification";
    ASSERT_GT(verification, 0u) << "the build writes the verification models to " << TRELVO_BIN_DIR;
    ASSERT_GT(models.size(), verification + 20);

    const std::vector<std::pair<const char*, std::string (*)(int)>> fillers = {
        {"empty lines", [](int) { return std::string(); }},
        {"comment lines", [](int) { return std::string("// wind loads follow"); }},
        {"blanks, tabs and indented comments",
         [](int n) { return std::string(n % 3 == 0 ? " \t " : n % 3 == 1 ? "\t// note" : "   //"); }},
    };
    for (const fs::path& p : models) {
        SCOPED_TRACE(p.string());
        std::ifstream in(p, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string expected;
        ASSERT_NO_THROW(expected = Rewritten(text));
        for (const auto& [name, filler] : fillers) {
            SCOPED_TRACE(name);
            const std::string edited = WithFillers(text, filler);
            ASSERT_GT(edited.size(), text.size());
            std::string read;
            try {
                read = Rewritten(edited);
            } catch (const pqException& e) {
                ADD_FAILURE() << e.GetText();
                continue;
            }
            EXPECT_EQ(read, expected);
        }
    }
}

}  // namespace
