// The nodal result tables of one load combination: displacements, reactions, constraint forces
// and spring reactions.
#include "reportgen/CReportGenerator.h"

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/ResultTableSource.h"
#include "libs/zelTools/pqNumerics.h"
#include "reportgen/ReportLookups.h"
#include "reportgen/ReportNameTables.h"
#include "reportgen/ReportTableBuilder.h"

namespace {

using Results = std::vector<pqResult6Val>;

// The records whose entity is selected, in stored order; a missing entity throws.
template <class Entity>
Results SelectedOnly(const Results& source, const IdSortedRecordVector<Entity>& entities)
{
    Results kept;
    for (const pqResult6Val& r : source) {
        Entity e;
        FindReportRecord(e, entities, r.Id);
        if (IsRecordSelected(e)) kept.push_back(r);
    }
    return kept;
}

template <class Entity>
Results WorkingList(const CReportGenerator& g, const Results& source, const IdSortedRecordVector<Entity>& entities)
{
    // Without the selection filter the list is copied whole and the entities are not looked up. A
    // result whose entity is missing therefore throws only in a report of the selection.
    return g.SelectedOnly() ? SelectedOnly(source, entities) : source;
}

// The id column and six values, with the columns and number texts of the program's result
// table `number` (the load-combination column is the report's heading, not a column).
ReportTable SixValueTable(const CReportGenerator& g, const Results& list, int number)
{
    // The layout decides everything here: which columns appear, their headings and units, and the
    // number format of each value.
    const CpqStruct& m = g.Model();
    const ResultTableLayout& layout = *FindResultTableLayout(number);
    std::vector<std::size_t> columns;
    // Keeps the positions in the layout and not the columns themselves, because ResultValueText
    // needs the original position to find the format. Dropping the combination column must not
    // shift the ones after it.
    for (std::size_t c = 0; c < layout.Columns.size(); ++c)
        if (layout.Columns[c].Source != SOURCE_COMBINATION) columns.push_back(c);
    ReportTable t;
    for (std::size_t c : columns) {
        const ResultColumn& col = layout.Columns[c];
        // A negative source marks a column that shows no stored value. It gets a heading without a
        // unit, and its cells are filled with the record's id below.
        if (col.Source < 0)
            AddColumn(t, col.Heading);
        else
            AddColumn(t, col.Heading, g.Unit(col.UnitSlot));
    }
    for (const pqResult6Val& r : list) {
        std::vector<std::string> row;
        for (std::size_t c : columns) {
            const int source = layout.Columns[c].Source;
            // A source of 0 or more is used directly as the index into the record's values.
            row.push_back(source < 0 ? PrintfText("%d", r.Id) : ResultValueText(m, layout, c, r.Values[source]));
        }
        AddRow(t, row);
    }
    return t;
}

// Element id and x, y, z, two records to a row.
ReportTable GroupedReactionTable(const CReportGenerator& g, const Results& list, const char* idHeader, int slot)
{
    // Prints only the first three of a record's six values. The slot sets both the unit in the
    // headings and the number format, so the two cannot disagree.
    ReportTable t;
    const std::string unit = g.Unit(slot);
    AddColumnGroup(t, {{idHeader, ""}, {"SRx", unit}, {"SRy", unit}, {"SRz", unit}}, 2);
    // One id and three values make 4 cells, and two records make the 8 cells of a full row. The
    // column group above has to keep the same 4 columns.
    t.groupWidth = 4;
    GroupedRowWriter rows(t, 8);
    for (const pqResult6Val& r : list)
        rows.Add({PrintfText("%d", r.Id), g.Number(r.Values[0], slot), g.Number(r.Values[1], slot),
                  g.Number(r.Values[2], slot)});
    rows.Finish();
    return t;
}

// Takes a zero-based index, unchecked, and returns a reference into the model; the builders below
// copy from it or read it in place.
const pqCombResult& Combination(const CReportGenerator& g, int combination)
{
    return g.Model().CombinationResults[static_cast<std::size_t>(combination)];
}

// DOFs 0 to 2 are translations and carry forces, later ones carry moments: 2 gives UNIT_FORCE and
// 3 gives UNIT_MOMENT.
int DofSlot(int dof)
{
    return dof <= 2 ? UNIT_FORCE : UNIT_MOMENT;
}

}  // namespace

