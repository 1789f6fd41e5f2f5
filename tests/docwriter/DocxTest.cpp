// The .docx read back with an independent reader: what was built is in the XML.
#include "docwriter/DocError.h"
#include "tests/docwriter/ReportFixture.h"
#include "tests/docx_reader/DocxReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numeric>
#include <set>

using namespace dw;
using docx_test::DocxReader;

namespace {

// A saved report together with what the builder recorded about it, so that tests can compare the
// XML with the fixture's row count and headings.
struct Saved {
    std::string folder, path;
    dwtest::Fixture fx;
};

// Builds the report and saves it as .docx. The document itself is gone on return, so the tests can
// judge only what reached the file.
Saved SaveFixture(const std::string& name, bool landscape = false)
{
    Saved s;
    s.folder = dwtest::TempFolder(name);
    Document doc;
    s.fx = dwtest::BuildReport(doc, s.folder, landscape);
    // Must come before the save: it fills the table of contents, which otherwise goes out without
    // entries, as ContentsFieldBeforeUpdateIsEmptyButBalanced shows.
    doc.UpdateFields();
    s.path = s.folder + "/report.docx";
    doc.Save(s.path);
    return s;
}

}  // namespace

TEST(Docx, PackageHoldsEveryPartWellFormedAndNoUpdatePrompt)
{
    Saved s = SaveFixture("parts");
    DocxReader r(s.path);
    for (const char* part : {"[Content_Types].xml", "_rels/.rels", "docProps/core.xml", "docProps/app.xml", "word/document.xml",
                             "word/styles.xml", "word/settings.xml", "word/footer1.xml", "word/footer2.xml",
                             "word/_rels/document.xml.rels"}) {
        // Stops at a missing part, since parsing it below would say nothing useful.
        ASSERT_TRUE(r.Has(part)) << part;
        EXPECT_NO_THROW(r.Xml(part)) << part;
    }
    EXPECT_EQ(r.Names().front(), "[Content_Types].xml");
    // This setting would make Word ask the user about updating fields when the report is opened.
    EXPECT_EQ(r.Xml("word/settings.xml")->Count("//w:updateFields"), 0);
    // The picture is inserted twice and embedded once.
    int media = 0;
    // Adds 1 for each name that starts with the folder: rfind from position 0 can match only at
    // the start.
    for (auto& n : r.Names()) media += n.rfind("word/media/", 0) == 0;
    EXPECT_EQ(media, 1);
    auto rels = r.Xml("word/_rels/document.xml.rels")->Strings("//rel:Relationship/@Id");
    // A set drops duplicates, so equal sizes mean that no relationship id is used twice.
    EXPECT_EQ(std::set<std::string>(rels.begin(), rels.end()).size(), rels.size());
    auto doc = r.Xml("word/document.xml");
    EXPECT_EQ(doc->Count("//a:blip"), 2);
    // Both uses of the picture must name an id that exists in the relationships, or the picture
    // could not be found.
    for (auto& id : doc->Strings("//a:blip/@r:embed")) EXPECT_NE(std::find(rels.begin(), rels.end(), id), rels.end());
}

TEST(Docx, SectionIsA4WithTitlePageLastInBody)
{
    Saved portrait = SaveFixture("portrait");
    auto doc = DocxReader(portrait.path).Xml("word/document.xml");
    // The section properties must be the last child of the body, where the file format expects
    // those of the final section.
    EXPECT_EQ(doc->Count("/w:document/w:body/*[last()][self::w:sectPr]"), 1);
    // Makes the first page use its own footer instead of the primary one.
    EXPECT_EQ(doc->Count("//w:sectPr/w:titlePg"), 1);
    // Sizes are in twips, 20 to a point: A4 is about 595.3 by 841.9 points, hence 11906 by 16838.
    // The left margin of 720 is 36 points or half an inch, and the footer distance of 288 is 14.4
    // points.
    EXPECT_EQ(doc->Number("//w:pgSz/@w:w"), 11906);
    EXPECT_EQ(doc->Number("//w:pgSz/@w:h"), 16838);
    EXPECT_EQ(doc->Number("//w:pgMar/@w:left"), 720);
    EXPECT_EQ(doc->Number("//w:pgMar/@w:footer"), 288);
    Saved landscape = SaveFixture("landscape", true);
    auto wide = DocxReader(landscape.path).Xml("word/document.xml");
    // Landscape needs both the swapped width and height and the orientation attribute, so all
    // three are checked.
    EXPECT_EQ(wide->Number("//w:pgSz/@w:w"), 16838);
    EXPECT_EQ(wide->Number("//w:pgSz/@w:h"), 11906);
    EXPECT_EQ(wide->String("//w:pgSz/@w:orient"), "landscape");
}

