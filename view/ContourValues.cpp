#include "view/ContourValues.h"

#include <algorithm>
#include <cmath>

#include "libs/zelFEM/pqUnit.h"
#include "libs/zelTools/pqNumerics.h"
#include "libs/zelTools/pqRecordLookups.h"

namespace {

template <int N, class Element>
void CornerPoints(double points[N][3], const Element& element, const std::vector<pqNd>& nodes)
{
    pqNd n;
    for (int i = 0; i < N; ++i) {
        FindNodeById(n, nodes, element.Nodes[i], true);
        points[i][0] = n.x, points[i][1] = n.y, points[i][2] = n.z;
    }
}

pqShellStress ShellStress(const pqShell4& shell, const std::vector<pqShellStress>& stresses)
{
    pqShellStress r;
    FindRecordById(r, stresses, shell.Id, true);
    return r;
}

// Principal stresses of a brick point, descending (s: Sxx, Syy, Szz, Sxy, Syz, Sxz). A point
// that does not converge keeps the values reached: the range scan has reported it already.
void BrickPrincipal(const double* s, double out[3])
{
    double** a = alloc_matrix(3, 3, 1);
    double** v = alloc_matrix(3, 3, 1);
    double d[4] = {};
    a[1][1] = s[0], a[2][2] = s[1], a[3][3] = s[2];
    a[1][2] = a[2][1] = s[3];
    a[2][3] = a[3][2] = s[4];
    a[1][3] = a[3][1] = s[5];
    int32_t rotations = 0;
    jacobi(a, 3, d, v, &rotations);
    sort_eigen_pairs(d, v, 3);
    free_matrix(v, 1);
    free_matrix(a, 1);
    out[0] = d[1], out[1] = d[2], out[2] = d[3];
}

}  // namespace

void GatherShellStressValues(double points[4][3], double values[4], const pqShell4& shell,
                             const std::vector<pqNd>& nodes, const std::vector<pqShellStress>& stresses, int selector)
{
    CornerPoints<4>(points, shell, nodes);
    const pqShellStress r = ShellStress(shell, stresses);
    for (int k = 0; k < 4; ++k) {
        const int p = k + 1;
        double first = 0, second = 0, angle = 0;
        if (selector == 2) {
            Calc_Result_Stress_2D(first, angle, r.Values[pqShellStress::Bending(p, 3)],
                                  r.Values[pqShellStress::Bending(p, 4)]);
            values[k] = first;
        } else {
            Calc_Principal_Stress_2D(first, second, angle, r.Values[pqShellStress::Bending(p, 0)],
                                     r.Values[pqShellStress::Bending(p, 1)], r.Values[pqShellStress::Bending(p, 2)]);
            values[k] = selector == 0 ? first : second;
        }
    }
}

void GatherShellPrincipalStressValues(double points[4][3], double values[4], const pqShell4& shell,
                                      const std::vector<pqNd>& nodes, const std::vector<pqShellStress>& stresses,
                                      int selector)
{
    CornerPoints<4>(points, shell, nodes);
    const pqShellStress r = ShellStress(shell, stresses);
    for (int k = 0; k < 4; ++k) {
        const int p = k + 1;
        double first = 0, second = 0, angle = 0;
        Calc_Principal_Stress_2D(first, second, angle, r.Values[pqShellStress::Membrane(p, 0)],
                                 r.Values[pqShellStress::Membrane(p, 1)], r.Values[pqShellStress::Membrane(p, 2)]);
        values[k] = selector == 0 ? first : second;
    }
}

void GatherShellPrincipalStressValuesByType(double points[4][3], double values[4], const pqShell4& shell,
                                            const std::vector<pqNd>& nodes, const std::vector<pqShellStress>& stresses,
                                            int selector, int layer)
{
    CornerPoints<4>(points, shell, nodes);
    const pqShellStress r = ShellStress(shell, stresses);
    layer = std::clamp(layer, 0, 1);
    for (int k = 0; k < 4; ++k) {
        const int p = k + 1;
        double first = 0, second = 0, angle = 0;
        Calc_Principal_Stress_2D(first, second, angle, r.Values[pqShellStress::Stress(layer, p, 0)],
                                 r.Values[pqShellStress::Stress(layer, p, 1)],
                                 r.Values[pqShellStress::Stress(layer, p, 3)]);
        if (selector == 0)
            values[k] = first;
        else if (selector == 1)
            values[k] = second;
        else if (selector == 2)
            values[k] = 0;
    }
}

