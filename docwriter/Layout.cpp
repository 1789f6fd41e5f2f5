/*
 * Lays out a document's body as pages of placed items, in one pass from the first block to the
 * last. Run carries a Frame, the current page and a vertical position on it, through FlowParagraph
 * and FlowTable, which place what fits and call NewPage for the rest. Both work from measured
 * pieces: Segments cuts a paragraph into parts with heights, and Geometry does the same for a
 * table row. The look-ahead that keeps headings and rows together uses these same measurements, so
 * it agrees with the placing that follows. A finished page gets its footer, goes to the sink if
 * one is set, and may then drop its items.
 */
#include "docwriter/Layout.h"

#include "docwriter/Document.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace dw {

namespace {

constexpr double kRuleGap = 1.5;  // space above and below a rule's stroke
// The whole triple stroke: three lines and the two gaps between them, a fifth of this each.
constexpr double kHeavyRule = 5.0;
constexpr double kLightRule = 0.75;
constexpr double kTocIndent = 11.0;  // per contents level
constexpr double kTocNumberGap = 6.0;

// The vertical room a rule takes, with its gaps: 5 + 3 = 8 for a heavy one, 0.75 + 3 = 3.75 for a
// light one. PlaceRule draws within this height, so the two must change together.
double RuleHeight(const Rule& r)
{
    return (r.heavy ? kHeavyRule : kLightRule) + 2 * kRuleGap;
}

}  // namespace

// Joins the text of the runs alone; page fields, contents entries and pictures add nothing.
// FlowParagraph uses it for the heading list.
std::string ParagraphText(const Paragraph& p)
{
    std::string text;
    for (const Inline& item : p.items)
        if (const Run* r = std::get_if<Run>(&item)) text += r->text;
    return text;
}

// One vertical slice of a paragraph, with the fields its kind needs filled in. `picture` and
// `entry` point into the document, so the paragraph must stay unchanged while segments exist.
// `piece` is shared because the items placed on a page go on using it after the segment is gone.
struct LayoutEngine::Segment {
    enum class Kind { Text, Image, Rule, TocEntry, Break } kind = Kind::Text;
    Align align = Align::Left;
    std::shared_ptr<TextSpec> piece;  // Text, TocEntry title
    std::vector<LineBox> lines;  // Text
    const Picture* picture = nullptr;
    Rule rule;
    const TocEntry* entry = nullptr;
    std::uint32_t tocFont = 0;
    double indent = 0;
    double height = 0;
};

// The write position on the current page; y grows downward from top to bottom. NewPage resets
// `page`, `pageNumber` and `y`, so a copy of `page` must not be used after a call that may start a
// page.
struct LayoutEngine::Frame {
    LaidOutPage* page = nullptr;
    int pageNumber = 0;
    double top = 0, bottom = 0, left = 0, width = 0, y = 0;
    // The small tolerance absorbs rounding in sums of heights; the fit tests against `bottom` use
    // the same one.
    bool AtTop() const { return y <= top + 1e-6; }
};

struct LayoutEngine::RowGeometry {
    // A cell as it is seen: `count` neighbouring cells of the row from index `first`, merged into
    // one. `x` is a position on the page, and `contentHeight` leaves out the padding.
    struct VCell {
        std::size_t first = 0, count = 1;
        double x = 0, w = 0, contentHeight = 0;
        std::vector<Segment> segs;
    };
    std::vector<VCell> cells;
    double height = 0;
};

LayoutEngine::LayoutEngine(Document& doc, TextShaper& shaper, bool keepItems)
    : doc_(doc), shaper_(shaper), keepItems_(keepItems)
{
}

