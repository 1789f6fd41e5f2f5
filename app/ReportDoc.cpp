#include "app/ReportDoc.h"

void CReportDoc::SetPathName(const char* path, BOOL)
{
    CDocument::SetPathName(path, FALSE);
}

BOOL CReportDoc::OnNewDocument()
{
    return CDocument::OnNewDocument();
}
