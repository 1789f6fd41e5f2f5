/*
 * Applies a select operation to nodes and elements chosen by id range, property, orientation,
 * group or coordinate box, and freezes what lies outside a plane or a defined level. Each command
 * asks a dialog for its criteria, lets an engine or SelectByKey change the record flags, and
 * redraws the views with a hint naming the kinds touched. Property, orientation and group commands
 * only redraw, while id, box and freeze commands also mark the document modified through
 * SelectionChanged. The orientation and freeze commands redraw even when nothing matched; the
 * others skip it.
 */
#include "commands/SelectionCommands.h"

#include <algorithm>
#include <cfloat>

#include "commands/CommandEntries.h"
#include "commands/SelectionEngines.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/DialogHost.h"
#include "framework/core/WinApp.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqRecordLookups.h"
#include "libs/zelTools/pqText.h"
#include "libs/zelTrelvoDlgs/SelectionDialogs.h"

namespace {

// View-update hints: the element kinds whose drawing changed.
constexpr int HintNodes = 0x1;
constexpr int HintMembers = 0x2;
constexpr int HintShell3s = 0x4;
constexpr int HintShell4s = 0x8;
constexpr int HintBricks = 0x10;
// A hint joins low bits for the element kinds with one of these family masks, as in
// HintElementFamily | HintMembers = 0x3FC0002. The element family is the node and group families
// together: 0x40000 | 0x3F80000 = 0x3FC0000.
constexpr int HintElementFamily = 0x3FC0000;
constexpr int HintNodeFamily = 0x40000;
constexpr int HintGroupFamily = 0x3F80000;
constexpr int HintEverything = -1;

void SelectionChanged(CMainDoc& document, int hint)
{
    document.SetModifiedFlag(TRUE);
    document.UpdateAllViews(nullptr, hint);
}

// Shared body of the four id commands, which differ in dialog kind, hint and engine. The engine is
// called with first id, last id, step and operation, and returns whether it affected anything; a
// range that hits no record leaves the document unmodified.
template <class Engine>
void SelectById(CMainDoc& document, int kind, int hint, Engine engine)
{
    CSelectByIDsDlg dialog;
    dialog.Kind = kind;
    if (dialog.DoModal() != IDOK)
        return;
    if (engine(dialog.From, dialog.To, dialog.Step, dialog.SelectOperation))
        SelectionChanged(document, hint);
}

void FreezeOutside(CMainDoc& document, const double lower[3], const double upper[3])
{
    FreezeAllOutsideBox(document, lower, upper);
    SelectionChanged(document, HintEverything);
}

// A slab of half-thickness t about c across axis `axis`, unbounded along the others; an axis
// outside 0..2 leaves the whole space.
void FreezeOutsideSlab(CMainDoc& document, int axis, double c)
{
    // The tolerance gives the plane a thickness, so that a node off by rounding still counts as
    // lying on it. For axis 1, c = 3 and a tolerance of 0.01 the box runs from y = 2.99 to 3.01
    // with x and z unbounded.
    const double t = document.DataOptions.ModelTolerance;
    double lower[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
    double upper[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
    if (axis >= 0 && axis < 3) {
        lower[axis] = c - t;
        upper[axis] = c + t;
    }
    FreezeOutside(document, lower, upper);
}

// The plane choice names the axis across it: 0 X-Z (y), 1 Y-Z (x), 2 X-Y (z).
int AxisAcrossPlane(int plane)
{
    switch (plane) {
    case 0: return 1;
    case 1: return 0;
    case 2: return 2;
    // An unknown choice gives -1, which FreezeOutsideSlab turns into a box without limits, so
    // nothing lies outside it.
    default: return -1;
    }
}

// Each item carries the record's own id, so the numbers the dialog returns can be compared
// directly with the section, thickness, material or criterion ids stored in the elements.
template <class Record>
std::vector<std::pair<int32_t, CString>> ItemsOf(const std::vector<Record>& list)
{
    std::vector<std::pair<int32_t, CString>> items;
    for (const Record& r : list)
        items.emplace_back(r.Id, CString(r.Label.c_str()));
    return items;
}

// The chosen items, ascending whatever the dialog returned; empty when not accepted.
bool ChooseProperties(int kind, std::vector<std::pair<int32_t, CString>> items, std::vector<int32_t>& chosen,
                      int& operation)
{
    CSelectByPropertiesDlg dialog;
    dialog.Kind = kind;
    dialog.Items = std::move(items);
    if (dialog.DoModal() != IDOK)
        return false;
    chosen = dialog.Chosen;
    // The callers look ids up with binary_search, which gives wrong answers on an unsorted list.
    std::sort(chosen.begin(), chosen.end());
    operation = dialog.SelectOperation;
    return true;
}

// Applies the operation to each record that is not frozen, meets the condition and has a key among
// the chosen ids, which must be sorted. The result tells whether any record matched, not whether
// its flags really changed, so selecting a member that is already selected still causes a redraw.
template <class Record, class Key, class Condition>
bool SelectByKey(std::vector<Record>& list, const std::vector<int32_t>& chosen, int operation, Key key,
                 Condition condition)
{
    bool affected = false;
    for (Record& r : list) {
        if (IsRecordFrozen(r) || !condition(r) || !std::binary_search(chosen.begin(), chosen.end(), key(r)))
            continue;
        ApplyOperationTo(r.Flags, operation);
        affected = true;
    }
    return affected;
}

const auto Always = [](const auto&) { return true; };

// The stored letter is upper-cased first, so 'b' and 'B' name the same design type; the type
// passed in must be upper case.
bool DesignTypeIs(const pqBm& m, char type)
{
    return pqAsciiUpper(m.RcDesignType) == type;
}

// Beam and column criteria are separate lists whose ids may coincide, so the id alone is not
// enough. With criterion 2 chosen for beams, a member with RcCrit 2 but design type 'C' is passed
// over.
void SelectMembersByCriteria(CMainDoc& document, int kind, std::vector<std::pair<int32_t, CString>> items, char type)
{
    std::vector<int32_t> chosen;
    int op = 0;
    if (!ChooseProperties(kind, std::move(items), chosen, op))
        return;
    if (SelectByKey(document.Beams, chosen, op, [](const pqBm& m) { return m.RcCrit; },
                    [type](const pqBm& m) { return DesignTypeIs(m, type); }))
        document.UpdateAllViews(nullptr, HintElementFamily | HintMembers);
}

}  // namespace

void OnSelectBySections(CMainDoc& document)
{
    std::vector<int32_t> chosen;
    int op = 0;
    if (!ChooseProperties(SELECT_PROPERTY_SECTIONS, ItemsOf(document.Sections), chosen, op))
        return;
    if (SelectByKey(document.Beams, chosen, op, [](const pqBm& m) { return m.Sect; }, Always))
        document.UpdateAllViews(nullptr, HintElementFamily | HintMembers);
}

void OnSelectByThicknesses(CMainDoc& document)
{
    std::vector<int32_t> chosen;
    int op = 0;
    if (!ChooseProperties(SELECT_PROPERTY_THICKNESSES, ItemsOf(document.Thicknesses), chosen, op))
        return;
    // The hint doubles as the record of success: each kind adds its bit only if something matched,
    // and zero means there is nothing to redraw.
    int hint = 0;
    if (SelectByKey(document.Shell3s, chosen, op, [](const pqShell3& s) { return s.Thick; }, Always))
        hint |= HintShell3s;
    if (SelectByKey(document.Shell4s, chosen, op, [](const pqShell4& s) { return s.Thick; }, Always))
        hint |= HintShell4s;
    if (hint)
        document.UpdateAllViews(nullptr, HintElementFamily | hint);
}

void OnSelectByMaterials(CMainDoc& document)
{
    std::vector<int32_t> chosen;
    int op = 0;
    if (!ChooseProperties(SELECT_PROPERTY_MATERIALS, ItemsOf(document.Materials), chosen, op))
        return;
    // One generic lambda serves beams, both shell kinds and bricks, as each has a Mat field. The
    // ids are looked up in all four lists, so one material can affect several kinds at once.
    const auto material = [](const auto& e) { return e.Mat; };
    int hint = 0;
    if (SelectByKey(document.Beams, chosen, op, material, Always))
        hint |= HintMembers;
    if (SelectByKey(document.Shell3s, chosen, op, material, Always))
        hint |= HintShell3s;
    if (SelectByKey(document.Shell4s, chosen, op, material, Always))
        hint |= HintShell4s;
    if (SelectByKey(document.Bricks, chosen, op, material, Always))
        hint |= HintBricks;
    if (hint)
        document.UpdateAllViews(nullptr, HintElementFamily | hint);
}

void OnSelectByConcreteBeamCriteria(CMainDoc& document)
{
    SelectMembersByCriteria(document, SELECT_PROPERTY_RC_BEAM, ItemsOf(document.BeamRcCriteria), 'B');
}

void OnSelectByConcreteColumnCriteria(CMainDoc& document)
{
    SelectMembersByCriteria(document, SELECT_PROPERTY_RC_COLUMN, ItemsOf(document.ColumnRcCriteria), 'C');
}

void OnSelectByConcretePlateCriteria(CMainDoc& document)
{
    std::vector<int32_t> chosen;
    int op = 0;
    if (!ChooseProperties(SELECT_PROPERTY_RC_PLATE, ItemsOf(document.PlateRcCriteria), chosen, op))
        return;
    if (SelectByKey(document.Shell4s, chosen, op, [](const pqShell4& s) { return s.PlateRcCrit; }, Always))
        document.UpdateAllViews(nullptr, HintElementFamily | HintShell4s);
}

// Exact equality: a member off the axis by any amount is not along it.
void OnSelectByOrientations(CMainDoc& document)
{
    std::vector<int32_t> chosen;
    int op = 0;
    // No items are passed for orientations; the code below expects the dialog to return 1, 2 or 3
    // for members along x, y or z.
    if (!ChooseProperties(SELECT_PROPERTY_ORIENTATIONS, {}, chosen, op))
        return;
    const auto wants = [&](int32_t o) { return std::binary_search(chosen.begin(), chosen.end(), o); };
    for (pqBm& m : document.Beams) {
        if (IsRecordFrozen(m))
            continue;
        pqNd ends[2];
        // A member whose node lookup throws is skipped, so one bad reference does not stop the
        // command for the rest.
        try {
            FindBeamNodes(ends, document.Nodes, m);
        } catch (const pqException&) {
            continue;
        }
        // A member lies along an axis when its ends agree in the other two coordinates. Ends (0,
        // 3, 0) and (5, 3, 0) share y and z, which is orientation 1. A member whose ends coincide
        // agrees in all three and matches whichever orientation is chosen.
        const bool sameX = ends[0].x == ends[1].x, sameY = ends[0].y == ends[1].y, sameZ = ends[0].z == ends[1].z;
        if ((wants(1) && sameY && sameZ) || (wants(2) && sameX && sameZ) || (wants(3) && sameX && sameY))
            ApplyOperationTo(m.Flags, op);
    }
    document.UpdateAllViews(nullptr, HintElementFamily | HintMembers);
}

// Ids in several chosen groups stay repeated in the merged lists, which the lookup ignores.
void OnSelectByGroups(CMainDoc& document)
{
    std::vector<std::pair<int32_t, CString>> items;
    // Groups are offered by position plus one, so the first is item 1; the loop over the chosen
    // numbers subtracts the one again after checking the range.
    for (size_t g = 0; g < document.GroupList.size(); ++g)
        items.emplace_back(static_cast<int32_t>(g + 1), CString(document.GroupList[g].Name));
    std::vector<int32_t> chosen;
    int op = 0;
    if (!ChooseProperties(SELECT_PROPERTY_GROUPS, std::move(items), chosen, op))
        return;
    // The chosen groups are merged before anything is selected, so a record that belongs to two of
    // them gets the operation once instead of twice.
    pqNamedSelection merged;
    const auto append = [](std::vector<int32_t>& to, const std::vector<int32_t>& from) {
        to.insert(to.end(), from.begin(), from.end());
    };
    for (int32_t g : chosen) {
        if (g < 1 || static_cast<size_t>(g) > document.GroupList.size())
            continue;
        const pqNamedSelection& group = document.GroupList[g - 1];
        append(merged.Nodes, group.Nodes);
        append(merged.Beams, group.Beams);
        append(merged.Shell4s, group.Shell4s);
        append(merged.Bricks, group.Bricks);
    }
    // Appending one sorted group to another breaks the order, so each list is sorted after
    // merging: {1, 5} and {2, 5} become {1, 2, 5, 5}.
    for (auto* ids : {&merged.Nodes, &merged.Beams, &merged.Shell4s, &merged.Bricks})
        std::sort(ids->begin(), ids->end());
    int hint = 0;
    if (SelectNodesByIdList(document.Nodes, merged.Nodes, op))
        hint |= HintNodes;
    if (SelectMembersByIdList(document.Beams, merged.Beams, op))
        hint |= HintMembers;
    if (SelectShell4sByIdList(document.Shell4s, merged.Shell4s, op))
        hint |= HintShell4s;
    if (SelectBricksByIdList(document.Bricks, merged.Bricks, op))
        hint |= HintBricks;
    if (hint)
        document.UpdateAllViews(nullptr, hint | HintGroupFamily);
}

void OnSelectNodesById(CMainDoc& document)
{
    SelectById(document, SELECT_IDS_NODES, HintNodeFamily | HintNodes, [&](int from, int to, int step, int op) {
        return SelectNodesByIdRange(document.Nodes, from, to, step, op);
    });
}

void OnSelectMembersById(CMainDoc& document)
{
    SelectById(document, SELECT_IDS_MEMBERS, HintElementFamily | HintMembers, [&](int from, int to, int step, int op) {
        return SelectBeamsByIdRange(document.Beams, from, to, step, op);
    });
}

void OnSelectShell4sById(CMainDoc& document)
{
    SelectById(document, SELECT_IDS_SHELL4S, HintElementFamily | HintShell4s, [&](int from, int to, int step, int op) {
        return SelectShell4sByIdRange(document.Shell4s, from, to, step, op);
    });
}

void OnSelectBricksById(CMainDoc& document)
{
    SelectById(document, SELECT_IDS_BRICKS, HintElementFamily | HintBricks, [&](int from, int to, int step, int op) {
        return SelectBricksByIdRange(document.Bricks, from, to, step, op);
    });
}

void OnSelectByCoordinates(CMainDoc& document)
{
    CSelect3dDlg dialog;
    dialog.UnitIds = document.Units.UnitIds;
    if (dialog.DoModal() != IDOK)
        return;
    // The corners are passed on as entered; nothing here puts the smaller coordinate first.
    const double first[3] = {dialog.X1, dialog.Y1, dialog.Z1};
    const double second[3] = {dialog.X2, dialog.Y2, dialog.Z2};
    const int op = dialog.SelectOperation;
    int hint = 0;
    // The check box is tested before the call, so an engine runs, and changes flags, only for a
    // kind that was ticked.
    if (dialog.Nodes && SelectNodesInBox(document.Nodes, first, second, op))
        hint |= HintNodes;
    if (dialog.Members && SelectBeamsInBox(document.Nodes, document.Beams, first, second, op))
        hint |= HintMembers;
    // One check box covers both shell kinds. The two tests are separate statements so that a match
    // among the Shell3s does not keep the Shell4s from being searched.
    if (dialog.Shells) {
        if (SelectShell3sInBox(document.Nodes, document.Shell3s, first, second, op))
            hint |= HintShell3s;
        if (SelectShell4sInBox(document.Nodes, document.Shell4s, first, second, op))
            hint |= HintShell4s;
    }
    if (dialog.Bricks && SelectBricksInBox(document.Nodes, document.Bricks, first, second, op))
        hint |= HintBricks;
    // The family mask is added only after this test; adding it earlier would make the hint nonzero
    // even when nothing matched.
    if (hint)
        SelectionChanged(document, hint | HintElementFamily);
    // The beep sounds whether or not anything matched, and marks the end of a search that may have
    // no visible effect.
    MessageBeep(MB_OK);
}

void OnFreezeAllExceptPlane(CMainDoc& document)
{
    CFreezeAllExeptPlaneDlg dialog;
    dialog.UnitIds = document.Units.UnitIds;
    if (dialog.DoModal() != IDOK)
        return;
    // The coordinate is measured along the axis across the chosen plane: plane 0 (X-Z) with
    // coordinate 4 keeps what lies at y = 4 within the model tolerance.
    FreezeOutsideSlab(document, AxisAcrossPlane(dialog.Plane), dialog.Coordinate);
}

void OnFreezeAllExceptLevel(CMainDoc& document)
{
    if (document.Levels.empty()) {
        AfxMessageBox("You must define levels first.\nYou can do so from the menu Geometry->Levels.");
        return;
    }
    CFreezeAllExeptLevelDlg dialog;
    dialog.UnitIds = document.Units.UnitIds;
    dialog.Levels = &document.Levels;
    if (dialog.DoModal() != IDOK)
        return;
    // Level is a zero-based position in the list. A value outside it, such as a negative one, ends
    // the command with nothing frozen.
    if (dialog.Level < 0 || static_cast<size_t>(dialog.Level) >= document.Levels.size())
        return;
    // Elevations are heights: along z when the model has Z vertical, else along y.
    const int vertical = document.VerticalAxis ? 2 : 1;
    // With Z vertical and an elevation of 12, the slab is z = 12 plus or minus the model
    // tolerance, unbounded in x and y.
    FreezeOutsideSlab(document, vertical, document.Levels[dialog.Level].fElevation);
}

std::vector<CommandMap::Entry> SelectionCommandEntries()
{
    return {
        DocumentCommandEntry<&OnSelectNodesById>(ID_SELECTNODE),
        DocumentCommandEntry<&OnSelectMembersById>(ID_SELECTMEMBER),
        DocumentCommandEntry<&OnSelectShell4sById>(ID_SELECTSHELL),
        DocumentCommandEntry<&OnSelectBricksById>(ID_SELECTBRICK),
        DocumentCommandEntry<&OnSelectByCoordinates>(ID_SELECTCOORDINATE),
        DocumentCommandEntry<&OnFreezeAllExceptPlane>(ID_FREEZEEXCEPT),
        DocumentCommandEntry<&OnFreezeAllExceptLevel>(ID_FREEZEEXCEPTLEVEL),
        DocumentCommandEntry<&OnSelectBySections>(ID_SELECTSECTION),
        DocumentCommandEntry<&OnSelectByThicknesses>(ID_SELECTTHICKNESS),
        DocumentCommandEntry<&OnSelectByMaterials>(ID_SELECTMATERIAL),
        DocumentCommandEntry<&OnSelectByOrientations>(ID_SELECTORIENT),
        DocumentCommandEntry<&OnSelectByConcreteBeamCriteria>(ID_SELECTRCBEAM),
        DocumentCommandEntry<&OnSelectByConcreteColumnCriteria>(ID_SELECTRCCOLUMN),
        DocumentCommandEntry<&OnSelectByConcretePlateCriteria>(ID_SELECTRCPLATE),
        DocumentCommandEntry<&OnSelectByGroups>(ID_SELECTNAME),
    };
}
