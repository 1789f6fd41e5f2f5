// A word processor opens the frame example's report: LibreOffice converts the .docx to PDF and
// the section headings, the member rows and the result tables are in it.
#include "tests/reportgen/ReportReadBack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using report_readback::Shell;

}  // namespace

TEST(LibreOffice, ConvertsTheFrameReport)
{
    if (Shell("command -v soffice").empty()) GTEST_SKIP() << "soffice is not installed";
    fs::path dir = fs::temp_directory_path() / ("scrivane-soffice-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string docx = (dir / "frame3d.docx").string();
    ASSERT_EQ(std::system((std::string(SCRIVANE_REPORT) + " '" + EXAMPLES_DIR + "/frame3d.trv' '" + docx +
                           "' >/dev/null 2>&1").c_str()),
              0);
    Shell("cd '" + dir.string() + "' && timeout 180 soffice -env:UserInstallation=file://" + dir.string() +
        "/profile --headless --convert-to pdf --outdir '" + dir.string() + "' frame3d.docx >/dev/null 2>&1");
    ASSERT_TRUE(fs::exists(dir / "frame3d.pdf"));
    std::string text = Shell("pdftotext -layout '" + (dir / "frame3d.pdf").string() + "' -");
    for (const char* h : {"Table of Contents", "General Info", "Units", "Materials", "Sections", "Nodes", "Members",
                          "Supports", "Nodal Loads", "Line Loads", "Load Case: Dead", "* Nu denotes Poisson ratio"})
        EXPECT_NE(text.find(h), std::string::npos) << h;
    EXPECT_NE(text.find("Include"), std::string::npos);
    // The results of the static analysis the tool runs first.
    for (const char* h : {"Nodal Displacements", "Support Reactions", "Member End Forces and Moments",
                          "Member Segmental Forces and Moments", "Member Segmental Deflections", "L/Dy (Major)",
                          "Load Combination 1: "})
        EXPECT_NE(text.find(h), std::string::npos) << h;
    fs::remove_all(dir);
}

TEST(LibreOffice, ConvertsTheSteelMemberReport)
{
    if (Shell("command -v soffice").empty()) GTEST_SKIP() << "soffice is not installed";
    fs::path dir = fs::temp_directory_path() / ("scrivane-soffice-steel-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string docx = (dir / "steel.docx").string();
    ASSERT_EQ(std::system((std::string(STEEL_REPORT_DEMO) + " '" + docx + "' >/dev/null 2>&1").c_str()), 0);
    Shell("cd '" + dir.string() + "' && timeout 180 soffice -env:UserInstallation=file://" + dir.string() +
          "/profile --headless --convert-to pdf --outdir '" + dir.string() + "' steel.docx >/dev/null 2>&1");
    ASSERT_TRUE(fs::exists(dir / "steel.pdf"));
    std::string text = Shell("pdftotext -layout '" + (dir / "steel.pdf").string() + "' -");
    for (const char* h : {"General Info", "Section Property - W14X132", "Loading 2", "Axial Capacity Calculation",
                          "Flexural and Axial Interaction Calculation", "Live Load Deflection Check"})
        EXPECT_NE(text.find(h), std::string::npos) << h;
    // Every equation picture the report holds survives the conversion.
    std::string images = Shell("pdfimages -list '" + (dir / "steel.pdf").string() + "'");
    EXPECT_GE(std::count(images.begin(), images.end(), '\n'), 2 + 8);
    fs::remove_all(dir);
}

// A word processor lays the .docx out by itself: in LibreOffice's pages of every example's
// report no number is broken over two lines and every heading stands on the page of what it
// heads. So also for a beam fixed at both ends in N and mm with six decimals, whose end moments
// (-2666666.666667 N-mm) fill their column. One conversion of all of them, since each start of
// LibreOffice takes seconds.
TEST(LibreOffice, ExampleReportsKeepNumbersWholeAndHeadingsWithTheirTables)
{
    if (Shell("command -v soffice").empty()) GTEST_SKIP() << "soffice is not installed";
    fs::path dir = fs::temp_directory_path() / ("scrivane-soffice-examples-" + std::to_string(getpid()));
    fs::create_directories(dir / "pdf");
    const std::vector<std::string> examples = {"block", "frame3d", "modal_frame", "plate", "slab", "slab_rc", "steel_frame",
                                               "fixed_beam_n_mm"};
    std::string docxs;
    for (const std::string& e : examples) {
        const std::string folder = e == "fixed_beam_n_mm" ? std::string(TRELVO_TEST_DATA_DIR) + "/slow" : EXAMPLES_DIR;
        ASSERT_EQ(std::system((std::string(SCRIVANE_REPORT) + " '" + folder + "/" + e + ".trv' '" +
                               (dir / (e + ".docx")).string() + "' >/dev/null 2>&1")
                                  .c_str()),
                  0)
            << e;
        docxs += " " + e + ".docx";
    }
    ASSERT_EQ(std::system((std::string(STEEL_REPORT_DEMO) + " '" + (dir / "steel.docx").string() + "' >/dev/null 2>&1").c_str()),
              0);
    Shell("cd '" + dir.string() + "' && timeout 600 soffice -env:UserInstallation=file://" + dir.string() +
          "/profile --headless --convert-to pdf --outdir pdf" + docxs + " steel.docx >/dev/null 2>&1");
    for (const std::string& e : examples) {
        SCOPED_TRACE(e);
        const std::string docx = (dir / (e + ".docx")).string(), pdf = (dir / "pdf" / (e + ".pdf")).string();
        ASSERT_TRUE(fs::exists(pdf));
        const auto numbers = report_readback::DocxNumbers(docx);
        EXPECT_EQ(report_readback::NumbersBroken(numbers, pdf), std::vector<std::string> {});
        EXPECT_EQ(report_readback::SignedZeros(numbers, pdf), std::vector<std::string> {});
        EXPECT_EQ(report_readback::HeadingsAwayFromTheirTables(docx, pdf), std::vector<std::string>{});
    }
    // The steel report's headings stay with their tables, and the page number is in Arial.
    const std::string steel = (dir / "pdf" / "steel.pdf").string();
    ASSERT_TRUE(fs::exists(steel));
    EXPECT_EQ(report_readback::HeadingsAwayFromTheirTables((dir / "steel.docx").string(), steel),
              std::vector<std::string>{});
    const std::string fonts = Shell("pdffonts '" + steel + "'");
    EXPECT_EQ(fonts.find("Times"), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find("Serif"), std::string::npos) << fonts;
    fs::remove_all(dir);
}
