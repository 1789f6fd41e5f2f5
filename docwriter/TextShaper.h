#pragma once
// Text shaping on pango at 72 units per inch without hinting, so that what the layout measures
// is what the PDF draws. The layout engine and the PDF writer share one shaper.

#include "docwriter/DocModel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoLogAttr PangoLogAttr;

namespace dw {

class Document;

// Runs of text in fonts of the document's pool, as one paragraph piece.
struct TextSpan {
    std::uint32_t start = 0, end = 0;  // byte offsets
    std::uint32_t font = 0;
};
struct TextSpec {
    std::string text;
    std::vector<TextSpan> spans;
    std::uint32_t markFont = 0;  // sets the height of an empty piece
    Align align = Align::Left;
    double width = 0;
};

struct LayoutUnref {
    void operator()(PangoLayout* l) const;
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutUnref>;

struct LineBox {
    double top = 0, height = 0, baseline = 0, x = 0;  // relative to the layout's top left
};

class TextShaper {
public:
    // Throws DocError when "Arial" does not resolve to Liberation Sans.
    explicit TextShaper(const Document& doc);
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    // The piece's layout. A word wider than the piece's width (a label of thousands of
    // letters) is broken here, at the last characters that fit: pango's own breaking takes time
    // in the square of the word's length.
    LayoutPtr Make(const TextSpec& piece);
    static std::vector<LineBox> Lines(PangoLayout* layout);
    double LineHeight(std::uint32_t font);
    // True when the piece is plainly one line of one font within its width: printable ASCII
    // whose advances add up well inside the width. Table cells of numbers take this path and
    // skip shaping while the layout measures them.
    bool FitsOnOneLine(const TextSpec& piece);
    double TextWidth(const std::string& text, std::uint32_t font);

private:
    const PangoFontDescription* Description(std::uint32_t font);
    LayoutPtr Shape(const TextSpec& piece);
    struct WordBreak {
        int at;       // the byte before which the line breaks
        bool hyphen;  // pango's own breaking would draw a hyphen there
    };
    // The piece with a line separator wherever a long word must break; nothing when none
    // must.
    std::optional<TextSpec> BreakLongWords(const TextSpec& piece);
    // Adds the breaks of the piece's characters [first, last) into lines of the piece's width.
    void BreakWord(const TextSpec& piece, int first, int last, const std::vector<int>& charStart,
                   const std::vector<PangoLogAttr>& attrs, std::vector<WordBreak>& breaks);

    const Document& doc_;
    PangoFontMap* fontMap_ = nullptr;
    PangoContext* context_ = nullptr;
    std::vector<PangoFontDescription*> descriptions_;
    std::vector<double> lineHeights_;
    std::vector<std::vector<double>> advances_;  // per font, printable ASCII
};

}  // namespace dw
