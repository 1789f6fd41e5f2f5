/*
 * Draws laid-out pages into a PDF through cairo, with Pango for the text. Each placed item goes to
 * the painter overload for its type, which draws on a context shared by all pages, so an overload
 * that changes the clip or the scale has to undo it. Cairo hands its output bytes to a callback
 * that writes them to the file and remembers a failure, which is thrown once the page ends or the
 * document is finished. Pages come either from a complete layout or straight from the layout
 * engine as it finishes them; the outline is added after the last page, when the headings are
 * known.
 */
#include "docwriter/PdfWriter.h"

#include "docwriter/DocError.h"
#include "docwriter/Document.h"
#include "docwriter/PictureFile.h"
#include "docwriter/TextShaper.h"
#include "docwriter/TextUtil.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dw {

namespace {

void SetColor(cairo_t* cr, const Color& c)
{
    // Cairo takes channels from 0 to 1, so 255 becomes 1.0 and 51 becomes 0.2.
    cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
}

// A picture's bytes as cairo reads a PNG stream.
struct PngBytes {
    std::string bytes;
    std::size_t at;
    static cairo_status_t Read(void* closure, unsigned char* data, unsigned int length)
    {
        auto* png = static_cast<PngBytes*>(closure);
        // A request is met in full or refused, so a truncated picture ends as a read error. `at`
        // never passes the size, which keeps this unsigned subtraction from wrapping.
        if (png->bytes.size() - png->at < length)
            return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, png->bytes.data() + png->at, length);
        png->at += length;
        return CAIRO_STATUS_SUCCESS;
    }
};

// Borrows the context and the shaper, which must both outlive it, and owns the decoded pictures
// until it is destroyed.
class PdfPainter {
public:
    PdfPainter(const Document& doc, TextShaper& shaper, cairo_t* cr) : doc_(doc), shaper_(shaper), cr_(cr) {}
    ~PdfPainter()
    {
        for (auto& [path, s] : images_) cairo_surface_destroy(s);
    }

