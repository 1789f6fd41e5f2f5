#include "libs/zelTrelvoDlgs/CModeShapeDlg.h"

#include <cmath>
#include <numbers>

namespace {

CString ModeText(int index, double eigenvalue)
{
    CString text;
    const double omega = eigenvalue > 0 ? std::sqrt(eigenvalue) : 0.0;
    if (omega > 0)
        text.Format("Mode %d: %.4g Hz, period %.4g s", index + 1, omega / (2 * std::numbers::pi),
                    2 * std::numbers::pi / omega);
    else
        text.Format("Mode %d", index + 1);
    return text;
}

}  // namespace

void CModeShapeDlg::DescribeFields(DialogForm& form)
{
    std::vector<CString> modes;
    if (EigenResults)
        for (std::size_t i = 0; i < EigenResults->size(); ++i)
            modes.push_back(ModeText(static_cast<int>(i), (*EigenResults)[i].Eigenvalue));
    if (!modes.empty())
        form.AddChoice("Mode", "Mode", Mode, modes);
    form.AddReal("Scale", "Mode shape scale (largest translation = 1 displacement unit; 0: undeformed)", Scale);
    form.AddCheck("HideUndeformedShadow", "Hide the undeformed shadow", HideUndeformedShadow);
    form.AddCheck("HideMemberLines", "Hide member lines when deformed", HideMemberLines);
}
