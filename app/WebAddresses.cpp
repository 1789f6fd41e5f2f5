#include "app/WebAddresses.h"

#include "framework/core/Shell.h"
#include "framework/core/WinApp.h"

#ifndef TRELVO_MAKER_SITE
#define TRELVO_MAKER_SITE ""
#endif

namespace {

// "https://host/path" -> "host"
CString HostOf(const CString& site)
{
    CString host = site;
    if (const int scheme = host.Find("://"); scheme >= 0)
        host = host.Mid(scheme + 3);
    if (const int slash = host.Find('/'); slash >= 0)
        host = host.Left(slash);
    return host;
}

}  // namespace

CString MakerAddressOf(MakerAddress which)
{
    CString site = TRELVO_MAKER_SITE;
    while (site.Right(1) == "/")
        site = site.Left(site.GetLength() - 1);
    if (site.IsEmpty())
        return CString();
    switch (which) {
    case MakerAddress::UpdatePage:
        return site;
    case MakerAddress::SupportPage:
        return site + "/Support/Faqs";
    case MakerAddress::SupportMail:
        return "mailto:support@" + HostOf(site) + "?Subject=I have a question&Body=This is the question";
    }
    return CString();
}

void OpenMakerAddress(MakerAddress which)
{
    const CString address = MakerAddressOf(which);
    if (address.IsEmpty()) {
        AfxMessageBox("No web address of the maker was set when this copy of Trelvo was built.", MB_OK);
        return;
    }
    CString error;
    if (!ShellOpenUrl(address, &error))
        AfxMessageBox("Error opening " + address + (error.IsEmpty() ? CString(".") : ": " + error), MB_OK);
}
