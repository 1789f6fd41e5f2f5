#pragma once
// Input Data > Loads, Thermal Loads and Masses: keyed tables of one load case's loads (the case
// shown at OK becomes the current load case), the additional masses and the masses calculated
// from the mass load combination. They stay enabled while the model is locked; their tables
// then only show and end as cancelled.
#include <vector>

#include "framework/core/CmdTarget.h"

class CMainDoc;

void OnNodalLoadData(CMainDoc& document);
void OnPointLoadData(CMainDoc& document);
void OnLineLoadData(CMainDoc& document);
void OnSurfaceLoadData(CMainDoc& document);
void OnAreaLoadData(CMainDoc& document);
void OnMemberThermalLoadData(CMainDoc& document);
void OnShell4ThermalLoadData(CMainDoc& document);
void OnBrickThermalLoadData(CMainDoc& document);
void OnAdditionalMassData(CMainDoc& document);
void OnCalculatedMassData(CMainDoc& document);

std::vector<CommandMap::Entry> LoadDataCommandEntries();
