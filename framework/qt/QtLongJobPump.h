#pragma once
// The Qt pump of long work on the GUI thread: window-system events other than user input
// (exposes, resizes, moves), posted repaints and layouts are handled; key presses, clicks and
// closes stay queued until the work is done.

#include "framework/core/LongJob.h"

namespace fwqt {

class CQtLongJobPump : public LongJobPump {
public:
    // Installs itself for the calling thread while it exists.
    CQtLongJobPump();
    ~CQtLongJobPump() override;
    CQtLongJobPump(const CQtLongJobPump&) = delete;
    CQtLongJobPump& operator=(const CQtLongJobPump&) = delete;

    void Pump() override;
};

}  // namespace fwqt