TEST(Docx, TablesCarryRowsWidthsShadingBordersMergesAndHeaderFlag)
{
    Saved s = SaveFixture("tables");
    auto doc = DocxReader(s.path).Xml("word/document.xml");
    ASSERT_EQ(doc->Count("//w:tbl"), 3);
    const std::string nodes = "(//w:tbl)[1]";
    EXPECT_EQ(doc->Count(nodes + "/w:tr"), 1 + s.fx.longTableRows);
    EXPECT_EQ(doc->Count(nodes + "/w:tr[1]/w:trPr/w:tblHeader"), 1);
    // Together with the check before it, this proves that the first row is the only one marked as
    // a header.
    EXPECT_EQ(doc->Count(nodes + "/w:tr/w:trPr/w:tblHeader"), 1);
    EXPECT_EQ(doc->Count(nodes + "/w:tr/w:trPr/w:cantSplit"), 1 + s.fx.longTableRows);
    EXPECT_EQ(doc->String(nodes + "/w:tblPr/w:tblW/@w:type"), "pct");
    EXPECT_EQ(doc->String(nodes + "/w:tblPr/w:tblLayout/@w:type"), "fixed");
    // Text width of A4 with half-inch margins: 595.3 - 72 pt = 10466 twips.
    const double textWidth = std::lround((595.3 - 72) * 20);
    for (int t = 1; t <= 3; ++t) {
        std::string tbl = "(//w:tbl)[" + std::to_string(t) + "]";
        // The grid columns may miss the text width by one twip in total, which leaves room for
        // rounding but not for an error in each column.
        EXPECT_NEAR(doc->Number("sum(" + tbl + "/w:tblGrid/w:gridCol/@w:w)"), textWidth, 1) << t;
        int rows = doc->Count(tbl + "/w:tr");
        // XPath counts rows from 1. The merged row has to pass as well, so its one cell must carry
        // the width of all the columns it spans.
        for (int r = 1; r <= rows; ++r)
            EXPECT_NEAR(doc->Number("sum(" + tbl + "/w:tr[" + std::to_string(r) + "]/w:tc/w:tcPr/w:tcW/@w:w)"), textWidth, 1)
                << t << "," << r;
    }
    // Header shading, rules of 1/4 pt, one dot-dash group separator per row after column 4.
    EXPECT_EQ(doc->Count(nodes + "/w:tr[1]/w:tc/w:tcPr/w:shd[@w:fill='F5F5F5']"), 8);
    // Plain cells state their white fill explicitly rather than having no shading.
    EXPECT_EQ(doc->Count(nodes + "/w:tr[2]/w:tc/w:tcPr/w:shd[@w:fill='FFFFFF']"), 8);
    // Border sizes are in eighths of a point, so 2 is the quarter-point rule.
    EXPECT_EQ(doc->Count(nodes + "/w:tr[1]/w:tc/w:tcPr/w:tcBorders/w:top[@w:val='single' and @w:sz='2' and @w:color='000000']"), 8);
    // The step picks the fourth cell of each row, so the count equals the number of rows, header
    // included.
    EXPECT_EQ(doc->Count(nodes + "/w:tr/w:tc[4]/w:tcPr/w:tcBorders/w:right[@w:val='dotDash' and @w:color='D3D3D3']"),
              1 + s.fx.longTableRows);
    EXPECT_EQ(doc->Count(nodes + "/w:tr/w:tc[8]/w:tcPr/w:tcBorders/w:right"), 0);
    EXPECT_EQ(doc->Count(nodes + "/w:tr[last()]/w:tc/w:tcPr/w:tcBorders/w:bottom[@w:val='single']"), 8);
    // An inner row has no bottom border of its own; only the last row closes the table.
    EXPECT_EQ(doc->Count(nodes + "/w:tr[2]/w:tc/w:tcPr/w:tcBorders/w:bottom"), 0);
    // Table-wide borders are absent or switched off, so the lines seen come from the cells alone.
    EXPECT_EQ(doc->Count("//w:tblBorders/*[@w:val!='nil']"), 0);
    // The merged title row is one cell over the three grid columns.
    const std::string calc = "(//w:tbl)[3]";
    EXPECT_EQ(doc->Count(calc + "/w:tr[1]/w:tc"), 1);
    EXPECT_EQ(doc->Number(calc + "/w:tr[1]/w:tc/w:tcPr/w:gridSpan/@w:val"), 3);
    EXPECT_EQ(doc->Count(calc + "/w:tr[1]/w:tc/w:tcPr/w:tcBorders/w:top[@w:val='dotted']"), 0);  // width 0: none
    EXPECT_EQ(doc->Count(calc + "/w:tr[1]/w:tc/w:tcPr/w:tcBorders/w:bottom[@w:val='dotted']"), 1);
    EXPECT_EQ(doc->Count(calc + "/w:tr[3]/w:tc[2]//a:blip"), 1);
    // Red text only in the red cell; every cell ends in a paragraph.
    EXPECT_EQ(doc->Count("//w:r[w:rPr/w:color/@w:val='FF0000']"), 1);
    EXPECT_EQ(doc->String("//w:r[w:rPr/w:color/@w:val='FF0000']/w:t"), "FAILS");
    // A cell without a closing paragraph makes the file invalid for Word. Two checks are needed:
    // an entirely empty cell has no last child and would slip past the second, while a cell ending
    // in something else after a paragraph would slip past this one.
    EXPECT_EQ(doc->Count("//w:tc[not(w:p)]"), 0);
    EXPECT_EQ(doc->Count("//w:tc[*[last()][not(self::w:p)]]"), 0);
}

