#pragma once
// The structural model: every record list, the unit record, the settings blocks, the results
// and the operations on the model as a whole (unit conversion, merge, repair, renumbering,
// result clearing, the analysis entry points).
//
// Values are stored in the model's current units (Units); ConvertUnits moves the whole model
// to other units, using the one field-to-unit-slot table of pqUnitTable.h, which the solver
// uses as well to bring the model into consistent units.
//
// Failures: pqException, a text for the user. The analysis entry points throw it for a model
// the solver refuses or a run that fails (the solver's own errors become its text); renumbering
// throws it before anything changes when the new numbers are invalid or collide.
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "libs/zelFEM/pqModelFingerprint.h"
#include "libs/zelFEM/pqModelSettings.h"
#include "libs/zelFEM/pqUnit.h"
#include "libs/zelRC/RebarDatabase.h"
#include "libs/zelTools/pqRecords.h"
#include "libs/zelTools/pqText.h"

// What Merge did: the ids that were removed and the ids that replaced them.
struct pqMergedInfo {
    std::vector<std::pair<int32_t, int32_t>> MergedNodes;  // (removed, kept)
    std::vector<int32_t> RemovedBeams;
    std::vector<int32_t> RemovedShell3s;
    std::vector<int32_t> RemovedShell4s;
    std::vector<int32_t> RemovedBricks;
};

// Receiver of the solver's progress and message lines (the solver message window).
class ISolverMessageSink {
public:
    virtual ~ISolverMessageSink() = default;
    virtual void ShowMessage(const std::string& text, const std::string& tail) = 0;
};

// One member to cut for CpqStruct::SplitBeams: at the interior fractions of its own length, in
// increasing order. AtNodes empty makes a new node at each cut; otherwise it names the existing
// node that ends the pieces at each cut, one per fraction.
struct pqBeamCut {
    int32_t Member = 0;
    std::vector<double> Fractions;
    std::vector<int32_t> AtNodes;
};

// What SplitBeams made of one member: its pieces in order along it (the first is the member
// itself) and the nodes it made.
struct pqBeamPieces {
    int32_t Member = 0;
    std::vector<int32_t> Pieces;
    std::vector<int32_t> NewNodes;
};

class CpqInputSnapshot;

class CpqStruct {
public:
    CpqStruct();
    virtual ~CpqStruct();

    CpqStruct(const CpqStruct&) = delete;
    CpqStruct& operator=(const CpqStruct&) = delete;

    // --- virtual hooks, in slot order -------------------------------------------------------
    // True when the model holds no node, element or mesh point or region: nothing drawn yet.
    virtual bool IsEmptyDocument() const;
    // Called after the load-case list changed; keeps CaseLoads one per load case.
    virtual void OnLoadCasesChanged();
    // Called after the load-combination list changed; keeps CombinationResults one per
    // combination.
    virtual void OnLoadCombinationsChanged();

    // --- geometry -----------------------------------------------------------------------------
    IdSortedRecordVector<pqNd> Nodes;
    IdSortedRecordVector<pqBm> Beams;
    IdSortedRecordVector<pqShell3> Shell3s;
    IdSortedRecordVector<pqShell4> Shell4s;
    IdSortedRecordVector<pqBrick> Bricks;

    // --- properties and design criteria (referred to by 1-based position) ---------------------
    IdSortedRecordVector<pqMat> Materials;
    IdSortedRecordVector<pqSect> Sections;
    IdSortedRecordVector<pqThick> Thicknesses;
    IdSortedRecordVector<pqLevel> Levels;
    IdSortedRecordVector<pqBmRcCrit> BeamRcCriteria;
    IdSortedRecordVector<pqColRcCrit> ColumnRcCriteria;
    IdSortedRecordVector<pqPlateRcCrit> PlateRcCriteria;
    IdSortedRecordVector<pqSteelCrit> SteelCriteria;
    // Steel section names the design may choose from, keyed without regard to case.
    std::map<std::string, std::string, pqLessNoCase> SteelSectionPool;

