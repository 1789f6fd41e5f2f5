#include "libs/zelTrelvoDlgs/CRcReportDlg.h"

void CRcReportDlg::DescribeFields(DialogForm& form)
{
    form.AddCheck("BeamFlexure", "Beam flexure", BeamFlexure);
    form.AddCheck("Columns", "Columns", Columns);
    form.AddCheck("BeamShear", "Shear", BeamShear);
    form.AddCheck("SelectedOnly", "Selected members only", SelectedOnly);
}
