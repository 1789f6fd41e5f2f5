#pragma once
// The command echo that the routing entries (OnCmdMsg) of the application, the main frame, the
// model document and the model view run first: a command that the class owns is written to the
// command history under its keyword and becomes the document's last command, and a command that
// cancels interaction resets the prompt and ends the drawing, assigning or picking modes of the
// model's views.
#include "framework/core/CmdTarget.h"

class ICommandBar;

// A view with an interaction mode (the model view); the echo cancels its pending modes.
class IInteractionView {
public:
    virtual ~IInteractionView() = default;
    virtual int GetMouseMode() const = 0;
};

// The modes that a cancelling command ends: drawing, area loads and diaphragms by nodes, the
// assign modes, distance and pick-a-point; not the navigation modes, select, query or line select.
bool IsCancellableMouseMode(int mode);

// Acts only on the execution of a command (CN_COMMAND, no handler probe) and with a bar;
// `ownClass` is compared with the record's owner as written.
void CommandEcho(ICommandBar* bar, const char* ownClass, UINT id, int code, const CmdHandlerInfo* info);
