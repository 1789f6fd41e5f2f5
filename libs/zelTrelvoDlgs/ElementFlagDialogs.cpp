/*
 * Describes small dialogs that collect values for the selected elements, a comment and the
 * vertical axis. DescribeFields ties the members to fields, and where a number could be unusable
 * OnAccept refuses it with a reason. Nothing here changes the model; the members carry the values
 * to whoever opened the dialog.
 */
#include "libs/zelTrelvoDlgs/ElementFlagDialogs.h"

#include <cmath>

namespace {

// Always returns false, so a check can be written as "valid || Refuse(...)" and set the reason
// only on failure. A null reason is allowed.
bool Refuse(CString* reason, const char* why)
{
    if (reason)
        *reason = why;
    return false;
}

}  // namespace

void CLocalAngleDlg::DescribeFields(DialogForm& form)
{
    form.AddCheck("Members", "Selected members", Members);
    form.AddCheck("Shells", "Selected shells", Shells);
    form.AddReal("Angle", "Local angle (degrees)", Angle);
}

bool CLocalAngleDlg::OnAccept(CString* reason)
{
    return std::isfinite(Angle) || Refuse(reason, "The angle must be a finite number of degrees.");
}

void CTensionCompressionOnlyDlg::DescribeFields(DialogForm& form)
{
    form.AddChoice("NonlinearType", "Selected members act in", NonlinearType,
                   {"Tension and compression", "Tension only", "Compression only"});
}

void CElementCrackingFactorDlg::DescribeFields(DialogForm& form)
{
    form.AddReal("Factor", "Cracking factor (bending stiffness multiplier)", Factor);
    form.AddCheck("Members", "Selected members", Members);
    form.AddCheck("Shells", "Selected Shell4s", Shells);
}

bool CElementCrackingFactorDlg::OnAccept(CString* reason)
{
    // A zero or negative bending stiffness would make the stiffness matrix singular or wrong.
    return (std::isfinite(Factor) && Factor > 0) || Refuse(reason, "The cracking factor must be greater than 0.");
}

// Shared by the self-weight and activation dialogs, so both offer the same three kinds ahead of
// their own choice.
void CElementKindsDlg::AddKinds(DialogForm& form)
{
    form.AddCheck("Members", "Selected members", Members);
    form.AddCheck("Shell4s", "Selected Shell4s", Shell4s);
    form.AddCheck("Bricks", "Selected bricks", Bricks);
}

void CElementSelfWeightDlg::DescribeFields(DialogForm& form)
{
    AddKinds(form);
    // The position chosen is the value stored, so "Excluded" has to stay second to give 1.
    form.AddChoice("Value", "Self weight", Value, {"Included", "Excluded"});
}

void CElementActivationDlg::DescribeFields(DialogForm& form)
{
    AddKinds(form);
    form.AddChoice("Value", "Elements become", Value, {"Active", "Inactive"});
}

void CCommentDlg::DescribeFields(DialogForm& form)
{
    form.AddText("Text", "Text", Text);
    form.AddReal("X", WithUnit("X", "Length"), X);
    form.AddReal("Y", WithUnit("Y", "Length"), Y);
    form.AddReal("Z", WithUnit("Z", "Length"), Z);
    form.AddChoice("Alignment", "Placement", Alignment,
                   {"Text starts at the point", "Text ends at the point", "Text centred on the point"});
}

bool CCommentDlg::OnAccept(CString* reason)
{
    // Only the position is checked; an empty text is accepted.
    if (!std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(Z))
        return Refuse(reason, "The position must be finite numbers.");
    return true;
}

void CVerticalAxisDlg::DescribeFields(DialogForm& form)
{
    form.AddChoice("Axis", "Vertical axis", Axis, {"Y", "Z"});
    form.AddCheck("SaveAsDefault", "Use for new models too", SaveAsDefault);
}
