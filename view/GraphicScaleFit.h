#pragma once
// The graphic scales a model is readable with, in whatever units it is kept: support, spring,
// release and local-axes symbols a fraction of the model's size, and the largest load of each
// kind, the largest member force and moment drawn at a set length. A view uses them while the
// user has set no scales of his own (CMainView::FitScalesToModel).
#include "document/ViewSetting.h"

class CMainDoc;

// The length everything is sized from: a tenth of the model's largest extent, or the typical
// member or Shell4 edge length where that is shorter (a building of many bays, a fine mesh).
// 0 for a model without an extent.
double ScaleFitLength(const CMainDoc& doc);

// Writes the fitted scales into `scales`; a kind the model has nothing of (no line loads, no
// results yet) keeps its scale, and so does every scale of a model without an extent. Pixel
// sizes and widths are never touched. True when any scale changed.
bool FitGraphicScales(const CMainDoc& doc, double scales[GraphicScaleCount]);

// The display-list families drawn with the scales FitGraphicScales sets.
int FamiliesDrawnWithScales();

// Whether the user saved graphic scales as the defaults of new models (registry "Scales").
bool DefaultScalesSaved();
