#pragma once
// Loads > Load Cases: the load-case table. Each row keeps its case's id, so the command can
// tell a renamed case from a new one; a new row's id is past every id the table opened with.
#include <functional>
#include <string>
#include <vector>

#include "libs/zelTools/pqLoadRecords.h"
#include "libs/zelTrelvoDlgs/CDataTableDlg.h"

class CLoadCaseDlg : public CDataTableDlg {
public:
    CLoadCaseDlg() : CDataTableDlg("Load Cases") { }

    IdSortedRecordVector<pqLoadCase>* LoadCases = nullptr;
    // Given the names of the cases the user deleted (DeletedNames), why they may not go: empty
    // when they may.
    std::function<CString(const std::vector<std::string>&)> CheckDeletedCases;

    int DoModal() override;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;

    // The names of the opening cases whose rows are gone and whose name no row has now (letter
    // case aside: such a row takes the case's loads).
    static std::vector<std::string> DeletedNames(const std::vector<pqLoadCase>& opening,
                                                 const std::vector<pqLoadCase>& now);

private:
    std::vector<pqLoadCase> Opening;
};
