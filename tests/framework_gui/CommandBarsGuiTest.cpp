// The main frame's menu bar, toolbars and accelerators built from descriptions, on real Qt
// widgets, with commands and update-UI going through the framework's routing.

#include "tests/support/GuiTestMain.h"

#include "framework/core/CommandBars.h"
#include "framework/core/FrameWnd.h"
#include "framework/qt/CommandBarBuilder.h"
#include "framework/qt/MainWindow.h"
#include "framework/qt/QtWindowBackend.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

enum : UINT {
    kNew = 57600,
    kSaveAll = 33179,
    kStandardBar = 33192,
    kViewBar = 33193,
    kOutputBar = 33196,
    kAcceleration = 33299,
    kStatic = 32783,
    kAnnotateNodes = 33392,
    kNodeNumber = 33397,
};

class CBarsFrame : public CMDIFrameWnd {
public:
    int OnCreate() override
    {
        using I = CMenuItemDesc;
        using B = CToolBarButtonDesc;
        SetMenuBar({{
            I::Popup("&File", {I::Command(kNew, "&New\tCtrl+N"), I::Separator(),
                               I::Popup("Batch Run", {I::Command(33311, "Run")}),
                               I::Command(kSaveAll, "Save A&ll\tCtrl+Shift+S")}),
            I::Popup("&View", {I::Command(kStandardBar, "&Main Toolbar"), I::Command(kViewBar, "&View Toolbar"),
                               I::Command(kOutputBar, "&Output Toolbar")}),
            I::Popup("&Analysis", {I::Command(kStatic, "&Static Analysis\tF10"),
                                   I::Command(kAcceleration, "Hardware Acceleration")}),
        }});
        const bool bars =
            AddToolBar({kStandardBar, "Standard", CToolBarDesc::Side::Top,
                        {B::Button(kNew, "New"), B::Separator(), B::Button(kStatic, "Static Analysis")}}) &&
            AddToolBar({kViewBar, "View", CToolBarDesc::Side::Left,
                        {B::DropDown(kAnnotateNodes, "Annotate Nodes",
                                     {I::Command(33404, "None"), I::Command(kNodeNumber, "Node Number")})}});
        SetAccelerators({{FCONTROL, 'N', kNew}, {FCONTROL | FSHIFT, 'S', kSaveAll}, {0, VK_F1 + 9, kStatic}});
        if (!Output.Create(this, kOutputBar, "Output Bar", CDockPane::Side::Right, "OutputBar"))
            return -1;
        return bars ? 0 : -1;
    }
    const CommandMap& GetCommandMap() const override
    {
        static const CommandMap map(CMDIFrameWnd::GetCommandMap(), {
            HandleCommand(kNew, &CBarsFrame::OnNew),
            HandleCommand(kSaveAll, &CBarsFrame::OnSaveAll),
            HandleCommand(kStatic, &CBarsFrame::OnStatic),
            HandleUpdate(kStatic, &CBarsFrame::OnUpdateStatic),
            HandleCommand(kAcceleration, &CBarsFrame::OnAcceleration),
            HandleUpdate(kAcceleration, &CBarsFrame::OnUpdateAcceleration),
            HandleCommand(kNodeNumber, &CBarsFrame::OnNodeNumber),
            HandleCommandRange(kStandardBar, kOutputBar, &CBarsFrame::OnTogglePane),
            HandleUpdateRange(kStandardBar, kOutputBar, &CBarsFrame::OnUpdateTogglePane),
        });
        return map;
    }
    void OnNew() { Ran.push_back(kNew); }
    void OnSaveAll() { Ran.push_back(kSaveAll); }
    void OnStatic() { Ran.push_back(kStatic); }
    void OnUpdateStatic(CCmdUI* ui) { ui->Enable(Solved); }
    void OnAcceleration() { Ran.push_back(kAcceleration); }
    void OnUpdateAcceleration(CCmdUI* ui) { ui->SetText("Disable Graphics Hardware Acceleration"); }
    void OnNodeNumber() { Ran.push_back(kNodeNumber); }
    void OnTogglePane(UINT id)
    {
        ShowPaneById(id, !IsPaneVisibleById(id));
        RecalcLayout();
    }
    void OnUpdateTogglePane(CCmdUI* ui) { ui->SetCheck(IsPaneVisibleById(ui->m_nID)); }

