// Tables laid out for reading: no word of a cell broken inside itself (columns widened, or the
// table's text made smaller), pictures kept at their size where another column has room, a
// heading on the page of its table's first rows, and rows kept together moving as one, in the
// layout, the PDF and the .docx.
#include "docwriter/Document.h"
#include "docwriter/DocumentBuilder.h"
#include "docwriter/Layout.h"
#include "docwriter/TextShaper.h"
#include "tests/docwriter/ReportFixture.h"
#include "tests/docx_reader/DocxReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>

using namespace dw;
using docx_test::DocxReader;

namespace {

LayoutResult LayOut(Document& doc)
{
    TextShaper shaper(doc);
    return LayoutEngine(doc, shaper).Run();
}

// The page (from 1) of every text placed, by its text; the first place where it stands twice.
std::map<std::string, int> PagesOfTexts(const LayoutResult& r)
{
    std::map<std::string, int> pages;
    for (std::size_t p = 0; p < r.pages.size(); ++p)
        for (const auto& item : r.pages[p].items)
            if (const auto* t = std::get_if<PlacedText>(&item))
                pages.emplace(t->piece->text.substr(0, t->piece->text.find('\n')), static_cast<int>(p + 1));
    return pages;
}

// Blank-separated words of pdftotext's output.
std::set<std::string> Words(const std::string& text)
{
    std::set<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.insert(w);
    return words;
}

}  // namespace

