#pragma once
// Values written into the selected elements (local angle, tension/compression only, cracking
// factor, self-weight exclusion, activation), each element written losing its selection; the
// Comment placed in the model; the Vertical Axis setting.
#include <vector>

#include "framework/core/CmdTarget.h"

class CMainDoc;

void OnElementLocalAngles(CMainDoc& document);
void OnTensionCompressionOnly(CMainDoc& document);
void OnCrackingFactors(CMainDoc& document);
void OnSelfWeightExclusion(CMainDoc& document);
void OnElementActivation(CMainDoc& document);
// The comment is saved with the model: it marks the model modified and takes a checkpoint,
// and no result goes.
void OnAddComment(CMainDoc& document);
// Which axis is up decides the degrees of freedom a plane model suppresses: a change of that
// set clears the results (refused while the model is locked), any other change keeps them.
void OnVerticalAxis(CMainDoc& document);

std::vector<CommandMap::Entry> ElementFlagCommandEntries();
