/*
 * Lays out the render options as form fields and leaves the limits to those fields, since this
 * class adds no check of its own on OK.
 */
#include "libs/zelTrelvoDlgs/CRenderDlg.h"

namespace {

// Sets the 0 to 100 limits on the field AddReal returns, as the call itself takes none here; value
// is the dialog's own member.
DialogField& AddPercent(DialogForm& form, const char* name, const char* label, double& value)
{
    DialogField& f = form.AddReal(name, label, value);
    f.hasRange = true;
    f.minimum = 0;
    f.maximum = 100;
    return f;
}

}  // namespace

void CRenderDlg::DescribeFields(DialogForm& form)
{
    form.AddCheck("RenderOn", "Render", RenderOn);
    AddPercent(form, "MemberPercent", "Members rendered (%)", MemberPercent);
    AddPercent(form, "ShellPercent", "Shells rendered (%)", ShellPercent);
    AddPercent(form, "BrickPercent", "Bricks rendered (%)", BrickPercent);
    form.AddCheck("ShellThickness", "Shell4s with their thickness", ShellThickness);
    form.AddInteger("MemberTransparency", "Member transparency (%)", MemberTransparency, 0, 100);
    form.AddInteger("ShellTransparency", "Shell transparency (%)", ShellTransparency, 0, 100);
    form.AddInteger("BrickTransparency", "Brick transparency (%)", BrickTransparency, 0, 100);
}
