// The response spectrum analysis: modal responses after the frequency run, their combination
// in the static run.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <unordered_map>

#include "libs/zelFEM/AnalysisInputFingerprint.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/FrequencyAnalysisAdapter.h"
#include "libs/zelFEM/ModalCombination.h"
#include "libs/zelFEM/RsaAdapter.h"
#include "libs/zelFEM/RsaCurve.h"
#include "libs/zelFEM/StaticAnalysisAdapter.h"
#include "libs/zelFEM/pqUnitTable.h"
#include "libs/zelFEM/solver/FeEigenSolver.h"
#include "libs/zelFEM/solver/FeError.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqFormat.h"

namespace {

constexpr char Axis[3] = {'X', 'Y', 'Z'};
constexpr double TwoPi = 6.283185307179586;

pqUnit WithResults(pqUnit u)
{
    for (int& o : u.UnitOptions)
        o = 1;
    return u;
}

const double* DirectionalFactors(const pqResponseSpectrumSettings& s)
{
    static thread_local double f[3];
    f[0] = s.Setting4;
    f[1] = s.Setting5;
    f[2] = s.Setting6;
    return f;
}

void CheckSpectra(const pqResponseSpectrumSettings& s)
{
    const double* factor = DirectionalFactors(s);
    for (int d = 0; d < 3; ++d) {
        if (factor[d] == 0)
            continue;
        if (!std::isfinite(factor[d]))
            throw pqException::Format("The directional factor for %c is not a number.", Axis[d]);
        const std::string fault = SpectrumFault(s.Spectra[d]);
        if (!fault.empty())
            throw pqException::Format("Response spectrum %c '%s': %s.", Axis[d], s.Spectra[d].Name.c_str(),
                                      fault.c_str());
    }
}

// The lumped mass per DOF of the frequency run, in working units, 0 where held.
std::vector<double> ModelMass(const CpqStruct& work)
{
    StaticModelMap map;
    fe::Model fm = BuildStaticModel(work, map);
    PrepareFrequencyModel(work, fm);
    const std::unordered_map<int, int> nodes = NodeIndices(work);
    std::vector<double> extra = AdditionalNodalMasses(work, nodes);
    for (const pqNdLoad& r : work.CalculatedMasses) {
        const auto it = nodes.find(r.Id);
        if (it != nodes.end() && r.Direction >= 0 && r.Direction < 6)
            extra[6 * it->second + r.Direction] += r.Value;
    }
    fe::EigenSolver solver(fm, std::move(extra));
    return solver.LumpedMass();
}

// Per direction and mode: the modal base shear (the sum of the inertia forces) along X, Y, Z.
std::array<double, 3> ModalBaseShear(const pqResponseSpectrumResult& r, int d)
{
    std::array<double, 3> v {};
    for (const pqResult6Val& f : r.Lists[pqResponseSpectrumResult::InertiaForces + d])
        for (int c = 0; c < 3; ++c)
            v[c] += f.Values[c];
    return v;
}

}  // namespace

