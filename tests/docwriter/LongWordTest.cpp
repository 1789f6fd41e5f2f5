// A word wider than its cell, broken by the shaper: the lines pango's own breaking gives, which
// takes time in the square of the word's length.
#include "docwriter/Document.h"
#include "docwriter/TextShaper.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <ostream>
#include <string>
#include <vector>

using namespace dw;

namespace {

// The line separators the shaper puts into a long word, and the hyphens before them that pango
// draws where it breaks a word itself (the words here have none of their own).
std::string Shown(std::string text)
{
    for (const char* mark : {"\u2010", "\u2028"})
        for (std::size_t at; (at = text.find(mark)) != std::string::npos;)
            text.erase(at, std::string(mark).size());
    return text;
}

struct ShapedLine {
    std::string text;
    double width = 0;
    bool operator==(const ShapedLine&) const = default;
};

void PrintTo(const ShapedLine& line, std::ostream* out)
{
    *out << '"' << line.text << "\" (" << line.width << ")";
}

std::vector<ShapedLine> LinesOf(PangoLayout* layout)
{
    std::vector<ShapedLine> lines;
    const char* text = pango_layout_get_text(layout);
    for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
        auto* line = static_cast<PangoLayoutLine*>(l->data);
        PangoRectangle logical;
        pango_layout_line_get_extents(line, nullptr, &logical);
        lines.push_back(
            {Shown(std::string(text + line->start_index, line->length)), logical.width / double(PANGO_SCALE)});
    }
    return lines;
}

TextSpec Piece(Document& doc, const std::string& text, double width)
{
    TextSpec piece;
    piece.text = text;
    piece.markFont = doc.fonts.Intern(Font {"Arial", 10});
    piece.spans.push_back({0, static_cast<std::uint32_t>(text.size()), piece.markFont});
    piece.width = width;
    return piece;
}

// pango's own lines of the piece.
std::vector<ShapedLine> PangosLines(TextShaper& shaper, const TextSpec& piece)
{
    TextSpec unbroken = piece;
    unbroken.width = 0;
    LayoutPtr layout = shaper.Make(unbroken);
    pango_layout_set_width(layout.get(), static_cast<int>(piece.width * PANGO_SCALE));
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    return LinesOf(layout.get());
}

}  // namespace

TEST(LongWord, BreaksAsPangoDoes)
{
    // Words just long enough to be broken by the shaper, short enough for pango to break
    // quickly: letters with kerning pairs, a two-byte letter, digits, a word after others.
    Document doc;
    TextShaper shaper(doc);
    std::string letters, digits;
    for (int i = 0; i < 30; ++i) {
        letters += "AVATarWiLLy\xC3\xA9m";
        digits += "1234567890.";
    }
    const struct {
        const char* name;
        std::string text;
        double width;
    } cases[] = {
        {"letters", letters, 120},
        {"digits", digits, 90},
        {"after other words", "Label of the material: " + letters + " end", 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TextSpec piece = Piece(doc, c.text, c.width);
        LayoutPtr ours = shaper.Make(piece);
        ASSERT_NE(std::string(pango_layout_get_text(ours.get())), c.text) << "not broken by the shaper";
        const std::vector<ShapedLine> lines = LinesOf(ours.get());
        EXPECT_EQ(lines, PangosLines(shaper, piece));
        EXPECT_EQ(TextShaper::Lines(ours.get()).size(), lines.size());
    }
}

TEST(LongWord, CellNarrowerThanALetterTakesOneLetterALine)
{
    Document doc;
    TextShaper shaper(doc);
    std::string word;
    for (int i = 0; i < 60; ++i)
        word += "AViLm";
    LayoutPtr layout = shaper.Make(Piece(doc, word, 8));
    std::string joined;
    for (const ShapedLine& line : LinesOf(layout.get())) {
        EXPECT_FALSE(line.text.empty());
        if (line.text.size() > 1)
            EXPECT_LE(line.width, 8) << line.text;
        joined += line.text;
    }
    EXPECT_EQ(joined, word);
}

TEST(LongWord, OrdinaryTextIsLeftToPango)
{
    Document doc;
    TextShaper shaper(doc);
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "word" + std::to_string(i) + (i % 7 ? " " : "-");
    LayoutPtr layout = shaper.Make(Piece(doc, text, 150));
    EXPECT_EQ(std::string(pango_layout_get_text(layout.get())), text);
}

TEST(LongWord, EveryCharacterKeepsItsFont)
{
    // A word in two fonts, the second from a break onwards.
    Document doc;
    TextShaper shaper(doc);
    std::string first, second;
    for (int i = 0; i < 30; ++i) {
        first += "AVATarWiLLy";
        second += "mmmWWWiii";
    }
    TextSpec piece = Piece(doc, first + second, 80);
    const std::uint32_t bold = doc.fonts.Intern(Font {"Arial", 10, true});
    piece.spans = {{0, static_cast<std::uint32_t>(first.size()), piece.markFont},
                   {static_cast<std::uint32_t>(first.size()), static_cast<std::uint32_t>(piece.text.size()), bold}};
    LayoutPtr layout = shaper.Make(piece);
    const std::string shown = pango_layout_get_text(layout.get());
    ASSERT_GT(shown.size(), piece.text.size());
    PangoAttrIterator* it = pango_attr_list_get_iterator(pango_layout_get_attributes(layout.get()));
    std::string regular, heavy;
    do {
        int start = 0, end = 0;
        pango_attr_iterator_range(it, &start, &end);
        end = std::min<int>(end, static_cast<int>(shown.size()));
        if (start >= end)
            continue;
        auto* desc = reinterpret_cast<PangoAttrFontDesc*>(pango_attr_iterator_get(it, PANGO_ATTR_FONT_DESC));
        ASSERT_NE(desc, nullptr);
        (pango_font_description_get_weight(desc->desc) == PANGO_WEIGHT_BOLD ? heavy : regular) +=
            Shown(shown.substr(start, end - start));
    } while (pango_attr_iterator_next(it));
    pango_attr_iterator_destroy(it);
    EXPECT_EQ(regular, first);
    EXPECT_EQ(heavy, second);
    EXPECT_EQ(LinesOf(layout.get()), PangosLines(shaper, piece));
}
