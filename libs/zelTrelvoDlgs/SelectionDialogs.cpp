#include "libs/zelTrelvoDlgs/SelectionDialogs.h"

#include <algorithm>
#include <string>

#include "libs/zelTools/pqUnitTables.h"

namespace {

void AddOperation(DialogForm& form, int& operation)
{
    form.AddChoice("SelectOperation", "Operation", operation, {"Select", "Unselect", "Reverse Select"});
}

const char* KindTitle(int kind)
{
    switch (kind) {
    case SELECT_IDS_NODES: return "Select Nodes by IDs";
    case SELECT_IDS_MEMBERS: return "Select Members by IDs";
    case SELECT_IDS_SHELL4S: return "Select Shell4s by IDs";
    case SELECT_IDS_BRICKS: return "Select Bricks by IDs";
    default: return "Select by IDs";
    }
}

}  // namespace

CString SelectionLengthLabel(const CString& label, const int32_t* unitIds)
{
    if (!unitIds)
        return label;
    for (int slot = 0; slot < UNIT_SLOT_COUNT; ++slot)
        if (CString(QuantityNameTable[slot].Name) == "Length") {
            const int32_t id = unitIds[slot];
            return id >= 0 && id < UNIT_COUNT ? label + " (" + UnitNameTable[id] + ")" : label;
        }
    return label;
}

int CSelectByIDsDlg::DoModal()
{
    SetDialogTitle(KindTitle(Kind));
    return CDialog::DoModal();
}

void CSelectByIDsDlg::DescribeFields(DialogForm& form)
{
    form.AddInteger("From", "From ID", From);
    form.AddInteger("To", "To ID", To);
    form.AddInteger("Step", "Step", Step);
    AddOperation(form, SelectOperation);
}

void CSelect3dDlg::DescribeFields(DialogForm& form)
{
    form.AddReal("X1", SelectionLengthLabel("X1", UnitIds), X1);
    form.AddReal("X2", SelectionLengthLabel("X2", UnitIds), X2);
    form.AddReal("Y1", SelectionLengthLabel("Y1", UnitIds), Y1);
    form.AddReal("Y2", SelectionLengthLabel("Y2", UnitIds), Y2);
    form.AddReal("Z1", SelectionLengthLabel("Z1", UnitIds), Z1);
    form.AddReal("Z2", SelectionLengthLabel("Z2", UnitIds), Z2);
    AddOperation(form, SelectOperation);
    form.AddCheck("Nodes", "Nodes", Nodes);
    form.AddCheck("Members", "Members", Members);
    form.AddCheck("Shells", "Shells", Shells);
    form.AddCheck("Bricks", "Bricks", Bricks);
}

void CFreezeAllExeptPlaneDlg::DescribeFields(DialogForm& form)
{
    form.AddChoice("Plane", "Plane", Plane, {"X-Z plane (at Y)", "Y-Z plane (at X)", "X-Y plane (at Z)"});
    form.AddReal("Coordinate", SelectionLengthLabel("Coordinate", UnitIds), Coordinate);
}

void CFreezeAllExeptLevelDlg::DescribeFields(DialogForm& form)
{
    std::vector<CString> names;
    if (Levels)
        for (const pqLevel& l : *Levels) {
            CString text;
            text.Format("%s (%g)", l.Label.c_str(), l.fElevation);
            names.push_back(text);
        }
    form.AddChoice("Level", SelectionLengthLabel("Level", UnitIds), Level, std::move(names));
}

int CSelectByPropertiesDlg::DoModal()
{
    if (Kind == SELECT_PROPERTY_ORIENTATIONS)
        Items = {{1, "Along X"}, {2, "Along Y"}, {3, "Along Z"}};
    m_ticks.assign(Items.size(), 0);
    for (size_t i = 0; i < Items.size(); ++i)
        m_ticks[i] = std::find(Chosen.begin(), Chosen.end(), Items[i].first) != Chosen.end();
    return CDialog::DoModal();
}

void CSelectByPropertiesDlg::DescribeFields(DialogForm& form)
{
    if (m_ticks.size() != Items.size())
        m_ticks.assign(Items.size(), 0);
    for (size_t i = 0; i < Items.size(); ++i)
        form.AddCheck("Item" + std::to_string(Items[i].first), Items[i].second, m_ticks[i]);
    AddOperation(form, SelectOperation);
}

bool CSelectByPropertiesDlg::OnAccept(CString*)
{
    Chosen.clear();
    for (size_t i = 0; i < Items.size() && i < m_ticks.size(); ++i)
        if (m_ticks[i])
            Chosen.push_back(Items[i].first);
    std::sort(Chosen.begin(), Chosen.end());
    Chosen.erase(std::unique(Chosen.begin(), Chosen.end()), Chosen.end());
    return true;
}

void CSelectByUnityRatiosDlg::DescribeFields(DialogForm& form)
{
    form.AddReal("Lower", "From ratio", Lower);
    form.AddReal("Upper", "To ratio", Upper);
    AddOperation(form, SelectOperation);
}

bool CSelectByUnityRatiosDlg::OnAccept(CString* reason)
{
    if (Lower <= Upper)
        return true;
    if (reason)
        *reason = "The lower ratio is above the upper ratio.";
    return false;
}

void CSelectElementsByNodesDlg::DescribeFields(DialogForm& form)
{
    form.AddCheck("Members", "Members", Members);
    form.AddCheck("Shell4s", "Shell4s", Shell4s);
    form.AddCheck("Bricks", "Bricks", Bricks);
}
