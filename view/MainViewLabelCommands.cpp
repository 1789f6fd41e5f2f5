// The label commands of the view: the three quick label menus (nodes, members, shells), the
// mesh-model label toggles, Annotate and Clear Annotations. Labels are drawn by the label
// lists; these commands only choose them.
#include <algorithm>
#include <vector>

#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/SharedTables.h"
#include "framework/core/CommandBars.h"
#include "framework/core/WndInput.h"
#include "libs/zelTrelvoDlgs/CAnnotateDlg.h"
#include "view/MainView.h"

namespace {

// The group decides how far a quick command reaches: "None", "All" and a choice made without Ctrl
// change the flags of their own group and leave the other two groups as they were.
enum class LabelGroup { Nodes, Members, Shells };

// The LabelFlags entries each quick menu owns.
const std::vector<int>& GroupEntries(LabelGroup group)
{
    // Entries found in none of the three lists, such as 11 to 13 or 35, are out of reach of the
    // quick menus: "None" and "All" leave them as they are.
    static const std::vector<int> nodes = {0, 1, 14, 15, 16};
    static const std::vector<int> members = {2, 3, 4, 5, 6, 17, 20, 21, 22, 25};
    static const std::vector<int> shells = {7, 8, 9, 10, 18, 23, 26};
    switch (group) {
    case LabelGroup::Nodes:
        return nodes;
    case LabelGroup::Members:
        return members;
    // Shells leaves the switch so that the last return serves it and every path through the
    // function returns a list.
    case LabelGroup::Shells:
        break;
    }
    return shells;
}

// Both markers are negative, so the test Entry >= 0 is enough to tell a real LabelFlags index from
// a command for the whole group.
constexpr int ClearGroup = -1;
constexpr int SetGroup = -2;

struct LabelCommand {
    UINT Id;
    LabelGroup Group;
    int Entry;  // the LabelFlags entry, or ClearGroup ("None") or SetGroup ("All")
};

// "am5" shows the section and "am4" the material, "as4" the thickness and "as3" the material:
// the keywords stay as users have typed them.
const LabelCommand LabelCommands[] = {
    {ID_AN0, LabelGroup::Nodes, ClearGroup}, {ID_AN1, LabelGroup::Nodes, SetGroup},
    {ID_AN2, LabelGroup::Nodes, 0},          {ID_AN3, LabelGroup::Nodes, 1},
    {ID_AN4, LabelGroup::Nodes, 14},         {ID_AN5, LabelGroup::Nodes, 15},
    {ID_AN6, LabelGroup::Nodes, 16},         {ID_AM0, LabelGroup::Members, ClearGroup},
    {ID_AM1, LabelGroup::Members, SetGroup}, {ID_AM2, LabelGroup::Members, 2},
    {ID_AM3, LabelGroup::Members, 3},        {ID_AM5, LabelGroup::Members, 4},
    {ID_AM4, LabelGroup::Members, 5},        {ID_AM6, LabelGroup::Members, 6},
    {ID_AM7, LabelGroup::Members, 17},       {ID_AM8, LabelGroup::Members, 20},
    {ID_AM9, LabelGroup::Members, 21},       {ID_AM10, LabelGroup::Members, 22},
    {ID_AM11, LabelGroup::Members, 25},      {ID_AS0, LabelGroup::Shells, ClearGroup},
    {ID_AS1, LabelGroup::Shells, SetGroup},  {ID_AS2, LabelGroup::Shells, 7},
    {ID_AS4, LabelGroup::Shells, 8},         {ID_AS3, LabelGroup::Shells, 9},
    {ID_AS5, LabelGroup::Shells, 10},        {ID_AS6, LabelGroup::Shells, 18},
    {ID_AS7, LabelGroup::Shells, 23},        {ID_AS8, LabelGroup::Shells, 26},
};

// OnAnnotate copies the flags into the dialog and back without checking sizes, so the item count
// and the flag count have to stay equal.
static_assert(CAnnotateDlg::ItemCount == LabelFlagCount);

// Gives null for an id that is not in the table; callers test for it before they read the entry.
const LabelCommand* FindLabelCommand(UINT id)
{
    for (const LabelCommand& c : LabelCommands)
        if (c.Id == id)
            return &c;
    return nullptr;
}

// The first mesh-model label entry, that of "Annotate Mesh Regions".
constexpr int FirstMeshLabelEntry = 28;

void SetGroupFlags(ViewSetting& s, LabelGroup group, int value)
{
    for (int entry : GroupEntries(group))
        s.LabelFlags[entry] = value;
}

// Reads count pointers starting at table, so the table must hold at least that many. Each name
// becomes a CString of its own.
std::vector<CString> Names(const char* const* table, int count)
{
    return std::vector<CString>(table, table + count);
}

}  // namespace

const CommandMap& CMainView::LabelCommandMap() const
{
    // Built on the first call and returned unchanged afterwards. A new row in LabelCommands is
    // routed here without further edits.
    static const CommandMap map(AssignCommandMap(), [] {
        std::vector<CommandMap::Entry> entries;
        for (const LabelCommand& c : LabelCommands) {
            // A range of one id. The range form suits OnLabelCommand, which needs the id as its
            // argument to find the table row.
            entries.push_back(HandleCommandRange(c.Id, c.Id, &CMainView::OnLabelCommand));
            // "None" and "All" stand for no single flag, so they get no update handler and no
            // check mark from here.
            if (c.Entry >= 0)
                entries.push_back(HandleUpdate(c.Id, &CMainView::OnUpdateLabelCommand));
        }
        entries.push_back(
            HandleCommandRange(ID_ANNOTATEMESHREGION, ID_ANNOTATEMESHPOINTCOORDINATE, &CMainView::OnAnnotateMesh));
        entries.push_back(
            HandleUpdateRange(ID_ANNOTATEMESHREGION, ID_ANNOTATEMESHPOINTCOORDINATE, &CMainView::OnUpdateAnnotateMesh));
        entries.push_back(HandleCommand(ID_ANNOTATE, &CMainView::OnAnnotate));
        entries.push_back(HandleCommand(ID_CLEARANNOTATIONS, &CMainView::OnClearAnnotations));
        return entries;
    }());
    return map;
}

