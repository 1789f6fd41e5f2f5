/*
 * Opens the modal tables for a document's supports, springs, releases, diaphragms, constraints,
 * drift nodes and levels, and ties each one to its command id. A handler gives its dialog pointers
 * to the document's own lists, and nothing is copied back here after the dialog closes. Most
 * handlers go through RunDialogCommand, which gets a function to fill the dialog, an empty second
 * function, the kind of change and a hint. Drift nodes and levels run their dialog directly and
 * notify the document only on OK. The hints tell which list family a table belongs to.
 */
#include "commands/AttributeDataCommands.h"

#include "commands/CommandEntries.h"
#include "commands/EditCommandFrame.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "commands/QuietNotification.h"
#include "libs/zelTrelvoDlgs/AttributeDataDlgs.h"
#include "libs/zelTrelvoDlgs/ModelDataDlgs.h"

namespace {

// The colour table's entry for the alternate rows of spreadsheet-style tables.
constexpr int SpreadsheetAlternateBackground = 48;

// The list-family hints of these tables.
constexpr int SupportHint = 0x800;
constexpr int ReleaseHint = 0x1000;
// Shared by the nodal, line and surface spring tables and the coupled spring table.
constexpr int SpringHint = 0x2000;
constexpr int DiaphragmHint = 0x4000;
constexpr int ConstraintHint = 0x8000;
constexpr int DriftNodeHint = 0x1;
// All bits set, so it takes in every family bit above.
constexpr int LevelHint = -1;

// Sets what all these tables have in common. Call it before the table's own inputs, because some
// handlers override a value it has set. SpreadsheetSelectedOnly is left to the callers, since the
// level table does not set it.
void FillTableInputs(CDataTableDlg& dialog, CMainDoc& document)
{
    dialog.UnitIds = document.Units.UnitIds;
    dialog.AlternateColor = document.ColorTable[SpreadsheetAlternateBackground];
    dialog.ModelLocked = document.ModelLocked;
}

// One dialog serves three commands. Kind and Springs have to agree, so both are derived from the
// same argument here.
void RunSpringTable(CMainDoc& document, int kind)
{
    RunDialogCommand<CSpringDataDlg>(
        document,
        [&](CSpringDataDlg& d) {
            FillTableInputs(d, document);
            d.SpreadsheetSelectedOnly = document.DataOptions.SpreadsheetSelectedOnly;
            d.Kind = kind;
            d.Nodes = &document.Nodes;
            d.Members = &document.Beams;
            d.Shell4s = &document.Shell4s;
            // Any kind other than line or surface ends up with the nodal springs, so a new kind
            // needs its own branch here.
            d.Springs = kind == SPRING_KIND_LINE      ? &document.LineSprings
                        : kind == SPRING_KIND_SURFACE ? &document.Shell4Springs
                                                      : &document.NodalSprings;
        },
        [](CSpringDataDlg&) {}, ModelChange::Model, SpringHint);
}

}  // namespace

void OnSupportData(CMainDoc& document)
{
    RunDialogCommand<CSuptDataDlg>(
        document,
        [&](CSuptDataDlg& d) {
            FillTableInputs(d, document);
            d.SpreadsheetSelectedOnly = document.DataOptions.SpreadsheetSelectedOnly;
            d.Nodes = &document.Nodes;
            d.Supports = &document.Supports;
        },
        [](CSuptDataDlg&) {}, ModelChange::Model, SupportHint);
}

void OnNodalSpringData(CMainDoc& document)
{
    RunSpringTable(document, SPRING_KIND_NODAL);
}

void OnLineSpringData(CMainDoc& document)
{
    RunSpringTable(document, SPRING_KIND_LINE);
}

void OnSurfaceSpringData(CMainDoc& document)
{
    RunSpringTable(document, SPRING_KIND_SURFACE);
}

void OnReleaseData(CMainDoc& document)
{
    RunDialogCommand<CMomentReleasesDataDlg>(
        document,
        [&](CMomentReleasesDataDlg& d) {
            FillTableInputs(d, document);
            d.SpreadsheetSelectedOnly = document.DataOptions.SpreadsheetSelectedOnly;
            // Releases belong to members, so this table gets the member list where the support
            // table gets the nodes.
            d.Members = &document.Beams;
            d.Releases = &document.Releases;
        },
        [](CMomentReleasesDataDlg&) {}, ModelChange::Model, ReleaseHint);
}

