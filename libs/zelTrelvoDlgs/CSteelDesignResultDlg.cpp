/*
 * Shows the steel design results as one row per member and collects the sections the user picks
 * instead. OnInitDialog builds the rows and one shared list of section names from the model's
 * results, and each row refers to its pick by index into that list. OnAccept turns the indexes
 * into section names by member id. DoModal loops, so that a member report can be written between
 * two showings of the same rows. In a result, entry 0 of Sections is read as the member's own
 * section and the later entries as its passing alternatives.
 */
#include "libs/zelTrelvoDlgs/CSteelDesignResultDlg.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "framework/core/Shell.h"
#include "framework/core/WinApp.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelTools/pqText.h"
#include "libs/zelTools/pqFormat.h"
#include "libs/zelTrelvoDlgs/CDataTableDlg.h"

namespace {

// Names of SteelCheckKind, in its order.
const char* const CheckNames[] = {"None",        "Axial",       "Major flexure",         "Minor flexure",
                                  "Interaction", "Major shear", "Minor shear",           "Total-load deflection",
                                  "Live-load deflection"};

// Names of SteelPoolOutcome, in its order.
const char* const PoolNames[] = {"Not asked", "Passing sections found", "None of its family passes",
                                 "No pool section of its family"};

// An outcome outside the table, such as -1 or 4, gives "Unknown" instead of an index past its end.
CString PoolName(int outcome)
{
    return outcome >= 0 && outcome < static_cast<int>(std::size(PoolNames)) ? PoolNames[outcome] : "Unknown";
}

CString RatioText(double r)
{
    return CString(pqFormat("%.3f", r));
}

}  // namespace

CString CSteelDesignResultDlg::CheckNameOf(double code)
{
    const int k = static_cast<int>(code);
    return k >= 0 && k < static_cast<int>(std::size(CheckNames)) ? CheckNames[k] : "Unknown";
}

bool CSteelDesignResultDlg::Locked() const
{
    return Model && Model->ModelLocked != 0;
}

BOOL CSteelDesignResultDlg::OnInitDialog()
{
    // Shown again after a member report: the rows and the choices made stay.
    if (!m_choices.empty() || !Model)
        return TRUE;
    // Index 0 has to be "(keep)", because a row's NewSection of 0 means no change. Adding it even
    // when there are no results also marks the rows as built for the test above.
    m_choices.push_back("(keep)");
    for (const pqSteelResult& r : Model->SteelResults) {
        Row row;
        row.Member = r.Id;
        // A member without section results still gets a row, with its section and check left
        // empty.
        if (!r.Sections.empty()) {
            row.Section = pqGetFixedText(r.Sections[0].Section).c_str();
            row.Check = CheckNameOf(r.Sections[0].Values[SV_CHECK]);
        }
        row.Ratio = r.UnityRatio;
        row.Pool = PoolName(r.PoolOutcome);
        for (size_t k = 1; k < r.Sections.size(); ++k) {
            const CString name = pqGetFixedText(r.Sections[k].Section).c_str();
            // Names that differ only in case share one entry, spelled as first met; Passes ignores
            // case too, so the shared spelling still matches for each member.
            const bool known = std::any_of(m_choices.begin(), m_choices.end(),
                                           [&](const CString& c) { return c.CompareNoCase(name) == 0; });
            if (!known)
                m_choices.push_back(name);
        }
        m_rows.push_back(row);
    }
    return TRUE;
}

// The shared list mixes the alternatives of all members, so a name has to be looked up again among
// those of this row's member. The search starts at 1: the member's own section does not count
// unless it is also listed as an alternative.
bool CSteelDesignResultDlg::Passes(size_t row, const CString& name) const
{
    if (!Model || row >= m_rows.size())
        return false;
    for (const pqSteelResult& r : Model->SteelResults)
        if (r.Id == m_rows[row].Member)
            for (size_t k = 1; k < r.Sections.size(); ++k)
                if (name.CompareNoCase(pqGetFixedText(r.Sections[k].Section).c_str()) == 0)
                    return true;
    return false;
}

