/*
 * Edits the shells in a table bound to Shell4s; OnAccept then tests their node, thickness and
 * material numbers against the other tables.
 */
#include "libs/zelTrelvoDlgs/CShell4DataDlg.h"

void CShell4DataDlg::DescribeFields(DialogForm& form)
{
    if (!Shell4s)
        return;
    auto builder = form.AddTable("Shell4s", "Shell4s", *Shell4s).Column("Id", "Shell4", &pqShell4::Id).ReadOnly();
    DialogTable& table = LastTable(form);
    const char* const names[4] = {"Node1", "Node2", "Node3", "Node4"};
    for (std::size_t k = 0; k < 4; ++k) {
        CString label;
        // The cast is needed because %d takes an int; k = 0 gives the label "Node 1".
        label.Format("Node %d", static_cast<int>(k) + 1);
        AddIntEntryColumn(table, *Shell4s, names[k], label, &pqShell4::Nodes, k);
    }
    builder.Column("Thickness", "Thickness", &pqShell4::Thick).Column("Material", "Material", &pqShell4::Mat);
    AddDegreesColumn(table, *Shell4s, "Angle", "Angle (deg)", &pqShell4::Angle);
    builder.OnNewRow(NextIdOnNewRow(LargestId(*Shell4s) + 1));
    // The filter only limits the rows shown: OnAccept still checks every shell, so a hidden one
    // can refuse the OK.
    if (SpreadsheetSelectedOnly)
        builder.ShowOnly([](const pqShell4& s) { return IsRecordSelected(s); });
    FinishTable(form);
    FinishForm(form);
}

bool CShell4DataDlg::OnAccept(CString* reason)
{
    // Without all four tables the numbers cannot be compared, so the dialog accepts.
    if (!Shell4s || !Nodes || !Thicknesses || !Materials)
        return true;
    if (!CheckElementNodes(*Shell4s, *Nodes, "Shell4", reason))
        return false;
    for (const pqShell4& s : *Shell4s)
        if (!CheckPropertyNumber(s.Thick, Thicknesses->size(), "Shell4", s.Id, "thickness", reason)
            || !CheckPropertyNumber(s.Mat, Materials->size(), "Shell4", s.Id, "material", reason))
            return false;
    return true;
}
