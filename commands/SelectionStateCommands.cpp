/*
 * Marks elements as selected according to their stored properties, design results, shape or
 * selected nodes. The simple property commands share SelectWhere, which only ever adds to the
 * selection. The unity ratio command first works out a ratio for each member from the steel and
 * concrete results, then applies the operation chosen in its dialog to those in range. The result
 * lookups are binary searches and need lists sorted by member id. Handlers finish by refreshing
 * the views with a hint for the kinds of record they may have touched.
 */
#include "commands/SelectionStateCommands.h"

#include <algorithm>
#include <optional>

#include "commands/CommandEntries.h"
#include "commands/SelectionEngines.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/RecordSelection.h"
#include "framework/core/DialogHost.h"
#include "framework/core/WinApp.h"
#include "libs/zelFEM/ElementGroups.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqRecordLookups.h"
#include "libs/zelTools/pqText.h"
#include "libs/zelTrelvoDlgs/SelectionDialogs.h"

namespace {

// Bit masks passed to UpdateAllViews. The element and member family masks both contain the 0x2 of
// HintMembers, and -1 has every bit set.
constexpr int HintMembers = 0x2;
constexpr int HintElements = 0x1A;  // members, Shell4s, bricks
constexpr int HintMemberFamily = 0x3FC0002;
constexpr int HintEverything = -1;

// The ratio that marks a failed concrete design.
constexpr double FailedConcreteRatio = 999.9;
// Either bit is enough to count as failed, so a beam status of 1, 4 or 5 does.
constexpr int32_t BeamDesignFailed = 0x1 | 0x4;
constexpr int32_t ShearDesignFailed = 0x10000;

// The bit is only ever set, so earlier selections stay and a second run changes nothing. The test
// is not called for frozen records.
template <class Record, class Test>
bool SelectWhere(std::vector<Record>& list, Test test)
{
    bool any = false;
    for (Record& r : list)
        if (!IsRecordFrozen(r) && test(r)) {
            r.Flags |= RECORD_SELECTED;
            any = true;
        }
    return any;
}

// Refreshes the views but leaves the document's modified flag alone, unlike SelectElementsWhere.
void SelectMembersByNonlinearType(CMainDoc& document, int32_t type)
{
    SelectWhere(document.Beams, [type](const pqBm& m) { return m.Nonlinear == type; });
    document.UpdateAllViews(nullptr, HintMembers);
}

// The callback is handed three different record types, so it has to be a generic lambda reading a
// field that all three have.
template <class Field>
void SelectElementsWhere(CMainDoc& document, Field field)
{
    SelectWhere(document.Beams, [&](const pqBm& m) { return field(m) != 0; });
    SelectWhere(document.Shell4s, [&](const pqShell4& s) { return field(s) != 0; });
    SelectWhere(document.Bricks, [&](const pqBrick& b) { return field(b) != 0; });
    document.SetModifiedFlag(TRUE);
    document.UpdateAllViews(nullptr, HintElements);
}

// A record of a list sorted by member id, or null.
template <class Result>
const Result* FindResult(const std::vector<Result>& results, int32_t id)
{
    // lower_bound stops at the first id not below the key, so a miss lands on the next higher id.
    // With results for 2 and 7, a search for 5 stops at 7 and the equality test turns that into
    // null.
    const auto at = std::lower_bound(results.begin(), results.end(), id,
                                     [](const Result& r, int32_t key) { return r.Id < key; });
    return at != results.end() && at->Id == id ? &*at : nullptr;
}

// Uses the first section entry. The emptiness test has to come before front(), which is undefined
// on an empty vector.
std::optional<double> SteelRatio(const CMainDoc& document, int32_t member)
{
    const pqSteelResult* r = FindResult(document.SteelResults, member);
    if (!r || r->Sections.empty())
        return std::nullopt;
    return r->Sections.front().UnityRatio;
}

// A beam's ratio is only whether its design failed: its capacity ratio is a column's.
std::optional<double> ConcreteRatio(const CMainDoc& document, const pqBm& m)
{
    if (m.Inactive || IsRecordFrozen(m) || m.RcExcluded)
        return std::nullopt;
    // Either case of the letter B means a beam; any other design type is looked up among the
    // column results.
    const bool beam = pqAsciiUpper(m.RcDesignType) == 'B';
    const pqBmRcResult* beamResult = beam ? FindResult(document.BeamRcResults, m.Id) : nullptr;
    const pqColRcResult* columnResult = beam ? nullptr : FindResult(document.ColumnRcResults, m.Id);
    // A ratio needs both the beam or column result and the shear result; with one of them absent
    // the member counts as not designed.
    if (beam ? !beamResult : !columnResult)
        return std::nullopt;
    const pqRcShearResult* shear = FindResult(document.RcShearResults, m.Id);
    if (!shear)
        return std::nullopt;
    const bool failed = (beamResult && (beamResult->Status & BeamDesignFailed)) || (shear->Status & ShearDesignFailed);
    if (failed)
        return FailedConcreteRatio;
    // columnResult cannot be null here, since a column without a result has already returned. A
    // column with a check of 0.8 gives 0.8, or 999.9 if its shear design failed; a beam gives 0 or
    // 999.9.
    return beam ? 0.0 : columnResult->UnityCheck;
}

}  // namespace

void OnSelectTensionOnly(CMainDoc& document)
{
    SelectMembersByNonlinearType(document, NONLINEAR_TENSION_ONLY);
}

