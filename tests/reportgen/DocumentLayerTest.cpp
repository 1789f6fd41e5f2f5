// The report document layer's rules, checked on the document it builds.
#include "docwriter/DocError.h"
#include "libs/zelFEM/CpqStruct.h"
#include "reportgen/ReportDocumentLayer.h"
#include "reportgen/ReportHelpers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace dw;
namespace fs = std::filesystem;

namespace {

// Drives the report layer on an in-memory document and checks the blocks, formats and builder
// state it leaves behind. A Layer bundles the document, its builder, the options, font sizes and
// model with the layer under test, so a fresh Layer starts from an empty report. A test sets
// options, sizes or model data, calls the layer, then reads the result through Blocks, FirstTable
// or Texts. The last two tests turn to the helpers for number texts and for deciding whether an
// output file can be written.
struct Layer {
    Document doc;
    DocumentBuilder b{doc};
    pqReport options;
    ReportFontSizes sizes;
    CpqStruct model;
    // Must stay the last member: members are initialised in declaration order, and this one is
    // built from all the others. The tests change options, sizes and model afterwards and expect
    // the layer to see those changes.
    CReportDocumentLayer layer{doc, b, options, sizes, &model};

    const std::vector<Block>& Blocks()
    {
        // The builder may still hold an open paragraph, so it is flushed before the story is read.
        // This is why Texts can end with an empty entry after a heading.
        b.Flush();
        return doc.GetStory(StoryType::Body).blocks;
    }
    const Table& FirstTable()
    {
        // The block owns its table through a unique_ptr, so the returned reference is good as long
        // as that block stays in the document.
        for (const Block& bl : Blocks())
            if (auto* t = std::get_if<std::unique_ptr<Table>>(&bl)) return **t;
        // A reference cannot be null, so a missing table is thrown and fails the calling test.
        throw std::runtime_error("no table");
    }
    std::vector<std::string> Texts()
    {
        // Holds one entry per body paragraph in order, with the runs joined and tables skipped.
        // Empty paragraphs keep their entry, which lets a test count line feeds as index
        // differences.
        std::vector<std::string> out;
        for (const Block& bl : Blocks())
            if (auto* p = std::get_if<Paragraph>(&bl)) {
                std::string s;
                for (auto& item : p->items)
                    if (auto* r = std::get_if<dw::Run>(&item)) s += r->text;
                out.push_back(s);
            }
        return out;
    }
};

std::string CellText(const Cell& c)
{
    // Paragraphs are joined with a newline, so a header cell with the name "Node" and an empty
    // unit paragraph reads "Node\n".
    std::string s;
    for (std::size_t i = 0; i < c.paragraphs.size(); ++i) {
        if (i) s += "\n";
        for (auto& item : c.paragraphs[i].items)
            if (auto* r = std::get_if<dw::Run>(&item)) s += r->text;
    }
    return s;
}

ReportTable Nodes(int rows)
{
    ReportTable t;
    // Two groups of four columns: the group boundary falls after column 3, and the second group
    // ends with the table.
    t.groupWidth = 4;
    for (int g = 0; g < 2; ++g)
        for (const char* h : {"Node", "X", "Y", "Z"}) t.columns.push_back({h, *h == 'N' ? "" : "in", 100, 2});
    for (int r = 0; r < rows; ++r) {
        std::vector<ReportCell> row;
        // The text gives the cell's place, row times 8 plus column, so row 1, column 5 reads "13".
        for (int c = 0; c < 8; ++c) row.push_back({false, std::to_string(r * 8 + c), Colors::Black});
        t.rows.push_back(row);
    }
    return t;
}

}  // namespace

