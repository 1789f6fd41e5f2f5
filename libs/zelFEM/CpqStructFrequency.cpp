// The frequency analysis entry point of the model.
#include <algorithm>
#include <cmath>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "libs/zelFEM/AnalysisInputFingerprint.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/FrequencyAnalysisAdapter.h"
#include "libs/zelFEM/StaticAnalysisAdapter.h"
#include "libs/zelFEM/pqUnitTable.h"
#include "libs/zelFEM/solver/FeEigenSolver.h"
#include "libs/zelFEM/solver/FeError.h"
#include "libs/zelTools/pqException.h"

namespace {

// The units come in by value, so setting each option to 1 here leaves the model's own Units
// unchanged.
pqUnit WithResults(pqUnit u)
{
    for (int& o : u.UnitOptions)
        o = 1;
    return u;
}

// Runs before anything is cleared or converted, so rejected options leave earlier results in
// place. A mass table needs no mode count but does need a valid load combination.
void CheckOptions(const CpqStruct& m, bool forMassTable)
{
    const pqFrequencyOptions& fo = m.FrequencyOptions;
    if (!forMassTable && fo.EigenNumber < 1)
        throw pqException::Format("The number of modes to compute is %d: it must be at least 1.", fo.EigenNumber);
    // This condition must stay in step with the one around LoadMasses in ExecuteFrequency, which
    // reads the combination's label by this index without a further test. The index counts from 0
    // and the message from 1: index 3 with 3 combinations is reported as number 4.
    const bool convert = forMassTable || fo.ConvertLoadToMass != 0;
    const int count = static_cast<int>(m.LoadCombinations.size());
    if (convert && (fo.MassCombinationIndex < 0 || fo.MassCombinationIndex >= count))
        throw pqException::Format("The load combination for mass (number %d) is not one of the model's %d load "
                                  "combination(s): choose one in the frequency analysis options.",
                                  fo.MassCombinationIndex + 1, count);
}

// Mode shapes in the model's displacement units, the largest translation (else rotation)
// made exactly +1.
pqEigenResult StoreMode(const CpqStruct& m, const fe::EigenMode& mode, const pqUnitScale& back)
{
    pqEigenResult r;
    r.Eigenvalue = mode.eigenvalue;
    r.Error = mode.error;
    for (int d = 0; d < 3; ++d)
        r.MassRatio[d] = mode.massRatio[d];
    r.MassRatioKnown = true;
    r.ModeShape.resize(m.Nodes.size());
    for (size_t n = 0; n < m.Nodes.size(); ++n) {
        r.ModeShape[n].Id = m.Nodes[n].Id;
        // The solver's shape holds six values per node, so node index 2 starts at 12. This relies
        // on the working copy keeping the model's node order.
        for (int d = 0; d < 6; ++d)
            r.ModeShape[n].Values[d] = mode.shape[6 * n + d];
    }
    // Conversion has to come before the scaling, or it could move the peak away from 1.
    ConvertDisplacements(r.ModeShape, back);
    // Returns the signed value of largest magnitude, so dividing by it fixes the sign as well as
    // the size. Translations 0.2 and -0.5 give -0.5, and the shape becomes -0.4 and 1.
    auto largest = [&](int first) {
        double v = 0;
        for (const pqResult6Val& s : r.ModeShape)
            for (int d = first; d < first + 3; ++d)
                if (std::abs(s.Values[d]) > std::abs(v))
                    v = s.Values[d];
        return v;
    };
    double peak = largest(0);
    if (peak == 0)
        peak = largest(3);
    // A shape that is zero throughout has no peak and is stored undivided.
    if (peak != 0)
        for (pqResult6Val& s : r.ModeShape)
            for (double& v : s.Values)
                v /= peak;
    return r;
}

// As the tables name it: force-sec^2/length.
std::string MassUnitName(const pqUnit& u)
{
    auto name = [&](int slot) {
        const int id = u.UnitIds[slot];
        return id >= 0 && id < UNIT_COUNT ? std::string(UnitNameTable[id]) : std::string("?");
    };
    return name(UNIT_FORCE) + "-sec^2/" + name(UNIT_LENGTH);
}

}  // namespace

