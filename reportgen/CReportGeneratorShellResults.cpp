// The Shell4 result tables of one load combination, at the centre and the nodes as the
// model's element output location asks. Columns and numbers are those of the program's Shell4
// result tables.
#include "reportgen/CReportGenerator.h"

#include "libs/zelFEM/CpqStruct.h"
#include "reportgen/ReportHelpers.h"
#include "reportgen/ReportResultRows.h"
#include "reportgen/ReportTableBuilder.h"
#include "reportgen/ResultLayoutColumns.h"

namespace {

// The program's tables these share columns with, and their value positions (Shell4 rows).
constexpr int ForcesTable = 13, NodalResultantTable = 14, PrincipalForcesTable = 15, TopStressTable = 16,
              BottomStressTable = 17, PrincipalStressTable = 18;

// The two fixed columns come first, then the columns of each part in the given order. The row
// writers below fill their cells in that same order, so a change here must be matched there.
ReportTable ShellTable(const CReportGenerator& g, const std::vector<LayoutColumns>& parts)
{
    ReportTable t;
    AddColumn(t, "Shell");
    AddColumn(t, "Location");
    for (const LayoutColumns& part : parts) AddLayoutColumns(g, t, part);
    return t;
}

// One row per reported location of every reported shell: the id on the shell's first row, then
// "Center" or "Node <id>", then the values.
void WalkLocations(const CReportGenerator& g, int combination, ReportTable& t, const std::vector<LayoutColumns>& parts)
{
    const CpqStruct& m = g.Model();
    const int mode = m.AnalysisOptions.ElementOutputLocation;
    // Location 0 is the centre and 1 upwards are the nodes. Nodes alone walk from 1 to PointCount
    // - 1, the centre alone walks 0 to 0, and any other mode walks from 0 to PointCount - 1.
    const int first = mode == OUTPUT_NODES ? 1 : 0;
    const int last = mode == OUTPUT_CENTER ? 0 : pqShellStress::PointCount - 1;
    // A mode outside the three named values still gets the centre and node rows, but its Shell
    // column stays blank.
    const bool known = mode == OUTPUT_CENTER || mode == OUTPUT_NODES || mode == OUTPUT_CENTER_AND_NODES;
    // The combination is a zero-based index into the results and is used as given, so the caller
    // must pass one that exists.
    const std::vector<pqShellStress>& list = m.CombinationResults[static_cast<std::size_t>(combination)].Shell4Stresses;
    for (std::size_t r = 0; r < list.size(); ++r) {
        pqShell4 shell;
        if (!IsReportedElement(g, m.Shell4s, list[r].Id, shell)) continue;
        for (int l = first; l <= last; ++l) {
            // The id goes on the first location walked, which is the "Node" row when nodes alone
            // are asked for. Location l reads Nodes[l - 1] because 0 is taken by the centre:
            // location 3 is Nodes[2].
            std::vector<std::string> row{known && l == first ? PrintfText("%d", list[r].Id) : "",
                                         l == 0 ? "Center" : PrintfText("Node %d", shell.Nodes[l - 1])};
            // The key holds the position in the result list, not the shell's id. Shells skipped
            // above still count, so r keeps pointing at the right result.
            const ResultRowKey key{combination, static_cast<int32_t>(r), l};
            for (const LayoutColumns& part : parts) AppendLayoutCells(g, row, part, key);
            AddRow(t, row);
        }
    }
}

}  // namespace

ReportTable CReportGenerator::BuildShellBendingTable(int combination) const
{
    const std::vector<LayoutColumns> parts{ValueColumns(ForcesTable, {3, 4, 5, 6, 7})};
    ReportTable t = ShellTable(*this, parts);
    WalkLocations(*this, combination, t, parts);
    return t;
}

ReportTable CReportGenerator::BuildShellBendingPrincipalTable(int combination) const
{
    const std::vector<LayoutColumns> parts{ValueColumns(PrincipalForcesTable, {11, 12, 13, 14, 15})};
    ReportTable t = ShellTable(*this, parts);
    WalkLocations(*this, combination, t, parts);
    return t;
}

ReportTable CReportGenerator::BuildShellMembraneTable(int combination) const
{
    // The program's principal table names this angle "Angle-F" beside the moments' angle.
    const std::vector<LayoutColumns> parts{ValueColumns(ForcesTable, {0, 1, 2}),
                                           ValueColumns(PrincipalForcesTable, {8, 9, 10})};
    ReportTable t = ShellTable(*this, parts);
    // The last column is position 10 of the principal part, so that part must stay last in the
    // list and the renaming must follow ShellTable.
    t.columns.back().header = "Angle";
    WalkLocations(*this, combination, t, parts);
    return t;
}

ReportTable CReportGenerator::BuildShellStressesTable(int combination, int surface) const
{
    // Surface 0 takes the top table; any other value takes the bottom one.
    const std::vector<LayoutColumns> parts{AllValueColumns(surface == 0 ? TopStressTable : BottomStressTable)};
    ReportTable t = ShellTable(*this, parts);
    WalkLocations(*this, combination, t, parts);
    return t;
}

ReportTable CReportGenerator::BuildShellPrincipalStressesTable(int combination) const
{
    const std::vector<LayoutColumns> parts{AllValueColumns(PrincipalStressTable)};
    ReportTable t = ShellTable(*this, parts);
    WalkLocations(*this, combination, t, parts);
    return t;
}

ReportTable CReportGenerator::BuildShellNodalResultantsTable(int combination) const
{
    const LayoutColumns columns = AllValueColumns(NodalResultantTable);
    ReportTable t = ShellTable(*this, {columns});
    const CpqStruct& m = Model();
    const std::vector<pqShellStress>& list = m.CombinationResults[static_cast<std::size_t>(combination)].Shell4Stresses;
    for (std::size_t r = 0; r < list.size(); ++r) {
        pqShell4 shell;
        if (!IsReportedElement(*this, m.Shell4s, list[r].Id, shell)) continue;
        // Resultants exist at the nodes, so four rows are written whatever the element output
        // location says.
        for (int k = 0; k < 4; ++k) {
            std::vector<std::string> row{k == 0 ? PrintfText("%d", list[r].Id) : "", PrintfText("Node %d", shell.Nodes[k])};
            // The key's last number is the node counted from 0 here, while WalkLocations counts
            // nodes from 1.
            AppendLayoutCells(*this, row, columns, ResultRowKey{combination, static_cast<int32_t>(r), k});
            AddRow(t, row);
        }
    }
    return t;
}
