/*
 * Describes the duplicate, array and mirror forms, binding each field to the dialog's own members.
 * UnitIds must be set before DescribeFields runs, because the length labels are made from it
 * there. AddTranslation gives the first two the same Dx, Dy and Dz fields.
 */
#include "libs/zelTrelvoDlgs/CopyDialogs.h"

#include "libs/zelTrelvoDlgs/UnitLabels.h"

namespace {

void AddTranslation(DialogForm& form, const int32_t* unitIds, double& dx, double& dy, double& dz)
{
    form.AddReal("Dx", UnitLabel("Distance along X", unitIds, {SLOT_LENGTH}), dx);
    form.AddReal("Dy", UnitLabel("Distance along Y", unitIds, {SLOT_LENGTH}), dy);
    form.AddReal("Dz", UnitLabel("Distance along Z", unitIds, {SLOT_LENGTH}), dz);
}

}  // namespace

void CCopyDlg::DescribeFields(DialogForm& form)
{
    AddTranslation(form, UnitIds, Dx, Dy, Dz);
    form.AddCheck("CopyLoads", "Copy loads", CopyLoads);
    form.AddCheck("Merge", "Merge nodes and elements", Merge);
}

void CArrayDlg::DescribeFields(DialogForm& form)
{
    form.AddInteger("Copies", "Number of copies", Copies, 0, MaxCopies);
    AddTranslation(form, UnitIds, Dx, Dy, Dz);
    form.AddCheck("CopyLoads", "Copy loads", CopyLoads);
    form.AddCheck("Merge", "Merge nodes and elements", Merge);
}

// The order of the planes must follow the numbering of Plane: 0 is Z = c, 1 is X = c, 2 is Y = c.
void CMirrorDlg::DescribeFields(DialogForm& form)
{
    form.AddChoice("Plane", "Mirror plane", Plane, {"Z = c (XY plane)", "X = c (YZ plane)", "Y = c (XZ plane)"});
    form.AddReal("C", UnitLabel("Plane coordinate c", UnitIds, {SLOT_LENGTH}), C);
    form.AddCheck("CopyLoads", "Copy loads", CopyLoads);
    form.AddCheck("Merge", "Merge nodes and elements", Merge);
}