TEST(ReportLayer, TitlePageLineFeedsFollowOrientation)
{
    for (bool landscape : {false, true}) {
        Layer l;
        l.options.Words[REPORT_LANDSCAPE] = landscape;
        l.sizes.SetFromOption(2);
        l.layer.SetupPage();
        l.layer.WriteTitlePage("Trelvo v26.07", "A Structural Analysis and Design Program");
        auto texts = l.Texts();
        // The index equals the number of paragraphs before the title. If the title is missing,
        // find returns the end and the index becomes the paragraph count.
        std::size_t title = std::find(texts.begin(), texts.end(), "Trelvo v26.07") - texts.begin();
        EXPECT_EQ(title, landscape ? 3u : 5u);
        std::size_t disclaimer = std::find(texts.begin(), texts.end(), CReportDocumentLayer::Disclaimer) - texts.begin();
        std::size_t notice = std::find(texts.begin(), texts.end(), CReportDocumentLayer::CopyrightNotice) - texts.begin();
        // The indices are unsigned, so the subtraction below would wrap round if the notice came
        // after the disclaimer.
        ASSERT_LT(notice, disclaimer);
        // Nine line feeds (four in landscape) after the notice's rule: the first ends its line.
        EXPECT_EQ(disclaimer - notice - 1, landscape ? 3u : 8u);
        EXPECT_EQ(l.doc.GetPageSetup().orientation, landscape ? Orientation::Landscape : Orientation::Portrait);
        // The cursor ends on page two in Arial at the notice size, not bold, left-aligned.
        EXPECT_EQ(l.b.GetFont().size, 7);
        EXPECT_FALSE(l.b.GetFont().bold);
        EXPECT_EQ(l.b.GetParagraphFormat().alignment, Align::Left);
    }
}

TEST(ReportLayer, SizesAndMarginsByOption)
{
    // Options 7 and -1 lie outside 0 to 3 and are expected to give the sizes of option 3.
    struct Case {
        int option;
        int tableText;
        double headerRow;
    } cases[] = {{0, 5, 18}, {1, 7, 20}, {2, 8, 22}, {3, 10, 24}, {7, 10, 24}, {-1, 10, 24}};
    for (const Case& c : cases) {
        ReportFontSizes s;
        s.SetFromOption(c.option);
        EXPECT_EQ(s.tableTextSize, c.tableText) << c.option;
        EXPECT_EQ(s.headerRowHeight, c.headerRow) << c.option;
        EXPECT_EQ(s.titleSize, 22);
    }
    // An unknown option falls back differently here: 5 gives the margins of option 1, not those of
    // the last option. Option 2 is the one whose vertical and horizontal margins differ.
    struct Margin {
        int option;
        double topBottom, leftRight;
    } margins[] = {{0, 21.6, 21.6}, {1, 36, 36}, {2, 54, 36}, {3, 72, 72}, {5, 36, 36}};
    for (const Margin& m : margins) {
        Layer l;
        l.options.Words[REPORT_MARGIN] = m.option;
        l.layer.SetupPage();
        const PageSetup& ps = l.doc.GetPageSetup();
        EXPECT_NEAR(ps.topMargin, m.topBottom, 1e-9) << m.option;
        EXPECT_NEAR(ps.bottomMargin, m.topBottom, 1e-9);
        EXPECT_NEAR(ps.leftMargin, m.leftRight, 1e-9);
        EXPECT_NEAR(ps.footerDistance, 14.4, 1e-9);
        EXPECT_TRUE(ps.differentFirstPageHeaderFooter);
    }
}

