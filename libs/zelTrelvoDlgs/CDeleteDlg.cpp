/*
 * Builds the form as one check box for each entry of Choices, named by its index.
 */
#include "libs/zelTrelvoDlgs/CDeleteDlg.h"

#include <string>

void CDeleteDlg::DescribeFields(DialogForm& form)
{
    for (int i = 0; i < DeleteChoiceCount; ++i) {
        const std::string name = "Choice" + std::to_string(i);
        form.AddCheck(name, ChoiceTexts ? CString(ChoiceTexts[i]) : CString(name), Choices[i]);
    }
}
