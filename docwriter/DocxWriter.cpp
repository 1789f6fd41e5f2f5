#include "docwriter/DocxWriter.h"

#include "docwriter/DocError.h"
#include "docwriter/Document.h"
#include "docwriter/PictureFile.h"
#include "docwriter/TextUtil.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace dw {

namespace {

const char kNamespaces[] =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"";
const char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

long Twips(double points)
{
    return std::lround(points * 20);
}

long Emu(double points)
{
    return std::lround(points * 12700);
}

// Border widths in eighths of a point; 1/4 pt is the thinnest a word processor draws.
long EighthPoints(double points)
{
    return std::clamp<long>(std::lround(points * 8), 2, 96);
}

const char* AlignValue(Align a)
{
    return a == Align::Center ? "center" : a == Align::Right ? "right" : "left";
}

const char* BorderValue(const Border& b)
{
    if (!b.Visible()) return "nil";
    switch (b.style) {
    case LineStyle::Dot: return "dotted";
    case LineStyle::DotDash: return "dotDash";
    default: return "single";
    }
}

std::string RunProperties(const Font& f)
{
    std::string x = "<w:rPr><w:rFonts w:ascii=\"" + XmlEscape(f.name) + "\" w:hAnsi=\"" + XmlEscape(f.name) +
                    "\" w:cs=\"" + XmlEscape(f.name) + "\"/>";
    if (f.bold) x += "<w:b/><w:bCs/>";
    if (!(f.color == Colors::Black)) x += "<w:color w:val=\"" + f.color.Hex() + "\"/>";
    long half = std::max<long>(1, std::lround(f.size * 2));
    x += "<w:sz w:val=\"" + std::to_string(half) + "\"/><w:szCs w:val=\"" + std::to_string(half) + "\"/></w:rPr>";
    return x;
}

class DocxBuilder {
public:
    explicit DocxBuilder(const Document& doc) : doc_(doc) {}

    // The body part goes to a file as it is made: a long report's markup runs to gigabytes.
    void WriteBody(std::FILE* out);
    std::string Footer(StoryType type);
    std::string Styles() const;
    std::string Relationships() const;
    const std::vector<std::pair<std::string, std::string>>& Media() const { return media_; }  // zip name, path

private:
    // keepNext: the paragraph stays on the page of the next (the rows of a group kept whole).
    void Paragraph_(std::string& x, const Paragraph& p, double width, bool keepNext = false);
    void Pieces(std::string& x, const Paragraph& p, const std::string& pPr, std::size_t from, std::size_t to);
    void Toc(std::string& x, const TocField& toc, double width);
    void Table_(std::string& x, const Table& t, double width);
    std::string Text(const std::string& text, const Font& f) const;
    std::string PictureXml(const Picture& p);
    std::string SectionProperties() const;

    const Document& doc_;
    int bookmarkId_ = 0;
    int drawingId_ = 0;
    std::map<std::string, std::string> imageRel_;  // path -> relationship id
    std::vector<std::pair<std::string, std::string>> media_;
};

std::string DocxBuilder::Text(const std::string& text, const Font& f) const
{
    std::string rpr = RunProperties(f), x;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t tab = text.find('\t', start);
        std::string piece = text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        if (!piece.empty()) x += "<w:r>" + rpr + "<w:t xml:space=\"preserve\">" + XmlEscape(piece) + "</w:t></w:r>";
        if (tab == std::string::npos) break;
        x += "<w:r>" + rpr + "<w:tab/></w:r>";
        start = tab + 1;
    }
    return x;
}

