/*
 * Builds the sample report that the writer tests save and read back, and gives them pictures,
 * temporary folders and the output of shell commands. BuildReport takes one DocumentBuilder from
 * the title page through contents, tables and pictures to the footer, and notes each heading in
 * the fixture so that tests can look for it. The builder's font, paragraph, cell and row formats
 * stay in force until changed, so WriteHeading and WriteTable depend on the order in which they
 * set and reset them. Folders handed out are kept in one list for the process and deleted at exit.
 */
#include "tests/docwriter/ReportFixture.h"

#include <cairo.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace dwtest {

using namespace dw;

// Uses the level itself as the style id. Size and bold are put back afterwards and the style
// returns to Normal, so the text that follows does not look like a heading.
void WriteHeading(DocumentBuilder& b, int level, const std::string& text)
{
    b.GetParagraphFormat().style = level;
    double size = b.GetFont().size;
    bool bold = b.GetFont().bold;
    b.GetFont().size = level == 1 ? 12 : 10;
    b.GetFont().bold = true;
    b.Writeln(text);
    b.GetFont().size = size;
    b.GetFont().bold = bold;
    b.GetParagraphFormat().style = StyleId::Normal;
}

// Writes one header row, with name and unit on two lines of a cell, then the data rows. A data row
// may not have more cells than there are columns, because its index also picks the column's width.
// With no rows, only the header is written.
void WriteTable(DocumentBuilder& b, const std::vector<Column>& cols, const std::vector<std::vector<std::string>>& rows,
                int groupWidth, bool repeatHeader, double textSize)
{
    b.GetParagraphFormat().style = StyleId::Normal;
    Table& t = b.StartTable();
    // True for the last column of a group, except at the table's right edge. With 8 columns in
    // groups of 4, column 3 gets a separator and column 7 does not; a group width of 0 gives none.
    auto separator = [&](std::size_t j) {
        return groupWidth > 0 && !rows.empty() && int(j) % groupWidth == groupWidth - 1 && j + 1 != cols.size();
    };
    auto rightBorder = [&](std::size_t j) {
        Border& r = b.GetCellFormat().borders.right;
        if (separator(j)) {
            r.color = Colors::LightGray;
            r.style = LineStyle::DotDash;
            r.width = 0.1;
        } else {
            // The cell format carries over from the cell before, so a column without a separator
            // has to clear the one its neighbour may have set.
            r.width = 0;
        }
    };
    for (std::size_t j = 0; j < cols.size(); ++j) {
        b.InsertCell();
        if (j == 0) t.allowAutoFit = false;
        t.leftIndent = 0;
        t.preferredWidthPercent = 100;
        b.GetRowFormat().height = 20;
        b.GetRowFormat().headingFormat = repeatHeader;
        b.GetParagraphFormat().alignment = Align::Right;
        b.GetFont().size = textSize;
        b.GetFont().name = "Arial";
        b.GetCellFormat().SetShading(Colors::WhiteSmoke);
        b.GetCellFormat().width = cols[j].width;
        b.GetCellFormat().verticalAlignment = VAlign::Center;
        b.GetCellFormat().borders.SetLineStyle(LineStyle::None);
        b.GetCellFormat().borders.left.width = 0;
        // Must follow SetLineStyle, which would otherwise overwrite the separator's dash-dot style
        // with None.
        rightBorder(j);
        b.GetCellFormat().borders.top.color = Colors::Black;
        b.GetCellFormat().borders.top.width = 0.1;
        b.GetCellFormat().borders.bottom.width = 0.1;
        b.GetFont().bold = true;
        b.Write(cols[j].header);
        b.GetFont().bold = false;
        b.Write("\n");
        b.Write(cols[j].unit);
    }
    b.EndRow();
    b.GetRowFormat().headingFormat = false;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        b.GetRowFormat().height = 12;
        for (std::size_t i = 0; i < rows[r].size(); ++i) {
            b.InsertCell();
            b.GetCellFormat().width = cols[i].width;
            b.GetCellFormat().borders.SetLineStyle(LineStyle::None);
            b.GetCellFormat().borders.left.width = 0;
            rightBorder(i);
            b.GetCellFormat().borders.top.width = 0;
            // Only the last row draws a line below it, which closes the table.
            b.GetCellFormat().borders.bottom.width = r + 1 == rows.size() ? 0.1 : 0;
            b.GetCellFormat().SetShading(Colors::White);
            b.GetCellFormat().verticalAlignment = VAlign::Center;
            b.GetFont().bold = false;
            const std::string& text = rows[r][i];
            // "red:" marks a cell written in red, as the segmental tables colour their cells.
            if (text.rfind("red:", 0) == 0) {
                // The colour is put back after the text, or the cells that follow would be red as
                // well. "red:FAILS" is written as "FAILS", the text the pixel test looks for.
                Color keep = b.GetFont().color;
                b.GetFont().color = Colors::Red;
                b.Write(text.substr(4));
                b.GetFont().color = keep;
            } else {
                b.Write(text);
            }
        }
        b.EndRow();
    }
    b.EndTable();
}

