// The real application object and main frame built in the test process, as the program
// starts them.

#include "GuiSession.h"
#include "GuiTestMain.h"

#include "app/MainApp.h"
#include "framework/qt/MainWindow.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

class MainFrameGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/trelvo-app-XXXXXX";
        Settings = ::mkdtemp(folder);
        ::setenv("TRELVO_SETTINGS_DIR", Settings.c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("TRELVO_SETTINGS_DIR");
        std::error_code ec;
        std::filesystem::remove_all(Settings, ec);
    }
    std::filesystem::path Settings;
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
