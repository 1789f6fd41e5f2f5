// The layout engine's rules, on the placed items of small documents.
#include "docwriter/Document.h"
#include "docwriter/DocumentBuilder.h"
#include "docwriter/Layout.h"
#include "docwriter/PictureFit.h"
#include "docwriter/TextShaper.h"
#include "tests/docwriter/ReportFixture.h"

#include <gtest/gtest.h>

using namespace dw;

namespace {

// Builds a fresh shaper and engine for each call, and neither outlives it. The DocumentBuilder
// must have flushed or ended before this, as the tests see to, so that the last text and table are
// in doc.
LayoutResult LayOut(Document& doc)
{
    TextShaper shaper(doc);
    return LayoutEngine(doc, shaper).Run();
}

// Compares whole pieces: "1" is not found in a piece reading "10", nor a word inside a longer
// line. Lines, fills and pictures on the page are passed over.
int CountTexts(const LaidOutPage& page, const std::string& text)
{
    int n = 0;
    for (auto& item : page.items)
        if (auto* t = std::get_if<PlacedText>(&item)) n += t->piece->text == text;
    return n;
}

}  // namespace

TEST(Layout, FormattingCarriesOverBreaksAndCells)
{
    Document doc;
    DocumentBuilder b(doc);
    b.GetFont().bold = true;
    b.GetParagraphFormat().alignment = Align::Center;
    b.Writeln("one");
    b.Write("two");
    b.StartTable();
    b.InsertCell();
    b.GetCellFormat().SetShading(Colors::Red);
    b.GetCellFormat().width = 50;
    b.InsertCell();  // keeps the shading and width of the cell before
    b.EndRow();
    b.EndTable();
    // The builder is still alive here, so Flush takes the place of the inner scope that the other
    // tests close before they read the document.
    b.Flush();
    const Story& body = doc.GetStory(StoryType::Body);
    const auto& first = std::get<Paragraph>(body.blocks[0]);
    const auto& second = std::get<Paragraph>(body.blocks[1]);
    EXPECT_TRUE(doc.fonts[std::get<dw::Run>(first.items[0]).font].bold);
    EXPECT_TRUE(doc.fonts[std::get<dw::Run>(second.items[0]).font].bold);
    EXPECT_EQ(doc.paragraphFormats[second.format].alignment, Align::Center);
    const Table& t = *std::get<std::unique_ptr<Table>>(body.blocks[2]);
    ASSERT_EQ(t.rows[0].cells.size(), 2u);
    // A cell holds an index into doc.cellFormats, so equal indexes mean one shared entry and not
    // merely equal settings.
    EXPECT_EQ(t.rows[0].cells[0].format, t.rows[0].cells[1].format) << "formats are shared";
    EXPECT_EQ(doc.cellFormats[t.rows[0].cells[1].format].shading, Colors::Red);
    // Nothing is written after EndTable, yet the body must end in a paragraph and not in the
    // table.
    EXPECT_TRUE(std::holds_alternative<Paragraph>(body.blocks.back()));
}

TEST(Layout, WrapsAtWordsAndInsideAWordTooLongForItsCell)
{
    Document doc;
    {
        DocumentBuilder b(doc);
        b.GetFont().name = "Arial";
        b.GetFont().size = 10;
        b.StartTable();
        b.InsertCell();
        b.GetCellFormat().width = 40;
        // Too long for the table even in the smallest text a table is made to take.
        b.Write("SupercalifragilisticexpialidociousSupercalifragilisticexpialidociousSupercalifragilistic");
        b.InsertCell();
        b.GetCellFormat().width = 60;
        b.Write("a few short words here");
        b.EndRow();
        b.EndTable();
    }
    LayoutResult r = LayOut(doc);
    int wrapped = 0;
    for (auto& item : r.pages[0].items)
        if (auto* t = std::get_if<PlacedText>(&item)) wrapped += t->lineCount > 1;
    // One wrapped text for each cell: the first holds a single word without a space, so it can
    // only break inside the word, while the second breaks between words.
    EXPECT_EQ(wrapped, 2);
}

