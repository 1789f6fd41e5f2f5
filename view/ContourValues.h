#pragma once
// The values that colour a Shell4 or a brick: its corner points and corner values for one
// contour quantity, the label value of an element, and the drawn range of a sign mode.
//
// Each gatherer fills the caller's buffers: the corner points from 'nodes' (the displayed,
// deformed positions) and the corner values from the element's result records. A missing
// node or result record throws pqException ("error finding <name> <id>").
#include <vector>

#include "libs/zelTools/pqGeometryRecords.h"
#include "libs/zelTools/pqResultRecords.h"

// The quantities of the result contours (ContourComponentTable indices).
constexpr int ContourComponentCount = 32;

// Sign modes of the contours: how negative and positive values are shown.
enum ContourSignModes : int {
    CONTOUR_SIGN_BOTH = 0,
    CONTOUR_SIGN_ABSOLUTE = 1,
    CONTOUR_SIGN_POSITIVE = 2,
    CONTOUR_SIGN_NEGATIVE = 3,
};

// Shell4, components 23 to 25 (selector = component - 23): the larger or smaller principal
// bending moment, or the resultant bending shear, at the four corners.
void GatherShellStressValues(double points[4][3], double values[4], const pqShell4& shell,
                             const std::vector<pqNd>& nodes, const std::vector<pqShellStress>& stresses, int selector);
// Shell4, components 26 and 27 (selector 0 larger, 1 smaller principal membrane force).
void GatherShellPrincipalStressValues(double points[4][3], double values[4], const pqShell4& shell,
                                      const std::vector<pqNd>& nodes, const std::vector<pqShellStress>& stresses,
                                      int selector);
// Shell4, components 28 to 30 (selector 0, 1, 2) of 'layer': the larger and the smaller
// principal stress, and 0; another selector leaves the values as they were.
void GatherShellPrincipalStressValuesByType(double points[4][3], double values[4], const pqShell4& shell,
                                            const std::vector<pqNd>& nodes, const std::vector<pqShellStress>& stresses,
                                            int selector, int layer);
// Shell4, component 31: von Mises stress of 'layer'.
void GatherShellStressMeasureValues(double points[4][3], double values[4], const pqShell4& shell,
                                    const std::vector<pqNd>& nodes, const std::vector<pqShellStress>& stresses,
                                    int layer);
// Brick, components 0 to 5: the corner nodes' displacements.
void GatherBrickNodalResultValues(double points[8][3], double values[8], const pqBrick& brick,
                                  const std::vector<pqNd>& nodes, const std::vector<pqResult6Val>& displacements,
                                  int selector);
// Brick, components 14 to 19 (selector = component - 14): a stress component at the corners.
void GatherBrickStressValues(double points[8][3], double values[8], const pqBrick& brick,
                             const std::vector<pqNd>& nodes, const std::vector<pqBrickStress>& stresses, int selector);
// Brick, components 28 to 30 (selector 0, 1, 2): the first, second or third principal stress,
// descending, of each corner's stress tensor.
void GatherBrickPrincipalStressValues(double points[8][3], double values[8], const pqBrick& brick,
                                      const std::vector<pqNd>& nodes, const std::vector<pqBrickStress>& stresses,
                                      int selector);
// Brick, component 31: von Mises stress of each corner's principal stresses.
void GatherBrickStressMeasureValues(double points[8][3], double values[8], const pqBrick& brick,
                                    const std::vector<pqNd>& nodes, const std::vector<pqBrickStress>& stresses);
// Shell4 design: the Wood-Armer moment of 'layer' (0 bottom x, 1 bottom y, 2 top x, 3 top y)
// at the corners; the shell's record must exist.
void GatherShellNodalValues(double points[4][3], double values[4], const pqShell4& shell,
                            const std::vector<pqNd>& nodes, const std::vector<pqWoodArmerMoment>& moments, int layer);
// Shell4 design: the required reinforcement of 'layer' at the corners; a corner whose status
// for the layer has bit 0x1 or 0x4 (no valid reinforcement) gets -1.
void GatherPlateRcValues(double points[4][3], double values[4], const pqShell4& shell, const std::vector<pqNd>& nodes,
                         const std::vector<pqPlateRcResult>& results, int layer);

// The label of an element: 'centroid' the mean of the 'count' points, 'value' by sign mode:
// 0 the value of largest magnitude with its sign (the first of equal magnitudes), 1 the
// largest magnitude, 2 the largest value but at least 0, 3 the smallest value but at most 0.
void ContourCentroidValue(double centroid[3], double& value, const double (*points)[3], const double* values, int count,
                          int signMode);

// A value as the sign mode shows it: 1 its magnitude, 2 negatives as 0, 3 positives as 0.
double ContourSignedValue(double value, int signMode);

// The drawn range [low, high] of a quantity ranging over [minimum, maximum] under a sign
// mode; false when it is empty (nothing to colour). A range too narrow to split into bands
// has its low end lowered by 1e-5 of the high end.
bool ContourDrawnRange(double minimum, double maximum, int signMode, double& low, double& high);
// The widening alone, for the plate design range.
void WidenFlatContourRange(double& low, double high);

// The unit slot whose precision labels component 'component' (0 to 31).
int ContourLabelUnitSlot(int component);

// Every how many band edges the colour bar prints its value: 1 (all colours + 1 values) while
// a band is at least one text line high ('bandPixels' >= 'lineHeight'), else the smallest
// divisor of 'colours' that keeps the printed values a line apart, so that low and high are
// always printed and no two values overlap.
int LegendValueStep(int colours, double bandPixels, int lineHeight);

// Where the colour bar begins, as a fraction of the view's shorter side ('side' pixels): 0.1,
// or higher where the axis triad in the corner (60 pixels in, 12 across, each times
// 'pixelRatio') would cover the lowest value printed beside it.
double LegendBarBottom(double side, int lineHeight, double pixelRatio);