// Runs and page fields collect in `piece`, so neighbouring ones wrap together as one text; any
// other inline first flushes that text and then becomes a segment of its own. The result is never
// empty, since a paragraph without segments gets a blank line at the end.
std::vector<LayoutEngine::Segment> LayoutEngine::Segments(const Paragraph& p, double width, int pageNumber)
{
    const ParagraphFormat& fmt = doc_.paragraphFormats[p.format];
    std::vector<Segment> segs;
    auto piece = std::make_shared<TextSpec>();
    auto flushText = [&] {
        if (piece->text.empty()) return;
        // A span is sure to exist here, because append adds one whenever it adds text.
        piece->markFont = piece->spans.front().font;
        piece->align = fmt.alignment;
        piece->width = width;
        Segment s;
        s.kind = Segment::Kind::Text;
        s.align = fmt.alignment;
        // Text that fits on one line needs no layout object: a single line box at top 0 with the
        // height of the first span's font stands in for it.
        if (shaper_.FitsOnOneLine(*piece)) {
            s.lines.push_back(LineBox{0, shaper_.LineHeight(piece->markFont), 0, 0});
        } else {
            LayoutPtr layout = shaper_.Make(*piece);
            s.lines = TextShaper::Lines(layout.get());
        }
        s.height = s.lines.empty() ? 0 : s.lines.back().top + s.lines.back().height;
        s.piece = std::move(piece);
        segs.push_back(std::move(s));
        // The old spec was moved into the segment, so later runs need a new one to append to.
        piece = std::make_shared<TextSpec>();
    };
    auto append = [&](const std::string& text, std::uint32_t font) {
        auto start = static_cast<std::uint32_t>(piece->text.size());
        piece->text += text;
        piece->spans.push_back({start, static_cast<std::uint32_t>(piece->text.size()), font});
    };
    for (const Inline& item : p.items) {
        if (const dw::Run* r = std::get_if<dw::Run>(&item)) {
            append(r->text, r->font);
        } else if (const PageField* pf = std::get_if<PageField>(&item)) {
            append(std::to_string(pageNumber), pf->font);
        } else if (const TocField* toc = std::get_if<TocField>(&item)) {
            flushText();
            for (const TocEntry& e : toc->entries) {
                Segment s;
                s.kind = Segment::Kind::TocEntry;
                s.entry = &e;
                // Levels 1 to 9 map to consecutive styles from Toc1, so level 3 takes Toc1 + 2;
                // the clamp keeps any other level within those nine.
                s.tocFont = doc_.fonts.Intern(doc_.GetStyle(StyleId::Toc1 + std::clamp(e.level, 1, 9) - 1).font);
                s.indent = (e.level - 1) * kTocIndent;
                double numberWidth = shaper_.TextWidth(std::to_string(e.page), s.tocFont);
                s.piece = std::make_shared<TextSpec>();
                s.piece->text = e.text;
                s.piece->spans.push_back({0, static_cast<std::uint32_t>(e.text.size()), s.tocFont});
                s.piece->markFont = s.tocFont;
                // The title wraps short of its page number. With a width of 450, level 2 and a
                // number 12 wide, it gets 450 - 11 - 12 - 6 = 421; the floor of 10 keeps the width
                // positive in very narrow columns.
                s.piece->width = std::max(10.0, width - s.indent - numberWidth - kTocNumberGap);
                LayoutPtr layout = shaper_.Make(*s.piece);
                auto lines = TextShaper::Lines(layout.get());
                s.height = lines.empty() ? shaper_.LineHeight(s.tocFont) : lines.back().top + lines.back().height;
                segs.push_back(std::move(s));
            }
        } else if (const PictureRef* pic = std::get_if<PictureRef>(&item)) {
            flushText();
            Segment s;
            s.kind = Segment::Kind::Image;
            s.align = fmt.alignment;
            s.picture = pic->picture.get();
            // A negative height would move the following segments upward.
            s.height = std::max(0.0, pic->picture->height);
            segs.push_back(std::move(s));
        } else if (const Rule* rule = std::get_if<Rule>(&item)) {
            flushText();
            Segment s;
            s.kind = Segment::Kind::Rule;
            s.rule = *rule;
            s.height = RuleHeight(*rule);
            segs.push_back(std::move(s));
        } else if (std::holds_alternative<PageBreak>(item)) {
            flushText();
            Segment s;
            s.kind = Segment::Kind::Break;
            segs.push_back(std::move(s));
        }
    }
    flushText();
    bool hasContent = std::any_of(segs.begin(), segs.end(), [](const Segment& s) { return s.kind != Segment::Kind::Break; });
    // A paragraph that holds nothing but page breaks gets no blank line, so the condition below is
    // met just when `segs` is empty.
    bool endsInBreak = !segs.empty() && segs.back().kind == Segment::Kind::Break;
    if (!hasContent && !endsInBreak) {
        // An empty paragraph is one line of the font its mark carries.
        Segment s;
        s.kind = Segment::Kind::Text;
        s.piece = std::make_shared<TextSpec>();
        s.piece->markFont = p.markFont;
        s.piece->width = width;
        LayoutPtr layout = shaper_.Make(*s.piece);
        s.lines = TextShaper::Lines(layout.get());
        s.height = s.lines.empty() ? 0 : s.lines.back().top + s.lines.back().height;
        segs.insert(segs.begin(), std::move(s));
    }
    return segs;
}

