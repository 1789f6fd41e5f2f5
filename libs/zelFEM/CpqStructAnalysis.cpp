// Analysis entry points of the model.
#include <algorithm>
#include <new>
#include <string>
#include <vector>
#include <ostream>
#include <stdexcept>

#include "libs/zelFEM/AnalysisInputFingerprint.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/RsaAdapter.h"
#include "libs/zelFEM/StaticAnalysisAdapter.h"
#include "libs/zelFEM/UnstableCause.h"
#include "libs/zelFEM/pqUnitTable.h"
#include "libs/zelFEM/solver/FeError.h"
#include "libs/zelFEM/solver/FeStaticSolver.h"
#include "libs/zelTools/pqUnitTables.h"

namespace {

// The log gives the solver's sums in the model's own force and moment units.
fe::StaticSolver::LogUnits LogUnitsOf(const pqUnit& working, const pqUnit& model)
{
    // The scale runs from working units back to model units, so Force() and Moment() are the
    // factors the log needs. A unit id outside the name table gives an empty name instead of an
    // out-of-range read.
    const pqUnitScale back(working, model);
    auto name = [&](int slot) {
        const int id = model.UnitIds[slot];
        return id >= 0 && id < UNIT_COUNT ? std::string(UnitNameTable[id]) : std::string();
    };
    return {back.Force(), name(UNIT_FORCE), back.Moment(), name(UNIT_MOMENT)};
}

}  // namespace

// Clears the old result, solves a converted copy of the model, then stores each combination in the
// model's units. The spectrum part and the envelopes come afterwards because they build on the
// stored combinations. Solver failures leave as pqException; normal completion returns 0.
int CpqStruct::ExecuteStatic()
{
    ClearStaticResult();
    list_msg("Static analysis", "...");
    std::ostream* log = SolverLog.is_open() ? &SolverLog : nullptr;
    if (log)
        *log << "Static analysis\n";

    // The solver works on a copy in the consistent working units; the model stays as it is.
    const pqUnit working;
    CpqStruct work;
    work.copy_input(*this);
    work.ConvertUnits(Units, working);
    StaticModelMap map;
    fe::Model fm = BuildStaticModel(work, map);
    for (const std::string& warning : map.warnings) {
        list_msg(warning, "");
        if (log)
            *log << warning << '\n';
    }
    // The inertia cases sit at the end of fm.loadCases. The return value is the position of the
    // first one, and a negative value means there are none.
    const int inertiaCases = AddInertiaLoadCases(*this, working, fm);
    if (AnalysisOptions.MaximumPDeltaIterations == 0) {
        for (const pqLoadComb& c : LoadCombinations)
            if (c.PDelta) {
                list_msg("P-Delta is off (no P-Delta iteration allowed in the analysis options): "
                         "load combination " + c.Label + " is analysed linearly.", "");
                break;
            }
    }

    fe::StaticSolver solver(fm);
    solver.SetLog(log);
    solver.SetLogUnits(LogUnitsOf(working, Units));
    // The extra step keeps the bar below 100 until the final call: with 3 cases and 2 combinations
    // there are 6 steps, so five "Load " lines reach 83.
    const int steps = static_cast<int>(fm.loadCases.size() + fm.combinations.size()) + 1;
    int done = 0;
    solver.SetProgress([&](const std::string& line) {
        list_msg(line, "");
        if (line.rfind("Load ", 0) == 0)
            ++done;
        if (ProgressCallback)
            ProgressCallback(100 * done / steps, line);
    });
    fe::StaticResults results;
    try {
        results = solver.Run();
    } catch (const fe::Error& e) {
        // Only an error tied to a degree of freedom is explained as an instability, with both the
        // original and the converted model at hand. Others keep the solver's own text.
        throw pqException(e.Dof() >= 0 ? ExplainInstability(*this, work, e.NodeId(), e.what()) : e.what());
    } catch (const std::bad_alloc&) {
        throw pqException("Not enough memory for the static analysis.");
    } catch (const std::runtime_error& e) {
        throw pqException(e.what());
    }

    // One entry per load combination, in the same order, so an index is valid in both lists.
    // Entries the solver returned nothing for stay default.
    CombinationResults.assign(LoadCombinations.size(), pqCombResult{});
    for (size_t i = 0; i < CombinationResults.size() && i < results.combinations.size(); ++i) {
        StoreCombinationResult(work, fm, map, results.combinations[i], CombinationResults[i]);
        ConvertCombinationResult(CombinationResults[i], working, Units);
    }
    if (inertiaCases >= 0) {
        // The modes run from inertiaCases to the end: with 7 cases and inertiaCases 4, modal holds
        // 3 entries taken from cases 4, 5 and 6.
        std::vector<pqCombResult> modal(results.cases.size() - inertiaCases);
        for (size_t k = 0; k < modal.size(); ++k) {
            const fe::LoadSetResult& inertia = results.cases[inertiaCases + k];
            if (!inertia.unsolved.empty())  // the response spectrum needs each mode's case on its own
                throw pqException("The response spectrum needs " + inertia.name + " on its own: " + inertia.unsolved);
            StoreCombinationResult(work, fm, map, results.cases[inertiaCases + k], modal[k]);
            ConvertCombinationResult(modal[k], working, Units);
        }
        CombineResponseSpectrum(*this, modal);
    }
    AddResponseSpectrumPart(*this);
    CalcRcBeamEnvelop();
    CalcRcWoodArmerMoment();
    // The stamp is taken last, once the results and the envelopes derived from them are in place.
    ResultStamps.Static = AnalysisInputFingerprint(*this, pqResultFamily::Static);
    if (LoadCombinations.empty())
        list_msg("The model has no load combination: no static result is kept.", "");
    if (ProgressCallback)
        ProgressCallback(100, "Static analysis completed");
    list_msg("Static analysis completed", "");
    if (log)
        log->flush();
    return 0;
}

void CpqStruct::FindSuppressedDofs()
{
    // The leading :: is needed: without it the name would resolve to this member function, which
    // takes no arguments.
    const std::array<bool, 6> dofs = ::FindSuppressedDofs(AnalysisOptions.ModelType, VerticalAxis != 0);
    std::copy(dofs.begin(), dofs.end(), SuppressedDofs);
}
