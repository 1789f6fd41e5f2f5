// The tables of the model as a whole: general information, units, analysis settings,
// properties, stiffness modification factors, load cases and load combinations.
#include "reportgen/CReportGenerator.h"

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/ResultTableSource.h"
#include "libs/zelTools/pqUnitTables.h"
#include "reportgen/ReportHelpers.h"
#include "reportgen/ReportNameTables.h"
#include "reportgen/ReportTableBuilder.h"

#include <ctime>

namespace {

const char* YesNo(long flag)
{
    // Any value other than 0 counts as set, negative ones included.
    return flag != 0 ? "Yes" : "No";
}

// The array size is deduced from the argument, so the same code serves members and shells although
// they have different numbers of factors.
template <int N>
bool AllOne(const double (&factors)[N])
{
    // The comparison is exact: a factor of 0.999999 counts as modified and brings its element into
    // the table.
    for (double f : factors)
        if (f != 1.0) return false;
    return true;
}

template <int N>
std::vector<std::string> FactorCells(int id, const double (&factors)[N])
{
    // The id comes first and is followed by one cell for each factor, so the table needs one
    // heading more than the array has entries.
    std::vector<std::string> cells{format_int(id)};
    // Six decimals, padded on the left to ten characters: 0.35 becomes "0.350000" with two spaces
    // before it.
    for (double f : factors)
        cells.push_back(PrintfText("%10.6f", f));
    return cells;
}

}  // namespace

// Formats by the model's own unit settings. Unit below takes the same slot numbers, so a column
// whose cells and heading use one slot shows its numbers in the unit it names.
std::string CReportGenerator::Number(double value, int slot) const
{
    return CReportDocumentLayer::FormatReportNumber(Model().Units, value, slot);
}

std::string CReportGenerator::Unit(int slot) const
{
    return CReportDocumentLayer::UnitName(Model().Units, slot);
}

ReportKeyValueTable CReportGenerator::BuildGeneralInfoRows() const
{
    const CpqStruct& m = Model();
    ReportKeyValueTable t;
    t.keyWidth = 50;
    t.valueWidth = 150;
    // A clock given to the generator takes precedence over the system time, which allows a report
    // with a fixed date.
    const std::string when = format_report_time(clock_ ? clock_() : std::time(nullptr));
    t.rows = {{"File Name", to_system_string(settings_.fileName)},
              {"Model Name", m.GeneralInfoTexts[0]},
              {"Engineer", m.GeneralInfoTexts[2]},
              {"Notes", m.GeneralInfoTexts[3]},
              {"Date & Time", when}};
    return t;
}

ReportKeyValueTable CReportGenerator::BuildUnitsRows() const
{
    ReportKeyValueTable t;
    t.keyWidth = 100;
    t.valueWidth = 150;
    // The slot number indexes the name table as well as the units, so that table needs an entry
    // for each slot, in slot order.
    for (int slot = 0; slot < UnitSlotCount; ++slot) t.rows.push_back({QuantityNameTable[slot].Name, Unit(slot)});
    return t;
}