TEST(ReportLayer, TableRulesSeparatorsColoursAndUnits)
{
    {
        Layer l;
        l.layer.WriteTable(Nodes(0));
        const Table& t = l.FirstTable();
        ASSERT_EQ(t.rows.size(), 1u) << "the header row alone";
        for (const Cell& c : t.rows[0].cells) {
            // Cells and rows carry an index into the document's format lists, so a format is
            // looked up there instead of being read from the cell.
            const CellFormat& f = l.doc.cellFormats[c.format];
            EXPECT_EQ(f.borders.top.width, 0.1);
            EXPECT_EQ(f.borders.bottom.width, 0.1);
            EXPECT_EQ(f.borders.right.width, 0) << "no separators without rows";
            EXPECT_EQ(f.shading, Colors::WhiteSmoke);
        }
        EXPECT_EQ(CellText(t.rows[0].cells[0]), "Node\n") << "an empty unit still gets its line";
    }
    Layer l;
    ReportTable nodes = Nodes(3);
    // Data row 1 becomes table row 2, because the header takes row 0. That is the row whose run
    // colours are checked below.
    nodes.rows[1][5].color = Colors::Red;
    l.layer.WriteTable(nodes);
    const Table& t = l.FirstTable();
    ASSERT_EQ(t.rows.size(), 4u);
    EXPECT_TRUE(l.doc.rowFormats[t.rows[0].format].headingFormat);
    EXPECT_FALSE(l.doc.rowFormats[t.rows[1].format].headingFormat);
    for (std::size_t r = 0; r < t.rows.size(); ++r)
        for (std::size_t c = 0; c < 8; ++c) {
            const CellFormat& f = l.doc.cellFormats[t.rows[r].cells[c].format];
            // With groups of four in eight columns, the separator stands on the right of column 3.
            // Column 7 also ends a group, but it is the table's edge and gets none.
            bool separator = c == 3;
            EXPECT_EQ(f.borders.right.width, separator ? 0.1 : 0) << r << "," << c;
            if (separator) {
                EXPECT_EQ(f.borders.right.style, LineStyle::DotDash);
                EXPECT_EQ(f.borders.right.color, Colors::LightGray);
            }
            if (r > 0) {
                // Row 3 is the last of the three data rows and alone closes the table with a
                // bottom rule.
                EXPECT_EQ(f.borders.bottom.width, r == 3 ? 0.1 : 0) << r;
                EXPECT_EQ(f.width, 100);
            }
        }
    for (std::size_t c = 0; c < 8; ++c) {
        const auto& run = std::get<dw::Run>(t.rows[2].cells[c].paragraphs[0].items[0]);
        EXPECT_EQ(l.doc.fonts[run.font].color, c == 5 ? Colors::Red : Colors::Black) << c;
    }
    // SetFromOption is not called in this test, so 8 is the table size that ReportFontSizes starts
    // with.
    EXPECT_EQ(l.b.GetFont().size, 8) << "text after a table is at the table size";
    EXPECT_EQ(l.b.GetParagraphFormat().alignment, Align::Left) << "a heading after a table is not right-aligned";
}

TEST(ReportLayer, KeyValueTableRules)
{
    Layer l;
    l.layer.WriteKeyValueTable({50, 150, {{"Title", "Frame"}, {"Engineer", "A. Smith"}, {"Date & Time", "today"}}});
    const Table& t = l.FirstTable();
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_TRUE(t.bordersCleared);
    for (std::size_t r = 0; r < 3; ++r) {
        const CellFormat& key = l.doc.cellFormats[t.rows[r].cells[0].format];
        const CellFormat& value = l.doc.cellFormats[t.rows[r].cells[1].format];
        EXPECT_EQ(key.shading, Colors::WhiteSmoke);
        EXPECT_EQ(value.shading, Colors::White);
        EXPECT_EQ(key.width, 50);
        EXPECT_EQ(value.width, 150);
        // The first row's top rule is the black outer edge, while the rules between later rows are
        // light gray. The bottom rule is left to the last row.
        EXPECT_EQ(key.borders.top.color, r == 0 ? Colors::Black : Colors::LightGray);
        EXPECT_EQ(value.borders.bottom.width, r == 2 ? 0.1 : 0);
    }
    EXPECT_EQ(l.b.GetParagraphFormat().alignment, Align::Left);
}

