#pragma once
// The report's element and modal result tables take their columns and number texts from the
// program's result table layouts (libs/zelFEM/ResultTableSource.h): one extraction for both.
// The report keeps its own walk (stored order, inactive elements left out, a missing element
// an error) and its id and location cells.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "libs/zelFEM/ResultTableSource.h"
#include "reportgen/ReportTypes.h"

class CReportGenerator;

// The columns of result table `number` that show the values `sources`, in that order.
struct LayoutColumns {
    const ResultTableLayout* Layout;
    std::vector<std::size_t> Columns;
};
LayoutColumns ValueColumns(int number, std::initializer_list<int> sources);
// Every column of table `number` that shows a value of the row.
LayoutColumns AllValueColumns(int number);

// Appends the columns with their headings and unit lines.
void AddLayoutColumns(const CReportGenerator& g, ReportTable& t, const LayoutColumns& columns, double width = 100);
// The cells of the columns for row `key` of the layout's own walk.
void AppendLayoutCells(const CReportGenerator& g, std::vector<std::string>& row, const LayoutColumns& columns,
                       const ResultRowKey& key);
// The cells of the columns from values already worked out (indexed by the columns' sources
// less `firstSource`).
void AppendLayoutCells(const CReportGenerator& g, std::vector<std::string>& row, const LayoutColumns& columns,
                       const double* values, int firstSource);
