#include "libs/zelTrelvoDlgs/CSectionDlg.h"

int CSectionDlg::DoModal()
{
    Changed = 0;
    if (!Sections)
        return CPropertyTableDlg::DoModal();
    const IdSortedRecordVector<pqSect> opening = *Sections;
    const int result = CPropertyTableDlg::DoModal();
    if (result != IDOK && *Sections != opening)
        Changed = 1;
    return result;
}

void CSectionDlg::DescribeFields(DialogForm& form)
{
    if (!Sections)
        return;
    auto builder = form.AddTable("Sections", "Sections", *Sections).Column("Id", "Id", &pqSect::Id).ReadOnly();
    AddTextColumn(LastTable(form), *Sections, "Name", "Name", &pqSect::Label);
    struct Value {
        const char* Name;
        const char* Label;
        int Power;
        double pqSect::*Member;
    };
    // Labelled in member local axes, as the analysis and the report take them: Ix bends about
    // local z, the shear area Ay (a steel shape's web) acts along local y and Ax along local z.
    // The columns keep the record's order.
    const Value values[] = {
        {"A", "A", 2, &pqSect::A},    {"Ax", "Az", 2, &pqSect::Ax},          {"Ay", "Ay", 2, &pqSect::Ay},
        {"Ix", "Iz", 4, &pqSect::Ix}, {"Iy", "Iy", 4, &pqSect::Iy},          {"J", "J", 4, &pqSect::J},
        {"Cw", "Cw", 6, &pqSect::Cw}, {"Width", "Width", 1, &pqSect::Width}, {"Depth", "Depth", 1, &pqSect::Depth},
    };
    std::vector<std::pair<std::string, CString>> fresh;
    for (const Value& v : values) {
        builder.Column(v.Name, WithUnit(v.Label, "Dimension", v.Power), v.Member);
        fresh.emplace_back(v.Name, DialogValueText(NewRecord.*v.Member));
    }
    builder.OnNewRow(NewPropertyRow("Section", std::move(fresh)));
    FinishTable(form);
    AddCurrentFields(form, "section");
    FinishForm(form);
}

bool CSectionDlg::OnAccept(CString* reason)
{
    return !Sections || CheckCurrent(Sections->size(), "section", reason);
}