    // --- boundary conditions ---------------------------------------------------------------
    IdSortedRecordVector<pqSupt> Supports;
    IdSortedRecordVector<pqSpring> NodalSprings;
    IdSortedRecordVector<pqCoupledSpring> CoupledSprings;
    IdSortedRecordVector<pqSpring> LineSprings;
    IdSortedRecordVector<pqSpring> Shell3Springs;
    IdSortedRecordVector<pqSpring> Shell4Springs;
    IdSortedRecordVector<pqRels> Releases;
    IdSortedRecordVector<pqDiaphragm> Diaphragms;
    IdSortedRecordVector<pqMultiDofConstraint> MultiDofConstraints;

    // --- loads ---------------------------------------------------------------------------------
    IdSortedRecordVector<pqLoadCase> LoadCases;
    std::vector<pqCaseLoad> CaseLoads;                 // one per load case, same order
    std::vector<pqLoadComb> LoadCombinations;
    IdSortedRecordVector<pqNdLoad> Masses;             // additional nodal masses
    IdSortedRecordVector<pqNdLoad> CalculatedMasses;   // masses of the last frequency run

    // --- groups and views ------------------------------------------------------------------
    std::vector<pqNamedSelection> GroupList;
    std::vector<pqResultantGroup> ResultantGroupList;
    std::vector<pqNamedView> NamedViews;

    // --- settings ------------------------------------------------------------------------------
    pqUnit Units;
    pqAnalysisOptions AnalysisOptions;
    pqDataOptions DataOptions;
    pqFrequencyOptions FrequencyOptions;
    pqGravitySettings GravitySettings;
    pqConcreteDesignOptions ConcreteDesignOptions;
    pqSteelDesignOptions SteelDesignOptions;
    pqResponseSpectrumSettings ResponseSpectrumSettings;
    pqEnvelopeReport EnvelopeReportSettings;
    std::string GeneralInfoTexts[INFO_TEXT_COUNT];
    pqMesh MeshModel;                                  // the auto-mesh model
    pqMeshParameters MeshParameters;

    int32_t CurrentLoadCase = 0;
    int32_t CurrentMaterial = 0;
    int32_t CurrentSection = 0;
    int32_t CurrentThickness = 0;
    int32_t CurrentRcCriteria[3] = {0, 0, 0};          // beam, column, plate
    int32_t CurrentSteelCriteria = 0;
    int32_t ModelLocked = 0;
    int32_t VerticalAxis = 0;                          // non-zero: Z is vertical, else Y
    uint32_t GeneralSetting3 = 0;                      // carried for the dialogs and the file
    uint32_t GeneralSetting4 = 0;

    std::string ModelBasePath;                         // model path without extension
    // The steel section table the steel design reads; empty: aisc16.tbl beside the program.
    std::string SteelSectionTablePath;

    // Cleared by every change notification; set by the model after a run so that a run can
    // tell whether the model changed since.
    unsigned char ChangeResetFlag = 0;
    // Non-zero after a run that converted the model to the working units of a default
    // pqUnit; the run driver converts back and clears it.
    unsigned char UnitsConverted = 0;
    // The solver log, opened and closed by the run drivers.
    std::ofstream SolverLog;

