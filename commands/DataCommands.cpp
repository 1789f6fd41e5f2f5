/*
 * Runs the commands that open the model's data tables and keeps the rest of the document
 * consistent with what the tables changed. The dialogs work through pointers on the document's own
 * lists, so each handler first notes what it needs of the old state (ids, a count or a whole copy)
 * and compares it with the list afterwards. Node and element tables then drop what named deleted
 * records, and the load case table moves loads, colours, shown flags and combination terms to the
 * new case positions. Materials, sections and thicknesses share one template driven by a rule for
 * each kind. Elements refer to these by number counted from 1, while the document's current index
 * counts from 0.
 */
#include "commands/DataCommands.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "commands/CommandEntries.h"
#include "commands/EditCommandFrame.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ModelView.h"
#include "document/ViewSetting.h"
#include "framework/core/View.h"
#include "framework/core/WinApp.h"
#include "libs/zelFEM/pqUnitTable.h"
#include "libs/zelTools/pqText.h"
#include "libs/zelTrelvoDlgs/CBeamDataDlg.h"
#include "libs/zelTrelvoDlgs/CBrickDataDlg.h"
#include "libs/zelTrelvoDlgs/CLoadCaseDlg.h"
#include "libs/zelTrelvoDlgs/CLoadComboDlg.h"
#include "libs/zelTrelvoDlgs/CMaterialDlg.h"
#include "libs/zelTrelvoDlgs/CMaterialRcDlg.h"
#include "libs/zelTrelvoDlgs/CNodeDataDlg.h"
#include "libs/zelTrelvoDlgs/CSectionDlg.h"
#include "libs/zelTrelvoDlgs/CShell4DataDlg.h"
#include "libs/zelTrelvoDlgs/CThickDlg.h"

