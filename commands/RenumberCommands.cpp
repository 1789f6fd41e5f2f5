/*
 * Gives nodes, members, shells and bricks new ids, either to the selected records by an offset or
 * a sequence, or to a whole list by its sorted order. The selected route works on a copy, where
 * RenumberSelected stores each wanted id in RenumberTarget and throws if one is not allowed, so a
 * refusal leaves the document untouched. The new list is then put in place and applied by the
 * matching CpqStruct method inside RunModelStep. The notification follows only when that step
 * reports success.
 */
#include "commands/RenumberCommands.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "commands/CommandEntries.h"
#include "commands/EditCommandFrame.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/RecordSortOrders.h"
#include "framework/core/WinApp.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTrelvoDlgs/RenumberDialogs.h"

namespace {

constexpr int NodeHint = 0x4EA21;
constexpr int MemberHint = 0x4434C2;
constexpr int Shell4Hint = 0x4250C;
constexpr int BrickHint = 0x40410;

// The entity kinds of CRenumberDlg.
constexpr int KindNodes = 0;
constexpr int KindMembers = 1;
constexpr int KindShell4s = 2;
constexpr int KindBricks = 3;

// RenumberSelected throws these texts and RenumberSelectedCommand shows them. The document's list
// has not been replaced by then, so nothing has to be rolled back.
const char* const NegativeNumbers = "Negative numbers encountered.\nRenumbering undone.";
const char* const TooLargeNumbers = "Numbers too large encountered.\nRenumbering undone.";
const char* const DuplicateNumbers = "Duplicate numbers encountered.\nRenumbering undone.";

// One list of the model with everything a Re-Number command needs to know about it.
template <class Record>
struct RenumberKind {
    // Pointers to members let one template serve all four lists. Apply is declared on CpqStruct
    // but called on the document, which works because CMainDoc derives from it.
    IdSortedRecordVector<Record> CMainDoc::*List;
    void (CpqStruct::*Apply)();
    int DialogKind;
    int Hint;
    const char* NoneSelected;
};

const RenumberKind<pqNd> Nodes{&CMainDoc::Nodes, &CpqStruct::RenumberNodes, KindNodes, NodeHint,
                               "No nodes are selected."};
const RenumberKind<pqBm> Members{&CMainDoc::Beams, &CpqStruct::RenumberBeams, KindMembers, MemberHint,
                                 "No members are selected."};
const RenumberKind<pqShell4> Shell4s{&CMainDoc::Shell4s, &CpqStruct::RenumberShells, KindShell4s, Shell4Hint,
                                     "No shells are selected."};
const RenumberKind<pqBrick> Bricks{&CMainDoc::Bricks, &CpqStruct::RenumberBricks, KindBricks, BrickHint,
                                   "No bricks are selected."};

// Asks for the numbering, computes it aside and then applies it as one model step. The `kind` row
// supplies everything that differs between the four lists, so the steps here must suit all of
// them.
template <class Record>
void RenumberSelectedCommand(CMainDoc& document, const RenumberKind<Record>& kind)
{
    auto& list = document.*kind.List;
    // Also true for an empty list, so the dialog opens only when there is something to renumber.
    if (std::none_of(list.begin(), list.end(), [](const Record& r) { return IsRecordSelected(r); })) {
        AfxMessageBox(kind.NoneSelected);
        return;
    }
    CRenumberDlg dialog;
    dialog.Kind = kind.DialogKind;
    if (dialog.DoModal() != IDOK)
        return;
    // In mode 0 each id moves by the offset, so an offset of 0 would change nothing and is dropped
    // before it costs a model step.
    if (dialog.Mode == 0 && dialog.Offset == 0)
        return;
    // Filled outside the model step, so that a forbidden number is reported before the document
    // changes.
    IdSortedRecordVector<Record> renumbered;
    try {
        renumbered = RenumberSelected(list, dialog.Mode, dialog.Offset, dialog.Start, dialog.Increment);
    } catch (const pqException& e) {
        AfxMessageBox(e.what());
        return;
    }
    const bool done = RunModelStep(document, [&] {
        // Moving empties `renumbered`, so this step can run only once for each computed list.
        list = std::move(renumbered);
        (document.*kind.Apply)();
        // Runs over the list as Apply left it. Frozen records keep their selected flag; the rest
        // are deselected.
        for (Record& r : list)
            if (!IsRecordFrozen(r))
                r.Flags &= ~RECORD_SELECTED;
    });
    if (done)
        document.NotifyModelChanged(kind.Hint);
}

// Elements in the order of their first node, then numbered 1, 2, 3 ... in that order.
template <class Record, class Sort>
void AutoNumberElements(CMainDoc& document, IdSortedRecordVector<Record>& list, Sort sort,
                        void (CpqStruct::*apply)(), int hint)
{
    const bool done = RunModelStep(document, [&] {
        // The sort fills a separate list from the current one, which is replaced only when the
        // sort has finished. The apply method then works on the sorted order.
        IdSortedRecordVector<Record> work;
        sort(work, list);
        list = std::move(work);
        (document.*apply)();
    });
    if (done)
        document.NotifyModelChanged(hint);
}

}  // namespace

