#include "libs/zelTrelvoDlgs/CPreferencesDlg.h"

namespace {

DialogField& WithRange(DialogField& field, double minimum, double maximum)
{
    field.hasRange = true;
    field.minimum = minimum;
    field.maximum = maximum;
    return field;
}

}  // namespace

void CPreferencesDlg::DescribeFields(DialogForm& form)
{
    form.AddText("DataFolder", "Data folder", DataFolder);
    form.AddInteger("AutoSave", "Auto-save every (minutes, 0 = off)", AutoSave, 0, 1440);
    form.AddCheck("LockModel", "Lock model", LockModel);
    form.AddCheck("ExternalViewer", "Open HTML reports in the external viewer", ExternalViewer);
    form.AddCheck("RubberBanding", "Rubber band while drawing", RubberBanding);
    form.AddCheck("UseTraditionalSelectionRectangle", "Plain selection rectangle", UseTraditionalSelectionRectangle);
    form.AddCheck("SpreadsheetAppendSave", "Spreadsheet: append on save", SpreadsheetAppendSave);
    form.AddCheck("SaveDrawingGrid", "Keep the drawing grid spans", SaveDrawingGrid);
    form.AddCheck("FillMomentAndShearDiagrams", "Fill moment and shear diagrams", FillMomentAndShearDiagrams);
    WithRange(
        form.AddReal("MomentAndShearFillTransparency", "Diagram fill transparency", MomentAndShearFillTransparency), 0,
        1);
    form.AddCheck("ShowGridRowHeader", "Show spreadsheet row headers", ShowGridRowHeader);
    form.AddInteger("SpreadRowHeight", "Spreadsheet row height", SpreadRowHeight, 1, 200);
    form.AddInteger("SpreadFontSize", "Spreadsheet font size", SpreadFontSize, 1, 72);
    form.AddInteger("AnimationFrames", "Animation frames per half swing", AnimationFrames, 1, 1000);
    WithRange(form.AddReal("AnimationDuration", "Animation seconds per frame", AnimationDuration), 0.001, 10);
    form.AddInteger("OocMaxCore", "Out-of-core solver memory (MB)", OocMaxCore, 1, 1000000);
    form.AddInteger("SolverCPUs", "Solver processors", SolverCPUs, 1, 1024);
    form.AddText("GraphicsFontName", "Graphics font", GraphicsFontName);
    form.AddInteger("GraphicsFontSize", "Graphics font size", GraphicsFontSize, 4, 200);
}
