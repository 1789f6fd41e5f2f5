#pragma once
// The assign tool of a model view: the fourteen assign dialogs, kept for the view's lifetime so
// that each reopens with its last input, and the appliers that write a dialog's input into
// the selected entities' records. While the view's MouseMode is 16 to 29 every click or box
// picks entities of the mode's kinds and runs the mode's applier on them.
//
// The dialogs are members in their fixed order (supports to plate design), so they are made
// in that order with the view and destroyed in the reverse order.
//
// Failures: the appliers change nothing when their load case or criteria index is not valid
// (the load appliers say so in the command history); a failed rigid-offset step is put back
// and the remaining steps run; a failed deletion leaves the model as it was.
#include "framework/core/WinTypes.h"
#include "libs/zelTools/pqRecords.h"
#include "libs/zelTrelvoDlgs/AssignDialogs.h"

class CMainDoc;
class CMainView;

// Entity kinds of a pick.
constexpr int PICK_KIND_NODES = 0x1;
constexpr int PICK_KIND_BEAMS = 0x2;
constexpr int PICK_KIND_SHELL3S = 0x4;
constexpr int PICK_KIND_SHELL4S = 0x8;
constexpr int PICK_KIND_BRICKS = 0x10;
// A pick's result: this plus the kinds that received a selection; 0 when nothing was picked.
constexpr int PICK_RESULT_BASE = 0x40000;

// The assign modes of the view.
constexpr int MOUSE_MODE_FIRST_ASSIGN = 16;
constexpr int MOUSE_MODE_LAST_ASSIGN = 29;

class AssignTool {
public:
    CAssignSuptDlg SupportDlg;
    CAssignSpringDlg SpringDlg;
    CAssignMemberPropertiesDlg MemberPropertiesDlg;
    CAssignShellPropertiesDlg ShellPropertiesDlg;
    CAssignNodalLoadDlg NodalLoadDlg;
    CAssignNodalMassDlg NodalMassDlg;
    CAssignPtLoadDlg PointLoadDlg;
    CAssignLnLoadDlg LineLoadDlg;
    CAssignSurfaceLoadDlg SurfaceLoadDlg;
    CAssignDeleteDlg DeleteDlg;
    CAssignSteelMemberDesignPropertiesDlg SteelDesignDlg;
    CAssignConcreteBeamDesignPropertiesDlg ConcreteBeamDlg;
    CAssignConcreteColumnDesignPropertiesDlg ConcreteColumnDlg;
    CAssignConcretePlateDesignPropertiesDlg ConcretePlateDlg;

    AssignTool();

    // A click at `point` (client coordinates) in `mode`: the pick of the mode's kinds and, when
    // it caught anything, the mode's applier. The pick's result; 0 for a mode that is not an
    // assign mode.
    int ApplyByPick(CMainDoc& doc, CMainView& view, CPoint point, int mode);
    // Clears the selection, then selects what a box (wider or higher than 10 pixels) or a
    // point pick at `point` catches of the kinds in `kinds`; writes the selection counts.
    int PickForAssign(CMainDoc& doc, CMainView& view, CPoint point, int kinds);
    // "<n> nodes selected; <n> beams selected; ..." or "No relevant objects are selected."
    static void ReportSelectionCounts(CMainDoc& doc);

    // The appliers, on the records marked RECORD_SELECTED.
    void AssignSupports(CMainDoc& doc);
    void AssignSprings(CMainDoc& doc);
    void AssignMemberProperties(CMainDoc& doc);
    void AssignShellProperties(CMainDoc& doc);
    void AssignNodalLoads(CMainDoc& doc);
    void AssignNodalMasses(CMainDoc& doc);
    void AssignPointLoads(CMainDoc& doc);
    void AssignLineLoads(CMainDoc& doc);
    void AssignSurfaceLoads(CMainDoc& doc);
    void AssignDeletion(CMainDoc& doc, CMainView& view);
    void AssignSteelDesignProperties(CMainDoc& doc);
    void AssignConcreteBeamDesign(CMainDoc& doc);
    void AssignConcreteColumnDesign(CMainDoc& doc);
    void AssignConcretePlateDesign(CMainDoc& doc);

private:
    void AssignBeamConcreteDesign(CMainDoc& doc, char kind, int criteriaCount, int criteriaIndex, int criteriaId,
                                  int useExclusion, int exclusion, int useCracking, double cracking);
};

// Drops the releases that release nothing; the rest sorted by member id.
void PruneEmptyReleases(IdSortedRecordVector<pqRels>& releases);

// Degrees as the program stores angles.
constexpr double DegreesToRadians = 0.017453293;
