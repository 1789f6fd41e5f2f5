#include "docwriter/TextShaper.h"

#include "docwriter/DocError.h"
#include "docwriter/Document.h"

#include <pango/pangocairo.h>

#include <string>

namespace dw {

void LayoutUnref::operator()(PangoLayout* l) const
{
    if (l) g_object_unref(l);
}

namespace {

void CheckReportFonts(PangoContext* context)
{
    PangoFontDescription* want = pango_font_description_from_string("Arial 10");
    PangoFont* font = pango_context_load_font(context, want);
    pango_font_description_free(want);
    std::string family;
    if (font) {
        PangoFontDescription* got = pango_font_describe(font);
        if (const char* f = pango_font_description_get_family(got)) family = f;
        pango_font_description_free(got);
        g_object_unref(font);
    }
    if (family != "Liberation Sans")
        throw DocError("The font \"Arial\" resolves to \"" + family +
                       "\" instead of Liberation Sans: install the package fonts-liberation.");
}

}  // namespace

TextShaper::TextShaper(const Document& doc) : doc_(doc)
{
    fontMap_ = pango_cairo_font_map_new();
    context_ = pango_font_map_create_context(fontMap_);
    pango_cairo_context_set_resolution(context_, 72.0);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    try {
        CheckReportFonts(context_);
    } catch (...) {
        g_object_unref(context_);
        g_object_unref(fontMap_);
        throw;
    }
}

TextShaper::~TextShaper()
{
    for (PangoFontDescription* d : descriptions_)
        if (d) pango_font_description_free(d);
    g_object_unref(context_);
    g_object_unref(fontMap_);
}

const PangoFontDescription* TextShaper::Description(std::uint32_t font)
{
    if (font >= descriptions_.size()) descriptions_.resize(font + 1, nullptr);
    if (!descriptions_[font]) {
        const Font& f = doc_.fonts[font];
        PangoFontDescription* d = pango_font_description_new();
        pango_font_description_set_family(d, f.name.c_str());
        pango_font_description_set_absolute_size(d, f.size * PANGO_SCALE);
        pango_font_description_set_weight(d, f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        descriptions_[font] = d;
    }
    return descriptions_[font];
}

LayoutPtr TextShaper::Make(const TextSpec& piece)
{
    LayoutPtr layout(pango_layout_new(context_));
    PangoLayout* l = layout.get();
    pango_layout_set_font_description(l, Description(piece.markFont));
    if (piece.width > 0) {
        pango_layout_set_width(l, static_cast<int>(piece.width * PANGO_SCALE));
        pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_alignment(l, piece.align == Align::Center  ? PANGO_ALIGN_CENTER
                                  : piece.align == Align::Right ? PANGO_ALIGN_RIGHT
                                                               : PANGO_ALIGN_LEFT);
    pango_layout_set_text(l, piece.text.data(), static_cast<int>(piece.text.size()));
    if (!piece.spans.empty()) {
        PangoAttrList* attrs = pango_attr_list_new();
        for (const TextSpan& s : piece.spans) {
            PangoAttribute* a = pango_attr_font_desc_new(Description(s.font));
            a->start_index = s.start;
            a->end_index = s.end;
            pango_attr_list_insert(attrs, a);
            const Color& c = doc_.fonts[s.font].color;
            if (!(c == Colors::Black)) {
                PangoAttribute* fg = pango_attr_foreground_new(c.r * 257, c.g * 257, c.b * 257);
                fg->start_index = s.start;
                fg->end_index = s.end;
                pango_attr_list_insert(attrs, fg);
            }
        }
        pango_layout_set_attributes(l, attrs);
        pango_attr_list_unref(attrs);
    }
    return layout;
}

std::vector<LineBox> TextShaper::Lines(PangoLayout* layout)
{
    std::vector<LineBox> lines;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        LineBox b;
        b.top = logical.y / double(PANGO_SCALE);
        b.height = logical.height / double(PANGO_SCALE);
        b.x = logical.x / double(PANGO_SCALE);
        b.baseline = pango_layout_iter_get_baseline(it) / double(PANGO_SCALE);
        lines.push_back(b);
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    return lines;
}

double TextShaper::LineHeight(std::uint32_t font)
{
    if (font >= lineHeights_.size()) lineHeights_.resize(font + 1, -1);
    if (lineHeights_[font] < 0) {
        TextSpec piece;
        piece.markFont = font;
        LayoutPtr l = Make(piece);
        int w, h;
        pango_layout_get_size(l.get(), &w, &h);
        lineHeights_[font] = h / double(PANGO_SCALE);
    }
    return lineHeights_[font];
}

bool TextShaper::FitsOnOneLine(const TextSpec& piece)
{
    if (piece.spans.size() != 1 || piece.width <= 0 || piece.text.size() > 64) return false;
    std::uint32_t font = piece.spans.front().font;
    if (font >= advances_.size()) advances_.resize(font + 1);
    std::vector<double>& adv = advances_[font];
    if (adv.empty()) {
        adv.resize(95);
        for (int c = 32; c < 127; ++c) adv[c - 32] = TextWidth(std::string(1, static_cast<char>(c)), font);
    }
    double w = 0;
    for (char ch : piece.text) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 32 || c > 126) return false;
        w += adv[c - 32];
    }
    // Kerning can only narrow Latin text by a little; keep clear of the edge.
    return w <= piece.width * 0.97;
}

double TextShaper::TextWidth(const std::string& text, std::uint32_t font)
{
    TextSpec piece;
    piece.text = text;
    piece.markFont = font;
    LayoutPtr l = Make(piece);
    int w, h;
    pango_layout_get_size(l.get(), &w, &h);
    return w / double(PANGO_SCALE);
}

}  // namespace dw
