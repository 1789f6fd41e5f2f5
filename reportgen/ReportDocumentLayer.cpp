/*
 * Lays out report pages, headings and tables through a document builder that belongs to the
 * caller. SetupPage comes before the content, and the other methods then append at the builder's
 * current position. WriteTable and WriteCalculationTable differ only in the style they pass to
 * WriteStyledTable, which does the drawing. The builder keeps font, paragraph, row and cell
 * formats from one call to the next, so much of the code sets a format explicitly or puts it back
 * afterwards.
 */
#include "reportgen/ReportDocumentLayer.h"

#include "libs/zelFEM/ResultTableSource.h"

#include "libs/zelFEM/CpqStruct.h"

#include <cstdio>

using namespace dw;

const Color CReportDocumentLayer::HeaderShade = Colors::WhiteSmoke;
const char* const CReportDocumentLayer::CopyrightNotice = "Copyright (c) 2026 Trelvo. All rights reserved.";
const char* const CReportDocumentLayer::Disclaimer =
    "This report was produced by Trelvo from the model and the options its user chose. Its results must be "
    "checked by a qualified engineer before they are relied on.";

// The model may be null as long as neither the load combination tables nor the number format that
// reads the model's units is used.
CReportDocumentLayer::CReportDocumentLayer(Document& doc, DocumentBuilder& builder, const pqReport& options,
                                           const ReportFontSizes& sizes, const CpqStruct* model)
    : doc_(doc), b_(builder), options_(options), sizes_(sizes), model_(model)
{
}

void CReportDocumentLayer::SetupPage()
{
    constexpr double inch = 72.0;
    PageSetup& ps = b_.GetPageSetup();
    // The page is A4, in points.
    ps.pageWidth = 595.3;
    ps.pageHeight = 841.9;
    ps.orientation = options_.Words[REPORT_LANDSCAPE] == 0 ? Orientation::Portrait : Orientation::Landscape;
    // These values, in inches, stand when the margin option is none of the listed ones. Option 2
    // gives 0.75 * 72 = 54 points at top and bottom and 0.5 * 72 = 36 at the sides.
    double topBottom = 0.5, leftRight = 0.5;
    switch (options_.Words[REPORT_MARGIN]) {
    case 0: topBottom = leftRight = 0.3; break;
    case 1: topBottom = leftRight = 0.5; break;
    case 2: topBottom = 0.75; leftRight = 0.5; break;
    case 3: topBottom = leftRight = 1.0; break;
    default: break;
    }
    ps.topMargin = ps.bottomMargin = topBottom * inch;
    ps.leftMargin = ps.rightMargin = leftRight * inch;
    ps.headerDistance = ps.footerDistance = 0.2 * inch;
    // The title page gets its own header and footer, so a page number put in the primary footer
    // does not show on it.
    ps.differentFirstPageHeaderFooter = true;
}

void CReportDocumentLayer::WriteTitlePage(const std::string& title, const std::string& subtitle)
{
    bool landscape = options_.Words[REPORT_LANDSCAPE] != 0;
    b_.GetParagraphFormat().alignment = Align::Center;
    b_.GetFont().size = sizes_.titleSize;
    b_.GetFont().name = "Arial";
    b_.GetFont().bold = true;
    // A landscape page is less tall, so fewer blank lines go above the title here and above the
    // notice further down.
    b_.Write(landscape ? "\n\n\n" : "\n\n\n\n\n");
    b_.Write(title);
    b_.GetFont().size = sizes_.subtitleSize;
    b_.GetFont().bold = false;
    b_.Writeln("\n");
    InsertHorizontalRule(false);
    b_.Write("\n");
    b_.Write(subtitle);
    b_.Write("\n");
    b_.Write(CopyrightNotice);
    InsertHorizontalRule(false);
    b_.Write(landscape ? "\n\n\n\n" : "\n\n\n\n\n\n\n\n\n");
    b_.GetFont().size = sizes_.noticeSize;
    // The left alignment and the small notice size stay set after this page; what follows must
    // choose its own size if it needs another.
    b_.GetParagraphFormat().alignment = Align::Left;
    InsertHorizontalRule(true);
    b_.Write(Disclaimer);
    InsertHorizontalRule(true);
    b_.InsertPageBreak();
}