namespace {

// The colour table's entry for the alternate rows of spreadsheet-style tables.
constexpr int SpreadsheetAlternateBackground = 48;

// The list-family hints of the data commands.
constexpr int NodeDataHint = -1;
constexpr int MemberDataHint = 0x4434C2;
constexpr int ShellDataHint = 0x4250C;
constexpr int BrickDataHint = 0x40410;
constexpr int LoadCaseHint = 0x7E0;
constexpr int LoadCombinationHint = 0x3F80000;
constexpr int MaterialHint = 0x4001E;
constexpr int RcMaterialHint = 0x24435CE;
constexpr int SectionHint = 0x40002;
constexpr int ThicknessHint = 0x4000C;

// Gives a table dialog the inputs the tables share. Call it first in a fill step, because a
// handler may override a value afterwards, as OnLoadCases does with UnitIds.
void FillTableInputs(CDataTableDlg& dialog, CMainDoc& document)
{
    dialog.UnitIds = document.Units.UnitIds;
    dialog.AlternateColor = document.ColorTable[SpreadsheetAlternateBackground];
    dialog.ModelLocked = document.ModelLocked;
}

// Takes the ids in list order. The handlers call it before their dialog opens, since the dialog
// edits the same list and the old ids could not be found afterwards.
template <class T>
std::vector<int32_t> IdsOf(const std::vector<T>& list)
{
    std::vector<int32_t> ids;
    ids.reserve(list.size());
    for (const T& r : list)
        ids.push_back(r.Id);
    return ids;
}

// After a table lost records, whatever still names them (loads, supports, releases, springs,
// group entries) goes with them. Both lists are in id order.
template <class T>
void DropWhatNamedDeletedRecords(CMainDoc& document, const std::vector<int32_t>& before, const std::vector<T>& now)
{
    // Walks both lists once, side by side. With before = 1, 2, 3 and now = 1, 3, 4, id 2 finds the
    // iterator already at 3, so a record is gone; the added 4 alone would not trigger anything.
    auto it = now.begin();
    for (int32_t id : before) {
        while (it != now.end() && it->Id < id)
            ++it;
        if (it == now.end() || it->Id != id) {
            // One call is enough however many records went, since RepaireData takes the whole
            // document and no id, so the walk stops at the first loss.
            document.RepaireData();
            return;
        }
    }
}

// Why the nodes of `deleted` (ascending ids) may not go: the first element that uses one.
CString NodesStillInUse(const CMainDoc& document, const std::vector<int32_t>& deleted)
{
    // The binary search is only valid because the caller passes the ids in ascending order.
    auto isDeleted = [&](int32_t id) { return std::binary_search(deleted.begin(), deleted.end(), id); };
    CString why;
    // Works for every element kind with a Nodes list and an Id. It fills the message at the first
    // hit and returns true, which ends the search.
    auto scan = [&](const auto& elements, const char* kind) {
        for (const auto& e : elements)
            for (int32_t node : e.Nodes)
                if (isDeleted(node)) {
                    why.Format("Node %d is used by %s %d and cannot be deleted. Delete the element first.",
                               static_cast<int>(node), kind, static_cast<int>(e.Id));
                    return true;
                }
        return false;
    };
    // The || stops at the first kind with a hit, so the message names one element only: members
    // are looked at first, then Shell3s, Shell4s and bricks.
    if (scan(document.Beams, "member") || scan(document.Shell3s, "Shell3") || scan(document.Shell4s, "Shell4")
        || scan(document.Bricks, "brick"))
        return why;
    // An empty text means that no element uses any of the nodes.
    return CString();
}

// --- load cases ----------------------------------------------------------------------------

std::string UpperCased(const std::string& text)
{
    return pqAsciiUpper(text);
}

// True only when the label starts with the prefix in exactly these letters; rfind from position 0
// does not look further into the text. ReattachCaseLoads uses it to choose the first shown flag of
// a new case.
bool IsInertiaCase(const pqLoadCase& c)
{
    return c.Label.rfind("INERTIA_LOADCASE_", 0) == 0;
}

// The old position of each new case: by id for the rows the table kept, by name (without
// regard to letter case, the later old case winning) for new rows; -1 for none.
std::vector<long> OldPositions(const std::vector<pqLoadCase>& oldCases, const std::vector<pqLoadCase>& newCases)
{
    std::unordered_map<int32_t, long> byId;
    std::map<std::string, long> byName;
    for (std::size_t i = 0; i < oldCases.size(); ++i) {
        // Assigning through [] overwrites an earlier entry, which is what makes the later old case
        // win when two names differ only in letter case.
        byId[oldCases[i].Id] = static_cast<long>(i);
        byName[UpperCased(oldCases[i].Label)] = static_cast<long>(i);
    }
    std::vector<long> positions;
    positions.reserve(newCases.size());
    for (const pqLoadCase& c : newCases) {
        // The id is tried before the name so that a renamed case still finds its old place. With
        // old cases 1 DEAD, 2 LIVE and new cases 2 LIVE, 5 dead, the result is 1, 0: the first by
        // id, the second by name.
        auto id = byId.find(c.Id);
        if (id != byId.end()) {
            positions.push_back(id->second);
            continue;
        }
        auto name = byName.find(UpperCased(c.Label));
        // Two new cases can get the same old position: when DEAD is renamed and a new row is
        // called DEAD, one finds it by id and the other by name.
        positions.push_back(name != byName.end() ? name->second : -1);
    }
    return positions;
}

// Points an index of the old list at the same case in the new one, when the table kept it.
void FollowCase(int32_t& index, const std::vector<pqLoadCase>& oldCases, const std::vector<pqLoadCase>& newCases)
{
    // An index that names no old case, such as a negative one, is left as it is.
    if (index < 0 || static_cast<std::size_t>(index) >= oldCases.size())
        return;
    const int32_t id = oldCases[static_cast<std::size_t>(index)].Id;
    // If the id is no longer in the new list the loop ends without touching the index, so a caller
    // that needs a valid position has to check the range itself.
    for (std::size_t i = 0; i < newCases.size(); ++i)
        if (newCases[i].Id == id) {
            index = static_cast<int32_t>(i);
            return;
        }
}

// The table tells a kept case from a new one by its id, so the ids must rise: a model whose
// case ids do not (written by hand or by an older tool) has them numbered in list order. Nothing
// else refers to a case's id.
void NumberLoadCasesIfNeeded(std::vector<pqLoadCase>& cases)
{
    // The first id must be above 0 and each later one above its predecessor. Ids 1, 3, 7 pass and
    // keep their gaps; 0, 1, 2 or 2, 2, 5 fail and become 1, 2, 3.
    bool rising = true;
    for (std::size_t i = 0; i < cases.size() && rising; ++i)
        rising = cases[i].Id > (i == 0 ? 0 : cases[i - 1].Id);
    if (rising)
        return;
    for (std::size_t i = 0; i < cases.size(); ++i)
        cases[i].Id = static_cast<int32_t>(i) + 1;
}

// Rebuilds everything that is stored by case position after the table changed the case list. The
// order matters: save the old lists, let the document adapt to the new cases, then write the saved
// values back at their new positions.
void ReattachCaseLoads(CMainDoc& document, const std::vector<pqLoadCase>& oldCases)
{
    const std::vector<pqLoadCase>& cases = document.LoadCases;
    // Only rows the table kept have the same id in both lists.
    std::vector<bool> kept(cases.size(), false);
    {
        std::unordered_map<int32_t, bool> oldIds;
        for (const pqLoadCase& c : oldCases)
            oldIds[c.Id] = true;
        for (std::size_t i = 0; i < cases.size(); ++i)
            kept[i] = oldIds.count(cases[i].Id) != 0;
    }
    // For each new case this holds the old position its loads come from, or -1. It may be a match
    // by name alone, which is why the kept flags are held separately.
    const std::vector<long> from = OldPositions(oldCases, cases);

    FollowCase(document.CurrentLoadCase, oldCases, cases);
    // A current case that was deleted at the end of the list would leave the index past the end,
    // so it falls back to the first case. With no cases at all the index is left alone.
    if (!cases.empty()
        && (document.CurrentLoadCase < 0 || static_cast<std::size_t>(document.CurrentLoadCase) >= cases.size()))
        document.CurrentLoadCase = 0;
    FollowCase(document.GravitySettings.LoadCase, oldCases, cases);

    std::vector<pqCaseLoad> oldLoads = std::move(document.CaseLoads);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before the
    // document sets it up again.
    document.CaseLoads.clear();
    // The colours and the shown flags are copied because OnLoadCasesChanged may alter the live
    // lists, while the loop below still reads them by old position.
    const std::vector<COLORREF> oldColors = document.CaseColorList;
    std::vector<std::pair<std::vector<int>*, std::vector<int>>> oldShown;
    for (CView* view : document.GetViews())
        if (auto* modelView = dynamic_cast<IModelView*>(view)) {
            std::vector<int>& shown = modelView->GetViewSetting().LoadCaseShown;
            // Keeps a pointer to the view's live list together with a copy of its old flags. The
            // pointer is to the vector itself, not to its elements, so it stays valid when that
            // vector is resized.
            oldShown.emplace_back(&shown, shown);
        }

    // The loop below writes CaseLoads[i] without a range check, so it depends on this call giving
    // the emptied list an entry for every case.
    document.OnLoadCasesChanged();

    std::vector<COLORREF> defaults(cases.size());
    CColorDataDlg::GetCaseDefaults(defaults);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const long p = from[i];
        // The loads are copied, not moved, because two new cases may share one old position. A
        // case without an old position gets an empty load record.
        document.CaseLoads[i] = p >= 0 && static_cast<std::size_t>(p) < oldLoads.size()
                                    ? oldLoads[static_cast<std::size_t>(p)]
                                    : pqCaseLoad {};
        // Colours and shown flags stay with the case the table kept; a new case starts afresh.
        const bool same = kept[i] && p >= 0;
        // A new row that matched an old case by name takes over its loads but not its colour,
        // since its id was not in the old list.
        if (i < document.CaseColorList.size())
            document.CaseColorList[i] = same && static_cast<std::size_t>(p) < oldColors.size()
                                            ? oldColors[static_cast<std::size_t>(p)]
                                            : defaults[i];
        // A case that was not kept starts as shown (1), except an inertia case, which starts
        // hidden (0). The size checks cover views whose list is shorter than the case list.
        for (auto& [shown, before] : oldShown)
            if (i < shown->size())
                (*shown)[i] = same && static_cast<std::size_t>(p) < before.size() ? before[static_cast<std::size_t>(p)]
                                                                                  : (IsInertiaCase(cases[i]) ? 0 : 1);
    }

