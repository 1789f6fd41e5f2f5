#pragma once
// File > Import from SAP2000 .s2k and File > Advanced > Generate SolverVorn Source Code: the
// whole model in from a SAP2000 text file, and out as a C# program for the solver API.
#include <vector>

#include "framework/core/CmdTarget.h"

class CMainDoc;

// Asks, lets the user choose the file and reads it into a new model in the document's units;
// only a complete read replaces the model (one change notification, so Undo brings the old
// model back). Failures are told in a message box and leave the model as it was.
void OnImportSap2000(CMainDoc& document);
void OnGenerateSolverVornSourceCode(CMainDoc& document);

// The command table rows of both, the import disabled while the model is locked.
std::vector<CommandMap::Entry> Sap2000CommandEntries();
