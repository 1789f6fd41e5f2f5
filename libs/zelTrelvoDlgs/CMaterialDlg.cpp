/*
 * Lays out the material table over the caller's own list and adds the current-number fields of the
 * property tables. Both methods accept a null list: the form then stays empty and OK succeeds.
 */
#include "libs/zelTrelvoDlgs/CMaterialDlg.h"

void CMaterialDlg::DescribeFields(DialogForm& form)
{
    if (!Materials)
        return;
    auto builder = form.AddTable("Materials", "Materials", *Materials).Column("Id", "Id", &pqMat::Id).ReadOnly();
    AddTextColumn(LastTable(form), *Materials, "Name", "Name", &pqMat::Label);
    const CString degree = UnitName("Temperature");
    // Expansion is per degree, so the heading shows the reciprocal of the temperature unit;
    // without a unit it is plain Alpha.
    const CString alpha = degree.IsEmpty() ? CString("Alpha") : "Alpha (1/" + degree + ")";
    builder.Column("E", WithUnit("E", "Modulus"), &pqMat::E)
        .Column("Poisson", "Poisson's ratio", &pqMat::Poisson)
        .Column("Density", WithUnit("Weight density", "Weight Density"), &pqMat::Density)
        .Column("Alpha", alpha, &pqMat::Alpha)
        .OnNewRow(NewPropertyRow("Material", {{"E", DialogValueText(NewRecord.E)},
                                              {"Poisson", DialogValueText(NewRecord.Poisson)},
                                              {"Density", DialogValueText(NewRecord.Density)},
                                              {"Alpha", DialogValueText(NewRecord.Alpha)}}))
        .NewRecordsFrom(NewRecord);
    FinishTable(form);
    // These fields follow FinishTable, which must run straight after its table is added, and
    // precede FinishForm, which comes last.
    AddCurrentFields(form, "material");
    FinishForm(form);
}

bool CMaterialDlg::OnAccept(CString* reason)
{
    return !Materials || CheckCurrent(Materials->size(), "material", reason);
}
