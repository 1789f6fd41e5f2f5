#include "libs/zelTrelvoDlgs/RsaAnalysisDlg.h"

int CResponseSpectrumAnalysisDlg::DoModal()
{
    int* spectra[3] = {&SpectrumX, &SpectrumY, &SpectrumZ};
    const int count = static_cast<int>(SpectrumNames.size());
    for (int d = 0; d < 3; ++d)
        m_shown[d] = *spectra[d] >= 0 && *spectra[d] < count ? *spectra[d] + 1 : 0;
    const int result = CDialog::DoModal();
    if (result != IDCANCEL)
        for (int d = 0; d < 3; ++d)
            *spectra[d] = m_shown[d] - 1;
    return result;
}

void CResponseSpectrumAnalysisDlg::DescribeFields(DialogForm& form)
{
    std::vector<CString> choices {"(not in the library)"};
    choices.insert(choices.end(), SpectrumNames.begin(), SpectrumNames.end());
    form.AddChoice("SpectrumX", "Spectrum X", m_shown[0], choices);
    form.AddReal("FactorX", "Factor X", FactorX);
    form.AddChoice("SpectrumY", "Spectrum Y", m_shown[1], choices);
    form.AddReal("FactorY", "Factor Y", FactorY);
    form.AddChoice("SpectrumZ", "Spectrum Z", m_shown[2], choices);
    form.AddReal("FactorZ", "Factor Z", FactorZ);
    form.AddChoice("ModalCombination", "Modal combination", ModalCombination, {"CQC", "SRSS", "Absolute sum"});
    form.AddReal("DampingRatio", "Damping ratio", DampingRatio);
    form.AddCheck("UseDominantModeForSignage", "Signs of the dominant mode", UseDominantModeForSignage);
    form.AddResultButton(RunResult, "Run");
}

bool CResponseSpectrumAnalysisDlg::OnAccept(CString* reason)
{
    if (DampingRatio < 0 || DampingRatio >= 1) {
        if (reason)
            *reason = "The damping ratio must be at least 0 and less than 1.";
        return false;
    }
    return true;
}