    // The overload is chosen by the type the variant holds; a new kind of placed item does not
    // compile until it has a Paint of its own.
    void Draw(const PlacedItem& item) { std::visit([this](const auto& i) { Paint(i); }, item); }

private:
    void Paint(const PlacedText& t)
    {
        // The piece is shaped again here, and firstLine and lineCount pick the part of it that
        // belongs on this page.
        LayoutPtr layout = shaper_.Make(*t.piece);
        std::vector<LineBox> lines = TextShaper::Lines(layout.get());
        if (t.firstLine >= static_cast<int>(lines.size())) return;
        // Line positions count from the top of the whole piece, while t.y is the top of the first
        // line drawn. With that line's top at 28, its baseline at 39 and t.y at 50, the text sits
        // at 50 + 39 - 28 = 61.
        double offset = lines[t.firstLine].top;
        SetColor(cr_, Colors::Black);
        // The lines in turn: looked up by number, each would be sought from the first.
        GSList* node = g_slist_nth(pango_layout_get_lines_readonly(layout.get()), t.firstLine);
        for (int i = t.firstLine; node && i < t.firstLine + t.lineCount && i < static_cast<int>(lines.size());
             ++i, node = node->next) {
            cairo_move_to(cr_, t.x + lines[i].x, t.y + lines[i].baseline - offset);
            pango_cairo_show_layout_line(cr_, static_cast<PangoLayoutLine*>(node->data));
        }
    }
    void Paint(const PlacedFill& f)
    {
        SetColor(cr_, f.color);
        cairo_rectangle(cr_, f.x, f.y, f.w, f.h);
        cairo_fill(cr_);
    }
    void Paint(const PlacedLine& l)
    {
        SetColor(cr_, l.color);
        cairo_set_line_width(cr_, l.width);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
        static const double dot[] = {1.0, 1.0};
        static const double dotDash[] = {3.0, 1.5, 1.0, 1.5};
        // The dash arrays alternate drawn and blank lengths: DotDash draws 3, skips 1.5, draws 1,
        // skips 1.5. Other styles clear the dash, which gives a solid line.
        if (l.style == LineStyle::Dot) cairo_set_dash(cr_, dot, 2, 0);
        else if (l.style == LineStyle::DotDash) cairo_set_dash(cr_, dotDash, 4, 0);
        else cairo_set_dash(cr_, nullptr, 0, 0);
        cairo_move_to(cr_, l.x1, l.y1);
        cairo_line_to(cr_, l.x2, l.y2);
        cairo_stroke(cr_);
        cairo_set_dash(cr_, nullptr, 0, 0);
    }
    void Paint(const PlacedImage& i)
    {
        cairo_surface_t* s = Image(i.path);
        int pw = cairo_image_surface_get_width(s), ph = cairo_image_surface_get_height(s);
        // An empty picture would divide by zero below, and an empty target would give a scale that
        // cairo cannot invert.
        if (pw <= 0 || ph <= 0 || i.w <= 0 || i.h <= 0) return;
        cairo_save(cr_);
        // Moving before scaling keeps i.x and i.y in page units. A picture 300 pixels wide placed
        // 150 wide is scaled by 0.5, and the restore keeps that from the items that follow.
        cairo_translate(cr_, i.x, i.y);
        cairo_scale(cr_, i.w / pw, i.h / ph);
        cairo_set_source_surface(cr_, s, 0, 0);
        cairo_paint(cr_);
        cairo_restore(cr_);
    }
    void Paint(const PlacedDest& d)
    {
        // The tag encloses no drawing, so its position has to be given in the attributes. Contents
        // entries reach it by the same name through their dest.
        const std::string attrs = "name='" + d.name + "' x=" + NumberText(d.x) + " y=" + NumberText(d.y);
        cairo_tag_begin(cr_, CAIRO_TAG_DEST, attrs.c_str());
        cairo_tag_end(cr_, CAIRO_TAG_DEST);
    }
    void Paint(const PlacedTocEntry& e)
    {
        LayoutPtr title = shaper_.Make(*e.title);
        std::vector<LineBox> lines = TextShaper::Lines(title.get());
        SetColor(cr_, Colors::Black);
        cairo_move_to(cr_, e.x, e.y);
        pango_cairo_show_layout(cr_, title.get());
        // Dot leader from the end of the title's last line to the right-aligned number.
        TextSpec number;
        number.text = e.number;
        number.spans.push_back({0, static_cast<std::uint32_t>(e.number.size()), e.font});
        number.markFont = e.font;
        LayoutPtr num = shaper_.Make(number);
        int nw, nh;
        pango_layout_get_size(num.get(), &nw, &nh);
        // Pango measures in units of 1/PANGO_SCALE, so sizes are divided by it before they meet
        // page coordinates.
        double numberWidth = nw / double(PANGO_SCALE);
        const LineBox& last = lines.back();
        PangoRectangle ink, logical;
        pango_layout_line_get_extents(pango_layout_get_line_readonly(title.get(), static_cast<int>(lines.size()) - 1), &ink, &logical);
        double textEnd = e.x + last.x + logical.width / double(PANGO_SCALE);
        double dotWidth = shaper_.TextWidth(".", e.font);
        // A gap of 2 is kept at both ends of the leader; a title that reaches too close to the
        // number gets no dots.
        double from = textEnd + 2, to = e.right - numberWidth - 2;
        if (dotWidth > 0 && to > from) {
            // Only whole dots are drawn. From 100 to 200 with dots 3 wide, 33 fit and start at 200
            // - 99 = 101, so the leftover space falls beside the title.
            int count = static_cast<int>((to - from) / dotWidth);
            TextSpec dots;
            dots.text.assign(count, '.');
            dots.spans.push_back({0, static_cast<std::uint32_t>(count), e.font});
            dots.markFont = e.font;
            LayoutPtr d = shaper_.Make(dots);
            cairo_move_to(cr_, to - count * dotWidth, e.y + last.top);
            pango_cairo_show_layout(cr_, d.get());
        }
        // The number shares the top of the title's last line, so it stays level with the end of a
        // title that wraps.
        cairo_move_to(cr_, e.right - numberWidth, e.y + last.top);
        pango_cairo_show_layout(cr_, num.get());
        if (!e.dest.empty()) {
            // The link covers the whole entry, from the title's left edge to the right margin, not
            // just the text.
            const std::string attrs = "rect=[" + NumberText(e.x) + " " + NumberText(e.y) + " " + NumberText(e.right - e.x)
                                      + " " + NumberText(e.height) + "] dest='" + e.dest + "'";
            cairo_tag_begin(cr_, CAIRO_TAG_LINK, attrs.c_str());
            cairo_tag_end(cr_, CAIRO_TAG_LINK);
        }
    }
    void Paint(const ClipBegin& c)
    {
        cairo_save(cr_);
        cairo_rectangle(cr_, c.x, c.y, c.w, c.h);
        cairo_clip(cr_);
    }
    void Paint(const ClipEnd&) { cairo_restore(cr_); }