void CSteelDesignResultDlg::DescribeFields(DialogForm& form)
{
    const bool locked = Locked();
    form.AddCheck("PoolFlag", "Add the designed sections to the section pool", PoolFlag).readOnly = locked;

    auto builder = form.AddTable("Results", "Design results", m_rows, false);
    builder.Column("Member", "Member", &Row::Member).ReadOnly();
    builder.Column("Section", "Section", &Row::Section).ReadOnly();
    builder.Column("Check", "Governing check", &Row::Check).ReadOnly();
    builder.Column("Pool", "Pool", &Row::Pool).ReadOnly();
    DialogTable& table = LastTable(form);
    std::vector<Row>* rows = &m_rows;
    // Built by hand to show the ratio with three decimals, 0.98765 as 0.988; its setter accepts
    // any text and stores nothing.
    DialogTable::Column ratio{"Ratio", "Ratio", DialogField::Kind::Text, {}, nullptr, nullptr, true, nullptr};
    ratio.get = [rows](size_t r) { return RatioText((*rows)[r].Ratio); };
    ratio.set = [](size_t, const CString&, CString*) { return true; };
    // Position 2 puts the ratio between Section and Check.
    table.columns.insert(table.columns.begin() + 2, std::move(ratio));

    // One list for every row (a form column has one); a section that does not pass for the
    // row's member is refused.
    DialogTable::Column choice{"NewSection", "New section", DialogField::Kind::Choice, m_choices,
                               nullptr, nullptr, locked, nullptr};
    choice.get = [rows](size_t r) { return DialogValueText((*rows)[r].NewSection); };
    choice.set = [this, rows](size_t r, const CString& text, CString* error) {
        int index = -1;
        // Text that reads as a number is taken as an index into the list, other text as a section
        // name, compared without regard to case.
        if (!DialogParseInt(text, index))
            for (size_t k = 0; k < m_choices.size(); ++k)
                if (m_choices[k].CompareNoCase(text) == 0)
                    index = static_cast<int>(k);
        if (index < 0 || static_cast<size_t>(index) >= m_choices.size()) {
            if (error)
                *error = "not a section of the list: " + text;
            return false;
        }
        // Index 0 skips the test, since "(keep)" is no section and would never be found among the
        // results.
        if (index > 0 && !Passes(r, m_choices[index])) {
            if (error)
                error->Format("%s does not pass for member %d", m_choices[index].c_str(), (*rows)[r].Member);
            return false;
        }
        (*rows)[r].NewSection = index;
        return true;
    };
    table.columns.push_back(std::move(choice));
    table.alternateRows = true;
    table.alternateBackground = AlternateRowColor;

    std::vector<CString> members;
    for (const Row& r : m_rows) {
        CString m;
        m.Format("%d", r.Member);
        members.push_back(m);
    }
    if (locked)
        form.SetButtons(DialogForm::Buttons::Close);
    // The members are listed in row order, so the chosen position is also the row index that
    // DoModal passes on. Without rows there is nothing to report, and the button is left out.
    if (!members.empty()) {
        form.AddChoice("ReportMember", "Member to report", m_reportRow, members);
        form.AddResultButton(MemberReportResult, "Member Report");
    }
}

bool CSteelDesignResultDlg::OnAccept(CString* reason)
{
    // The choices are collected locally and moved to SectionChoices only at the end, so a refused
    // OK leaves the earlier ones as they were.
    std::map<int32_t, CString> choices;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const int k = m_rows[r].NewSection;
        if (k <= 0 || static_cast<size_t>(k) >= m_choices.size())
            continue;
        if (!Passes(r, m_choices[k])) {
            if (reason)
                reason->Format("%s does not pass for member %d", m_choices[k].c_str(), m_rows[r].Member);
            return false;
        }
        choices[m_rows[r].Member] = m_choices[k];
    }
    if (Locked()) {
        PoolFlag = 0;
        choices.clear();
    }
    SectionChoices = std::move(choices);
    return true;
}

int CSteelDesignResultDlg::DoModal()
{
    for (;;) {
        const int result = CDialog::DoModal();
        if (result != MemberReportResult)
            // A locked model's form only shows: nothing may count as accepted.
            return Locked() ? IDCANCEL : result;
        // Whether the report was written makes no difference here: the loop shows the dialog again
        // either way.
        if (m_reportRow >= 0 && static_cast<size_t>(m_reportRow) < m_rows.size())
            WriteMemberReport(static_cast<size_t>(m_reportRow));
    }
}

bool CSteelDesignResultDlg::WriteMemberReport(size_t row)
{
    if (!Model || row >= m_rows.size() || !MemberReportWriter)
        return false;
    const Row& r = m_rows[row];
    MemberReportRequest request;
    request.Member = r.Member;
    // The section chosen for the member, else its own.
    request.Section = r.Section;
    if (r.NewSection > 0 && static_cast<size_t>(r.NewSection) < m_choices.size())
        request.Section = m_choices[r.NewSection];
    request.Ratio = r.Ratio;
    request.Check = r.Check;
    // The row's ratio and check are replaced by those of the requested section. Entry 0 is
    // searched too, so the member's own section is found as well; if a name occurs twice, the last
    // match counts.
    for (const pqSteelResult& s : Model->SteelResults)
        if (s.Id == r.Member)
            for (const pqSteelSectionResult& sr : s.Sections)
                if (request.Section.CompareNoCase(pqGetFixedText(sr.Section).c_str()) == 0) {
                    request.Ratio = sr.UnityRatio;
                    request.Check = CheckNameOf(sr.Values[SV_CHECK]);
                }
    // With ModelPath "frame" and member 12 this gives "frame_M12.pdf", or "frame_M12.docx" for
    // format 2.
    request.Path.Format("%s_M%d%s", ModelPath.c_str(), r.Member,
                        ReportOptions.Words[REPORT_OUTPUT_FORMAT] == 2 ? ".docx" : ".pdf");
    try {
        if (!MemberReportWriter(*this, request))
            return false;
    } catch (const std::exception& e) {
        AfxMessageBox(CString("The member report could not be written: ") + e.what());
        return false;
    }
    ShellShowInFolder(request.Path);
    // The report exists by now, so a failure to open it is told to the user but still counts as
    // written.
    if (!ShellOpenPath(request.Path))
        AfxMessageBox("Error opening the file " + request.Path + ".");
    return true;
}