    CDockPane Output;
    std::vector<UINT> Ran;
    bool Solved = false;
};

QMenu* MenuNamed(QMenuBar* bar, const QString& title)
{
    for (QAction* action : bar->actions()) {
        if (action->menu() && action->text() == title)
            return action->menu();
    }
    return nullptr;
}

QAction* ActionFor(const QWidget* owner, unsigned id)
{
    for (QAction* action : owner->actions()) {
        if (fwqt::CommandIdOf(action) == id)
            return action;
    }
    return nullptr;
}

class CommandBarsGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::App();
        SetWindowBackend(&Backend);
        Frame = std::make_unique<CBarsFrame>();
        ASSERT_TRUE(Frame->LoadFrame("Trelvo"));
        Window = fwqt::CQtWindowBackend::MainWindowOf(Frame->GetMainPeer());
        ASSERT_TRUE(Window);
        Window->resize(900, 600);
        Frame->ShowWindow(SW_SHOW);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window, guitest::DefaultWaitMs));
    }
    void TearDown() override
    {
        if (Frame)
            Frame->DestroyWindow();
        Frame.reset();
        guitest::ProcessEvents(10);
        SetWindowBackend(nullptr);
    }

    fwqt::CQtWindowBackend Backend;
    std::unique_ptr<CBarsFrame> Frame;
    fwqt::CQtMainWindow* Window = nullptr;
};

TEST_F(CommandBarsGui, MenuFromADescriptionRunsHandlersAndShowsTheirState)
{
    QMenuBar* bar = Window->menuBar();
    ASSERT_EQ(bar->actions().size(), 3);
    QMenu* file = MenuNamed(bar, QStringLiteral("&File"));
    QMenu* analysis = MenuNamed(bar, QStringLiteral("&Analysis"));
    ASSERT_TRUE(file && analysis);
    QAction* newItem = ActionFor(file, kNew);
    ASSERT_TRUE(newItem);
    // The key text is shown; the key itself belongs to the accelerator table.
    EXPECT_EQ(newItem->text(), QStringLiteral("&New\tCtrl+N"));
    EXPECT_TRUE(newItem->shortcut().isEmpty());
    EXPECT_TRUE(file->actions()[1]->isSeparator());
    EXPECT_TRUE(file->actions()[2]->menu());  // Batch Run

    newItem->trigger();
    EXPECT_EQ(Frame->Ran, std::vector<UINT>{kNew});

    QAction* staticItem = ActionFor(analysis, kStatic);
    QAction* acceleration = ActionFor(analysis, kAcceleration);
    ASSERT_TRUE(staticItem && acceleration);
    emit analysis->aboutToShow();
    EXPECT_FALSE(staticItem->isEnabled());
    EXPECT_EQ(acceleration->text(), QStringLiteral("Disable Graphics Hardware Acceleration"));
    Frame->Solved = true;
    emit analysis->aboutToShow();
    EXPECT_TRUE(staticItem->isEnabled());
    EXPECT_EQ(staticItem->text(), QStringLiteral("&Static Analysis\tF10"));

    // A new description replaces the whole menu bar.
    Frame->SetMenuBar({{CMenuItemDesc::Popup("&Help", {CMenuItemDesc::Command(57664, "&About Trelvo...")})}});
    guitest::ProcessEvents(10);
    ASSERT_EQ(bar->actions().size(), 1);
    EXPECT_TRUE(Window->FindCommandActions(kAcceleration).empty());
}

