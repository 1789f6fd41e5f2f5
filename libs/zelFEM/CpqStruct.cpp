#include "libs/zelFEM/CpqStruct.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <thread>
#include <type_traits>

#include "libs/zelFEM/AnalysisInputFingerprint.h"
#include "libs/zelFEM/CpqInputSnapshot.h"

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
template <class Visit, class... Models>
void ForEachInput(Visit&& f, Models&... s)
{
    f(s.Nodes...);
    f(s.Beams...);
    f(s.Shell3s...);
    f(s.Shell4s...);
    f(s.Bricks...);

    f(s.Materials...);
    f(s.Sections...);
    f(s.Thicknesses...);
    f(s.Levels...);
    f(s.BeamRcCriteria...);
    f(s.ColumnRcCriteria...);
    f(s.PlateRcCriteria...);
    f(s.SteelCriteria...);
    f(s.SteelSectionPool...);

    f(s.Supports...);
    f(s.NodalSprings...);
    f(s.CoupledSprings...);
    f(s.LineSprings...);
    f(s.Shell3Springs...);
    f(s.Shell4Springs...);
    f(s.Releases...);
    f(s.Diaphragms...);
    f(s.MultiDofConstraints...);

    f(s.LoadCases...);
    f(s.CaseLoads...);
    f(s.LoadCombinations...);
    f(s.Masses...);

    f(s.GroupList...);
    f(s.ResultantGroupList...);
    f(s.NamedViews...);

    f(s.Units...);
    f(s.AnalysisOptions...);
    f(s.DataOptions...);
    f(s.FrequencyOptions...);
    f(s.GravitySettings...);
    f(s.ConcreteDesignOptions...);
    f(s.SteelDesignOptions...);
    f(s.ResponseSpectrumSettings...);
    f(s.EnvelopeReportSettings...);
    f(s.GeneralInfoTexts...);
    f(s.MeshModel...);
    f(s.MeshParameters...);

    f(s.CurrentLoadCase...);
    f(s.CurrentMaterial...);
    f(s.CurrentSection...);
    f(s.CurrentThickness...);
    f(s.CurrentRcCriteria...);
    f(s.CurrentSteelCriteria...);
    f(s.ModelLocked...);
    f(s.VerticalAxis...);
    f(s.GeneralSetting3...);
    f(s.GeneralSetting4...);
    // Found from the model type and the vertical axis when a file is read; a copy keeps them.
    f(s.SuppressedDofs...);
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

struct ClearMarks {
    template <class T>
    void operator()(T& field) const
    {
        if constexpr (IsVector<T>::value)
            for (auto& r : field)
                Clear(r);
    }
    void Clear(pqCaseLoad& c) const;
    template <class R>
    void Clear(R& r) const
    {
        if constexpr (requires { r.Flags; })
            r.Flags &= ~kViewMarks;
    }
};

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

template <class R, class A, class B>
bool SameList(const std::vector<R, A>& a, const std::vector<R, B>& b)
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
    template <class T, class U>
    void operator()(const T& a, const U& b)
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

// The nine lists of one load case, as ForEachInput walks the model.
template <class Visit, class... Cases>
void ForEachCaseList(Visit&& f, Cases&... c)
{
    f(c.NodalLoads...);
    f(c.PointLoads...);
    f(c.LineLoads...);
    f(c.MemberThermalLoads...);
    f(c.Shell4ThermalLoads...);
    f(c.BrickThermalLoads...);
    f(c.Shell3Loads...);
    f(c.Shell4Loads...);
    f(c.AreaLoads...);
}

template <class T>
struct IsShared : std::false_type { };
template <class T>
struct IsShared<std::shared_ptr<const T>> : std::true_type { };

// Byte for byte, so that a list is shared only when loading it back gives the very same
// bytes (0.0 and -0.0 compare equal but are written differently).
template <class R, class A, class B>
bool SameBytes(const std::vector<R, A>& a, const std::vector<R, B>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(R)) == 0);
}

