#include "libs/zelTrelvoDlgs/CMaterialRcDlg.h"

void CMaterialRcDlg::DescribeFields(DialogForm& form)
{
    if (!Materials)
        return;
    auto builder = form.AddTable("Materials", "Materials", *Materials, false).Column("Id", "Id", &pqMat::Id).ReadOnly();
    AddTextColumn(LastTable(form), *Materials, "Name", "Name", &pqMat::Label);
    builder.ReadOnly()
        .Column("fc", WithUnit("f'c", "Stress"), &pqMat::fc)
        .Column("fy", WithUnit("fy", "Stress"), &pqMat::fy)
        .Column("fys", WithUnit("fys (shear)", "Stress"), &pqMat::fys);
    FinishTable(form);
    FinishForm(form);
}
