#pragma once
// What a pick-a-point command needs of a model view: to take the next left click as a point
// pick and to call back after it. The view writes the point into its document's PickedPoint.
#include <functional>

#include "framework/core/CString.h"

class IPointPickView {
public:
    virtual ~IPointPickView() = default;
    // Mouse mode 31 with `callback` for after the pick (replacing an earlier one); `prompt`
    // goes to status pane 0 at once.
    virtual void WaitForPointPick(std::function<void()> callback, const CString& prompt) = 0;
};
