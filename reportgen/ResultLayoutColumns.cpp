/*
 * Chooses columns of a result table layout as a list of indices, then walks that list once to add
 * headings to a report table and once per row to append cells. Headings and cells line up only
 * while both walks get the same LayoutColumns.
 */
#include "reportgen/ResultLayoutColumns.h"

#include "libs/zelFEM/CpqStruct.h"
#include "reportgen/CReportGenerator.h"
#include "reportgen/ReportTableBuilder.h"

LayoutColumns ValueColumns(int number, std::initializer_list<int> sources)
{
    LayoutColumns out {FindResultTableLayout(number), {}};
    for (int source : sources)
        for (std::size_t c = 0; c < out.Layout->Columns.size(); ++c)
            if (out.Layout->Columns[c].Source == source) {
                // The first column with this source is taken; a source that no column shows adds
                // nothing, so the list can be shorter than `sources`.
                out.Columns.push_back(c);
                break;
            }
    return out;
}

LayoutColumns AllValueColumns(int number)
{
    LayoutColumns out {FindResultTableLayout(number), {}};
    for (std::size_t c = 0; c < out.Layout->Columns.size(); ++c)
        if (out.Layout->Columns[c].Source >= 0)
            out.Columns.push_back(c);
    return out;
}

void AddLayoutColumns(const CReportGenerator& g, ReportTable& t, const LayoutColumns& columns, double width)
{
    for (std::size_t c : columns.Columns) {
        const ResultColumn& column = columns.Layout->Columns[c];
        AddColumn(t, column.Heading, ResultUnitName(g.Model().Units, column.UnitSlot), width);
    }
}

void AppendLayoutCells(const CReportGenerator& g, std::vector<std::string>& row, const LayoutColumns& columns,
                       const ResultRowKey& key)
{
    const std::vector<double> values = ResultRowValues(g.Model(), *columns.Layout, key);
    AppendLayoutCells(g, row, columns, values.data(), 0);
}

void AppendLayoutCells(const CReportGenerator& g, std::vector<std::string>& row, const LayoutColumns& columns,
                       const double* values, int firstSource)
{
    // With firstSource 6, a column of source 8 reads values[2], so no selected column may have a
    // source below firstSource.
    for (std::size_t c : columns.Columns)
        row.push_back(ResultValueText(g.Model(), *columns.Layout, c,
                                      values[columns.Layout->Columns[c].Source - firstSource]));
}