TEST(Docx, FootersContentsAndBookmarks)
{
    Saved s = SaveFixture("fields");
    DocxReader r(s.path);
    auto primary = r.Xml("word/footer1.xml");
    auto first = r.Xml("word/footer2.xml");
    // The page number: a field whose every run carries the footer's font, so that a word
    // processor updating it keeps the body's font (a simple field takes the document default).
    EXPECT_EQ(primary->Count("//w:instrText[contains(., 'PAGE')]"), 1);
    // Begin, separate and end marks, one each for the single page number field.
    EXPECT_EQ(primary->Count("//w:fldChar"), 3);
    EXPECT_EQ(primary->Count("//w:r"), 5);
    EXPECT_EQ(primary->Count("//w:r[w:rPr/w:rFonts[@w:ascii='Arial' and @w:hAnsi='Arial']]"), 5);
    // The first page's footer shows no page number, so it holds no field in either form.
    EXPECT_EQ(first->Count("//w:fldSimple | //w:fldChar"), 0);
    auto doc = r.Xml("word/document.xml");
    EXPECT_EQ(doc->Count("//w:instrText[contains(., 'TOC \\o \"1-3\" \\h \\z \\u')]"), 1);
    EXPECT_EQ(doc->Count("//w:fldChar[@w:fldCharType='begin']"), doc->Count("//w:fldChar[@w:fldCharType='end']"));
    // Only the contents field has a separator; the entries after it are its stored result.
    EXPECT_EQ(doc->Count("//w:fldChar[@w:fldCharType='separate']"), 1);
    auto entries = doc->Strings("//w:hyperlink");
    ASSERT_EQ(entries.size(), s.fx.headings.size());
    // Compares only the start, because an entry's text goes on after the heading.
    for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].rfind(s.fx.headings[i], 0), 0u) << entries[i];
    auto anchors = doc->Strings("//w:hyperlink/@w:anchor");
    auto names = doc->Strings("//w:bookmarkStart/@w:name");
    // Equal lists mean that each entry leads to a bookmark, that no bookmark lacks an entry, and
    // that both follow the same order.
    EXPECT_EQ(anchors, names);
    auto ids = doc->Strings("//w:bookmarkStart/@w:id");
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_EQ(doc->Count("//w:bookmarkStart"), doc->Count("//w:bookmarkEnd"));
    EXPECT_EQ(doc->Count("//w:pStyle[@w:val='Heading1']"), 2);
    // Entries are TOC styles with a dot-leader tab at the text width.
    EXPECT_EQ(doc->Count("//w:p[w:pPr/w:pStyle[@w:val='TOC2']]/w:pPr/w:tabs/w:tab[@w:leader='dot' and @w:val='right']"), 3);
    // Rules: two heavy (triple, 5 pt, DarkGray) and two light paragraph borders.
    EXPECT_EQ(doc->Count("//w:pBdr/w:bottom[@w:val='triple' and @w:sz='40' and @w:color='A9A9A9']"), 2);
    EXPECT_EQ(doc->Count("//w:pBdr/w:bottom[@w:val='single']"), 2);
}