// Closes the last page in the result, whose number is the page count. The footer has to be placed
// before the sink sees the page.
void LayoutEngine::FinishPage()
{
    LaidOutPage& page = result_.pages.back();
    PlaceFooter(static_cast<int>(result_.pages.size()), page);
    if (sink_) sink_(page);
    // Swapping with an empty vector frees the memory, which clear() would keep. The page entry
    // itself stays, because page numbers are taken from the number of pages.
    if (!keepItems_) std::vector<PlacedItem>().swap(page.items);
}

// Finishes the page before, if there is one, so pages reach the sink in order. The last page has
// no successor to trigger this; Run finishes it.
void LayoutEngine::NewPage(Frame& f)
{
    if (!result_.pages.empty()) FinishPage();
    result_.pages.emplace_back();
    f.page = &result_.pages.back();
    f.page->items.reserve(1024);
    ++f.pageNumber;
    f.y = f.top;
}

namespace {

// The left edge for something `w` wide in a column at `x`. For x 72, width 450 and w 150, centred
// gives 222 and right gives 372. Something wider than the column sticks out on both sides when
// centred, and to the left when right-aligned.
double AlignedX(Align a, double x, double width, double w)
{
    if (a == Align::Center) return x + (width - w) / 2;
    if (a == Align::Right) return x + width - w;
    return x;
}

void PlaceRule(const Rule& r, double x, double y, double width, std::vector<PlacedItem>& out)
{
    if (r.heavy) {
        // Triple stroke: three lines of a fifth of the weight with equal gaps.
        double t = kHeavyRule / 5;
        // With t = 1 the strokes are centred at y + 2, y + 4 and y + 6. They cover 1.5 to 6.5 of
        // the height of 8, which leaves the gap of 1.5 above and below.
        for (int k = 0; k < 3; ++k) {
            double cy = y + kRuleGap + t * (2 * k) + t / 2;
            out.push_back(PlacedLine{x, cy, x + width, cy, t, r.color, LineStyle::Single});
        }
    } else {
        double cy = y + kRuleGap + kLightRule / 2;
        out.push_back(PlacedLine{x, cy, x + width, cy, kLightRule, r.color, LineStyle::Single});
    }
}

}  // namespace