std::string DocxBuilder::PictureXml(const Picture& p)
{
    auto it = imageRel_.find(p.path);
    if (it == imageRel_.end()) {
        std::string rid = "rIdImage" + std::to_string(media_.size() + 1);
        media_.push_back({"word/media/image" + std::to_string(media_.size() + 1) + ".png", p.path});
        it = imageRel_.emplace(p.path, rid).first;
    }
    int id = ++drawingId_;
    std::string cx = std::to_string(Emu(p.width)), cy = std::to_string(Emu(p.height)), n = std::to_string(id);
    return "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent cx=\"" + cx +
           "\" cy=\"" + cy + "\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:docPr id=\"" + n +
           "\" name=\"Picture " + n +
           "\"/><wp:cNvGraphicFramePr><a:graphicFrameLocks noChangeAspect=\"1\"/></wp:cNvGraphicFramePr>"
           "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
           "<pic:nvPicPr><pic:cNvPr id=\"" + n + "\" name=\"Picture " + n + "\"/><pic:cNvPicPr/></pic:nvPicPr>"
           "<pic:blipFill><a:blip r:embed=\"" + it->second + "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
           "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" + cx + "\" cy=\"" + cy +
           "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData>"
           "</a:graphic></wp:inline></w:drawing></w:r>";
}

// Items [from, to) of a paragraph as one w:p.
void DocxBuilder::Pieces(std::string& x, const Paragraph& p, const std::string& pPr, std::size_t from, std::size_t to)
{
    x += "<w:p>" + pPr;
    int bookmark = -1;
    if (!p.bookmark.empty() && from == 0) {
        bookmark = bookmarkId_++;
        x += "<w:bookmarkStart w:id=\"" + std::to_string(bookmark) + "\" w:name=\"" + XmlEscape(p.bookmark) + "\"/>";
    }
    for (std::size_t i = from; i < to; ++i) {
        const Inline& item = p.items[i];
        if (const Run* r = std::get_if<Run>(&item)) {
            x += Text(r->text, doc_.fonts[r->font]);
        } else if (const PageField* f = std::get_if<PageField>(&item)) {
            // Every run of the field carries its font: a simple field's result takes the
            // document's default font once a word processor updates it.
            const std::string rPr = RunProperties(doc_.fonts[f->font]);
            x += "<w:r>" + rPr + "<w:fldChar w:fldCharType=\"begin\"/></w:r><w:r>" + rPr +
                 "<w:instrText xml:space=\"preserve\"> PAGE \\* MERGEFORMAT </w:instrText></w:r><w:r>" + rPr +
                 "<w:fldChar w:fldCharType=\"separate\"/></w:r><w:r>" + rPr + "<w:t>1</w:t></w:r><w:r>" + rPr +
                 "<w:fldChar w:fldCharType=\"end\"/></w:r>";
        } else if (const PictureRef* pic = std::get_if<PictureRef>(&item)) {
            x += PictureXml(*pic->picture);
        } else if (std::holds_alternative<PageBreak>(item)) {
            x += "<w:r><w:br w:type=\"page\"/></w:r>";
        }
    }
    if (bookmark >= 0) x += "<w:bookmarkEnd w:id=\"" + std::to_string(bookmark) + "\"/>";
    x += "</w:p>";
}

void DocxBuilder::Toc(std::string& x, const TocField& toc, double width)
{
    const std::string begin = "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> " +
                              XmlEscape(toc.instruction) + " </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>";
    const std::string end = "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
    if (toc.entries.empty()) {
        x += "<w:p>" + begin + end + "</w:p>";
        return;
    }
    for (std::size_t i = 0; i < toc.entries.size(); ++i) {
        const TocEntry& e = toc.entries[i];
        int level = std::clamp(e.level, 1, 9);
        const Font& f = doc_.GetStyle(StyleId::Toc1 + level - 1).font;
        x += "<w:p><w:pPr><w:pStyle w:val=\"TOC" + std::to_string(level) + "\"/><w:tabs><w:tab w:val=\"right\" w:leader=\"dot\" w:pos=\"" +
             std::to_string(Twips(width)) + "\"/></w:tabs></w:pPr>";
        if (i == 0) x += begin;
        x += "<w:hyperlink w:anchor=\"" + XmlEscape(e.bookmark) + "\" w:history=\"1\">" + Text(e.text, f) + "<w:r>" +
             RunProperties(f) + "<w:tab/></w:r>" + Text(std::to_string(e.page), f) + "</w:hyperlink>";
        if (i + 1 == toc.entries.size()) x += end;
        x += "</w:p>";
    }
}

