/*
 * Describes the deflection diagram's form by tying each control to a public member, so the caller
 * sets the members beforehand and reads the choices from them afterwards.
 */
#include "libs/zelTrelvoDlgs/CDeflectionDlg.h"

#include "libs/zelTrelvoDlgs/DisplayDialogFields.h"

void CDeflectionDlg::DescribeFields(DialogForm& form)
{
    displayfields::AddChoiceIfAny(form, "Combination", "Load combination", Combination, Combinations);
    form.AddReal("Scale", "Deflection scale (0: undeformed)", Scale);
    // The position of a text is the value Curve takes: picking the third gives 2, local y.
    form.AddChoice("Curve", "Members", Curve,
                   {"Straight between the nodes", "Deflected curve (resultant)", "Deflected curve in local y",
                    "Deflected curve in local z"});
    form.AddCheck("ShowValue", "Show the largest member deflection", ShowValue);
    form.AddCheck("ShowUnit", "Show units", ShowUnit);
    form.AddCheck("HideUndeformedShadow", "Hide the undeformed shadow", HideUndeformedShadow);
    form.AddCheck("HideMemberLines", "Hide member lines when deformed", HideMemberLines);
}
