/*
 * Lists the kinds in ObjectKind order, so a choice's position is its enum value.
 */
#include "libs/zelTrelvoDlgs/CZoomObjectDlg.h"

void CZoomObjectDlg::DescribeFields(DialogForm& form)
{
    form.AddChoice("Kind", "Object", Kind, {"Node", "Member", "Shell", "Brick"});
    form.AddInteger("Id", "ID", Id);
}
