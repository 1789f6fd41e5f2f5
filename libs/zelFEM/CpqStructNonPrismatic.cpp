#include <algorithm>
#include <cmath>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelTools/pqException.h"

void CpqStruct::NonPrismaticBeam(const std::vector<double>& lengths, const std::vector<pqSect>& sections)
{
    if (sections.size() != lengths.size())
        throw pqException("Each segment needs one section.");
    double total = 0;
    for (double l : lengths) {
        if (!(l > 0) || !std::isfinite(l))
            throw pqException("Every segment length must be above 0.");
        total += l;
    }
    if (lengths.size() < 2)
        return;
    std::vector<double> fractions;
    double sum = 0;
    for (size_t i = 0; i + 1 < lengths.size(); ++i) {
        sum += lengths[i];
        fractions.push_back(sum / total);
    }
    std::vector<pqBeamCut> cuts;
    for (const pqBm& b : Beams)
        if (b.Flags & RECORD_SELECTED)
            cuts.push_back({b.Id, fractions, {}});
    if (cuts.empty())
        return;
    const std::vector<pqBeamPieces> pieces = SplitBeams(cuts);
    const int32_t firstSection = static_cast<int32_t>(Sections.size()) + 1;
    for (const pqBeamPieces& p : pieces)
        for (size_t i = 0; i < p.Pieces.size(); ++i) {
            auto it = std::lower_bound(Beams.begin(), Beams.end(), p.Pieces[i],
                                       [](const pqBm& b, int32_t id) { return b.Id < id; });
            if (it != Beams.end() && it->Id == p.Pieces[i])
                it->Sect = firstSection + static_cast<int32_t>(i);
        }
}
