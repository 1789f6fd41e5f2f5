#pragma once
// The document model the builder fills and the writers read: one section of A4 pages with a
// body, a primary footer and a first-page footer. Formatting is interned in pools owned by the
// document and referred to by index, so a table of 20,000 rows holds a handful of formats, not
// one per cell.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace dw {

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Color&) const = default;
    std::string Hex() const;  // "RRGGBB"
};

namespace Colors {
inline constexpr Color Black{0, 0, 0};
inline constexpr Color White{0xFF, 0xFF, 0xFF};
inline constexpr Color WhiteSmoke{0xF5, 0xF5, 0xF5};
inline constexpr Color LightGray{0xD3, 0xD3, 0xD3};
inline constexpr Color DarkGray{0xA9, 0xA9, 0xA9};
inline constexpr Color Red{0xFF, 0x00, 0x00};
inline constexpr Color DarkGreen{0x00, 0x64, 0x00};
inline constexpr Color Orange{0xFF, 0xA5, 0x00};
}  // namespace Colors

// Numbered as the report code numbers them.
enum class Align : int { Left = 0, Center = 1, Right = 2 };
enum class VAlign : int { Top = 0, Center = 1, Bottom = 2 };
enum class HMerge : int { None = 0, First = 1, Previous = 2 };
enum class LineStyle : int { None = 0, Single = 1, Dot = 6, DotDash = 8 };
enum class Orientation : int { Portrait = 1, Landscape = 2 };

// Style identifiers: 0 Normal, 1..9 Heading1..9, 19..27 TOC1..TOC9.
namespace StyleId {
inline constexpr int Normal = 0;
inline constexpr int Heading1 = 1;
inline constexpr int Heading2 = 2;
inline constexpr int Heading3 = 3;
inline constexpr int Toc1 = 19;
inline constexpr int Toc9 = 27;
}  // namespace StyleId
int HeadingLevel(int styleId);  // 1..9 for headings, 0 otherwise

struct Font {
    std::string name = "Times New Roman";
    double size = 12;
    bool bold = false;
    Color color = Colors::Black;
    bool operator==(const Font&) const = default;
};

struct ParagraphFormat {
    int style = StyleId::Normal;
    Align alignment = Align::Left;
    bool operator==(const ParagraphFormat&) const = default;
};

struct Border {
    LineStyle style = LineStyle::None;
    double width = 0;  // points; a width above 0 draws a line even when the style is None
    Color color = Colors::Black;
    bool Visible() const { return width > 0; }
    bool operator==(const Border&) const = default;
};

struct Borders {
    Border left, right, top, bottom;
    void SetLineStyle(LineStyle s) { left.style = right.style = top.style = bottom.style = s; }
    bool operator==(const Borders&) const = default;
};

struct CellFormat {
    double width = 72;
    VAlign verticalAlignment = VAlign::Top;
    bool shaded = false;
    Color shading = Colors::White;
    double topPadding = 0, bottomPadding = 0, leftPadding = 5.4, rightPadding = 5.4;
    HMerge horizontalMerge = HMerge::None;
    Borders borders;
    void SetShading(Color c) { shaded = true; shading = c; }
    bool operator==(const CellFormat&) const = default;
};

struct RowFormat {
    double height = 0;  // minimum height in points; rows grow with their content
    bool headingFormat = false;  // repeat on every page the table runs onto
    bool keepWithNext = false;   // on the page of the row after it (a group of rows kept whole)
    bool operator==(const RowFormat&) const = default;
};

// Interned formats: equal formats share one index.
template <class T>
class FormatPool {
public:
    std::uint32_t Intern(const T& f);
    const T& operator[](std::uint32_t i) const { return items_[i]; }
    std::size_t size() const { return items_.size(); }

private:
    std::vector<T> items_;
};

struct Run {
    std::string text;  // valid UTF-8 without control characters
    std::uint32_t font = 0;
};
struct PageField {  // PAGE: the number of the page it is shown on
    std::uint32_t font = 0;
};
struct TocEntry {
    std::string text;
    int level = 1;
    int page = 0;
    std::string bookmark;
};
struct TocField {
    std::string instruction;  // e.g. TOC \o "1-3" \h \z \u
    std::uint32_t font = 0;
    std::vector<TocEntry> entries;  // filled by Document::UpdateFields
};
struct Picture {
    std::string path;
    int pixelWidth = 0, pixelHeight = 0;
    double width = 0, height = 0;  // points
};
// Shared so that the builder's handle can resize the picture after insertion.
struct PictureRef {
    std::shared_ptr<Picture> picture;
};
struct Rule {
    bool heavy = false;  // heavy: triple stroke of 5 pt; light: single 0.75 pt
    Color color = Colors::DarkGray;
};
struct PageBreak {};

using Inline = std::variant<Run, PageField, TocField, PictureRef, Rule, PageBreak>;

struct Paragraph {
    std::uint32_t format = 0;  // into the paragraph format pool
    std::uint32_t markFont = 0;  // the font in force when the paragraph ended (its empty height)
    std::vector<Inline> items;
    std::string bookmark;  // set on headings by UpdateFields
};

struct Cell {
    std::uint32_t format = 0;
    std::vector<Paragraph> paragraphs;
};

struct Row {
    std::uint32_t format = 0;
    std::vector<Cell> cells;
};

// The cells from row.cells[first] that a horizontal merge joins into one, and their width.
struct CellSpan {
    std::size_t count = 1;
    double width = 0;
};
CellSpan SpanAt(const FormatPool<CellFormat>& cellFormats, const Row& row, std::size_t first);

struct Table {
    bool allowAutoFit = true;
    double leftIndent = 0;
    double preferredWidthPercent = 0;  // 0: the cells' own widths
    bool bordersCleared = false;
    std::vector<Row> rows;
    // The table draws no lines of its own; its cells draw theirs.
    void ClearBorders() { bordersCleared = true; }
};

using Block = std::variant<Paragraph, std::unique_ptr<Table>>;

struct Story {
    std::vector<Block> blocks;
};

enum class StoryType { Body, FooterPrimary, FooterFirst };

struct PageSetup {
    double pageWidth = 595.3, pageHeight = 841.9;  // A4 portrait, points
    Orientation orientation = Orientation::Portrait;
    double topMargin = 72, bottomMargin = 72, leftMargin = 72, rightMargin = 72;
    double headerDistance = 36, footerDistance = 36;
    bool differentFirstPageHeaderFooter = false;
    // Width and height as laid out: landscape swaps the paper's sides.
    double Width() const;
    double Height() const;
    double TextWidth() const { return Width() - leftMargin - rightMargin; }
};

struct Style {
    std::string name;  // as in the .docx: Normal, Heading1, TOC1 ...
    Font font;
    double spaceBefore = 0, spaceAfter = 0;
};

}  // namespace dw
