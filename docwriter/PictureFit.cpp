/*
 * Shrinks pictures that are wider than the table cell holding them. The table's scale to its
 * preferred width is worked out first, as the room in a cell depends on it.
 */
#include "docwriter/PictureFit.h"

#include <algorithm>

namespace dw {

double TableWidthScale(const FormatPool<CellFormat>& cellFormats, const Table& table, double textWidth)
{
    double widest = 0;
    for (const Row& r : table.rows) {
        double total = 0;
        for (const Cell& c : r.cells)
            total += cellFormats[c.format].width;
        widest = std::max(widest, total);
    }
    // The widest row sets the scale: 50 percent of a text width of 480 with a widest row of 400
    // gives 0.6. Without a preferred width or any cell width the scale is 1.
    return table.preferredWidthPercent > 0 && widest > 0 ? table.preferredWidthPercent / 100 * textWidth / widest : 1;
}

void FitPicturesToCells(const FormatPool<CellFormat>& cellFormats, Table& table, double textWidth)
{
    const double scale = TableWidthScale(cellFormats, table, textWidth);
    for (Row& r : table.rows) {
        for (std::size_t c = 0; c < r.cells.size();) {
            const CellFormat& first = cellFormats[r.cells[c].format];
            const auto [n, w] = SpanAt(cellFormats, r, c);
            // Padding is not scaled: 200 * 0.6 less 5 on each side leaves 110. The floor of 1
            // keeps picture sizes positive.
            const double inner = std::max(1.0, w * scale - first.leftPadding - first.rightPadding);
            for (std::size_t k = c; k < c + n; ++k)
                for (Paragraph& p : r.cells[k].paragraphs)
                    for (Inline& item : p.items) {
                        PictureRef* ref = std::get_if<PictureRef>(&item);
                        if (!ref || !ref->picture || ref->picture->width <= inner)
                            continue;
                        // The height goes first because the ratio needs the old width: 220 by 100
                        // becomes 110 by 50.
                        ref->picture->height *= inner / ref->picture->width;
                        ref->picture->width = inner;
                    }
            c += n;
        }
    }
}

}  // namespace dw