    // --- results ---------------------------------------------------------------------------
    std::vector<pqCombResult> CombinationResults;      // one per load combination
    std::vector<pqEigenResult> EigenResults;           // one per mode
    std::vector<pqResponseSpectrumResult> ResponseSpectrumResults;  // one per mode with a period
    // The modal combination of the last static run and its base shears Fx, Fy, Fz; kept in
    // the ".dyn" file after the modes.
    pqCombResult ResponseSpectrumCombinedResult;
    double ResponseSpectrumBaseShear[3] = {0, 0, 0};
    std::vector<pqBmRcResult> BeamRcResults;
    std::vector<pqConcreteSection> ConcreteSections;
    std::vector<P_M_Sect> PMSections;
    IdSortedRecordVector<pqColRcResult> ColumnRcResults;
    std::vector<pqRcShearResult> RcShearResults;
    IdSortedRecordVector<pqPlateRcResult> PlateRcResults;
    std::vector<pqSteelResult> SteelResults;
    // Which state of the model each family above belongs to; cleared with the family.
    pqResultStamps ResultStamps;
    // Wood-Armer moments of the Shell4s over the concrete design combinations (over all
    // when none is marked), one per Shell4 in id order; made after every static run, by the
    // concrete design and after reading static results, never stored.
    IdSortedRecordVector<pqWoodArmerMoment> WoodArmerMoments;
    void CalcRcWoodArmerMoment();
    // Member force envelopes over the concrete design combinations (over all combinations
    // when none is marked), one per member in id order; made after every static run and
    // after reading static results, cleared with them, never stored.
    IdSortedRecordVector<pqMaxBmVMD> BeamRcEnvelopes;
    void CalcRcBeamEnvelop();
    // The envelopes and Wood-Armer moments made again when the concrete design marks of the
    // combinations changed since they were made (the static results they come from stand).
    void RefreshDesignEnvelopes();
    // Member force envelopes of the envelope report over the combinations whose bit is set,
    // one per member in member order (stations as BeamRcEnvelopes); cleared with the static
    // results, never stored.
    IdSortedRecordVector<pqEnvelopeBmVMD> BeamEnvelopVMD;
    void CalcBeamEnvelopVMD(const std::vector<bool>& combinations);
    // The built-in rebar databases; ConcreteDesignOptions.RebarDatabaseIndex picks one.
    std::vector<pqBarDatabase> RebarDatabaseList = BuiltInRebarDatabases();

    // --- whole-model operations ---------------------------------------------------------------
    // Copies the input of another model (lists and settings, not results) and drops this
    // model's results, which no longer match.
    void copy_input(const CpqStruct& other);
    // The same, keeping this model's results: for a caller that knows they still match.
    void CopyInputKeepingResults(const CpqStruct& other);
    // True when the other model's input equals this one's, apart from the selection and
    // freeze marks, which no analysis reads.
    bool HasSameInput(const CpqStruct& other) const;
    // Fills `to` with this model's input. A list of plain records that is byte for byte the
    // one `base` holds (when given) is shared with `base` instead of copied.
    void StoreInput(CpqInputSnapshot& to, const CpqInputSnapshot* base) const;
    // Copies a snapshot's input into this model, keeping this model's results.
    void LoadInputKeepingResults(const CpqInputSnapshot& from);
    // HasSameInput against a snapshot.
    bool HasSameInput(const CpqInputSnapshot& other) const;
    // True when this model's input is the snapshot's byte for byte, the selection and freeze
    // marks included: what a drawing of the input shows.
    bool HasSameInputBytes(const CpqInputSnapshot& other) const;

    // Drops the selection and freeze marks of every record: what no analysis reads.
    void ClearViewMarks();

    void ClearResult();                 // every result
    void ClearStaticResult();
    void ClearFrequencyResult();        // eigen and response-spectrum results, calculated masses
    void ClearConcreteResult();
    void ClearSteelResult();
    void ClearResponseSpectrumResult();

    // Whether the model holds results of the family; their clearing call.
    bool HasResults(pqResultFamily family) const;
    void ClearResults(pqResultFamily family);
    // The one rule of which results stand: results stand exactly while the input they were
    // computed from stands. Each family whose stamp is not the fingerprint of what its run reads
    // of the model now (AnalysisInputFingerprint.h), or that holds results without a stamp, is
    // cleared, in the order of pqResultFamilies, so that a family built on one cleared goes too.
    // Returns the families cleared (pqResultFamilyBit). The document calls it after every
    // change and command (a design reads only results the document let stand).
    unsigned ClearStaleResults();
    // Puts the units `to` in place of the model's: every value converts (ConvertUnits). The
    // static, frequency and spectrum results that were the model's convert with it and stay
    // the model's, where `to` converts the results of every quantity whose unit changes (its
    // UnitOptions); otherwise every result goes. A change of the options or precisions alone
    // keeps them. Design results, which hold their values in the units they were designed in,
    // go whenever a unit changes.
    void ChangeUnits(const pqUnit& to);

