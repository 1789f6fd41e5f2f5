/*
 * Supplies the display-precision digits and switches the option-dependent text sizes and row
 * heights together, as one set.
 */
#include "reportgen/ReportTypes.h"

const int PrecisionTable[13] = {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 15};

void ReportFontSizes::SetFromOption(int option)
{
    struct Set {
        int contentsTitle, contentsEntry, tableText, heading1, heading2;
        double headerRow, bodyRow;
    };
    static const Set sets[4] = {
        {10, 8, 5, 9, 8, 18, 10},
        {12, 9, 7, 10, 9, 20, 12},
        {14, 10, 8, 12, 10, 22, 14},
        {16, 12, 10, 14, 12, 24, 16},
    };
    // Options 0 to 2 index their own set; -1 or 7 both land on set 3, so no value reads past the
    // array.
    const Set& s = sets[option >= 0 && option <= 2 ? option : 3];
    contentsTitleSize = s.contentsTitle;
    contentsEntrySize = s.contentsEntry;
    tableTextSize = s.tableText;
    heading1Size = s.heading1;
    heading2Size = s.heading2;
    headerRowHeight = s.headerRow;
    bodyRowHeight = s.bodyRow;
}
