#pragma once
// No word of a table cell may break inside itself: a number split over two lines reads as two
// numbers. When a table ends, its columns are widened to their widest word (and, where room
// allows, to their widest picture) at the expense of the columns with room to spare; when the
// words alone need more than the table's width, the table's text is made smaller first. Both
// writers lay out the widths and sizes this leaves in the model.

#include "docwriter/DocModel.h"

#include <functional>
#include <string>

namespace dw {

// The advance of text in a font of the document's pool, in points.
using TextMeasure = std::function<double(const std::string& text, std::uint32_t font)>;

// Room a word keeps beyond its measured advance: word processors measure with their own
// rounding, and a word that fits to the last hundredth of a point in one may break in another.
double WordRoom(double advance);

// textWidth: the page's text width. Fonts that shrink are interned into `fonts`.
void FitColumnsToWords(FormatPool<CellFormat>& cellFormats, FormatPool<Font>& fonts, Table& table, double textWidth,
                       const TextMeasure& measure);

}  // namespace dw