// Stacks segments downward from `y` without looking at the page's end; the caller has to make sure
// they fit or clip them.
double LayoutEngine::PlaceSegments(const std::vector<Segment>& segs, double x, double y, double width,
                                   std::vector<PlacedItem>& out)
{
    double y0 = y;
    for (const Segment& s : segs) {
        switch (s.kind) {
        case Segment::Kind::Text:
            // The text of an empty paragraph gives no item, but its height still moves `y` on
            // below.
            if (!s.piece->text.empty())
                out.push_back(PlacedText{s.piece, x, y, 0, static_cast<int>(s.lines.size())});
            break;
        case Segment::Kind::Image:
            out.push_back(PlacedImage{s.picture->path, AlignedX(s.align, x, width, s.picture->width), y,
                                      s.picture->width, s.picture->height});
            break;
        case Segment::Kind::Rule:
            PlaceRule(s.rule, x, y, width, out);
            break;
        case Segment::Kind::TocEntry:
            out.push_back(PlacedTocEntry{s.piece, std::to_string(s.entry->page), s.tocFont, s.entry->bookmark,
                                         x + s.indent, y, x + width, s.height});
            break;
        // A break has no height and starts no page here, so page breaks inside table cells have no
        // effect.
        case Segment::Kind::Break:
            break;
        }
        y += s.height;
    }
    return y - y0;
}

// Splits text between lines and moves other segments whole. Space before is dropped at the top of
// a page. Space after may carry y past the bottom, and the next block then finds no room and
// starts a page.
void LayoutEngine::FlowParagraph(const Paragraph& p, Frame& f)
{
    const ParagraphFormat& fmt = doc_.paragraphFormats[p.format];
    const Style& style = doc_.GetStyle(fmt.style);
    if (!f.AtTop()) f.y += style.spaceBefore;
    std::vector<Segment> segs = Segments(p, f.width, f.pageNumber);
    bool first = true;
    // Records a heading where its first part really lands. It must therefore run after any NewPage
    // made for that part and before y moves past it; later calls do nothing.
    auto markPlaced = [&] {
        if (!first) return;
        first = false;
        if (int level = HeadingLevel(fmt.style)) {
            result_.headings.push_back({&p, ParagraphText(p), level, f.pageNumber, f.y});
            if (!p.bookmark.empty()) f.page->items.push_back(PlacedDest{p.bookmark, f.left, f.y});
        }
    };
    for (const Segment& s : segs) {
        if (s.kind == Segment::Kind::Break) {
            markPlaced();
            NewPage(f);
            continue;
        }
        if (s.kind == Segment::Kind::Text) {
            // Split between lines where the page ends.
            std::size_t i = 0;
            while (i < s.lines.size()) {
                std::size_t j = i;
                double used = 0;
                // Takes as many lines as fit: with 40 left and lines of 14, two go here, as a
                // third would need 42. At the top of a page the first line is taken even if it is
                // too tall, or the loop would never end.
                while (j < s.lines.size() && (f.y + used + s.lines[j].height <= f.bottom + 1e-6 || (j == i && f.AtTop()))) {
                    used += s.lines[j].height;
                    ++j;
                }
                // Happens only below the top of a page, so after the new page at least one line is
                // placed.
                if (j == i) {
                    NewPage(f);
                    continue;
                }
                markPlaced();
                if (!s.piece->text.empty())
                    f.page->items.push_back(PlacedText{s.piece, f.left, f.y, static_cast<int>(i), static_cast<int>(j - i)});
                f.y += used;
                i = j;
            }
            continue;
        }
        if (f.y + s.height > f.bottom + 1e-6 && !f.AtTop()) NewPage(f);
        markPlaced();
        bool tooTall = f.y + s.height > f.bottom + 1e-6;
        // Still too tall on a fresh page: the clip spans the full page width but cuts at the
        // bottom margin. Setting y to the bottom then sends what follows to the next page.
        if (tooTall) f.page->items.push_back(ClipBegin{0, f.top, result_.width, f.bottom - f.top});
        PlaceSegments(std::vector<Segment>{s}, f.left, f.y, f.width, f.page->items);
        if (tooTall) {
            f.page->items.push_back(ClipEnd{});
            f.y = f.bottom;
        } else {
            f.y += s.height;
        }
    }
    // Needed for text that came back without lines, where the loop above placed nothing; otherwise
    // the heading is already recorded.
    markPlaced();
    f.y += style.spaceAfter;
}