void DocxBuilder::Paragraph_(std::string& x, const Paragraph& p, double width, bool keepNext)
{
    for (const Inline& item : p.items)
        if (const TocField* toc = std::get_if<TocField>(&item)) {
            Toc(x, *toc, width);
            return;
        }
    const ParagraphFormat& fmt = doc_.paragraphFormats[p.format];
    std::string style = fmt.style == StyleId::Normal ? "" : "<w:pStyle w:val=\"" + XmlEscape(doc_.GetStyle(fmt.style).name) + "\"/>";
    std::string pPr = "<w:pPr>" + style + (keepNext ? "<w:keepNext/>" : "") + "<w:jc w:val=\"" + AlignValue(fmt.alignment) + "\"/>" +
                      RunProperties(doc_.fonts[p.markFont]) + "</w:pPr>";
    // A rule is the bottom border of a paragraph of its own; what stands around it keeps its
    // paragraph.
    std::size_t from = 0;
    bool wrote = false;
    for (std::size_t i = 0; i <= p.items.size(); ++i) {
        const Rule* rule = i < p.items.size() ? std::get_if<Rule>(&p.items[i]) : nullptr;
        if (i < p.items.size() && !rule) continue;
        if (i > from || (!rule && !wrote)) {
            Pieces(x, p, pPr, from, i);
            wrote = true;
        }
        if (rule) {
            x += std::string("<w:p><w:pPr>") + style + "<w:pBdr><w:bottom w:val=\"" + (rule->heavy ? "triple" : "single") +
                 "\" w:sz=\"" + (rule->heavy ? "40" : "6") + "\" w:space=\"1\" w:color=\"" + rule->color.Hex() +
                 "\"/></w:pBdr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"120\" w:lineRule=\"exact\"/>"
                 "<w:rPr><w:sz w:val=\"2\"/></w:rPr></w:pPr></w:p>";
            wrote = true;
        }
        from = i + 1;
    }
}

