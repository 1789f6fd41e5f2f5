#include "tests/support/GuiTestMain.h"

#include "framework/core/Document.h"
#include "framework/core/FrameWnd.h"
#include "framework/core/GdiImage.h"
#include "framework/qt/MainWindow.h"
#include "framework/qt/PainterDC.h"
#include "framework/qt/QtImageCodec.h"
#include "framework/qt/QtWindowBackend.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A picture file: left half red, right half blue, 120 x 60.
QString WritePicture(const QTemporaryDir& dir, const char* name)
{
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter(&image).fillRect(0, 0, 60, 60, Qt::red);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
}

// A picture file's bytes, as the program reads them before they are decoded.
std::string FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

TEST(QtPictures, DecodedFromAFilesBytesAndStretchedOntoAPage)
{
    guitest::App();
    fwqt::InstallQtImageCodec();
    QTemporaryDir dir;
    CImage image;
    ASSERT_EQ(image.LoadFromMemory(FileBytes(WritePicture(dir, "capture.jpg"))), S_OK);  // as captures are kept
    EXPECT_EQ(image.GetWidth(), 120);
    EXPECT_EQ(image.GetHeight(), 60);
    ASSERT_EQ(image.LoadFromMemory(FileBytes(WritePicture(dir, "capture.png"))), S_OK);
    EXPECT_EQ(image.GetPixel(119, 0), RGB(0, 0, 255));

    // Bytes that are no picture fail and leave the image empty.
    CImage broken;
    EXPECT_TRUE(FAILED(broken.LoadFromMemory("\x89PNG not really")));
    EXPECT_TRUE(broken.IsNull());

    QImage page(400, 300, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        fwqt::CQtPainterDC dc(painter, 400, 300, 96, true);
        EXPECT_TRUE(image.Draw(&dc, CRect{100, 50, 340, 170}));  // twice its size
    }
    auto rgb = [&](int x, int y) { return page.pixelColor(x, y).rgb() & 0xFFFFFF; };
    EXPECT_EQ(rgb(99, 100), 0xFFFFFFu);  // outside, left
    EXPECT_EQ(rgb(341, 100), 0xFFFFFFu); // outside, right
    EXPECT_EQ(rgb(110, 60), 0xFF0000u);  // its left half
    EXPECT_EQ(rgb(330, 160), 0x0000FFu); // its right half
    EXPECT_EQ(rgb(200, 175), 0xFFFFFFu); // below
}

class CLoggingSplash : public CImageWnd {
public:
    void OnLButtonDown(UINT, CPoint point) override { Clicks.push_back(point); }
    std::vector<CPoint> Clicks;
};

class CDropFrame : public CMDIFrameWnd {
public:
    void OnDropFiles(const std::vector<CString>& paths) override { Dropped = paths; }
    std::vector<CString> Dropped;
};

class QtImageWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::App();
        SetWindowBackend(&Backend);
        ASSERT_TRUE(Frame.LoadFrame("Trelvo"));
        Window = fwqt::CQtWindowBackend::MainWindowOf(Frame.GetMainPeer());
        Window->setGeometry(100, 80, 900, 700);
        Frame.ShowWindow(SW_SHOW);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window, guitest::DefaultWaitMs));
    }
    void TearDown() override
    {
        Frame.DestroyWindow();
        guitest::ProcessEvents(10);
        SetWindowBackend(nullptr);
    }
    fwqt::CQtWindowBackend Backend;
    CDropFrame Frame;
    fwqt::CQtMainWindow* Window = nullptr;
};

TEST_F(QtImageWindow, SplashShowsItsPictureCentredOverTheFrameAndHearsClicks)
{
    QTemporaryDir dir;
    CLoggingSplash splash;
    ASSERT_TRUE(splash.Create(WritePicture(dir, "splash.png").toUtf8().constData(), &Frame));
    auto* widget = qobject_cast<QWidget*>(QApplication::topLevelWidgets().back());
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->size() == QSize(120, 60))
            widget = w;
    ASSERT_TRUE(widget && widget->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget, guitest::DefaultWaitMs));
    EXPECT_TRUE(splash.IsWindowVisible());
    EXPECT_EQ(widget->size(), QSize(120, 60));
    EXPECT_LE((widget->frameGeometry().center() - Window->frameGeometry().center()).manhattanLength(), 4);

    // The window paints the picture. Its own rendering, not the screen's: tests running beside
    // it on one display may cover it.
    guitest::ProcessEvents(50);
    const QImage shot = widget->grab().toImage();
    const qreal ratio = widget->devicePixelRatioF();
    EXPECT_EQ(shot.pixelColor(QPoint(10, 30) * ratio).rgb() & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(shot.pixelColor(QPoint(110, 30) * ratio).rgb() & 0xFFFFFF, 0x0000FFu);

    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(7, 9));
    ASSERT_EQ(splash.Clicks.size(), 1u);
    EXPECT_EQ(splash.Clicks.front().x, 7);

    splash.DestroyWindow();
    guitest::ProcessEvents(10);
    EXPECT_FALSE(splash.IsWindowVisible());
}

TEST_F(QtImageWindow, NoSplashForAMissingOrBrokenPicture)
{
    QTemporaryDir dir;
    QFile bad(dir.filePath("bad.bmp"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("BM");
    bad.close();
    CLoggingSplash missing, broken;
    EXPECT_FALSE(missing.Create(dir.filePath("none.png").toUtf8().constData(), &Frame));
    EXPECT_FALSE(broken.Create(dir.filePath("bad.bmp").toUtf8().constData(), &Frame));
    EXPECT_FALSE(broken.IsWindowVisible());
}

TEST_F(QtImageWindow, FilesDroppedOnTheMainWindowReachTheFrameWhileItAcceptsThem)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/a model.trv"), QUrl("https://example.com/b.trv"),
                  QUrl::fromLocalFile("/tmp/c.trv")});
    auto drop = [&] {
        const QPoint at(Window->width() / 2, Window->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Window, &enter);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Window, &dropped);
        guitest::ProcessEvents(20);
        return enter.isAccepted();
    };

    EXPECT_FALSE(drop());  // not accepting yet
    EXPECT_TRUE(Frame.Dropped.empty());

    Frame.DragAcceptFiles();
    EXPECT_TRUE(drop());
    ASSERT_EQ(Frame.Dropped.size(), 2u);  // local files only
    EXPECT_EQ(Frame.Dropped[0], CString("/tmp/a model.trv"));
    EXPECT_EQ(Frame.Dropped[1], CString("/tmp/c.trv"));
}

}  // namespace
