#pragma once
// The Standard toolbar's load-combination selector: one entry per load combination of the
// model in front ("LC 1: Default"), and the choice made the active view's combination.
#include <vector>

#include "libs/zelTools/pqLoadRecords.h"

class CMDIFrameWnd;
class IComboBoxPeer;

// The selector's command id on the toolbar (it takes the place of button 33462).
constexpr unsigned LoadCombinationComboId = 33464;
constexpr unsigned LoadCombinationPlaceHolderId = 33462;
constexpr int LoadCombinationComboWidth = 200;

// Refills 'combo' and selects 'current' without notifying; a null combo is left alone.
void FillLoadCombinationCombo(IComboBoxPeer* combo, const std::vector<pqLoadComb>& combinations, int current);

// The user chose entry 'index': when the active child's active view is a model view and the
// index names one of its model's combinations, that view shows it (rebuilt, repainted, model
// marked modified). Anything else is ignored; true when applied.
bool SelectLoadCombination(CMDIFrameWnd& frame, int index);
