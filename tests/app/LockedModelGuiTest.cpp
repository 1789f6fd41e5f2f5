// A locked model in the real program refuses its editing commands alike however they come:
// the state menus, toolbar buttons and keys ask, the menu items and buttons themselves, the
// command actions run directly (a shortcut or a button whose state was not refreshed yet), the
// typed keywords and the keys; once unlocked the same ways work.
#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>

#include <sstream>
#include <string>
#include <vector>

#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/CommandTable.h"
#include "document/ModelCommands.h"
#include "framework/core/FrameWnd.h"
#include "framework/qt/CommandActions.h"
#include "framework/qt/MainWindow.h"
#include "tests/support/ProgramWindow.h"

namespace {

struct LockListed {
    std::string keyword;
    UINT id;
};

std::vector<LockListed> LockList()
{
    std::vector<LockListed> list;
    for (const char* keyword : ModelCommandKeywords)
        for (const CommandRecord& r : CommandTable)
            if (r.Keyword == keyword)
                list.push_back({keyword, r.CommandId});
    return list;
}

std::string ModelText(CMainDoc& doc)
{
    std::ostringstream out;
    doc.WriteModelFile(out);
    return out.str();
}

// What a menu item, a toolbar button and a key of the command ask before it runs.
bool Enabled(trelvo::test::ProgramWindow& p, UINT id)
{
    CCmdUI ui(id);
    ui.DoUpdate(p.Session().Frame(), true);
    return ui.m_enabled;
}

// The command's menu items, refreshed as their menus are before they open.
std::vector<QAction*> MenuItems(trelvo::test::ProgramWindow& p, UINT id)
{
    std::vector<QAction*> items;
    for (QAction* action : p.Session().Window()->FindCommandActions(id))
        if (auto* menu = qobject_cast<QMenu*>(action->parent())) {
            Q_EMIT menu->aboutToShow();
            items.push_back(action);
        }
    return items;
}

class LockedModelGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(P.Open(P.CopyExample("frame3d.trv")));
        Doc = P.Doc();
        ASSERT_EQ(LockList().size(), static_cast<std::size_t>(MODEL_COMMAND_COUNT));
    }
    // The Lock Model button of the editing toolbar.
    void ClickLock(int lockedAfter)
    {
        QWidget* button = P.Session().FindCommandWidget(ID_LOCK);
        ASSERT_NE(button, nullptr);
        P.Session().Click(button);
        ASSERT_EQ(Doc->ModelLocked, lockedAfter);
        // The toolbars take the new state when the loop goes idle, however long that takes.
        QWidget* del = P.Session().FindCommandWidget(ID_DELETE);
        ASSERT_NE(del, nullptr);
        ASSERT_TRUE(guitest::WaitFor([&] { return del->isEnabled() == !lockedAfter; }));
    }
    trelvo::test::ProgramWindow P {"locked-model-gui"};
    CMainDoc* Doc = nullptr;
};

TEST_F(LockedModelGui, EveryLockListedCommandIsGreyedAndItsActionsRunNothing)
{
    HeadlessDialogHost& dialogs = P.Session().Dialogs();
    const UINT toolbarButtons[] = {ID_DUPLICATE, ID_ARRAY, ID_MIRROR, ID_MOVE, ID_ROTATE, ID_SCALE, ID_DELETE};
    for (int locked : {1, 0}) {
        ASSERT_NO_FATAL_FAILURE(ClickLock(locked));
        ASSERT_TRUE(P.ActivateModel());
        int menuItems = 0;
        for (const LockListed& c : LockList()) {
            EXPECT_EQ(Enabled(P, c.id), !locked) << c.keyword << " locked " << locked;
            for (QAction* item : MenuItems(P, c.id)) {
                EXPECT_EQ(item->isEnabled(), !locked) << c.keyword << " menu item, locked " << locked;
                ++menuItems;
            }
        }
        EXPECT_GT(menuItems, 60) << "the menus hold most of the editing commands";
        for (UINT id : toolbarButtons) {
            QWidget* button = P.Session().FindCommandWidget(id);
            ASSERT_NE(button, nullptr) << id;
            EXPECT_EQ(button->isEnabled(), !locked) << "toolbar button " << id << " locked " << locked;
        }
    }

    // Run as a shortcut or a stale button runs them: straight into the frame's routing.
    ASSERT_NO_FATAL_FAILURE(ClickLock(1));
    const std::string before = ModelText(*Doc);
    dialogs.ClearRecords();
    for (const LockListed& c : LockList())
        P.Session().Window()->ExecuteCommand(c.id);
    P.Session().Process(100);
    for (const auto& r : dialogs.Records())
        ADD_FAILURE() << "a locked model showed " << r.name.c_str();
    EXPECT_TRUE(ModelText(*Doc) == before);

    ASSERT_NO_FATAL_FAILURE(ClickLock(0));
    dialogs.ExpectCancel("CCopyDlg");
    P.Session().Window()->ExecuteCommand(ID_DUPLICATE);
    EXPECT_TRUE(P.WaitFor([&] { return P.Shown("CCopyDlg") == 1; }));
}

