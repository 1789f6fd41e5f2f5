// The report body: the input sections in their fixed order, each behind its option word and
// written only when the list it reports has records.
#include "reportgen/CReportGenerator.h"

#include "libs/zelFEM/CpqStruct.h"
#include "reportgen/ReportLookups.h"
#include "reportgen/ReportTableBuilder.h"

namespace {

// Printed under both the Members and the Shells table, so a change of wording here shows in both
// places.
const char* const CrackingNote =
    "* Cracking factors apply to bending stiffness only. It is recommended that you use stiffnes modification "
    "multipliers instead.";
// Shared by the nodal, line and surface spring tables. The numbering differs from the member
// nonlinear flag's note further down, where 1 is tension only and 2 is compression only, so the
// two texts cannot be merged.
const char* const SpringFlagNote = "* Flag: 6-DOFs spring flag where 0=linear, 1=compression only, and 2=tension only";
const char* const DistanceNote = "* Distance * 100% is percentage of member length from the start of the member";

}  // namespace

// Writes straight to builder_ rather than through the layer, so the text lands wherever the
// preceding calls have left the document. Call it after the table it explains, never before.
void CReportGenerator::WriteNote(const std::string& text)
{
    builder_->Writeln(text);
}

// The load tables head their columns with directions and the constraint force tables with DOF
// names, which is why WriteDofUnitNotes repeats these two lines with other wording.
void CReportGenerator::WriteForceMomentNotes()
{
    WriteNote("* Force unit: " + Unit(UNIT_FORCE) + " (direction X, Y, and Z)");
    WriteNote("* Moment unit: " + Unit(UNIT_MOMENT) + " (direction OX, OY, and OZ)");
}

void CReportGenerator::WriteDofUnitNotes()
{
    WriteNote("* Force unit: " + Unit(UNIT_FORCE) + " (DOF X, Y, and Z)");
    WriteNote("* Moment unit: " + Unit(UNIT_MOMENT) + " (DOF OX, OY, and OZ)");
}

// The order of these calls is the order of the report. Nothing is tested here: each callee checks
// its own option words, so a part that is switched off simply adds nothing.
void CReportGenerator::WriteBody(CReportDocumentLayer& layer)
{
    WriteInputSections(layer);
    WriteGeometrySections(layer);
    WriteLoadSections(layer);
    WriteStaticResultSections(layer);
    WriteModalResultSections(layer);
}

// Sections here depend on their option word alone. Unlike the geometry and load sections, no list
// is tested for records, so a model without materials still gets the Materials heading when word 2
// is on.
void CReportGenerator::WriteInputSections(CReportDocumentLayer& layer)
{
    if (Word(0)) {
        layer.WriteHeading1("General Info");
        layer.WriteKeyValueTable(BuildGeneralInfoRows());
    }
    if (Word(1)) {
        ReportKeyValueTable units = BuildUnitsRows();
        layer.WriteHeading1("Units");
        layer.WriteKeyValueTable(units);
    }
    if (Word(2)) {
        layer.WriteHeading1("Materials");
        layer.WriteTable(BuildMaterialsTable());
        WriteNote("* Nu denotes Poisson ratio");
    }
    if (Word(3)) {
        layer.WriteHeading1("Sections");
        layer.WriteTable(BuildSectionsTable());
    }
    if (Word(4)) {
        layer.WriteHeading1("Shell Thicknesses");
        layer.WriteTable(BuildThicknessesTable());
    }
    if (Word(5)) {
        layer.WriteHeading1("Load Cases");
        layer.WriteTable(BuildLoadCasesTable());
    }
    if (Word(6)) {
        layer.WriteHeading1("Load Combinations");
        layer.WriteTable(BuildLoadCombinationsTable(*this));
        WriteNote("* RSL Factor denotes Response Spectrum Load Factor");
        // The footnote explains the ** mark in the P-Delta cells, so it is wanted only when at
        // least one combination of the model carries that mark.
        if (AnyPDeltaLeftOut(Model()))
            WriteNote(kPDeltaLeftOutNote);
        // The design combinations have no option word of their own: word 6 switches both tables on
        // or off together.
        layer.WriteHeading1("Load Combinations for Design");
        layer.WriteTable(BuildDesignLoadCombinationsTable(*this));
        WriteNote("* TLD denotes Total Load Deflection");
        WriteNote("* LLD denotes Live Load Deflection");
    }
    if (Word(7)) {
        layer.WriteHeading1("Miscellaneous (Model Settings)");
        layer.WriteKeyValueTable(BuildModelSettingsRows());
    }
}