ReportKeyValueTable CReportGenerator::BuildModelSettingsRows() const
{
    const CpqStruct& m = Model();
    const pqAnalysisOptions& a = m.AnalysisOptions;
    const pqFrequencyOptions& f = m.FrequencyOptions;
    const pqGravitySettings& g = m.GravitySettings;
    // The index counts from 0. One outside the list, such as -1, prints "Invalid" and does not
    // reach the vector. The size is cast to long to keep the comparison signed; otherwise a
    // negative index could be compared as a huge positive one.
    auto caseLabel = [&](long i) -> std::string {
        return i >= 0 && i < static_cast<long>(m.LoadCases.size()) ? m.LoadCases[i].Label : "Invalid";
    };
    // The same rule as for load cases, applied to the combination that supplies the mass.
    auto combLabel = [&](long i) -> std::string {
        return i >= 0 && i < static_cast<long>(m.LoadCombinations.size()) ? m.LoadCombinations[i].Label : "Invalid";
    };
    ReportKeyValueTable t;
    t.keyWidth = 100;
    t.valueWidth = 150;
    // Rows appear in the order of this list. The model type is looked up in one of two name
    // tables, chosen by whether the vertical axis setting is nonzero.
    t.rows = {
        {"Model type", NameAt(m.VerticalAxis != 0 ? ModelTypeNameTableZUp : ModelTypeNameTable, a.ModelType)},
        {"Solver Type", NameAt(SolverNameTable, a.SolverType)},
        {"Maximum Nonlinear Iterations", format_int(static_cast<int>(a.MaximumPDeltaIterations))},
        {"P-Delta Tolerance", format_fixed_unit(a.PDeltaToleranceInPercentage, 3, "%")},
        {"Fictitious oz stiffness factor for shell", format_double(m.DataOptions.FictitiousOzFactor)},
        {"Diaphragm stiffness factor", format_double(m.DataOptions.DiaphragmStiffnessFactor)},
        {"Consider member shear deformations", YesNo(a.ConsiderBeamShearDeformation)},
        {"Consider rigid diaphragms", YesNo(a.ConsiderRigidDiaphragms)},
        {"Apply stiffness modification factors and cracking factors", YesNo(a.ApplyStiffnessFactors)},
        {"Number of segments for member output", format_int(static_cast<int>(a.NumberOfSegmentsForBeamOutput))},
        {"Average shell and brick stresses", YesNo(a.AverageStressMode)},
        {"Use thin plate bending formulation for rectangular shells", YesNo(a.UseThinPlate)},
        {"Use incompatible membrane formulation for shells", YesNo(a.UseCompatibleModes)},
        {"Self weight considered as load case", caseLabel(g.LoadCase)},
        {"Self weight acted in global direction", NameAt(DirectionNameTable, g.Direction)},
        {"Self weight multiplier", format_double(g.Multiplier)},
        {"Number of modes (eigenvalues and eigenvectors)", format_int(f.EigenNumber)},
        {"Number of iteration vectors", format_int(static_cast<int>(f.IterationVectors))},
        {"Eigenvalue tolerance", format_double(f.EigenTolerance)},
        {"Maximum subspace iterations", format_int(static_cast<int>(f.MaximumSubspaceIterations))},
        {"Load combination for mass", combLabel(f.MassCombinationIndex)},
        {"Convert loads to masses", YesNo(f.ConvertLoadToMass)},
    };
    return t;
}

ReportTable CReportGenerator::BuildMaterialsTable() const
{
    ReportTable t;
    // Each unit text is fetched once and must belong to the slot that formats the cells beneath
    // it; changing one without the other would label numbers with a wrong unit.
    std::string modulus = Unit(UNIT_MODULUS), density = Unit(UNIT_WEIGHT_DENSITY), temperature = Unit(UNIT_TEMPERATURE);
    // The strengths are kept in the stress unit, which may differ from the modulus unit (kN/m^2
    // for E beside N/mm^2 for f'c): each column is headed and printed in the unit it holds.
    std::string stress = Unit(UNIT_STRESS);
    AddColumn(t, "Material #");
    AddColumn(t, "Label", "", 200);
    AddColumn(t, "E", modulus);
    AddColumn(t, "Nu");
    AddColumn(t, "Wc", density);
    // Expansion is given per degree, so the heading is the inverse of the temperature unit, while
    // the number is formatted through the temperature slot.
    AddColumn(t, "Tc", "1.0/" + temperature);
    AddColumn(t, "fc", stress);
    AddColumn(t, "fy", stress);
    AddColumn(t, "fys", stress);
    for (const pqMat& m : Model().Materials)
        AddRow(t, {format_int(m.Id), m.Label, Number(m.E, UNIT_MODULUS), format_g(m.Poisson),
                   Number(m.Density, UNIT_WEIGHT_DENSITY), Number(m.Alpha, UNIT_TEMPERATURE), Number(m.fc, UNIT_STRESS),
                   Number(m.fy, UNIT_STRESS), Number(m.fys, UNIT_STRESS)});
    return t;
}

