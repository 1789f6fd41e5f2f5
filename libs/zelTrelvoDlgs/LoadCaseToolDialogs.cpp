/*
 * Builds the forms for scaling a load case, copying one into another and setting the self weight,
 * and checks what the user entered. In each dialog DescribeFields binds the inputs to the dialog's
 * own members, and OnAccept then reads those members and refuses with a reason at the first bad
 * one. The case list is only read here, for its labels and its length.
 */
#include "libs/zelTrelvoDlgs/LoadCaseToolDialogs.h"

#include <cmath>

namespace {

// A null list gives no labels. The labels keep the list's order, so a chosen position is also the
// case's index.
std::vector<CString> CaseLabels(const std::vector<pqLoadCase>* cases)
{
    std::vector<CString> labels;
    if (cases)
        for (const pqLoadCase& c : *cases)
            labels.push_back(CString(c.Label));
    return labels;
}

// With two cases, 0 and 1 pass while -1 and 2 fail; a null or empty list fails every index. The
// sign test must come before the cast, which would turn -1 into a huge unsigned value.
bool IsCase(const std::vector<pqLoadCase>* cases, int index)
{
    return cases && index >= 0 && static_cast<std::size_t>(index) < cases->size();
}

// Returns false in every case, so a check can end with `return Refuse(...)`; a caller that passes
// no reason is still refused.
bool Refuse(CString* reason, const char* text)
{
    if (reason)
        *reason = text;
    return false;
}

}  // namespace

void CScaleCaseLoadDlg::DescribeFields(DialogForm& form)
{
    form.AddChoice("LoadCase", "Load case", LoadCase, CaseLabels(LoadCases));
    form.AddReal("Factor", "Scale factor", Factor);
}

bool CScaleCaseLoadDlg::OnAccept(CString* reason)
{
    if (!IsCase(LoadCases, LoadCase))
        return Refuse(reason, "Choose a load case.");
    // Stops NaN and the infinities; zero and negative factors pass.
    if (!std::isfinite(Factor))
        return Refuse(reason, "The scale factor must be a number.");
    return true;
}

void CCopyCaseLoadDlg::DescribeFields(DialogForm& form)
{
    form.AddChoice("Source", "Copy the loads of", Source, CaseLabels(LoadCases));
    form.AddChoice("Target", "Into", Target, CaseLabels(LoadCases));
    form.AddReal("Factor", "Factor", Factor);
    form.AddCheck("Replace", "Replace the loads of the target case", Replace);
}

bool CCopyCaseLoadDlg::OnAccept(CString* reason)
{
    // Also catches a model with a single case, where the default target, position 1, names
    // nothing.
    if (!IsCase(LoadCases, Source) || !IsCase(LoadCases, Target))
        return Refuse(reason, "Choose two load cases.");
    if (Source == Target)
        return Refuse(reason, "Choose two different load cases.");
    if (!std::isfinite(Factor))
        return Refuse(reason, "The factor must be a number.");
    return true;
}

void CGravityLoadDlg::DescribeFields(DialogForm& form)
{
    form.AddChoice("LoadCase", "Load case", LoadCase, CaseLabels(LoadCases));
    form.AddChoice("Direction", "Direction", Direction, {"X", "Y", "Z"});
    form.AddReal("Factor", "Multiplier (0: no self weight)", Factor);
}

bool CGravityLoadDlg::OnAccept(CString* reason)
{
    if (!IsCase(LoadCases, LoadCase))
        return Refuse(reason, "Choose a load case.");
    if (Direction < 0 || Direction > 2)
        return Refuse(reason, "Choose the direction X, Y or Z.");
    if (!std::isfinite(Factor))
        return Refuse(reason, "The multiplier must be a number.");
    return true;
}