template <class List>
const List& ListOf(const std::shared_ptr<const List>& shared)
{
    static const List empty;
    return shared ? *shared : empty;
}

struct StoreField {
    template <class Shared, class T>
    void operator()(Shared& to, const T& from, const Shared& base) const
    {
        if constexpr (IsShared<Shared>::value) {
            if (base && SameBytes(*base, from))
                to = base;
            else
                to = std::make_shared<const typename Shared::element_type>(from.begin(), from.end());
        } else {
            CopyField {}(to, from);
        }
    }

    void operator()(std::vector<pqSharedCaseLoad>& to, const std::vector<pqCaseLoad>& from,
                    const std::vector<pqSharedCaseLoad>& base) const
    {
        static const pqSharedCaseLoad none {};
        to.resize(from.size());
        for (std::size_t i = 0; i < from.size(); ++i)
            ForEachCaseList(*this, to[i], from[i], i < base.size() ? base[i] : none);
    }
};

struct LoadField {
    template <class T, class Shared>
    void operator()(T& to, const Shared& from) const
    {
        if constexpr (IsShared<Shared>::value) {
            const auto& list = ListOf(from);
            to.assign(list.begin(), list.end());
        } else {
            CopyField {}(to, from);
        }
    }

    void operator()(std::vector<pqCaseLoad>& to, const std::vector<pqSharedCaseLoad>& from) const
    {
        to.resize(from.size());
        for (std::size_t i = 0; i < from.size(); ++i)
            ForEachCaseList(*this, to[i], from[i]);
    }
};

struct CompareWithSnapshot {
    CompareField Compare;

    template <class T, class Shared>
    void operator()(const T& a, const Shared& b)
    {
        if constexpr (IsShared<Shared>::value)
            Compare(a, ListOf(b));
        else
            Compare(a, b);
    }

    void operator()(const std::vector<pqCaseLoad>& a, const std::vector<pqSharedCaseLoad>& b)
    {
        if (a.size() != b.size())
            Compare.Same = false;
        for (std::size_t i = 0; Compare.Same && i < a.size(); ++i)
            ForEachCaseList(*this, a[i], b[i]);
    }
};

struct CompareBytesWithSnapshot {
    bool Same = true;

    template <class T, class Shared>
    void operator()(const T& a, const Shared& b)
    {
        if (!Same)
            return;
        if constexpr (IsShared<Shared>::value)
            Same = SameBytes(a, ListOf(b));
        else if constexpr (std::is_array_v<T>)
            Same = std::equal(std::begin(a), std::end(a), std::begin(b));
        else
            Same = a == b;
    }

    void operator()(const std::vector<pqCaseLoad>& a, const std::vector<pqSharedCaseLoad>& b)
    {
        if (a.size() != b.size())
            Same = false;
        for (std::size_t i = 0; Same && i < a.size(); ++i)
            ForEachCaseList(*this, a[i], b[i]);
    }
};

}  // namespace

void CpqStruct::StoreInput(CpqInputSnapshot& to, const CpqInputSnapshot* base) const
{
    static const CpqInputSnapshot none {};
    ForEachInput(StoreField {}, to, *this, base ? *base : none);
}

void CpqStruct::LoadInputKeepingResults(const CpqInputSnapshot& from)
{
    ForEachInput(LoadField {}, *this, from);
}

bool CpqStruct::HasSameInput(const CpqInputSnapshot& other) const
{
    CompareWithSnapshot compare;
    ForEachInput(compare, *this, other);
    return compare.Compare.Same;
}

bool CpqStruct::HasSameInputBytes(const CpqInputSnapshot& other) const
{
    CompareBytesWithSnapshot compare;
    ForEachInput(compare, *this, other);
    return compare.Same;
}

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
        ForEachInput(CopyField {}, *this, o);
}

