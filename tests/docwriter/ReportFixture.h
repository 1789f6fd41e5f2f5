#pragma once
// One document built the way the report layer builds its reports: title page with rules,
// contents, headings, a table of three pages with a repeated header row and group separators,
// a merged row, pictures and coloured cells, and a page number in the primary footer.

#include "docwriter/Document.h"
#include "docwriter/DocumentBuilder.h"

#include <string>
#include <vector>

namespace dwtest {

struct Column {
    std::string header, unit;
    double width = 100;
};

// A table the report way: header row shaded with rules above and below, body rows plain with
// a rule under the last, dotted separators after each group of columns.
void WriteTable(dw::DocumentBuilder& b, const std::vector<Column>& cols, const std::vector<std::vector<std::string>>& rows,
                int groupWidth, bool repeatHeader, double textSize = 8);
void WriteHeading(dw::DocumentBuilder& b, int level, const std::string& text);

// A PNG of the given pixel size (and resolution in dots per inch, 0 for none) filled with one
// colour.
std::string MakePng(const std::string& path, int width, int height, int dpi = 0);

struct Fixture {
    std::string folder;
    std::string picture;  // 120 x 40 px at 96 dpi
    int longTableRows = 150;
    std::vector<std::string> headings;  // every level 1-2 heading, in order
};

// Builds the fixture into doc; the fixture's pictures go to folder.
Fixture BuildReport(dw::Document& doc, const std::string& folder, bool landscape = false);

std::string TempFolder(const std::string& name);
std::string Run(const std::string& command);  // standard output of a shell command

}  // namespace dwtest
