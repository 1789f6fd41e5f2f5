/*
 * Lists the fields of the Move, Scale and Switch Coordinates dialogs on a DialogForm, pairing a
 * field name and caption with the dialog member it belongs to. Only the Move distances take their
 * captions from UnitLabel, so they show the length unit when UnitIds leads to a known one.
 */
#include "libs/zelTrelvoDlgs/TransformDialogs.h"

#include "libs/zelTrelvoDlgs/UnitLabels.h"

void CMoveDlg::DescribeFields(DialogForm& form)
{
    form.AddReal("Dx", UnitLabel("Distance along X", UnitIds, {SLOT_LENGTH}), Dx);
    form.AddReal("Dy", UnitLabel("Distance along Y", UnitIds, {SLOT_LENGTH}), Dy);
    form.AddReal("Dz", UnitLabel("Distance along Z", UnitIds, {SLOT_LENGTH}), Dz);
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
    // The wordings must stay in the order of the codes 0 to 3 that Switch holds.
    form.AddChoice("Switch", "Switch", Switch,
                   {"x = z, z = x", "x = z, z = -x", "y = z, z = y", "y = z, z = -y"});
}
