#include "view/ResultRange.h"

#include <algorithm>
#include <cmath>

#include "document/RecordLookups.h"
#include "framework/core/WinApp.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelTools/pqNumerics.h"

namespace {

// The two outputs of a range: the first value of a scan sets both, every later one widens them.
class RangeScan {
public:
    RangeScan(double& minimum, double& maximum) : Min(minimum), Max(maximum) { }
    void Add(double value)
    {
        if (!Started) {
            Min = Max = value;
            Started = true;
            return;
        }
        Min = std::min(Min, value);
        Max = std::max(Max, value);
    }
    void Restart() { Started = false; }

private:
    double& Min;
    double& Max;
    bool Started = false;
};

// A 3 x 3 matrix of alloc_matrix, indices 1 to 3, freed with its scope.
class Matrix3 {
public:
    Matrix3() : M(alloc_matrix(3, 3, 1)) { }
    ~Matrix3() { free_matrix(M, 1); }
    Matrix3(const Matrix3&) = delete;
    Matrix3& operator=(const Matrix3&) = delete;
    double** M;
};

// The principal stresses of brick points, descending; a point that does not converge is
// reported once per range.
class BrickPrincipal {
public:
    // s: Sxx, Syy, Szz, Sxy, Syz, Sxz.
    void Solve(const double* s, double out[3])
    {
        double** a = A.M;
        // jacobi destroys the upper triangle, so the tensor is loaded afresh for every point.
        a[1][1] = s[0], a[2][2] = s[1], a[3][3] = s[2];
        a[1][2] = a[2][1] = s[3];
        a[2][3] = a[3][2] = s[4];
        a[1][3] = a[3][1] = s[5];
        int32_t rotations = 0;
        if (!jacobi(a, 3, D, V.M, &rotations) && !Reported) {
            Reported = true;
            AfxMessageBox("Too many iterations in routine jacobi.", MB_OK);
        }
        sort_eigen_pairs(D, V.M, 3);
        out[0] = D[1], out[1] = D[2], out[2] = D[3];
    }

private:
    Matrix3 A;
    Matrix3 V;
    double D[4] = {};
    bool Reported = false;
};

double VonMises3(const double s[3])
{
    return std::sqrt(((s[0] - s[1]) * (s[0] - s[1]) + (s[1] - s[2]) * (s[1] - s[2]) + (s[0] - s[2]) * (s[0] - s[2]))
                     / 2);
}

double VonMises2(double s1, double s2)
{
    return std::sqrt(((s1 - s2) * (s1 - s2) + s2 * s2 + s1 * s1) / 2);
}

// Codes 23 to 27: the principal or resultant values of a Shell4 point.
double ShellResultant(const pqShellStress& r, int p, int code)
{
    double first = 0, second = 0, angle = 0;
    switch (code) {
    case 23:
    case 24:
        Calc_Principal_Stress_2D(first, second, angle, r.Values[pqShellStress::Bending(p, 0)],
                                 r.Values[pqShellStress::Bending(p, 1)], r.Values[pqShellStress::Bending(p, 2)]);
        return code == 23 ? first : second;
    case 25:
        Calc_Result_Stress_2D(first, angle, r.Values[pqShellStress::Bending(p, 3)],
                              r.Values[pqShellStress::Bending(p, 4)]);
        return first;
    default:
        Calc_Principal_Stress_2D(first, second, angle, r.Values[pqShellStress::Membrane(p, 0)],
                                 r.Values[pqShellStress::Membrane(p, 1)], r.Values[pqShellStress::Membrane(p, 2)]);
        return code == 26 ? first : second;
    }
}

// Codes 28 to 31 at a Shell4 point of a layer: (Sxx, Syy, Sxy) as a plane state whose third
// principal value is 0.
double ShellPrincipal(const pqShellStress& r, int layer, int p, int code)
{
    double first = 0, second = 0, angle = 0;
    Calc_Principal_Stress_2D(first, second, angle, r.Values[pqShellStress::Stress(layer, p, 0)],
                             r.Values[pqShellStress::Stress(layer, p, 1)],
                             r.Values[pqShellStress::Stress(layer, p, 3)]);
    switch (code) {
    case 28:
        return first;
    case 29:
        return second;
    case 30:
        return 0;
    default:
        return VonMises2(first, second);
    }
}

void ScanPrincipal(const pqCombResult& result, RangeScan& range, int code, int layer)
{
    if (!result.BrickStresses.empty()) {
        BrickPrincipal solver;
        double s[3];
        for (const pqBrickStress& r : result.BrickStresses)
            for (int p = 0; p < pqBrickStress::PointCount; ++p) {
                solver.Solve(&r.Values[pqBrickStress::Stress(p, 0)], s);
                range.Add(code == 31 ? VonMises3(s) : s[code - 28]);
            }
    }
    for (const pqShellStress& r : result.Shell4Stresses)
        for (int p = 0; p < pqShellStress::PointCount; ++p)
            range.Add(ShellPrincipal(r, layer, p, code));
}

}  // namespace

