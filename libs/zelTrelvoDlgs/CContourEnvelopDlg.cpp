#include "libs/zelTrelvoDlgs/CContourEnvelopDlg.h"

#include "libs/zelTrelvoDlgs/DisplayDialogFields.h"

void CContourEnvelopDlg::DescribeFields(DialogForm& form)
{
    using namespace displayfields;
    AddChoiceIfAny(form, "Result", "Design result", Result, Results);
    AddChoiceIfAny(form, "Layer", "Layer and direction", Layer, Layers);
    AddChoiceIfAny(form, "DisplayMode", "Show", DisplayMode, DisplayModes);
    AddColourFields(form, SelectedOnly, ColourOption, EightColours);
}
