#include "libs/zelTrelvoDlgs/CBeamEnvelopDiagramDlg.h"

#include "libs/zelTrelvoDlgs/DisplayDialogFields.h"

void CBeamEnvelopDiagramDlg::DescribeFields(DialogForm& form)
{
    using displayfields::AddChoiceIfAny;
    AddChoiceIfAny(form, "Item", "Envelope", Item, Items);
    AddChoiceIfAny(form, "Scope", "Members", Scope, Scopes);
    form.AddCheck("ShowValues", "Show values", ShowValues);
    form.AddCheck("ShowUnits", "Show units", ShowUnits);
    form.AddCheck("CentreEndValues", "Centre the end values", CentreEndValues);
    form.AddInteger("SizeSlider", "Diagram size (0 to 100)", SizeSlider, 0, 100);
}
