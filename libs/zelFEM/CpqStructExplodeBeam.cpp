/*
 * Splits the selected members at typed distances or into equal parts. ExplodeBeam turns either
 * input into fractions of each member's length, gathers one cut record per member that has any,
 * and hands them all to SplitBeams in one call after the loop over Beams has ended.
 */
#include "libs/zelFEM/CpqStruct.h"

#include <algorithm>
#include <cmath>

#include "libs/zelTools/pqRecordLookups.h"

namespace {

// The fractions of one member's length at which it is cut: the distances strictly inside it,
// increasing and without repeats; `dropped` counts the others.
std::vector<double> InteriorFractions(const std::vector<double>& sorted, double length, double tol, int& dropped)
{
    // With length 10, tolerance 0.01 and positions 0, 2.5, 2.505 and 10, the result is 0.25: the
    // two ends raise `dropped` to 2, while 2.505 is skipped uncounted as a repeat.
    std::vector<double> fractions;
    double last = 0;
    for (double p : sorted) {
        if (!(p > tol && p < length - tol)) {
            ++dropped;
            continue;
        }
        if (!fractions.empty() && p - last <= tol)
            continue;  // the same cut typed twice
        fractions.push_back(p / length);
        last = p;
    }
    return fractions;
}

}  // namespace

int CpqStruct::ExplodeBeam(const std::vector<double>& positions, int count)
{
    std::vector<double> sorted = positions;
    std::sort(sorted.begin(), sorted.end());
    const double tol = std::max(DataOptions.ModelTolerance, 0.0);
    int dropped = 0;
    std::vector<pqBeamCut> cuts;
    for (const pqBm& b : Beams) {
        if (!IsRecordSelected(b))
            continue;
        pqBeamCut cut;
        cut.Member = b.Id;
        if (count > 0) {
            // A count of 4 gives 0.25, 0.5 and 0.75; a count of 1 gives none, so the member stays
            // whole.
            for (int k = 1; k < count; ++k)
                cut.Fractions.push_back(double(k) / count);
        } else {
            pqNd ends[2];
            FindBeamNodes(ends, Nodes, b);
            const double length = std::hypot(ends[1].x - ends[0].x, ends[1].y - ends[0].y, ends[1].z - ends[0].z);
            cut.Fractions = InteriorFractions(sorted, length, tol, dropped);
        }
        if (!cut.Fractions.empty())
            cuts.push_back(std::move(cut));
    }
    if (!cuts.empty())
        SplitBeams(cuts);
    // Summed over members: one position beyond three selected members counts three.
    return dropped;
}
