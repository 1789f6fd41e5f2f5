/*
 * Ties the load diagram's controls to the dialog's public members and adds an Apply button. Apply
 * passes the whole dialog to the caller's callback, which reads the current values from it while
 * the form is still open.
 */
#include "libs/zelTrelvoDlgs/CLoadDiagramDlg.h"

void CLoadDiagramDlg::DescribeFields(DialogForm& form)
{
    form.SetButtons(DialogForm::Buttons::OkApplyCancel);
    form.AddTable("Cases", "Load cases shown", Cases, false)
        .Column("Label", "Load case", &CaseRow::Label)
        .ReadOnly()
        .Column("Shown", "Shown", &CaseRow::Shown, DialogField::Kind::Check);
    // The names, the labels and KindShown share one index, so a kind must hold the same place in
    // all three: index 4 is masses in each.
    static const char* const names[KindCount] = {"NodalLoads", "PointLoads", "LineLoads",   "SurfaceLoads",
                                                 "Masses",     "AreaLoads",  "ThermalLoads"};
    static const char* const labels[KindCount] = {"Nodal loads", "Point loads", "Line loads",   "Surface loads",
                                                  "Masses",      "Area loads",  "Thermal loads"};
    for (int i = 0; i < KindCount; ++i)
        form.AddCheck(names[i], labels[i], KindShown[i]);
    form.AddCheck("ShowLoadValues", "Show load values", ShowLoadValues);
    form.AddCheck("ShowLoadUnits", "Show load units", ShowLoadUnits);
    form.AddChoice("LineLoadStyle", "Line loads", LineLoadStyle, {"Outline", "With shafts", "Full arrows"});
    form.AddInteger("LoadSizeSlider", "Load size", LoadSizeSlider, 0, 100);
    form.AddReal("LoadScalePercent", "Area load size (%)", LoadScalePercent);
    form.AddInteger("LoadTransparency", "Load transparency (%)", LoadTransparency, 0, 100);
    form.AddInteger("AreaLoadTransparency", "Area load transparency (%)", AreaLoadTransparency, 0, 100);
}

void CLoadDiagramDlg::OnApply()
{
    // The flag is set before the callback runs, so the callback already sees it, and it is set
    // even when there is no callback.
    Applied = true;
    if (ApplyCallback)
        ApplyCallback(*this);
}
