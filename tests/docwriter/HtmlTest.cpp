// The web page writer, read back by Python's HTML parser: anchors and contents links, cell
// spans, shading, borders and coloured text, pictures beside the page, no page numbers.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "docwriter/Document.h"
#include "docwriter/DocumentBuilder.h"
#include "tests/docwriter/ReportFixture.h"

namespace {

std::string Slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(HtmlWriter, PageHoldsTheDocumentsStructure)
{
    const std::string folder = dwtest::TempFolder("html");
    const std::string picture = dwtest::MakePng(folder + "/source.png", 30, 20);
    dw::Document doc;
    {
        dw::DocumentBuilder b(doc);
        b.InsertTableOfContents("\\o \"1-2\" \\h \\z \\u");
        b.Writeln();
        b.GetParagraphFormat().style = dw::StyleId::Heading1;
        b.Writeln("Nodes & Supports");
        b.GetParagraphFormat().style = dw::StyleId::Normal;
        b.StartTable();
        // A cell takes the format in force when it closes, as the report writes them.
        b.InsertCell();
        b.GetCellFormat().horizontalMerge = dw::HMerge::First;
        b.GetCellFormat().SetShading(dw::Colors::LightGray);
        b.Write("Both");
        b.InsertCell();
        b.GetCellFormat().horizontalMerge = dw::HMerge::Previous;
        b.EndRow();
        b.InsertCell();
        b.GetCellFormat() = dw::CellFormat{};
        b.GetCellFormat().borders.bottom.width = 1;
        b.GetFont().color = dw::Colors::Red;
        b.Write("1.25");
        b.GetFont().color = dw::Colors::Black;
        b.InsertCell();
        b.Write("x");
        b.EndRow();
        b.EndTable();
        b.InsertImage(picture);
        b.GetParagraphFormat().style = dw::StyleId::Heading2;
        b.Writeln("Members");
        b.MoveToHeaderFooter(dw::StoryType::FooterPrimary);
        b.InsertField("PAGE");
    }
    const std::string page = folder + "/report.htm";
    doc.Save(page);
    const std::string html = Slurp(page);
    const std::string parsed =
        dwtest::Run("python3 '" + std::string(TRELVO_SOURCE_DIR) + "/tests/exchange/read_report.py' '" + page + "'");
    EXPECT_EQ(parsed, "H1 Nodes & Supports\nR Both\nR 1.25|x\nH2 Members\n");
    // The contents link to the headings' anchors, in order.
    const auto link1 = html.find("<a href=\"#h1\">Nodes &amp; Supports</a>");
    const auto link2 = html.find("<a href=\"#h2\">Members</a>");
    ASSERT_NE(link1, std::string::npos);
    ASSERT_NE(link2, std::string::npos);
    EXPECT_LT(link1, link2);
    EXPECT_NE(html.find("<h1 id=\"h1\""), std::string::npos);
    EXPECT_NE(html.find("<h2 id=\"h2\""), std::string::npos);
    EXPECT_NE(html.find("colspan=\"2\""), std::string::npos);
    EXPECT_NE(html.find("width:100%"), std::string::npos);
    EXPECT_NE(html.find("background-color:#D3D3D3"), std::string::npos);
    EXPECT_NE(html.find("border-bottom:1pt solid #000000"), std::string::npos);
    EXPECT_NE(html.find("color:#FF0000\">1.25"), std::string::npos);
    // The picture is a PNG file beside the page; no temporary file is left.
    EXPECT_NE(html.find("<img src=\"report_1.png\""), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder + "/report_1.png"));
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) files += e.path().filename().string()[0] == '.';
    EXPECT_EQ(files, 0);
}
