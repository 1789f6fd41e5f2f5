#pragma once

#include "docwriter/Document.h"
#include "docwriter/DocumentBuilder.h"
#include "reportgen/ReportDocumentLayer.h"
#include "reportgen/ReportGenerator.h"
#include "reportgen/ReportTypes.h"
#include "libs/zelTools/pqRecords.h"

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CReportGenerator : public IReportGenerator {
public:
    CReportGenerator();
    virtual ~CReportGenerator();

    void SetReportData(const ReportSettings& settings) override;
    bool Generate() override;

    // For tests: the document being written, and the clock of the "Date & Time" row.
    const dw::Document& GetDocument() const { return *document_; }
    void SetClock(std::function<std::time_t()> clock) { clock_ = std::move(clock); }

    // Model settings and properties.
    ReportKeyValueTable BuildGeneralInfoRows() const;
    ReportKeyValueTable BuildModelSettingsRows() const;
    ReportKeyValueTable BuildUnitsRows() const;
    ReportTable BuildMaterialsTable() const;
    ReportTable BuildSectionsTable() const;
    ReportTable BuildThicknessesTable() const;
    ReportTable BuildMemberStiffnessFactorsTable() const;
    ReportTable BuildShellStiffnessFactorsTable() const;
    ReportTable BuildLoadCasesTable() const;

    // Geometry and boundary conditions.
    ReportTable BuildNodesTable() const;
    ReportTable BuildMembersTable() const;
    ReportTable BuildBricksTable() const;
    ReportTable BuildSupportsTable() const;
    ReportTable BuildNodalSpringsTable() const;
    ReportTable BuildCoupledSpringsTable() const;
    ReportTable BuildLineSpringsTable() const;
    ReportTable BuildSurfaceSpringsTable() const;
    ReportTable BuildMomentReleasesTable() const;
    ReportTable BuildDiaphragmsTable() const;
    ReportTable BuildMultiDofConstraintsTable() const;

    // Loads of one load case, and the model's nodal masses.
    ReportTable BuildNodalLoadsTable(const IdSortedRecordVector<pqNdLoad>& loads) const;
    ReportTable BuildPointLoadsTable(const IdSortedRecordVector<pqPtLoad>& loads) const;
    ReportTable BuildLineLoadsTable(const IdSortedRecordVector<pqLnLoad>& loads) const;
    ReportTable BuildSurfaceLoadsTable(const IdSortedRecordVector<pqShellLoad>& loads) const;
    ReportTable BuildAreaLoadsTable(const IdSortedRecordVector<pqAreaload>& loads) const;
    ReportTable BuildNodalMassesTable(const IdSortedRecordVector<pqNdLoad>& masses) const;
    ReportTable BuildTemperatureLoadsTable(const IdSortedRecordVector<pqThermalLoad>& loads,
                                           const std::string& kind) const;
    // Writes its own headings: one table per reported load case with loads of the kind.
    template <class Element>
    void BuildThermalLoadsTable(CReportDocumentLayer& layer, const std::string& kind, const std::string& title,
                                const IdSortedRecordVector<Element>& elements, bool selectedOnly);

    // Static results of one load combination.
    ReportTable BuildSpringReactionsTable(const std::vector<pqResult6Val>& reactions) const;
    ReportTable BuildMemberEndForcesTable(int combination) const;
    ReportTable BuildMemberSegmentalForcesTable(int combination) const;
    ReportTable BuildMemberSegmentalDeflectionsTable(int combination) const;
    ReportTable BuildShellBendingTable(int combination) const;
    ReportTable BuildShellBendingPrincipalTable(int combination) const;
    ReportTable BuildShellMembraneTable(int combination) const;
    ReportTable BuildShellStressesTable(int combination, int surface) const;
    ReportTable BuildShellTopStressesTable(int combination) const { return BuildShellStressesTable(combination, 0); }
    ReportTable BuildShellBottomStressesTable(int combination) const { return BuildShellStressesTable(combination, 1); }
    ReportTable BuildShellPrincipalStressesTable(int combination) const;
    ReportTable BuildShellNodalResultantsTable(int combination) const;
    ReportTable BuildBrickStressesTable(int combination) const;
    ReportTable BuildBrickPrincipalStressesTable(int combination) const;
    ReportTable BuildBrickNodalResultantsTable(int combination) const;

    // Modal results.
    ReportTable BuildEigenvaluesTable() const;
    ReportTable BuildModeShapeTable(int mode) const;
    ReportTable BuildModeParticipationTable() const;
    ReportTable BuildModalDisplacementsTable(int mode, int direction) const;
    ReportTable BuildModalInertialForcesTable(int mode, int direction) const;

    // The Jacobi solver gave up on a brick stress: the user is told once per report, every
    // case goes to the model's message output.
    void ReportJacobiFailure(int brick, int location) const;

    const CpqStruct& Model() const { return *settings_.model; }
    std::string Number(double value, int slot) const;
    std::string Unit(int slot) const;
    bool SelectedOnly() const { return settings_.options.Words[REPORT_SELECTED_ONLY] != 0; }

private:
    bool ConfirmOutputFile();
    void WriteContents(CReportDocumentLayer& layer);
    void WriteBody(CReportDocumentLayer& layer);
    void WriteInputSections(CReportDocumentLayer& layer);
    void WriteGeometrySections(CReportDocumentLayer& layer);
    void WriteLoadSections(CReportDocumentLayer& layer);
    void WriteStaticResultSections(CReportDocumentLayer& layer);
    void WriteModalResultSections(CReportDocumentLayer& layer);
    template <class Load, class Entity, class Build>
    void WriteLoadSection(CReportDocumentLayer& layer, const char* title,
                          IdSortedRecordVector<Load> pqCaseLoad::*list, const IdSortedRecordVector<Entity>* entities,
                          Build build, const std::function<void()>& notes);
    void WriteNote(const std::string& text);
public:
    // The force and moment unit lines under each multi-DOF constraint force table.
    void WriteDofUnitNotes();

private:
    void WriteForceMomentNotes();
    bool Word(int word) const { return settings_.options.Words[word] != 0; }
    void WritePageNumbers();
    bool Save();
    // The web page goes to its file as it is built; false (and a message) when it cannot be written.
    bool StreamWebPage();
    // "Error saving <path>: <why>" in the log and in a box.
    void SaveFailed(const char* why);

    std::unique_ptr<dw::Document> document_;
    std::unique_ptr<dw::DocumentBuilder> builder_;
    ReportSettings settings_;
    bool hasData_ = false;
    ReportFontSizes sizes_;
    std::function<std::time_t()> clock_;
    mutable bool jacobiFailureShown_ = false;
};

