// The report body's result sections: the static results per load combination, then the modes.
#include "reportgen/CReportGenerator.h"

#include "libs/zelFEM/CpqStruct.h"
#include "reportgen/ReportTableBuilder.h"

namespace {

bool HasStaticResults(const CpqStruct& m)
{
    // The first combination stands for the whole static analysis: if it has no nodal
    // displacements, no static section is written. The emptiness test must come first, because
    // front() on an empty vector is undefined.
    return !m.CombinationResults.empty() && !m.CombinationResults.front().NodalDisplacements.empty();
}

// The position is the direction number that the modal builders add to their list and table bases,
// so the order has to stay as it is.
const char* const Directions[3] = {"SX", "SY", "SZ"};

}  // namespace

// The calls below fix the order of the sections in the report. Each section needs its option word
// to be set and the model to hold the entities it describes; otherwise neither title nor table is
// requested.
void CReportGenerator::WriteStaticResultSections(CReportDocumentLayer& layer)
{
    const CpqStruct& m = Model();
    // Cleared ahead of the early return, so that a report without static results does not keep the
    // state of an earlier one.
    jacobiFailureShown_ = false;
    if (!HasStaticResults(m)) return;
    using Fill = std::function<ReportTable(int)>;
    // The builder is handed over as a callback taking a combination index, so nothing is built for
    // a section that is switched off. The optional note is passed along and stays empty unless a
    // section supplies one.
    auto section = [&](bool on, const char* title, Fill fill, std::function<void()> note = nullptr) {
        if (on) layer.WriteLoadCombinationTables(title, fill, note);
    };
    // Some builders are free functions and others are members of the generator. This adapter and
    // the next give both the same shape, a function from combination index to table, so that one
    // helper can take either. They capture this, so the generator must outlive the callbacks.
    auto free = [this](ReportTable (*build)(const CReportGenerator&, int)) -> Fill {
        return [this, build](int c) { return build(*this, c); };
    };
    auto member = [this](ReportTable (CReportGenerator::*build)(int) const) -> Fill {
        return [this, build](int c) { return (this->*build)(c); };
    };
    const bool nodes = !m.Nodes.empty(), beams = !m.Beams.empty(), shells = !m.Shell4s.empty(),
               bricks = !m.Bricks.empty();
    section(Word(27) && nodes, "Nodal Displacements", free(BuildNodalDisplacementsTable));
    section(Word(28) && !m.Supports.empty(), "Support Reactions", free(BuildSupportReactionsTable));
    // The value columns of this table have no unit in their headings, because forces and moments
    // can share a column; the note callback writes the DOF units instead.
    section(Word(46) && !m.MultiDofConstraints.empty(), "Multi-DOF Constraint Force/Moment Values",
            free(BuildConstraintForcesTable), [this] { WriteDofUnitNotes(); });
    section(Word(29) && !m.NodalSprings.empty(), "Nodal Spring Reactions", free(BuildNodalSpringReactionsTable));
    section(Word(47) && !m.CoupledSprings.empty(), "Nodal Coupled Spring Reactions",
            free(BuildCoupledSpringReactionsTable));
    section(Word(30) && beams, "Member End Forces and Moments", member(&CReportGenerator::BuildMemberEndForcesTable));
    section(Word(31) && beams, "Member Segmental Forces and Moments",
            member(&CReportGenerator::BuildMemberSegmentalForcesTable));
    section(Word(33) && beams, "Member Segmental Deflections",
            member(&CReportGenerator::BuildMemberSegmentalDeflectionsTable));
    // Line springs are listed by member number, so this section asks for beams as well as springs.
    section(Word(34) && beams && !m.LineSprings.empty(), "Line Spring Reactions", free(BuildLineSpringReactionsTable));
    section(Word(35) && shells, "Shell Bending Forces and Moments", member(&CReportGenerator::BuildShellBendingTable));
    section(Word(36) && shells, "Shell Bending Principal Forces and Moments",
            member(&CReportGenerator::BuildShellBendingPrincipalTable));
    section(Word(37) && shells, "Shell Membrane Forces", member(&CReportGenerator::BuildShellMembraneTable));
    // One option word switches both this section and the next, so top and bottom stresses appear
    // or disappear together.
    section(Word(38) && shells, "Shell Stresses - Top", member(&CReportGenerator::BuildShellTopStressesTable));
    section(Word(38) && shells, "Shell Stresses - Bottom", member(&CReportGenerator::BuildShellBottomStressesTable));
    section(Word(39) && shells, "Shell Principal Stresses", member(&CReportGenerator::BuildShellPrincipalStressesTable));
    // The same option word also governs the nodal resultants of bricks at the end of the list; the
    // element type decides which of the two appear.
    section(Word(48) && shells, "Shell Nodal Resultants", member(&CReportGenerator::BuildShellNodalResultantsTable));
    section(Word(40) && shells && !m.Shell4Springs.empty(), "Surface Spring Reactions",
            free(BuildSurfaceSpringReactionsTable));
    section(Word(41) && bricks, "Brick Stresses", member(&CReportGenerator::BuildBrickStressesTable));
    section(Word(42) && bricks, "Brick Principal Stresses", member(&CReportGenerator::BuildBrickPrincipalStressesTable));
    section(Word(48) && bricks, "Brick Nodal Resultants", member(&CReportGenerator::BuildBrickNodalResultantsTable));
}