    // Combination terms follow a renamed case; all renames at once, so that two cases that
    // swapped names stay apart.
    std::map<std::string, std::string> renamed;
    // Labels are compared exactly, so a change of letter case alone counts as a rename and reaches
    // the terms too.
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (kept[i] && from[i] >= 0 && oldCases[static_cast<std::size_t>(from[i])].Label != cases[i].Label)
            renamed[oldCases[static_cast<std::size_t>(from[i])].Label] = cases[i].Label;
    if (!renamed.empty())
        for (pqLoadComb& combination : document.LoadCombinations)
            for (pqLoadCombTerm& term : combination.Terms) {
                // Each term is looked up once, by its old name. If A and B swapped names, a term A
                // becomes B and is not looked up again, whereas renaming one case after the other
                // would turn both into the same name.
                auto to = renamed.find(term.Name);
                if (to != renamed.end())
                    term.Name = to->second;
            }
}

// "A", "A and B", "A, B and C".
std::string Listed(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

// The comparison is exact, letter case included, so a term "dead" does not name the case "DEAD".
bool NamesCase(const pqLoadCombTerm& term, const std::vector<std::string>& cases)
{
    return std::find(cases.begin(), cases.end(), term.Name) != cases.end();
}

// Gives each combination once, in list order, even if several of its terms name the cases.
std::vector<std::string> CombinationsUsing(const CMainDoc& document, const std::vector<std::string>& cases)
{
    std::vector<std::string> users;
    for (const pqLoadComb& c : document.LoadCombinations)
        if (std::any_of(c.Terms.begin(), c.Terms.end(), [&](const pqLoadCombTerm& t) { return NamesCase(t, cases); }))
            users.push_back(c.Label);
    return users;
}

// A deleted case that combinations still use goes only when the user agrees that its terms go
// with it; otherwise the table stays open, saying why.
CString AskToDeleteUsedCases(const CMainDoc& document, const std::vector<std::string>& deleted)
{
    // Keeps only the deleted names that some combination uses. The others need no consent and are
    // not mentioned in the question.
    std::vector<std::string> used;
    for (const std::string& name : deleted)
        if (!CombinationsUsing(document, {name}).empty())
            used.push_back(name);
    if (used.empty())
        return CString();
    // Asked again with all the used names together, so that a combination using two of them is
    // listed once.
    const std::vector<std::string> users = CombinationsUsing(document, used);
    const bool oneCase = used.size() == 1;
    const bool oneCombination = users.size() == 1;
    const std::string cases = (oneCase ? "Load case " : "Load cases ") + Listed(used);
    const std::string combinations = (oneCombination ? "load combination " : "load combinations ") + Listed(users);
    // For one case WIND in one combination C1 this reads "Load case WIND is used by load
    // combination C1.", then on the next line "Delete it and remove its terms from that
    // combination?".
    const std::string question = cases + (oneCase ? " is" : " are") + " used by " + combinations + ".\nDelete "
                                 + (oneCase ? "it" : "them") + " and remove " + (oneCase ? "its" : "their")
                                 + " terms from " + (oneCombination ? "that combination?" : "these combinations?");
    // An empty answer lets the deletion go on. Nothing is removed here; FollowDeletedCasesInTerms
    // takes the terms out once the table has been accepted.
    if (AfxMessageBox(question.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES)
        return CString();
    return CString(cases + (oneCase ? " was" : " were") + " not deleted: " + combinations
                   + (oneCombination ? " uses " : " use ") + (oneCase ? "it." : "them."));
}

// The terms of a deleted case go; those of a case whose row went while a new row took its
// name in other letters (and its loads) follow that row.
void FollowDeletedCasesInTerms(CMainDoc& document, const std::vector<pqLoadCase>& oldCases)
{
    const std::vector<std::string> deleted = CLoadCaseDlg::DeletedNames(oldCases, document.LoadCases);
    std::map<std::string, std::string> successor;
    for (const pqLoadCase& old : oldCases) {
        // A case counts as kept if its id survives, or if some row carries exactly its label; in
        // the second case the terms already name that row and need no successor.
        const bool kept = std::any_of(document.LoadCases.begin(), document.LoadCases.end(),
                                      [&](const pqLoadCase& c) { return c.Id == old.Id || c.Label == old.Label; });
        if (kept)
            continue;
        // If several rows match without regard to letter case, the last one in the list becomes
        // the successor.
        for (const pqLoadCase& c : document.LoadCases)
            if (UpperCased(c.Label) == UpperCased(old.Label))
                successor[old.Label] = c.Label;
    }
    // Terms of deleted cases are erased first, and only the remaining ones are given their
    // successor's name.
    for (pqLoadComb& c : document.LoadCombinations) {
        std::erase_if(c.Terms, [&](const pqLoadCombTerm& t) { return NamesCase(t, deleted); });
        for (pqLoadCombTerm& t : c.Terms)
            if (auto to = successor.find(t.Name); to != successor.end())
                t.Name = to->second;
    }
}

// --- properties ----------------------------------------------------------------------------

void FixReference(int32_t& number, std::size_t count)
{
    // Valid numbers run from 1 to count. With count 3, a 3 stays, while 4, 0 and negative numbers
    // become 1. The test for number <= 0 comes first because a negative value cast to size_t would
    // be huge.
    if (number <= 0 || static_cast<std::size_t>(number) > count)
        number = 1;
}

// Writes the number to the given property of the selected elements and takes them out of the
// selection; the other elements keep both their property and their flags.
template <class Element>
void AssignToSelected(std::vector<Element>& elements, int32_t Element::*property, int32_t number)
{
    for (Element& e : elements)
        if (IsRecordSelected(e)) {
            e.*property = number;
            e.Flags &= ~RECORD_SELECTED;
        }
}

// What RunPropertyCommand needs to know about one kind of property. Repair and Assign are plain
// function pointers, so the lambdas in the rules must not capture anything and get the document as
// an argument.
struct PropertyRule {
    const char* Message;  // shown when the list became shorter
    int Hint;
    // Resets references outside 1 to count, in every element list that carries this property.
    void (*Repair)(CMainDoc&, std::size_t count);
    void (*Assign)(CMainDoc&, int32_t number);
};

// Members, Shell3s, Shell4s and bricks all carry a material. An element kind with a material has
// to appear in both lambdas, or its references would be neither repaired nor assigned.
const PropertyRule MaterialRule {
    "Some materials have been deleted.\nInvalid materials in elements are assigned to defaults.", MaterialHint,
    [](CMainDoc& d, std::size_t n) {
        for (auto& e : d.Beams)
            FixReference(e.Mat, n);
        for (auto& e : d.Shell3s)
            FixReference(e.Mat, n);
        for (auto& e : d.Shell4s)
            FixReference(e.Mat, n);
        for (auto& e : d.Bricks)
            FixReference(e.Mat, n);
    },
    [](CMainDoc& d, int32_t number) {
        AssignToSelected(d.Beams, &pqBm::Mat, number);
        AssignToSelected(d.Shell3s, &pqShell3::Mat, number);
        AssignToSelected(d.Shell4s, &pqShell4::Mat, number);
        AssignToSelected(d.Bricks, &pqBrick::Mat, number);
    }};

// Only members have a section, so neither lambda touches shells or bricks.
const PropertyRule SectionRule {
    "Some sections have been deleted.\nInvalid sections in elements are assigned to defaults.", SectionHint,
    [](CMainDoc& d, std::size_t n) {
        for (auto& e : d.Beams)
            FixReference(e.Sect, n);
    },
    [](CMainDoc& d, int32_t number) { AssignToSelected(d.Beams, &pqBm::Sect, number); }};

// Only the two shell kinds have a thickness.
const PropertyRule ThicknessRule {
    "Some thicknesses have been deleted.\nInvalid thicknesses in elements are assigned to defaults.", ThicknessHint,
    [](CMainDoc& d, std::size_t n) {
        for (auto& e : d.Shell3s)
            FixReference(e.Thick, n);
        for (auto& e : d.Shell4s)
            FixReference(e.Thick, n);
    },
    [](CMainDoc& d, int32_t number) {
        AssignToSelected(d.Shell3s, &pqShell3::Thick, number);
        AssignToSelected(d.Shell4s, &pqShell4::Thick, number);
    }};

// Shows a property dialog on the document's list and applies its outcome: first repair the
// references, then assign the chosen number to the selection, then update the current index, and
// notify last so that listeners see the finished state.
template <class Dialog, class Record>
void RunPropertyCommand(CMainDoc& document, IdSortedRecordVector<Record>& list, int32_t& currentIndex,
                        const PropertyRule& rule, const std::function<void(Dialog&)>& fill)
{
    Dialog dialog;
    FillTableInputs(dialog, document);
    // The dialog counts from 1 and the document from 0: index 2 is shown as number 3, and the way
    // back is below.
    dialog.CurrentNumber = currentIndex + 1;
    fill(dialog);
    // Taken before the dialog runs, because the dialog changes this same list.
    const std::size_t before = list.size();
    if (dialog.DoModal() != IDOK) {
        // Only some dialogs have a Changed member; for the others this branch is not compiled.
        // Where it exists, a change made before the dialog was left without OK is still announced,
        // but nothing is repaired or assigned.
        if constexpr (requires { dialog.Changed; }) {
            if (dialog.Changed)
                document.NotifyModelChanged(rule.Hint);
        }
        return;
    }
    const std::size_t count = list.size();
    // Compares lengths only, so the message and the repair run when the list has fewer records
    // than before.
    if (count < before) {
        AfxMessageBox(rule.Message, MB_OK);
        rule.Repair(document, count);
    }
    // A number past the list would leave the elements with a property that does not exist.
    const int32_t number = dialog.CurrentNumber;
    if (dialog.AssignToSelection && number >= 1 && static_cast<std::size_t>(number) <= count)
        rule.Assign(document, number);
    // Number 0 gives index -1, and a number past the list gives an index past its end; both fall
    // back to 0. An empty list also ends with index 0.
    currentIndex = number - 1;
    if (currentIndex < 0 || static_cast<std::size_t>(currentIndex) >= count)
        currentIndex = 0;
    document.NotifyModelChanged(rule.Hint);
}

}  // namespace

void OnNodeData(CMainDoc& document)
{
    // The ids must be taken before the dialog starts, because it gets a pointer to document.Nodes
    // and edits that list directly.
    const std::vector<int32_t> before = IdsOf(document.Nodes);
    RunDialogCommand<CNodeDataDlg>(
        document,
        [&](CNodeDataDlg& d) {
            FillTableInputs(d, document);
            d.SpreadsheetSelectedOnly = document.DataOptions.SpreadsheetSelectedOnly;
            d.RoundOffValue = document.DataOptions.RoundOffValue;
            d.Nodes = &document.Nodes;
            // Lets the dialog ask, while it is still open, whether nodes may go; the text returned
            // is the reason against it, empty if there is none.
            d.CheckDeletedNodes = [&](const std::vector<int32_t>& deleted) {
                return NodesStillInUse(document, deleted);
            };
        },
        [&](CNodeDataDlg&) { DropWhatNamedDeletedRecords(document, before, document.Nodes); }, ModelChange::Model,
        NodeDataHint);
}

void OnMemberData(CMainDoc& document)
{
    // Members need no check for use before deletion, unlike nodes; what still names a deleted
    // member is dropped afterwards by comparing with these ids.
    const std::vector<int32_t> before = IdsOf(document.Beams);
    RunDialogCommand<CBeamDataDlg>(
        document,
        [&](CBeamDataDlg& d) {
            FillTableInputs(d, document);
            d.SpreadsheetSelectedOnly = document.DataOptions.SpreadsheetSelectedOnly;
            d.Nodes = &document.Nodes;
            d.Beams = &document.Beams;
            d.Sections = &document.Sections;
            d.Materials = &document.Materials;
        },
        [&](CBeamDataDlg&) { DropWhatNamedDeletedRecords(document, before, document.Beams); }, ModelChange::Model,
        MemberDataHint);
}

void OnShellData(CMainDoc& document)
{
    // The table covers Shell4s only, so only their ids are compared; Shell3s are not passed to the
    // dialog.
    const std::vector<int32_t> before = IdsOf(document.Shell4s);
    RunDialogCommand<CShell4DataDlg>(
        document,
        [&](CShell4DataDlg& d) {
            FillTableInputs(d, document);
            d.SpreadsheetSelectedOnly = document.DataOptions.SpreadsheetSelectedOnly;
            d.Nodes = &document.Nodes;
            d.Thicknesses = &document.Thicknesses;
            d.Materials = &document.Materials;
            d.Shell4s = &document.Shell4s;
        },
        [&](CShell4DataDlg&) { DropWhatNamedDeletedRecords(document, before, document.Shell4s); }, ModelChange::Model,
        ShellDataHint);
}

void OnBrickData(CMainDoc& document)
{
    // Follows the same pattern as the member table: old ids first, then the dialog on the live
    // list, then the comparison.
    const std::vector<int32_t> before = IdsOf(document.Bricks);
    RunDialogCommand<CBrickDataDlg>(
        document,
        [&](CBrickDataDlg& d) {
            FillTableInputs(d, document);
            d.SpreadsheetSelectedOnly = document.DataOptions.SpreadsheetSelectedOnly;
            d.Nodes = &document.Nodes;
            d.Materials = &document.Materials;
            d.Bricks = &document.Bricks;
        },
        [&](CBrickDataDlg&) { DropWhatNamedDeletedRecords(document, before, document.Bricks); }, ModelChange::Model,
        BrickDataHint);
}

void OnLoadCases(CMainDoc& document)
{
    // Must come before the copy below. The old and new lists are matched by id, so numbering the
    // cases after the copy would make kept cases look like new ones.
    NumberLoadCasesIfNeeded(document.LoadCases);
    const std::vector<pqLoadCase> oldCases = document.LoadCases;
    RunDialogCommand<CLoadCaseDlg>(
        document,
        [&](CLoadCaseDlg& d) {
            FillTableInputs(d, document);
            // Clears the units that FillTableInputs has just set, so this line has to follow that
            // call.
            d.UnitIds = nullptr;
            d.LoadCases = &document.LoadCases;
            d.CheckDeletedCases = [&](const std::vector<std::string>& deleted) {
                return AskToDeleteUsedCases(document, deleted);
            };
        },
        [&](CLoadCaseDlg&) {
            // Runs before ReattachCaseLoads because the terms still carry the old names here.
            // After the renames, a term of a deleted case could no longer be told from one of a
            // case that took over its name.
            FollowDeletedCasesInTerms(document, oldCases);
            ReattachCaseLoads(document, oldCases);
        },
        ModelChange::Model, LoadCaseHint);
}

void OnLoadCombinations(CMainDoc& document)
{
    // The dialog edits the live list, so a full copy is needed to undo its changes when it ends
    // with anything but OK.
    const std::vector<pqLoadComb> saved = document.LoadCombinations;
    CLoadComboDlg dialog;
    dialog.AlternateColor = document.ColorTable[SpreadsheetAlternateBackground];
    dialog.LoadCases = &document.LoadCases;
    dialog.LoadCombinations = &document.LoadCombinations;
    if (dialog.DoModal() != IDOK) {
        document.LoadCombinations = saved;
        return;
    }
    // The document updates itself for the new combinations first, and only then is the change
    // announced.
    document.OnLoadCombinationsChanged();
    document.NotifyModelChanged(LoadCombinationHint);
}

void OnMaterials(CMainDoc& document)
{
    RunPropertyCommand<CMaterialDlg>(document, document.Materials, document.CurrentMaterial, MaterialRule,
                                     std::function<void(CMaterialDlg&)>([&](CMaterialDlg& d) {
                                         d.Materials = &document.Materials;
                                         // Hands the dialog a new record made for the model's
                                         // units; sections and thicknesses get theirs the same
                                         // way.
                                         d.NewRecord = NewRecordIn<pqMat>(document.Units);
                                     }));
}

void OnSections(CMainDoc& document)
{
    RunPropertyCommand<CSectionDlg>(document, document.Sections, document.CurrentSection, SectionRule,
                                    std::function<void(CSectionDlg&)>([&](CSectionDlg& d) {
                                        d.Sections = &document.Sections;
                                        d.NewRecord = NewRecordIn<pqSect>(document.Units);
                                    }));
}

void OnThicknesses(CMainDoc& document)
{
    RunPropertyCommand<CThickDlg>(document, document.Thicknesses, document.CurrentThickness, ThicknessRule,
                                  std::function<void(CThickDlg&)>([&](CThickDlg& d) {
                                      d.Thicknesses = &document.Thicknesses;
                                      d.NewRecord = NewRecordIn<pqThick>(document.Units);
                                  }));
}

// Works on the same Materials list as OnMaterials but does not go through RunPropertyCommand:
// there is no current index to update, no reference repair and no assignment to the selection.
void OnRcMaterials(CMainDoc& document)
{
    RunDialogCommand<CMaterialRcDlg>(
        document,
        [&](CMaterialRcDlg& d) {
            FillTableInputs(d, document);
            d.Materials = &document.Materials;
        },
        [](CMaterialRcDlg&) {}, ModelChange::Concrete, RcMaterialHint);
}

// Binds each command id to its handler. The handler is a template argument, so it is fixed at
// compile time; a new data command needs its own row here.
std::vector<CommandMap::Entry> DataCommandEntries()
{
    return {
        DocumentCommandEntry<&OnNodeData>(ID_NODEDATA),   DocumentCommandEntry<&OnMemberData>(ID_MEMBERDATA),
        DocumentCommandEntry<&OnShellData>(ID_SHELLDATA), DocumentCommandEntry<&OnBrickData>(ID_BRICKDATA),
        DocumentCommandEntry<&OnLoadCases>(ID_LOADCASE),  DocumentCommandEntry<&OnLoadCombinations>(ID_LOADCOMB),
        DocumentCommandEntry<&OnMaterials>(ID_MATERIAL),  DocumentCommandEntry<&OnRcMaterials>(ID_RCMATERIAL),
        DocumentCommandEntry<&OnSections>(ID_SECTION),    DocumentCommandEntry<&OnThicknesses>(ID_THICKNESS),
    };
}
