// scrivane_report on the examples: the written tables hold the model's records in list order,
// their numbers read back to the model's values, and their unit lines follow the model's units.
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/CpqStructFile.h"
#include "tests/docx_reader/DocxReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Example {
    CpqStruct m;
    pqModelFileExtras extras;
    Example(const std::string& name)
    {
        std::ifstream in(std::string(EXAMPLES_DIR) + "/" + name + ".trv");
        pqModelFileHooks hooks;
        ReadModelFile(in, m, extras, hooks);
    }
};

int RunTool(const std::string& model, const fs::path& out)
{
    std::string cmd = std::string(SCRIVANE_REPORT) + " '" + model + "' '" + out.string() + "' >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Half a unit of the text's last digit, so a shown number can be compared with its source.
double HalfLastDigit(const std::string& text)
{
    std::size_t e = text.find_first_of("eE");
    std::string mantissa = text.substr(0, e);
    std::size_t dot = mantissa.find('.');
    int decimals = dot == std::string::npos ? 0 : static_cast<int>(mantissa.size() - dot - 1);
    int exponent = e == std::string::npos ? 0 : std::stoi(text.substr(e + 1));
    return 0.5 * std::pow(10.0, exponent - decimals) * (1 + 1e-9);
}

std::string Table(const std::string& heading)
{
    return "//w:p[normalize-space(.)='" + heading + "']/following-sibling::w:tbl[1]";
}

std::string CellXPath(const std::string& heading, int row, int col)
{
    return Table(heading) + "/w:tr[" + std::to_string(row) + "]/w:tc[" + std::to_string(col) + "]";
}

void ExpectNumber(const docx_test::XmlPart& doc, const std::string& heading, int row, int col, double value)
{
    std::string text = doc.String(CellXPath(heading, row, col));
    ASSERT_FALSE(text.empty()) << heading << " row " << row << " col " << col;
    EXPECT_NEAR(std::stod(text), value, HalfLastDigit(text)) << heading << ": " << text;
}

}  // namespace

TEST(ScrivaneReport, WritesTheExamplesWithTheirRecords)
{
    fs::path dir = fs::temp_directory_path() / ("scrivane-report-" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (const char* name : {"frame3d", "slab", "block"}) {
        SCOPED_TRACE(name);
        Example ex(name);
        std::string model = std::string(EXAMPLES_DIR) + "/" + name + ".trv";
        fs::path docx = dir / (std::string(name) + ".docx"), pdf = dir / (std::string(name) + ".pdf");
        ASSERT_EQ(RunTool(model, docx), 0);
        ASSERT_EQ(RunTool(model, pdf), 0);
        std::ifstream pdfIn(pdf);
        std::string magic(4, '\0');
        pdfIn.read(magic.data(), 4);
        EXPECT_EQ(magic, "%PDF");

        docx_test::DocxReader reader(docx.string());
        auto doc = reader.Xml("word/document.xml");
        const CpqStruct& m = ex.m;
        auto rows = [&](const std::string& h) { return doc->Count(Table(h) + "/w:tr") - 1; };
        auto pairs = [](std::size_t n) { return static_cast<int>((n + 1) / 2); };

        EXPECT_EQ(rows("Materials"), static_cast<int>(m.Materials.size()));
        EXPECT_EQ(rows("Sections"), static_cast<int>(m.Sections.size()));
        EXPECT_EQ(rows("Shell Thicknesses"), pairs(m.Thicknesses.size()));
        EXPECT_EQ(rows("Load Cases"), static_cast<int>(m.LoadCases.size()));
        EXPECT_EQ(rows("Load Combinations for Design"), static_cast<int>(m.LoadCombinations.size()));
        EXPECT_EQ(rows("Nodes"), pairs(m.Nodes.size()));
        if (!m.Beams.empty()) EXPECT_EQ(rows("Members"), static_cast<int>(m.Beams.size()));
        if (!m.Shell4s.empty()) EXPECT_EQ(rows("Shells"), static_cast<int>(m.Shell4s.size()));
        if (!m.Bricks.empty()) EXPECT_EQ(rows("Bricks"), static_cast<int>(m.Bricks.size()));
        EXPECT_EQ(rows("Supports"), static_cast<int>(m.Supports.size()));
        if (!m.Shell4Springs.empty()) EXPECT_EQ(rows("Surface Springs"), static_cast<int>(m.Shell4Springs.size()));
        if (!m.Masses.empty()) EXPECT_EQ(rows("Additional Nodal Masses"), pairs(m.Masses.size()));

        // Ids and coordinates of every node, two to a row.
        for (std::size_t i = 0; i < m.Nodes.size(); ++i) {
            int row = static_cast<int>(i / 2) + 2, col = static_cast<int>(i % 2) * 4 + 1;
            EXPECT_EQ(doc->String(CellXPath("Nodes", row, col)), std::to_string(m.Nodes[i].Id));
            ExpectNumber(*doc, "Nodes", row, col + 1, m.Nodes[i].x);
            ExpectNumber(*doc, "Nodes", row, col + 3, m.Nodes[i].z);
        }
        for (std::size_t i = 0; i < m.Supports.size(); ++i)
            EXPECT_EQ(doc->String(CellXPath("Supports", static_cast<int>(i) + 2, 1)), std::to_string(m.Supports[i].Id));
        for (std::size_t i = 0; i < m.Materials.size(); ++i)
            ExpectNumber(*doc, "Materials", static_cast<int>(i) + 2, 3, m.Materials[i].E);

        // Unit lines: the header cell holds the title and the model's unit name.
        std::string length = UnitNameTable[m.Units.UnitIds[UNIT_LENGTH]];
        EXPECT_EQ(doc->Strings(Table("Nodes") + "/w:tr[1]/w:tc[2]/w:p").back(), length);
        EXPECT_EQ(doc->String(Table("Units") + "/w:tr[1]/w:tc[2]"),
                  length);
    }
    fs::remove_all(dir);
}

TEST(ScrivaneReport, RefusesBadArguments)
{
    EXPECT_EQ(RunTool(std::string(EXAMPLES_DIR) + "/frame3d.trv", "/tmp/report.txt"), 2);
    EXPECT_EQ(RunTool("/nonexistent/model.trv", fs::temp_directory_path() / "never.docx"), 1);
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "never.docx"));
}