// A single entry goes through the Set...Label methods, where Ctrl matters. "All" and "None" are
// handled below and write the whole group whether or not Ctrl is held.
void CMainView::OnLabelCommand(UINT id)
{
    const LabelCommand* c = FindLabelCommand(id);
    if (!c)
        return;
    if (c->Entry >= 0) {
        switch (c->Group) {
        case LabelGroup::Nodes:
            SetNodeLabel(c->Entry);
            break;
        case LabelGroup::Members:
            SetMemberLabel(c->Entry);
            break;
        case LabelGroup::Shells:
            SetShellLabel(c->Entry);
            break;
        }
        return;
    }
    // SetGroup writes 1 and ClearGroup writes 0. For the nodes group that means entries 0, 1, 14,
    // 15 and 16.
    SetGroupFlags(Settings, c->Group, c->Entry == SetGroup ? 1 : 0);
    GetDocument()->SetModifiedFlag(TRUE);
    BuildDisplayLists(LF_LABELS);
    OnPaint();
}

void CMainView::OnUpdateLabelCommand(CCmdUI* ui)
{
    if (const LabelCommand* c = FindLabelCommand(ui->m_nID); c && c->Entry >= 0)
        ui->SetCheck(Settings.LabelFlags[c->Entry] != 0);
}

namespace {

// Without Ctrl held the group's other labels go; with it the label joins those shown. The
// window system is asked too: a menu that had the keyboard may have taken the Ctrl press.
void ChooseLabel(CMainView& view, LabelGroup group, int entry)
{
    if ((GetKeyboardModifiers() & FCONTROL) == 0)
        SetGroupFlags(view.Settings, group, 0);
    // Must follow the clearing above, which also zeroes this entry. The flag is set, not toggled:
    // choosing a shown label again with Ctrl keeps it on.
    view.Settings.LabelFlags[entry] = 1;
    view.GetDocument()->SetModifiedFlag(TRUE);
    view.BuildDisplayLists(LF_LABELS);
    view.OnPaint();
}

}  // namespace

void CMainView::SetNodeLabel(int index)
{
    ChooseLabel(*this, LabelGroup::Nodes, index);
}

void CMainView::SetMemberLabel(int index)
{
    ChooseLabel(*this, LabelGroup::Members, index);
}

void CMainView::SetShellLabel(int index)
{
    ChooseLabel(*this, LabelGroup::Shells, index);
}

void CMainView::OnAnnotateMesh(UINT id)
{
    // The offset in the id range is the offset in the flags: the third command of the range gives
    // 28 + 2 = 30. The command ids must therefore stay consecutive and in the order of the flags.
    int& flag = Settings.LabelFlags[FirstMeshLabelEntry + static_cast<int>(id - ID_ANNOTATEMESHREGION)];
    // Unlike the quick menus, each mesh label toggles alone: Ctrl has no effect and the other mesh
    // labels stay.
    flag = flag == 0 ? 1 : 0;
    GetDocument()->SetModifiedFlag(TRUE);
    BuildDisplayLists(LF_LABELS);
    OnPaint();
}

void CMainView::OnUpdateAnnotateMesh(CCmdUI* ui)
{
    ui->SetCheck(Settings.LabelFlags[FirstMeshLabelEntry + static_cast<int>(ui->m_nID - ID_ANNOTATEMESHREGION)] != 0);
}

void CMainView::OnAnnotate()
{
    CAnnotateDlg dlg(this);
    dlg.ItemNames = Names(AnnotationItemTable, LabelFlagCount);
    dlg.Scopes = Names(AnnotateScopeTable, 3);
    // The dialog edits its own copy of the flags, so leaving it without OK changes neither the
    // settings nor the document's modified state.
    std::copy(std::begin(Settings.LabelFlags), std::end(Settings.LabelFlags), dlg.Flags);
    // Brings a stored value outside 0 to 2 back into the range of the three scope names; a 5 would
    // become 2.
    dlg.Scope = std::clamp(Settings.LabelSelectedOnly, 0, 2);
    if (dlg.DoModal() != IDOK)
        return;
    std::copy(std::begin(dlg.Flags), std::end(dlg.Flags), Settings.LabelFlags);
    Settings.LabelSelectedOnly = dlg.Scope;
    GetDocument()->SetModifiedFlag(TRUE);
    BuildDisplayLists(LF_LABELS);
    OnPaint();
}

void CMainView::OnClearAnnotations()
{
    // Clears every entry, including those outside the quick groups and the mesh labels.
    // LabelSelectedOnly keeps its value, so the scope still holds for labels chosen later.
    std::fill(std::begin(Settings.LabelFlags), std::end(Settings.LabelFlags), 0);
    GetDocument()->SetModifiedFlag(TRUE);
    BuildDisplayLists(LF_LABELS);
    OnPaint();
}
