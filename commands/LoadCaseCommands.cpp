/*
 * Works on whole load cases: scales one case, copies one into another, edits the self-weight
 * settings and runs the two load conversions. The scale and copy commands take their choice from a
 * dialog, check the case indexes and hand the pqCaseLoad records to ScaleCaseLoads or
 * AppendScaledCaseLoads. Both of those go through ForEachList, which pairs the lists of two cases
 * and lets overloading pick the right Scale for each record type. The two conversions depend on
 * each other: local loads can go to global only when no case holds area loads any more.
 */
#include "commands/LoadCaseCommands.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

#include "commands/CommandEntries.h"
#include "commands/EditCommandFrame.h"
#include "commands/LoadGeneratorCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/WinApp.h"
#include "libs/zelFEM/AreaLoadConversion.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTrelvoDlgs/LoadCaseToolDialogs.h"

namespace {

// The list families each command changes.
constexpr int CaseLoadsHint = 0x7E0;
constexpr int GravityHint = 0x3F80000;
constexpr int LocalToGlobalHint = 0x4435CE;
constexpr int AreaToLineHint = 0x4436C2;

// One overload per record type lets the generic visitors below call Scale without knowing which
// list they are in. A list with a new record type needs its own overload here before ForEachList
// can visit it.
void Scale(pqNdLoad& l, double f) { l.Value *= f; }
void Scale(pqPtLoad& l, double f) { l.Value *= f; }
void Scale(pqLnLoad& l, double f)
{
    // Both end values take the same factor, so the load keeps its shape along the line: 10 and 4
    // times 1.5 become 15 and 6.
    l.Value[0] *= f;
    l.Value[1] *= f;
}
void Scale(pqThermalLoad& l, double f) { l.Temperature *= f; }
void Scale(pqShellLoad& l, double f) { l.Value *= f; }
void Scale(pqAreaload& l, double f) { l.Value *= f; }

// The nine lists of a case, in their fixed order, to one visitor taking (this, other).
template <class Visit>
void ForEachList(pqCaseLoad& a, const pqCaseLoad& b, Visit visit)
{
    // The visitor is called with several record types, so it has to be generic. A list that is
    // left out here is silently skipped by both scaling and copying.
    visit(a.NodalLoads, b.NodalLoads);
    visit(a.PointLoads, b.PointLoads);
    visit(a.LineLoads, b.LineLoads);
    visit(a.MemberThermalLoads, b.MemberThermalLoads);
    visit(a.Shell4ThermalLoads, b.Shell4ThermalLoads);
    visit(a.BrickThermalLoads, b.BrickThermalLoads);
    visit(a.Shell3Loads, b.Shell3Loads);
    visit(a.Shell4Loads, b.Shell4Loads);
    visit(a.AreaLoads, b.AreaLoads);
}

bool HasAreaLoads(const CMainDoc& document)
{
    // The search stops at the first case with an area load. A model without cases gives false.
    return std::any_of(document.CaseLoads.begin(), document.CaseLoads.end(),
                       [](const pqCaseLoad& c) { return !c.AreaLoads.empty(); });
}

bool IsCaseIndex(const CMainDoc& document, int index)
{
    // The bound is CaseLoads, the array the callers index, although the dialogs are given
    // LoadCases to choose from. A negative index, such as no selection, is refused before the cast
    // to an unsigned type.
    return index >= 0 && static_cast<std::size_t>(index) < document.CaseLoads.size();
}

}  // namespace

void ScaleCaseLoads(pqCaseLoad& loads, double factor)
{
    // The case is passed as both arguments only to satisfy ForEachList; the visitor ignores the
    // second. A factor of 0 leaves the records in place with zero values.
    ForEachList(loads, loads, [factor](auto& list, const auto&) {
        for (auto& l : list)
            Scale(l, factor);
    });
}

void AppendScaledCaseLoads(pqCaseLoad& target, const pqCaseLoad& source, double factor)
{
    // Target and source must be different cases: the code moves records out of the target's list,
    // or grows it, while it reads the source's. An empty source list leaves the target's list
    // untouched, its order included.
    ForEachList(target, source, [factor](auto& list, const auto& from) {
        using List = std::decay_t<decltype(list)>;
        const auto byId = [](const auto& x, const auto& y) { return x.Id < y.Id; };
        if (from.empty())
            return;
        // Both lists are normally in id order already: one merge into a new list, the target's
        // loads of an id first. A list read out of order gets the full sort.
        if (std::is_sorted(list.begin(), list.end(), byId) && std::is_sorted(from.begin(), from.end(), byId)) {
            List merged;
            merged.reserve(list.size() + from.size());
            auto kept = list.begin();
            for (const auto& load : from) {
                // The negated comparison also takes target loads whose id equals the source
                // load's, which puts the target's first. Target ids 2, 5 and source ids 2, 3 give
                // 2 (target), 2 (source), 3, 5; the 5 comes from the tail insert after the loop.
                for (; kept != list.end() && !(load.Id < kept->Id); ++kept)
                    merged.push_back(std::move(*kept));
                merged.push_back(load);
                // The factor goes onto the copy just added, so the source case keeps its values.
                Scale(merged.back(), factor);
            }
            merged.insert(merged.end(), std::make_move_iterator(kept), std::make_move_iterator(list.end()));
            list.swap(merged);
            return;
        }
        // The old size marks where the copies begin, so that the target's own loads are not
        // scaled.
        const std::size_t kept = list.size();
        list.insert(list.end(), from.begin(), from.end());
        for (std::size_t i = kept; i < list.size(); ++i)
            Scale(list[i], factor);
        // The sort has to be stable: the copies stand behind the target's loads, and equal ids
        // must stay in that order.
        std::stable_sort(list.begin(), list.end(), byId);
    });
}