ReportTable CReportGenerator::BuildSectionsTable() const
{
    ReportTable t;
    // There is no separate slot for areas or inertias here: the headings add the power to the
    // dimension unit, as in "mm^4" and "mm^2", and the cells below are formatted through the
    // dimension slot.
    std::string d4 = Unit(UNIT_DIMENSION) + "^4", d2 = Unit(UNIT_DIMENSION) + "^2";
    AddColumn(t, "Section #");
    AddColumn(t, "Label", "", 200);
    // The headings name the axis of bending, whereas the record's fields use other letters. The
    // cells must therefore stay in the order Ix, Iy, J, A, Ay, Ax to stand under Iz, Iy, J, A, Ay,
    // Az.
    for (const char* h : {"Iz", "Iy", "J"}) AddColumn(t, h, d4);
    for (const char* h : {"A", "Ay", "Az"}) AddColumn(t, h, d2);
    // In member local axes, as the analysis takes the record: Ix (major) bends about local z
    // and Iy about local y; the shear area Ay (the web's for a steel shape) acts along local y
    // and Ax along local z.
    for (const pqSect& s : Model().Sections)
        AddRow(t, {format_int(s.Id), s.Label, Number(s.Ix, UNIT_DIMENSION), Number(s.Iy, UNIT_DIMENSION),
                   Number(s.J, UNIT_DIMENSION), Number(s.A, UNIT_DIMENSION), Number(s.Ay, UNIT_DIMENSION),
                   Number(s.Ax, UNIT_DIMENSION)});
    return t;
}

ReportTable CReportGenerator::BuildThicknessesTable() const
{
    ReportTable t;
    // Two records of 3 columns share a row, which is why the writer below is given 6 cells.
    t.groupWidth = 3;
    ReportTable group;
    AddColumn(group, "Thickness #");
    AddColumn(group, "Label", "", 200);
    AddColumn(group, "t", Unit(UNIT_DIMENSION));
    AddColumnGroup(t, group.columns, 2);
    GroupedRowWriter rows(t, 6);
    for (const pqThick& th : Model().Thicknesses)
        rows.Add({format_int(th.Id), th.Label, Number(th.fThick, UNIT_DIMENSION)});
    rows.Finish();
    return t;
}

ReportTable CReportGenerator::BuildMemberStiffnessFactorsTable() const
{
    ReportTable t;
    for (const char* h : {"Member Id", "f_Iz", "f_Iy", "f_J", "f_A", "f_Ay", "f_Az"}) AddColumn(t, h);
    for (const pqBm& b : Model().Beams) {
        // The selection narrows the table first; the factors are looked at only for members that
        // can appear.
        if (SelectedOnly() && !IsRecordSelected(b)) continue;
        // Only members with at least one factor other than 1 are listed. When none is modified the
        // table has headings and no rows.
        if (AllOne(b.StiffnessFactors)) continue;
        AddRow(t, FactorCells(b.Id, b.StiffnessFactors));
    }
    return t;
}

ReportTable CReportGenerator::BuildShellStiffnessFactorsTable() const
{
    ReportTable t;
    // Eight factor headings follow the id and have to match the order of the shell's factor array,
    // because FactorCells copies it from front to back.
    for (const char* h : {"Shell Id", "f_Fxx", "f_Fyy", "f_Fxy", "f_Mxx", "f_Myy", "f_Mxy", "f_Vxx", "f_Vyy"})
        AddColumn(t, h);
    for (const pqShell4& s : Model().Shell4s) {
        if (SelectedOnly() && !IsRecordSelected(s)) continue;
        if (AllOne(s.StiffnessFactors)) continue;
        AddRow(t, FactorCells(s.Id, s.StiffnessFactors));
    }
    return t;
}

