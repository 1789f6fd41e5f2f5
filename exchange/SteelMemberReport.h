#pragma once
// Design Result's Member Report button: the calculation of the member's governing station,
// rerun from the model and written by the report library's steel member report. Handed to the
// dialog as its MemberReportWriter; false when the report library did not write the file, and
// std::exception from the design run or the library.
#include "libs/zelTrelvoDlgs/CSteelDesignResultDlg.h"

bool WriteSteelMemberReport(const CSteelDesignResultDlg& dlg, const CSteelDesignResultDlg::MemberReportRequest& r);