void CpqStruct::ConvertInertiaForces()
{
    if (EigenResults.empty())
        throw pqException("Run the frequency analysis before the response spectrum analysis.");
    const pqResponseSpectrumSettings& rs = ResponseSpectrumSettings;
    CheckSpectra(rs);
    const double* factor = DirectionalFactors(rs);
    std::ostream* log = SolverLog.is_open() ? &SolverLog : nullptr;

    const pqUnit working;
    const pqUnitScale toWork(WithResults(Units), WithResults(working));
    const pqUnitScale back(working, WithResults(Units));
    std::vector<double> mass;
    try {
        CpqStruct work;
        work.copy_input(*this);
        work.CalculatedMasses = CalculatedMasses;
        work.ConvertUnits(Units, working);
        mass = ModelMass(work);
    } catch (const fe::Error& e) {
        throw pqException(e.what());
    }
    const size_t nn = Nodes.size();
    std::array<double, 3> total {};
    for (size_t n = 0; n < nn; ++n)
        for (int d = 0; d < 3; ++d)
            total[d] += mass[6 * n + d];

    ClearResponseSpectrumResult();
    list_msg("Response spectrum modal responses", "...");
    if (log)
        *log << "Response spectrum modal responses\n"
             << "Mode  Period  Dir  Gamma  Sa(g)  a  BaseShearX  BaseShearY  BaseShearZ\n";
    std::vector<pqResponseSpectrumResult> results;
    for (size_t m = 0; m < EigenResults.size(); ++m) {
        const pqEigenResult& e = EigenResults[m];
        if (!(e.Eigenvalue > 0) || e.ModeShape.size() != nn) {
            const std::string line = "Mode " + std::to_string(m + 1) + " has no period (rigid-body mode): skipped";
            list_msg(line, "");
            if (log)
                *log << line << '\n';
            continue;
        }
        std::vector<pqResult6Val> shape = e.ModeShape;
        ConvertDisplacements(shape, toWork);
        double mphi2 = 0;
        std::array<double, 3> l {};
        for (size_t n = 0; n < nn; ++n)
            for (int k = 0; k < 6; ++k) {
                const double u = shape[n].Values[k];
                mphi2 += mass[6 * n + k] * u * u;
                if (k < 3)
                    l[k] += mass[6 * n + k] * u;
            }
        pqResponseSpectrumResult r;
        r.Eigenvalue = e.Eigenvalue;
        const double period = TwoPi / std::sqrt(e.Eigenvalue);
        double gammas[3] = {}, sas[3] = {}, accelerations[3] = {};
        for (int d = 0; d < 3; ++d) {
            r.Participation[d] = mphi2 > 0 && total[d] > 0 ? l[d] * l[d] / (mphi2 * total[d]) : 0;
            const double gamma = mphi2 > 0 ? l[d] / mphi2 : 0;
            bool outside = false;
            const double sa = factor[d] != 0 ? SpectrumOrdinate(rs.Spectra[d], period, &outside) : 0;
            const double a = factor[d] * sa * FrequencyGravity;
            if (factor[d] != 0 && outside) {
                const std::string line = "Mode " + std::to_string(m + 1) + ": period " + pqFormat("%.4g", period)
                                         + " s lies outside response spectrum " + Axis[d] + " '" + rs.Spectra[d].Name
                                         + "': its end value is used";
                list_msg(line, "");
                if (log)
                    *log << line << '\n';
            }
            auto& u = r.Lists[pqResponseSpectrumResult::ModalDisplacements + d];
            auto& f = r.Lists[pqResponseSpectrumResult::InertiaForces + d];
            u.resize(nn);
            f.resize(nn);
            for (size_t n = 0; n < nn; ++n) {
                u[n].Id = f[n].Id = Nodes[n].Id;
                for (int k = 0; k < 6; ++k) {
                    const double phi = shape[n].Values[k];
                    u[n].Values[k] = gamma * a / e.Eigenvalue * phi;
                    f[n].Values[k] = mass[6 * n + k] * phi * gamma * a;
                }
            }
            gammas[d] = gamma;
            sas[d] = sa;
            accelerations[d] = a;
        }
        ConvertRecord(r, back);
        for (int d = 0; d < 3; ++d) {
            if (factor[d] == 0)
                continue;
            const std::array<double, 3> v = ModalBaseShear(r, d);
            const std::string line = std::to_string(m + 1) + "  " + pqFormat("%.4g", period) + "  S" + Axis[d]
                                     + pqFormat("  %.6g  %.6g  %.6g", gammas[d], sas[d], accelerations[d])
                                     + pqFormat("  %.6g  %.6g  %.6g", v[0], v[1], v[2]);
            if (log)
                *log << line << '\n';
        }
        results.push_back(std::move(r));
    }
    ResponseSpectrumResults = std::move(results);
    ResultStamps.Spectrum = AnalysisInputFingerprint(*this, pqResultFamily::Spectrum);
    // A combination with a spectrum part holds the responses before these.
    ClearStaleResults();
    list_msg("Response spectrum modal responses completed", "");
}

int AddInertiaLoadCases(const CpqStruct& model, const pqUnit& working, fe::Model& fm)
{
    if (model.ResponseSpectrumResults.empty())
        return -1;
    const pqUnitScale toWork(WithResults(model.Units), WithResults(working));
    const int first = static_cast<int>(fm.loadCases.size());
    for (size_t m = 0; m < model.ResponseSpectrumResults.size(); ++m) {
        pqResponseSpectrumResult r = model.ResponseSpectrumResults[m];
        ConvertRecord(r, toWork);
        for (int d = 0; d < 3; ++d) {
            fe::LoadCase lc;
            lc.name = "inertia forces of mode " + std::to_string(m + 1) + " S" + Axis[d];
            lc.linear = true;
            const auto& forces = r.Lists[pqResponseSpectrumResult::InertiaForces + d];
            for (size_t n = 0; n < forces.size() && n < fm.nodes.size(); ++n)
                for (int k = 0; k < 6; ++k)
                    if (forces[n].Values[k] != 0)
                        lc.nodalLoads.push_back({static_cast<int>(n), k, forces[n].Values[k]});
            fm.loadCases.push_back(std::move(lc));
        }
    }
    return first;
}

