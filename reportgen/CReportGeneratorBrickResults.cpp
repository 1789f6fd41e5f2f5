// The brick result tables of one load combination: stresses, principal stresses with their
// directions, and nodal resultants. Columns and numbers are those of the program's brick
// result tables.
#include "reportgen/CReportGenerator.h"

#include "framework/core/WinApp.h"
#include "libs/zelFEM/CpqStruct.h"
#include "reportgen/ReportHelpers.h"
#include "reportgen/ReportResultRows.h"
#include "reportgen/ReportTableBuilder.h"
#include "reportgen/ResultLayoutColumns.h"

#include <functional>

namespace {

// The program's tables these share columns with.
constexpr int NodalResultantTable = 19, StressTable = 20, PrincipalStressTable = 21;

using Values = std::function<void(std::vector<std::string>& row, std::size_t record, int location)>;

// As the shell tables: the element id on its first reported row, then "Center" or "Node <id>".
void WalkLocations(const CReportGenerator& g, int combination, ReportTable& t, const Values& values)
{
    const CpqStruct& m = g.Model();
    // Location 0 is the centre and locations from 1 up are the nodes, so the output mode becomes a
    // range: centre only gives 0 to 0, nodes only starts at 1, and both runs from 0 to PointCount
    // - 1. A mode outside the three known ones walks the full range too, but its rows carry no
    // brick id.
    const int mode = m.AnalysisOptions.ElementOutputLocation;
    const int first = mode == OUTPUT_NODES ? 1 : 0;
    const int last = mode == OUTPUT_CENTER ? 0 : pqBrickStress::PointCount - 1;
    const bool known = mode == OUTPUT_CENTER || mode == OUTPUT_NODES || mode == OUTPUT_CENTER_AND_NODES;
    // The combination is used directly as an index, without a range check; the caller must pass
    // one that has results.
    const std::vector<pqBrickStress>& list = m.CombinationResults[static_cast<std::size_t>(combination)].BrickStresses;
    for (std::size_t r = 0; r < list.size(); ++r) {
        pqBrick brick;
        // Besides deciding whether the brick is reported, this call supplies the brick record
        // whose node ids label the rows below.
        if (!IsReportedElement(g, m.Bricks, list[r].Id, brick)) continue;
        for (int l = first; l <= last; ++l) {
            // The id is tied to the first location of the range, not to location 0, so in
            // nodes-only mode it appears on the "Node" row of location 1.
            std::vector<std::string> row{known && l == first ? PrintfText("%d", list[r].Id) : "",
                                         l == 0 ? "Center" : PrintfText("Node %d", brick.Nodes[l - 1])};
            // The callback appends its cells to the row before it is added. It receives r, the
            // position in the unfiltered result list, which differs from the count of reported
            // bricks once one has been skipped.
            values(row, r, l);
            AddRow(t, row);
        }
    }
}

}  // namespace

// Const because the const table builders call it; the flag it changes is mutable for that reason.
void CReportGenerator::ReportJacobiFailure(int brick, int location) const
{
    static const char* const text = "Too many iterations in routine jacobi.";
    // The flag is set before the box opens. A modal box keeps handling messages, so a further
    // failure arriving meanwhile goes only to the message output.
    if (!jacobiFailureShown_) {
        jacobiFailureShown_ = true;
        AfxMessageBox(text, MB_OK);
    }
    settings_.model->list_msg(PrintfText("%s (brick %d, location %d)", text, brick, location), "");
}

ReportTable CReportGenerator::BuildBrickStressesTable(int combination) const
{
    ReportTable t;
    AddColumn(t, "Brick");
    AddColumn(t, "Location");
    const LayoutColumns columns = ValueColumns(StressTable, {0, 1, 2, 3, 4, 5});
    AddLayoutColumns(*this, t, columns);
    // The row key holds the result list position and location from the walk, so the cells are
    // looked up by the same indices that chose the row.
    WalkLocations(*this, combination, t, [&](std::vector<std::string>& row, std::size_t r, int l) {
        AppendLayoutCells(*this, row, columns, ResultRowKey{combination, static_cast<int32_t>(r), l});
    });
    return t;
}

ReportTable CReportGenerator::BuildBrickPrincipalStressesTable(int combination) const
{
    ReportTable t;
    AddColumn(t, "Brick");
    AddColumn(t, "Location", "", 150);
    // Two column sets are kept because only the stresses get the width of 150. Both are filled
    // from the one values array of a single solve.
    const LayoutColumns stresses = ValueColumns(PrincipalStressTable, {6, 7, 8});
    const LayoutColumns directions = ValueColumns(PrincipalStressTable, {9, 10, 11, 12, 13, 14});
    AddLayoutColumns(*this, t, stresses, 150);
    AddLayoutColumns(*this, t, directions);
    // One solver (its work matrices) for the whole walk.
    BrickPrincipalSolver solver;
    // This must be the same list that WalkLocations walks, since r indexes both.
    const std::vector<pqBrickStress>& list = Model().CombinationResults[static_cast<std::size_t>(combination)].BrickStresses;
    WalkLocations(*this, combination, t, [&](std::vector<std::string>& row, std::size_t r, int l) {
        double values[BrickPrincipalSolver::ValueCount];
        // The solver reads the stresses of location l, starting at its first component. A failed
        // solve is reported but does not end the walk: the row is still added and the remaining
        // locations are still solved.
        if (!solver.Solve(&list[r].Values[pqBrickStress::Stress(l, 0)], values)) ReportJacobiFailure(list[r].Id, l);
        AppendLayoutCells(*this, row, stresses, values, 6);
        AppendLayoutCells(*this, row, directions, values, 6);
    });
    return t;
}

// Does not use WalkLocations, because resultants exist at the nodes only: each reported brick gets
// eight rows whatever output location the analysis options name. The key's last part counts nodes
// from 0 here, whereas in the stress tables 0 is the centre and the first node is 1.
ReportTable CReportGenerator::BuildBrickNodalResultantsTable(int combination) const
{
    ReportTable t;
    AddColumn(t, "Brick");
    AddColumn(t, "Location");
    const LayoutColumns columns = AllValueColumns(NodalResultantTable);
    AddLayoutColumns(*this, t, columns);
    const CpqStruct& m = Model();
    const std::vector<pqBrickStress>& list = m.CombinationResults[static_cast<std::size_t>(combination)].BrickStresses;
    for (std::size_t r = 0; r < list.size(); ++r) {
        pqBrick brick;
        if (!IsReportedElement(*this, m.Bricks, list[r].Id, brick)) continue;
        for (int k = 0; k < 8; ++k) {
            std::vector<std::string> row{k == 0 ? PrintfText("%d", list[r].Id) : "", PrintfText("Node %d", brick.Nodes[k])};
            AppendLayoutCells(*this, row, columns, ResultRowKey{combination, static_cast<int32_t>(r), k});
            AddRow(t, row);
        }
    }
    return t;
}