    bool HasStaticSolution() const;     // the first combination holds nodal displacements
    bool EigenSolution() const { return !EigenResults.empty(); }  // a frequency run's modes are there
    bool HasResponseSpectrumLoadCombination() const;
    // True when the modal combination holds displacements.
    bool GetResponseSpectrumResults() const;
    // The degrees of freedom (x, y, z, rx, ry, rz) that the model type suppresses, found anew
    // by FindSuppressedDofs whenever the model type or the vertical axis changed.
    bool SuppressedDofs[6] = {false, false, false, false, false, false};
    void FindSuppressedDofs();
    bool HasAreaLoads() const;

    // The nodes a plane diaphragm ties, as the analysis finds them: 'axis' its normal (0 x,
    // 1 y, 2 z), 'reference' its first node. A generic diaphragm gives its own nodes and axis
    // -1; one without any existing node gives no nodes.
    void GetRegularDiaphragmNodes(std::vector<pqNd>& nodes, pqNd& reference, int& axis,
                                  const pqDiaphragm& diaphragm) const;

    // Converts every stored value from the units of `from` to those of `to`. Units is left
    // alone: a caller that changes the model's units assigns it, and a run that converts to
    // working units keeps it (and sets UnitsConverted) so that the driver can convert back.
    // Results are converted for the quantities whose slot has a non-zero flag in
    // to.UnitOptions; the caller clears the others. Design results never convert.
    void ConvertUnits(const pqUnit& from, const pqUnit& to);

    // (0, 0) clears every selection mark, (1, 0) selects every node, element and attribute
    // record that is not frozen, (1, 1) inverts the marks of those records.
    void SelectAll(int select, int flip);

    // Each record of the list takes its RenumberTarget as id; every reference to the old id
    // is rewritten and the affected lists are sorted by id again. Throws pqException when
    // the targets are not unique or not positive, leaving the model unchanged.
    void RenumberNodes();
    void RenumberBeams();
    void RenumberShells();
    void RenumberBricks();

    // Merges nodes that lie within DataOptions.ModelTolerance of each other into the lowest
    // id, rewrites every reference, then removes elements that became degenerate or that
    // duplicate another element of the same kind on the same nodes. `detail` non-zero fills
    // the returned lists; zero leaves them empty.
    pqMergedInfo Merge(int detail);

    // Leaves the model consistent after an interrupted edit or run (see CpqStructRepair.cpp).
    void RepaireData();

    // --- clean-up (CpqStructCleanup.cpp) -------------------------------------------------------
    // Removes every node that no member, Shell3, Shell4 or brick uses (supports, loads and
    // springs only do not count), then repairs the model so that what hung on them goes too.
    // Returns the removed ids in id order.
    std::vector<int32_t> RemoveOrphanedNodes();
    // Flips the node order of the selected elements: members N2 N1, Shell3s N3 N2 N1, Shell4s
    // N4 N3 N2 N1, bricks N5..N8 N1..N4. Loads and releases keep their codes, so a release
    // then acts at the other physical end.
    void ReverseNodeOrder();
    // Every point, line and surface load given in local axes becomes one global load per
    // non-zero component of its local direction, at the same positions (LocalLoadConversion.cpp).
    // The axes are those the analysis uses. Projected and global loads stay. Throws pqException
    // for a loaded element whose axes are undefined (a missing node, no length, no area), before
    // changing anything.
    void ConvertAllLocalLoadsToGlobalLoads();