// Draws a measured row at `y`. For each cell the shading goes in first, then the contents, then
// the borders, so that the fill covers neither.
void LayoutEngine::PlaceRow(const Table& t, const RowGeometry& g, std::size_t row, double y, Frame& f)
{
    const Row& r = t.rows[row];
    auto& out = f.page->items;
    for (const RowGeometry::VCell& vc : g.cells) {
        const CellFormat& cf = doc_.cellFormats[r.cells[vc.first].format];
        // In a merged cell the right border comes from the last cell it covers; the rest of the
        // format comes from the first.
        const CellFormat& last = doc_.cellFormats[r.cells[vc.first + vc.count - 1].format];
        if (cf.shaded) out.push_back(PlacedFill{vc.x, y, vc.w, g.height, cf.shading});
        double inner = g.height - cf.topPadding - cf.bottomPadding;
        double cy = y + cf.topPadding;
        // For a row 60 high with paddings of 5 and contents of 20, the room is 50: centred
        // contents move down 15, bottom-aligned ones 30. The shift is not negative, as Geometry
        // makes the row at least as high as the contents with padding.
        if (cf.verticalAlignment == VAlign::Center) cy += (inner - vc.contentHeight) / 2;
        else if (cf.verticalAlignment == VAlign::Bottom) cy += inner - vc.contentHeight;
        PlaceSegments(vc.segs, vc.x + cf.leftPadding, cy, std::max(1.0, vc.w - cf.leftPadding - cf.rightPadding), out);
        auto line = [&](const Border& b, double x1, double y1, double x2, double y2) {
            if (b.Visible()) out.push_back(PlacedLine{x1, y1, x2, y2, b.width, b.color, b.style});
        };
        line(cf.borders.top, vc.x, y, vc.x + vc.w, y);
        line(cf.borders.bottom, vc.x, y + g.height, vc.x + vc.w, y + g.height);
        line(cf.borders.left, vc.x, y, vc.x, y + g.height);
        line(last.borders.right, vc.x + vc.w, y, vc.x + vc.w, y + g.height);
    }
}

double LayoutEngine::TableScale(const Table& t, const Frame& f) const
{
    // One scale for the whole table: a preferred width in percent is that share of the text
    // width, the widest row's cells scaled to it.
    double widest = 0;
    for (const Row& r : t.rows) {
        double total = 0;
        for (const Cell& c : r.cells) total += doc_.cellFormats[c.format].width;
        widest = std::max(widest, total);
    }
    // 100 percent of a text width of 450 with a widest row of 300 gives 1.5. Without a preferred
    // width, or with cells of no width, the widths are used as they stand.
    return t.preferredWidthPercent > 0 && widest > 0 ? t.preferredWidthPercent / 100 * f.width / widest : 1;
}

