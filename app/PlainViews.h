#pragma once
// The view of the model template: the model view with the window commands of its menu.

#include "view/MainView.h"

// The model view with the window commands, which close frames through the application.
class CModelWindowView : public CMainView {
public:
    const CommandMap& GetCommandMap() const override;
    // Window > Close: the child frame closes as from its close box (with the save prompt).
    void OnWindowClose();
    // Window > Close All: every model and report is offered for saving and closed.
    void OnWindowCloseAll();
};