ReportTable BuildShellsTable(const CReportGenerator& generator);
ReportTable BuildLoadCombinationsTable(const CReportGenerator& generator);
// A combination marked for P-Delta in a model that allows no P-Delta iteration is analysed
// linearly; the table's P-Delta cell and a note under it say so.
bool PDeltaLeftOut(const CpqStruct& model, const pqLoadComb& combination);
bool AnyPDeltaLeftOut(const CpqStruct& model);
inline constexpr const char* kPDeltaLeftOutMark = "Linear **";
inline constexpr const char* kPDeltaLeftOutNote =
    "** Marked for P-Delta but analysed linearly: the analysis options allow no P-Delta iteration "
    "(Maximum Nonlinear Iterations 0)";
ReportTable BuildDesignLoadCombinationsTable(const CReportGenerator& generator);

// Nodal results of one load combination.
ReportTable BuildNodalDisplacementsTable(const CReportGenerator& generator, int combination);
ReportTable BuildSupportReactionsTable(const CReportGenerator& generator, int combination);
ReportTable BuildConstraintForcesTable(const CReportGenerator& generator, int combination);
ReportTable BuildNodalSpringReactionsTable(const CReportGenerator& generator, int combination);
ReportTable BuildCoupledSpringReactionsTable(const CReportGenerator& generator, int combination);
ReportTable BuildLineSpringReactionsTable(const CReportGenerator& generator, int combination);
ReportTable BuildSurfaceSpringReactionsTable(const CReportGenerator& generator, int combination);

// 2 pi / sqrt(eigenvalue), the period of a mode in the tables and the headings; "nan" (never
// "-nan") for a negative eigenvalue.
double ModePeriod(double eigenvalue);