// Measures a row without placing it, so the result can be used at any height on a page and more
// than once, as FlowTable does with heading rows.
LayoutEngine::RowGeometry LayoutEngine::Geometry(const Table& t, std::size_t row, double scale, double x0, int pageNumber)
{
    RowGeometry g;
    const Row& r = t.rows[row];
    double x = x0;
    for (std::size_t c = 0; c < r.cells.size();) {
        RowGeometry::VCell vc;
        vc.first = c;
        vc.x = x;
        double w = doc_.cellFormats[r.cells[c].format].width;
        std::size_t n = 1;
        // Cells of 100, 60 and 40, with the first marked First and the second Previous, become
        // two: one 160 wide and one 40. A Previous cell with no First before it stands as a cell
        // of its own.
        if (doc_.cellFormats[r.cells[c].format].horizontalMerge == HMerge::First)
            while (c + n < r.cells.size() && doc_.cellFormats[r.cells[c + n].format].horizontalMerge == HMerge::Previous)
                w += doc_.cellFormats[r.cells[c + n++].format].width;
        vc.count = n;
        vc.w = w * scale;
        x += vc.w;
        const CellFormat& cf = doc_.cellFormats[r.cells[c].format];
        double inner = std::max(1.0, vc.w - cf.leftPadding - cf.rightPadding);
        for (std::size_t k = c; k < c + n; ++k) {
            const Cell& cell = r.cells[k];
            for (const Paragraph& p : cell.paragraphs) {
                if (k > c && p.items.empty()) continue;  // merged cells add only what they hold
                for (Segment& s : Segments(p, inner, pageNumber)) {
                    vc.contentHeight += s.height;
                    vc.segs.push_back(std::move(s));
                }
            }
        }
        g.height = std::max(g.height, vc.contentHeight + cf.topPadding + cf.bottomPadding);
        g.cells.push_back(std::move(vc));
        c += n;
    }
    // The height in the row format is a minimum; contents can make the row taller.
    g.height = std::max(g.height, doc_.rowFormats[r.format].height);
    return g;
}

// Counts the heading rows at the start of the table; one that comes after an ordinary row is not
// repeated on later pages.
std::size_t LayoutEngine::HeaderRows(const Table& t) const
{
    std::size_t headerRows = 0;
    while (headerRows < t.rows.size() && doc_.rowFormats[t.rows[headerRows].format].headingFormat) ++headerRows;
    return headerRows;
}

// The index just past the rows that stay together from `row` on. If rows 3 and 4 are kept with the
// next and row 5 is not, GroupEnd(3) is 6. The flag on the table's last row has no effect.
std::size_t LayoutEngine::GroupEnd(const Table& t, std::size_t row) const
{
    std::size_t end = row;
    while (end + 1 < t.rows.size() && doc_.rowFormats[t.rows[end].format].keepWithNext) ++end;
    return end + 1;
}

// The least of a block that should follow a heading on its page: the space before and first line
// or segment of a paragraph, or a table's heading rows with its first group of rows.
double LayoutEngine::LeadHeight(const Block& b, const Frame& f)
{
    if (const Paragraph* p = std::get_if<Paragraph>(&b)) {
        const Style& style = doc_.GetStyle(doc_.paragraphFormats[p->format].style);
        std::vector<Segment> segs = Segments(*p, f.width, f.pageNumber);
        if (segs.empty()) return style.spaceBefore;
        const Segment& s = segs.front();
        return style.spaceBefore + (s.kind == Segment::Kind::Text && !s.lines.empty() ? s.lines.front().height : s.height);
    }
    const Table& t = *std::get<std::unique_ptr<Table>>(b);
    const double scale = TableScale(t, f);
    const std::size_t header = HeaderRows(t);
    const std::size_t end = header < t.rows.size() ? GroupEnd(t, header) : t.rows.size();
    double h = 0;
    for (std::size_t r = 0; r < end; ++r) h += Geometry(t, r, scale, f.left, f.pageNumber).height;
    return h;
}

// Counts the space before even though FlowParagraph drops it at the top of a page, so the estimate
// can be slightly high there.
double LayoutEngine::ParagraphHeight(const Paragraph& p, const Frame& f)
{
    const Style& style = doc_.GetStyle(doc_.paragraphFormats[p.format].style);
    double h = style.spaceBefore + style.spaceAfter;
    for (const Segment& s : Segments(p, f.width, f.pageNumber)) h += s.height;
    return h;
}

