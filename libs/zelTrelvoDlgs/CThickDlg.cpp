/*
 * Binds the thickness table and the current thickness to the form, and checks the current number
 * on OK.
 */
#include "libs/zelTrelvoDlgs/CThickDlg.h"

void CThickDlg::DescribeFields(DialogForm& form)
{
    if (!Thicknesses)
        return;
    auto builder =
        form.AddTable("Thicknesses", "Thicknesses", *Thicknesses).Column("Id", "Id", &pqThick::Id).ReadOnly();
    // Added between the two builder calls so that Name stands between Id and Thickness.
    AddTextColumn(LastTable(form), *Thicknesses, "Name", "Name", &pqThick::Label);
    builder.Column("Thickness", WithUnit("Thickness", "Dimension"), &pqThick::fThick)
        .OnNewRow(NewPropertyRow("Thickness", {{"Thickness", DialogValueText(NewRecord.fThick)}}));
    FinishTable(form);
    AddCurrentFields(form, "thickness");
    FinishForm(form);
}

bool CThickDlg::OnAccept(CString* reason)
{
    // Without a table there is nothing to check, and OK goes through.
    return !Thicknesses || CheckCurrent(Thicknesses->size(), "thickness", reason);
}
