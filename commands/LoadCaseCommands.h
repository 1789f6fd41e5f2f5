#pragma once
// The Loads menu's tools on whole load cases: scale a case, copy one case into another, the
// self-weight settings, and the conversions of local loads to global and of area loads to line
// loads. Each ends, when it changed something, with one change notification.
#include <vector>

#include "framework/core/CmdTarget.h"

class CMainDoc;
struct pqCaseLoad;

// Every load value of the case (both ends of a line load) times the factor.
void ScaleCaseLoads(pqCaseLoad& loads, double factor);
// Appends copies of `source`'s loads times `factor` to `target`; each list is then in id order
// again, the loads of one id keeping their order (the target's first).
void AppendScaledCaseLoads(pqCaseLoad& target, const pqCaseLoad& source, double factor);

void OnScaleCaseLoads(CMainDoc& document);
void OnCopyCaseLoads(CMainDoc& document);
void OnSelfWeights(CMainDoc& document);
void OnConvertLocalLoadsToGlobal(CMainDoc& document);
void OnConvertAreaLoadsToLineLoads(CMainDoc& document);

// The table rows of these commands for the document's extension table.
std::vector<CommandMap::Entry> LoadCaseCommandEntries();
