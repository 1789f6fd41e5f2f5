// The fingerprint of what an analysis is made from, which the result files carry: the same for a
// model written, read back and written again, under any locale and for edits of what no analysis
// reads; another for any edit of what it reads.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale>

#include "model_file_fixture.h"

namespace {

// Commas for points and dots between thousands, as a German locale writes numbers.
struct CommaNumbers : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

std::string ExampleText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ModelFingerprint, TheSameForTheSameAnalysisInput)
{
    // Every example, and the model of every section, written, read and written again.
    std::vector<std::string> texts;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TRELVO_SOURCE_DIR) + "/examples"))
        if (entry.path().extension() == ".trv")
            texts.push_back(ExampleText(entry.path()));
    LoadedModel full;
    BuildFullModel(full);
    texts.push_back(WriteToString(full));
    ASSERT_GE(texts.size(), 5u);
    for (const std::string& text : texts) {
        auto once = ReadFromString(text);
        const std::string written = WriteToString(*once);
        const pqModelFingerprint fingerprint = ModelFingerprintOf(*once->Model);
        auto twice = ReadFromString(written);
        EXPECT_EQ(ModelFingerprintOf(*twice->Model), fingerprint);
        EXPECT_EQ(ModelFingerprintOfText(WriteToString(*twice)), ModelFingerprintOfText(written));
        // Under a locale that writes numbers otherwise.
        const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaNumbers));
        const pqModelFingerprint underLocale = ModelFingerprintOf(*twice->Model);
        std::locale::global(before);
        EXPECT_EQ(underLocale, fingerprint);
    }

    // What no analysis reads: views, colours, report options, groups, comments, the grid, the
    // project's texts, the program that wrote the file, line ends.
    const std::string text = WriteToString(full);
    const pqModelFingerprint fingerprint = ModelFingerprintOfText(text);
    auto other = ReadFromString(text);
    CpqStruct& m = *other->Model;
    m.GeneralInfoTexts[INFO_PROJECT] = "Another project";
    m.GeneralInfoTexts[INFO_NOTES] = "Other notes";
    m.GroupList.clear();
    m.NamedViews.clear();
    m.MeshModel = pqMesh{};
    other->Extras.VersionText = "Trelvo of another build";
    other->Extras.ColorTable[3] ^= 0xFF;
    other->Extras.GridSpans[0] = "3@2";
    other->Extras.ReportFontSize = 3;
    other->Extras.Comments.clear();
    other->Hooks.ViewSettingLines.clear();
    std::string edited = WriteToString(*other);
    EXPECT_NE(edited, text);
    EXPECT_EQ(ModelFingerprintOfText(edited), fingerprint);
    std::string crlf;
    for (char c : text) {
        if (c == '\n')
            crlf += "  \r";
        crlf += c;
    }
    EXPECT_EQ(ModelFingerprintOfText(crlf), fingerprint);
}

TEST(ModelFingerprint, AnotherForAnyEditOfWhatTheAnalysisReads)
{
    LoadedModel full;
    BuildFullModel(full);
    const std::string text = WriteToString(full);
    const pqModelFingerprint fingerprint = ModelFingerprintOfText(text);
    struct Edit {
        const char* what;
        void (*edit)(CpqStruct&);
    };
    const Edit edits[] = {
        {"a node moved", [](CpqStruct& m) { m.Nodes[0].x += 1e-6; }},
        {"a material", [](CpqStruct& m) { m.Materials[0].E *= 2; }},
        {"a section", [](CpqStruct& m) { m.Sections[0].A *= 2; }},
        {"a support", [](CpqStruct& m) { std::strcpy(m.Supports[0].Restraint, "000111"); }},
        {"a release", [](CpqStruct& m) { m.Releases.clear(); }},
        {"a combination's factor", [](CpqStruct& m) { m.LoadCombinations[0].Terms[0].Factor *= 2; }},
        {"P-Delta", [](CpqStruct& m) { m.LoadCombinations[0].PDelta ^= 1; }},
        {"a load", [](CpqStruct& m) { m.CaseLoads[0].AreaLoads[0].Value *= 2; }},
        {"a mass", [](CpqStruct& m) { m.Masses.clear(); }},
        {"a steel design criterion", [](CpqStruct& m) { m.SteelCriteria.clear(); }},
        {"an analysis option", [](CpqStruct& m) { m.AnalysisOptions.MaximumPDeltaIterations += 1; }},
        {"the model type", [](CpqStruct& m) { m.AnalysisOptions.ModelType = 1 - m.AnalysisOptions.ModelType; }},
        {"a unit", [](CpqStruct& m) { m.Units.UnitIds[0] += 1; }},
        {"the vertical axis", [](CpqStruct& m) { m.VerticalAxis = 1 - m.VerticalAxis; }},
    };
    for (const Edit& e : edits) {
        auto other = ReadFromString(text);
        e.edit(*other->Model);
        EXPECT_NE(ModelFingerprintOfText(WriteToString(*other)), fingerprint) << e.what;
    }
}

// The fingerprint finds sections as the reader does, line for line: a header or end line with
// blanks, tabs or CRs after it, or in other letters' case, is the same header, so the
// fingerprint of a text that reads to the same model is the same (blanks) and a section the
// reader takes always counts (case). Selection and freeze marks are no part of it.
TEST(ModelFingerprint, TakesTheSectionsAsTheReaderDoes)
{
    LoadedModel full;
    BuildFullModel(full);
    const std::string text = WriteToString(full);
    const pqModelFingerprint fingerprint = ModelFingerprintOfText(text);
    const pqModelFingerprint model = ModelFingerprintOf(*ReadFromString(text)->Model);
    for (const std::string keyword : {"[Node Block]", "[Load Block]", "[Support Block]", "[Release Block]",
                                      "[Mass Block]", "[CASE_COMBO]", "[Nodal Load Block]"}) {
        SCOPED_TRACE(keyword);
        const std::size_t header = text.find("\n" + keyword + "\n") + 1;
        const std::size_t end = text.find("\nEnd " + keyword + "\n", header) + 1;
        ASSERT_LT(header, end);
        std::string padded = text;
        padded.insert(end + 4 + keyword.size(), " \t\r");
        padded.insert(header + keyword.size(), "  \t");
        EXPECT_EQ(ModelFingerprintOf(*ReadFromString(padded)->Model), model);
        EXPECT_EQ(ModelFingerprintOfText(padded), fingerprint);

        std::string lower = text;
        for (std::size_t i = header; i < header + keyword.size(); ++i)
            lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[i])));
        EXPECT_EQ(ModelFingerprintOf(*ReadFromString(lower)->Model), model);
        // Its lines count: without them (the header and end line left) the fingerprint is another.
        const std::size_t body = header + keyword.size() + 1;
        std::string emptied = lower;
        emptied.erase(body, end - body);
        EXPECT_NE(ModelFingerprintOfText(emptied), ModelFingerprintOfText(lower));
    }

    auto marked = ReadFromString(text);
    marked->Model->SelectAll(1, 0);
    for (pqNd& n : marked->Model->Nodes)
        n.Flags |= RECORD_FROZEN;
    EXPECT_NE(WriteToString(*marked), text);
    EXPECT_EQ(ModelFingerprintOf(*marked->Model), model);
}

}  // namespace
