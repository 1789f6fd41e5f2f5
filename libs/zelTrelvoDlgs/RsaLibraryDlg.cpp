#include "libs/zelTrelvoDlgs/RsaLibraryDlg.h"

#include <algorithm>

int CResponseSpectraDlg::DoModal()
{
    Rows.clear();
    for (const Spectrum& s : Spectra)
        for (const auto& [period, acceleration] : s.Points)
            Rows.push_back({s.Name, s.BuiltIn, period, acceleration});
    const int result = CDialog::DoModal();
    if (result == IDOK)
        Spectra = std::move(m_edited);
    m_edited.clear();
    return result;
}

void CResponseSpectraDlg::DescribeFields(DialogForm& form)
{
    // A new point belongs to the spectrum of the row above, one tenth of a second later.
    form.AddTable("Points", "Spectra (one row per point)", Rows)
        .Column("Spectrum", "Spectrum", &PointRow::Spectrum)
        .Column("BuiltIn", "Built-in", &PointRow::BuiltIn, DialogField::Kind::Check)
        .ReadOnly()
        .Column("Period", "Period (s)", &PointRow::Period)
        .Column("Acceleration", "Acceleration (g)", &PointRow::Acceleration)
        .OnNewRow([](DialogTableRows& rows, size_t row) {
            if (row == 0)
                return;
            rows.SetCell(row, "Spectrum", rows.Cell(row - 1, "Spectrum"));
            double period = 0;
            if (DialogParseReal(rows.Cell(row - 1, "Period"), period))
                rows.SetCell(row, "Period", DialogValueText(period + 0.1));
            rows.SetCell(row, "Acceleration", rows.Cell(row - 1, "Acceleration"));
        });
}

bool CResponseSpectraDlg::OnAccept(CString* reason)
{
    auto refuse = [&](const CString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    std::vector<Spectrum> edited;
    for (size_t r = 0; r < Rows.size(); ++r) {
        CString name = Rows[r].Spectrum;
        name.Trim();
        CString why;
        if (name.IsEmpty()) {
            why.Format("The point in row %d has no spectrum name.", static_cast<int>(r) + 1);
            return refuse(why);
        }
        if (name.GetLength() > MaxNameLength) {
            why.Format("The spectrum name in row %d is longer than %d characters.", static_cast<int>(r) + 1,
                       MaxNameLength);
            return refuse(why);
        }
        auto same = std::find_if(edited.begin(), edited.end(),
                                 [&](const Spectrum& s) { return s.Name.CompareNoCase(name) == 0; });
        if (same == edited.end()) {
            edited.push_back({name, Rows[r].BuiltIn, {}});
            same = edited.end() - 1;
        }
        same->Points.emplace_back(Rows[r].Period, Rows[r].Acceleration);
    }
    for (Spectrum& s : edited) {
        std::stable_sort(s.Points.begin(), s.Points.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        const CString fault = CheckSpectrum ? CheckSpectrum(s) : CString();
        if (!fault.IsEmpty())
            return refuse("Spectrum \"" + s.Name + "\": " + fault + ".");
    }
    m_edited = std::move(edited);
    return true;
}
