/*
 * Describes the input fields of the structure generators, each dialog listing its own dimensions
 * and the first three ending with the shared placement block. Only the non-prismatic dialog checks
 * its values on OK here; there the first broken rule supplies the reason.
 */
#include "libs/zelTrelvoDlgs/GenerateDialogs.h"

namespace {

// The position in this list is the value of Supports, so the order must stay 0 none, 1 pinned, 2
// fixed.
const std::vector<CString> SupportChoices {"None", "Pinned (111000)", "Fixed (111111)"};

}  // namespace

// Shared by the frame, arc and shell dialogs, so a field added here appears in all three. Its keys
// must not clash with a dialog's own, which is why the arc dialog's StartAngle and EndAngle can
// stand beside Angle.
void GeneratePlacementFields::Describe(DialogForm& form)
{
    form.AddReal("OriginX", "Origin x", Origin[0]);
    form.AddReal("OriginY", "Origin y", Origin[1]);
    form.AddReal("OriginZ", "Origin z", Origin[2]);
    form.AddReal("Angle", "Rotation angle (degrees)", Angle);
    form.AddChoice("Axis", "Rotation axis", Axis, {"X", "Y", "Z"});
}

void CGenerateCylindricalFrameDlg::DescribeFields(DialogForm& form)
{
    form.AddText("Radii", "Radii", Radii);
    form.AddText("Angles", "Angles (degrees)", Angles);
    form.AddText("LevelSpans", "Storey heights", LevelSpans);
    form.AddCheck("Closed", "Closed rings", Closed);
    form.AddChoice("Supports", "Supports at the base", Supports, SupportChoices);
    Placement.Describe(form);
}

void CGenerateCircularBeamsDlg::DescribeFields(DialogForm& form)
{
    form.AddReal("Radius", "Radius", Radius);
    form.AddReal("StartAngle", "Start angle (degrees)", StartAngle);
    form.AddReal("EndAngle", "End angle (degrees)", EndAngle);
    form.AddInteger("Count", "Number of members", Count, 1, 1000000);
    Placement.Describe(form);
}

void CGenerateShellRectangleDlg::DescribeFields(DialogForm& form)
{
    form.AddText("SpansX", "Spans along X", SpansX);
    form.AddText("SpansY", "Spans along Y", SpansY);
    Placement.Describe(form);
}

void CGenerateNonPrismaticDlg::DescribeFields(DialogForm& form)
{
    form.AddText("Lengths", "Segment lengths", Lengths);
    // The entries follow the HAUNCH_ constants, whose values are their positions here.
    form.AddChoice("Shape", "Haunch shape", Shape, {"Linear", "Parabolic", "Straight"});
    form.AddReal("StartDepth", "Start depth c", StartDepth);
    form.AddReal("MiddleDepth", "Middle depth d", MiddleDepth);
    form.AddReal("EndDepth", "End depth e", EndDepth);
    form.AddReal("StartHaunch", "Start haunch rs (fraction of the length)", StartHaunch);
    form.AddReal("EndHaunch", "End haunch re (fraction of the length)", EndHaunch);
    form.AddReal("Width", "Width w", Width);
}

bool CGenerateNonPrismaticDlg::OnAccept(CString* reason)
{
    const char* fault = nullptr;
    // Written as !(x > 0) so that NaN is refused along with zero and negative sizes.
    if (!(StartDepth > 0) || !(MiddleDepth > 0) || !(EndDepth > 0) || !(Width > 0))
        fault = "The depths c, d, e and the width w must be above 0.";
    else if (StartHaunch < 0 || EndHaunch < 0)
        fault = "The haunch fractions rs and re must not be negative.";
    else if (StartHaunch + EndHaunch > 1)
        fault = "The haunch fractions rs and re together must not exceed 1.";
    if (fault && reason)
        *reason = fault;
    return fault == nullptr;
}
