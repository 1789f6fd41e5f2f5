#pragma once
// Fields the display dialogs of the model view share.
#include <vector>

#include "framework/core/Dialog.h"

namespace displayfields {

// A choice of 'choices'; shown only when there is something to choose, as a form cannot keep
// a choice without choices.
void AddChoiceIfAny(DialogForm& form, const char* name, const char* label, int& index,
                    const std::vector<CString>& choices);
// The colour ramp's direction, the 8-colour check and the selected-only check.
void AddColourFields(DialogForm& form, int& selectedOnly, int& colourOption, int& eightColours);

}  // namespace displayfields
