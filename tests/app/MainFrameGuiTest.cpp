// The real application object and main frame built in the test process, as the program
// starts them.

#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include "app/MainApp.h"
#include "app/MainFrame.h"
#include "app/SplashWnd.h"
#include "document/CommandIds.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/Document.h"
#include "framework/qt/ChildWindow.h"
#include "framework/qt/ImageWindow.h"
#include "framework/qt/MainWindow.h"
#include "tests/support/Sandbox.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

// Runs the program's application object and Qt main window in the test process and looks at them
// as a user would: bars, menus, a dropped file and the splash. Each test builds a CMainApp, then a
// GuiSession that starts it with the given arguments; the app comes first because the session
// refers to it and has to be gone before it. Events are then processed before the widgets are
// examined. Panes and commands are looked up by their program ids, and what comes back is checked
// as plain Qt widgets and actions.
class MainFrameGui : public ::testing::Test {
protected:
    // Declared first, since members are initialised in declaration order and Settings takes its
    // reference from this object.
    trelvo::test::Sandbox Sandbox {"app", trelvo::test::Sandbox::SettingsAndData, true};
    const std::filesystem::path& Settings = Sandbox.SettingsDir();
    const std::string Example = std::string(TRELVO_SOURCE_DIR) + "/examples/frame3d.trv";

    // Documents hang on their templates, not on the application, so the sizes are summed: one
    // template with one model and others with none give 1.
    static int DocumentCount(CWinApp& app)
    {
        int n = 0;
        for (CDocTemplate* t : app.GetDocTemplates())
            n += static_cast<int>(t->GetDocuments().size());
        return n;
    }
};

TEST_F(MainFrameGui, ComesUpWithItsBarsPanesAndTheModelNamedOnTheCommandLine)
{
    CMainApp app;
    guitest::GuiSession session(app, {"/nologo", Example});
    // Asserted, not merely expected, because everything below works on the window of a started
    // session.
    ASSERT_TRUE(session.Started());
    session.Activate();  // GUI tests running side by side may take the activation back

    // No window manager runs here: the frame takes the screen's available area itself, a moment
    // after it is shown maximised.
    fwqt::CQtMainWindow* window = session.Window();
    const QRect available = window->screen()->availableGeometry();
    // The result of the wait is not checked here; on a timeout the size comparison below fails and
    // prints both sizes.
    guitest::WaitFor([&] { return window->frameGeometry().size() == available.size(); });
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(window->frameGeometry().size(), available.size());

    QStringList menus;
    for (QAction* action : window->menuBar()->actions())
        menus << action->text();
    // Compared as one list, so the order of the menus and the place of each & mnemonic count as
    // well.
    EXPECT_EQ(menus, (QStringList {"&File", "&Edit", "&View", "&Geometry", "&Input Data", "&Loads", "&Assign",
                                   "Anal&ysis", "Concrete &Design", "S&teel Design", "&Settings", "&Window", "&Help"}));

    // Three toolbars, every button with a picture and its tooltip.
    for (UINT id : {ID_MAINTOOLBAR, ID_VIEWTOOLBAR, ID_EDITTOOLBAR}) {
        // qobject_cast gives null both for a missing pane and for one that is no toolbar, so the
        // one assertion covers both cases.
        auto* bar = qobject_cast<QToolBar*>(session.FindPane(id));
        ASSERT_NE(bar, nullptr) << id;
        EXPECT_TRUE(bar->isVisible()) << id;
        for (QAction* action : bar->actions()) {
            // Qt lists separators among the actions of a bar, and they have no picture to check.
            if (action->isSeparator())
                continue;
            EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
            // An icon can be non-null and still produce an empty pixmap, so it is also drawn once
            // at 24 by 24.
            EXPECT_FALSE(action->icon().pixmap(24, 24).isNull()) << action->text().toStdString();
        }
    }
    QAction* fast = session.FindCommandAction(ID_QM_AND_V);
    ASSERT_NE(fast, nullptr);
    EXPECT_EQ(fast->toolTip(), "Fast V & M Diagrams");
    // The cast needs no check of its own: the loop above has already asserted that this pane is a
    // toolbar.
    EXPECT_EQ(window->toolBarArea(qobject_cast<QToolBar*>(session.FindPane(ID_EDITTOOLBAR))), Qt::LeftToolBarArea);

    // Counted by object name, so that other labels in the status bar do not add to the five.
    int panes = 0;
    for (QLabel* label : window->statusBar()->findChildren<QLabel*>())
        if (label->objectName().startsWith("StatusPane"))
            ++panes;
    EXPECT_EQ(panes, 5);

    auto* input = qobject_cast<QDockWidget*>(session.FindPane(ID_INPUTTOOLBAR));
    auto* output = qobject_cast<QDockWidget*>(session.FindPane(ID_OUTPUTTOOLBAR));
    // The output bar has to exist even though it starts hidden; without this line a missing bar
    // could not be told from a hidden one.
    ASSERT_TRUE(input && output);
    EXPECT_TRUE(input->isVisible());
    EXPECT_EQ(window->dockWidgetArea(input), Qt::RightDockWidgetArea);
    EXPECT_EQ(input->windowTitle(), "Input Bar");
    EXPECT_FALSE(output->isVisible());
    auto* command = qobject_cast<QDockWidget*>(session.FindPane(ID_COMMANDBAR));
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->isVisible());
    EXPECT_EQ(command->windowTitle(), "Command Window");
    EXPECT_EQ(window->dockWidgetArea(command), Qt::BottomDockWidgetArea);

    const auto children = window->ChildWindows();
    // Exactly one child means no empty new model was left beside the named one; the assertion also
    // guards front(), which is undefined on an empty container.
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children.front()->windowTitle(), "frame3d.trv");

    const std::string path = guitest::OutputFolder() + "/main-frame.png";
    ASSERT_TRUE(session.SaveScreenshot(path));
    const QImage shot(QString::fromStdString(path));
    // The image is measured in device pixels and the window in logical ones: a 1000 by 800 window
    // at a ratio of 2 must give 2000 by 1600.
    EXPECT_EQ(shot.size(), window->size() * window->devicePixelRatio());
}

