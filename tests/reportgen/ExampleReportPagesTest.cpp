// Every example's report as a reader meets it, in the .docx and our PDF alike: no number broken
// over two lines, no zero with a sign, the materials' thermal coefficients with their digits,
// and every heading on the page of the table (or heading) it heads. The same
// checks run on LibreOffice's conversion of the .docx in the slow tests.
#include "tests/reportgen/ReportReadBack.h"

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/CpqStructFile.h"
#include "libs/zelFEM/ResultTableSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace report_readback;

namespace {

// Each material's thermal coefficient as the Materials table prints it, checked to hold its
// value (it has the temperature's precision, whose decimals would round it to zero).
std::vector<std::string> ThermalCoefficientTexts(const std::string& model)
{
    CpqStruct m;
    pqModelFileExtras extras;
    pqModelFileHooks hooks;
    std::ifstream in(model);
    ReadModelFile(in, m, extras, hooks);
    std::vector<std::string> texts;
    for (const pqMat& mat : m.Materials) {
        const std::string tc = FormatResultNumber(m.Units, mat.Alpha, UNIT_TEMPERATURE);
        EXPECT_NEAR(std::stod(tc), mat.Alpha, 0.01 * std::fabs(mat.Alpha)) << tc;
        texts.push_back(tc);
    }
    EXPECT_FALSE(texts.empty());
    return texts;
}

}  // namespace

TEST(ExampleReportPages, NumbersWholeAndHeadingsWithTheirTablesInThePdf)
{
    if (Shell("command -v pdftotext").empty()) GTEST_SKIP() << "pdftotext is not installed";
    const fs::path dir = fs::temp_directory_path() / ("example-pages-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // slab_outline is an outline to mesh, not a model to analyse.
    for (const char* example : {"block", "frame3d", "modal_frame", "plate", "slab", "slab_rc", "steel_frame"}) {
        SCOPED_TRACE(example);
        const std::string docx = (dir / (std::string(example) + ".docx")).string();
        const std::string pdf = (dir / (std::string(example) + ".pdf")).string();
        for (const std::string& out : {docx, pdf})
            ASSERT_EQ(std::system((std::string(SCRIVANE_REPORT) + " '" + EXAMPLES_DIR + "/" + example + ".trv' '" + out +
                                   "' >/dev/null 2>&1")
                                      .c_str()),
                      0);
        const auto numbers = DocxNumbers(docx);
        EXPECT_GT(numbers.size(), 20u);
        EXPECT_EQ(NumbersBroken(numbers, pdf), std::vector<std::string>{});
        EXPECT_EQ(SignedZeros(numbers, pdf), std::vector<std::string> {});
        for (const std::string& tc : ThermalCoefficientTexts(std::string(EXAMPLES_DIR) + "/" + example + ".trv"))
            EXPECT_GE(numbers.count(tc), 1u) << tc;
        EXPECT_EQ(HeadingsAwayFromTheirTables(docx, pdf), std::vector<std::string>{});
    }
    fs::remove_all(dir);
}
