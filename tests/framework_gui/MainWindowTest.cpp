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

// The program's panes (messages, model and units, cursor, case, solved) in a window narrower
// than their widths together: each keeps to its own strip; a text cut short on screen stays
// whole for the program and shows whole as the pane's tip.
TEST(MainWindow, StatusPanesGiveWayInANarrowWindow)
{
    guitest::App();
    fwqt::CQtMainWindow window;
    window.SetStatusPanes({{220, true, true}, {210, false, false}, {190, false, false}, {190, false, false}, {70, false, false}});
    const QString units = QStringLiteral("3D Frame  |  Units: kip, in");
    const QString cursor = QStringLiteral("-123, 45.6, 0 in [Perp]");
    ASSERT_TRUE(window.SetPaneText(1, units));
    ASSERT_TRUE(window.SetPaneText(2, cursor));
    ASSERT_TRUE(window.SetPaneText(3, QStringLiteral("Mz - 1.2D+1.6L+0.5S")));
    ASSERT_TRUE(window.SetPaneText(4, QStringLiteral("Not Solved")));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, guitest::DefaultWaitMs));
    for (int width : {1280, 640, 400}) {
        SCOPED_TRACE(width);
        window.resize(width, 480);
        // The window takes its new size when the server says so, and lays out its panes then.
        ASSERT_TRUE(guitest::WaitFor([&] { return window.width() == width; }));
        guitest::ProcessEvents();
        std::vector<QLabel*> panes;
        for (int k = 0; k < 5; ++k) {
            panes.push_back(window.findChild<QLabel*>(QStringLiteral("StatusPane%1").arg(k)));
            ASSERT_TRUE(panes.back()) << k;
        }
        for (int k = 1; k + 1 < 5; ++k) {
            EXPECT_LT(panes[k]->geometry().right(), panes[k + 1]->geometry().left()) << k;
            EXPECT_GT(panes[k]->width(), 10) << k;
        }
        EXPECT_LE(panes[4]->geometry().right(), window.width());
        EXPECT_EQ(window.PaneText(1), units);
        EXPECT_EQ(window.PaneText(2), cursor);
        for (int k = 1; k < 5; ++k) {
            const bool cut = panes[k]->text() != window.PaneText(k);
            EXPECT_EQ(panes[k]->toolTip(), cut ? window.PaneText(k) : QString()) << k;
            if (cut) {
                EXPECT_TRUE(panes[k]->text().endsWith(QChar(0x2026))) << k;
            }
        }
        if (width == 1280) {
            EXPECT_EQ(panes[1]->text(), units);
            EXPECT_EQ(panes[2]->text(), cursor);
        }
        if (width == 400) {
            EXPECT_NE(panes[1]->text(), units);
        }
    }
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
