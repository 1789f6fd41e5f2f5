#include "framework/qt/CommandActions.h"

#include <QMenu>
#include <QToolBar>

namespace fwqt {

static const char* const CommandIdProperty = "trelvoCommandId";

unsigned CommandIdOf(const QAction* action)
{
    if (!action)
        return 0;
    const QVariant v = action->property(CommandIdProperty);
    return v.isValid() ? v.toUInt() : 0;
}

QAction* MakeCommandAction(unsigned id, const QString& text, QObject* parent)
{
    auto* action = new QAction(text, parent);
    action->setProperty(CommandIdProperty, id);
    return action;
}

void ApplyCommandState(QAction& action, const CommandState& state)
{
    action.setEnabled(state.Enabled);
    if (state.VisibleSet)
        action.setVisible(state.Visible);
    // Only commands whose handlers speak of a check mark show one.
    if (state.CheckSet) {
        action.setCheckable(true);
        action.setChecked(state.Check != 0);
    } else if (action.isCheckable()) {
        action.setChecked(false);
    }
    if (state.TextSet) {
        // An action with a shortcut of its own shows that in the key column; an item without
        // one shows the key text after the tab as given.
        const qsizetype tab = state.Text.indexOf(QLatin1Char('\t'));
        const bool ownKey = !action.shortcut().isEmpty();
        action.setText(ownKey && tab >= 0 ? state.Text.left(tab) : state.Text);
    }
}

void UpdateMenuActions(QMenu& menu, CCommandRouter& router)
{
    for (QAction* action : menu.actions()) {
        if (const unsigned id = CommandIdOf(action))
            ApplyCommandState(*action, router.QueryCommandState(id));
    }
}

void UpdateToolBarActions(QToolBar& bar, CCommandRouter& router)
{
    for (QAction* action : bar.actions()) {
        if (const unsigned id = CommandIdOf(action))
            ApplyCommandState(*action, router.QueryCommandState(id));
    }
}

}  // namespace fwqt