namespace {

// The dominant mode of each direction: the largest effective mass ratio; -1 without signage.
std::array<int, 3> DominantModes(const CpqStruct& model)
{
    std::array<int, 3> dominant {-1, -1, -1};
    if (!model.ResponseSpectrumSettings.bUseDominantModeForSignage)
        return dominant;
    const auto& rs = model.ResponseSpectrumResults;
    for (int d = 0; d < 3; ++d) {
        dominant[d] = 0;
        for (size_t m = 1; m < rs.size(); ++m)
            if (rs[m].Participation[d] > rs[dominant[d]].Participation[d])
                dominant[d] = static_cast<int>(m);
    }
    return dominant;
}

}  // namespace

void CombineResponseSpectrum(CpqStruct& model, const std::vector<pqCombResult>& modal)
{
    const auto& rs = model.ResponseSpectrumResults;
    const int modes = static_cast<int>(rs.size());
    if (modes == 0 || modal.size() != 3 * rs.size())
        return;
    const pqResponseSpectrumSettings& settings = model.ResponseSpectrumSettings;
    std::vector<double> omega(modes);
    for (int m = 0; m < modes; ++m)
        omega[m] = std::sqrt(rs[m].Eigenvalue);
    const ModalCombiner combiner(settings.ModalCombination, omega, settings.DampingRatio);
    const std::array<int, 3> dominant = DominantModes(model);
    const bool signage = settings.bUseDominantModeForSignage != 0;

    // Sources: mode-major, as the load cases; f sees 3 x modes values.
    std::vector<const pqCombResult*> sources;
    for (const pqCombResult& r : modal)
        sources.push_back(&r);
    std::vector<double> perMode(modes);
    auto combine = [&](const double* v) {
        double directional[3];
        for (int d = 0; d < 3; ++d) {
            for (int m = 0; m < modes; ++m)
                perMode[m] = v[3 * m + d];
            directional[d] = SignedModalValue(combiner, perMode.data(), dominant[d]);
        }
        return CombineDirections(directional, 3, signage);
    };
    CombineResultRecords(sources, model.ResponseSpectrumCombinedResult, combine);

    std::vector<double> shears(3 * modes);
    for (int c = 0; c < 3; ++c) {
        for (int m = 0; m < modes; ++m)
            for (int d = 0; d < 3; ++d)
                shears[3 * m + d] = ModalBaseShear(rs[m], d)[c];
        model.ResponseSpectrumBaseShear[c] = combine(shears.data());
    }
}

void AddResponseSpectrumPart(CpqStruct& model)
{
    std::ostream* log = model.SolverLog.is_open() ? &model.SolverLog : nullptr;
    const bool have = model.GetResponseSpectrumResults();
    for (size_t i = 0; i < model.LoadCombinations.size() && i < model.CombinationResults.size(); ++i) {
        const pqLoadComb& c = model.LoadCombinations[i];
        if (c.RsFactor == 0)
            continue;
        std::string line;
        if (!have) {
            line = "Warning: load combination " + c.Label
                   + " has a response spectrum load factor but there are no response spectrum results: its "
                     "response spectrum part is zero.";
        } else {
            pqCombResult& target = model.CombinationResults[i];
            if (target.NodalDisplacements.empty())
                continue;
            const double factor = c.RsFactor;
            const pqCombResult own = target;
            CombineResultRecords({&own, &model.ResponseSpectrumCombinedResult}, target,
                                 [factor](const double* v) { return v[0] + factor * v[1]; });
            line = "Load combination " + c.Label + ": response spectrum part added with factor "
                   + pqFormat("%g", factor) + (c.PDelta ? ", superposed on the converged P-Delta result" : "");
        }
        model.list_msg(line, "");
        if (log)
            *log << line << '\n';
    }
}
