// The real application object and main frame built in the test process, as the program
// starts them.

#include "GuiSession.h"
#include "GuiTestMain.h"

#include "app/MainApp.h"
#include "framework/qt/MainWindow.h"
#include "tests/support/Sandbox.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

class MainFrameGui : public ::testing::Test {
protected:
    trelvo::test::Sandbox Sandbox{"app", trelvo::test::Sandbox::SettingsOnly, true};
    const std::filesystem::path& Settings = Sandbox.SettingsDir();
};

TEST_F(MainFrameGui, StartsMaximisedOnTheScreenAndSavesAScreenshot)
{
    CMainApp app;
    guitest::GuiSession session(app);
    ASSERT_TRUE(session.Started());
    session.Activate();  // GUI tests running side by side may take the activation back
    session.Process(300);

    // No window manager runs here: the frame takes the screen's available area itself.
    fwqt::CQtMainWindow* window = session.Window();
    const QRect available = window->screen()->availableGeometry();
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(window->frameGeometry().size(), available.size());

    const std::string path = guitest::OutputFolder() + "/main-frame.png";
    ASSERT_TRUE(session.SaveScreenshot(path));
    const QImage shot(QString::fromStdString(path));
    EXPECT_EQ(shot.size(), window->size() * window->devicePixelRatio());
}

}  // namespace