ReportTable CReportGenerator::BuildLoadCasesTable() const
{
    ReportTable t;
    AddColumn(t, "Case #");
    AddColumn(t, "Label", "", 300);
    AddColumn(t, "Type");
    // Shows the stored id of the case, unlike the combination tables below, which number their
    // rows by position.
    for (const pqLoadCase& c : Model().LoadCases) AddRow(t, {format_int(c.Id), c.Label, c.Description});
    return t;
}

// Both conditions are needed: the combination asks for P-Delta and the model allows no iterations.
// A combination that does not ask for it is not left out, whatever the limit is.
bool PDeltaLeftOut(const CpqStruct& model, const pqLoadComb& combination)
{
    // The analysis treats such a combination linearly and says so in its log.
    return combination.PDelta != 0 && model.AnalysisOptions.MaximumPDeltaIterations == 0;
}

// Stops at the first match, and returns false for a model without combinations.
bool AnyPDeltaLeftOut(const CpqStruct& model)
{
    for (const pqLoadComb& c : model.LoadCombinations)
        if (PDeltaLeftOut(model, c))
            return true;
    return false;
}

ReportTable BuildLoadCombinationsTable(const CReportGenerator& generator)
{
    ReportTable t;
    AddColumn(t, "Comb #");
    AddColumn(t, "Label", "", 300);
    AddColumn(t, "P-Delta");
    AddColumn(t, "RSL Factor");
    AddColumn(t, "Load Case", "", 300);
    AddColumn(t, "Factor");
    const auto& combs = generator.Model().LoadCombinations;
    // The number shown is the position in the list plus one and not a stored id;
    // BuildDesignLoadCombinationsTable counts the same way, so the two tables can be read side by
    // side.
    for (std::size_t i = 0; i < combs.size(); ++i) {
        const pqLoadComb& c = combs[i];
        // There are three outcomes: "No" when P-Delta is not asked for, "Yes" when it is asked for
        // and iterations are allowed, and the mark when the iteration limit is 0.
        const std::string pDelta = PDeltaLeftOut(generator.Model(), c) ? kPDeltaLeftOutMark : YesNo(c.PDelta);
        // There is one row for each term, so a combination without terms adds no row, but its
        // number is still used up.
        for (std::size_t k = 0; k < c.Terms.size(); ++k) {
            bool first = k == 0;
            AddRow(t, {first ? PrintfText("%d", static_cast<int>(i + 1)) : "", first ? c.Label : "",
                       first ? pDelta : "", first ? PrintfText("%g", c.RsFactor) : "", c.Terms[k].Name,
                       PrintfText("%g", c.Terms[k].Factor)});
            // Only the first row names the combination: its rows stay on one page.
            t.keepWithNext.resize(t.rows.size());
            // The flag is set on each row but the last of the combination: three terms give true,
            // true, false. The resize before it keeps one flag for each row of the table.
            t.keepWithNext.back() = k + 1 < c.Terms.size();
        }
    }
    return t;
}

ReportTable BuildDesignLoadCombinationsTable(const CReportGenerator& generator)
{
    ReportTable t;
    AddColumn(t, "Comb #");
    AddColumn(t, "Label", "", 300);
    for (const char* h : {"Steel", "Check TLD", "Check LLD", "Concrete", "Sus. Load Factor"}) AddColumn(t, h);
    const auto& combs = generator.Model().LoadCombinations;
    // Here each combination gets exactly one row, so one without terms appears in this table
    // although it has no row in BuildLoadCombinationsTable.
    for (std::size_t i = 0; i < combs.size(); ++i) {
        const pqLoadComb& c = combs[i];
        AddRow(t,
               {PrintfText("%d", static_cast<int>(i + 1)), c.Label, YesNo(c.SteelDesign), YesNo(c.TotalDeflectionCheck),
                YesNo(c.LiveDeflectionCheck), YesNo(c.ConcreteDesign), FixedNumberText(c.SustainedFactor, 3)});
    }
    return t;
}
