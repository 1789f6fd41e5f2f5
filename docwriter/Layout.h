#pragma once
// The layout engine: flows the body over A4 pages (paragraphs split between lines, tables
// between rows with their header rows repeated, a row taller than a page on a page of its own
// and cut there), then sets each page's footer with its page number. The result is a list of
// placed items per page that the PDF writer draws and the contents field reads its page
// numbers from.

#include "docwriter/DocModel.h"
#include "docwriter/TextShaper.h"

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace dw {

class Document;

struct PlacedText {
    std::shared_ptr<const TextSpec> piece;
    double x = 0, y = 0;  // top left of the first line drawn
    int firstLine = 0, lineCount = 0;
};
struct PlacedFill {
    double x, y, w, h;
    Color color;
};
struct PlacedLine {
    double x1, y1, x2, y2, width;
    Color color;
    LineStyle style;
};
struct PlacedImage {
    std::string path;
    double x, y, w, h;
};
struct PlacedDest {  // a heading's bookmark
    std::string name;
    double x, y;
};
struct PlacedTocEntry {
    std::shared_ptr<const TextSpec> title;  // one line wide up to the number
    std::string number;
    std::uint32_t font;
    std::string dest;
    double x, y, right, height;
};
struct ClipBegin {
    double x, y, w, h;
};
struct ClipEnd {};

using PlacedItem =
    std::variant<PlacedText, PlacedFill, PlacedLine, PlacedImage, PlacedDest, PlacedTocEntry, ClipBegin, ClipEnd>;

struct LaidOutPage {
    std::vector<PlacedItem> items;
};

struct HeadingInfo {
    const Paragraph* paragraph;
    std::string text;
    int level;
    int page;  // from 1
    double y;
};

struct LayoutResult {
    double width = 0, height = 0;
    std::vector<LaidOutPage> pages;
    std::vector<HeadingInfo> headings;
};

// The plain text of a paragraph's runs.
std::string ParagraphText(const Paragraph& p);

class LayoutEngine {
public:
    // keepItems false: a finished page's items are dropped as the next page starts, for the
    // callers that need only the page count and the headings' pages (a long report's items
    // alone take gigabytes).
    LayoutEngine(Document& doc, TextShaper& shaper, bool keepItems = true);
    // Each page, once finished with its footer, goes to the sink in page order; with keepItems
    // false that lets a writer draw a long document without holding all of it.
    void SetPageSink(std::function<void(const LaidOutPage&)> sink) { sink_ = std::move(sink); }
    LayoutResult Run();

private:
    struct Frame;
    struct Segment;
    struct RowGeometry;

    std::vector<Segment> Segments(const Paragraph& p, double width, int pageNumber);
    void FlowParagraph(const Paragraph& p, Frame& f);
    void FlowTable(const Table& t, Frame& f);
    double TableScale(const Table& t, const Frame& f) const;
    RowGeometry Geometry(const Table& t, std::size_t row, double scale, double x0, int pageNumber);
    std::size_t HeaderRows(const Table& t) const;
    // One past the last row kept on the page of `row` (rows that keep with the next).
    std::size_t GroupEnd(const Table& t, std::size_t row) const;
    // The height of a block's first line, or of a table's header rows and first row group.
    double LeadHeight(const Block& b, const Frame& f);
    // The short paragraphs from block k to the table they lead into and its lead; -1 when none.
    double LeadInHeight(const std::vector<Block>& blocks, std::size_t k, const Frame& f);
    double ParagraphHeight(const Paragraph& p, const Frame& f);
    void KeepHeadingWithNext(const std::vector<Block>& blocks, std::size_t i, Frame& f);
    double PlaceSegments(const std::vector<Segment>& segs, double x, double y, double width,
                         std::vector<PlacedItem>& out);
    void PlaceRow(const Table& t, const RowGeometry& g, std::size_t row, double y, Frame& f);
    void PlaceFooter(int pageNumber, LaidOutPage& page);
    void NewPage(Frame& f);
    void FinishPage();

    Document& doc_;
    TextShaper& shaper_;
    bool keepItems_;
    std::function<void(const LaidOutPage&)> sink_;
    LayoutResult result_;
};

}  // namespace dw
