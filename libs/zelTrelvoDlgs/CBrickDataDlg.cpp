#include "libs/zelTrelvoDlgs/CBrickDataDlg.h"

void CBrickDataDlg::DescribeFields(DialogForm& form)
{
    if (!Bricks)
        return;
    auto builder = form.AddTable("Bricks", "Bricks", *Bricks).Column("Id", "Brick", &pqBrick::Id).ReadOnly();
    DialogTable& table = LastTable(form);
    for (std::size_t k = 0; k < pqBrick::NodeCount; ++k) {
        CString name, label;
        name.Format("Node%d", static_cast<int>(k) + 1);
        label.Format("Node %d", static_cast<int>(k) + 1);
        AddIntEntryColumn(table, *Bricks, name.str(), label, &pqBrick::Nodes, k);
    }
    builder.Column("Material", "Material", &pqBrick::Mat);
    builder.OnNewRow(NextIdOnNewRow(LargestId(*Bricks) + 1));
    if (SpreadsheetSelectedOnly)
        builder.ShowOnly([](const pqBrick& b) { return IsRecordSelected(b); });
    FinishTable(form);
    FinishForm(form);
}

bool CBrickDataDlg::OnAccept(CString* reason)
{
    if (!Bricks || !Nodes || !Materials)
        return true;
    if (!CheckElementNodes(*Bricks, *Nodes, "Brick", reason))
        return false;
    for (const pqBrick& b : *Bricks)
        if (!CheckPropertyNumber(b.Mat, Materials->size(), "Brick", b.Id, "material", reason))
            return false;
    return true;
}