TEST_F(CommandBarsGui, ToolBarsShowStateAndHideById)
{
    auto* standard = qobject_cast<QToolBar*>(Window->FindPane(kStandardBar));
    auto* view = qobject_cast<QToolBar*>(Window->FindPane(kViewBar));
    ASSERT_TRUE(standard && view);
    EXPECT_EQ(standard->windowTitle(), QStringLiteral("Standard"));
    EXPECT_EQ(Window->toolBarArea(view), Qt::LeftToolBarArea);
    ASSERT_EQ(standard->actions().size(), 3);
    EXPECT_TRUE(standard->actions()[1]->isSeparator());

    QAction* run = ActionFor(standard, kStatic);
    ASSERT_TRUE(run);
    // The idle update-UI sets the button's state.
    EXPECT_TRUE(guitest::WaitFor([&] { return !run->isEnabled(); }));
    Frame->Solved = true;
    EXPECT_TRUE(guitest::WaitFor([&] { return run->isEnabled(); }));
    QTest::mouseClick(standard->widgetForAction(run), Qt::LeftButton);
    EXPECT_EQ(Frame->Ran, std::vector<UINT>{kStatic});

    // The drop-down button's menu runs its own commands.
    QAction* annotate = ActionFor(view, kAnnotateNodes);
    ASSERT_TRUE(annotate && annotate->menu());
    auto* button = qobject_cast<QToolButton*>(view->widgetForAction(annotate));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
    ActionFor(annotate->menu(), kNodeNumber)->trigger();
    EXPECT_EQ(Frame->Ran, (std::vector<UINT>{kStatic, kNodeNumber}));

    // Toggle commands for a toolbar and a dock pane, and the check marks of their menu items.
    QMenu* viewMenu = MenuNamed(Window->menuBar(), QStringLiteral("&View"));
    ASSERT_TRUE(viewMenu);
    for (UINT id : {UINT{kStandardBar}, UINT{kOutputBar}}) {
        EXPECT_TRUE(Frame->IsPaneVisibleById(id)) << id;
        ActionFor(viewMenu, id)->trigger();
        EXPECT_FALSE(Frame->IsPaneVisibleById(id)) << id;
        EXPECT_TRUE(Window->FindPane(id)->isHidden()) << id;
        emit viewMenu->aboutToShow();
        EXPECT_FALSE(ActionFor(viewMenu, id)->isChecked()) << id;
        ActionFor(viewMenu, id)->trigger();
        EXPECT_TRUE(Frame->IsPaneVisibleById(id)) << id;
        emit viewMenu->aboutToShow();
        EXPECT_TRUE(ActionFor(viewMenu, id)->isChecked()) << id;
    }
    EXPECT_FALSE(Frame->ShowPaneById(4242, TRUE));
    EXPECT_FALSE(Frame->AddToolBar({kStandardBar, "Again", CToolBarDesc::Side::Top, {}}));
}

TEST_F(CommandBarsGui, AcceleratorKeysRunTheirCommands)
{
    // Shortcuts go to the active window only; the test's own display has no other.
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window, guitest::DefaultWaitMs));
    QTest::keyClick(Window, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(Window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(Window, Qt::Key_F10);  // Static Analysis is disabled: nothing runs
    EXPECT_EQ(Frame->Ran, (std::vector<UINT>{kNew, kSaveAll}));
    Frame->Solved = true;
    QTest::keyClick(Window, Qt::Key_F10);
    EXPECT_EQ(Frame->Ran, (std::vector<UINT>{kNew, kSaveAll, kStatic}));

    // A new table replaces the old one; the first entry for a key wins.
    Frame->SetAccelerators({{FALT, VK_BACK, kNew}, {FALT, VK_BACK, kSaveAll}});
    Frame->Ran.clear();
    QTest::keyClick(Window, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(Window, Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(Frame->Ran, std::vector<UINT>{kNew});
}

TEST(CommandBarKeys, AcceleratorKeysMapToQtKeys)
{
    struct Case {
        CAccel accel;
        QKeySequence expected;
    };
    const Case cases[] = {
        {{FCONTROL | FSHIFT, 'S', 1}, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {{FSHIFT, VK_F1 + 5, 1}, QKeySequence(Qt::SHIFT | Qt::Key_F6)},
        {{FCONTROL, VK_INSERT, 1}, QKeySequence(Qt::CTRL | Qt::Key_Insert)},
        {{FSHIFT, VK_DELETE, 1}, QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
        {{0, VK_DOWN, 1}, QKeySequence(Qt::Key_Down)},
        {{FALT, VK_BACK, 1}, QKeySequence(Qt::ALT | Qt::Key_Backspace)},
        {{0, '7', 1}, QKeySequence(Qt::Key_7)},
        {{0, 0xBA, 1}, QKeySequence()},  // no Qt key for it here
    };
    for (const Case& c : cases)
        EXPECT_EQ(fwqt::KeySequenceOf(c.accel), c.expected) << c.accel.key;
}

}  // namespace