TEST_F(LockedModelGui, KeywordsAndKeysOfALockedModelDoNothingAndWorkOnceUnlocked)
{
    HeadlessDialogHost& dialogs = P.Session().Dialogs();
    // An edit to undo.
    Doc->Nodes.back().x += 1;
    Doc->NotifyModelChanged(-1);

    ASSERT_NO_FATAL_FAILURE(ClickLock(1));
    const std::string before = ModelText(*Doc);
    dialogs.ClearRecords();
    for (const LockListed& c : LockList())
        P.TypeLine(QString::fromStdString(c.keyword), 0);
    // The node table opens on a locked model too: once it showed, every keyword typed before
    // it has been served.
    P.TypeLine("nodedata", 0);
    ASSERT_TRUE(P.WaitFor([&] { return P.Shown("CNodeDataDlg") == 1; }));
    for (const auto& r : dialogs.Records())
        EXPECT_EQ(r.name, CString("CNodeDataDlg")) << "a locked model showed " << r.name.c_str();
    EXPECT_TRUE(ModelText(*Doc) == before);
    EXPECT_EQ(P.CommandEdit()->text(), QStringLiteral("Command: "));

    const struct {
        int key, modifiers;
        const char* dialog;  // shown once unlocked; none: the model changes
    } keys[] = {
        {Qt::Key_C, Qt::ControlModifier, "CCopyDlg"},
        {Qt::Key_Insert, Qt::ControlModifier, "CCopyDlg"},
        {Qt::Key_Delete, 0, "CDeleteDlg"},
        {Qt::Key_Z, Qt::ControlModifier, nullptr},
        {Qt::Key_Y, Qt::ControlModifier, nullptr},
    };
    ASSERT_TRUE(P.ActivateModel());
    dialogs.ClearRecords();
    for (const auto& k : keys)
        P.PressKeyInView(k.key, k.modifiers);
    // Served after anything the keys may have posted.
    P.TypeLine("nodedata", 0);
    ASSERT_TRUE(P.WaitFor([&] { return P.Shown("CNodeDataDlg") == 1; }));
    for (const auto& r : dialogs.Records())
        EXPECT_EQ(r.name, CString("CNodeDataDlg")) << "a locked model's key showed " << r.name.c_str();
    EXPECT_TRUE(ModelText(*Doc) == before);

    ASSERT_NO_FATAL_FAILURE(ClickLock(0));
    ASSERT_TRUE(P.ActivateModel());
    for (const auto& k : keys) {
        dialogs.ClearRecords();
        const std::string text = ModelText(*Doc);
        if (k.dialog)
            dialogs.ExpectCancel(k.dialog);
        P.PressKeyInView(k.key, k.modifiers);
        EXPECT_TRUE(P.WaitFor([&] { return k.dialog ? P.Shown(k.dialog) == 1 : ModelText(*Doc) != text; }))
            << "key " << k.key << " did nothing once unlocked";
        dialogs.ClearScript();
    }
}

}  // namespace
