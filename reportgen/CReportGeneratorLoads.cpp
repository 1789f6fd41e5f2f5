// The load tables of one load case, the nodal masses and the thermal load sections.
#include "reportgen/CReportGenerator.h"

#include "libs/zelFEM/CpqStruct.h"
#include "reportgen/ReportHelpers.h"
#include "reportgen/ReportLookups.h"
#include "reportgen/ReportNameTables.h"
#include "reportgen/ReportTableBuilder.h"

namespace {

// Translations take the force precision; every other direction the moment precision.
int ForceOrMomentSlot(int32_t direction)
{
    // Directions 0 to 2 are the translations, so 2 gives UNIT_FORCE and 3 gives UNIT_MOMENT. A
    // negative direction also ends in UNIT_MOMENT; nothing is rejected here.
    return direction >= 0 && direction <= 2 ? UNIT_FORCE : UNIT_MOMENT;
}

// Nodal loads and nodal masses come in the same record type and share this layout. The Value
// heading has no unit because one column can mix forces and moments; the slot is chosen again for
// each row from its direction.
ReportTable NodeDirectionValueTable(const CReportGenerator& g, const IdSortedRecordVector<pqNdLoad>& loads)
{
    ReportTable t;
    // Three widths have to agree: 3 columns to a record, 2 records side by side, and 3 x 2 = 6
    // cells to a full row in the writer below. A new column changes the first and the last of
    // them.
    t.groupWidth = 3;
    ReportTable group;
    for (const char* h : {"Node", "Direction", "Value"}) AddColumn(group, h);
    AddColumnGroup(t, group.columns, 2);
    GroupedRowWriter rows(t, 6);
    for (const pqNdLoad& l : loads)
        rows.Add({format_int(l.Id), NameAt(DirectionNameTable, l.Direction),
                  g.Number(l.Value, ForceOrMomentSlot(l.Direction))});
    // With an odd number of loads the loop ends halfway through a row, so Finish has to run before
    // the table is returned.
    rows.Finish();
    return t;
}

// The unit line of a distance column: none for fractions of the member length (the note under
// the table says so), the length unit for lengths, both names when the loads mix them.
template <class Load>
std::string DistanceUnitLine(const IdSortedRecordVector<Load>& loads, const std::string& lengthUnit)
{
    bool relative = false, absolute = false;
    // The conditional picks which flag gets set, so after the loop each flag tells whether at
    // least one load of that kind occurs. An empty list leaves both false.
    for (const Load& l : loads)
        (pqIsAbsoluteDistance(l.DistanceType) ? absolute : relative) = true;
    // This covers the empty list as well as a list that holds fractions only.
    if (!absolute)
        return "";
    // With "m" as the length unit, lengths alone give "m" and a mixed list gives "fraction or m".
    return relative ? "fraction or " + lengthUnit : lengthUnit;
}

}  // namespace

ReportTable CReportGenerator::BuildNodalLoadsTable(const IdSortedRecordVector<pqNdLoad>& loads) const
{
    return NodeDirectionValueTable(*this, loads);
}

// Masses go through the same direction test as loads: a mass in directions 0 to 2 is formatted as
// a force, one in a later direction as a moment.
ReportTable CReportGenerator::BuildNodalMassesTable(const IdSortedRecordVector<pqNdLoad>& masses) const
{
    return NodeDirectionValueTable(*this, masses);
}

ReportTable CReportGenerator::BuildPointLoadsTable(const IdSortedRecordVector<pqPtLoad>& loads) const
{
    ReportTable t;
    for (const char* h : {"Member", "Coord-Sys", "Direction", "Value"})
        AddColumn(t, h);
    // The unit line depends on the whole list, so it is worked out before the first row is added.
    // The Distance cells below use a plain "%g" because the column may hold fractions and lengths
    // together: 0.5 stays "0.5" and 12.34567 becomes "12.3457", whatever the length precision is.
    AddColumn(t, "Distance", DistanceUnitLine(loads, Unit(UNIT_LENGTH)));
    for (const pqPtLoad& l : loads)
        AddRow(t, {format_int(l.Id), NameAt(CoordinateSystemNameTable, l.CoordSystem),
                   NameAt(DirectionNameTable, l.Direction), Number(l.Value, ForceOrMomentSlot(l.Direction)),
                   PrintfText("%g", l.Distance)});
    return t;
}

