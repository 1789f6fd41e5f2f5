#pragma once
// Loads > Load Combinations: one row per combination with its options and one factor column per
// load case (0: the case is not in the combination). Terms that name no current load case are
// kept as they are.
#include "libs/zelTools/pqLoadRecords.h"
#include "libs/zelTrelvoDlgs/CDataTableDlg.h"

class CLoadComboDlg : public CDataTableDlg {
public:
    CLoadComboDlg() : CDataTableDlg("Load Combinations") { }

    const IdSortedRecordVector<pqLoadCase>* LoadCases = nullptr;
    std::vector<pqLoadComb>* LoadCombinations = nullptr;

    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;

    // The factor of a load case in a combination: the sum of the terms that name it.
    static double CaseFactor(const pqLoadComb& combination, const std::string& caseName);
    // Makes `factor` the case's factor: one term where the first one stood (or at the end), none
    // for 0.
    static void SetCaseFactor(pqLoadComb& combination, const std::string& caseName, double factor);
};