double LayoutEngine::LeadInHeight(const std::vector<Block>& blocks, std::size_t k, const Frame& f)
{
    // The paragraphs between a heading and the table it heads, when they are short (a quarter
    // of a page at most): the heading then stays with the table's first rows, not only with
    // the first line of its text. -1 when no such table follows.
    double h = 0;
    for (; k < blocks.size(); ++k) {
        const Paragraph* p = std::get_if<Paragraph>(&blocks[k]);
        // The block is a table here, so LeadHeight gives its heading rows and first group; h is
        // still 0 when the table comes right after the heading.
        if (!p) return h + LeadHeight(blocks[k], f);
        if (HeadingLevel(doc_.paragraphFormats[p->format].style)) return -1;
        h += ParagraphHeight(*p, f);
        if (h > (f.bottom - f.top) / 4) return -1;
    }
    return -1;
}

void LayoutEngine::KeepHeadingWithNext(const std::vector<Block>& blocks, std::size_t i, Frame& f)
{
    // A heading, the headings right after it and the first lines or rows of what they head
    // go to one page, unless that is more than a page holds.
    double need = 0;
    std::size_t k = i;
    for (; k < blocks.size(); ++k) {
        const Paragraph* p = std::get_if<Paragraph>(&blocks[k]);
        if (!p || !HeadingLevel(doc_.paragraphFormats[p->format].style)) break;
        need += ParagraphHeight(*p, f);
    }
    if (k < blocks.size()) {
        const double leadIn = LeadInHeight(blocks, k, f);
        // The short text and the first table rows are asked for together only if they fit on an
        // empty page with the headings; otherwise the first line of what follows is enough.
        const bool whole = leadIn >= 0 && f.top + need + leadIn <= f.bottom + 1e-6;
        need += whole ? leadIn : LeadHeight(blocks[k], f);
    }
    // With top 72, bottom 720 and y 650, a need of 100 starts a new page. A need of 700 would not
    // fit on an empty page either, so the heading stays where it is.
    if (!f.AtTop() && f.y + need > f.bottom + 1e-6 && f.top + need <= f.bottom + 1e-6) NewPage(f);
}

void LayoutEngine::FlowTable(const Table& t, Frame& f)
{
    const double scale = TableScale(t, f);
    double x0 = f.left + t.leftIndent;
    const std::size_t headerRows = HeaderRows(t);
    std::vector<RowGeometry> header;
    // Measured once and reused for the first placing and for the repeats on later pages.
    for (std::size_t r = 0; r < headerRows; ++r) header.push_back(Geometry(t, r, scale, x0, f.pageNumber));
    auto repeatHeader = [&] {
        for (std::size_t r = 0; r < headerRows; ++r) {
            PlaceRow(t, header[r], r, f.y, f);
            f.y += header[r].height;
        }
    };

    double pageTopForRows = f.top;  // where rows start on the current page (below a repeated header)
    std::size_t groupEnd = 0;       // rows before this were checked with the group they start
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        RowGeometry g = r < headerRows ? header[r] : Geometry(t, r, scale, x0, f.pageNumber);
        // With no row on the page yet, moving on would gain nothing, so the row is placed here
        // even if it has to be cut.
        bool atTop = f.y <= pageTopForRows + 1e-6;
        double need = g.height;
        if (r == 0 && headerRows > 0 && headerRows < t.rows.size()) {
            // The header rows never stand alone at a page's foot: they go with the first rows.
            double lead = 0;
            for (std::size_t k = 0; k < GroupEnd(t, headerRows); ++k)
                lead += k < headerRows ? header[k].height : Geometry(t, k, scale, x0, f.pageNumber).height;
            // If the heading rows and first group don't fit on an empty page, the first row asks
            // just for its own height.
            if (f.top + lead <= f.bottom + 1e-6) need = lead;
        }
        if (r >= headerRows && r >= groupEnd) {
            // Rows kept together move to the next page as one when they fit there.
            groupEnd = GroupEnd(t, r);
            double group = g.height;
            for (std::size_t k = r + 1; k < groupEnd; ++k) group += Geometry(t, k, scale, x0, f.pageNumber).height;
            double headerHeight = 0;
            for (const RowGeometry& h : header) headerHeight += h.height;
            // A group that moves lands below the repeated heading rows, so their height counts
            // too: with top 72, bottom 720, heading rows of 20 and a group of 600, it ends at 692
            // and moves as one.
            if (f.top + headerHeight + group <= f.bottom + 1e-6) need = group;
        }
        if (f.y + need > f.bottom + 1e-6 && !atTop) {
            NewPage(f);
            // A heading row that moves is placed by the loop itself; repeating the heading rows
            // for it would show them twice.
            if (r >= headerRows) repeatHeader();
            pageTopForRows = f.y;
        }
        if (f.y + g.height > f.bottom + 1e-6) {
            // Taller than what a page holds: a page of its own, cut at its foot.
            f.page->items.push_back(ClipBegin{0, f.y, result_.width, f.bottom - f.y});
            PlaceRow(t, g, r, f.y, f);
            f.page->items.push_back(ClipEnd{});
            f.y = f.bottom;
            continue;
        }
        PlaceRow(t, g, r, f.y, f);
        f.y += g.height;
    }
}