TEST_F(MainFrameGui, AnOpenedMenuShowsCommandsWithoutHandlersGreyed)
{
    CMainApp app;
    guitest::GuiSession session(app, {"/nologo"});
    ASSERT_TRUE(session.Started());
    session.Process(100);
    // Every menu opened; the first item that no handler takes must show greyed.
    QAction* unhandled = nullptr;
    QAction* tile = nullptr;
    // A std::function, because the lambda calls itself for submenus and an auto variable could not
    // be named in its own initialiser.
    std::function<void(QMenu*)> open = [&](QMenu* menu) {
        // Qt sends this signal before it shows a menu. Emitting it by hand gives the same cue for
        // bringing the items up to date without popping the menu up.
        emit menu->aboutToShow();
        for (QAction* a : menu->actions()) {
            if (a->menu()) {
                open(a->menu());
                continue;
            }
            if (a->text().startsWith("Tile &Vertical"))
                tile = a;
            const QVariant id = a->property("trelvoCommandId");
            CmdHandlerInfo info;
            // The order of the tests matters: once an item is found the frame is not asked again,
            // and an invalid id is dropped before toUInt would turn it into 0.
            if (!unhandled && id.isValid() && !session.Frame()->OnCmdMsg(id.toUInt(), CN_COMMAND, nullptr, &info))
                unhandled = a;
        }
    };
    for (QAction* a : session.Window()->menuBar()->actions())
        if (a->menu())
            open(a->menu());
    // The counter-check: with only the greyed item tested, a menu that greyed everything would
    // pass too.
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->isEnabled());
    if (!unhandled)
        GTEST_SKIP() << "every menu command has a handler";
    EXPECT_FALSE(unhandled->isEnabled()) << unhandled->text().toStdString();
}

TEST_F(MainFrameGui, ADroppedModelOpens)
{
    CMainApp app;
    guitest::GuiSession session(app, {"/nologo"});
    ASSERT_TRUE(session.Started());
    session.Process(100);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(Example))});
    // Qt passes a drop to the widget that accepted the drag, so the enter event has to be sent,
    // and accepted, before the drop.
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(session.Window(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent dropped(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(session.Window(), &dropped);
    session.Process(200);

    bool found = false;
    for (fwqt::CQtChildWindow* child : session.Window()->ChildWindows())
        found = found || child->windowTitle() == "frame3d.trv";
    EXPECT_TRUE(found);
    EXPECT_EQ(DocumentCount(app), 1);  // the untouched new model gave way
}

TEST_F(MainFrameGui, SplashShowsOverTheFrameUntilTheFirstClick)
{
    // Held, so that it is still there to be looked at however slowly the program starts.
    struct HeldSplash {
        // Set before the application is built, so that the start already sees it; the last
        // argument replaces a value that is there already.
        HeldSplash() { ::setenv("TRELVO_TIMERS", "splash=hold", 1); }
        // The variable belongs to the whole process. Declared before the app and session, this
        // object is destroyed after them, also when an assertion leaves the test early.
        ~HeldSplash() { ::unsetenv("TRELVO_TIMERS"); }
    } held;
    CMainApp app;
    // No "/nologo" here, unlike in the other tests, because the splash is wanted.
    guitest::GuiSession session(app, {});
    ASSERT_TRUE(session.Started());
    session.Process(100);
    ASSERT_NE(SplashWindow, nullptr);
    fwqt::CQtImageWindow* splash = nullptr;
    // SplashWindow only tells that the splash exists; its Qt widget is found by type and
    // visibility among the top-level windows.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* image = qobject_cast<fwqt::CQtImageWindow*>(w); image && image->isVisible())
            splash = image;
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->size(), QSize(708, 419));
    EXPECT_TRUE(splash->grab().save(QString::fromStdString(guitest::OutputFolder() + "/splash.png")));

    session.Click(splash);
    session.Process(50);
    EXPECT_EQ(SplashWindow, nullptr);
}

}  // namespace
