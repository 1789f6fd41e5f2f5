/*
 * Edits envelope settings through working copies. DoModal turns the settings into rows and private
 * fields, DescribeFields ties the form to those, and OnAccept guards the choice of combinations.
 * Only an OK writes the copies back, so a cancelled dialog leaves Settings as it was.
 */
#include "libs/zelTrelvoDlgs/CEnvelopeReportDlg.h"

#include <algorithm>

#include "libs/zelTools/pqText.h"

namespace {

bool SameName(const std::string& a, const std::string& b)
{
    return pqCompareNoCase(a, b) == 0;
}

// A stored component outside 0 to 5 falls back to 0, so the chart lists start on a valid entry: 6
// becomes 0, 5 stays.
int Component(int value)
{
    return value >= 0 && value < EnvelopeComponentCount ? value : 0;
}

}  // namespace

int CEnvelopeReportDlg::DoModal()
{
    // Rows outlives one run of the dialog, so without clearing it a second opening would list the
    // combinations twice.
    Rows.clear();
    if (LoadCombinations)
        for (const pqLoadComb& c : *LoadCombinations) {
            // Combinations are matched by name, letter case aside. A stored name that matches none
            // gets no row, and so drops out of the settings on OK.
            const bool chosen = std::any_of(Settings.Texts.begin(), Settings.Texts.end(),
                                            [&](const std::string& t) { return SameName(t, c.Label); });
            Rows.push_back({CString(c.Label.c_str()), chosen ? 1 : 0});
        }
    m_name = Settings.Name.c_str();
    m_upper = Component(Settings.Settings[ENVELOPE_UPPER_COMPONENT]);
    m_lower = Component(Settings.Settings[ENVELOPE_LOWER_COMPONENT]);
    m_selectedOnly = Settings.Settings[ENVELOPE_SELECTED_ONLY] != 0;
    const int result = CDialog::DoModal();
    if (result == IDOK) {
        // The stored name keeps at most its first 127 characters.
        Settings.Name = m_name.str().substr(0, 127);
        // The list is rebuilt from the rows, so the names end up in combination order.
        Settings.Texts.clear();
        for (const Row& r : Rows)
            if (r.Chosen)
                Settings.Texts.push_back(r.Name.str());
        Settings.Settings[ENVELOPE_UPPER_COMPONENT] = m_upper;
        Settings.Settings[ENVELOPE_LOWER_COMPONENT] = m_lower;
        Settings.Settings[ENVELOPE_SELECTED_ONLY] = m_selectedOnly ? 1 : 0;
    }
    return result;
}

void CEnvelopeReportDlg::DescribeFields(DialogForm& form)
{
    const std::vector<CString> components = {"Axial Force",  "Shear Force (Major)", "Shear Force (Minor)",
                                             "Torsion",      "Moment (Minor)",      "Moment (Major)"};
    form.AddText("Name", "Envelope name", m_name);
    form.AddTable("Combinations", "Load combinations", Rows, false)
        .Column("Name", "Load combination", &Row::Name)
        .ReadOnly()
        .Column("Chosen", "Include", &Row::Chosen, DialogField::Kind::Check);
    form.AddChoice("Upper", "Upper chart", m_upper, components);
    form.AddChoice("Lower", "Lower chart", m_lower, components);
    form.AddCheck("SelectedOnly", "Selected members only", m_selectedOnly);
}

bool CEnvelopeReportDlg::OnAccept(CString* reason)
{
    // An empty table also counts as none chosen, so OK is refused when there are no combinations.
    if (std::none_of(Rows.begin(), Rows.end(), [](const Row& r) { return r.Chosen != 0; })) {
        if (reason)
            *reason = "Choose at least one load combination.";
        return false;
    }
    return true;
}
