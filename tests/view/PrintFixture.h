#pragma once
// Recording pages of 4800 x 6600 device units at 600 dpi behind a model view, with Qt reading
// the captured pictures, for the printed page tests.
#include <QImage>

#include <algorithm>
#include <filesystem>

#include "framework/core/Printing.h"
#include "libs/zelShared/pqImage.h"
#include "tests/view/CameraFixture.h"
#include "view/ViewCapture.h"
#include "view/ViewPrinting.h"

namespace printtest {

namespace fs = std::filesystem;
using viewtest::LoggingView;

// Reads picture files with Qt, as the GUI's codec does.
class QtReader : public IImageCodec {
public:
    bool Decode(const std::string& bytes, int* width, int* height, std::vector<std::uint8_t>* rgba) override
    {
        QImage image;
        if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size())))
            return false;
        image = image.convertToFormat(QImage::Format_RGBA8888);
        *width = image.width();
        *height = image.height();
        rgba->assign(image.constBits(), image.constBits() + image.sizeInBytes());
        return true;
    }
};

using Ops = std::vector<std::string>;

inline std::vector<std::string> Matching(const Ops& ops, const std::string& part)
{
    std::vector<std::string> found;
    for (const auto& op : ops)
        if (op.find(part) != std::string::npos)
            found.push_back(op);
    return found;
}

class PrintFixture : public viewtest::CameraFixture {
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        SetPrintBackend(&Printer);
        SetImageCodec(&Reader);
    }
    void TearDown() override
    {
        SetImageCodec(nullptr);
        SetPrintBackend(nullptr);
        CameraFixture::TearDown();
    }
    LoggingView* Framed(const std::string& folder)
    {
        LoggingView* view = Model({{1, -1, -0.1, 0}, {2, 1, -0.1, 0}}, {{1, 1, 2}});
        Folder = trelvo::test::SandboxEnvironment::Current().Folder(folder);
        view->GetDocument()->ModelBasePath = (Folder / "frame3d").string();
        return view;
    }
    // A captured image of 'width' x 'height' under the model's next number, listed in the model.
    void Capture(CMainDoc* doc, int width, int height)
    {
        CImage image;
        ASSERT_TRUE(image.Create(width, height));
        const int n = FirstFreeImageNumber(doc->ModelBasePath);
        ASSERT_TRUE(SaveImageAsJpeg(image, doc->ModelBasePath + ImageSuffix(n)));
        doc->ViewImageList.emplace_back(CString(ImageSuffix(n).c_str()), CString());
    }
    const HeadlessPrintBackend::Job& LastJob() const { return Printer.m_jobs.back(); }

    HeadlessPrintBackend Printer;
    QtReader Reader;
    fs::path Folder;
};

}  // namespace printtest
