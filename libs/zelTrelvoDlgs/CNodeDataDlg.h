#pragma once
// Input Data > Nodes: the node table. Typed coordinates snap to the model's round-off step;
// deleting a node that something still uses is refused with the reason.
#include <functional>
#include <vector>

#include "libs/zelTools/pqGeometryRecords.h"
#include "libs/zelTrelvoDlgs/CDataTableDlg.h"

class CNodeDataDlg : public CDataTableDlg {
public:
    CNodeDataDlg() : CDataTableDlg("Nodes") { }

    int SpreadsheetSelectedOnly = 0;
    double RoundOffValue = 0.0;  // step of typed coordinates; below 1e-12: none
    IdSortedRecordVector<pqNd>* Nodes = nullptr;
    // Given the ids of the nodes the user deleted (ascending), why they may not go: empty
    // when they may.
    std::function<CString(const std::vector<int32_t>&)> CheckDeletedNodes;

    int DoModal() override;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;

    // The coordinate a typed value becomes.
    static double RoundOff(double value, double step);

private:
    std::vector<int32_t> OpeningIds;
};
