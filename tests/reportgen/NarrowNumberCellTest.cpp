// A number never broken in the Word report, nor its sign from it: a beam fixed at both ends in N
// and mm with six decimals (slow/fixed_beam_n_mm.trv), whose end moments, -2666666.666667 N-mm,
// fill their column. A word processor breaks a number only where it is wider than its cell, and
// then after its minus sign first; so every number cell of the written .docx must hold its text
// within its margins at the font's own advances. The advances are Arial's (Liberation Sans, the
// metric twin the reports are measured in), 2048 units to the em, read from the font by hand:
// each digit 1139, the minus (hyphen) 682, the full stop 569. Nothing of the writer's measuring
// is used here.
#include "tests/docx_reader/DocxReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

double ArialWidth(const std::string& number, double size)
{
    double units = 0;
    for (char c : number)
        units += c == '-' ? 682 : c == '.' ? 569 : 1139;
    return units * size / 2048;
}

}  // namespace

TEST(NarrowNumberCell, ANegativeNumberFitsItsCellWholeInTheWrittenDocument)
{
    const fs::path dir = fs::temp_directory_path() / ("narrow-number-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string docx = (dir / "fixed_beam_n_mm.docx").string();
    ASSERT_EQ(std::system((std::string(SCRIVANE_REPORT) + " '" + TRELVO_TEST_DATA_DIR + "/slow/fixed_beam_n_mm.trv' '"
                           + docx + "' >/dev/null 2>&1")
                              .c_str()),
              0);
    const auto xml = docx_test::DocxReader(docx).Xml("word/document.xml");
    // the cells that hold a number alone, each in one run
    const std::string cells =
        "//w:tc[string-length(normalize-space(.)) > 0 and translate(normalize-space(.), '-.0123456789', '') = '']";
    const std::vector<std::string> texts = xml->Strings(cells);
    const std::vector<std::string> widths = xml->Strings(cells + "/w:tcPr/w:tcW/@w:w");
    const std::vector<std::string> sizes = xml->Strings(cells + "/w:p/w:r/w:rPr/w:sz/@w:val");
    ASSERT_EQ(widths.size(), texts.size());
    ASSERT_EQ(sizes.size(), texts.size());
    EXPECT_EQ(xml->Count(cells + "/w:tcPr/w:tcW[@w:type != 'dxa']"), 0);
    EXPECT_EQ(xml->Count(cells + "/w:p/w:r/w:rPr/w:rFonts[@w:ascii != 'Arial']"), 0);
    // no cell margins of their own: a word processor's, 108 twips (0.075 in) either side
    EXPECT_EQ(xml->Count("//w:tcMar | //w:tblCellMar"), 0);
    int moments = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const double room = (std::stod(widths[i]) - 2 * 108.0) / 20, size = std::stod(sizes[i]) / 2;
        EXPECT_GE(room, ArialWidth(texts[i], size)) << texts[i] << " at " << size << " pt";
        moments += texts[i] == "-2666666.666667";
    }
    const std::size_t numbers = texts.size();
    EXPECT_GT(numbers, 50u);
    EXPECT_GE(moments, 2);
    fs::remove_all(dir);
}
