#include "libs/zelTrelvoDlgs/CLoadCaseDlg.h"

void CLoadCaseDlg::DescribeFields(DialogForm& form)
{
    if (!LoadCases)
        return;
    auto builder = form.AddTable("LoadCases", "Load cases", *LoadCases).Column("Id", "Id", &pqLoadCase::Id).ReadOnly();
    AddTextColumn(LastTable(form), *LoadCases, "Name", "Name", &pqLoadCase::Label);
    // A deleted case's id is never given again, so no new row can take its loads by id.
    builder.OnNewRow(NextIdOnNewRow(LargestId(*LoadCases) + 1, [](DialogTableRows& rows, size_t row, int32_t id) {
        CString name;
        name.Format("Load Case %d", static_cast<int>(id));
        rows.SetCell(row, "Name", name);
    }));
    FinishTable(form);
    FinishForm(form);
}

bool CLoadCaseDlg::OnAccept(CString* reason)
{
    if (!LoadCases)
        return true;
    for (std::size_t i = 0; i < LoadCases->size(); ++i)
        if ((*LoadCases)[i].Label.empty()) {
            if (reason)
                reason->Format("Load case %d has no name.", static_cast<int>(i) + 1);
            return false;
        }
    return true;
}
