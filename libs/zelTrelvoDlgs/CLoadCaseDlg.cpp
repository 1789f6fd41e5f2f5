/*
 * Runs the load-case table, which edits the caller's list in place. DoModal first keeps a copy of
 * the list, and OnAccept compares the edited rows with that copy to find deleted cases and ask the
 * caller's check whether they may go.
 */
#include "libs/zelTrelvoDlgs/CLoadCaseDlg.h"

#include <algorithm>

#include "libs/zelTools/pqText.h"

int CLoadCaseDlg::DoModal()
{
    // The copy must be taken before the table opens, because edits go straight into LoadCases and
    // the earlier names would be lost.
    Opening.clear();
    if (LoadCases)
        Opening = *LoadCases;
    return CDataTableDlg::DoModal();
}

namespace {

bool SameName(const std::string& a, const std::string& b)
{
    return pqCompareNoCase(a, b) == 0;
}

}  // namespace

std::vector<std::string> CLoadCaseDlg::DeletedNames(const std::vector<pqLoadCase>& opening,
                                                    const std::vector<pqLoadCase>& now)
{
    std::vector<std::string> deleted;
    for (const pqLoadCase& c : opening) {
        // A case survives by id, which covers a rename, or by name, which covers a row deleted and
        // entered again. With 1 Dead and 2 Live on opening, and 1 Dead and 3 live now, nothing
        // counts as deleted.
        const bool kept = std::any_of(now.begin(), now.end(),
                                      [&](const pqLoadCase& n) { return n.Id == c.Id || SameName(n.Label, c.Label); });
        if (!kept && std::find(deleted.begin(), deleted.end(), c.Label) == deleted.end())
            deleted.push_back(c.Label);
    }
    return deleted;
}

void CLoadCaseDlg::DescribeFields(DialogForm& form)
{
    if (!LoadCases)
        return;
    auto builder = form.AddTable("LoadCases", "Load cases", *LoadCases).Column("Id", "Id", &pqLoadCase::Id).ReadOnly();
    AddTextColumn(LastTable(form), *LoadCases, "Name", "Name", &pqLoadCase::Label);
    // A deleted case's id is never given again, so no new row can take its loads by id.
    builder.OnNewRow(NextIdOnNewRow(LargestId(*LoadCases) + 1, [](DialogTableRows& rows, size_t row, int32_t id) {
        // The default name uses the id just given. If the table opened with ids 1, 2 and 5, the
        // first new row becomes Load Case 6 even after 5 was deleted.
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
    // The name column trims what is typed, so a name of blanks alone arrives here empty and is
    // refused.
    for (std::size_t i = 0; i < LoadCases->size(); ++i)
        if ((*LoadCases)[i].Label.empty()) {
            if (reason)
                reason->Format("Load case %d has no name.", static_cast<int>(i) + 1);
            return false;
        }
    if (!CheckDeletedCases)
        return true;
    const std::vector<std::string> deleted = DeletedNames(Opening, *LoadCases);
    if (deleted.empty())
        return true;
    // The check returns its objection as text; an empty text lets the deletion through.
    const CString why = CheckDeletedCases(deleted);
    if (why.IsEmpty())
        return true;
    if (reason)
        *reason = why;
    return false;
}
