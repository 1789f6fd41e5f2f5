#pragma once
// File > Envelope Report: the envelope's name, the load combinations it runs over, the two
// force components printed for each member and whether only selected members are printed.
// Works on a copy of the model's envelope report settings: the chosen combinations are its
// text list (their names), the components and the selection flag its three settings.
#include <vector>

#include "framework/core/Dialog.h"
#include "libs/zelTools/pqLoadRecords.h"
#include "libs/zelTools/pqModelRecords.h"

// Positions in pqEnvelopeReport::Settings.
enum EnvelopeReportSetting : int {
    ENVELOPE_UPPER_COMPONENT = 0,  // 0 to 5: N, Vy, Vz, T, My, Mz
    ENVELOPE_LOWER_COMPONENT = 1,
    ENVELOPE_SELECTED_ONLY = 2,    // non-zero: selected members only
};
inline constexpr int EnvelopeComponentCount = 6;

class CEnvelopeReportDlg : public CDialog {
public:
    explicit CEnvelopeReportDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Envelope Report"); }

    pqEnvelopeReport Settings;
    const std::vector<pqLoadComb>* LoadCombinations = nullptr;

    int DoModal() override;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;

    struct Row {
        CString Name;
        int Chosen = 0;
    };
    std::vector<Row> Rows;

private:
    CString m_name;
    int m_upper = 0;
    int m_lower = 0;
    bool m_selectedOnly = false;
};
