#include "commands/AttributeDataCommands.h"

#include "commands/CommandEntries.h"
#include "commands/EditCommandFrame.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "libs/zelTrelvoDlgs/AttributeDataDlgs.h"

namespace {

// The colour table's entry for the alternate rows of spreadsheet-style tables.
constexpr int SpreadsheetAlternateBackground = 48;

// The list-family hints of these tables.
constexpr int SupportHint = 0x800;
constexpr int ReleaseHint = 0x1000;
constexpr int SpringHint = 0x2000;

void FillTableInputs(CDataTableDlg& dialog, CMainDoc& document)
{
    dialog.UnitIds = document.Units.UnitIds;
    dialog.AlternateColor = document.ColorTable[SpreadsheetAlternateBackground];
    dialog.ModelLocked = document.ModelLocked;
}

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
            d.Members = &document.Beams;
            d.Releases = &document.Releases;
        },
        [](CMomentReleasesDataDlg&) {}, ModelChange::Model, ReleaseHint);
}

std::vector<CommandMap::Entry> AttributeDataCommandEntries()
{
    return {
        DocumentCommandEntry<&OnSupportData>(ID_SUPPORTDATA),
        DocumentCommandEntry<&OnNodalSpringData>(ID_NODALSPRINGDATA),
        DocumentCommandEntry<&OnLineSpringData>(ID_LINESPRINGDATA),
        DocumentCommandEntry<&OnSurfaceSpringData>(ID_SURFACESPRINGDATA),
        DocumentCommandEntry<&OnReleaseData>(ID_RELEASEDATA),
    };
}
