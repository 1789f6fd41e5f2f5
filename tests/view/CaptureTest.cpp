// Capture Current Image: the view's frame as the first free numbered JPEG beside the model,
// decoded again by Qt's reader, and its record in the model.
#include <QImage>

#include <filesystem>
#include <fstream>

#include "tests/view/CameraFixture.h"
#include "view/ViewCapture.h"

namespace {

namespace fs = std::filesystem;
using viewtest::LoggingView;

class Capture : public viewtest::CameraFixture {
protected:
    // A thick horizontal member across the middle of the window (off the line between two pixel
    // rows), the model based in a folder of its own.
    LoggingView* Captured(const std::string& folder)
    {
        LoggingView* view = Model({{1, -1, -0.1, 0}, {2, 1, -0.1, 0}}, {{1, 1, 2}});
        view->Settings.GraphicScales[LineWidth] = 5;
        view->Settings.HalfSize = 2;
        view->Settings.Scale = 1;
        view->Settings.PanX = view->Settings.PanY = 0;
        Folder = trelvo::test::SandboxEnvironment::Current().Folder(folder);
        view->GetDocument()->ModelBasePath = (Folder / "model").string();
        view->GetDocument()->SetModifiedFlag(FALSE);
        return view;
    }
    static void Touch(const fs::path& path) { std::ofstream(path) << "x"; }
    fs::path Folder;
};

TEST_F(Capture, WritesTheFirstFreeNumberAndRecordsIt)
{
    LoggingView* view = Captured("gap");
    Touch(Folder / "model_0.jpg");
    Touch(Folder / "model_2.jpg");
    Command(view, ID_CAPTURE);
    ASSERT_TRUE(fs::exists(Folder / "model_1.jpg"));
    CMainDoc* doc = view->GetDocument();
    ASSERT_EQ(doc->ViewImageList.size(), 1u);
    EXPECT_EQ(doc->ViewImageList[0].first, "_1.jpg");
    EXPECT_EQ(doc->ViewImageList[0].second, "");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(MessageBoxes(), 0);

    // Read back by a reader of its own: the window's size, the member in red across the middle,
    // the black background printed white ("PrintBackground" 0).
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString((Folder / "model_1.jpg").string()), "JPG"));
    EXPECT_EQ(image.width(), view->ClientWidth);
    EXPECT_EQ(image.height(), view->ClientHeight);
    const QColor member = image.pixelColor(view->ClientWidth / 2, view->ClientHeight / 2 + 4);
    EXPECT_GT(member.red(), 200);
    EXPECT_LT(member.green(), 60);
    EXPECT_LT(member.blue(), 60);
    const QColor corner = image.pixelColor(5, 5);
    EXPECT_GT(std::min({corner.red(), corner.green(), corner.blue()}), 240);

    // With the background printed it stays black; the next capture takes _3.
    doc->PrintBackground = 1;
    Command(view, ID_CAPTURE);
    ASSERT_EQ(doc->ViewImageList.size(), 2u);
    EXPECT_EQ(doc->ViewImageList[1].first, "_3.jpg");
    ASSERT_TRUE(image.load(QString::fromStdString((Folder / "model_3.jpg").string()), "JPG"));
    const QColor dark = image.pixelColor(5, 5);
    EXPECT_LT(std::max({dark.red(), dark.green(), dark.blue()}), 16);
}

TEST_F(Capture, NoFreeNameOrNoWritableFolderWritesNothingAndRecordsNothing)
{
    LoggingView* view = Captured("full");
    for (int i = 0; i < 100; ++i)
        Touch(Folder / ("model_" + std::to_string(i) + ".jpg"));
    EXPECT_EQ(FirstFreeImageNumber((Folder / "model").string()), -1);
    Command(view, ID_CAPTURE);
    ASSERT_EQ(MessageBoxes(), 1);
    EXPECT_EQ(Host.Records().back().name, "No free image name is left: delete captured images first.");
    EXPECT_TRUE(view->GetDocument()->ViewImageList.empty());
    EXPECT_FALSE(view->GetDocument()->IsModified());
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), 100);

    view->GetDocument()->ModelBasePath = (Folder / "no such folder" / "model").string();
    Command(view, ID_CAPTURE);
    ASSERT_EQ(MessageBoxes(), 2);
    EXPECT_EQ(Host.Records().back().name, "Error saving JPG file");
    EXPECT_TRUE(view->GetDocument()->ViewImageList.empty());
    EXPECT_FALSE(view->GetDocument()->IsModified());
}

}  // namespace
