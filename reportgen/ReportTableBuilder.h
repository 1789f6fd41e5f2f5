#pragma once
// How the table writers fill a ReportTable: right-aligned columns, text cells, and records laid
// side by side in groups with the last row padded.

#include "reportgen/ReportTypes.h"

#include <string>
#include <vector>

void AddColumn(ReportTable& table, const std::string& header, const std::string& unit = "", double width = 100);
// The column group appended `times` times (two or three records per row).
void AddColumnGroup(ReportTable& table, const std::vector<ReportColumn>& group, int times);
void AddRow(ReportTable& table, const std::vector<std::string>& texts);

// Collects the cells of consecutive records and appends a row whenever it holds rowCells
// cells; Finish pads a part-filled row with empty cells.
class GroupedRowWriter {
public:
    GroupedRowWriter(ReportTable& table, std::size_t rowCells) : table_(table), rowCells_(rowCells) {}
    void Add(const std::vector<std::string>& texts);
    void Finish();

private:
    ReportTable& table_;
    std::size_t rowCells_;
    std::vector<ReportCell> pending_;
};

// pqFormat (libs/zelTools/pqFormat.h) under the name the report tables use.
std::string PrintfText(const char* format, ...) __attribute__((format(printf, 1, 2)));
