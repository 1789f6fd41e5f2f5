#include "libs/zelFEM/FrequencyAnalysisAdapter.h"

#include "libs/zelFEM/solver/FeLoadMass.h"

fe::Vec3 GravitySense(const CpqStruct& model)
{
    const pqGravitySettings& gs = model.GravitySettings;
    int axis = gs.Direction;
    if (axis < 0 || axis > 2)
        axis = model.VerticalAxis != 0 ? 2 : 1;
    fe::Vec3 g {0, 0, 0};
    g[axis] = gs.Multiplier > 0 ? 1.0 : -1.0;
    return g;
}

std::vector<pqNdLoad> LoadMasses(const CpqStruct& model, const fe::Model& fm, int combination, int& ignored)
{
    const fe::GravityLoadAtNodes w = fe::GatherGravityLoads(fm, fm.combinations.at(combination), GravitySense(model));
    ignored = w.ignored;
    std::vector<pqNdLoad> out;
    for (size_t n = 0; n < model.Nodes.size(); ++n) {
        if (!(w.weight[n] > 0))
            continue;
        for (int d = 0; d < 3; ++d) {
            if (fm.suppressedDofs[d])
                continue;
            pqNdLoad r;
            r.Id = model.Nodes[n].Id;
            r.Direction = d;
            r.Value = w.weight[n] / FrequencyGravity;
            out.push_back(r);
        }
    }
    return out;
}