    // Each path is read and decoded once, and later uses share the surface. The map owns it, so
    // callers must not destroy it.
    cairo_surface_t* Image(const std::string& path)
    {
        auto it = images_.find(path);
        if (it != images_.end()) return it->second;
        PngBytes png {ReadPictureFile(path), 0};
        cairo_surface_t* s = cairo_image_surface_create_from_png_stream(&PngBytes::Read, &png);
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            // The reason is taken before the surface is destroyed, since the status is read from
            // it.
            std::string why = cairo_status_to_string(cairo_surface_status(s));
            cairo_surface_destroy(s);
            throw DocError("Picture " + path + ": " + why);
        }
        images_[path] = s;
        return s;
    }

    const Document& doc_;
    TextShaper& shaper_;
    cairo_t* cr_;
    std::map<std::string, cairo_surface_t*> images_;
};

// Nests the headings by level with a stack of open ancestors. Levels 1, 2, 2, 1 give a root entry,
// two children under it and a second root entry. A skipped level, such as 3 right after 1, hangs
// from the nearest shallower heading.
void AddOutline(cairo_surface_t* surface, const LayoutResult& layout)
{
    std::vector<std::pair<int, int>> parents;  // level, outline id
    for (const HeadingInfo& h : layout.headings) {
        // A heading without text gets no entry and does not become a parent, so deeper ones after
        // it attach to the last heading that has text.
        if (h.text.empty()) continue;
        while (!parents.empty() && parents.back().first >= h.level) parents.pop_back();
        int parent = parents.empty() ? CAIRO_PDF_OUTLINE_ROOT : parents.back().second;
        const std::string attrs = "page=" + std::to_string(h.page) + " pos=[0 " + NumberText(h.y) + "]";
        int id = cairo_pdf_surface_add_outline(surface, parent, h.text.c_str(), attrs.c_str(), CAIRO_PDF_OUTLINE_FLAG_OPEN);
        parents.push_back({h.level, id});
    }
}

}  // namespace