// Returns a copy of the list, still in order of the old ids, with the new id of each record in
// RenumberTarget; Id itself is not touched. Throws pqException at the first target that is below
// 1, too large or already taken.
template <class Record>
IdSortedRecordVector<Record> RenumberSelected(const IdSortedRecordVector<Record>& list, int mode, int offset,
                                              int start, int increment)
{
    // Pointers into `list`, valid because it is not changed during the call; the records are
    // copied only when their target has passed the checks.
    std::vector<const Record*> selected;
    IdSortedRecordVector<Record> unselected;
    for (const Record& r : list) {
        if (IsRecordSelected(r))
            selected.push_back(&r);
        else
            unselected.push_back(r);
    }
    // 64 bits: an offset or increment near the limit must fail, not wrap into a valid id.
    int64_t previous = 0;
    IdSortedRecordVector<Record> result;
    result.reserve(list.size());
    for (std::size_t k = 0; k < selected.size(); ++k) {
        // Mode 0 shifts: ids 2 and 3 with offset 4 become 6 and 7. Any other mode counts in list
        // order: start 10 and increment 5 give 10, 15, 20, whatever the old ids were.
        const int64_t target = mode == 0 ? int64_t(selected[k]->Id) + offset
                                         : int64_t(start) + int64_t(k) * int64_t(increment);
        // Ids start at 1, so 0 is refused too, as for id 3 with offset -3.
        if (target < 1)
            throw pqException(NegativeNumbers);
        // This bound also keeps the later cast to int32_t exact: 2147483647 with offset 1 stops
        // here as 2147483648.
        if (target > std::numeric_limits<int32_t>::max())
            throw pqException(TooLargeNumbers);
        // The binary search is valid because the unselected records were taken from an id-sorted
        // list in order. Only their ids are occupied; a selected record's old id is free, since
        // that record moves as well. Selecting 2 and 3 with offset 1 gives 3 and 4 without a
        // clash, unless an unselected 4 exists.
        auto hit = std::lower_bound(unselected.begin(), unselected.end(), target,
                                    [](const Record& r, int64_t id) { return r.Id < id; });
        // Selected targets run monotonically, so two equal ones are neighbours.
        if ((hit != unselected.end() && hit->Id == target) || (k > 0 && target == previous))
            throw pqException(DuplicateNumbers);
        // Kept for the neighbour test of the next record. An increment of 0 is thus caught at the
        // second selected record, while a single selected record passes with it.
        previous = target;
        result.push_back(*selected[k]);
        result.back().RenumberTarget = static_cast<int32_t>(target);
    }
    // Unselected records get their own id as target, so that applying the targets to the whole
    // list leaves their numbers as they are.
    for (Record& r : unselected)
        r.RenumberTarget = r.Id;
    result.insert(result.end(), unselected.begin(), unselected.end());
    // The selected records were put in front, so the merged list is sorted by old id again, the
    // order its type calls for.
    std::sort(result.begin(), result.end(), [](const Record& a, const Record& b) { return a.Id < b.Id; });
    return result;
}

// The template's body is in a .cpp file, so other source files can link only to the types
// instantiated here. A further record type needs its own line.
template IdSortedRecordVector<pqNd> RenumberSelected(const IdSortedRecordVector<pqNd>&, int, int, int, int);
template IdSortedRecordVector<pqBm> RenumberSelected(const IdSortedRecordVector<pqBm>&, int, int, int, int);
template IdSortedRecordVector<pqShell4> RenumberSelected(const IdSortedRecordVector<pqShell4>&, int, int, int, int);
template IdSortedRecordVector<pqBrick> RenumberSelected(const IdSortedRecordVector<pqBrick>&, int, int, int, int);