void CReportDocumentLayer::InsertHorizontalRule(bool light)
{
    b_.InsertRule(!light, Colors::DarkGray);
}

void CReportDocumentLayer::WriteTableOfContents()
{
    // The entry styles of all nine levels are set, although the field below gathers heading levels
    // 1 to 3.
    for (int id = StyleId::Toc1; id <= StyleId::Toc9; ++id) {
        doc_.GetStyle(id).font.name = "Arial";
        doc_.GetStyle(id).font.size = sizes_.contentsEntrySize;
    }
    // The field holds no entries until the fields are updated, which has to wait until the
    // headings are written.
    b_.InsertTableOfContents("\\o \"1-3\" \\h \\z \\u");
    b_.InsertPageBreak();
}

// Size and boldness go back to what they were, but the paragraph style goes to Normal, so text
// after a heading does not become a heading and land in the contents.
void CReportDocumentLayer::WriteHeading(int style, int size, const std::string& text)
{
    b_.GetParagraphFormat().style = style;
    double keepSize = b_.GetFont().size;
    bool keepBold = b_.GetFont().bold;
    b_.GetFont().size = size;
    b_.GetFont().bold = true;
    b_.Writeln(text);
    b_.GetFont().size = keepSize;
    b_.GetFont().bold = keepBold;
    b_.GetParagraphFormat().style = StyleId::Normal;
}

void CReportDocumentLayer::WriteHeading1(const std::string& text)
{
    WriteHeading(StyleId::Heading1, sizes_.heading1Size, text);
}

void CReportDocumentLayer::WriteHeading2(const std::string& text)
{
    WriteHeading(StyleId::Heading2, sizes_.heading2Size, text);
}

namespace {

// Code 1 is centre and 2 is right; any other number falls back to left.
Align ToAlign(int a)
{
    return a == 1 ? Align::Center : a == 2 ? Align::Right : Align::Left;
}

}  // namespace

void CReportDocumentLayer::WriteTable(const ReportTable& table)
{
    TableStyle style;
    style.headerPadding = headerPadding_;
    WriteStyledTable(table, style);
}

void CReportDocumentLayer::WriteCalculationTable(const ReportTable& table,
                                                 const std::function<double(const std::string&)>& imageScale,
                                                 double imageFactor)
{
    TableStyle style;
    style.borderStyle = LineStyle::Dot;
    style.calculation = true;
    // This stores the address of the caller's function, so the style must not outlive this call.
    style.imageScale = &imageScale;
    style.imageFactor = imageFactor;
    WriteStyledTable(table, style);
}