void DocxBuilder::Table_(std::string& x, const Table& t, double textWidth)
{
    // Cells as the layout sees them: merged runs of cells are one cell over several columns.
    struct TcSpan {
        std::size_t first, count;
        double width;
    };
    std::vector<std::vector<TcSpan>> rows;
    double widest = 0;
    for (const Row& r : t.rows) {
        std::vector<TcSpan> spans;
        double total = 0;
        for (std::size_t c = 0; c < r.cells.size();) {
            double w = doc_.cellFormats[r.cells[c].format].width;
            std::size_t n = 1;
            if (doc_.cellFormats[r.cells[c].format].horizontalMerge == HMerge::First)
                while (c + n < r.cells.size() && doc_.cellFormats[r.cells[c + n].format].horizontalMerge == HMerge::Previous)
                    w += doc_.cellFormats[r.cells[c + n++].format].width;
            spans.push_back({c, n, w});
            total += w;
            c += n;
        }
        widest = std::max(widest, total);
        rows.push_back(std::move(spans));
    }
    double scale = t.preferredWidthPercent > 0 && widest > 0 ? t.preferredWidthPercent / 100 * textWidth / widest : 1;
    // Boundaries in twips from the cumulative widths, so that widths add up exactly.
    std::set<long> grid{0};
    std::vector<std::vector<std::pair<long, long>>> edges(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        double pos = 0;
        for (const TcSpan& s : rows[r]) {
            long a = Twips(pos);
            pos += s.width * scale;
            long b = Twips(pos);
            edges[r].push_back({a, b});
            grid.insert(b);
        }
    }
    std::vector<long> cols(grid.begin(), grid.end());

    x += "<w:tbl><w:tblPr>";
    if (t.preferredWidthPercent > 0)
        x += "<w:tblW w:w=\"" + std::to_string(std::lround(t.preferredWidthPercent * 50)) + "\" w:type=\"pct\"/>";
    else
        x += "<w:tblW w:w=\"0\" w:type=\"auto\"/>";
    x += "<w:tblInd w:w=\"" + std::to_string(Twips(t.leftIndent)) + "\" w:type=\"dxa\"/>";
    x += "<w:tblBorders><w:top w:val=\"nil\"/><w:left w:val=\"nil\"/><w:bottom w:val=\"nil\"/><w:right w:val=\"nil\"/>"
         "<w:insideH w:val=\"nil\"/><w:insideV w:val=\"nil\"/></w:tblBorders>";
    if (!t.allowAutoFit) x += "<w:tblLayout w:type=\"fixed\"/>";
    x += "</w:tblPr><w:tblGrid>";
    for (std::size_t i = 1; i < cols.size(); ++i) x += "<w:gridCol w:w=\"" + std::to_string(cols[i] - cols[i - 1]) + "\"/>";
    x += "</w:tblGrid>";

    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        const Row& row = t.rows[r];
        const RowFormat& rf = doc_.rowFormats[row.format];
        long rowEnd = edges[r].empty() ? 0 : edges[r].back().second;
        long after = std::count_if(cols.begin(), cols.end(), [&](long c) { return c > rowEnd; });
        x += "<w:tr><w:trPr>";
        if (after > 0) x += "<w:gridAfter w:val=\"" + std::to_string(after) + "\"/>";
        x += "<w:cantSplit/>";
        if (rf.height > 0) x += "<w:trHeight w:val=\"" + std::to_string(Twips(rf.height)) + "\" w:hRule=\"atLeast\"/>";
        if (rf.headingFormat) x += "<w:tblHeader/>";
        x += "</w:trPr>";
        for (std::size_t k = 0; k < rows[r].size(); ++k) {
            const TcSpan& s = rows[r][k];
            const long a = edges[r][k].first, b = edges[r][k].second;
            long span = std::count_if(cols.begin(), cols.end(), [&](long c) { return c > a && c <= b; });
            const CellFormat& cf = doc_.cellFormats[row.cells[s.first].format];
            const CellFormat& last = doc_.cellFormats[row.cells[s.first + s.count - 1].format];
            x += "<w:tc><w:tcPr><w:tcW w:w=\"" + std::to_string(b - a) + "\" w:type=\"dxa\"/>";
            if (span > 1) x += "<w:gridSpan w:val=\"" + std::to_string(span) + "\"/>";
            auto border = [&](const char* side, const Border& bd) {
                std::string e = std::string("<w:") + side + " w:val=\"" + BorderValue(bd) + "\"";
                if (bd.Visible())
                    e += " w:sz=\"" + std::to_string(EighthPoints(bd.width)) + "\" w:space=\"0\" w:color=\"" + bd.color.Hex() + "\"";
                return e + "/>";
            };
            // The table itself has no borders: a cell writes only the sides it draws.
            if (cf.borders.top.Visible() || cf.borders.left.Visible() || cf.borders.bottom.Visible() ||
                last.borders.right.Visible()) {
                x += "<w:tcBorders>";
                if (cf.borders.top.Visible()) x += border("top", cf.borders.top);
                if (cf.borders.left.Visible()) x += border("left", cf.borders.left);
                if (cf.borders.bottom.Visible()) x += border("bottom", cf.borders.bottom);
                if (last.borders.right.Visible()) x += border("right", last.borders.right);
                x += "</w:tcBorders>";
            }
            if (cf.shaded) x += "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"" + cf.shading.Hex() + "\"/>";
            if (cf.topPadding != 0 || cf.bottomPadding != 0 || Twips(cf.leftPadding) != 108 || Twips(cf.rightPadding) != 108)
                x += "<w:tcMar><w:top w:w=\"" + std::to_string(Twips(cf.topPadding)) + "\" w:type=\"dxa\"/><w:left w:w=\"" +
                 std::to_string(Twips(cf.leftPadding)) + "\" w:type=\"dxa\"/><w:bottom w:w=\"" +
                 std::to_string(Twips(cf.bottomPadding)) + "\" w:type=\"dxa\"/><w:right w:w=\"" +
                 std::to_string(Twips(cf.rightPadding)) + "\" w:type=\"dxa\"/></w:tcMar>";
            x += std::string("<w:vAlign w:val=\"") +
                 (cf.verticalAlignment == VAlign::Center ? "center" : cf.verticalAlignment == VAlign::Bottom ? "bottom" : "top") +
                 "\"/></w:tcPr>";
            std::size_t before = x.size();
            double inner = (b - a) / 20.0 - cf.leftPadding - cf.rightPadding;
            for (std::size_t c = s.first; c < s.first + s.count; ++c)
                for (const Paragraph& p : row.cells[c].paragraphs)
                    // A heading row stays with the row after it, as in the PDF.
                    if (c == s.first || !p.items.empty()) Paragraph_(x, p, inner, rf.keepWithNext || rf.headingFormat);
            if (x.size() == before) x += "<w:p/>";  // every cell ends in a paragraph
            x += "</w:tc>";
        }
        x += "</w:tr>";
    }
    x += "</w:tbl>";
}