// The four named forms add no checks of their own: modes, exceptions and the order of the result
// are those of RenumberSelected.
IdSortedRecordVector<pqNd> RenumberSelectedNodes(const IdSortedRecordVector<pqNd>& list, int mode, int offset,
                                                 int start, int increment)
{
    return RenumberSelected(list, mode, offset, start, increment);
}

IdSortedRecordVector<pqBm> RenumberSelectedBeams(const IdSortedRecordVector<pqBm>& list, int mode, int offset,
                                                 int start, int increment)
{
    return RenumberSelected(list, mode, offset, start, increment);
}

IdSortedRecordVector<pqShell4> RenumberSelectedShell4s(const IdSortedRecordVector<pqShell4>& list, int mode,
                                                       int offset, int start, int increment)
{
    return RenumberSelected(list, mode, offset, start, increment);
}

IdSortedRecordVector<pqBrick> RenumberSelectedBricks(const IdSortedRecordVector<pqBrick>& list, int mode,
                                                     int offset, int start, int increment)
{
    return RenumberSelected(list, mode, offset, start, increment);
}

void OnAutoNumberNodes(CMainDoc& document)
{
    CAutoRenumberNodeDlg dialog;
    if (dialog.DoModal() != IDOK)
        return;
    if (document.Nodes.empty())
        return;
    // Axis[0] is sorted last and so decides first. With X there and Y in Axis[1], nodes (1,0),
    // (0,0), (0,1) come out as (0,0), (0,1), (1,0) and get 1, 2, 3.
    const bool done = RunModelStep(document, [&] {
        // Stable passes from the least significant axis give the lexicographic order.
        for (int pass = 2; pass >= 0; --pass)
            SortNodesByAxis(document.Nodes, dialog.Axis[pass]);
        // From the first sort until RenumberNodes the list is in order of coordinates, not ids, so
        // no lookup by id may be placed in between.
        int32_t number = 1;
        for (pqNd& n : document.Nodes)
            n.RenumberTarget = number++;
        document.RenumberNodes();
    });
    if (done)
        document.NotifyModelChanged(NodeHint);
}

// Opens no dialog and takes the whole list, whatever is selected; the shell and brick commands
// below work the same way.
void OnAutoNumberMembers(CMainDoc& document)
{
    AutoNumberElements(document, document.Beams, SortBeamsByFirstNode, &CpqStruct::RenumberBeams, MemberHint);
}

void OnAutoNumberShell4s(CMainDoc& document)
{
    AutoNumberElements(document, document.Shell4s, SortShell4sByFirstNode, &CpqStruct::RenumberShells,
                       Shell4Hint);
}

void OnAutoNumberBricks(CMainDoc& document)
{
    AutoNumberElements(document, document.Bricks, SortBricksByFirstNode, &CpqStruct::RenumberBricks, BrickHint);
}

// This and the three handlers below differ only in the row they pass, so a change to the shared
// command reaches all four kinds.
void OnRenumberNodes(CMainDoc& document)
{
    RenumberSelectedCommand(document, Nodes);
}

void OnRenumberMembers(CMainDoc& document)
{
    RenumberSelectedCommand(document, Members);
}

void OnRenumberShell4s(CMainDoc& document)
{
    RenumberSelectedCommand(document, Shell4s);
}

void OnRenumberBricks(CMainDoc& document)
{
    RenumberSelectedCommand(document, Bricks);
}

// An id listed twice has one row that runs the command and another that supplies its enabling.
std::vector<CommandMap::Entry> RenumberCommandEntries()
{
    return {
        DocumentCommandEntry<&OnAutoNumberNodes>(ID_AUTONUMBERNODE),
        DocumentCommandEntry<&OnAutoNumberMembers>(ID_AUTO_NUMBER_MEMBERS),
        DocumentCommandEntry<&OnAutoNumberShell4s>(ID_AUTO_NUMBER_SHELL4S),
        DocumentCommandEntry<&OnAutoNumberBricks>(ID_AUTO_NUMBER_BRICKS),
        DocumentCommandEntry<&OnRenumberNodes>(ID_RENUMBERNODE),
        DocumentCommandEntry<&OnRenumberMembers>(ID_RENUMBERMEMBER),
        DocumentCommandEntry<&OnRenumberShell4s>(ID_RENUMBERSHELL),
        DocumentCommandEntry<&OnRenumberBricks>(ID_RENUMBERBRICK),
        ModelLockUpdateEntry(ID_AUTO_NUMBER_MEMBERS),
        ModelLockUpdateEntry(ID_AUTO_NUMBER_SHELL4S),
        ModelLockUpdateEntry(ID_AUTO_NUMBER_BRICKS),
    };
}