void GetResultRange(const CpqStruct& model, double& minimum, double& maximum, int code, int combination, int layer)
{
    if (combination < 0 || static_cast<std::size_t>(combination) >= model.CombinationResults.size()) {
        minimum = maximum = 0;
        return;
    }
    const pqCombResult& result = model.CombinationResults[combination];
    // A hand-edited layer must not read past the record.
    layer = std::clamp(layer, 0, 1);
    RangeScan range(minimum, maximum);

    if (code >= 0 && code <= 5) {
        for (const pqResult6Val& r : result.NodalDisplacements)
            range.Add(r.Values[code]);
    } else if (code >= 6 && code <= 10) {
        for (const pqShellStress& r : result.Shell4Stresses)
            for (int p = 0; p < pqShellStress::PointCount; ++p)
                range.Add(r.Values[pqShellStress::Bending(p, code - 6)]);
    } else if (code >= 11 && code <= 13) {
        for (const pqShellStress& r : result.Shell4Stresses)
            for (int p = 0; p < pqShellStress::PointCount; ++p)
                range.Add(r.Values[pqShellStress::Membrane(p, code - 11)]);
    } else if (code >= 14 && code <= 19) {
        // Bricks first; the Shell4s widen their range, or start it when there are no bricks.
        for (const pqBrickStress& r : result.BrickStresses)
            for (int p = 0; p < pqBrickStress::PointCount; ++p)
                range.Add(r.Values[pqBrickStress::Stress(p, code - 14)]);
        for (const pqShellStress& r : result.Shell4Stresses)
            for (int p = 0; p < pqShellStress::PointCount; ++p)
                range.Add(r.Values[pqShellStress::Stress(layer, p, code - 14)]);
    } else if (code >= 20 && code <= 22) {
        // One range over both spring lists, so that it holds every value drawn.
        for (const pqResult6Val& r : result.Shell3SpringReactions)
            range.Add(r.Values[code - 20]);
        for (const pqResult6Val& r : result.Shell4SpringReactions)
            range.Add(r.Values[code - 20]);
    } else if (code >= 23 && code <= 27) {
        for (const pqShellStress& r : result.Shell4Stresses)
            for (int p = 0; p < pqShellStress::PointCount; ++p)
                range.Add(ShellResultant(r, p, code));
    } else if (code >= 28 && code <= 31) {
        ScanPrincipal(result, range, code, layer);
    }
}

void GetPlateDesignRange(const CpqStruct& model, double& minimum, double& maximum, int kind, int layer)
{
    minimum = maximum = 0;
    if (layer < 0 || layer > 3)
        return;
    pqShell4 shell;
    if (kind == 0) {
        // The first record kept starts the range whatever its values, so that a shell whose
        // moments are all 0 lies inside what the legend shows.
        RangeScan range(minimum, maximum);
        for (const pqWoodArmerMoment& r : model.WoodArmerMoments) {
            FindShell4ById(shell, model.Shell4s, r.Id, true);
            if (shell.RcExcluded)
                continue;
            for (int p = 0; p < 5; ++p)
                range.Add(r.Moments[p][layer]);
        }
    } else if (kind == 1) {
        for (const pqPlateRcResult& r : model.PlateRcResults) {
            FindShell4ById(shell, model.Shell4s, r.Id, true);
            if (shell.RcExcluded)
                continue;
            bool valid = true;
            for (int p = 0; p < 5; ++p)
                valid = valid && r.Reinforcement[p][layer] >= 0;
            if (!valid)
                continue;
            for (int p = 0; p < 5; ++p) {
                minimum = std::min(minimum, r.Reinforcement[p][layer]);
                maximum = std::max(maximum, r.Reinforcement[p][layer]);
            }
        }
    }
}
