/*
 * Swings the displayed deformation by a factor that changes with the timer ticks.
 * OnResponseAnimation starts and stops the timer; OnTimer steps the factor through
 * StepAnimationFactor, rebuilds the display lists and repaints. AnimationFactor and
 * AnimationRising carry the swing from tick to tick. The duration is read at the start and the
 * frame count at each tick, so a new frame count acts on a running animation while a new duration
 * waits for the next start.
 */
#include "view/ResponseAnimation.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

#include "framework/core/Registry.h"
#include "framework/core/TimerPeriods.h"
#include "framework/core/WinApp.h"
#include "view/MainView.h"

int AnimationFramesPerHalfSwing(int frames)
{
    frames = std::min(frames, 100);
    return frames < 4 ? 3 : frames;
}

UINT AnimationTimerPeriodMs(const CString& duration)
{
    std::string text = duration.str();
    // from_chars accepts neither leading blanks nor a plus sign, so both are removed before it
    // runs.
    const auto first = text.find_first_not_of(" \t");
    text = first == std::string::npos ? std::string() : text.substr(first);
    if (!text.empty() && text[0] == '+')
        text.erase(0, 1);
    // The leading number of the text counts; anything else is 0 (locale-free, "0.2" everywhere).
    double seconds = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), seconds).ec != std::errc())
        seconds = 0;
    const double ms = std::trunc(seconds * 1000);
    // The negated test also catches NaN, which from_chars can read from text. "0.2" gives 200 ms;
    // "0.01" gives 10 and is raised to 20.
    if (!(ms >= 20))
        return 20;
    return ms > INT_MAX ? static_cast<UINT>(INT_MAX) : static_cast<UINT>(ms);
}

void StepAnimationFactor(double& factor, int& rising, int framesPerHalfSwing, bool modeShape)
{
    factor += (rising == 1 ? 1.0 : -1.0) / framesPerHalfSwing;
    const double low = modeShape ? -1.0 : 0.0;
    // Reaching 1 exactly does not turn yet. With 4 frames the factor goes 0.75, 1, then 1.25 is
    // cut back to 1 and the direction flips.
    if (rising == 1 && factor > 1) {
        factor = 1;
        rising = 0;
    } else if (rising != 1 && factor < low) {
        factor = low;
        rising = 1;
    }
}

void CMainView::OnResponseAnimation()
{
    if (AnimationOn == 0) {
        // Nothing would move: say what it needs instead of starting a timer that shows nothing.
        if (!IsDeformed()) {
            AfxMessageBox("Response Animation needs a deflected shape.\nShow one first: View > Result Diagrams > "
                          "Deflection Diagram after Static Analysis, or Mode Shape after Frequency Analysis.",
                          MB_OK | MB_ICONINFORMATION);
            return;
        }
        AnimationOn = 1;
        const CString duration = Registry().GetString("Preferences", "AnimationDuration", "0.2");
        SetTimer(AnimationTimerId, TimerPeriodMs("animation", AnimationTimerPeriodMs(duration)));
        AnimationFactor = 0;
        AnimationRising = 1;
        return;
    }
    AnimationOn = 0;
    KillTimer(AnimationTimerId);
    AnimationRising = 1;
    // Full scale has to be set before the rebuild, or the shape would stay frozen in mid-swing.
    AnimationFactor = 1.0;
    BuildDisplayLists(LF_ALL);
    OnPaint();
}

void CMainView::OnUpdateResponseAnimation(CCmdUI* ui)
{
    ui->SetCheck(AnimationOn == 1 ? 1 : 0);
    ui->SetText("Response Animation\tF12");
}

void CMainView::OnTimer(UINT_PTR id)
{
    if (id != AnimationTimerId) {
        CView::OnTimer(id);
        return;
    }
    if (AnimationTickRunning || AnimationOn == 0)
        return;
    // The destructor clears the flag when a rebuild throws too; otherwise later ticks would be
    // skipped for good.
    struct Running {
        bool& Flag;
        explicit Running(bool& flag) : Flag(flag) { Flag = true; }
        ~Running() { Flag = false; }
    } running(AnimationTickRunning);
    const int n = AnimationFramesPerHalfSwing(Registry().GetInt("Preferences", "AnimationFrames", 10));
    StepAnimationFactor(AnimationFactor, AnimationRising, n, Settings.ShowModeShape);
    BuildDisplayLists(LF_ALL);
    OnPaint();
}
