#pragma once
// Response Animation: the shown deformation swings by a factor that a view timer steps. A
// static deflected shape swings between 0 and 1 times its scale, a mode shape between -1 and 1;
// the factor rests one extra tick at each end.
#include "framework/core/CString.h"
#include "framework/core/WinTypes.h"

// The view timer that drives the animation.
inline constexpr UINT_PTR AnimationTimerId = 1;

// Frames per half swing from the "AnimationFrames" preference: at most 100, 3 when below 4.
int AnimationFramesPerHalfSwing(int frames);

// The tick period in ms from the "AnimationDuration" preference (seconds per frame, a decimal
// text): at least 20 ms, so that a text of 0, a negative one or one that is not a number does
// not rebuild without pause.
UINT AnimationTimerPeriodMs(const CString& duration);

// One tick: the factor moves by 1/n towards the end it is heading for and turns there.
void StepAnimationFactor(double& factor, int& rising, int framesPerHalfSwing, bool modeShape);