TEST(TableFit, NumbersStayWholeInTheLayoutThePdfAndTheDocx)
{
    struct Case {
        const char* name;
        std::vector<dwtest::Column> cols;
        int rows;
        double textSize;
        bool smaller;  // the words only fit in smaller text
    };
    const std::vector<Case> cases = {
        // One narrow column of numbers beside a wide column of text with room to spare.
        {"narrow", {{"Member", "", 40}, {"Length", "m", 25}, {"Label", "", 300}}, 30, 8, false},
        // Ten columns of long numbers: more than the page holds at 10 pt.
        {"many", std::vector<dwtest::Column>(10, {"Value", "kN", 40}), 12, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = dwtest::TempFolder(std::string("fit-") + c.name);
        std::vector<std::vector<std::string>> rows;
        std::vector<std::string> numbers;
        for (int r = 0; r < c.rows; ++r) {
            std::vector<std::string> row;
            for (std::size_t k = 0; k < c.cols.size(); ++k) {
                char text[32];
                std::snprintf(text, sizeof text, "%.3e", -(r + 1) * 1234.5678 * (k + 1));
                row.push_back(c.cols[k].header == "Label" ? "a label that may wrap at its blanks" : text);
                if (c.cols[k].header != "Label") numbers.push_back(row.back());
            }
            rows.push_back(row);
        }
        Document doc;
        {
            DocumentBuilder b(doc);
            dwtest::WriteTable(b, c.cols, rows, 0, true, c.textSize);
        }
        // The layout: no number on two lines, and smaller text only where it had to be.
        LayoutResult r = LayOut(doc);
        double smallest = 100;
        for (const auto& page : r.pages)
            for (const auto& item : page.items)
                if (const auto* t = std::get_if<PlacedText>(&item)) {
                    if (t->piece->text.find(' ') == std::string::npos) {
                        EXPECT_EQ(t->lineCount, 1) << t->piece->text;
                    }
                    for (const TextSpan& s : t->piece->spans) smallest = std::min(smallest, doc.fonts[s.font].size);
                }
        if (c.smaller) {
            EXPECT_LT(smallest, c.textSize);
            EXPECT_GE(smallest, 4.0);
            EXPECT_EQ(smallest * 2, std::floor(smallest * 2)) << "half points, as a word processor keeps them";
        } else {
            EXPECT_EQ(smallest, c.textSize);
        }

        // The PDF: every number whole among pdftotext's words.
        doc.Save(folder + "/t.pdf");
        const std::set<std::string> words = Words(dwtest::Run("pdftotext -layout '" + folder + "/t.pdf' -"));
        for (const std::string& n : numbers) EXPECT_EQ(words.count(n), 1u) << n;

        // The .docx: each number's cell at least as wide as the number in the size it is
        // written in.
        doc.Save(folder + "/t.docx");
        auto xml = DocxReader(folder + "/t.docx").Xml("word/document.xml");
        TextShaper shaper(doc);
        Font f;
        f.name = "Arial";
        f.size = smallest;
        const std::uint32_t font = doc.fonts.Intern(f);
        for (std::size_t k = 0; k < c.cols.size(); ++k) {
            if (c.cols[k].header == "Label") continue;
            const std::string cell = "//w:tr[2]/w:tc[" + std::to_string(k + 1) + "]";
            const double twips = std::stod(xml->Strings(cell + "/w:tcPr/w:tcW/@w:w").at(0));
            const double need = shaper.TextWidth(rows[0][k], font) + 2 * 5.4;
            EXPECT_GE(twips / 20, need) << rows[0][k];
            const std::string size = xml->Strings(cell + "/w:p/w:r/w:rPr/w:sz/@w:val").at(0);
            EXPECT_EQ(std::stod(size), smallest * 2);
        }
    }
}

TEST(TableFit, APictureKeepsItsSizeWhenAnotherColumnHasRoom)
{
    const std::string folder = dwtest::TempFolder("fit-picture");
    Document doc;
    PictureHandle picture(nullptr);
    {
        DocumentBuilder b(doc);
        b.GetFont().name = "Arial";
        b.GetFont().size = 8;
        Table& t = b.StartTable();
        t.preferredWidthPercent = 100;
        for (double width : {200.0, 300.0, 100.0, 100.0}) {
            b.InsertCell();
            b.GetCellFormat().width = width;
            if (width == 300)
                picture = b.InsertImage(dwtest::MakePng(folder + "/eq.png", 280, 20, 72));
            else
                b.Write(width == 200 ? "Lateral-torsional buckling" : "871 kip-ft");
        }
        b.EndRow();
        b.EndTable();
    }
    // 300 of 700 points of a 451 point text width leave 193 points: the equation takes what
    // the step's words do not need.
    EXPECT_NEAR(picture.GetWidth(), 280, 0.1);
    LayoutResult r = LayOut(doc);
    double imageRight = 0, valueLeft = 0;
    for (const auto& item : r.pages[0].items) {
        if (const auto* t = std::get_if<PlacedText>(&item)) {
            // Lines break at blanks only: no more lines than words.
            std::istringstream in(t->piece->text);
            int words = 0;
            for (std::string w; in >> w;) ++words;
            EXPECT_LE(t->lineCount, words) << t->piece->text;
            if (t->piece->text.rfind("871", 0) == 0 && valueLeft == 0) valueLeft = t->x;
        }
        if (const auto* i = std::get_if<PlacedImage>(&item)) imageRight = i->x + i->w;
    }
    EXPECT_GT(imageRight, 0);
    EXPECT_LT(imageRight, valueLeft) << "the picture ends before the value column starts";
}

TEST(TableFit, AHeadingStaysOnThePageOfWhatItHeads)
{
    // The filler moves the headings down line by line past the foot of page 1.
    int movedWithTable = 0, movedWithText = 0;
    for (int filler = 40; filler < 62; ++filler) {
        for (bool table : {true, false}) {
            Document doc;
            {
                DocumentBuilder b(doc);
                b.GetFont().name = "Arial";
                b.GetFont().size = 10;
                for (int i = 0; i < filler; ++i) b.Writeln("filler " + std::to_string(i));
                dwtest::WriteHeading(b, 1, "Member End Forces");
                dwtest::WriteHeading(b, 2, "Load Combination 2: 1.2D+1.6L");
                if (table)
                    dwtest::WriteTable(b, {{"Member", "", 100}, {"Fx", "kN", 100}},
                                       {{"first-row", "1.0"}, {"second-row", "2.0"}}, 0, true);
                else
                    b.Writeln("first-line of the text under the headings");
            }
            LayoutResult r = LayOut(doc);
            const auto pages = PagesOfTexts(r);
            const int lead = pages.at(table ? "first-row" : "first-line of the text under the headings");
            ASSERT_EQ(r.headings.size(), 2u);
            EXPECT_EQ(r.headings[0].page, lead) << filler;
            EXPECT_EQ(r.headings[1].page, lead) << filler;
            if (table) {
                EXPECT_EQ(pages.at("Member"), lead) << "the header row comes along";
            }
            if (lead == 2 && pages.at("filler " + std::to_string(filler - 1)) == 1)
                ++(table ? movedWithTable : movedWithText);
        }
    }
    EXPECT_GT(movedWithTable, 0) << "some filler left the headings at the foot of page 1";
    EXPECT_GT(movedWithText, 0);
}

// A heading with a few lines of text before its table (a verification case: its title, what
// it models, its file), and a table with no heading at all: as the filler pushes them past the
// foot of page 1, neither the heading nor the table's header row stays there alone.
TEST(TableFit, NoHeadingOrHeaderRowStandsAloneAtAPageFoot)
{
    int headingMoved = 0, headerMoved = 0;
    for (int filler = 40; filler < 64; ++filler) {
        for (bool heading : {true, false}) {
            Document doc;
            {
                DocumentBuilder b(doc);
                b.GetFont().name = "Arial";
                b.GetFont().size = 10;
                for (int i = 0; i < filler; ++i) b.Writeln("filler " + std::to_string(i));
                if (heading) {
                    dwtest::WriteHeading(b, 2, "Strip bent in its plane");
                    b.Writeln("lead-in: a strip held at one end and bent in its plane by a couple.");
                    b.Writeln("Model file: verification/inplane_bending.trv.");
                }
                dwtest::WriteTable(b, {{"Quantity", "", 100}, {"Computed", "", 100}},
                                   {{"first-row", "1.0"}, {"second-row", "2.0"}}, 0, true);
            }
            LayoutResult r = LayOut(doc);
            const auto pages = PagesOfTexts(r);
            const int lead = pages.at("first-row");
            EXPECT_EQ(pages.at("Quantity"), lead) << filler << ": the header row goes with the first row";
            if (heading) {
                ASSERT_EQ(r.headings.size(), 1u);
                EXPECT_EQ(r.headings[0].page, lead) << filler << ": the heading goes with the first row";
                EXPECT_EQ(pages.at("Model file: verification/inplane_bending.trv."), lead) << filler;
            }
            if (lead == 2 && pages.at("filler " + std::to_string(filler - 1)) == 1)
                ++(heading ? headingMoved : headerMoved);
        }
    }
    EXPECT_GT(headingMoved, 0) << "some filler left the heading at the foot of page 1";
    EXPECT_GT(headerMoved, 0) << "some filler left the header row at the foot of page 1";
}

TEST(TableFit, RowsKeptTogetherMoveToTheNextPageAsOne)
{
    const std::string folder = dwtest::TempFolder("fit-keep");
    Document doc;
    constexpr int groups = 40, rowsPerGroup = 3;
    {
        DocumentBuilder b(doc);
        b.GetFont().name = "Arial";
        b.GetFont().size = 10;
        b.StartTable();
        b.GetRowFormat().headingFormat = true;
        b.InsertCell();
        b.Write("Comb #");
        b.InsertCell();
        b.Write("Load Case");
        b.EndRow();
        b.GetRowFormat().headingFormat = false;
        for (int g = 0; g < groups; ++g)
            for (int k = 0; k < rowsPerGroup; ++k) {
                b.GetRowFormat().keepWithNext = k + 1 < rowsPerGroup;
                b.InsertCell();
                b.Write(k == 0 ? "C" + std::to_string(g) : "");
                b.InsertCell();
                b.Write("g" + std::to_string(g) + "-" + std::to_string(k));
                b.EndRow();
            }
        b.GetRowFormat().keepWithNext = false;
        b.EndTable();
    }
    LayoutResult r = LayOut(doc);
    ASSERT_GT(r.pages.size(), 1u);
    const auto pages = PagesOfTexts(r);
    for (int g = 0; g < groups; ++g)
        for (int k = 1; k < rowsPerGroup; ++k)
            EXPECT_EQ(pages.at("g" + std::to_string(g) + "-" + std::to_string(k)), pages.at("C" + std::to_string(g)))
                << "group " << g;

    doc.Save(folder + "/t.docx");
    auto xml = DocxReader(folder + "/t.docx").Xml("word/document.xml");
    // Both cells of the first two rows of each group keep with the next row, and the heading
    // row with the first; the last row does not.
    EXPECT_EQ(xml->Count("//w:tr/w:tc/w:p[w:pPr/w:keepNext]"), groups * (rowsPerGroup - 1) * 2 + 2);
    EXPECT_EQ(xml->Count("//w:tr[w:trPr/w:tblHeader]/w:tc/w:p[w:pPr/w:keepNext]"), 2);
    EXPECT_EQ(xml->Count("//w:tr[last()]//w:keepNext"), 0);
}

// Widths are measured at the font's own advances, not rounded to whole points: in Arial
// (Liberation Sans, whose digit is 1139/2048 em, hyphen 682/2048 and full stop 569/2048) at 8 pt
// a digit is 4.449 pt, not 4, and "-2666666.666667" 62.73 pt, not 57. A column fitted to the
// rounded width was too narrow for the number in a word processor, which broke it after its
// sign.
TEST(TableFit, TextIsMeasuredAtTheFontsOwnAdvances)
{
    Document doc;
    Font arial;
    arial.name = "Arial";
    arial.size = 8;
    const std::uint32_t font = doc.fonts.Intern(arial);
    TextShaper shaper(doc);
    const double digit = 8.0 * 1139 / 2048, hyphen = 8.0 * 682 / 2048, stop = 8.0 * 569 / 2048;
    EXPECT_NEAR(shaper.TextWidth("0", font), digit, 0.005);
    EXPECT_NEAR(shaper.TextWidth("-2666666.666667", font), 13 * digit + hyphen + stop, 0.02);
}
