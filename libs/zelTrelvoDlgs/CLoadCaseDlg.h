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
    // Given the names of the cases the user deleted (a name that a row still has is not
    // deleted), why they may not go: empty when they may.
    std::function<CString(const std::vector<std::string>&)> CheckDeletedCases;

    int DoModal() override;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;

    // The names of the opening cases whose rows are gone and whose name no row has now.
    static std::vector<std::string> DeletedNames(const std::vector<pqLoadCase>& opening,
                                                 const std::vector<pqLoadCase>& now);

private:
    std::vector<pqLoadCase> Opening;
};
