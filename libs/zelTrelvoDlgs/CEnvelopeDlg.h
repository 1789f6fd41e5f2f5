#pragma once
// The envelope tables' settings: the load combinations the envelope runs over, on a copy of
// the model's envelope report settings. The name, the two charted components and the
// selected-only choice are the printed envelope report's and pass through unchanged.
#include "libs/zelTrelvoDlgs/CEnvelopeReportDlg.h"

class CEnvelopeDlg : public CEnvelopeReportDlg {
public:
    explicit CEnvelopeDlg(CWnd* parent = nullptr) : CEnvelopeReportDlg(parent) { SetDialogTitle("Envelope"); }

    void DescribeFields(DialogForm& form) override;
};
