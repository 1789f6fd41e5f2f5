/*
 * Fills a ReportTable column by column and row by row. For records laid side by side,
 * GroupedRowWriter gathers cells until a row is full, and Finish must follow the last Add or a
 * part-filled row is lost.
 */
#include "reportgen/ReportTableBuilder.h"

#include "libs/zelTools/pqFormat.h"

#include <cstdarg>

void AddColumn(ReportTable& table, const std::string& header, const std::string& unit, double width)
{
    ReportColumn c;
    c.header = header;
    c.unit = unit;
    c.width = width;
    c.alignment = 2;
    table.columns.push_back(c);
}

void AddColumnGroup(ReportTable& table, const std::vector<ReportColumn>& group, int times)
{
    // The group must not be the table's own column list, since appending would invalidate the loop
    // over it.
    for (int i = 0; i < times; ++i)
        for (const ReportColumn& c : group) table.columns.push_back(c);
}

void AddRow(ReportTable& table, const std::vector<std::string>& texts)
{
    std::vector<ReportCell> row;
    row.reserve(texts.size());
    for (const std::string& t : texts) row.push_back(ReportCell{false, t, dw::Colors::Black});
    table.rows.push_back(std::move(row));
}

void GroupedRowWriter::Add(const std::vector<std::string>& texts)
{
    for (const std::string& t : texts) pending_.push_back(ReportCell{false, t, dw::Colors::Black});
    // Tested once per record, so rowCells_ should be a multiple of the record's cells: with 8, two
    // records of 4 fill a row, but three of 3 make one of 9.
    if (pending_.size() >= rowCells_) {
        table_.rows.push_back(std::move(pending_));
        // A moved-from vector has unspecified contents; clearing makes it ready for the next row.
        pending_.clear();
    }
}

void GroupedRowWriter::Finish()
{
    if (pending_.empty()) return;
    while (pending_.size() < rowCells_) pending_.push_back(ReportCell{false, "", dw::Colors::Black});
    table_.rows.push_back(std::move(pending_));
    pending_.clear();
}

std::string PrintfText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = pqFormatV(format, args);
    va_end(args);
    return text;
}
