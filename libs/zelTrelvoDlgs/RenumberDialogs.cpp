#include "libs/zelTrelvoDlgs/RenumberDialogs.h"

namespace {

const char* const KindNames[] = {"Nodes", "Members", "Shell4s", "Bricks"};

}  // namespace

void CAutoRenumberNodeDlg::DescribeFields(DialogForm& form)
{
    const std::vector<CString> axes = {"X", "Y", "Z"};
    form.AddChoice("Axis1", "Sort first by", Axis[0], axes);
    form.AddChoice("Axis2", "then by", Axis[1], axes);
    form.AddChoice("Axis3", "then by", Axis[2], axes);
}

void CRenumberDlg::DescribeFields(DialogForm& form)
{
    if (Kind >= 0 && Kind < 4)
        SetDialogTitle(CString("Re-Number Selected ") + KindNames[Kind]);
    form.AddChoice("Mode", "New numbers", Mode,
                   {"Add an offset to the present numbers", "Start value and increment, in number order"});
    form.AddInteger("Offset", "Offset", Offset);
    form.AddInteger("Start", "Start", Start);
    form.AddInteger("Increment", "Increment", Increment);
}
