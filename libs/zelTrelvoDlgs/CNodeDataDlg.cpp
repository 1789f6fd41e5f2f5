#include "libs/zelTrelvoDlgs/CNodeDataDlg.h"

#include <cmath>

int CNodeDataDlg::DoModal()
{
    OpeningIds.clear();
    if (Nodes) {
        OpeningIds.reserve(Nodes->size());
        for (const pqNd& n : *Nodes)
            OpeningIds.push_back(n.Id);
    }
    return CDataTableDlg::DoModal();
}

double CNodeDataDlg::RoundOff(double value, double step)
{
    if (!(step >= 1e-12))
        return value;
    const double steps = value / step;
    // Far beyond the step's precision there is nothing left to round.
    if (std::fabs(steps) > 1e15)
        return value;
    return std::round(steps) * step;
}

void CNodeDataDlg::DescribeFields(DialogForm& form)
{
    if (!Nodes)
        return;
    auto& nodes = *Nodes;
    auto builder = form.AddTable("Nodes", "Nodes", nodes).Column("Id", "Node", &pqNd::Id).ReadOnly();
    DialogTable& table = LastTable(form);
    const double step = RoundOffValue;
    const char* const names[3] = {"X", "Y", "Z"};
    double pqNd::*const members[3] = {&pqNd::x, &pqNd::y, &pqNd::z};
    for (int k = 0; k < 3; ++k) {
        double pqNd::*member = members[k];
        AddColumn<pqNd>(
            table, nodes, names[k], WithUnit(names[k], "Length"), DialogField::Kind::Real,
            [member](const pqNd& n) { return DialogValueText(n.*member); },
            [member, step](pqNd& n, const CString& text, CString* error) {
                double v = 0;
                if (!DialogParseReal(text, v)) {
                    if (error)
                        *error = "not a number: " + text;
                    return false;
                }
                n.*member = RoundOff(v, step);
                return true;
            });
    }
    builder.OnNewRow(NextIdOnNewRow(LargestId(nodes) + 1));
    if (SpreadsheetSelectedOnly)
        builder.ShowOnly([](const pqNd& n) { return IsRecordSelected(n); });
    FinishTable(form);
    FinishForm(form);
}

bool CNodeDataDlg::OnAccept(CString* reason)
{
    if (!Nodes || !CheckDeletedNodes)
        return true;
    // Both lists are in id order: one walk finds the ids that went.
    std::vector<int32_t> deleted;
    auto now = Nodes->begin();
    for (int32_t id : OpeningIds) {
        while (now != Nodes->end() && now->Id < id)
            ++now;
        if (now == Nodes->end() || now->Id != id)
            deleted.push_back(id);
    }
    if (deleted.empty())
        return true;
    const CString why = CheckDeletedNodes(deleted);
    if (why.IsEmpty())
        return true;
    if (reason)
        *reason = why;
    return false;
}
