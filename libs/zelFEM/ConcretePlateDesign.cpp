#include "libs/zelFEM/ConcretePlateDesign.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "libs/zelFEM/solver/FeThreadPolicy.h"
#include "libs/zelRC/PlateDesign.h"
#include "libs/zelTools/pqFormat.h"
#include "libs/zelTools/pqRecordSearch.h"

namespace {

enum { BOTTOM_X = 0, BOTTOM_Y, TOP_X, TOP_Y, LAYERS };
constexpr int kPoints = 5;

template <class Record>
const Record* ByPosition(const std::vector<Record>& list, int32_t position)
{
    return position >= 1 && position <= static_cast<int32_t>(list.size()) ? &list[position - 1] : nullptr;
}

bool TakesPart(const pqShell4& s)
{
    return !s.Inactive && !s.RcExcluded;
}

}  // namespace

std::vector<pqWoodArmerMoment> WoodArmerEnvelope(const CpqStruct& m, const std::vector<size_t>& combinations)
{
    // Every shell on its own: a big plate's envelope on the element loops' threads.
    std::vector<pqWoodArmerMoment> list(m.Shell4s.size());
    const long n = static_cast<long>(m.Shell4s.size());
    fe::ParallelFor(n, fe::ElementLoopThreads(n, 0), [&](long i) {
        const pqShell4& shell = m.Shell4s[i];
        pqWoodArmerMoment& w = list[i];
        w.Id = shell.Id;
        for (auto& point : w.Status)
            std::fill(std::begin(point), std::end(point), -1);
        if (TakesPart(shell)) {
            for (size_t ci : combinations) {
                const pqShellStress* s = FindRecordPointer(m.CombinationResults[ci].Shell4Stresses, shell.Id);
                if (!s)
                    continue;
                for (int p = 0; p < kPoints; ++p) {
                    const aci::WoodArmer wa = aci::WoodArmerMoments(s->Values[pqShellStress::Bending(p, 0)],
                                                                    s->Values[pqShellStress::Bending(p, 1)],
                                                                    s->Values[pqShellStress::Bending(p, 2)]);
                    const double v[LAYERS] = {wa.bottomX, wa.bottomY, wa.topX, wa.topY};
                    for (int k = 0; k < LAYERS; ++k) {
                        const bool bottom = k < TOP_X;
                        if (bottom ? v[k] > w.Moments[p][k] : v[k] < w.Moments[p][k]) {
                            w.Moments[p][k] = v[k];
                            w.Status[p][k] = static_cast<int32_t>(ci);
                        }
                    }
                }
            }
        }
    });
    return list;
}

std::vector<pqPlateRcResult> DesignPlates(const CpqStruct& m, aci::Edition edition, const pqUnitScale& s, int& failures,
                                          const std::function<void(const std::string&)>& note)
{
    std::vector<pqPlateRcResult> list;
    const double d1 = s.Dimension();
    const double toModelArea = s.Length() / (d1 * d1);  // in^2/in -> the model's area per width
    for (const pqShell4& shell : m.Shell4s) {
        if (!TakesPart(shell))
            continue;
        pqPlateRcResult r;
        r.Id = shell.Id;
        const pqThick* thick = ByPosition(m.Thicknesses, shell.Thick);
        const pqMat* mat = ByPosition(m.Materials, shell.Mat);
        const pqPlateRcCrit* crit = ByPosition(m.PlateRcCriteria, shell.PlateRcCrit);
        const pqWoodArmerMoment* w = FindRecordPointer(m.WoodArmerMoments, shell.Id);
        std::string error;
        if (!thick)
            error = pqFormat("thickness %d does not exist", shell.Thick);
        else if (!mat)
            error = pqFormat("material %d does not exist", shell.Mat);
        else if (!crit)
            error = pqFormat("plate design criteria %d does not exist", shell.PlateRcCrit);
        aci::Materials mt;
        double t = 0.0;
        double cover[LAYERS] = {};
        if (error.empty()) {
            t = thick->fThick * d1;
            mt.fc = mat->fc * s[UNIT_STRESS];
            mt.fy = mat->fy * s[UNIT_STRESS];
            const double c[LAYERS] = {crit->CoverXBottom, crit->CoverYBottom, crit->CoverXTop, crit->CoverYTop};
            for (int k = 0; k < LAYERS; ++k) {
                cover[k] = c[k] * d1;
                if (t - cover[k] <= 0 && error.empty())
                    error = pqFormat("a cover of plate design criteria %d reaches through the %g thick slab",
                                     shell.PlateRcCrit, thick->fThick);
            }
        }
        double added = 0.0;
        bool failed = false;
        for (int p = 0; p < kPoints; ++p)
            for (int k = 0; k < LAYERS; ++k) {
                aci::PlateLayerResult lr;
                if (!error.empty() || !w) {
                    lr.status = aci::PLATE_INVALID_INPUT;
                    lr.As = -1.0;
                } else {
                    const double Mu = w->Moments[p][k] * s[UNIT_LINEAR_MOMENT];
                    lr = aci::DesignPlateLayer(edition, mt, Mu, t, t - cover[k]);
                }
                r.Status[p][k] = lr.status;
                r.Reinforcement[p][k] = lr.As < 0 ? -1.0 : lr.As * toModelArea;
                if (lr.status & aci::PLATE_NOT_TENSION_CONTROLLED)
                    added = std::max(added, lr.dNeeded - (t - cover[k]));
                failed |= (lr.status & (aci::PLATE_NOT_TENSION_CONTROLLED | aci::PLATE_INVALID_INPUT)) != 0;
            }
        r.AddedThickness = added / d1;
        if (failed) {
            ++failures;
            note(error.empty() ? pqFormat("Shell4 %d: not tension-controlled; add %g to its thickness.", shell.Id,
                                          r.AddedThickness)
                               : pqFormat("Shell4 %d: %s.", shell.Id, error.c_str()));
        }
        list.push_back(r);
    }
    return list;
}
