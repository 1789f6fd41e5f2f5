// A word processor opens every .docx the writer makes: LibreOffice converts each to PDF and the
// headings and each table's first and last rows are in it.
#include "docwriter/Document.h"
#include "tests/docwriter/ReportFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace dw;

TEST(LibreOffice, ConvertsEveryTestDocument)
{
    if (dwtest::Run("command -v soffice").empty()) GTEST_SKIP() << "soffice is not installed";
    std::string folder = dwtest::TempFolder("soffice");
    for (bool landscape : {false, true}) {
        Document doc;
        dwtest::Fixture fx = dwtest::BuildReport(doc, folder, landscape);
        doc.UpdateFields();
        std::string name = landscape ? "wide" : "tall";
        doc.Save(folder + "/" + name + ".docx");
        std::string profile = "file://" + folder + "/profile";
        dwtest::Run("cd '" + folder + "' && timeout 180 soffice -env:UserInstallation=" + profile +
                    " --headless --convert-to pdf --outdir '" + folder + "' '" + name + ".docx' >/dev/null 2>&1");
        ASSERT_TRUE(std::filesystem::exists(folder + "/" + name + ".pdf")) << name;
        std::string text = dwtest::Run("pdftotext '" + folder + "/" + name + ".pdf' -");
        for (const std::string& h : fx.headings) EXPECT_NE(text.find(h), std::string::npos) << name << ": " << h;
        for (const char* cell : {"N1", "N300", "W14X132", "W18X50", "Flexure", "Mn = Fy Zx"})
            EXPECT_NE(text.find(cell), std::string::npos) << name << ": " << cell;
    }
}
