#pragma once
// The one deletion behind Edit > Delete..., Edit > Delete All Selected... and the assign tool's
// deletion mode: the selected entities go together with the dependents the 21 choices name
// (in the order of CDeleteDlg), loads "displayed" meaning those of the load cases and kinds
// the view shows. The steps run in a fixed order over the lists, each linear in their size.
//
// Failures: a step that throws leaves the model exactly as it was before the deletion, with a
// history line; nothing is announced then.
#include <functional>

#include "libs/zelTrelvoDlgs/CDeleteDlg.h"

class CpqStruct;
class CMainDoc;
class CMainView;
struct ViewSetting;

enum DeleteChoiceIndex {
    DELETE_NODES = 0,
    DELETE_SUPPORTS = 1,
    DELETE_NODAL_SPRINGS = 2,
    DELETE_NODAL_LOADS = 3,
    DELETE_NODAL_MASSES = 4,
    DELETE_MEMBERS = 5,
    DELETE_POINT_LOADS = 6,
    DELETE_LINE_LOADS = 7,
    DELETE_MEMBER_THERMAL_LOADS = 8,
    DELETE_RELEASES = 9,
    DELETE_LINE_SPRINGS = 10,
    DELETE_SHELLS = 11,
    DELETE_SURFACE_LOADS = 12,
    DELETE_SHELL4_THERMAL_LOADS = 13,
    DELETE_SURFACE_SPRINGS = 14,
    DELETE_BRICKS = 15,
    DELETE_BRICK_THERMAL_LOADS = 16,
    DELETE_AREA_LOADS = 17,
    DELETE_DIAPHRAGMS = 18,
    DELETE_CONSTRAINTS = 19,
    DELETE_COUPLED_SPRINGS = 20,
};

// Steps 1 to 19 and the clearing of the selection, on the model alone. `afterStep(k)` runs
// after step k (1..19) when given.
void DeleteSelectedRecords(CpqStruct& model, const ViewSetting& shown, const int choices[DeleteChoiceCount],
                           const std::function<void(int step)>& afterStep = {});

// The deletion inside the editing frame, announced with -1 when it finished. True then.
bool DeleteSelectionWithChoices(CMainDoc& doc, const ViewSetting& shown, const int choices[DeleteChoiceCount],
                                const std::function<void(int step)>& afterStep = {});

// Edit > Delete (ask: CDeleteDlg, deleting on OK only) and Delete All Selected (all choices).
void DeleteSelection(CMainView& view, bool askUser);
