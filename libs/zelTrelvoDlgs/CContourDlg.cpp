#include "libs/zelTrelvoDlgs/CContourDlg.h"

#include "libs/zelTrelvoDlgs/DisplayDialogFields.h"

void CContourDlg::DescribeFields(DialogForm& form)
{
    using namespace displayfields;
    AddChoiceIfAny(form, "Combination", "Load combination", Combination, Combinations);
    AddChoiceIfAny(form, "DisplayMode", "Show", DisplayMode, DisplayModes);
    AddChoiceIfAny(form, "Component", "Result", Component, Components);
    AddColourFields(form, SelectedOnly, ColourOption, EightColours);
    AddChoiceIfAny(form, "SignMode", "Values", SignMode, SignModes);
    form.AddChoice("Layer", "Shell layer", Layer, {"Top", "Bottom"});
}
