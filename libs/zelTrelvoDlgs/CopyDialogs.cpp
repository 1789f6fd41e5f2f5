#include "libs/zelTrelvoDlgs/CopyDialogs.h"

namespace {

void AddTranslation(DialogForm& form, double& dx, double& dy, double& dz)
{
    form.AddReal("Dx", "Distance along X", dx);
    form.AddReal("Dy", "Distance along Y", dy);
    form.AddReal("Dz", "Distance along Z", dz);
}

}  // namespace

void CCopyDlg::DescribeFields(DialogForm& form)
{
    AddTranslation(form, Dx, Dy, Dz);
    form.AddCheck("CopyLoads", "Copy loads", CopyLoads);
    form.AddCheck("Merge", "Merge nodes and elements", Merge);
}

void CArrayDlg::DescribeFields(DialogForm& form)
{
    form.AddInteger("Copies", "Number of copies", Copies, 0, MaxCopies);
    AddTranslation(form, Dx, Dy, Dz);
    form.AddCheck("CopyLoads", "Copy loads", CopyLoads);
    form.AddCheck("Merge", "Merge nodes and elements", Merge);
}

void CMirrorDlg::DescribeFields(DialogForm& form)
{
    form.AddChoice("Plane", "Mirror plane", Plane, {"Z = c (XY plane)", "X = c (YZ plane)", "Y = c (XZ plane)"});
    form.AddReal("C", "Plane coordinate c", C);
    form.AddCheck("CopyLoads", "Copy loads", CopyLoads);
    form.AddCheck("Merge", "Merge nodes and elements", Merge);
}
