#pragma once
// Analysis > Response Spectrum Analysis: the model's response spectrum settings. OK stores
// them; Run (RunResult) stores them and runs the analysis.
#include <vector>

#include "framework/core/Dialog.h"

class CResponseSpectrumAnalysisDlg : public CDialog {
public:
    static constexpr int RunResult = 4;

    explicit CResponseSpectrumAnalysisDlg(CWnd* parent = nullptr) : CDialog(0, parent)
    {
        SetDialogTitle("Response Spectrum Analysis");
    }

    enum Combination { CQC = 0, SRSS = 1, AbsoluteSum = 2 };
    int ModalCombination = CQC;
    double DampingRatio = 0.05;
    // Scale of the spectrum ordinates per direction; 0 leaves the direction out.
    double FactorX = 1, FactorY = 0, FactorZ = 0;
    // Positions in the library (SpectrumNames) of the X, Y and Z spectra; -1: not in it.
    int SpectrumX = -1, SpectrumY = -1, SpectrumZ = -1;
    // Non-zero: the combined results take the signs of the dominant mode.
    int UseDominantModeForSignage = 1;

    // The library's spectra by name, in library order.
    std::vector<CString> SpectrumNames;

    int DoModal() override;
    void DescribeFields(DialogForm& form) override;
    bool OnAccept(CString* reason) override;

private:
    // The choices shown: 0 is "not in the library", k the library's spectrum k - 1.
    int m_shown[3] = {0, 0, 0};
};
