#include "libs/zelFEM/ConcreteChecks.h"

#include <algorithm>

#include "libs/zelTools/pqText.h"

namespace {

template <class Result>
const Result* FindById(const std::vector<Result>& list, int32_t id)
{
    auto it = std::find_if(list.begin(), list.end(), [id](const Result& r) { return r.Id == id; });
    return it == list.end() ? nullptr : &*it;
}

}  // namespace

std::optional<double> ConcreteUnityRatio(const CpqStruct& model, const pqBm& member)
{
    if (member.Inactive || IsRecordFrozen(member) || member.RcExcluded)
        return std::nullopt;
    const bool beam = pqAsciiUpper(member.RcDesignType) == 'B';
    pqBmRcResult beamResult;
    pqColRcResult columnResult;
    if (beam) {
        const pqBmRcResult* r = FindById(model.BeamRcResults, member.Id);
        if (!r) return std::nullopt;
        beamResult = *r;
    } else {
        const pqColRcResult* r = FindById(model.ColumnRcResults, member.Id);
        if (!r) return std::nullopt;
        columnResult = *r;
    }
    const pqRcShearResult* shear = FindById(model.RcShearResults, member.Id);
    if (!shear)
        return std::nullopt;
    if ((beamResult.Status & RC_BEAM_FAILURE_BITS) || (shear->Status & RC_SHEAR_FAILURE_BIT))
        return RC_FAILED_RATIO;
    return columnResult.UnityCheck;
}
