#include "framework/qt/CommandBarBuilder.h"

#include "framework/qt/InputMessages.h"
#include "framework/qt/MainWindow.h"
#include "framework/qt/QtStrings.h"

#include <QComboBox>
#include <QIcon>
#include <QMenu>
#include <QToolBar>

namespace fwqt {

namespace {

void AddItems(CQtMainWindow& window, QMenu* menu, const std::vector<CMenuItemDesc>& items)
{
    for (const CMenuItemDesc& item : items) {
        switch (item.kind) {
        case CMenuItemDesc::Kind::Command:
            window.AddMenuItem(menu, item.id, ToQString(item.text));
            break;
        case CMenuItemDesc::Kind::Separator:
            if (menu)
                menu->addSeparator();
            break;
        case CMenuItemDesc::Kind::WindowList:
            if (menu)
                window.AddWindowList(menu);
            break;
        case CMenuItemDesc::Kind::Popup:
            AddItems(window, window.AddMenu(ToQString(item.text), menu), item.items);
            break;
        }
    }
}

Qt::ToolBarArea AreaOf(CToolBarDesc::Side side)
{
    switch (side) {
    case CToolBarDesc::Side::Left: return Qt::LeftToolBarArea;
    case CToolBarDesc::Side::Right: return Qt::RightToolBarArea;
    case CToolBarDesc::Side::Bottom: return Qt::BottomToolBarArea;
    case CToolBarDesc::Side::Top: return Qt::TopToolBarArea;
    }
    return Qt::TopToolBarArea;
}

}  // namespace

void BuildMenuBar(CQtMainWindow& window, const CMenuDesc& menu)
{
    window.ClearMenuBar();
    AddItems(window, nullptr, menu.items);
}

bool BuildToolBar(CQtMainWindow& window, const CToolBarDesc& desc)
{
    if (window.FindPane(desc.id))
        return false;
    if (desc.newRow)
        window.addToolBarBreak(AreaOf(desc.side));
    QToolBar* bar = window.AddToolBar(desc.id, ToQString(desc.caption), AreaOf(desc.side));
    for (const CToolBarButtonDesc& button : desc.buttons) {
        const QIcon icon = button.image.IsEmpty() ? QIcon() : QIcon(ToQString(button.image));
        if (button.id == 0) {
            bar->addSeparator();
        } else if (button.comboWidth > 0) {
            auto* combo = new QComboBox(bar);
            combo->setObjectName(QStringLiteral("Combo%1").arg(button.id));
            combo->setFixedWidth(button.comboWidth);
            combo->setToolTip(ToQString(button.text));
            combo->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
            // The picture stands for the list where the bar has no room for it (its overflow menu).
            QAction* action = bar->addWidget(combo);
            action->setText(ToQString(button.text));
            if (!icon.isNull())
                action->setIcon(icon);
        } else if (!button.dropDown.empty()) {
            QMenu* menu = window.CreatePopupMenu(ToQString(button.text));
            AddItems(window, menu, button.dropDown);
            QAction* action = window.AddToolMenuButton(bar, button.id, ToQString(button.text), menu);
            if (!icon.isNull())
                action->setIcon(icon);
        } else {
            window.AddToolCommand(bar, button.id, ToQString(button.text), icon);
        }
    }
    return true;
}

QKeySequence KeySequenceOf(const CAccel& accel)
{
    // Modifier keys alone are no accelerators.
    const int key = accel.key == VK_SHIFT || accel.key == VK_CONTROL || accel.key == VK_MENU ? 0 : QtKeyOfVirtualKey(accel.key);
    if (key == 0)
        return QKeySequence();
    Qt::KeyboardModifiers modifiers;
    if (accel.modifiers & FSHIFT)
        modifiers |= Qt::ShiftModifier;
    if (accel.modifiers & FCONTROL)
        modifiers |= Qt::ControlModifier;
    if (accel.modifiers & FALT)
        modifiers |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
}


}  // namespace fwqt