void OnSelectCompressionOnly(CMainDoc& document)
{
    SelectMembersByNonlinearType(document, NONLINEAR_COMPRESSION_ONLY);
}

void OnSelectSelfWeightExcluded(CMainDoc& document)
{
    SelectElementsWhere(document, [](const auto& e) { return e.SelfWeightExcluded; });
}

void OnSelectInactive(CMainDoc& document)
{
    SelectElementsWhere(document, [](const auto& e) { return e.Inactive; });
}

void OnSelectConnectedElements(CMainDoc& document)
{
    CSelectElementsByNodesDlg dialog;
    // Confirming with no element kind chosen acts like Cancel, so the modified flag is not set.
    if (dialog.DoModal() != IDOK || (!dialog.Members && !dialog.Shell4s && !dialog.Bricks))
        return;
    if (dialog.Members)
        SelectBeamsOnSelectedNodes(document.Beams, document.Nodes);
    if (dialog.Shell4s)
        SelectShell4sOnSelectedNodes(document.Shell4s, document.Nodes);
    if (dialog.Bricks)
        SelectBricksOnSelectedNodes(document.Bricks, document.Nodes);
    document.SetModifiedFlag(TRUE);
    document.UpdateAllViews(nullptr, HintElements);
}

void OnSelectByUnityRatios(CMainDoc& document)
{
    CSelectByUnityRatiosDlg dialog;
    dialog.Lower = document.UnityCheckRange[0];
    dialog.Upper = document.UnityCheckRange[1];
    if (dialog.DoModal() != IDOK)
        return;
    // The range is stored before the search, so the next dialog opens with it even if no member is
    // found.
    const double lower = document.UnityCheckRange[0] = dialog.Lower;
    const double upper = document.UnityCheckRange[1] = dialog.Upper;

    // One pass: each member's ratio, kept for the selection below.
    std::vector<double> ratios(document.Beams.size(), 0.0);
    // Tells a model without any design results from one whose ratios are 0. Without it, a range
    // that includes 0 would pick up every active, visible member of an undesigned model.
    bool anyRatio = false;
    for (const pqSteelResult& r : document.SteelResults)
        anyRatio = anyRatio || !r.Sections.empty();
    for (size_t i = 0; i < document.Beams.size(); ++i) {
        const pqBm& m = document.Beams[i];
        const std::optional<double> steel = SteelRatio(document, m.Id);
        const std::optional<double> concrete = ConcreteRatio(document, m);
        anyRatio = anyRatio || concrete.has_value();
        // A member without results gets 0. Steel 0.7 and no concrete ratio gives 0.7; steel 0.7
        // with a failed concrete design gives 999.9.
        ratios[i] = std::max({0.0, steel.value_or(0.0), concrete.value_or(0.0)});
    }
    if (!anyRatio)
        return;
    bool affected = false;
    for (size_t i = 0; i < document.Beams.size(); ++i) {
        pqBm& m = document.Beams[i];
        // Both ends of the range count as inside, and a lower end above the upper one matches
        // nothing.
        if (m.Inactive || IsRecordFrozen(m) || !(lower <= ratios[i] && ratios[i] <= upper))
            continue;
        ApplyOperationTo(m.Flags, dialog.SelectOperation);
        affected = true;
    }
    if (!affected)
        return;
    document.SetModifiedFlag(TRUE);
    document.UpdateAllViews(nullptr, HintMemberFamily);
    MessageBeep(MB_OK);
}

void OnSelectPoorlyShapedShells(CMainDoc& document)
{
    int count = 0;
    for (pqShell4& s : document.Shell4s) {
        pqNd c[4];
        bool good = false;
        try {
            FindShell4Nodes(c, document.Nodes, s);
            good = CpqShell4Group::IsGoodQuadShape(c[0], c[1], c[2], c[3], s.Angle);
        } catch (const pqException&) {
            good = false;  // a shell without all its nodes is as bad as a shape gets
        }
        if (good)
            continue;
        s.Flags |= RECORD_SELECTED;
        // Shells that were selected beforehand are counted too, so the message gives the number of
        // poorly shaped shells, not of newly marked ones.
        ++count;
    }
    document.SetModifiedFlag(TRUE);
    document.UpdateAllViews(nullptr, HintEverything);
    if (count == 0) {
        AfxMessageBox("No poorly-shaped shells are found");
        return;
    }
    CString text;
    text.Format("%d poorly-shaped shells are found and selected", count);
    AfxMessageBox(text);
}

std::vector<CommandMap::Entry> SelectionStateCommandEntries()
{
    return {
        DocumentCommandEntry<&OnSelectTensionOnly>(ID_SELECTTENSION),
        DocumentCommandEntry<&OnSelectCompressionOnly>(ID_SELECTCOMPRESSION),
        DocumentCommandEntry<&OnSelectSelfWeightExcluded>(ID_SELECTEXCLUDESELF),
        DocumentCommandEntry<&OnSelectInactive>(ID_SELECTINACTIVE),
        DocumentCommandEntry<&OnSelectByUnityRatios>(ID_SELECTBYUNITCHECKRATIOS),
        DocumentCommandEntry<&OnSelectConnectedElements>(ID_SELECTCONNECTEDELEMENTS),
        DocumentCommandEntry<&OnSelectPoorlyShapedShells>(ID_SELECT_POORLY_SHAPED_SHELLS),
    };
}
