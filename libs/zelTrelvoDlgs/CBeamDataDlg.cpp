#include "libs/zelTrelvoDlgs/CBeamDataDlg.h"

void CBeamDataDlg::DescribeFields(DialogForm& form)
{
    if (!Beams)
        return;
    auto builder = form.AddTable("Members", "Members", *Beams).Column("Id", "Member", &pqBm::Id).ReadOnly();
    DialogTable& table = LastTable(form);
    AddIntEntryColumn(table, *Beams, "NodeI", "Node I", &pqBm::Nodes, 0);
    AddIntEntryColumn(table, *Beams, "NodeJ", "Node J", &pqBm::Nodes, 1);
    builder.Column("Material", "Material", &pqBm::Mat).Column("Section", "Section", &pqBm::Sect);
    AddDegreesColumn(table, *Beams, "Angle", "Angle (deg)", &pqBm::Beta);
    builder.OnNewRow(NextIdOnNewRow(LargestId(*Beams) + 1));
    if (SpreadsheetSelectedOnly)
        builder.ShowOnly([](const pqBm& b) { return IsRecordSelected(b); });
    FinishTable(form);
    FinishForm(form);
}

bool CBeamDataDlg::OnAccept(CString* reason)
{
    if (!Beams || !Nodes || !Sections || !Materials)
        return true;
    if (!CheckElementNodes(*Beams, *Nodes, "Member", reason))
        return false;
    for (const pqBm& b : *Beams)
        if (!CheckPropertyNumber(b.Mat, Materials->size(), "Member", b.Id, "material", reason)
            || !CheckPropertyNumber(b.Sect, Sections->size(), "Member", b.Id, "section", reason))
            return false;
    return true;
}
