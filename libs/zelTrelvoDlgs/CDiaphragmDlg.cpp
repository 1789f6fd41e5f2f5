/*
 * Offers the drawing choice and a plane list in the order of the Plane enum.
 */
#include "libs/zelTrelvoDlgs/CDiaphragmDlg.h"

void CDiaphragmDlg::DescribeFields(DialogForm& form)
{
    form.AddCheck("DrawByNodes", "Draw diaphragms by picking four nodes", DrawByNodes);
    form.AddChoice("Plane", "Plane of the diaphragms at the selected nodes", Plane, {"XZ", "YZ", "XY"});
}
