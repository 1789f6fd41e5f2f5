#include "libs/zelFEM/CpqStruct.h"

#include <algorithm>
#include <iterator>
#include <thread>
#include <type_traits>

CpqStruct::CpqStruct() = default;

CpqStruct::~CpqStruct() = default;

bool CpqStruct::IsEmptyDocument() const
{
    return Nodes.empty() && Beams.empty() && Shell3s.empty() && Shell4s.empty() && Bricks.empty()
           && MeshModel.PointMap.empty() && MeshModel.RegionMap.empty();
}

void CpqStruct::OnLoadCasesChanged()
{
    CaseLoads.resize(LoadCases.size());
}

void CpqStruct::OnLoadCombinationsChanged()
{
    CombinationResults.resize(LoadCombinations.size());
}

namespace {

// Every input field of the model, once: copying and comparing input both walk this list, so
// a field added here is copied and compared alike.
template <class To, class From, class Visit>
void ForEachInput(To& a, From& b, Visit&& f)
{
    f(a.Nodes, b.Nodes);
    f(a.Beams, b.Beams);
    f(a.Shell3s, b.Shell3s);
    f(a.Shell4s, b.Shell4s);
    f(a.Bricks, b.Bricks);

    f(a.Materials, b.Materials);
    f(a.Sections, b.Sections);
    f(a.Thicknesses, b.Thicknesses);
    f(a.Levels, b.Levels);
    f(a.BeamRcCriteria, b.BeamRcCriteria);
    f(a.ColumnRcCriteria, b.ColumnRcCriteria);
    f(a.PlateRcCriteria, b.PlateRcCriteria);
    f(a.SteelCriteria, b.SteelCriteria);
    f(a.SteelSectionPool, b.SteelSectionPool);

    f(a.Supports, b.Supports);
    f(a.NodalSprings, b.NodalSprings);
    f(a.CoupledSprings, b.CoupledSprings);
    f(a.LineSprings, b.LineSprings);
    f(a.Shell3Springs, b.Shell3Springs);
    f(a.Shell4Springs, b.Shell4Springs);
    f(a.Releases, b.Releases);
    f(a.Diaphragms, b.Diaphragms);
    f(a.MultiDofConstraints, b.MultiDofConstraints);

    f(a.LoadCases, b.LoadCases);
    f(a.CaseLoads, b.CaseLoads);
    f(a.LoadCombinations, b.LoadCombinations);
    f(a.Masses, b.Masses);

    f(a.GroupList, b.GroupList);
    f(a.ResultantGroupList, b.ResultantGroupList);
    f(a.NamedViews, b.NamedViews);

    f(a.Units, b.Units);
    f(a.AnalysisOptions, b.AnalysisOptions);
    f(a.DataOptions, b.DataOptions);
    f(a.FrequencyOptions, b.FrequencyOptions);
    f(a.GravitySettings, b.GravitySettings);
    f(a.ConcreteDesignOptions, b.ConcreteDesignOptions);
    f(a.SteelDesignOptions, b.SteelDesignOptions);
    f(a.ResponseSpectrumSettings, b.ResponseSpectrumSettings);
    f(a.EnvelopeReportSettings, b.EnvelopeReportSettings);
    f(a.GeneralInfoTexts, b.GeneralInfoTexts);
    f(a.MeshModel, b.MeshModel);
    f(a.MeshParameters, b.MeshParameters);

    f(a.CurrentLoadCase, b.CurrentLoadCase);
    f(a.CurrentMaterial, b.CurrentMaterial);
    f(a.CurrentSection, b.CurrentSection);
    f(a.CurrentThickness, b.CurrentThickness);
    f(a.CurrentRcCriteria, b.CurrentRcCriteria);
    f(a.CurrentSteelCriteria, b.CurrentSteelCriteria);
    f(a.ModelLocked, b.ModelLocked);
    f(a.VerticalAxis, b.VerticalAxis);
    f(a.GeneralSetting3, b.GeneralSetting3);
    f(a.GeneralSetting4, b.GeneralSetting4);
    // Found from the model type and the vertical axis when a file is read; a copy keeps them.
    f(a.SuppressedDofs, b.SuppressedDofs);
}

struct CopyField {
    template <class T>
    void operator()(T& to, const T& from) const
    {
        if constexpr (std::is_array_v<T>)
            std::copy(std::begin(from), std::end(from), std::begin(to));
        else
            to = from;
    }
};

constexpr uint32_t kViewMarks = RECORD_SELECTED | RECORD_FROZEN;

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

bool SameRecord(const pqCaseLoad& a, const pqCaseLoad& b);

template <class R>
bool SameRecord(const R& a, const R& b)
{
    if constexpr (requires { a.Flags; }) {
        if (((a.Flags ^ b.Flags) & ~kViewMarks) != 0)
            return false;
        R marked = a;
        marked.Flags = b.Flags;
        return marked == b;
    } else {
        return a == b;
    }
}

template <class R>
bool SameList(const std::vector<R>& a, const std::vector<R>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const R& x, const R& y) { return SameRecord(x, y); });
}

bool SameRecord(const pqCaseLoad& a, const pqCaseLoad& b)
{
    return SameList(a.NodalLoads, b.NodalLoads) && SameList(a.PointLoads, b.PointLoads)
           && SameList(a.LineLoads, b.LineLoads) && SameList(a.MemberThermalLoads, b.MemberThermalLoads)
           && SameList(a.Shell4ThermalLoads, b.Shell4ThermalLoads)
           && SameList(a.BrickThermalLoads, b.BrickThermalLoads) && SameList(a.Shell3Loads, b.Shell3Loads)
           && SameList(a.Shell4Loads, b.Shell4Loads) && SameList(a.AreaLoads, b.AreaLoads);
}

