#pragma once
// File > Text Report: which sections the report holds, its font size, page and format, and
// the report flags of the load cases and combinations. The dialog edits copies of the option
// block and font size; the flags are written to the model's lists on OK only.
#include <vector>

#include "framework/core/Dialog.h"
#include "libs/zelTools/pqLoadRecords.h"
#include "libs/zelTools/pqModelRecords.h"

class CReportDlg : public CDialog {
public:
    // The output-format choice, as word 56 of the option block holds it.
    enum Format { FormatHtml = 0, FormatWord = 2, FormatPdf = 3 };

    explicit CReportDlg(CWnd* parent = nullptr) : CDialog(0, parent) { SetDialogTitle("Text Report"); }

    std::vector<pqLoadCase>* LoadCases = nullptr;
    std::vector<pqLoadComb>* LoadCombinations = nullptr;
    pqReport ReportOptions;
    int ReportFontSize = 2;
    // 2 Word, 3 PDF, anything else the text report; equal to word 56 after OK.
    int OutputFormat = FormatHtml;

    // Every section of the whole model: the batch report. The case and combination flags are
    // the caller's to widen, for the run only.
    void SelectAllForBatchProcess();

    BOOL OnInitDialog() override;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;

private:
    struct FlagRow {
        CString Name;
        int Report = 1;
    };
    int formatIndex_ = 0;
    int fontIndex_ = 2;
    int marginIndex_ = 1;
    bool words_[REPORT_WORD_COUNT] = {};
    std::vector<FlagRow> caseRows_, combRows_;
};
