#pragma once
// Qt actions that carry a numeric command id. Triggering one hands the id to the router;
// menus ask each id's state through the same router before they open, toolbars at idle.

#include <QAction>

#include <functional>

class QMenu;
class QToolBar;

namespace fwqt {

// State a command reports through update-UI.
struct CommandState {
    bool Enabled = true;
    bool EnabledSet = false;
    int Check = 0;
    bool CheckSet = false;
    QString Text;
    bool TextSet = false;
    bool Visible = true;
    bool VisibleSet = false;
};

class CCommandRouter {
public:
    virtual ~CCommandRouter() = default;
    // Runs the command; false when no handler took it.
    virtual bool ExecuteCommand(unsigned id) = 0;
    // Asks the handlers for the command's state.
    virtual CommandState QueryCommandState(unsigned id) = 0;
    // Asks again for the state of controls outside toolbars and menus (bar buttons).
    virtual void UpdatePanes() {}
};

// The command id an action carries, 0 for none.
unsigned CommandIdOf(const QAction* action);
QAction* MakeCommandAction(unsigned id, const QString& text, QObject* parent);
// Applies the state to the action; the text replaces the menu text only when set.
void ApplyCommandState(QAction& action, const CommandState& state);
// Updates every command action of the menu (not its sub-menus: they update when they open).
void UpdateMenuActions(QMenu& menu, CCommandRouter& router);
void UpdateToolBarActions(QToolBar& bar, CCommandRouter& router);

}  // namespace fwqt