struct CompareField {
    bool Same = true;
    template <class T>
    void operator()(const T& a, const T& b)
    {
        if (!Same)
            return;
        if constexpr (std::is_array_v<T>)
            Same = std::equal(std::begin(a), std::end(a), std::begin(b));
        else if constexpr (IsVector<T>::value)
            Same = SameList(a, b);
        else
            Same = a == b;
    }
};

}  // namespace

void CpqStruct::copy_input(const CpqStruct& o)
{
    if (&o == this)
        return;
    CopyInputKeepingResults(o);
    ClearResult();
}

void CpqStruct::CopyInputKeepingResults(const CpqStruct& o)
{
    if (&o != this)
        ForEachInput(*this, o, CopyField{});
}

bool CpqStruct::HasSameInput(const CpqStruct& o) const
{
    CompareField compare;
    ForEachInput(*this, o, compare);
    return compare.Same;
}

void CpqStruct::ClearStaticResult()
{
    CombinationResults.assign(LoadCombinations.size(), pqCombResult{});
    BeamRcEnvelopes.clear();
    BeamEnvelopVMD.clear();
    WoodArmerMoments.clear();
    ResponseSpectrumCombinedResult = pqCombResult{};
    std::fill(std::begin(ResponseSpectrumBaseShear), std::end(ResponseSpectrumBaseShear), 0.0);
}

void CpqStruct::ClearResponseSpectrumResult()
{
    ResponseSpectrumResults.clear();
    ResponseSpectrumCombinedResult = pqCombResult{};
    std::fill(std::begin(ResponseSpectrumBaseShear), std::end(ResponseSpectrumBaseShear), 0.0);
}

void CpqStruct::ClearFrequencyResult()
{
    EigenResults.clear();
    CalculatedMasses.clear();
    ClearResponseSpectrumResult();
}

void CpqStruct::ClearConcreteResult()
{
    BeamRcResults.clear();
    ConcreteSections.clear();
    PMSections.clear();
    ColumnRcResults.clear();
    RcShearResults.clear();
    PlateRcResults.clear();
    WoodArmerMoments.clear();
}

void CpqStruct::ClearSteelResult()
{
    SteelResults.clear();
}

void CpqStruct::ClearResult()
{
    ClearStaticResult();
    ClearFrequencyResult();
    ClearConcreteResult();
    ClearSteelResult();
}

bool CpqStruct::HasStaticSolution() const
{
    return !CombinationResults.empty() && !CombinationResults.front().NodalDisplacements.empty();
}

bool CpqStruct::HasResponseSpectrumLoadCombination() const
{
    return std::any_of(LoadCombinations.begin(), LoadCombinations.end(),
                       [](const pqLoadComb& c) { return c.RsFactor != 0.0; });
}

bool CpqStruct::GetResponseSpectrumResults() const
{
    return !ResponseSpectrumCombinedResult.NodalDisplacements.empty();
}

bool CpqStruct::HasAreaLoads() const
{
    return std::any_of(CaseLoads.begin(), CaseLoads.end(),
                       [](const pqCaseLoad& c) { return !c.AreaLoads.empty(); });
}

namespace {

// op: 0 clear, 1 set, 2 toggle. Frozen records are passed over when setting or toggling.
template <class List>
void ApplySelection(List& list, int op)
{
    for (auto& r : list) {
        if (op == 0)
            r.Flags &= ~RECORD_SELECTED;
        else if (r.Flags & RECORD_FROZEN)
            continue;
        else if (op == 1)
            r.Flags |= RECORD_SELECTED;
        else
            r.Flags ^= RECORD_SELECTED;
    }
}

}  // namespace

void CpqStruct::SelectAll(int select, int flip)
{
    const int op = select == 0 ? 0 : (flip == 0 ? 1 : 2);
    ApplySelection(Nodes, op);
    ApplySelection(Beams, op);
    ApplySelection(Shell3s, op);
    ApplySelection(Shell4s, op);
    ApplySelection(Bricks, op);
    ApplySelection(Supports, op);
    ApplySelection(NodalSprings, op);
    ApplySelection(CoupledSprings, op);
    ApplySelection(LineSprings, op);
    ApplySelection(Shell3Springs, op);
    ApplySelection(Shell4Springs, op);
    ApplySelection(Releases, op);
    ApplySelection(Diaphragms, op);
    ApplySelection(MultiDofConstraints, op);
    ApplySelection(Masses, op);
    for (auto& c : CaseLoads) {
        ApplySelection(c.NodalLoads, op);
        ApplySelection(c.PointLoads, op);
        ApplySelection(c.LineLoads, op);
        ApplySelection(c.MemberThermalLoads, op);
        ApplySelection(c.Shell4ThermalLoads, op);
        ApplySelection(c.BrickThermalLoads, op);
        ApplySelection(c.Shell3Loads, op);
        ApplySelection(c.Shell4Loads, op);
        ApplySelection(c.AreaLoads, op);
    }
}

void CpqStruct::ClearCounterString()
{
    m_counterString.clear();
}

int CpqStruct::GetSolver() const
{
    return AnalysisOptions.SolverType;
}

int CpqStruct::GetNumberOfCPUs() const
{
    return std::max(1u, std::thread::hardware_concurrency());
}

void CpqStruct::set_solver_wnds(ISolverMessageSink* sink)
{
    m_solverSink = sink;
}

void CpqStruct::list_msg(const std::string& text, const std::string& tail)
{
    if (m_solverSink)
        m_solverSink->ShowMessage(text, tail);
}