std::string DocxBuilder::SectionProperties() const
{
    const PageSetup& ps = doc_.GetPageSetup();
    std::string x = "<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rIdFooterPrimary\"/>"
                    "<w:footerReference w:type=\"first\" r:id=\"rIdFooterFirst\"/>";
    x += "<w:pgSz w:w=\"" + std::to_string(Twips(ps.Width())) + "\" w:h=\"" + std::to_string(Twips(ps.Height())) + "\"";
    if (ps.orientation == Orientation::Landscape) x += " w:orient=\"landscape\"";
    x += "/><w:pgMar w:top=\"" + std::to_string(Twips(ps.topMargin)) + "\" w:right=\"" + std::to_string(Twips(ps.rightMargin)) +
         "\" w:bottom=\"" + std::to_string(Twips(ps.bottomMargin)) + "\" w:left=\"" + std::to_string(Twips(ps.leftMargin)) +
         "\" w:header=\"" + std::to_string(Twips(ps.headerDistance)) + "\" w:footer=\"" +
         std::to_string(Twips(ps.footerDistance)) + "\" w:gutter=\"0\"/><w:cols w:space=\"720\"/>";
    if (ps.differentFirstPageHeaderFooter) x += "<w:titlePg/>";
    return x + "</w:sectPr>";
}

void DocxBuilder::WriteBody(std::FILE* out)
{
    std::string x = std::string(kXmlHead) + "<w:document" + kNamespaces + "><w:body>";
    auto fail = [] {
        throw DocError(std::string("Cannot write the document body: ")
                       + (errno != 0 ? std::strerror(errno) : "the temporary folder is full or not writable"));
    };
    auto flush = [&] {
        errno = 0;
        if (!x.empty() && std::fwrite(x.data(), 1, x.size(), out) != x.size()) fail();
        x.clear();
    };
    double width = doc_.GetPageSetup().TextWidth();
    for (const Block& b : doc_.GetStory(StoryType::Body).blocks) {
        if (const Paragraph* p = std::get_if<Paragraph>(&b))
            Paragraph_(x, *p, width);
        else
            Table_(x, *std::get<std::unique_ptr<Table>>(b), width);
        if (x.size() > (1u << 20)) flush();
    }
    x += SectionProperties();
    x += "</w:body></w:document>";
    flush();
    errno = 0;
    if (std::fflush(out) != 0) fail();
}

