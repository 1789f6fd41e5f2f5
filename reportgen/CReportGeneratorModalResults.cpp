// The tables of the frequency and response-spectrum analyses. Columns and numbers are those of
// the program's eigenvalue, eigenvector, participation and modal result tables.
#include "reportgen/CReportGenerator.h"

#include "libs/zelFEM/CpqStruct.h"
#include "reportgen/ReportHelpers.h"
#include "reportgen/ReportLookups.h"
#include "reportgen/ReportTableBuilder.h"
#include "reportgen/ResultLayoutColumns.h"

#include <cmath>
#include <limits>

namespace {

constexpr double TwoPi = 6.283185308;

// The program's tables these share columns with.
constexpr int EigenvalueTable = 22, ModeShapeTable = 23, ParticipationTable = 36, ModalDisplacementTable = 37,
              InertiaForceTable = 40;

// A root of a negative eigenvalue is not a number.
double CircularFrequency(double eigenvalue)
{
    return eigenvalue < 0 ? std::numeric_limits<double>::quiet_NaN() : std::sqrt(eigenvalue);
}

// The node column and six values of one mode's list; `mode` is the row key's station.
ReportTable NodalTable(const CReportGenerator& g, const std::vector<pqResult6Val>& list, int number, int mode)
{
    const CpqStruct& m = g.Model();
    const LayoutColumns columns = AllValueColumns(number);
    ReportTable t;
    AddColumn(t, "Node");
    AddLayoutColumns(g, t, columns);
    for (std::size_t r = 0; r < list.size(); ++r) {
        pqNd node;
        FindReportRecord(node, m.Nodes, list[r].Id);
        if (g.SelectedOnly() && !IsRecordSelected(node)) continue;
        std::vector<std::string> row{format_int(list[r].Id)};
        AppendLayoutCells(g, row, columns, ResultRowKey{-1, static_cast<int32_t>(r), mode});
        AddRow(t, row);
    }
    return t;
}

// One row per mode of a list of `count` modes.
ReportTable ModeTable(const CReportGenerator& g, int number, std::size_t count)
{
    const LayoutColumns columns = AllValueColumns(number);
    ReportTable t;
    AddColumn(t, "Mode");
    AddLayoutColumns(g, t, columns);
    for (std::size_t r = 0; r < count; ++r) {
        std::vector<std::string> row{format_int(static_cast<int>(r) + 1)};
        AppendLayoutCells(g, row, columns, ResultRowKey{-1, static_cast<int32_t>(r), static_cast<int32_t>(r)});
        AddRow(t, row);
    }
    return t;
}

}  // namespace

double ModePeriod(double eigenvalue)
{
    return TwoPi / CircularFrequency(eigenvalue);
}

ReportTable CReportGenerator::BuildEigenvaluesTable() const
{
    return ModeTable(*this, EigenvalueTable, Model().EigenResults.size());
}

ReportTable CReportGenerator::BuildModeShapeTable(int mode) const
{
    return NodalTable(*this, Model().EigenResults[static_cast<std::size_t>(mode)].ModeShape, ModeShapeTable, mode);
}

ReportTable CReportGenerator::BuildModeParticipationTable() const
{
    return ModeTable(*this, ParticipationTable, Model().ResponseSpectrumResults.size());
}

ReportTable CReportGenerator::BuildModalDisplacementsTable(int mode, int direction) const
{
    const pqResponseSpectrumResult& r = Model().ResponseSpectrumResults[static_cast<std::size_t>(mode)];
    return NodalTable(*this, r.Lists[pqResponseSpectrumResult::ModalDisplacements + direction],
                      ModalDisplacementTable + direction, mode);
}

ReportTable CReportGenerator::BuildModalInertialForcesTable(int mode, int direction) const
{
    const pqResponseSpectrumResult& r = Model().ResponseSpectrumResults[static_cast<std::size_t>(mode)];
    return NodalTable(*this, r.Lists[pqResponseSpectrumResult::InertiaForces + direction], InertiaForceTable + direction,
                      mode);
}