    // --- member splitting (CpqStructSplit.cpp) ---------------------------------------------
    // Cuts each listed member into pieces. The first piece keeps the id and every field; the
    // others copy the fields and take ids after the last member, in the order of the cuts, and
    // new nodes take ids after the last node. The start release stays on the first piece and
    // the end release goes to the last; line springs, thermal loads and group membership go to
    // every piece; a point load moves to the piece that holds it (one at a cut to the later
    // piece), a line load is cut at the piece ends with its values interpolated, both with
    // their distances recomputed for the piece in their own kind (fraction or length).
    // Throws pqException before changing anything for a missing member or node, a member cut
    // twice or of no length, or fractions that are not increasing inside (0, 1).
    std::vector<pqBeamPieces> SplitBeams(const std::vector<pqBeamCut>& cuts);

    // --- non-prismatic members (CpqStructNonPrismatic.cpp) ------------------------------------
    // Cuts every selected member into lengths.size() pieces in the proportions of `lengths`
    // (through SplitBeams), piece i taking the section at list position Sections.size() + 1 + i:
    // the caller appends `sections`, one per length, in order, once the members grew. Fewer
    // than two lengths, or no selected member, change nothing. Throws pqException before
    // changing anything for a length not above 0 or a section count other than the lengths'.
    void NonPrismaticBeam(const std::vector<double>& lengths, const std::vector<pqSect>& sections);
    // --- sweeps (CpqStructSweep.cpp) --------------------------------------------------------
    // Every sweep numbers alike. With W the span of the swept node ids (largest - smallest + 1),
    // the copy of node n at layer k (1..m) is n + nodeOffset + (k - 1) * W, which must lie above
    // every existing node id; ids stay in order with their gaps. New elements take consecutive
    // ids from `firstId`, layer by layer and in the order of the given elements within a layer.
    // The element offset the callers pass numbers nothing: no copy of a swept element is made.
    // Each throws pqException before changing anything for steps that are not positive finite
    // numbers, new ids at or below existing ones or past 2^31 - 1, more than MaxSweepEntities
    // new nodes and elements, or an element node missing from `nodes`.
    static constexpr long long MaxSweepEntities = 2000000;
    // Layers at the running sums of `steps` along `direction` (a unit vector); members between
    // layers k - 1 and k, each node in list order, of the current material and section.
    void ExtrudeNodes(const std::vector<pqNd>& nodes, const std::vector<double>& steps, const double direction[3],
                      int32_t nodeOffset, int32_t firstBeamId);
    // Per member and layer the Shell4 (a(k-1), b(k-1), b(k), a(k)) of the member's material and
    // the current thickness.
    void ExtrudeBeams(const std::vector<pqNd>& nodes, const std::vector<pqBm>& beams, const std::vector<double>& steps,
                      const double direction[3], int32_t nodeOffset, int32_t beamOffset, int32_t firstShell4Id);
    // Per Shell4 and layer a brick of the shell's material: its four nodes at layer k - 1, then
    // at layer k, turned where needed so that the brick's volume is positive.
    void ExtrudeShell4s(const std::vector<pqNd>& nodes, const std::vector<pqShell4>& shells,
                        const std::vector<double>& steps, const double direction[3], int32_t nodeOffset,
                        int32_t shellOffset, int32_t firstBrickId);
    // Revolves about the global axis `axis` (0 X, 1 Y, 2 Z through the origin) by `sweep` degrees
    // (right-handed, magnitude at most 360) in round(|sweep| / segment) equal segments (at least
    // 1, at most 3600), layer k at k segments. A full turn closes on the source nodes instead of
    // making a last layer on them. A node within ModelTolerance of the axis is its own image and
    // gets no copies (its ids stay unused). RevolveBeams makes per member and segment the Shell4
    // (a(k-1), b(k-1), b(k), a(k)) of the member's material and the current thickness; a member
    // with one end on the axis gives Shell3s instead, numbered after the last Shell3, and one
    // along the axis gives nothing. RevolveShell4s makes bricks as ExtrudeShell4s and refuses
    // a Shell4 that touches the axis, naming it.
    void RevolveBeams(const std::vector<pqNd>& nodes, const std::vector<pqBm>& beams, double sweep, double segment,
                      int32_t axis, int32_t nodeOffset, int32_t beamOffset, int32_t firstShell4Id);
    void RevolveShell4s(const std::vector<pqNd>& nodes, const std::vector<pqShell4>& shells, double sweep,
                        double segment, int32_t axis, int32_t nodeOffset, int32_t shellOffset, int32_t firstBrickId);
    // The number of segments a revolve makes; pqException for a sweep of 0 or beyond +-360, a
    // segment of 0 or less, or more than 3600 segments.
    static int RevolveSegments(double sweep, double segment);

