#include "document/CMainDoc.h"

void CMainDoc::OnCloseDocument()
{
    // Read before the framework's closing, which may delete this document.
    const CString report((ModelBasePath + ".htm").c_str());
    if (const auto& close = GetMainDocServices().CloseReportWindows; close && !ModelBasePath.empty())
        close(report);
    CDocument::OnCloseDocument();
}
