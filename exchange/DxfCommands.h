#pragma once
// File > Export to DXF and File > Import from DXF: the model's members and Shell4s out as a
// drawing, and a drawing's lines and faces in as members and shells (DxfFile.h holds the text).
// Neither leaves a half-written file or a half-changed model: the export goes through a
// temporary file, and the import with its merge runs in the editing frame (one checkpoint).
#include <vector>

#include "framework/core/CmdTarget.h"

class CMainDoc;

void ExportDxf(CMainDoc& document);
void ImportDxf(CMainDoc& document);

// The command table rows of the two commands.
std::vector<CommandMap::Entry> DxfCommandEntries();
