// The member result tables of one load combination: end forces, forces along each member with
// the extremes in red, and deflections with their span ratios.
#include "reportgen/CReportGenerator.h"

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/ResultTableSource.h"
#include "libs/zelTools/pqNumerics.h"
#include "libs/zelTools/pqUnitTables.h"
#include "reportgen/ReportHelpers.h"
#include "reportgen/ReportResultRows.h"
#include "reportgen/ReportTableBuilder.h"

#include <cmath>

namespace {

// The force columns and their number texts are those of the program's member segmental
// result table.
constexpr int SegmentalTable = 7;

// The column of the segmental table that shows station value `source`.
std::size_t SegmentalColumn(int source)
{
    // The lookup result is dereferenced at once, so the layout of this table has to exist.
    const ResultTableLayout& layout = *FindResultTableLayout(SegmentalTable);
    for (std::size_t c = 0; c < layout.Columns.size(); ++c)
        if (layout.Columns[c].Source == source) return c;
    // A source that no column shows falls back to column 0.
    return 0;
}

// Station value 0 is the position along the member, so the six force components are values 1 to 6
// and k is shifted by one. Columns are found by their source and not by their place, so headings
// and cells stay matched if the layout is reordered.
void AddForceColumns(const CReportGenerator& g, ReportTable& t)
{
    const ResultTableLayout& layout = *FindResultTableLayout(SegmentalTable);
    for (int k = 0; k < 6; ++k) {
        const ResultColumn& c = layout.Columns[SegmentalColumn(k + 1)];
        AddColumn(t, c.Heading, g.Unit(c.UnitSlot));
    }
}

// Takes k from 0 to 5, in the same order as AddForceColumns. The column index passed on selects
// the number format, the station supplies the value.
std::string Force(const CReportGenerator& g, const pqVMD& station, int k)
{
    return ResultValueText(g.Model(), *FindResultTableLayout(SegmentalTable), SegmentalColumn(k + 1),
                           station.Values[k + 1]);
}

// The combination is a zero-based index and is not checked here. The reference points into the
// model, so it lasts only as long as the model's results stay unchanged.
const std::vector<pqBmVMD>& MemberForces(const CReportGenerator& g, int combination)
{
    return g.Model().CombinationResults[static_cast<std::size_t>(combination)].MemberForces;
}

// Lc / |D| as the program's tables print a ratio, or "-" for a zero deflection and a ratio of a
// million or more.
std::string SpanRatio(double length, double deflection, bool& printed)
{
    // The sign of the deflection is dropped: a length of 6000 and a deflection of -12 give 500.
    // NAN stands for "no ratio", and a NAN length ends the same way, so both fail the finite test
    // below.
    const double ratio = deflection != 0 ? length / std::fabs(deflection) : NAN;
    printed = std::isfinite(ratio) && ratio < 1000000.0;
    return printed ? RatioText(ratio) : "-";
}

// A station's position along the member, in percent of its length as the heading says.
std::string PercentOfLength(const CReportGenerator& g, const pqVMD& station)
{
    return ResultNumberText(g.Model(), station.Values[0], RESULT_PERCENT_L);
}

}  // namespace

// Each reported member gives two rows, one for each end. IsReportedElement also fills the beam,
// which supplies the node numbers.
ReportTable CReportGenerator::BuildMemberEndForcesTable(int combination) const
{
    ReportTable t;
    AddColumn(t, "Member");
    AddColumn(t, "Node");
    AddForceColumns(*this, t);
    for (const pqBmVMD& r : MemberForces(*this, combination)) {
        pqBm beam;
        if (!IsReportedElement(*this, Model().Beams, r.Id, beam)) continue;
        // Two separate end stations are needed; with a single one, front and back would be the
        // same station.
        if (r.Stations.size() < 2) continue;
        for (int end = 0; end < 2; ++end) {
            // The first station is paired with the beam's first node and the last station with its
            // second, so the stations must run from node 0 to node 1.
            const pqVMD& s = end == 0 ? r.Stations.front() : r.Stations.back();
            std::vector<std::string> row{end == 0 ? PrintfText("%d", r.Id) : "", PrintfText("%d", beam.Nodes[end])};
            for (int k = 0; k < 6; ++k) row.push_back(Force(*this, s, k));
            AddRow(t, row);
        }
    }
    return t;
}

