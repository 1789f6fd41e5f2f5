#pragma once
// Edit > Match/Align Local Axes For Shells: make the selected Shell4s' local axes agree with a
// source shell or face a reference point, so that shell loads and results read alike across a
// surface. z turns by reversing the node order, x and y by the shell's local-axis angle.
#include <vector>

#include "framework/core/CmdTarget.h"

class CMainDoc;

void OnMatchLocalXAxes(CMainDoc& document);
void OnMatchLocalZAxes(CMainDoc& document);
// Pick-a-point commands.
void OnAlignLocalZAxes(CMainDoc& document);
void OnAlignLocalYAxes(CMainDoc& document);

// The align steps with the point given.
void AlignShellLocalZAxes(CMainDoc& document, const double point[3]);
void AlignShellLocalYAxes(CMainDoc& document, const double point[3]);

std::vector<CommandMap::Entry> ShellAxisCommandEntries();
