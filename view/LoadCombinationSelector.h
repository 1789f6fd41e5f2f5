#pragma once
// The Standard toolbar's load-combination selector: one entry per load combination of the
// model in front ("LC 1: Default"), and the choice made the active view's combination.
#include <vector>

#include "document/CommandIds.h"
#include "libs/zelTools/pqLoadRecords.h"

class CMDIFrameWnd;
class IComboBoxPeer;
struct CToolBarDesc;

// The selector (ID_LOADCOMB_COMBO) takes the place of button ID_LOADCOMB_PLACEHOLDER.
constexpr int LoadCombinationComboWidth = 200;

// Puts the selector in place of the place-holder button of a toolbar (the Standard one);
// false when the bar has no place holder.
bool InstallLoadCombinationCombo(CToolBarDesc& bar);

// Refills 'combo' and selects 'current' without notifying; a null combo is left alone.
void FillLoadCombinationCombo(IComboBoxPeer* combo, const std::vector<pqLoadComb>& combinations, int current);

// The user chose entry 'index': when the active child's active view is a model view and the
// index names one of its model's combinations, that view shows it (rebuilt, repainted, model
// marked modified). Anything else is ignored; true when applied.
bool SelectLoadCombination(CMDIFrameWnd& frame, int index);