ReportTable CReportGenerator::BuildLineLoadsTable(const IdSortedRecordVector<pqLnLoad>& loads) const
{
    ReportTable t;
    // A load in a moment direction holds a moment per length: the unit line names what the
    // loads of the table hold (the number keeps the linear force's precision).
    bool forces = loads.empty(), moments = false;
    // Each load sets one of the two flags by its direction. The flag for forces starts true for an
    // empty list, so that a table without rows still gets a unit.
    for (const pqLnLoad& l : loads)
        (ForceOrMomentSlot(l.Direction) == UNIT_FORCE ? forces : moments) = true;
    // The tests run in this order: no moments gives the linear force unit, moments alone give the
    // linear moment unit, and a mix names both, separated by a comma. Both value columns share the
    // result, since one direction governs both values of a load.
    std::string unit = !moments  ? Unit(UNIT_LINEAR_FORCE)
                       : !forces ? Unit(UNIT_LINEAR_MOMENT)
                                 : Unit(UNIT_LINEAR_FORCE) + ", " + Unit(UNIT_LINEAR_MOMENT);
    for (const char* h : {"Member", "Coord-Sys", "Direction"}) AddColumn(t, h);
    AddColumn(t, "Value1", unit);
    AddColumn(t, "Value2", unit);
    // A load has one DistanceType for both of its distances, so the two distance columns can share
    // one unit line.
    const std::string distance = DistanceUnitLine(loads, Unit(UNIT_LENGTH));
    AddColumn(t, "Distance1", distance);
    AddColumn(t, "Distance2", distance);
    for (const pqLnLoad& l : loads)
        AddRow(t, {format_int(l.Id), NameAt(CoordinateSystemNameTable, l.CoordSystem),
                   NameAt(DirectionNameTable, l.Direction), Number(l.Value[0], UNIT_LINEAR_FORCE),
                   Number(l.Value[1], UNIT_LINEAR_FORCE), PrintfText("%g", l.Distance[0]),
                   PrintfText("%g", l.Distance[1])});
    return t;
}

ReportTable CReportGenerator::BuildSurfaceLoadsTable(const IdSortedRecordVector<pqShellLoad>& loads) const
{
    ReportTable t;
    // Each record takes 4 columns and two records share a row, hence the 8 cells given to the
    // writer below. Unlike in the nodal load table the value has one unit for every direction, so
    // it can stand in the heading.
    t.groupWidth = 4;
    ReportTable group;
    for (const char* h : {"Shell", "Coord-Sys", "Direction"}) AddColumn(group, h);
    AddColumn(group, "Value", Unit(UNIT_SURFACE_PRESSURE));
    AddColumnGroup(t, group.columns, 2);
    GroupedRowWriter rows(t, 8);
    for (const pqShellLoad& l : loads)
        rows.Add({format_int(l.Id), NameAt(CoordinateSystemNameTable, l.CoordSystem),
                  NameAt(DirectionNameTable, l.Direction), Number(l.Value, UNIT_SURFACE_PRESSURE)});
    rows.Finish();
    return t;
}

// An area load is identified by its four corner nodes and not by an id. The cells must follow the
// order of the headings, with the value last because its column is added after the loop over the
// plain headings.
ReportTable CReportGenerator::BuildAreaLoadsTable(const IdSortedRecordVector<pqAreaload>& loads) const
{
    ReportTable t;
    for (const char* h : {"Node 1", "Node 2", "Node 3", "Node 4", "Coord-Sys", "Direction", "Distribution"})
        AddColumn(t, h);
    AddColumn(t, "Value", Unit(UNIT_SURFACE_PRESSURE));
    for (const pqAreaload& l : loads)
        AddRow(t, {format_int(l.Nodes[0]), format_int(l.Nodes[1]), format_int(l.Nodes[2]), format_int(l.Nodes[3]),
                   NameAt(CoordinateSystemNameTable, l.CoordSystem), NameAt(DirectionNameTable, l.Direction),
                   NameAt(AreaLoadDistributionNameTable, l.Distribution), Number(l.Value, UNIT_SURFACE_PRESSURE)});
    return t;
}

