/*
 * Adds the fields that several display dialogs need to the form each passes in, tied to ints the
 * caller owns, so no state is kept here; an empty list of choices adds no field.
 */
#include "libs/zelTrelvoDlgs/DisplayDialogFields.h"

namespace displayfields {

void AddChoiceIfAny(DialogForm& form, const char* name, const char* label, int& index,
                    const std::vector<CString>& choices)
{
    if (!choices.empty())
        form.AddChoice(name, label, index, choices);
}

void AddColourFields(DialogForm& form, int& selectedOnly, int& colourOption, int& eightColours)
{
    form.AddCheck("SelectedOnly", "Selected elements only", selectedOnly);
    form.AddChoice("ColourOption", "Colours", colourOption, {"Blue (low) to red (high)", "Red (low) to blue (high)"});
    form.AddCheck("EightColours", "8 colours (else 16)", eightColours);
}

}  // namespace displayfields