// Failures leave as exceptions; the return value is 0 in both modes. With forMassTable the run
// ends once CalculatedMasses is filled, and earlier frequency results are not cleared.
int CpqStruct::ExecuteFrequency(bool forMassTable)
{
    CheckOptions(*this, forMassTable);
    if (!forMassTable)
        ClearFrequencyResult();
    list_msg(forMassTable ? "Calculated masses" : "Frequency analysis", "...");
    std::ostream* log = SolverLog.is_open() ? &SolverLog : nullptr;
    if (log)
        *log << (forMassTable ? "Calculated masses\n" : "Frequency analysis\n");
    const pqFrequencyOptions& fo = FrequencyOptions;

    try {
        // The solver works on a copy in the consistent working units; the model stays as it is.
        const pqUnit working;
        const pqUnitScale back(working, WithResults(Units));
        CpqStruct work;
        work.copy_input(*this);
        work.ConvertUnits(Units, working);
        StaticModelMap map;
        fe::Model fm = BuildStaticModel(work, map);
        PrepareFrequencyModel(work, fm);

        std::vector<pqNdLoad> calculated;
        if (forMassTable || fo.ConvertLoadToMass) {
            int ignored = 0;
            calculated = LoadMasses(work, fm, fo.MassCombinationIndex, ignored);
            const std::string line = std::to_string(calculated.size()) + " mass(es) from the loads of load combination "
                                     + LoadCombinations[fo.MassCombinationIndex].Label + "; " + std::to_string(ignored)
                                     + " load(s) against or across gravity are no mass";
            list_msg(line, "");
            if (log)
                *log << line << '\n';
        }
        // The solver needs the masses in working units and the model stores them in its own, so
        // both sets are kept from here on.
        std::vector<pqNdLoad> calculatedInModelUnits = calculated;
        for (pqNdLoad& r : calculatedInModelUnits)
            ConvertMass(r, back);
        if (forMassTable) {
            CalculatedMasses.assign(calculatedInModelUnits.begin(), calculatedInModelUnits.end());
            list_msg("Calculated masses completed", "");
            return 0;
        }

        const std::unordered_map<int, int> nodes = NodeIndices(work);
        std::vector<double> nodalMass = AdditionalNodalMasses(work, nodes);
        // Calculated masses add to the ones entered by hand, and several on the same node and
        // direction sum up. Node index 2 with direction 1 lands in entry 13.
        for (const pqNdLoad& r : calculated)
            nodalMass[6 * nodes.at(r.Id) + r.Direction] += r.Value;

        fe::EigenSolver solver(fm, std::move(nodalMass));
        solver.SetLog(log);
        solver.SetProgress([&](int percent, const std::string& line) {
            list_msg(line, "");
            if (ProgressCallback)
                ProgressCallback(percent, line);
        });
        fe::EigenOptions options;
        options.modes = fo.EigenNumber;
        // The options are unsigned, so the cap at 2^30 keeps huge values from turning negative in
        // the cast: 4000000000 becomes 1073741824.
        options.krylovSize = static_cast<int>(std::min<uint32_t>(fo.IterationVectors, 1u << 30));
        options.maxRestarts = static_cast<int>(std::min<uint32_t>(fo.MaximumSubspaceIterations, 1u << 30));
        options.tolerance = fo.EigenTolerance > 0 ? fo.EigenTolerance : 1e-6;
        options.massFactor = back.Mass(0);
        options.massUnit = MassUnitName(Units);
        const fe::EigenResults results = solver.Run(options);

        // Modes are collected in a local list and moved in once all are converted, so an exception
        // on the way never leaves a partial set in EigenResults.
        std::vector<pqEigenResult> modes;
        modes.reserve(results.modes.size());
        for (const fe::EigenMode& mode : results.modes)
            modes.push_back(StoreMode(*this, mode, back));
        EigenResults = std::move(modes);
        CalculatedMasses.assign(calculatedInModelUnits.begin(), calculatedInModelUnits.end());
        // The stamp is set last, so a run that throws does not mark its results as matching the
        // current input.
        ResultStamps.Frequency = AnalysisInputFingerprint(*this, pqResultFamily::Frequency);
    } catch (const fe::Error& e) {
        throw pqException(e.what());
    } catch (const std::bad_alloc&) {
        throw pqException("Not enough memory for the frequency analysis.");
    } catch (const std::out_of_range&) {
        // One source is nodes.at above, when a mass names a node id that the model does not have.
        throw pqException("The frequency analysis met a reference to a missing item of the model.");
    }
    list_msg("Frequency analysis completed", "");
    if (log)
        log->flush();
    return 0;
}
