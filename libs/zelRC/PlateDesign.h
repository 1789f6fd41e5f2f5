#pragma once
// Slab reinforcement from plate moments: the Wood-Armer design moments of one point and the
// steel of one layer per unit width (ACI 318 22.2 with phi = 0.9, minimum 7.6.1.1 / 24.4.3.2).
// lb, in; moments per unit width (lb-in/in), steel per unit width (in^2/in).
#include "libs/zelRC/AciSection.h"

namespace aci {

// Moments: positive Mxx, Myy put the bottom face in tension.
struct WoodArmer {
    double bottomX = 0.0;  // >= 0
    double bottomY = 0.0;
    double topX = 0.0;  // <= 0
    double topY = 0.0;
};

WoodArmer WoodArmerMoments(double mxx, double myy, double mxy);

// Status bits of a layer, as the plate design result stores them.
constexpr int PLATE_NOT_TENSION_CONTROLLED = 0x1;
constexpr int PLATE_MINIMUM_GOVERNS = 0x2;
constexpr int PLATE_INVALID_INPUT = 0x4;

struct PlateLayerResult {
    double As = 0.0;  // -1 when bit 0 or 2 is set
    int status = 0;
    double dNeeded = 0.0;  // the least d that keeps the layer tension-controlled
};

// One layer of a slab t thick whose bars sit d below the compression face.
PlateLayerResult DesignPlateLayer(Edition e, const Materials& m, double Mu, double t, double d);

// The minimum steel ratio of a slab (of the gross section).
double PlateMinimumRatio(Edition e, double fy);

}  // namespace aci