std::string DocxBuilder::Footer(StoryType type)
{
    std::string x = std::string(kXmlHead) + "<w:ftr" + kNamespaces + ">";
    std::size_t before = x.size();
    double width = doc_.GetPageSetup().TextWidth();
    for (const Block& b : doc_.GetStory(type).blocks) {
        if (const Paragraph* p = std::get_if<Paragraph>(&b))
            Paragraph_(x, *p, width);
        else
            Table_(x, *std::get<std::unique_ptr<Table>>(b), width);
    }
    if (x.size() == before) x += "<w:p/>";
    x += "</w:ftr>";
    return x;
}

std::string DocxBuilder::Styles() const
{
    auto fontProps = [](const Font& f) { return RunProperties(f); };
    std::string x = std::string(kXmlHead) + "<w:styles" + kNamespaces + ">";
    x += "<w:docDefaults><w:rPrDefault>" + fontProps(doc_.GetStyle(StyleId::Normal).font) +
         "</w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr>"
         "</w:pPrDefault></w:docDefaults>";
    x += "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/><w:qFormat/>" +
         fontProps(doc_.GetStyle(StyleId::Normal).font) + "</w:style>";
    for (int level = 1; level <= 9; ++level) {
        const Style& s = doc_.GetStyle(level);
        x += "<w:style w:type=\"paragraph\" w:styleId=\"" + s.name + "\"><w:name w:val=\"heading " + std::to_string(level) +
             "\"/><w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:qFormat/><w:pPr><w:keepNext/>"
             "<w:spacing w:before=\"" + std::to_string(Twips(s.spaceBefore)) + "\" w:after=\"" + std::to_string(Twips(s.spaceAfter)) +
             "\"/><w:outlineLvl w:val=\"" + std::to_string(level - 1) + "\"/></w:pPr>" + fontProps(s.font) + "</w:style>";
    }
    for (int id = StyleId::Toc1; id <= StyleId::Toc9; ++id) {
        const Style& s = doc_.GetStyle(id);
        int level = id - StyleId::Toc1 + 1;
        x += "<w:style w:type=\"paragraph\" w:styleId=\"" + s.name + "\"><w:name w:val=\"toc " + std::to_string(level) +
             "\"/><w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:pPr><w:ind w:left=\"" +
             std::to_string((level - 1) * 220) + "\"/></w:pPr>" + fontProps(s.font) + "</w:style>";
    }
    x += "<w:style w:type=\"character\" w:styleId=\"Hyperlink\"><w:name w:val=\"Hyperlink\"/></w:style>";
    x += "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal Table\"/><w:tblPr>"
         "<w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/><w:left w:w=\"108\" w:type=\"dxa\"/>"
         "<w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"108\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr></w:style>";
    return x + "</w:styles>";
}

std::string DocxBuilder::Relationships() const
{
    const char* base = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    std::string x = std::string(kXmlHead) + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    x += std::string("<Relationship Id=\"rIdStyles\" Type=\"") + base + "styles\" Target=\"styles.xml\"/>";
    x += std::string("<Relationship Id=\"rIdSettings\" Type=\"") + base + "settings\" Target=\"settings.xml\"/>";
    x += std::string("<Relationship Id=\"rIdFooterPrimary\" Type=\"") + base + "footer\" Target=\"footer1.xml\"/>";
    x += std::string("<Relationship Id=\"rIdFooterFirst\" Type=\"") + base + "footer\" Target=\"footer2.xml\"/>";
    for (std::size_t i = 0; i < media_.size(); ++i)
        x += "<Relationship Id=\"rIdImage" + std::to_string(i + 1) + "\" Type=\"" + base + "image\" Target=\"media/image" +
             std::to_string(i + 1) + ".png\"/>";
    return x + "</Relationships>";
}