void CReportDocumentLayer::WriteStyledTable(const ReportTable& table, const TableStyle& style)
{
    // Headings and notes that follow keep the alignment they had, not the last column's.
    const Align alignmentBefore = b_.GetParagraphFormat().alignment;
    const std::size_t n = table.columns.size();
    // True for a column that closes a group but not the table. With nine columns in groups of
    // three, columns 2 and 5 qualify and 8 does not. The test for a zero width comes first because
    // the remainder by zero is undefined. A table without rows gets no separators.
    auto endsGroup = [&](std::size_t j) {
        return table.groupWidth != 0 && !table.rows.empty() && static_cast<int>(j) % table.groupWidth == table.groupWidth - 1 &&
               j + 1 != n;
    };
    auto sideBorders = [&](std::size_t j) {
        CellFormat& cf = b_.GetCellFormat();
        // The common line style is set first, so that the dash-dot style of a group's right border
        // can replace it.
        cf.borders.SetLineStyle(style.borderStyle);
        cf.borders.left.width = 0;
        Border& r = cf.borders.right;
        if (endsGroup(j)) {
            r.color = Colors::LightGray;
            r.style = LineStyle::DotDash;
            r.width = 0.1;
        } else {
            r.width = 0;
        }
    };
    b_.GetParagraphFormat().style = StyleId::Normal;
    Table& t = b_.StartTable();
    for (std::size_t j = 0; j < n; ++j) {
        const ReportColumn& c = table.columns[j];
        b_.InsertCell();
        if (j == 0) t.allowAutoFit = false;
        t.leftIndent = 0;
        t.preferredWidthPercent = 100;
        b_.GetRowFormat().height = sizes_.headerRowHeight;
        // The header repeats on every page the table runs onto: a long table is unreadable
        // without its titles and units.
        b_.GetRowFormat().headingFormat = true;
        b_.GetParagraphFormat().alignment = ToAlign(c.alignment);
        b_.GetFont().size = sizes_.tableTextSize;
        b_.GetFont().name = "Arial";
        CellFormat& cf = b_.GetCellFormat();
        // A negative padding means the header keeps the builder's current padding; zero is a real
        // setting.
        if (style.headerPadding >= 0) cf.topPadding = cf.bottomPadding = style.headerPadding;
        cf.SetShading(HeaderShade);
        cf.width = c.width;
        // The builder keeps a merge the last step row set; a header or data cell never merges.
        cf.horizontalMerge = HMerge::None;
        cf.verticalAlignment = VAlign::Center;
        sideBorders(j);
        cf.borders.top.color = Colors::Black;
        cf.borders.top.width = 0.1;
        cf.borders.bottom.width = 0.1;
        b_.GetFont().bold = true;
        b_.Write(c.header);
        b_.GetFont().bold = false;
        // Title and unit share one cell on two lines. The break is written even for an empty unit,
        // so the titles of a row stay level.
        b_.Write("\n");
        b_.Write(c.unit);
    }
    b_.EndRow();
    // Without this the body rows would count as header rows too.
    b_.GetRowFormat().headingFormat = false;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        b_.GetRowFormat().height = sizes_.bodyRowHeight;
        // The list of flags may be shorter than the rows; a row without a flag is not tied to the
        // next.
        b_.GetRowFormat().keepWithNext = r < table.keepWithNext.size() && table.keepWithNext[r];
        const auto& row = table.rows[r];
        // In a calculation table a row without an equation becomes one cell across the full width.
        // A picture's path counts as text, so picture rows are not merged.
        const bool merged = style.calculation && (row.size() < 2 || row[1].text.empty());
        // Reading row[0] relies on merged being false, which means the row has at least two cells.
        const bool narrowStep = style.calculation && !merged && row[0].text.empty();
        for (std::size_t i = 0; i < row.size(); ++i) {
            b_.InsertCell();
            CellFormat& cf = b_.GetCellFormat();
            // Body cells take their own column's width and alignment, so that columns of
            // different widths line up in a word processor too.
            if (i < n) {
                cf.width = table.columns[i].width;
                b_.GetParagraphFormat().alignment = ToAlign(table.columns[i].alignment);
            }
            cf.horizontalMerge = HMerge::None;
            if (style.calculation) {
                cf.horizontalMerge = merged ? (i == 0 ? HMerge::First : HMerge::Previous) : HMerge::None;
                // A step without a name gives its room to the equation; the row keeps its width.
                if (narrowStep && i == 0) cf.width = 1;
                // With step and equation columns of 200 and 300 the cells become 1 and 499, which
                // still add up to 500.
                if (narrowStep && i == 1) cf.width = table.columns[0].width + table.columns[1].width - 1;
            }
            sideBorders(i);
            cf.borders.top.width = 0;
            // Only the last row draws a bottom line, which closes the table.
            cf.borders.bottom.width = r + 1 == table.rows.size() ? 0.1 : 0;
            cf.SetShading(Colors::White);
            cf.verticalAlignment = VAlign::Center;
            b_.GetFont().bold = false;
            if (style.calculation) cf.topPadding = cf.bottomPadding = 5;
            if (style.calculation && row[i].isImage) {
                PictureHandle picture = b_.InsertImage(row[i].text);
                const double scale = (*style.imageScale)(row[i].text);
                // Width and height take the same two factors, so the picture keeps its
                // proportions: at factor 0.55 and scale 1 a width of 200 becomes 110.
                picture.SetWidth(picture.GetWidth() * style.imageFactor * scale);
                picture.SetHeight(picture.GetHeight() * style.imageFactor * scale);
                // Skips the text below, which would print the picture's path.
                continue;
            }
            // The font colour is changed only for a coloured cell and put back at once, so it does
            // not run on into the next cell.
            Color keep = b_.GetFont().color;
            if (!(row[i].color == Colors::Black)) b_.GetFont().color = row[i].color;
            b_.Write(row[i].text);
            if (!(row[i].color == Colors::Black)) b_.GetFont().color = keep;
        }
        b_.EndRow();
    }
    b_.EndTable();
    // The last row's setting would otherwise pass to rows of the next table.
    b_.GetRowFormat().keepWithNext = false;
    b_.GetParagraphFormat().alignment = alignmentBefore;
}

