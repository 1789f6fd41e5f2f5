/*
 * Computes the model's small derived values: colour text, heading levels, format indices, merged
 * cell widths and page sides.
 */
#include "docwriter/DocModel.h"

#include <cstdio>

namespace dw {

std::string Color::Hex() const
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", r, g, b);
    return buf;
}

int HeadingLevel(int styleId)
{
    return styleId >= 1 && styleId <= 9 ? styleId : 0;
}

template <class T>
std::uint32_t FormatPool<T>::Intern(const T& f)
{
    // Documents use few formats; the last ones are the likeliest to repeat.
    for (std::size_t i = items_.size(); i-- > 0;)
        if (items_[i] == f) return static_cast<std::uint32_t>(i);
    // Appending may move the items, so a reference from operator[] can dangle afterwards; indices
    // stay valid.
    items_.push_back(f);
    return static_cast<std::uint32_t>(items_.size() - 1);
}

// Intern is defined only here, so a pool of another type needs its own line to link.
template class FormatPool<Font>;
template class FormatPool<ParagraphFormat>;
template class FormatPool<CellFormat>;
template class FormatPool<RowFormat>;

// Needs a valid first; widths 50, 30, 20 marked First, Previous, None give count 2 and width 80
// from cell 0.
CellSpan SpanAt(const FormatPool<CellFormat>& cellFormats, const Row& row, std::size_t first)
{
    const CellFormat& head = cellFormats[row.cells[first].format];
    CellSpan span {1, head.width};
    if (head.horizontalMerge == HMerge::First)
        while (first + span.count < row.cells.size()
               && cellFormats[row.cells[first + span.count].format].horizontalMerge == HMerge::Previous)
            span.width += cellFormats[row.cells[first + span.count++].format].width;
    return span;
}

double PageSetup::Width() const
{
    // Landscape A4 gives 841.9 here while pageWidth stays 595.3.
    return orientation == Orientation::Landscape ? pageHeight : pageWidth;
}

double PageSetup::Height() const
{
    return orientation == Orientation::Landscape ? pageWidth : pageHeight;
}

}  // namespace dw
