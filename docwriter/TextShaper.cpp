#include "docwriter/TextShaper.h"

#include "docwriter/DocError.h"
#include "docwriter/Document.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace dw {

namespace {

// Words up to this many bytes pango breaks itself, quickly enough.
constexpr std::size_t kLongWord = 256;

}  // namespace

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
    // At 72 units per inch a glyph's advance rounded to whole units is up to half a point off
    // (a digit of 8 pt Arial, 4.45 pt, would measure 4): a column fitted to such widths is too
    // narrow for its number in a word processor.
    pango_context_set_round_glyph_positions(context_, FALSE);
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
    if (piece.width > 0 && piece.text.size() > kLongWord)
        if (std::optional<TextSpec> broken = BreakLongWords(piece))
            return Shape(*broken);
    return Shape(piece);
}

std::optional<TextSpec> TextShaper::BreakLongWords(const TextSpec& piece)
{
    const char* text = piece.text.data();
    const int bytes = static_cast<int>(piece.text.size());
    std::vector<int> charStart;  // byte offset of every character, and the end
    charStart.reserve(piece.text.size() + 1);
    for (const char* p = text; p < text + bytes; p = g_utf8_next_char(p))
        charStart.push_back(static_cast<int>(p - text));
    const int chars = static_cast<int>(charStart.size());
    charStart.push_back(bytes);
    std::vector<PangoLogAttr> attrs(chars + 1);
    pango_get_log_attrs(text, bytes, -1, pango_context_get_language(context_), attrs.data(), chars + 1);

    std::vector<WordBreak> breaks;
    int word = 0;
    for (int c = 1; c <= chars; ++c) {
        if (c < chars && !attrs[c].is_line_break)
            continue;
        // Spaces after a word may pass the edge, as pango lets them.
        int end = c;
        while (end > word && attrs[end - 1].is_white)
            --end;
        if (charStart[end] - charStart[word] > static_cast<int>(kLongWord))
            BreakWord(piece, word, end, charStart, attrs, breaks);
        word = c;
    }
    if (breaks.empty())
        return std::nullopt;

    // Line separators (pango's breaking with break opportunities instead still took time in
    // the square of the word's length), after the hyphen that pango draws where it breaks a
    // word itself.
    static const std::string kHyphen = "\u2010\u2028", kNoHyphen = "\u2028";
    TextSpec broken = piece;
    broken.text.clear();
    broken.text.reserve(piece.text.size() + breaks.size() * kHyphen.size());
    std::vector<int> insertedBefore(breaks.size() + 1, 0);  // bytes inserted before break k
    int from = 0;
    for (std::size_t k = 0; k < breaks.size(); ++k) {
        broken.text.append(piece.text, from, breaks[k].at - from);
        const std::string& mark = breaks[k].hyphen ? kHyphen : kNoHyphen;
        broken.text += mark;
        insertedBefore[k + 1] = insertedBefore[k] + static_cast<int>(mark.size());
        from = breaks[k].at;
    }
    broken.text.append(piece.text, from, std::string::npos);
    // A separator at a span's edge belongs to the span before it.
    auto moved = [&](std::uint32_t offset) {
        const auto k = std::upper_bound(breaks.begin(), breaks.end(), static_cast<int>(offset),
                                        [](int o, const WordBreak& b) { return o < b.at; })
                       - breaks.begin();
        return static_cast<std::uint32_t>(offset + insertedBefore[k]);
    };
    for (TextSpan& span : broken.spans) {
        span.start = moved(span.start);
        span.end = moved(span.end);
    }
    return broken;
}

void TextShaper::BreakWord(const TextSpec& piece, int first, int last, const std::vector<int>& charStart,
                           const std::vector<PangoLogAttr>& attrs, std::vector<WordBreak>& breaks)
{
    // The word's characters' widths, shaped once on one line.
    TextSpec word;
    word.markFont = piece.markFont;
    const std::uint32_t b0 = charStart[first], b1 = charStart[last];
    word.text = piece.text.substr(b0, b1 - b0);
    for (const TextSpan& span : piece.spans)
        if (span.end > b0 && span.start < b1)
            word.spans.push_back({std::max(span.start, b0) - b0, std::min(span.end, b1) - b0, span.font});
    LayoutPtr layout = Shape(word);
    std::vector<int> widths(last - first, 0);
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), 0);
    for (GSList* r = line ? line->runs : nullptr; r; r = r->next) {
        auto* run = static_cast<PangoGlyphItem*>(r->data);
        const int offset = run->item->offset;
        const int at = static_cast<int>(
            std::lower_bound(charStart.begin() + first, charStart.begin() + last, static_cast<int>(b0) + offset)
            - (charStart.begin() + first));
        if (at + run->item->num_chars > last - first)
            continue;
        pango_glyph_string_get_logical_widths(run->glyphs, word.text.data() + offset, run->item->length,
                                              run->item->analysis.level, widths.data() + at);
    }
    // The width of the line [from, to) of the word as pango lays it out, with the hyphen it draws
    // at a break before `to` (shaping the line again undoes the kerning across the break).
    const long limit = std::lround(piece.width * PANGO_SCALE);
    auto lineWidth = [&](int from, int to, bool hyphen) {
        TextSpec line;
        line.markFont = word.markFont;
        const std::uint32_t l0 = charStart[from] - b0, l1 = charStart[to] - b0;
        line.text = word.text.substr(l0, l1 - l0);
        for (const TextSpan& span : word.spans)
            if (span.end > l0 && span.start < l1)
                line.spans.push_back({std::max(span.start, l0) - l0, std::min(span.end, l1) - l0, span.font});
        if (hyphen) {
            line.text += "\u2010";
            if (!line.spans.empty())
                line.spans.back().end = static_cast<std::uint32_t>(line.text.size());
        }
        LayoutPtr shaped = Shape(line);
        int w = 0, h = 0;
        pango_layout_get_size(shaped.get(), &w, &h);
        return static_cast<long>(w);
    };
    // Greedy, as pango breaks a word that no line holds: the word starts a line, and each line
    // takes the characters that fit; a break only where a character may break. The widths of
    // the word's shaping tell the lines apart to within half the font's size (the hyphen and
    // kerning): within that of the edge a break is measured as pango measures it. A line
    // ends at its last break that fits, or where none does at its first; the next is measured
    // from there, so that every character is measured at most twice and every line shaped a
    // few times.
    double size = doc_.fonts[word.markFont].size;
    for (const TextSpan& span : word.spans)
        size = std::max(size, doc_.fonts[span.font].size);
    const long near = std::lround(0.5 * size * PANGO_SCALE);
    long used = 0;
    int lineStart = first;
    int lastFit = -1;
    for (int c = first; c < last; ++c) {
        if (c > lineStart && attrs[c].is_char_break) {
            if (used <= limit - near)
                lastFit = c;
            else if (used <= limit + near && lineWidth(lineStart, c, attrs[c].break_inserts_hyphen) <= limit)
                lastFit = c;
        }
        used += widths[c - first];
        if (used <= limit + near)
            continue;
        // A character wider than the line has it to itself, without the hyphen, which would
        // go to a line of its own.
        int at = lastFit;
        const bool hyphen = at >= 0 && attrs[at].break_inserts_hyphen;
        for (int k = lineStart + 1; at < 0 && k < last; ++k)
            if (attrs[k].is_char_break)
                at = k;
        if (at < 0)
            return;
        breaks.push_back({charStart[at], hyphen});
        lineStart = at;
        lastFit = -1;
        used = 0;
        c = at - 1;
    }
}

LayoutPtr TextShaper::Shape(const TextSpec& piece)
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