void CReportGenerator::WriteModalResultSections(CReportDocumentLayer& layer)
{
    const CpqStruct& m = Model();
    // Modes are counted from 0 in the lists and from 1 in the headings. The period is 2 pi over
    // the root of the eigenvalue: 39.4784 for the first mode gives "Mode-1: (Period=1 sec)". A
    // negative eigenvalue has no real root, so its period is not a number.
    auto modeHeading = [](std::size_t i, double eigenvalue) {
        return PrintfText("Mode-%d: (Period=%.4g sec)", static_cast<int>(i + 1), ModePeriod(eigenvalue));
    };
    if (!m.EigenResults.empty()) {
        if (Word(43)) {
            ReportTable table = BuildEigenvaluesTable();
            layer.WriteHeading1("Eigenvalues");
            layer.WriteTable(table);
        }
        if (Word(44))
            for (std::size_t i = 0; i < m.EigenResults.size(); ++i) {
                // The table is built before its heading is written. If a node cannot be found and
                // the builder throws, no heading is left without its table.
                ReportTable table = BuildModeShapeTable(static_cast<int>(i));
                layer.WriteHeading2(modeHeading(i, m.EigenResults[i].Eigenvalue));
                layer.WriteTable(table);
            }
    }
    // One option word covers the participation factors, the modal displacements and the inertial
    // forces. Returning is enough, as nothing else follows them.
    if (m.ResponseSpectrumResults.empty() || !Word(45)) return;
    {
        ReportTable table = BuildModeParticipationTable();
        layer.WriteHeading1("Mode Participation Factors");
        layer.WriteTable(table);
    }
    // Directions form the outer loop and modes the inner one. With 2 modes, each call writes 3
    // main headings and 6 tables: SX with modes 1 and 2, then SY, then SZ.
    auto perMode = [&](const char* title, ReportTable (CReportGenerator::*build)(int, int) const) {
        for (int d = 0; d < 3; ++d) {
            layer.WriteHeading1(PrintfText("%s (%s)", title, Directions[d]));
            for (std::size_t i = 0; i < m.ResponseSpectrumResults.size(); ++i) {
                layer.WriteHeading2(modeHeading(i, m.ResponseSpectrumResults[i].Eigenvalue));
                layer.WriteTable((this->*build)(static_cast<int>(i), d));
            }
        }
    };
    perMode("Modal Displacements", &CReportGenerator::BuildModalDisplacementsTable);
    perMode("Modal Inertial Forces", &CReportGenerator::BuildModalInertialForcesTable);
}
