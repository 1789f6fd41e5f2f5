#pragma once
// Edit > Move, Rotate, Scale and Switch Coordinates: the selected nodes change their
// coordinates in place and the elements follow them. Rotate and Scale take their centre from
// a clicked node through their dialogs' Pick button.
#include <vector>

#include "document/CMainDoc.h"
#include "framework/core/CmdTarget.h"

// Each returns the number of selected nodes it changed.
int MoveSelectedNodes(CpqStruct& model, double dx, double dy, double dz);
// Turned by `degrees` about the axis (0 X, 1 Y, 2 Z) through `centre`.
int RotateSelectedNodes(CpqStruct& model, const double centre[3], double degrees, int axis);
int ScaleSelectedNodes(CpqStruct& model, const double centre[3], const double factor[3]);
// Choice 0: x = z, z = x; 1: x = z, z = -x; 2: y = z, z = y; 3: y = z, z = -y; others: nothing.
int SwitchSelectedNodes(CpqStruct& model, int choice);

void OnMove(CMainDoc& document);
void OnRotate(CMainDoc& document);
void OnScale(CMainDoc& document);
void OnSwitchCoordinates(CMainDoc& document);

std::vector<CommandMap::Entry> TransformCommandEntries();