void CReportDocumentLayer::WriteKeyValueTable(const ReportKeyValueTable& table)
{
    b_.GetParagraphFormat().style = StyleId::Normal;
    Table& t = b_.StartTable();
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        bool first = r == 0, last = r + 1 == table.rows.size();
        b_.InsertCell();
        if (first) {
            t.leftIndent = 0;
            t.preferredWidthPercent = 100;
            t.ClearBorders();
        }
        CellFormat& cf = b_.GetCellFormat();
        cf.borders.SetLineStyle(LineStyle::None);
        b_.GetRowFormat().height = sizes_.bodyRowHeight;
        b_.GetParagraphFormat().alignment = Align::Left;
        b_.GetFont().size = sizes_.tableTextSize;
        b_.GetFont().name = "Arial";
        cf.verticalAlignment = VAlign::Center;
        cf.SetShading(HeaderShade);
        cf.width = table.keyWidth;
        cf.borders.left.width = cf.borders.right.width = 0;
        cf.borders.top.width = 0.1;
        // The first row has a black line on top and later rows a light one between them; the
        // bottom line is drawn for the last row alone.
        cf.borders.top.color = first ? Colors::Black : Colors::LightGray;
        cf.borders.bottom.width = last ? 0.1 : 0;
        b_.Write(table.rows[r].key);
        b_.InsertCell();
        // cf still refers to the builder's cell format, so the value cell takes over the key
        // cell's borders and alignment, and just shading and width change.
        cf.SetShading(Colors::White);
        cf.width = table.valueWidth;
        b_.GetFont().bold = false;
        b_.Write(table.rows[r].value);
        b_.EndRow();
    }
    b_.EndTable();
}

// Needs a model. The function fill receives the zero-based index of each combination, and an empty
// note function is skipped.
void CReportDocumentLayer::WriteLoadCombinationTables(const std::string& title, const std::function<ReportTable(int)>& fill,
                                                      const std::function<void()>& note)
{
    WriteHeading1(title);
    for (std::size_t i = 0; i < model_->CombinationResults.size(); ++i) {
        // Results and combinations are paired by index, so the walk ends with the shorter list.
        if (i >= model_->LoadCombinations.size()) break;
        const pqLoadComb& comb = model_->LoadCombinations[i];
        // A combination with option 0 is left out but keeps its number: if the second of three is
        // off, the headings read 1 and 3.
        if (comb.Option == 0) continue;
        ReportTable table = fill(static_cast<int>(i));
        char heading[512];
        // A label too long for the buffer is cut off, never written past its end.
        std::snprintf(heading, sizeof heading, "Load Combination %d: %s", static_cast<int>(i + 1), comb.Label.c_str());
        WriteHeading2(heading);
        WriteTable(table);
        if (note) note();
    }
}

std::string CReportDocumentLayer::FormatReportNumber(double value, int slot) const
{
    return FormatReportNumber(model_->Units, value, slot);
}

std::string CReportDocumentLayer::UnitName(const pqUnit& units, int slot)
{
    // Both steps are range checked: a slot outside the table becomes id -1, and an id outside the
    // name table gives "?" instead of a read past its end.
    int id = slot >= 0 && slot < UnitSlotCount ? units.UnitIds[slot] : -1;
    return id >= 0 && id < UNIT_COUNT ? UnitNameTable[id] : "?";
}

std::string CReportDocumentLayer::FormatReportNumber(const pqUnit& units, double value, int slot)
{
    return FormatResultNumber(units, value, slot);
}
