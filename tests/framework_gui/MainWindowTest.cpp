#include "tests/support/GuiTestMain.h"

#include "framework/qt/ChildWindow.h"
#include "framework/qt/MainWindow.h"

#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Stands in for the framework's router: records commands, answers update-UI from a table.
class FakeRouter : public fwqt::CCommandRouter {
public:
    std::vector<unsigned> Executed;
    std::map<unsigned, fwqt::CommandState> States;

    bool ExecuteCommand(unsigned id) override
    {
        Executed.push_back(id);
        return true;
    }
    fwqt::CommandState QueryCommandState(unsigned id) override
    {
        const auto it = States.find(id);
        return it == States.end() ? fwqt::CommandState{} : it->second;
    }
};

fwqt::CommandState State(bool enabled, int check, const QString& text = QString())
{
    fwqt::CommandState s;
    s.Enabled = enabled;
    s.EnabledSet = true;
    s.Check = check;
    s.CheckSet = true;
    s.Text = text;
    s.TextSet = !text.isEmpty();
    return s;
}

TEST(MainWindow, MenuItemsCarryIdsAndAskTheirStateBeforeOpening)
{
    guitest::App();
    FakeRouter router;
    fwqt::CQtMainWindow window;
    window.SetRouter(&router);
    QMenu* file = window.AddMenu(QStringLiteral("&File"));
    QAction* open = window.AddMenuCommand(file, 57601, QStringLiteral("&Open...\tCtrl+O"));
    QAction* save = window.AddMenuCommand(file, 57603, QStringLiteral("&Save\tCtrl+S"));
    QAction* accel = window.AddMenuCommand(file, 33299, QStringLiteral("Hardware Acceleration"));

    EXPECT_EQ(open->text(), QStringLiteral("&Open..."));
    EXPECT_EQ(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(fwqt::CommandIdOf(save), 57603u);

    router.States[57603] = State(false, 0);
    router.States[33299] = State(true, 1, QStringLiteral("Disable Graphics Hardware Acceleration"));
    emit file->aboutToShow();
    EXPECT_TRUE(open->isEnabled());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(accel->isChecked());
    EXPECT_EQ(accel->text(), QStringLiteral("Disable Graphics Hardware Acceleration"));

    open->trigger();
    ASSERT_EQ(router.Executed, (std::vector<unsigned>{57601}));
}

TEST(MainWindow, AcceleratorsRunCommandsWithoutDuplicatingMenuKeys)
{
    guitest::App();
    FakeRouter router;
    fwqt::CQtMainWindow window;
    window.SetRouter(&router);
    QMenu* file = window.AddMenu(QStringLiteral("&File"));
    window.AddMenuCommand(file, 57600, QStringLiteral("&New\tCtrl+N"));
    window.AddAccelerator(57600, QKeySequence(QStringLiteral("Ctrl+N")));  // already on the menu
    window.AddAccelerator(32889, QKeySequence(Qt::Key_F5));
    EXPECT_EQ(window.FindCommandActions(57600).size(), 1u);
    ASSERT_EQ(window.FindCommandActions(32889).size(), 1u);

    // Shortcuts go to the active window only; the test's own display has no other.
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, guitest::DefaultWaitMs));
    QTest::keyClick(&window, Qt::Key_F5);
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(router.Executed, (std::vector<unsigned>{32889, 57600}));
}

TEST(MainWindow, ToolBarsUpdateWhenIdleAndPanesToggle)
{
    guitest::App();
    FakeRouter router;
    fwqt::CQtMainWindow window;
    window.SetRouter(&router);
    QToolBar* standard = window.AddToolBar(33192, QStringLiteral("Standard"));
    QAction* save = window.AddToolCommand(standard, 57603, QStringLiteral("Save"));
    auto* content = new QLabel(QStringLiteral("history"));
    QDockWidget* dock = window.AddDockPane(33197, QStringLiteral("Command Window"), content, Qt::BottomDockWidgetArea);
    router.States[57603] = State(false, 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, guitest::DefaultWaitMs));
    EXPECT_TRUE(guitest::WaitFor([&] { return !save->isEnabled(); }));

    router.States[57603] = State(true, 0);
    EXPECT_TRUE(guitest::WaitFor([&] { return save->isEnabled(); }));

    EXPECT_TRUE(window.IsPaneVisible(33197));
    EXPECT_TRUE(window.ShowPane(33197, false));
    EXPECT_FALSE(window.IsPaneVisible(33197));
    EXPECT_TRUE(dock->isHidden());
    EXPECT_TRUE(window.ShowPane(33192, false));
    EXPECT_FALSE(window.IsPaneVisible(33192));
    EXPECT_FALSE(window.ShowPane(4242, true));  // unknown pane
}

TEST(MainWindow, StatusPanesHoldTheirTexts)
{
    guitest::App();
    fwqt::CQtMainWindow window;
    window.SetStatusPanes({{100, true, true}, {150, false, true}, {120, false, true}, {120, false, true}, {80, false, true}});
    ASSERT_EQ(window.StatusPaneCount(), 5);
    EXPECT_TRUE(window.SetPaneText(4, QStringLiteral("Not Solved")));
    EXPECT_TRUE(window.SetPaneText(1, QStringLiteral("2D Frame (X, Y, OZ)")));
    EXPECT_FALSE(window.SetPaneText(5, QStringLiteral("none")));
    EXPECT_EQ(window.PaneText(4), QStringLiteral("Not Solved"));
    EXPECT_EQ(window.PaneText(1), QStringLiteral("2D Frame (X, Y, OZ)"));
    EXPECT_EQ(window.PaneText(-1), QString());
    window.ShowStatusBar(false);
    EXPECT_FALSE(window.IsStatusBarVisible());
}

TEST(MainWindow, ChildWindowsTileSideBySideAndAskBeforeClosing)
{
    guitest::App();
    fwqt::CQtMainWindow window;
    window.resize(800, 600);
    fwqt::CQtChildWindow* first = window.AddChildWindow(new QLabel(QStringLiteral("one")), QStringLiteral("one"));
    fwqt::CQtChildWindow* second = window.AddChildWindow(new QLabel(QStringLiteral("two")), QStringLiteral("two"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, guitest::DefaultWaitMs));
    second->Activate();
    EXPECT_EQ(window.ActiveChildWindow(), second);

    window.TileVertical();
    EXPECT_EQ(first->geometry().top(), second->geometry().top());
    EXPECT_EQ(first->height(), second->height());
    EXPECT_LT(first->geometry().right(), second->geometry().left());

    bool allow = false;
    int asked = 0;
    first->SetCloseHandler([&] {
        ++asked;
        return allow;
    });
    first->close();
    guitest::ProcessEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(window.ChildWindows().size(), 2u);  // refused: still open
    bool destroyed = false;
    first->SetDestroyedHandler([&] { destroyed = true; });
    allow = true;
    first->close();
    EXPECT_TRUE(guitest::WaitFor([&] { return destroyed; }));
    EXPECT_EQ(window.ChildWindows().size(), 1u);
}

}  // namespace
