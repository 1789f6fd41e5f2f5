// A word processor opens the frame example's report: LibreOffice converts the .docx to PDF and
// the section headings, the member rows and the result tables are in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Shell(const std::string& command)
{
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    std::array<char, 4096> buf;
    while (std::size_t n = fread(buf.data(), 1, buf.size(), pipe.get())) out.append(buf.data(), n);
    return out;
}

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
