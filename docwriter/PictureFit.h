#pragma once
// Pictures in table cells are shrunk to the room their cell leaves inside its padding, so that
// no writer draws one over its neighbour. The column widths are those both writers lay out: a
// table with a preferred width in percent scales every row by the widest row's total.

#include "docwriter/DocModel.h"

namespace dw {

// The factor the writers apply to the cells' own widths.
double TableWidthScale(const FormatPool<CellFormat>& cellFormats, const Table& table, double textWidth);

// Each picture wider than its cell's inner width takes that width, its height in proportion.
void FitPicturesToCells(const FormatPool<CellFormat>& cellFormats, Table& table, double textWidth);

}  // namespace dw
