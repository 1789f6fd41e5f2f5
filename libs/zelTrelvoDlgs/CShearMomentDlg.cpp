/*
 * Binds the diagram options to the form and, on Apply, hands their current values to the view's
 * callback.
 */
#include "libs/zelTrelvoDlgs/CShearMomentDlg.h"

#include "libs/zelTrelvoDlgs/DisplayDialogFields.h"

void CShearMomentDlg::DescribeFields(DialogForm& form)
{
    using displayfields::AddChoiceIfAny;
    AddChoiceIfAny(form, "Combination", "Load combination", Combination, Combinations);
    AddChoiceIfAny(form, "Component", "Diagram", Component, Components);
    AddChoiceIfAny(form, "Scope", "Members", Scope, Scopes);
    form.AddCheck("ShowValues", "Show values", ShowValues);
    form.AddCheck("ShowUnits", "Show units", ShowUnits);
    form.AddCheck("CentreEndValues", "Centre the end values", CentreEndValues);
    form.AddInteger("SizeSlider", "Diagram size (0 to 100)", SizeSlider, 0, 100);
    form.SetButtons(DialogForm::Buttons::OkApplyCancel);
}

void CShearMomentDlg::OnApply()
{
    // Calling an empty std::function would throw; leaving here also keeps Applied false, since the
    // view was not changed.
    if (!Apply)
        return;
    // The arguments are all ints, so a swapped pair would compile: ShowUnits goes before
    // ShowValues, unlike on the form.
    Apply(Component, ShowUnits, ShowValues, CentreEndValues, SizeSlider, Combination, Scope);
    Applied = true;
}
