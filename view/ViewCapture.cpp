// Capture Current Image: the window's picture as the first free numbered JPEG beside the model,
// recorded in the model's list of captured images.
#include "view/ViewCapture.h"

#include <sys/stat.h>

#include "document/CMainDoc.h"
#include "document/ModelFilePath.h"
#include "framework/core/GdiImage.h"
#include "framework/core/WinApp.h"
#include "libs/zelShared/pqImage.h"
#include "view/MainView.h"

int FirstFreeImageNumber(const std::string& basePath)
{
    for (int i = 0; i < 100; ++i) {
        struct stat st { };
        if (::lstat((basePath + ImageSuffix(i)).c_str(), &st) != 0)
            return i;
    }
    return -1;
}

std::string ImageSuffix(int number)
{
    return "_" + std::to_string(number) + ".jpg";
}

void CMainView::CaptureCurrentImage()
{
    CMainDoc* doc = GetDocument();
    fwgl::GLViewPeer* peer = GetGLPeer();
    if (!doc || !peer)
        return;
    int width = 0, height = 0;
    const auto rgba = ReadRGBAFromScreen(*peer, doc->PrintBackground, doc->ColorTable[0], &width, &height);
    if (!rgba)
        return;
    const int number = FirstFreeImageNumber(doc->ModelBasePath);
    if (number < 0) {
        AfxMessageBox("No free image name is left: delete captured images first.", MB_OK);
        return;
    }
    const std::string suffix = ImageSuffix(number);
    CImage image;
    if (!CreateImageFromARGB(image, rgba.get(), width, height)) {
        AfxMessageBox("Error creating image from RGBA buffer", MB_OK);
        return;
    }
    if (!SaveImageAsJpeg(image, doc->ModelBasePath + suffix, 90, nullptr, ModelFilePath(*doc))) {
        AfxMessageBox("Error saving JPG file", MB_OK);
        return;
    }
    doc->ViewImageList.emplace_back(CString(suffix), CString());
    // The record lives in the model file: closing without saving must not lose it silently.
    doc->SetModifiedFlag(TRUE);
}