// A table wider than the text shrinks its columns; a picture wider than any room its column can
// be given must shrink with it and not spill into the next cell. A picture that fits keeps its
// size.
TEST(Layout, PicturesInATableFittedToTheTextWidthStayInsideTheirCells)
{
    const std::string folder = dwtest::TempFolder("layout-fit");
    Document doc;
    // Declared outside the builder's scope because the sizes are read after it closes. They are
    // also read before LayOut runs, so the shrinking must already have happened while the document
    // was built.
    PictureHandle wide(nullptr), small(nullptr);
    {
        DocumentBuilder b(doc);
        Table& t = b.StartTable();
        t.preferredWidthPercent = 100;
        for (double width : {150.0, 300.0, 150.0}) {
            b.InsertCell();
            b.GetCellFormat().width = width;
            if (width == 300) {
                // At 72 dpi one pixel is about one point, so this picture asks for 600 points in a
                // column of 300. The small one asks for 100; its tolerance of 0.1 covers the
                // file's resolution being rounded to whole pixels per metre.
                wide = b.InsertImage(dwtest::MakePng(folder + "/wide.png", 600, 40, 72));
                b.Write("\n");
                small = b.InsertImage(dwtest::MakePng(folder + "/small.png", 100, 20, 72));
            } else {
                b.Write("text");
            }
        }
        b.EndRow();
        b.EndTable();
    }
    const Table& table = *std::get<std::unique_ptr<Table>>(doc.GetStory(StoryType::Body).blocks.at(0));
    const double scale = TableWidthScale(doc.cellFormats, table, doc.GetPageSetup().TextWidth());
    const double first = doc.cellFormats[table.rows[0].cells[0].format].width * scale;
    const double cell = doc.cellFormats[table.rows[0].cells[1].format].width * scale;
    // The columns ask for 150 + 300 + 150 = 600, so a plain proportional share would be half the
    // text width. The picture's column must get more than that.
    EXPECT_GT(cell, 300 * doc.GetPageSetup().TextWidth() / 600) << "the picture's column took the others' spare room";
    // The picture fills its cell except for 5.4 points kept free at each side.
    EXPECT_NEAR(wide.GetWidth(), cell - 2 * 5.4, 1e-9);
    EXPECT_NEAR(wide.GetHeight(), 40 * wide.GetWidth() / 600, 1e-9) << "the height follows";
    EXPECT_NEAR(small.GetWidth(), 100, 0.1);
    LayoutResult r = LayOut(doc);
    // The second cell ends at the left margin plus the first two scaled columns; the picture's
    // right edge has to stay 5.4 points short of that.
    const double secondCellEnd = doc.GetPageSetup().leftMargin + first + cell;
    int images = 0;
    for (auto& item : r.pages[0].items)
        if (auto* i = std::get_if<PlacedImage>(&item)) {
            ++images;
            EXPECT_LE(i->x + i->w, secondCellEnd - 5.4 + 1e-6) << i->path;
        }
    EXPECT_EQ(images, 2);
}

TEST(Layout, RowsNeverSplitAndARowTallerThanAPageIsCutOnItsOwnPage)
{
    Document doc;
    {
        DocumentBuilder b(doc);
        b.Writeln("before");
        b.StartTable();
        b.GetRowFormat().headingFormat = true;
        b.InsertCell();
        b.Write("Head");
        b.EndRow();
        // The row format stays in force from row to row, so without this the rows below would
        // count as header rows too.
        b.GetRowFormat().headingFormat = false;
        b.InsertCell();
        b.Write("short");
        b.EndRow();
        b.InsertCell();
        for (int i = 0; i < 120; ++i) b.Writeln("line " + std::to_string(i));
        b.EndRow();
        b.InsertCell();
        b.Write("after the tall row");
        b.EndRow();
        b.EndTable();
    }
    LayoutResult r = LayOut(doc);
    // Page one takes "before", the header and the short row; page two the header and the tall row,
    // clipped; page three the header and the last row.
    ASSERT_EQ(r.pages.size(), 3u);
    EXPECT_EQ(CountTexts(r.pages[0], "short"), 1);
    int clips = 0;
    for (auto& item : r.pages[1].items) clips += std::holds_alternative<ClipBegin>(item);
    EXPECT_EQ(clips, 1);
    EXPECT_EQ(CountTexts(r.pages[1], "Head"), 1) << "the header repeats above the tall row";
    EXPECT_EQ(CountTexts(r.pages[2], "after the tall row"), 1);
    EXPECT_EQ(CountTexts(r.pages[2], "Head"), 1);
}

TEST(Layout, TitlePageFooterIsItsOwnAndPagesNumberFromOne)
{
    Document doc;
    {
        DocumentBuilder b(doc);
        // The title page now has a footer of its own, which stays empty because only FooterPrimary
        // is written. The page still counts, so the next one shows 2 and not 1.
        b.GetPageSetup().differentFirstPageHeaderFooter = true;
        b.Writeln("title");
        b.InsertPageBreak();
        b.Writeln("body");
        b.MoveToHeaderFooter(StoryType::FooterPrimary);
        b.InsertField("PAGE");
    }
    LayoutResult r = LayOut(doc);
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_EQ(CountTexts(r.pages[0], "1"), 0);
    EXPECT_EQ(CountTexts(r.pages[1], "2"), 1);
}