void CReportGenerator::WriteGeometrySections(CReportDocumentLayer& layer)
{
    const CpqStruct& m = Model();
    // Takes a callable instead of a finished table, so nothing is built for a section that is off.
    // The table is built before the heading is written; if building throws, no heading is left
    // standing without its table.
    auto section = [&](bool on, const char* title, auto build, std::initializer_list<const char*> notes) {
        if (!on) return;
        ReportTable table = build();
        layer.WriteHeading1(title);
        layer.WriteTable(table);
        for (const char* n : notes) WriteNote(n);
    };
    // The emptiness tests look at the model's whole list, while the selection is applied later
    // inside the builders. With "selected only" on and no node selected, the heading and a table
    // without node rows are still written.
    section(Word(8) && !m.Nodes.empty(), "Nodes", [&] { return BuildNodesTable(); }, {});
    section(Word(9) && !m.Beams.empty(), "Members", [&] { return BuildMembersTable(); },
            {"* Release flag : 1 = released, 0 = not released; [Start-OZ][End-OZ][Start-OY][End-OY][Start-OX][End-OX]",
             "* Nonlinear flag : 0 = linear, 1 = tension only, 2 = compression only", CrackingNote});
    // Word 9 governs this table as well as Members, and word 10 likewise governs both shell
    // tables.
    section(Word(9) && !m.Beams.empty(), "Member Stiffness Modification Factors",
            [&] { return BuildMemberStiffnessFactorsTable(); }, {});
    section(Word(10) && !m.Shell4s.empty(), "Shells", [&] { return BuildShellsTable(*this); }, {CrackingNote});
    section(Word(10) && !m.Shell4s.empty(), "Shell Stiffness Modification Factors",
            [&] { return BuildShellStiffnessFactorsTable(); }, {});
    section(Word(11) && !m.Bricks.empty(), "Bricks", [&] { return BuildBricksTable(); }, {});
    section(Word(12) && !m.Supports.empty(), "Supports", [&] { return BuildSupportsTable(); }, {});
    // Words 18 and 19 sit among the lower numbers because the report order follows these calls,
    // not the word numbers. Renumbering a word moves nothing in the report.
    section(Word(18) && !m.MultiDofConstraints.empty(), "Multi-DOF Constraints",
            [&] { return BuildMultiDofConstraintsTable(); }, {});
    section(Word(13) && !m.NodalSprings.empty(), "Nodal Springs", [&] { return BuildNodalSpringsTable(); },
            {SpringFlagNote});
    section(Word(19) && !m.CoupledSprings.empty(), "Nodal Coupled Springs", [&] { return BuildCoupledSpringsTable(); },
            {});
    section(Word(14) && !m.LineSprings.empty(), "Line Springs", [&] { return BuildLineSpringsTable(); },
            {SpringFlagNote});
    section(Word(15) && !m.Shell4Springs.empty(), "Surface Springs", [&] { return BuildSurfaceSpringsTable(); },
            {SpringFlagNote});
    section(Word(16) && !m.Releases.empty(), "Moment Releases", [&] { return BuildMomentReleasesTable(); }, {});
    section(Word(17) && !m.Diaphragms.empty(), "Diaphragms", [&] { return BuildDiaphragmsTable(); }, {});
}

// Writes one kind of load for all reported load cases. The member pointer picks the list within
// each pqCaseLoad, and entities is the list whose selection decides which loads are kept; a null
// entities means no selection filter. An empty notes function is allowed and writes nothing.
template <class Load, class Entity, class Build>
void CReportGenerator::WriteLoadSection(CReportDocumentLayer& layer, const char* title,
                                        IdSortedRecordVector<Load> pqCaseLoad::*list,
                                        const IdSortedRecordVector<Entity>* entities, Build build,
                                        const std::function<void()>& notes)
{
    const CpqStruct& m = Model();
    bool titleWritten = false;
    // CaseLoads and LoadCases are matched by index, so the loop stops at the shorter one. With 3
    // load cases but only 2 load lists, cases 0 and 1 are visited.
    for (std::size_t i = 0; i < m.CaseLoads.size() && i < m.LoadCases.size(); ++i) {
        if (m.LoadCases[i].Flag == 0) continue;
        const IdSortedRecordVector<Load>& all = m.CaseLoads[i].*list;
        // Filtering happens before any heading is written, so a case whose loads all belong to
        // unselected entities is skipped like a case without loads.
        IdSortedRecordVector<Load> loads = entities ? ReportedRecords(all, *entities, SelectedOnly()) : all;
        if (loads.empty()) continue;
        // The main heading waits for the first case that has something to show. If case A has no
        // loads and cases B and C do, it is written once, before B, and then B and C each get
        // their own second-level heading. A kind without loads leaves no trace.
        if (!titleWritten) {
            layer.WriteHeading1(title);
            titleWritten = true;
        }
        ReportTable table = build(loads);
        layer.WriteHeading2(PrintfText("Load Case: %s", m.LoadCases[i].Label.c_str()));
        layer.WriteTable(table);
        if (notes) notes();
    }
}