// The numbers of the program's result tables whose columns these share.
constexpr int DisplacementTable = 0, SupportReactionTable = 1, NodalSpringTable = 2;

// The node builders below follow the same path: take the list from the combination, filter it by
// node selection if asked, then print it with the layout of a numbered result table.
ReportTable BuildNodalDisplacementsTable(const CReportGenerator& g, int combination)
{
    Results list = WorkingList(g, Combination(g, combination).NodalDisplacements, g.Model().Nodes);
    return SixValueTable(g, list, DisplacementTable);
}

ReportTable BuildSupportReactionsTable(const CReportGenerator& g, int combination)
{
    Results list = WorkingList(g, Combination(g, combination).SupportReactions, g.Model().Nodes);
    return SixValueTable(g, list, SupportReactionTable);
}

ReportTable BuildConstraintForcesTable(const CReportGenerator& g, int combination)
{
    const CpqStruct& m = g.Model();
    ReportTable t;
    for (const char* h : {"Id", "Node 1", "DOF 1", "Value 1", "Node 2", "DOF 2", "Value 2"}) AddColumn(t, h);
    for (const pqMultiDofConstraintForce& f : Combination(g, combination).ConstraintForces) {
        // The nodes are looked up only when the selection matters, so a full report prints a
        // constraint force without needing its nodes to be found.
        if (g.SelectedOnly()) {
            pqNd n1, n2;
            FindReportRecord(n1, m.Nodes, f.Nodes[0]);
            FindReportRecord(n2, m.Nodes, f.Nodes[1]);
            // One selected node is enough to keep the row; it is dropped only when neither end is
            // selected.
            if (!IsRecordSelected(n1) && !IsRecordSelected(n2)) continue;
        }
        // Each side is formatted by its own DOF, as a constraint can tie a translation to a
        // rotation. With DOFs 2 and 3 the first value is printed as a force and the second as a
        // moment.
        AddRow(t, {PrintfText("%d", f.Id), PrintfText("%d", f.Nodes[0]), NameAt(DirectionNameTable, f.Dofs[0]),
                   g.Number(f.Forces[0], DofSlot(f.Dofs[0])), PrintfText("%d", f.Nodes[1]),
                   NameAt(DirectionNameTable, f.Dofs[1]), g.Number(f.Forces[1], DofSlot(f.Dofs[1]))});
    }
    return t;
}

// Expects a list that is already filtered: no selection test is made here. Nodal and coupled
// springs both pass through it and so get the same columns.
ReportTable CReportGenerator::BuildSpringReactionsTable(const std::vector<pqResult6Val>& reactions) const
{
    return SixValueTable(*this, reactions, NodalSpringTable);
}

ReportTable BuildNodalSpringReactionsTable(const CReportGenerator& g, int combination)
{
    return g.BuildSpringReactionsTable(
        WorkingList(g, Combination(g, combination).NodalSpringReactions, g.Model().Nodes));
}

ReportTable BuildCoupledSpringReactionsTable(const CReportGenerator& g, int combination)
{
    return g.BuildSpringReactionsTable(
        WorkingList(g, Combination(g, combination).CoupledSpringReactions, g.Model().Nodes));
}

// The record ids are member numbers, so the selection is tested against the beams and not the
// nodes. The reactions are per unit length, hence the linear force unit.
ReportTable BuildLineSpringReactionsTable(const CReportGenerator& g, int combination)
{
    Results list = WorkingList(g, Combination(g, combination).LineSpringReactions, g.Model().Beams);
    return GroupedReactionTable(g, list, "Member", UNIT_LINEAR_FORCE);
}

// Here the ids are shell numbers, tested against the four-node shells, and the reactions are per
// unit area.
ReportTable BuildSurfaceSpringReactionsTable(const CReportGenerator& g, int combination)
{
    Results list = WorkingList(g, Combination(g, combination).Shell4SpringReactions, g.Model().Shell4s);
    return GroupedReactionTable(g, list, "Shell", UNIT_SURFACE_PRESSURE);
}