void GatherShellStressMeasureValues(double points[4][3], double values[4], const pqShell4& shell,
                                    const std::vector<pqNd>& nodes, const std::vector<pqShellStress>& stresses,
                                    int layer)
{
    CornerPoints<4>(points, shell, nodes);
    const pqShellStress r = ShellStress(shell, stresses);
    layer = std::clamp(layer, 0, 1);
    for (int k = 0; k < 4; ++k) {
        const int p = k + 1;
        double s1 = 0, s2 = 0, angle = 0;
        Calc_Principal_Stress_2D(s1, s2, angle, r.Values[pqShellStress::Stress(layer, p, 0)],
                                 r.Values[pqShellStress::Stress(layer, p, 1)],
                                 r.Values[pqShellStress::Stress(layer, p, 3)]);
        values[k] = std::sqrt(((s1 - s2) * (s1 - s2) + s2 * s2 + s1 * s1) / 2);
    }
}

void GatherBrickNodalResultValues(double points[8][3], double values[8], const pqBrick& brick,
                                  const std::vector<pqNd>& nodes, const std::vector<pqResult6Val>& displacements,
                                  int selector)
{
    CornerPoints<8>(points, brick, nodes);
    pqResult6Val r;
    for (int k = 0; k < 8; ++k) {
        FindRecordById(r, displacements, brick.Nodes[k], true);
        values[k] = r.Values[std::clamp(selector, 0, 5)];
    }
}

void GatherBrickStressValues(double points[8][3], double values[8], const pqBrick& brick,
                             const std::vector<pqNd>& nodes, const std::vector<pqBrickStress>& stresses, int selector)
{
    CornerPoints<8>(points, brick, nodes);
    pqBrickStress r;
    FindRecordById(r, stresses, brick.Id, true);
    for (int k = 0; k < 8; ++k)
        values[k] = r.Values[pqBrickStress::Stress(k + 1, std::clamp(selector, 0, 5))];
}

void GatherBrickPrincipalStressValues(double points[8][3], double values[8], const pqBrick& brick,
                                      const std::vector<pqNd>& nodes, const std::vector<pqBrickStress>& stresses,
                                      int selector)
{
    CornerPoints<8>(points, brick, nodes);
    pqBrickStress r;
    FindRecordById(r, stresses, brick.Id, true);
    double s[3];
    for (int k = 0; k < 8; ++k) {
        BrickPrincipal(&r.Values[pqBrickStress::Stress(k + 1, 0)], s);
        values[k] = s[std::clamp(selector, 0, 2)];
    }
}

void GatherBrickStressMeasureValues(double points[8][3], double values[8], const pqBrick& brick,
                                    const std::vector<pqNd>& nodes, const std::vector<pqBrickStress>& stresses)
{
    CornerPoints<8>(points, brick, nodes);
    pqBrickStress r;
    FindRecordById(r, stresses, brick.Id, true);
    double s[3];
    for (int k = 0; k < 8; ++k) {
        BrickPrincipal(&r.Values[pqBrickStress::Stress(k + 1, 0)], s);
        values[k] = std::sqrt(
            ((s[0] - s[1]) * (s[0] - s[1]) + (s[1] - s[2]) * (s[1] - s[2]) + (s[0] - s[2]) * (s[0] - s[2])) / 2);
    }
}

void GatherShellNodalValues(double points[4][3], double values[4], const pqShell4& shell,
                            const std::vector<pqNd>& nodes, const std::vector<pqWoodArmerMoment>& moments, int layer)
{
    CornerPoints<4>(points, shell, nodes);
    pqWoodArmerMoment r;
    FindWoodArmerMomentById(r, moments, shell.Id);
    layer = std::clamp(layer, 0, 3);
    for (int k = 0; k < 4; ++k)
        values[k] = r.Moments[k + 1][layer];
}