void CReportGenerator::WriteLoadSections(CReportDocumentLayer& layer)
{
    const CpqStruct& m = Model();
    bool cases = !m.LoadCases.empty();
    auto forceMoment = [this] { WriteForceMomentNotes(); };
    if (Word(20) && cases && !m.Nodes.empty())
        WriteLoadSection(layer, "Nodal Loads", &pqCaseLoad::NodalLoads, &m.Nodes,
                         [this](const auto& l) { return BuildNodalLoadsTable(l); }, forceMoment);
    if (Word(21) && cases && !m.Beams.empty())
        WriteLoadSection(layer, "Point Loads", &pqCaseLoad::PointLoads, &m.Beams,
                         [this](const auto& l) { return BuildPointLoadsTable(l); }, [this] {
                             WriteForceMomentNotes();
                             WriteNote(DistanceNote);
                         });
    if (Word(22) && cases && !m.Beams.empty())
        WriteLoadSection(layer, "Line Loads", &pqCaseLoad::LineLoads, &m.Beams,
                         [this](const auto& l) { return BuildLineLoadsTable(l); }, [this] { WriteNote(DistanceNote); });
    if (Word(23) && cases && !m.Shell4s.empty())
        WriteLoadSection(layer, "Surface Loads", &pqCaseLoad::Shell4Loads, &m.Shell4s,
                         [this](const auto& l) { return BuildSurfaceLoadsTable(l); }, nullptr);
    // The cast is needed because a bare nullptr gives the template nothing to deduce Entity from;
    // pqNd is only a placeholder type. The null pointer also means area loads are listed whatever
    // is selected.
    if (Word(25) && cases)
        WriteLoadSection(layer, "Area Loads", &pqCaseLoad::AreaLoads, static_cast<const IdSortedRecordVector<pqNd>*>(nullptr),
                         [this](const auto& l) { return BuildAreaLoadsTable(l); }, nullptr);
    // Masses belong to the model and not to a load case, so this section bypasses WriteLoadSection
    // and does not need the cases test.
    if (Word(24) && !m.Masses.empty()) {
        IdSortedRecordVector<pqNdLoad> masses = ReportedRecords(m.Masses, m.Nodes, SelectedOnly());
        if (!masses.empty()) {
            ReportTable table = BuildNodalMassesTable(masses);
            layer.WriteHeading1("Additional Nodal Masses");
            layer.WriteTable(table);
            // Mass units are composed from the force and length units. With kip and ft the lines
            // read "kip-sec^2/ft" for mass and "kip-sec^2-ft" for mass moment of inertia.
            std::string f = Unit(UNIT_FORCE), l = Unit(UNIT_LENGTH);
            WriteNote("* Mass unit: " + PrintfText("%s-sec^2/%s", f.c_str(), l.c_str()) + " (direction X, Y, and Z)");
            WriteNote("* Mass moment of inertia unit: " + PrintfText("%s-sec^2-%s", f.c_str(), l.c_str()) +
                      " (direction OX, OY, and OZ)");
        }
    }
    // BuildThermalLoadsTable writes its own headings, so none are written here. Member and brick
    // temperatures share word 26, while shell temperatures follow word 23 together with the
    // surface loads.
    if (Word(26) && !m.Beams.empty()) BuildThermalLoadsTable(layer, "Member", "Member Thermal Loads", m.Beams, SelectedOnly());
    if (Word(23) && !m.Shell4s.empty())
        BuildThermalLoadsTable(layer, "Shell4", "Shell4 Thermal Loads", m.Shell4s, SelectedOnly());
    if (Word(26) && !m.Bricks.empty()) BuildThermalLoadsTable(layer, "Brick", "Brick Thermal Loads", m.Bricks, SelectedOnly());
}
