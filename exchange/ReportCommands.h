#pragma once
// File > Text Report and Batch Text Report: the model's report as a web page shown in the
// program's report window, or as a Word or PDF file that the desktop opens.
#include <functional>

#include "framework/core/CString.h"
#include "framework/core/CmdTarget.h"

class CMainDoc;

// What the report commands need of the application, which sits above them.
struct ReportCommandServices {
    // Shows the HTML file in a report window of the program; a window already showing it
    // reloads it. Without it the desktop's viewer opens the file.
    std::function<void(const CString& path)> OpenReportWindow;
};
ReportCommandServices& GetReportCommandServices();

// The dialog, then the chosen report. Not interactive (the batch report): no dialog, every
// section, load case and combination, the text report whatever the format, and the document's
// options, flags and modified mark left as they were.
void RunTextReport(CMainDoc* document, bool interactive);
// The Word or PDF report by word 56 of the document's options, then its folder and the file
// opened by the desktop.
void RunDocumentReport(CMainDoc* document);
void OnTextReport(CMainDoc& document);

// The command table rows of File > Text Report.
std::vector<CommandMap::Entry> ReportCommandEntries();