// Builds the footer again for its page, because page fields in it take that page's number. Tables
// in the footer story are passed over.
void LayoutEngine::PlaceFooter(int pageNumber, LaidOutPage& page)
{
    const PageSetup& ps = doc_.GetPageSetup();
    StoryType type = ps.differentFirstPageHeaderFooter && pageNumber == 1 ? StoryType::FooterFirst : StoryType::FooterPrimary;
    const Story& story = doc_.GetStory(type);
    double width = ps.TextWidth();
    std::vector<Segment> all;
    double total = 0;
    for (const Block& b : story.blocks) {
        const Paragraph* p = std::get_if<Paragraph>(&b);
        if (!p) continue;
        // An empty last paragraph after other blocks would only push the footer up by a line.
        if (p->items.empty() && &b == &story.blocks.back() && story.blocks.size() > 1) continue;
        for (Segment& s : Segments(*p, width, pageNumber)) {
            if (s.kind == Segment::Kind::Break) continue;
            total += s.height;
            all.push_back(std::move(s));
        }
    }
    if (all.empty()) return;
    // The footer grows upward from its distance to the page's lower edge: on a page 792 high, with
    // a distance of 36 and 28 of contents, it starts at 728. The body's area comes from the
    // margins and does not shrink for a tall footer.
    PlaceSegments(all, ps.leftMargin, ps.Height() - ps.footerDistance - total, width, page.items);
}

LayoutResult LayoutEngine::Run()
{
    doc_.Flush();
    const PageSetup& ps = doc_.GetPageSetup();
    result_ = LayoutResult{};
    result_.width = ps.Width();
    result_.height = ps.Height();
    Frame f;
    f.top = ps.topMargin;
    f.bottom = ps.Height() - ps.bottomMargin;
    f.left = ps.leftMargin;
    f.width = ps.TextWidth();
    if (f.bottom - f.top < 20 || f.width < 20) f.bottom = f.top + 20;  // margins beyond the page
    // Opened before any block is read, so an empty body still gives one page with its footer.
    NewPage(f);
    const Story& body = doc_.GetStory(StoryType::Body);
    for (std::size_t i = 0; i < body.blocks.size(); ++i) {
        const Block& b = body.blocks[i];
        if (const Paragraph* p = std::get_if<Paragraph>(&b)) {
            // Must come before the heading is placed, since it may start a new page for it.
            if (HeadingLevel(doc_.paragraphFormats[p->format].style)) KeepHeadingWithNext(body.blocks, i, f);
            FlowParagraph(*p, f);
        } else {
            FlowTable(*std::get<std::unique_ptr<Table>>(b), f);
        }
    }
    FinishPage();
    // A member is copied on return unless it is moved; the next Run starts by resetting it.
    return std::move(result_);
}

}  // namespace dw
