// The member force envelopes of the envelope report.
#include <algorithm>

#include "libs/zelFEM/CpqStruct.h"

namespace {

// A force station (pqVMD): x, then N, Vy, Vz, T, My, Mz. An envelope station (pqMaxVMD): x,
// the six maxima, the six minima.
constexpr int kForceCount = 6;
constexpr int kMaxAt = 1, kMinAt = 7;

}  // namespace

void CpqStruct::CalcBeamEnvelopVMD(const std::vector<bool>& combinations)
{
    BeamEnvelopVMD.clear();
    std::vector<size_t> chosen;
    const size_t n = std::min({combinations.size(), LoadCombinations.size(), CombinationResults.size()});
    for (size_t i = 0; i < n; ++i)
        if (combinations[i])
            chosen.push_back(i);
    BeamEnvelopVMD.resize(Beams.size());
    for (size_t i = 0; i < Beams.size(); ++i) {
        pqEnvelopeBmVMD& e = BeamEnvelopVMD[i];
        e.Id = Beams[i].Id;
        if (Beams[i].Inactive || chosen.empty())
            continue;
        // Member forces are kept by member position; the stations are those of the first
        // chosen combination that holds the member.
        const std::vector<pqVMD>* first = nullptr;
        for (size_t ci : chosen)
            if (i < CombinationResults[ci].MemberForces.size() && !CombinationResults[ci].MemberForces[i].Stations.empty()) {
                first = &CombinationResults[ci].MemberForces[i].Stations;
                break;
            }
        if (!first)
            continue;
        e.Stations.resize(first->size());
        for (size_t k = 0; k < first->size(); ++k) {
            double* v = e.Stations[k].Values;
            v[0] = (*first)[k].Values[0];
            bool any = false;
            for (size_t ci : chosen) {
                const std::vector<pqBmVMD>& forces = CombinationResults[ci].MemberForces;
                if (i >= forces.size() || k >= forces[i].Stations.size())
                    continue;
                const double* f = forces[i].Stations[k].Values;
                for (int c = 0; c < kForceCount; ++c) {
                    const double x = f[1 + c];
                    v[kMaxAt + c] = any ? std::max(v[kMaxAt + c], x) : x;
                    v[kMinAt + c] = any ? std::min(v[kMinAt + c], x) : x;
                }
                any = true;
            }
        }
    }
}