ReportTable CReportGenerator::BuildMemberSegmentalForcesTable(int combination) const
{
    ReportTable t;
    AddColumn(t, "Member");
    AddColumn(t, "Distance", "% L");
    AddForceColumns(*this, t);
    for (const pqBmVMD& r : MemberForces(*this, combination)) {
        pqBm beam;
        if (!IsReportedElement(*this, Model().Beams, r.Id, beam)) continue;
        // Leaves before the extremes are searched, as there is no station to find them in.
        if (r.Stations.empty()) continue;
        double maxima[6], minima[6];
        int atMax[6], atMin[6];
        // For each of the six components this gives the extreme values and the station indexes
        // where they occur. Only the indexes are used below.
        get_max_segmental_vmd_info(maxima, minima, atMax, atMin, r.Stations);
        for (std::size_t j = 0; j < r.Stations.size(); ++j) {
            const pqVMD& s = r.Stations[j];
            std::vector<ReportCell> row {Cell(j == 0 ? PrintfText("%d", r.Id) : ""), Cell(PercentOfLength(*this, s))};
            for (int k = 0; k < 6; ++k) {
                const int at = static_cast<int>(j);
                // A cell is red when its station is the one recorded as the maximum or the minimum
                // of that component. One index is kept for each extreme, so an equal value at
                // another station stays plain.
                row.push_back(Cell(Force(*this, s, k), at == atMax[k] || at == atMin[k]));
            }
            t.rows.push_back(std::move(row));
        }
    }
    return t;
}

ReportTable CReportGenerator::BuildMemberSegmentalDeflectionsTable(int combination) const
{
    const CpqStruct& m = Model();
    ReportTable t;
    AddColumn(t, "Member");
    AddColumn(t, "Distance", "% L");
    AddColumn(t, "Dy (Major)", Unit(UNIT_TRANSLATION));
    AddColumn(t, "Dz (Minor)", Unit(UNIT_TRANSLATION));
    AddColumn(t, "L", Unit(UNIT_LENGTH));
    AddColumn(t, "L/Dy (Major)");
    AddColumn(t, "L/Dz (Minor)");
    // Length and deflection may be kept in different units, and a span ratio needs both in one.
    // The unit ids index the conversion factors, so they are checked against UNIT_COUNT first. An
    // id out of range makes the factor NAN: every ratio then prints "-", while the deflections
    // still appear.
    const int lengthUnit = m.Units.UnitIds[UNIT_LENGTH], deflectionUnit = m.Units.UnitIds[UNIT_TRANSLATION];
    const bool known = lengthUnit >= 0 && lengthUnit < UNIT_COUNT && deflectionUnit >= 0 && deflectionUnit < UNIT_COUNT;
    const double toDeflectionUnit =
        known ? UnitConversionFactors[lengthUnit] / UnitConversionFactors[deflectionUnit] : NAN;
    for (const pqBmVMD& r : MemberForces(*this, combination)) {
        pqBm beam;
        if (!IsReportedElement(*this, m.Beams, r.Id, beam)) continue;
        pqNd nodes[2];
        FindReportElementNodes(nodes, m.Nodes, beam);
        const double a[3] = {nodes[0].x, nodes[0].y, nodes[0].z}, b[3] = {nodes[1].x, nodes[1].y, nodes[1].z};
        // The span is the straight distance between the two end nodes, in the model's length unit.
        const double length = calc_distance(a, b);
        double extremes[2];
        int at[2];
        get_max_segmental_deflection_info(extremes, at, r.Stations);
        if (r.Stations.empty()) continue;
        // This copy of the length is only for the ratios. If the length factor is 1000 times the
        // deflection factor, a length of 6 becomes 6000, and a deflection of 12 gives 500. The L
        // column below prints the unconverted length, to match its heading.
        const double lc = length * toDeflectionUnit;
        const std::string lengthText = Number(length, UNIT_LENGTH);
        for (std::size_t j = 0; j < r.Stations.size(); ++j) {
            const pqVMD& s = r.Stations[j];
            // Major and minor deflection each have their own extreme station, so the two red cells
            // can lie in different rows.
            const bool redY = static_cast<int>(j) == at[0], redZ = static_cast<int>(j) == at[1];
            bool printedY, printedZ;
            std::string ratioY = SpanRatio(lc, s.Values[7], printedY), ratioZ = SpanRatio(lc, s.Values[8], printedZ);
            // A "-" keeps the colour of the cell before it.
            const bool redRatioY = printedY && redY;
            // The cell before L/Dz is L/Dy, so a "-" here takes that cell's colour. The cell
            // before L/Dy is the plain L, which is why a "-" there is simply not red.
            const bool redRatioZ = printedZ ? redZ : redRatioY;
            t.rows.push_back({Cell(j == 0 ? PrintfText("%d", r.Id) : ""), Cell(PercentOfLength(*this, s)),
                              Cell(Number(s.Values[7], UNIT_TRANSLATION), redY),
                              Cell(Number(s.Values[8], UNIT_TRANSLATION), redZ), Cell(lengthText),
                              Cell(std::move(ratioY), redRatioY), Cell(std::move(ratioZ), redRatioZ)});
        }
    }
    return t;
}