TEST(Docx, ContentsFieldBeforeUpdateIsEmptyButBalanced)
{
    std::string folder = dwtest::TempFolder("noupdate");
    Document doc;
    dwtest::BuildReport(doc, folder);
    // Saved without UpdateFields: the contents field must still have its begin and end marks, or
    // the rest of the document would fall inside an open field.
    doc.Save(folder + "/report.docx");
    auto xml = DocxReader(folder + "/report.docx").Xml("word/document.xml");
    EXPECT_EQ(xml->Count("//w:hyperlink"), 0);
    EXPECT_EQ(xml->Count("//w:fldChar[@w:fldCharType='begin']"), 1);
    EXPECT_EQ(xml->Count("//w:fldChar[@w:fldCharType='end']"), 1);
}

TEST(Docx, AwkwardTextStaysWellFormed)
{
    std::string folder = dwtest::TempFolder("text");
    Document doc;
    {
        DocumentBuilder b(doc);
        b.Writeln("a<b & \"c\" 'd' >e");
        // XML 1.0 does not allow these two control characters even when escaped, so each is
        // replaced by U+FFFD, the bytes EF BF BD in the checks below.
        b.Writeln(std::string("ctl\x01\x1f end"));
        // FF and FE cannot occur in UTF-8 and give one replacement each. The last two bytes begin
        // a three-byte character that never ends, and they give one replacement together.
        b.Writeln(std::string("bad \xff\xfe utf8 \xe2\x82"));
        b.Writeln("Greek \xce\xb1\xce\xb2\xce\xb3 and Georgian \xe1\x83\xa5\xe1\x83\x90\xe1\x83\xa0");
        b.Writeln("tab\there");
    }
    doc.Save(folder + "/text.docx");
    auto xml = DocxReader(folder + "/text.docx").Xml("word/document.xml");
    auto texts = xml->Strings("//w:t");
    std::string all;
    // The bar keeps separate text elements apart, so a match below must lie within a single one.
    for (auto& t : texts) all += t + "|";
    EXPECT_NE(all.find("a<b & \"c\" 'd' >e"), std::string::npos);
    EXPECT_NE(all.find("ctl\xEF\xBF\xBD\xEF\xBF\xBD end"), std::string::npos);
    EXPECT_NE(all.find("bad \xEF\xBF\xBD\xEF\xBF\xBD utf8 \xEF\xBF\xBD"), std::string::npos);
    EXPECT_NE(all.find("\xe1\x83\xa5\xe1\x83\x90\xe1\x83\xa0"), std::string::npos);
    // The tab character becomes an element of its own. Tab stops have the same element name, so
    // the count also shows that these paragraphs define none.
    EXPECT_EQ(xml->Count("//w:tab"), 1);
    // The same document goes out as PDF, the suffix choosing the format. Extracting its text shows
    // that the glyphs still map back to the characters.
    doc.Save(folder + "/text.pdf");
    std::string pdfText = dwtest::Run("pdftotext '" + folder + "/text.pdf' -");
    EXPECT_NE(pdfText.find("a<b & \"c\" 'd' >e"), std::string::npos);
    EXPECT_NE(pdfText.find("\xe1\x83\xa5\xe1\x83\x90\xe1\x83\xa0"), std::string::npos) << "Georgian by font fallback";
}

// A table started and ended without a cell must leave no table element, since one without rows is
// not valid, and the paragraphs around it must survive.
TEST(Docx, TableWithoutCellsWritesNothing)
{
    std::string folder = dwtest::TempFolder("emptytable");
    Document doc;
    {
        DocumentBuilder b(doc);
        b.Writeln("before");
        b.StartTable();
        b.EndTable();
        b.Writeln("after");
    }
    doc.Save(folder + "/t.docx");
    auto xml = DocxReader(folder + "/t.docx").Xml("word/document.xml");
    EXPECT_EQ(xml->Count("//w:tbl"), 0);
    EXPECT_EQ(xml->Count("//w:t[.='before']"), 1);
    EXPECT_EQ(xml->Count("//w:t[.='after']"), 1);
}