namespace {

// Appends the highest byte first, as PNG stores its numbers: 2835 becomes 00 00 0B 13.
void PutBe32(std::string& s, std::uint32_t v)
{
    for (int k = 3; k >= 0; --k) s += static_cast<char>((v >> (8 * k)) & 0xFF);
}

}  // namespace

// Writes a picture of one plain colour and returns its path, so that a call can stand directly
// inside InsertImage. With dpi at 0 or below, the file stays as cairo wrote it.
std::string MakePng(const std::string& path, int width, int height, int dpi)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.1, 0.3, 0.8);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
    if (dpi > 0) {
        // Insert a pHYs chunk after IHDR (8 + 25 bytes).
        std::ifstream in(path, std::ios::binary);
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        std::string chunk = "pHYs";
        // pHYs counts pixels per metre: 72 dpi is 2834.6, and adding 0.5 before the cut gives
        // 2835. The same value serves both directions, and the unit byte 1 after them means metre.
        auto ppm = static_cast<std::uint32_t>(dpi / 0.0254 + 0.5);
        PutBe32(chunk, ppm);
        PutBe32(chunk, ppm);
        chunk += '\x01';
        std::string full;
        // The length counts the data alone, 4 + 4 + 1 = 9 bytes, while the checksum further down
        // covers the chunk's type and data but not the length.
        PutBe32(full, 9);
        full += chunk;
        PutBe32(full, crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), chunk.size()));
        data.insert(33, full);
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(path, std::ios::binary) << data;
    }
    return path;
}

