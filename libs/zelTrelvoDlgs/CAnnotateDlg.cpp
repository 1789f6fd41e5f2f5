#include "libs/zelTrelvoDlgs/CAnnotateDlg.h"

#include <string>

#include "libs/zelTrelvoDlgs/DisplayDialogFields.h"

void CAnnotateDlg::DescribeFields(DialogForm& form)
{
    displayfields::AddChoiceIfAny(form, "Scope", "Annotate", Scope, Scopes);
    for (int i = 0; i < ItemCount; ++i) {
        const CString label = static_cast<std::size_t>(i) < ItemNames.size()
                                  ? ItemNames[i]
                                  : CString("Label ") + std::to_string(i).c_str();
        form.AddCheck("Label" + std::to_string(i), label, Flags[i]);
    }
}