namespace {

// A PDF surface that takes pages one by one.
class PdfPages {
public:
    // Cairo keeps `this` as the stream closure, so the object must stay at one address until the
    // surface is destroyed.
    PdfPages(const Document& doc, TextShaper& shaper, const std::string& path, double width, double height)
        : path_(path)
    {
        file_ = std::fopen(path.c_str(), "wb");
        if (!file_)
            throw DocError("Cannot write " + path + ": " + std::strerror(errno) + ".");
        surface_ = cairo_pdf_surface_create_for_stream(&PdfPages::WriteBytes, this, width, height);
        if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
            std::string why = cairo_status_to_string(cairo_surface_status(surface_));
            cairo_surface_destroy(surface_);
            surface_ = nullptr;
            // A constructor that throws does not run the destructor, so the file is closed here by
            // hand.
            std::fclose(file_);
            throw DocError("Cannot write " + path + ": " + why);
        }
        cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "Trelvo");
        cr_ = cairo_create(surface_);
        painter_ = std::make_unique<PdfPainter>(doc, shaper, cr_);
    }
    ~PdfPages()
    {
        // The order matters: the painter uses the context, the context draws on the surface, and
        // destroying the surface may still write to the file, which therefore closes last. After
        // Finish the pointers are null and nothing is released twice.
        painter_.reset();
        if (cr_) cairo_destroy(cr_);
        if (surface_) cairo_surface_destroy(surface_);
        if (file_)
            std::fclose(file_);
    }
    void Page(const LaidOutPage& page)
    {
        for (const PlacedItem& item : page.items) painter_->Draw(item);
        cairo_show_page(cr_);
        StopAtFailedWrite();
    }
    void Finish(const LayoutResult& layout)
    {
        painter_.reset();
        // The outline needs every heading's page, and must be added before the surface is
        // finished, which writes out the end of the PDF.
        AddOutline(surface_, layout);
        cairo_destroy(cr_);
        cr_ = nullptr;
        cairo_surface_finish(surface_);
        cairo_status_t status = cairo_surface_status(surface_);
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
        // The last bytes leave the buffer only here: a full disk shows at the flush or the close.
        if (status == CAIRO_STATUS_SUCCESS && std::fflush(file_) != 0)
            writeError_ = errno;
        const int closed = std::fclose(file_);
        // Cleared even when the close failed, because the stream is gone either way and the
        // destructor must not close it again.
        file_ = nullptr;
        if (closed != 0 && writeError_ == 0)
            writeError_ = errno;
        if (writeError_ != 0)
            throw DocError("Cannot write " + path_ + ": " + std::strerror(writeError_) + ".");
        if (status != CAIRO_STATUS_SUCCESS) throw DocError("Cannot write " + path_ + ": " + cairo_status_to_string(status));
    }

private:
    // The first write that failed ends the document: drawing on would only be thrown away.
    void StopAtFailedWrite()
    {
        if (writeError_ != 0)
            throw DocError("Cannot write " + path_ + ": " + std::strerror(writeError_) + ".");
        cairo_status_t status = cairo_status(cr_);
        if (status == CAIRO_STATUS_SUCCESS)
            status = cairo_surface_status(surface_);
        if (status != CAIRO_STATUS_SUCCESS)
            throw DocError("Cannot write " + path_ + ": " + cairo_status_to_string(status));
    }

    // cairo is never told of a failed write: a PDF surface whose stream fails in the middle of
    // a page is left in a state that finishing it, which destroying it always does, trips over
    // (an assertion). The failure is kept here instead, nothing more goes to the file, and the
    // document stops at the end of that page.
    static cairo_status_t WriteBytes(void* closure, const unsigned char* data, unsigned int length)
    {
        auto* self = static_cast<PdfPages*>(closure);
        if (self->writeError_ != 0)
            return CAIRO_STATUS_SUCCESS;
        // Reset so that a short write that sets no errno is reported as EIO and not with a stale
        // value.
        errno = 0;
        if (std::fwrite(data, 1, length, self->file_) != length)
            self->writeError_ = errno != 0 ? errno : EIO;
        return CAIRO_STATUS_SUCCESS;
    }

    std::FILE* file_ = nullptr;
    // An errno value, or 0 while no write has failed; once it is set, WriteBytes discards what
    // cairo sends.
    int writeError_ = 0;
    std::string path_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    std::unique_ptr<PdfPainter> painter_;
};

}  // namespace

// The layout must have kept its items, since the pages are drawn from it only after it is
// complete.
void WritePdf(const Document& doc, const LayoutResult& layout, TextShaper& shaper, const std::string& path)
{
    PdfPages pdf(doc, shaper, path, layout.width, layout.height);
    for (const LaidOutPage& page : layout.pages) pdf.Page(page);
    pdf.Finish(layout);
}

void LayOutAndWritePdf(Document& doc, TextShaper& shaper, const std::string& path)
{
    doc.Flush();
    const PageSetup& ps = doc.GetPageSetup();
    // The surface is opened before any layout exists, so its size comes from the page setup and
    // not from a LayoutResult.
    PdfPages pdf(doc, shaper, path, ps.Width(), ps.Height());
    LayoutEngine engine(doc, shaper, false);
    engine.SetPageSink([&](const LaidOutPage& page) { pdf.Page(page); });
    // Run draws the pages through the sink as it goes; the result it returns then supplies the
    // headings for the outline.
    pdf.Finish(engine.Run());
}

}  // namespace dw
