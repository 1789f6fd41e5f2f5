#include "libs/zelTrelvoDlgs/TransformDialogs.h"

void CMoveDlg::DescribeFields(DialogForm& form)
{
    form.AddReal("Dx", "Distance along X", Dx);
    form.AddReal("Dy", "Distance along Y", Dy);
    form.AddReal("Dz", "Distance along Z", Dz);
    form.AddCheck("Merge", "Merge nodes and elements", Merge);
}

void CScaleCoordinateDlg::DescribeFields(DialogForm& form)
{
    form.AddReal("CentreX", "Centre x", Point[0]);
    form.AddReal("CentreY", "Centre y", Point[1]);
    form.AddReal("CentreZ", "Centre z", Point[2]);
    form.AddReal("FactorX", "Scale factor along X", Factor[0]);
    form.AddReal("FactorY", "Scale factor along Y", Factor[1]);
    form.AddReal("FactorZ", "Scale factor along Z", Factor[2]);
    form.AddResultButton(IDPICKPOINT, "&Pick <");
}

void CSwitchCoordintesDlg::DescribeFields(DialogForm& form)
{
    form.AddChoice("Switch", "Switch", Switch,
                   {"x = z, z = x", "x = z, z = -x", "y = z, z = y", "y = z, z = -y"});
}
