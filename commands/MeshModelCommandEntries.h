#pragma once
// The table rows of the mesh model commands (Geometry > Auto-Mesh Shell4s) for the document's
// extension table, with their enabling: the commands that need a region are enabled only while
// the mesh model has one, and every command but Save Mesh Model To File is disabled while the
// model is locked.
#include <vector>

#include "framework/core/CmdTarget.h"

std::vector<CommandMap::Entry> MeshModelCommandEntries();