void GatherPlateRcValues(double points[4][3], double values[4], const pqShell4& shell, const std::vector<pqNd>& nodes,
                         const std::vector<pqPlateRcResult>& results, int layer)
{
    CornerPoints<4>(points, shell, nodes);
    pqPlateRcResult r;
    FindRecordById(r, results, shell.Id, true);
    layer = std::clamp(layer, 0, 3);
    for (int k = 0; k < 4; ++k)
        values[k] = (r.Status[k + 1][layer] & 0x5) != 0 ? -1.0 : r.Reinforcement[k + 1][layer];
}

void ContourCentroidValue(double centroid[3], double& value, const double (*points)[3], const double* values, int count,
                          int signMode)
{
    centroid[0] = centroid[1] = centroid[2] = 0;
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c)
            centroid[c] += points[i][c] / count;
    value = values[0];
    for (int i = 1; i < count; ++i) {
        const double v = values[i];
        switch (signMode) {
        case CONTOUR_SIGN_ABSOLUTE:
        case CONTOUR_SIGN_BOTH:
        default:
            if (std::fabs(v) > std::fabs(value))
                value = v;
            break;
        case CONTOUR_SIGN_POSITIVE:
            value = std::max(value, v);
            break;
        case CONTOUR_SIGN_NEGATIVE:
            value = std::min(value, v);
            break;
        }
    }
    if (signMode == CONTOUR_SIGN_ABSOLUTE)
        value = std::fabs(value);
    else if (signMode == CONTOUR_SIGN_POSITIVE)
        value = std::max(value, 0.0);
    else if (signMode == CONTOUR_SIGN_NEGATIVE)
        value = std::min(value, 0.0);
}

double ContourSignedValue(double value, int signMode)
{
    switch (signMode) {
    case CONTOUR_SIGN_ABSOLUTE:
        return std::fabs(value);
    case CONTOUR_SIGN_POSITIVE:
        return std::max(value, 0.0);
    case CONTOUR_SIGN_NEGATIVE:
        return std::min(value, 0.0);
    default:
        return value;
    }
}

void WidenFlatContourRange(double& low, double high)
{
    if (std::fabs(low) * 1e-5 > std::fabs(low - high))
        low -= std::fabs(high) * 1e-5;
}

bool ContourDrawnRange(double minimum, double maximum, int signMode, double& low, double& high)
{
    bool empty = false;
    switch (signMode) {
    case CONTOUR_SIGN_ABSOLUTE:
        low = 0;
        high = std::max(std::fabs(minimum), std::fabs(maximum));
        empty = high == 0;
        break;
    case CONTOUR_SIGN_POSITIVE:
        low = 0;
        high = maximum;
        empty = maximum <= 0;
        break;
    case CONTOUR_SIGN_NEGATIVE:
        low = minimum;
        high = 0;
        empty = minimum >= 0;
        break;
    default:
        low = minimum;
        high = maximum;
        empty = minimum == 0 && maximum == 0;
        break;
    }
    if (empty)
        return false;
    WidenFlatContourRange(low, high);
    return true;
}

int ContourLabelUnitSlot(int component)
{
    if (component <= 2)
        return UNIT_TRANSLATION;
    if (component <= 5)
        return UNIT_ROTATION;
    if (component <= 8)
        return UNIT_LINEAR_MOMENT;
    if (component <= 13)
        return UNIT_LINEAR_FORCE;
    if (component <= 19)
        return UNIT_STRESS;
    if (component <= 22)
        return UNIT_SURFACE_PRESSURE;
    if (component <= 24)
        return UNIT_LINEAR_MOMENT;
    if (component <= 27)
        return UNIT_LINEAR_FORCE;
    return UNIT_STRESS;
}

double LegendBarBottom(double side, int lineHeight, double pixelRatio)
{
    // The triad's top with its axis letters, a gap, then half a line for the value's text.
    const double clear = (60 + 12) * pixelRatio + lineHeight + 2;
    return std::max(0.1, clear / std::max(side, 1.0));
}

int LegendValueStep(int colours, double bandPixels, int lineHeight)
{
    for (int step = 1; step < colours; ++step)
        if (colours % step == 0 && step * bandPixels >= lineHeight)
            return step;
    return std::max(colours, 1);
}