void OnCoupledSpringData(CMainDoc& document)
{
    RunDialogCommand<CCoupledSpringDataDlg>(
        document,
        [&](CCoupledSpringDataDlg& d) {
            FillTableInputs(d, document);
            d.SpreadsheetSelectedOnly = document.DataOptions.SpreadsheetSelectedOnly;
            d.Nodes = &document.Nodes;
            // Coupled springs have a list and a dialog of their own and so do not go through
            // RunSpringTable.
            d.Springs = &document.CoupledSprings;
        },
        [](CCoupledSpringDataDlg&) {}, ModelChange::Model, SpringHint);
}

void OnDiaphragmData(CMainDoc& document)
{
    RunDialogCommand<CDiaphragmDataDlg>(
        document,
        [&](CDiaphragmDataDlg& d) {
            FillTableInputs(d, document);
            // Has to follow FillTableInputs, which has just pointed UnitIds at the document's
            // units; in the other order the null would be overwritten.
            d.UnitIds = nullptr;
            d.SpreadsheetSelectedOnly = document.DataOptions.SpreadsheetSelectedOnly;
            d.Nodes = &document.Nodes;
            d.Diaphragms = &document.Diaphragms;
        },
        [](CDiaphragmDataDlg&) {}, ModelChange::Model, DiaphragmHint);
}

void OnMultiDofConstraintData(CMainDoc& document)
{
    RunDialogCommand<CMultiDofConstraintDataDlg>(
        document,
        [&](CMultiDofConstraintDataDlg& d) {
            FillTableInputs(d, document);
            // Cleared after the common inputs for the same reason as in the diaphragm table.
            d.UnitIds = nullptr;
            d.SpreadsheetSelectedOnly = document.DataOptions.SpreadsheetSelectedOnly;
            d.Nodes = &document.Nodes;
            d.Constraints = &document.MultiDofConstraints;
        },
        [](CMultiDofConstraintDataDlg&) {}, ModelChange::Model, ConstraintHint);
}

void OnDriftNodeData(CMainDoc& document)
{
    CDriftNodeDataDlg dialog;
    FillTableInputs(dialog, document);
    dialog.SpreadsheetSelectedOnly = document.DataOptions.SpreadsheetSelectedOnly;
    // The node list is the only model data this table gets; there is no separate list of drift
    // nodes to pass.
    dialog.Nodes = &document.Nodes;
    // Cancelling sends no notification. This path does not report ModelChange::Model as the tables
    // run by RunDialogCommand do.
    if (dialog.DoModal() == IDOK)
        NotifyQuietly(document, DriftNodeHint);
}

void OnLevels(CMainDoc& document)
{
    CLevelDlg dialog;
    FillTableInputs(dialog, document);
    dialog.Levels = &document.Levels;
    if (dialog.DoModal() == IDOK)
        NotifyQuietly(document, LevelHint);
}

// Builds a new list on each call. The handler is a template argument, so it is bound to its id at
// compile time; a new table needs a line here as well as its function.
std::vector<CommandMap::Entry> AttributeDataCommandEntries()
{
    return {
        DocumentCommandEntry<&OnSupportData>(ID_SUPPORTDATA),
        DocumentCommandEntry<&OnNodalSpringData>(ID_NODALSPRINGDATA),
        DocumentCommandEntry<&OnLineSpringData>(ID_LINESPRINGDATA),
        DocumentCommandEntry<&OnSurfaceSpringData>(ID_SURFACESPRINGDATA),
        DocumentCommandEntry<&OnReleaseData>(ID_RELEASEDATA),
        DocumentCommandEntry<&OnCoupledSpringData>(ID_CSPRINGDATA),
        DocumentCommandEntry<&OnDiaphragmData>(ID_DIAPHRAGMDATA),
        DocumentCommandEntry<&OnMultiDofConstraintData>(ID_MULTIDOFDATA),
        DocumentCommandEntry<&OnDriftNodeData>(ID_DRIFTNODESDATA),
        DocumentCommandEntry<&OnLevels>(ID_LEVELS),
    };
}