// Gives the same content on each call with the same orientation, which the pixel test needs when
// it lays out a second copy. Headings, node names and the number of pictures are checked by tests,
// so a change here must be matched there.
Fixture BuildReport(Document& doc, const std::string& folder, bool landscape)
{
    Fixture fx;
    fx.folder = folder;
    fx.picture = MakePng(folder + "/picture.png", 120, 40);
    DocumentBuilder b(doc);
    PageSetup& ps = b.GetPageSetup();
    ps.orientation = landscape ? Orientation::Landscape : Orientation::Portrait;
    ps.topMargin = ps.bottomMargin = ps.leftMargin = ps.rightMargin = 36;
    ps.headerDistance = ps.footerDistance = 14.4;
    ps.differentFirstPageHeaderFooter = true;

    // Title page.
    b.GetParagraphFormat().alignment = Align::Center;
    b.GetFont().size = 22;
    b.GetFont().name = "Arial";
    b.GetFont().bold = true;
    b.Write("\n\n\n\n\n");
    b.Write("Trelvo 2026.07");
    b.GetFont().size = 12;
    b.GetFont().bold = false;
    b.Writeln("\n");
    b.InsertRule(true);
    b.Write("\n");
    b.Write("Analysis report of a portal frame");
    b.InsertRule(true);
    b.Write("\n\n\n");
    b.GetFont().size = 7;
    b.GetParagraphFormat().alignment = Align::Left;
    b.InsertRule(false);
    b.Write("Results are the engineer's responsibility.");
    b.InsertRule(false);
    b.InsertPageBreak();

    // Contents.
    for (int id = StyleId::Toc1; id <= StyleId::Toc9; ++id) {
        doc.GetStyle(id).font.name = "Arial";
        doc.GetStyle(id).font.size = 10;
    }
    // Still 7 from the small print of the title page; put back later so that the contents title's
    // 14 does not reach the text after it.
    double size = b.GetFont().size;
    b.GetFont().size = 14;
    b.Writeln("Table of Contents\n");
    // No heading exists yet at this point, so callers run UpdateFields once the report is built.
    b.InsertTableOfContents("\\o \"1-3\" \\h \\z \\u");
    b.InsertPageBreak();
    b.GetFont().size = size;

    auto heading = [&](int level, const std::string& text) {
        WriteHeading(b, level, text);
        fx.headings.push_back(text);
    };
    heading(1, "Input Data");
    heading(2, "Nodes");
    std::vector<Column> nodeCols = {{"Node", "", 50}, {"X", "m", 100}, {"Y", "m", 100}, {"Z", "m", 100},
                                    {"Node", "", 50}, {"X", "m", 100}, {"Y", "m", 100}, {"Z", "m", 100}};
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < fx.longTableRows; ++r) {
        std::vector<std::string> row;
        for (int g = 0; g < 2; ++g) {
            // Two nodes to a row: row 0 holds N1 and N2, row 1 holds N3 and N4.
            int id = 2 * r + g + 1;
            row.push_back("N" + std::to_string(id));
            // to_string writes six decimals and the cut keeps six characters, so node 3 shows
            // 1.5000.
            row.push_back(std::to_string(id * 0.5).substr(0, 6));
            row.push_back("0.000");
            row.push_back(std::to_string(id * 0.25).substr(0, 6));
        }
        rows.push_back(row);
    }
    WriteTable(b, nodeCols, rows, 4, true);
    b.Writeln("* Length unit: m");

    heading(2, "Members");
    WriteTable(b, {{"Member", "", 80}, {"Section", "", 120}, {"Check", "", 100}},
               {{"1", "W14X132", "red:FAILS"}, {"2", "W18X50", "ok"}}, 0, false);

    heading(1, "Steel Check");
    // A calculation table: a merged title row, a picture cell and coloured text.
    Table& t = b.StartTable();
    std::vector<std::array<std::string, 3>> steps = {{"Flexure", "", ""}, {"1", "Mn = Fy Zx", "379 kip-ft"}};
    for (std::size_t r = 0; r < steps.size(); ++r) {
        for (int c = 0; c < 3; ++c) {
            b.InsertCell();
            t.preferredWidthPercent = 100;
            t.allowAutoFit = false;
            b.GetCellFormat().width = c == 1 ? 300 : 100;
            b.GetCellFormat().SetShading(r == 0 ? Colors::WhiteSmoke : Colors::White);
            b.GetCellFormat().borders.SetLineStyle(LineStyle::Dot);
            b.GetCellFormat().borders.bottom.width = 0.1;
            // The title row is one cell over three columns: the first opens the merge and the
            // other two, with empty text, join it. Later rows must say None, since the setting
            // carries over.
            b.GetCellFormat().horizontalMerge = r == 0 ? (c == 0 ? HMerge::First : HMerge::Previous) : HMerge::None;
            b.GetCellFormat().topPadding = b.GetCellFormat().bottomPadding = 5;
            b.Write(steps[r][c]);
        }
        b.EndRow();
    }
    // Only merge and width are set in this row; shading, dotted borders and padding carry over
    // from the row above.
    b.InsertCell();
    b.GetCellFormat().horizontalMerge = HMerge::None;
    b.GetCellFormat().width = 100;
    b.Write("Eq. F2-1");
    b.InsertCell();
    b.GetCellFormat().width = 300;
    PictureHandle pic = b.InsertImage(fx.picture);
    pic.SetWidth(pic.GetWidth() * 0.55);
    pic.SetHeight(pic.GetHeight() * 0.55);
    b.InsertCell();
    b.GetCellFormat().width = 100;
    b.Write("ok");
    b.EndRow();
    b.EndTable();

    heading(2, "Picture");
    b.InsertImage(fx.picture);
    b.Writeln();

    // Comes last because the builder writes into the footer from here on. The title page has a
    // footer of its own, so the number first appears on page two.
    b.MoveToHeaderFooter(StoryType::FooterPrimary);
    b.GetParagraphFormat().alignment = Align::Center;
    b.InsertField("PAGE");
    return fx;
}

namespace {

// Folders of this test process, removed when it exits.
std::vector<std::filesystem::path>& Folders()
{
    // The list is created before the exit handler is registered. Exit runs in reverse order, so
    // the handler still finds the list alive. The error code keeps a folder that cannot be removed
    // from throwing during exit.
    static std::vector<std::filesystem::path> folders;
    static bool registered = [] {
        std::atexit([] {
            std::error_code ec;
            for (auto& f : Folders()) std::filesystem::remove_all(f, ec);
        });
        return true;
    }();
    (void)registered;
    return folders;
}

}  // namespace

// The process id keeps test programs running side by side apart. Within one process a repeated
// name empties the earlier folder, so tests that need their files at the same time must use
// different names.
std::string TempFolder(const std::string& name)
{
    auto dir = std::filesystem::temp_directory_path() / ("dwtest-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Folders().push_back(dir);
    return dir.string();
}

// Runs the command through the shell and returns its standard output. The exit status is dropped,
// so a failed command shows only in missing or short output; an exception comes only when the pipe
// cannot be opened.
std::string Run(const std::string& command)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) throw std::runtime_error("cannot run " + command);
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

}  // namespace dwtest
