#pragma once
// The pick cycle of the commands that need a point (a reference point, a centre): the dialog's
// "Pick <" closes it, the user clicks a node in the active view, and the same command opens
// again with that node's coordinates, the other fields as the user left them. Cancel ends the
// cycle; OK applies and resets the document's PickedPoint to (0, 0, 0).
//
// Use:
//     RunPickPointCommand(document, std::make_shared<CMyDlg>(),   // fresh: the defaults
//                         {.Fill = ..., .Apply = ...});
// The dialog derives from CPickPointDlg (or has `double Point[3]` and returns IDPICKPOINT from
// its pick button). A dialog kept by the document (Rotate) is passed by a shared_ptr that does
// not own it.
#include <algorithm>
#include <functional>
#include <memory>

#include "document/CMainDoc.h"
#include "framework/core/WinTypes.h"
#include "libs/zelTrelvoDlgs/PickPointDlg.h"

inline constexpr int PickPointMouseMode = 31;
inline constexpr const char* PickPointPrompt = "Please pick a point";

// The main frame's active view waits for a point pick and then runs `rerun`, with "Please pick
// a point" in status pane 0. Only a view of `document` qualifies, so the callback never runs on
// a document that has gone. False, and nothing changes, without such a view.
bool StartPointPick(CMainDoc& document, std::function<void()> rerun);

template <class Dialog>
struct PickPointSteps {
    // The inputs other than the point, at every opening (pointers into the model may have moved).
    std::function<void(Dialog&)> Fill;
    // On OK, with the dialog's point: the command's change and its notification.
    std::function<void(Dialog&, const double point[3])> Apply;
};

template <class Dialog>
void RunPickPointCommand(CMainDoc& document, std::shared_ptr<Dialog> dialog, PickPointSteps<Dialog> steps)
{
    if (steps.Fill)
        steps.Fill(*dialog);
    std::copy_n(document.CommandState.PickedPoint, 3, dialog->Point);
    const int result = dialog->DoModal();
    if (result == IDCANCEL)
        return;
    if (result == IDPICKPOINT) {
        StartPointPick(document, [&document, dialog, steps] { RunPickPointCommand(document, dialog, steps); });
        return;
    }
    double point[3];
    std::copy_n(dialog->Point, 3, point);
    steps.Apply(*dialog, point);
    std::fill_n(document.CommandState.PickedPoint, 3, 0.0);
}