    // Splits every selected member at the nodes that lie within ModelTolerance of its line and
    // farther than that from both its ends, pieces in order along the member (SplitBeams).
    // Returns the ids of the new members.
    std::vector<int32_t> ExplodeSelectedBeamsAtNodes();

    // --- rigid member offsets (RigidLink.cpp) -------------------------------------------------
    // Appends the section "RIGID_LINK" unless a section of that name (any case) exists: each
    // property 1000 times the largest of the other sections, or 1000 times a new section's
    // defaults in model units when there are none. True when it was appended now.
    bool SafeCreateRigidLinkSection();
    // The "RIGID_LINK" section; pqException when there is none.
    pqSect GetRigidLinkSection() const;
    // Splits every selected member at `offsetI` from its first node and `offsetJ` from its
    // second (lengths; 0: no piece at that end) into up to three members. The end pieces are
    // new members (and new nodes) of section `sectionId`, without self-weight; the middle piece
    // keeps the member's id, properties, releases, springs and thermal loads. Point loads move
    // to the piece holding their position, line loads are cut at the piece ends. Throws
    // pqException before changing anything when an offset is negative or the two reach a
    // selected member's length.
    void CreateBeamRigidOffset(double offsetI, double offsetJ, int32_t sectionId);

    // --- Split Members (CpqStructExplode.cpp) ---------------------------------------------------
    // Splits every selected member: into `count` equal pieces when count is positive, else at
    // the distances of `positions` from its first node (lengths in model units; order and
    // repeats do not matter). A position not inside the member (within the model tolerance of
    // an end or beyond) is passed over for that member. The pieces are made by SplitBeams.
    // Returns how many positions were passed over, counted per member.
    int ExplodeBeam(const std::vector<double>& positions, int count);

    // --- nodes at member crossings (CpqStructIntersections.cpp) ----------------------------
    // A node where two of the given members pass within DataOptions.ModelTolerance of each
    // other: at the midpoint of their closest points, inside both members (not at an end) and
    // where no node lies yet. Parallel members never cross. The nodes get ids after the last
    // node and are appended to Nodes; returns them. Candidate pairs come from a uniform grid
    // over the members' boxes, so the cost stays near-linear in the number of members.
    std::vector<pqNd> InsertNodesAtBeamIntersectionsForBeams(const std::vector<pqBm>& members);

    // --- analysis entry points (the solver implements them) ---------------------------------
    int ExecuteStatic();
    int ExecuteFrequency(bool forMassTable);
    // After a frequency run: each mode's modal displacements and inertia forces for the
    // spectra of the response spectrum settings, which the next static run combines. Throws
    // pqException for missing eigen results or an invalid spectrum, changing nothing.
    void ConvertInertiaForces();
    int ExecuteConcreteDesign();
    int ExecuteSteelDesign();

    // --- solver messages -------------------------------------------------------------------
    void ClearCounterString();
    int GetSolver() const;                       // AnalysisOptions.SolverType
    int GetNumberOfCPUs() const;
    void set_solver_wnds(ISolverMessageSink* sink);
    void list_msg(const std::string& text, const std::string& tail);
    // Installed by the static and frequency drivers when GetSolver() is 2.
    std::function<void(int percent, const std::string& text)> ProgressCallback;

protected:
    ISolverMessageSink* m_solverSink = nullptr;
    std::string m_counterString;

private:
    // The combinations the envelopes were made over.
    std::vector<size_t> m_envelopeCombinations;
};
