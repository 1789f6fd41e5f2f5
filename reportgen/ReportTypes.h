#pragma once
// The table model every table writer fills and the document layer renders, and the report's
// text sizes.

#include "docwriter/DocModel.h"

#include <string>
#include <vector>

struct ReportColumn {
    std::string header;
    std::string unit;  // the line under the title; may be empty
    double width = 100;  // points
    int alignment = 2;  // 0 Left, 1 Center, 2 Right
};

struct ReportCell {
    bool isImage = false;  // the text is a picture's path (calculation tables only)
    std::string text;
    dw::Color color = dw::Colors::Black;
};

struct ReportTable {
    int groupWidth = 0;  // columns of one record group laid side by side; 0: none
    std::vector<ReportColumn> columns;
    std::vector<std::vector<ReportCell>> rows;
    // Per row: true keeps the row on the page of the row after it (a record of several rows
    // is not split across pages). Rows past the end do not keep.
    std::vector<bool> keepWithNext;
};

struct ReportKeyValueRow {
    std::string key;
    std::string value;
};

struct ReportKeyValueTable {
    double keyWidth = 100;
    double valueWidth = 150;
    std::vector<ReportKeyValueRow> rows;
};

// Sizes in points. The first three are fixed; the others follow the font-size option.
struct ReportFontSizes {
    int titleSize = 22;
    int subtitleSize = 12;
    int noticeSize = 7;
    int contentsTitleSize = 14;
    int contentsEntrySize = 8;
    int tableTextSize = 8;
    int heading1Size = 12;
    int heading2Size = 10;
    double headerRowHeight = 22.0;
    double bodyRowHeight = 14.0;

    // 0, 1 and 2 select the small, medium and large sets; any other value the largest.
    void SetFromOption(int option);
};

// Digits of the 13 display precisions: fixed 1-6, exponent 1-6, exponent 15.
extern const int PrecisionTable[13];
