#pragma once
// Builds the main window's menu bar and toolbars from the framework's plain descriptions
// (accelerators are translated in core, CMDIFrameWnd::PreTranslateMessage). Every item carries its command id, so commands and update-UI run through the
// window's command router.

#include "framework/core/CommandBars.h"

#include <QKeySequence>

namespace fwqt {

class CQtMainWindow;

// Replaces the window's menu bar.
void BuildMenuBar(CQtMainWindow& window, const CMenuDesc& menu);
// False when the window already has a pane with the bar's id.
bool BuildToolBar(CQtMainWindow& window, const CToolBarDesc& bar);
// The key of an accelerator; empty for a key code without a Qt key.
QKeySequence KeySequenceOf(const CAccel& accel);

}  // namespace fwqt
