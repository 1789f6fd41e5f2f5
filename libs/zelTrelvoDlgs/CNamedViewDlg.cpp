#include "libs/zelTrelvoDlgs/CNamedViewDlg.h"

int CNamedViewDlg::DoModal()
{
    Rows.clear();
    OpeningNames.clear();
    if (NamedViews)
        for (const pqNamedView& v : *NamedViews) {
            Rows.push_back({CString(v.Name), v.PanX, v.PanY, v.RotX, v.RotY, v.RotZ, v.Scale, v.HalfSize});
            OpeningNames.push_back(CString(v.Name));
        }
    const int result = CDialog::DoModal();
    if (result == IDOK && NamedViews) {
        NamedViews->clear();
        for (const Row& r : Rows) {
            pqNamedView v;
            v.Name = r.Name.str();
            v.PanX = r.PanX;
            v.PanY = r.PanY;
            v.RotX = r.RotX;
            v.RotY = r.RotY;
            v.RotZ = r.RotZ;
            v.Scale = r.Scale;
            v.HalfSize = r.HalfSize;
            NamedViews->push_back(v);
        }
    }
    return result;
}

void CNamedViewDlg::DescribeFields(DialogForm& form)
{
    // A new row is the camera shown now, under a name of its own.
    const double camera[6] = {PanX, PanY, RotX, RotY, RotZ, Scale};
    form.AddTable("Views", "Named views", Rows)
        .Column("Name", "Name", &Row::Name)
        .Column("PanX", "Pan X", &Row::PanX)
        .Column("PanY", "Pan Y", &Row::PanY)
        .Column("RotX", "Rotation X", &Row::RotX)
        .Column("RotY", "Rotation Y", &Row::RotY)
        .Column("RotZ", "Rotation Z", &Row::RotZ)
        .Column("Scale", "Scale", &Row::Scale)
        .OnNewRow([camera](DialogTableRows& rows, size_t row) {
            CString name;
            name.Format("View %d", static_cast<int>(row) + 1);
            rows.SetCell(row, "Name", name);
            const char* const columns[6] = {"PanX", "PanY", "RotX", "RotY", "RotZ", "Scale"};
            for (int k = 0; k < 6; ++k)
                rows.SetCell(row, columns[k], DialogValueText(camera[k]));
        });
    std::vector<CString> choices {"(the current view)"};
    choices.insert(choices.end(), OpeningNames.begin(), OpeningNames.end());
    form.AddChoice("ShownView", "Show", ShownView, choices);
}

bool CNamedViewDlg::OnAccept(CString* reason)
{
    if (ShownView <= 0 || ShownView > static_cast<int>(OpeningNames.size()))
        return true;
    const CString& name = OpeningNames[ShownView - 1];
    for (const Row& r : Rows)
        if (r.Name == name) {
            PanX = r.PanX;
            PanY = r.PanY;
            RotX = r.RotX;
            RotY = r.RotY;
            RotZ = r.RotZ;
            Scale = r.Scale;
            return true;
        }
    if (reason)
        *reason = "The named view \"" + name + "\" is no longer in the list.";
    return false;
}