const char kContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Default Extension=\"png\" ContentType=\"image/png\"/>"
    "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "<Override PartName=\"/word/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
    "<Override PartName=\"/word/settings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
    "<Override PartName=\"/word/footer1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml\"/>"
    "<Override PartName=\"/word/footer2.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml\"/>"
    "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
    "<Override PartName=\"/docProps/app.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/>"
    "</Types>";

const char kPackageRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties\" Target=\"docProps/app.xml\"/>"
    "</Relationships>";

const char kCore[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\""
    " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\""
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><dc:creator>Trelvo</dc:creator></cp:coreProperties>";

const char kApp[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
    "<Application>Trelvo</Application></Properties>";

const char kSettings[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:defaultTabStop w:val=\"720\"/><w:characterSpacingControl w:val=\"doNotCompress\"/>"
    "<w:compat><w:compatSetting w:name=\"compatibilityMode\" w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"15\"/></w:compat>"
    "</w:settings>";

class ZipWriter {
public:
    explicit ZipWriter(const std::string& path) : path_(path)
    {
        int err = 0;
        zip_ = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        if (!zip_) {
            zip_error_t e;
            zip_error_init_with_code(&e, err);
            std::string why = zip_error_strerror(&e);
            zip_error_fini(&e);
            throw DocError("Cannot write " + path + ": " + why);
        }
    }
    ~ZipWriter()
    {
        if (zip_) zip_discard(zip_);
    }
    void Add(const std::string& name, std::string data)
    {
        parts_.push_back(std::make_unique<std::string>(std::move(data)));
        Add(name, zip_source_buffer(zip_, parts_.back()->data(), parts_.back()->size(), 0));
    }
    void Add(const std::string& name, zip_source_t* src)
    {
        zip_int64_t index = src ? zip_file_add(zip_, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            if (src) zip_source_free(src);
            throw DocError("Cannot write " + path_ + ": " + zip_strerror(zip_));
        }
        // Fast deflate: long reports are mostly repeated markup, which compresses well anyway.
        zip_set_file_compression(zip_, index, ZIP_CM_DEFLATE, 1);
    }
    // A part from an open file, which the archive closes when it is done with it.
    void AddFile(const std::string& name, std::FILE* file)
    {
        zip_source_t* src = zip_source_filep(zip_, file, 0, -1);
        if (!src) {
            std::fclose(file);
            throw DocError("Cannot write " + path_ + ": " + zip_strerror(zip_));
        }
        Add(name, src);
    }
    void Close()
    {
        if (zip_close(zip_) < 0) throw DocError("Cannot write " + path_ + ": " + zip_strerror(zip_));
        zip_ = nullptr;
    }

private:
    std::string path_;
    zip_t* zip_ = nullptr;
    std::vector<std::unique_ptr<std::string>> parts_;
};

}  // namespace

void WriteDocx(const Document& doc, const std::string& path)
{
    DocxBuilder b(doc);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> body(std::tmpfile(), &std::fclose);
    if (!body) throw DocError("Cannot write " + path + ": no temporary file for the document body");
    b.WriteBody(body.get());
    std::string footerPrimary = b.Footer(StoryType::FooterPrimary);
    std::string footerFirst = b.Footer(StoryType::FooterFirst);
    ZipWriter zip(path);
    zip.Add("[Content_Types].xml", kContentTypes);
    zip.Add("_rels/.rels", kPackageRels);
    zip.Add("docProps/core.xml", kCore);
    zip.Add("docProps/app.xml", kApp);
    std::rewind(body.get());
    zip.AddFile("word/document.xml", body.release());
    zip.Add("word/styles.xml", b.Styles());
    zip.Add("word/settings.xml", kSettings);
    zip.Add("word/footer1.xml", std::move(footerPrimary));
    zip.Add("word/footer2.xml", std::move(footerFirst));
    zip.Add("word/_rels/document.xml.rels", b.Relationships());
    for (const auto& [name, file] : b.Media())
        zip.Add(name, ReadPictureFile(file));
    zip.Close();
}

}  // namespace dw