TEST(ReportLayer, LoadCombinationTablesOnlyForFlaggedCombinations)
{
    // A value of -1 stands for no flagged combination, and 1 flags the second of the three.
    for (int flagged : {-1, 1}) {
        Layer l;
        for (const char* name : {"D", "D+L", "D+W"}) {
            pqLoadComb c;
            c.Label = name;
            l.model.LoadCombinations.push_back(c);
        }
        // Results are matched to combinations by index, so there must be as many of them as there
        // are combinations.
        l.model.CombinationResults.resize(3);
        if (flagged >= 0) l.model.LoadCombinations[flagged].Option = 1;
        int fills = 0, notes = 0;
        // The callback receives the zero-based index while the heading counts from one: index 1 is
        // printed as "Load Combination 2: D+L". The section heading is written even when no
        // combination is flagged and no callback runs.
        l.layer.WriteLoadCombinationTables(
            "Nodal Displacements", [&](int i) { ++fills; EXPECT_EQ(i, flagged); return Nodes(1); }, [&] { ++notes; });
        auto texts = l.Texts();
        EXPECT_EQ(texts[0], "Nodal Displacements");
        if (flagged < 0) {
            EXPECT_EQ(fills, 0);
            EXPECT_EQ(texts.size(), 2u);  // the heading and the open paragraph after it
        } else {
            EXPECT_EQ(fills, 1);
            EXPECT_EQ(notes, 1);
            EXPECT_EQ(texts[1], "Load Combination 2: D+L");
        }
    }
}

TEST(ReportLayer, ReportNumbersByPrecisionIndex)
{
    Layer l;
    // Indices 0, 2 and 5 give fixed notation with 1, 3 and 6 decimals; 6, 8 and 12 give exponent
    // notation with 1, 3 and 15. Index 13 is past the end and gives "?" instead of a number.
    struct Case {
        double value;
        int index;
        const char* text;
    } cases[] = {{0.5, 0, "0.5"}, {0.5, 5, "0.500000"}, {0.5, 6, "5.0e-01"}, {0.5, 12, "5.000000000000000e-01"},
                 {12.3456, 2, "12.346"}, {12.3456, 8, "1.235e+01"}, {0.5, 13, "?"}};
    for (const Case& c : cases) {
        l.model.Units.UnitPrecisions[UNIT_FORCE] = c.index;
        EXPECT_EQ(l.layer.FormatReportNumber(c.value, UNIT_FORCE), c.text) << c.index;
    }
    EXPECT_EQ(format_double(0.1), "0.1");
    EXPECT_EQ(format_fixed(2.0 / 3, 2), "0.67");
    EXPECT_EQ(format_fixed_unit(1.5, 1, "in"), "1.5 in");
    // Three significant digits cannot show 123456 in full, so the text turns to exponent form.
    EXPECT_EQ(format_significant(123456.0, 3), "1.23e+05");
}

TEST(ReportLayer, FileWritability)
{
    // The process id keeps concurrent runs apart, and leftovers under the same name are removed
    // first.
    fs::path dir = fs::temp_directory_path() / ("reportgen-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string plain = (dir / "plain.docx").string();
    std::ofstream(plain) << "x";
    EXPECT_TRUE(is_file_writable((dir / "missing.docx").string()));
    EXPECT_TRUE(is_file_writable((dir / "plain.docx" / "below.docx").string())) << "ENOTDIR counts as not found";
    EXPECT_FALSE(is_file_writable(dir.string())) << "a folder";
    EXPECT_TRUE(is_file_writable(plain));
    // A word processor's lock file beside it.
    std::ofstream(dir / ".~lock.plain.docx#") << "user";
    EXPECT_FALSE(is_file_writable(plain));
    // The lock file has to go, or it would hide the result of the process lock tested next.
    fs::remove(dir / ".~lock.plain.docx#");
    // Another process holding a write lock.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // A second process is needed because fcntl locks belong to a process and do not conflict with
    // locks wanted by the same one.
    pid_t child = fork();
    if (child == 0) {
        int fd = open(plain.c_str(), O_RDWR);
        // Zero initialisation leaves start and length at 0, which locks the whole file.
        struct flock lk {};
        lk.l_type = F_WRLCK;
        lk.l_whence = SEEK_SET;
        fcntl(fd, F_SETLK, &lk);
        char c = 1;
        (void)!write(ready[1], &c, 1);
        // The lock lasts as long as the child lives, so it sleeps until the parent kills it. The
        // time limit and _exit end it without running the rest of the tests in the copy.
        sleep(5);
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_FALSE(is_file_writable(plain));
    kill(child, SIGKILL);
    // The kernel drops the lock when the process ends, and waiting for that end keeps the next
    // check from racing with it.
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(is_file_writable(plain));
    fs::remove_all(dir);
}
