/*
 * Serves both the frame and the grid form from one set of fields, with Mode deciding the title and
 * whether supports are offered. The title is worked out on request, so Mode can be set after
 * construction.
 */
#include "libs/zelTrelvoDlgs/CGenerateFrameDlg.h"

CString CGenerateFrameDlg::GetDialogTitle() const
{
    return Mode == MODE_GRID ? "Drawing Grid" : "Rectangular Frames";
}

void CGenerateFrameDlg::DescribeFields(DialogForm& form)
{
    form.AddText("SpansX", "Spans along X (e.g. 3@4)", SpansX);
    form.AddText("SpansY", "Spans along Y", SpansY);
    form.AddText("SpansZ", "Spans along Z", SpansZ);
    form.AddReal("OriginX", "Origin x", Origin[0]);
    form.AddReal("OriginY", "Origin y", Origin[1]);
    form.AddReal("OriginZ", "Origin z", Origin[2]);
    form.AddReal("Angle", "Rotation angle (degrees)", Angle);
    form.AddChoice("Axis", "Rotation axis", Axis, {"X", "Y", "Z"});
    // In grid mode no field is tied to Supports, so the form leaves its value alone.
    if (Mode != MODE_GRID)
        form.AddChoice("Supports", "Supports at the base", Supports,
                       {"None", "Pinned (111000)", "Fixed (111111)"});
}
