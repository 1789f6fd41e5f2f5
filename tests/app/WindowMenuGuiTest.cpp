// The Window menu in the real program: Cascade keeps every model window large enough to work
// in, and the menu lists the open windows, the active one checked, so that a maximised window
// is left by choosing another.

#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include "document/CommandIds.h"
#include "framework/qt/ChildWindow.h"
#include "framework/qt/MainWindow.h"
#include "tests/support/ProgramWindow.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <vector>

namespace {

QMenu* WindowMenu(fwqt::CQtMainWindow& window)
{
    for (QAction* a : window.menuBar()->actions())
        if (a->menu() && a->text() == QStringLiteral("&Window"))
            return a->menu();
    return nullptr;
}

// The listed windows' items, as the menu shows them when it opens.
std::vector<QAction*> ListedWindows(QMenu& menu)
{
    Q_EMIT menu.aboutToShow();
    std::vector<QAction*> listed;
    for (QAction* a : menu.actions())
        if (a->isCheckable() && !a->isSeparator() && a->property("windowListEntry").toBool())
            listed.push_back(a);
    return listed;
}

TEST(WindowMenuGui, CascadeKeepsTheWindowsLargeAndTheMenuListsThem)
{
    trelvo::test::ProgramWindow program {"window-menu"};
    ASSERT_TRUE(program.Open(program.CopyExample("frame3d.trv")));
    ASSERT_TRUE(program.NewModel());
    fwqt::CQtMainWindow& window = *program.Session().Window();
    const QRect area = window.MdiArea()->viewport()->rect();

    ASSERT_TRUE(window.ExecuteCommand(ID_WINDOWCASCADE));
    program.Session().Process(100);
    const auto children = window.ChildWindows();
    ASSERT_EQ(children.size(), 2u);
    for (fwqt::CQtChildWindow* child : children) {
        EXPECT_GE(child->height(), area.height() * 2 / 3) << child->windowTitle().toStdString();
        EXPECT_GE(child->width(), area.width() * 2 / 3) << child->windowTitle().toStdString();
    }
    EXPECT_NE(children[0]->pos(), children[1]->pos()) << "cascaded windows are offset";
    EXPECT_TRUE(program.Session().SaveScreenshot(guitest::OutputFolder() + "/window-cascade.png"));

    // Listed, numbered, the active one checked; the first one chosen from a maximised second.
    QMenu* menu = WindowMenu(window);
    ASSERT_NE(menu, nullptr);
    children[1]->showMaximized();
    children[1]->Activate();
    program.Session().Process(100);
    std::vector<QAction*> listed = ListedWindows(*menu);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]->text(), QStringLiteral("&1 ") + children[0]->windowTitle());
    EXPECT_EQ(listed[1]->text(), QStringLiteral("&2 ") + children[1]->windowTitle());
    EXPECT_FALSE(listed[0]->isChecked());
    EXPECT_TRUE(listed[1]->isChecked());
    listed[0]->trigger();
    EXPECT_TRUE(program.WaitFor([&] { return window.ActiveChildWindow() == children[0]; }));
    // Opened again, the list is made anew, not added to.
    EXPECT_EQ(ListedWindows(*menu).size(), 2u);
    EXPECT_TRUE(ListedWindows(*menu)[0]->isChecked());
}

}  // namespace