void OnScaleCaseLoads(CMainDoc& document)
{
    RunDialogCommand<CScaleCaseLoadDlg>(
        document, [&](CScaleCaseLoadDlg& d) { d.LoadCases = &document.LoadCases; },
        [&](CScaleCaseLoadDlg& d) {
            if (IsCaseIndex(document, d.LoadCase))
                ScaleCaseLoads(document.CaseLoads[d.LoadCase], d.Factor);
        },
        ModelChange::Model, CaseLoadsHint);
}

void OnCopyCaseLoads(CMainDoc& document)
{
    if (document.LoadCases.size() < 2) {
        AfxMessageBox("You must have at least two load cases to run this command.");
        return;
    }
    RunDialogCommand<CCopyCaseLoadDlg>(
        document, [&](CCopyCaseLoadDlg& d) { d.LoadCases = &document.LoadCases; },
        [&](CCopyCaseLoadDlg& d) {
            // Equal cases must be turned away before the replace step, which would otherwise empty
            // the source before it is copied.
            if (!IsCaseIndex(document, d.Source) || !IsCaseIndex(document, d.Target) || d.Source == d.Target)
                return;
            pqCaseLoad& target = document.CaseLoads[d.Target];
            // Replacing clears the whole case record first; without it the copies join the loads
            // already there.
            if (d.Replace)
                target = pqCaseLoad();
            AppendScaledCaseLoads(target, document.CaseLoads[d.Source], d.Factor);
        },
        ModelChange::Model, CaseLoadsHint);
}

void OnSelfWeights(CMainDoc& document)
{
    pqGravitySettings& gravity = document.GravitySettings;
    // This test comes before the dialog so that it never opens on a case that does not exist. With
    // no load cases at all, even index 0 fails it. The direction is kept.
    if (gravity.LoadCase < 0 || static_cast<std::size_t>(gravity.LoadCase) >= document.LoadCases.size()) {
        gravity.LoadCase = 0;
        gravity.Multiplier = 0.0;
        AfxMessageBox("Load case for self weight is invalid.\nDefault values are reset.");
    }
    RunDialogCommand<CGravityLoadDlg>(
        document,
        [&](CGravityLoadDlg& d) {
            d.LoadCases = &document.LoadCases;
            d.LoadCase = gravity.LoadCase;
            d.Direction = gravity.Direction;
            d.Factor = gravity.Multiplier;
        },
        [&](CGravityLoadDlg& d) {
            gravity.LoadCase = d.LoadCase;
            gravity.Direction = d.Direction;
            gravity.Multiplier = d.Factor;
        },
        ModelChange::Model, GravityHint);
}

void OnConvertLocalLoadsToGlobal(CMainDoc& document)
{
    if (AfxMessageBox("You are about to convert all loads (point, line and surface loads) in local coordinate "
                      "systems to global coordinate system.  Do you want to continue?",
                      MB_YESNO | MB_ICONQUESTION)
        != IDYES)
        return;
    // One area load in any case stops the command for the whole model, before anything is changed.
    if (HasAreaLoads(document)) {
        AfxMessageBox("The model contains area loads.  You must first convert the area loads to line loads before "
                      "converting local loads to global loads.");
        return;
    }
    RunModelEngine(document, [&] { document.ConvertAllLocalLoadsToGlobalLoads(); }, ModelChange::Model,
                   LocalToGlobalHint);
}

void OnConvertAreaLoadsToLineLoads(CMainDoc& document)
{
    if (AfxMessageBox("You are about to convert all area loads to line loads in every load case.  Do you want to "
                      "continue?",
                      MB_YESNO | MB_ICONQUESTION)
        != IDYES)
        return;
    for (std::size_t i = 0; i < document.LoadCases.size(); ++i) {
        // The try block sits inside the loop, so a case that fails shows its message and the
        // remaining cases are still converted.
        try {
            ConvertAreaLoads(document, static_cast<int>(i), true, i == 0);
        } catch (const pqException& e) {
            AfxMessageBox(e.GetText().c_str());
        }
    }
    // Sent once after the loop, also when some cases failed, because others may have changed.
    NotifyChange(document, ModelChange::Model, AreaToLineHint);
}

std::vector<CommandMap::Entry> LoadCaseCommandEntries()
{
    std::vector<CommandMap::Entry> entries {
        DocumentCommandEntry<&OnScaleCaseLoads>(ID_CASESCALE),
        DocumentCommandEntry<&OnCopyCaseLoads>(ID_CASECOPY),
        DocumentCommandEntry<&OnSelfWeights>(ID_SELFWEIGHT),
        DocumentCommandEntry<&OnConvertLocalLoadsToGlobal>(ID_LOCAL2GLOBALLOAD),
        DocumentCommandEntry<&OnConvertAreaLoadsToLineLoads>(ID_AREA2LINELOAD),
    };
    // The load generator rows are appended here, so whoever registers this table gets them too.
    for (const CommandMap::Entry& e : LoadGeneratorCommandEntries())
        entries.push_back(e);
    return entries;
}
