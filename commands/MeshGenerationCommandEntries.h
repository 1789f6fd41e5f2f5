#pragma once
// The table rows of Generate Mesh, Generate Mesh From File, Circular Shell4s and Shell4s Around
// a Ring. All four are disabled while the model is locked (Circular Shell4s through the
// document's own list of editing commands).
#include <vector>

#include "framework/core/CmdTarget.h"

std::vector<CommandMap::Entry> MeshGenerationCommandEntries();