bool CpqStruct::HasSameInput(const CpqStruct& o) const
{
    CompareField compare;
    ForEachInput(compare, *this, o);
    return compare.Same;
}

void ClearMarks::Clear(pqCaseLoad& c) const
{
    ForEachCaseList(*this, c);
}

void CpqStruct::ClearViewMarks()
{
    ForEachInput(ClearMarks {}, *this);
}

void CpqStruct::ClearStaticResult()
{
    ResultStamps.Static.reset();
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
    ResultStamps.Spectrum.reset();
}

// What was built on the modes (the spectrum, a combination with a spectrum part, its designs)
// goes with them at the next ClearStaleResults.
void CpqStruct::ClearFrequencyResult()
{
    EigenResults.clear();
    CalculatedMasses.clear();
    ClearResponseSpectrumResult();
    ResultStamps.Frequency.reset();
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
    ResultStamps.Concrete.reset();
}

void CpqStruct::ClearSteelResult()
{
    SteelResults.clear();
    ResultStamps.Steel.reset();
}

void CpqStruct::ClearResult()
{
    ClearStaticResult();
    ClearFrequencyResult();
    ClearConcreteResult();
    ClearSteelResult();
}

bool CpqStruct::HasResults(pqResultFamily family) const
{
    switch (family) {
    case pqResultFamily::Frequency:
        return !EigenResults.empty() || !CalculatedMasses.empty();
    case pqResultFamily::Spectrum:
        return !ResponseSpectrumResults.empty();
    case pqResultFamily::Static:
        return HasStaticSolution();
    case pqResultFamily::Concrete:
        return !BeamRcResults.empty() || !ConcreteSections.empty() || !PMSections.empty() || !ColumnRcResults.empty()
               || !RcShearResults.empty() || !PlateRcResults.empty();
    case pqResultFamily::Steel:
        break;
    }
    return !SteelResults.empty();
}

void CpqStruct::ClearResults(pqResultFamily family)
{
    switch (family) {
    case pqResultFamily::Frequency: ClearFrequencyResult(); break;
    case pqResultFamily::Spectrum: ClearResponseSpectrumResult(); break;
    case pqResultFamily::Static: ClearStaticResult(); break;
    case pqResultFamily::Concrete: ClearConcreteResult(); break;
    case pqResultFamily::Steel: ClearSteelResult(); break;
    }
}

unsigned CpqStruct::ClearStaleResults()
{
    unsigned cleared = 0;
    pqAnalysisInput input(*this);
    for (const pqResultFamily family : pqResultFamilies) {
        const std::optional<pqModelFingerprint>& stamp = ResultStamps[family];
        if (!stamp && !HasResults(family))
            continue;
        // Asked after the families before it were settled: one built on a cleared one differs.
        if (stamp && *stamp == input.Of(family))
            continue;
        ClearResults(family);
        cleared |= pqResultFamilyBit(family);
    }
    if (HasResults(pqResultFamily::Static))
        RefreshDesignEnvelopes();
    return cleared;
}

void CpqStruct::ChangeUnits(const pqUnit& to)
{
    ClearStaleResults();
    const pqUnit from = Units;
    // A quantity whose unit changes and whose results the new units do not convert would keep
    // numbers of the old unit; the options alone convert nothing.
    bool converts = true;
    bool changed = false;
    for (int j = 0; j < UnitSlotCount; ++j)
        if (to.UnitIds[j] != from.UnitIds[j]) {
            changed = true;
            converts = converts && to.UnitOptions[j] != 0;
        }
    ConvertUnits(from, to);
    Units = to;
    if (!converts) {
        ClearResult();
        return;
    }
    if (changed) {
        ClearConcreteResult();
        ClearSteelResult();
    }
    // The converted results are those of the converted model.
    for (const pqResultFamily family : pqResultFamilies)
        if (ResultStamps[family])
            ResultStamps[family] = AnalysisInputFingerprint(*this, family);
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