// The caller's kind becomes the heading of the id column. Three records of 2 columns share a row,
// which makes the 6 cells the writer is given.
ReportTable CReportGenerator::BuildTemperatureLoadsTable(const IdSortedRecordVector<pqThermalLoad>& loads,
                                                         const std::string& kind) const
{
    ReportTable t;
    t.groupWidth = 2;
    ReportTable group;
    AddColumn(group, kind);
    AddColumn(group, "Temperature Increase", Unit(UNIT_TEMPERATURE));
    AddColumnGroup(t, group.columns, 3);
    GroupedRowWriter rows(t, 6);
    for (const pqThermalLoad& l : loads) rows.Add({format_int(l.Id), Number(l.Temperature, UNIT_TEMPERATURE)});
    rows.Finish();
    return t;
}

// Writes one table for each load case that has thermal loads on reported elements, and nothing at
// all, not even the title, when there are none. The kind both selects the load list and heads the
// id column, so rewording it for display would leave the selection without a match.
template <class Element>
void CReportGenerator::BuildThermalLoadsTable(CReportDocumentLayer& layer, const std::string& kind,
                                              const std::string& title, const IdSortedRecordVector<Element>& elements,
                                              bool selectedOnly)
{
    const CpqStruct& m = Model();
    bool titleWritten = false;
    // Case loads and load cases are matched by index. Stopping at the shorter list keeps both
    // lookups in range.
    for (std::size_t i = 0; i < m.CaseLoads.size() && i < m.LoadCases.size(); ++i) {
        if (m.LoadCases[i].Flag == 0) continue;
        const pqCaseLoad& cl = m.CaseLoads[i];
        // The reference below must bind to an object that outlives the expression, so the fallback
        // for an unknown kind is a static empty list. All four choices have the same const type,
        // which lets the reference bind without copying a list.
        static const IdSortedRecordVector<pqThermalLoad> none;
        const IdSortedRecordVector<pqThermalLoad>& all = kind == "Member"   ? cl.MemberThermalLoads
                                                         : kind == "Shell4" ? cl.Shell4ThermalLoads
                                                         : kind == "Brick"  ? cl.BrickThermalLoads
                                                                            : none;
        IdSortedRecordVector<pqThermalLoad> loads = ReportedRecords(all, elements, selectedOnly);
        // This test comes after the filtering, so a case whose loads all sit on elements left out
        // of the report gets no heading either.
        if (loads.empty()) continue;
        // The title waits for the first case that has something to show. If case 1 is empty and
        // cases 2 and 3 are not, it is written once, ahead of the heading of case 2.
        if (!titleWritten) {
            layer.WriteHeading1(title);
            titleWritten = true;
        }
        layer.WriteHeading2(PrintfText("Load Case: %s", m.LoadCases[i].Label.c_str()));
        layer.WriteTable(BuildTemperatureLoadsTable(loads, kind));
    }
}

// The template body is in this source file, so other files can link only against the element types
// instantiated here. A further element type needs its own line.
template void CReportGenerator::BuildThermalLoadsTable(CReportDocumentLayer&, const std::string&, const std::string&,
                                                       const IdSortedRecordVector<pqBm>&, bool);
template void CReportGenerator::BuildThermalLoadsTable(CReportDocumentLayer&, const std::string&, const std::string&,
                                                       const IdSortedRecordVector<pqShell4>&, bool);
template void CReportGenerator::BuildThermalLoadsTable(CReportDocumentLayer&, const std::string&, const std::string&,
                                                       const IdSortedRecordVector<pqBrick>&, bool);
