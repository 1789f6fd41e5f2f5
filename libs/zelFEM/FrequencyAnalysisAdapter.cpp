/*
 * Prepares the supports and masses of a frequency run. PrepareFrequencyModel sets restraints and
 * self mass in the solver's model, LoadMasses turns the weights of a load combination into mass
 * records, and AdditionalNodalMasses sums the user's records into a flat array through the index
 * from NodeIndices. Weights become masses by division by FrequencyGravity, so they must be in
 * working units. Nodes and supports are matched to the solver's by position, so both models must
 * keep the same order.
 */
#include "libs/zelFEM/FrequencyAnalysisAdapter.h"

#include <cmath>

#include "libs/zelFEM/solver/FeLoadMass.h"
#include "libs/zelTools/pqException.h"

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
        // Written as a negation so that a NaN weight is skipped along with zero and negative ones.
        if (!(w.weight[n] > 0))
            continue;
        // Mass resists motion alike in each translation, so a weight of 386.0886 gives a mass of 1
        // in X, Y and Z, less the suppressed ones.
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

// The run's own model: supports hold whether their code reads "1" or "2"; self mass from the
// weight density and the self-weight multiplier.
void PrepareFrequencyModel(const CpqStruct& work, fe::Model& fm)
{
    for (size_t i = 0; i < fm.supports.size() && i < work.Supports.size(); ++i)
        for (int d = 0; d < 6; ++d) {
            const char c = work.Supports[i].Restraint[d];
            fm.supports[i].fixed[d] = c == '1' || c == '2';
        }
    // The sign only tells which way weight acts, and mass must not turn negative: -2 doubles the
    // self mass just as 2 does.
    const double multiplier = std::abs(work.GravitySettings.Multiplier);
    for (fe::Material& mt : fm.materials)
        mt.massDensity = multiplier != 0 ? mt.weightDensity / FrequencyGravity * multiplier : 0.0;
}

std::unordered_map<int, int> NodeIndices(const CpqStruct& m)
{
    std::unordered_map<int, int> index;
    index.reserve(m.Nodes.size());
    // emplace keeps the first entry, so a repeated id maps to its earliest node.
    for (size_t i = 0; i < m.Nodes.size(); ++i)
        index.emplace(m.Nodes[i].Id, static_cast<int>(i));
    return index;
}

std::vector<double> AdditionalNodalMasses(const CpqStruct& work, const std::unordered_map<int, int>& nodes)
{
    std::vector<double> mass(6 * work.Nodes.size(), 0.0);
    for (const pqNdLoad& r : work.Masses) {
        const auto it = nodes.find(r.Id);
        const int n = it == nodes.end() ? -1 : it->second;
        if (n < 0)
            throw pqException::Format("An additional mass refers to node %d, which does not exist.", r.Id);
        if (r.Direction < 0 || r.Direction > 5)
            throw pqException::Format("The additional mass at node %d has no direction.", r.Id);
        // A negative mass would drop its direction from the analysis without a word.
        static const char* const direction[] = {"X", "Y", "Z", "RX", "RY", "RZ"};
        // This must precede the sign test, which a NaN would pass because it compares false.
        if (!std::isfinite(r.Value))
            throw pqException::Format("The additional mass at node %d, direction %s, is not a finite number.", r.Id,
                                      direction[r.Direction]);
        if (r.Value < 0)
            throw pqException::Format("The additional mass at node %d, direction %s, is negative.", r.Id,
                                      direction[r.Direction]);
        // Records for the same node and direction add up; node index 2 with direction 4 goes to
        // slot 16.
        mass[6 * n + r.Direction] += r.Value;
    }
    return mass;
}

