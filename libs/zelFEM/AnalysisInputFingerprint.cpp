// The fingerprint of what each run reads of the model (see the header for the lists).
#include "libs/zelFEM/AnalysisInputFingerprint.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/StaticAnalysisAdapter.h"
#include "libs/zelTools/pqText.h"

namespace {

// Two 64-bit streams of different constants over the same words, the second also stirred by
// the position, so that a change that leaves one as it was rarely leaves the other.
class InputHash {
public:
    // Each step can be undone (xor or add, multiply by an odd constant, xor with the shifted
    // self), so from the same state two different words give different states in both streams.
    // Inputs of equal length that differ in a single word therefore never share a value. The words
    // are read in order: the same records in another order make another fingerprint.
    void Word(uint64_t w)
    {
        m_a = (m_a ^ w) * 0x9E3779B97F4A7C15ULL;
        m_a ^= m_a >> 31;
        // The position goes in as a multiple of 2^17: the first word adds 131072, the second
        // 262144.
        m_b = (m_b + w + (++m_count << 17)) * 0xC2B2AE3D27D4EB4FULL;
        m_b ^= m_b >> 29;
    }
    void Int(int64_t v) { Word(static_cast<uint64_t>(v)); }
    void Bool(bool v) { Word(v ? 1 : 0); }
    // A record's number, which the file keeps exactly; -0 reads as 0 to every run.
    void Real(double v)
    {
        // Minus zero compares equal to zero but has its sign bit set, so the bits copied below
        // would differ without this.
        if (v == 0)
            v = 0;
        uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        Word(bits);
    }
    // A setting, which the file keeps to ten digits.
    void Setting(double v)
    {
        // Two values that print alike are one setting: 0.1 and 0.10000000001 both give "0.1". The
        // buffer has ample room for ten digits, sign and exponent; should the conversion fail all
        // the same, an empty text is hashed.
        char buffer[64];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v == 0 ? 0.0 : v,
                                             std::chars_format::general, 10);
        Text(std::string_view(buffer, ec == std::errc() ? static_cast<std::size_t>(end - buffer) : 0));
    }
    void Text(std::string_view s)
    {
        // The length goes first, so that "ab" then "c" differs from "a" then "bc", and the zero
        // filling of the last word cannot pass for characters. A text of 10 characters makes three
        // words: 10, the first eight bytes, and the last two with six zero bytes. An empty text is
        // the single word 0.
        Word(s.size());
        for (std::size_t i = 0; i < s.size(); i += 8) {
            uint64_t w = 0;
            std::memcpy(&w, s.data() + i, std::min<std::size_t>(8, s.size() - i));
            Word(w);
        }
    }
    // Characters 0..n-1 of a degree-of-freedom code.
    void Code(const char* code, int n)
    {
        // One byte for each character, the first one highest: "100" becomes 0x313030. A word holds
        // eight characters, and the callers here pass 3 or 6; with more than eight the first ones
        // would be shifted out.
        uint64_t w = 0;
        for (int i = 0; i < n; ++i)
            w = (w << 8) | static_cast<unsigned char>(code[i]);
        Word(w);
    }
    // Written before a list's records, so that a record moved from the end of one list to the
    // start of the next changes the words. The offset keeps a count of 3 from reading like an id
    // of 3.
    void Count(std::size_t n) { Word(0xC0C0C0C0ULL + n); }
    void Print(const pqModelFingerprint& f)
    {
        // Folds a finished fingerprint into this one as two words, which lets one run's input
        // depend on another's.
        Word(f.Words[0]);
        Word(f.Words[1]);
    }
    void Stamp(const std::optional<pqModelFingerprint>& stamp)
    {
        // The flag tells a missing stamp from any stamp there is.
        Bool(stamp.has_value());
        if (stamp)
            Print(*stamp);
    }
    template <class T, std::size_t N>
    void Ints(const T (&v)[N])
    {
        // No count is written, since the length of the array is fixed by its type.
        for (T x : v)
            Int(x);
    }
    template <std::size_t N>
    void Reals(const double (&v)[N])
    {
        for (double x : v)
            Real(x);
    }
    // The two states as they stand, with no closing step; words added later simply go on from
    // them.
    pqModelFingerprint Value() const { return {{m_a, m_b}}; }

private:
    // The start is not zero, because a zero m_a would stay zero through any leading zero words.
    uint64_t m_a = 0xcbf29ce484222325ULL;
    uint64_t m_b = 0x84222325cbf29ce4ULL;
    uint64_t m_count = 0;
};

// Marks of the records of a list that something refers to by position (1-based).
class Marks {
public:
    explicit Marks(std::size_t size) : m_marked(size) {}
    void Mark(int32_t position)
    {
        // Anything outside the list is ignored, which covers an element that names no property. In
        // a list of 3, Mark(3) sets index 2, while Mark(0) and Mark(4) do nothing.
        if (position >= 1 && position <= static_cast<int32_t>(m_marked.size()))
            m_marked[static_cast<std::size_t>(position - 1)] = true;
    }
    // Takes the index from 0, unlike Mark, and does not check it: i must be below the size given
    // at construction.
    bool operator[](std::size_t i) const { return m_marked[i]; }

private:
    std::vector<bool> m_marked;
};

// The properties the analysed elements (not the inactive ones) refer to.
class Used {
public:
    explicit Used(const CpqStruct& m)
        : m_materials(m.Materials.size()), m_sections(m.Sections.size()), m_thicknesses(m.Thicknesses.size())
    {
        // Inactive elements mark nothing, so a property that only they refer to counts as unused.
        for (const pqBm& b : m.Beams)
            if (!b.Inactive) {
                m_materials.Mark(b.Mat);
                m_sections.Mark(b.Sect);
            }
        // Generic because the two shell lists hold different record types.
        auto shells = [&](const auto& list) {
            for (const auto& s : list)
                if (!s.Inactive) {
                    m_materials.Mark(s.Mat);
                    m_thicknesses.Mark(s.Thick);
                }
        };
        shells(m.Shell3s);
        shells(m.Shell4s);
        for (const pqBrick& b : m.Bricks)
            if (!b.Inactive)
                m_materials.Mark(b.Mat);
    }
    bool Material(std::size_t i) const { return m_materials[i]; }
    bool Section(std::size_t i) const { return m_sections[i]; }
    bool Thickness(std::size_t i) const { return m_thicknesses[i]; }

private:
    Marks m_materials, m_sections, m_thicknesses;
};

// The self weight, which the static run applies and the frequency run weighs as mass.
bool Weighs(const CpqStruct& m)
{
    // A negative multiplier counts as self weight too; only zero means none.
    return m.GravitySettings.Multiplier != 0;
}

bool IsTruss(const CpqStruct& m)
{
    return m.AnalysisOptions.ModelType == MODEL_3D_TRUSS || m.AnalysisOptions.ModelType == MODEL_2D_TRUSS;
}

bool HasShells(const CpqStruct& m)
{
    return !m.Shell3s.empty() || !m.Shell4s.empty();
}

bool AppliesFactors(const CpqStruct& m)
{
    return m.AnalysisOptions.ApplyStiffnessFactors != 0;
}

bool HasAreaLoads(const CpqStruct& m)
{
    return std::any_of(m.CaseLoads.begin(), m.CaseLoads.end(), [](const pqCaseLoad& c) { return !c.AreaLoads.empty(); });
}

void AddUnits(InputHash& h, const CpqStruct& m)
{
    h.Ints(m.Units.UnitIds);
}

template <class Shell>
void AddShells(InputHash& h, const IdSortedRecordVector<Shell>& shells, bool factors, bool weighs)
{
    // Serves both shell lists; the node array's length comes with the record type. The weight flag
    // and the stiffness factors are written only where the run reads them, so editing them in a
    // model that ignores them leaves the fingerprint as it was.
    h.Count(shells.size());
    for (const Shell& s : shells) {
        h.Int(s.Id);
        h.Ints(s.Nodes);
        h.Int(s.Thick);
        h.Int(s.Mat);
        h.Real(s.Angle);
        h.Bool(s.Inactive != 0);
        if (weighs)
            h.Bool(s.SelfWeightExcluded != 0);
        if (factors) {
            h.Reals(s.StiffnessFactors);
            h.Real(s.CrackingFactor);
        }
    }
}

// A line or surface spring: the element takes its three translations.
void AddDistributedSprings(InputHash& h, const IdSortedRecordVector<pqSpring>& springs)
{
    h.Count(springs.size());
    for (const pqSpring& s : springs) {
        h.Int(s.Id);
        for (int d = 0; d < 3; ++d)
            h.Real(s.K[d]);
    }
}

// What the stiffness and the self mass of the model are made of, read by the static and the
// frequency runs alike.
void AddStiffness(InputHash& h, const CpqStruct& m)
{
    const pqAnalysisOptions& ao = m.AnalysisOptions;
    // The flags that decide which words follow are worked out once here and used for all the lists
    // below, so that every record of a list is written in the same form.
    const bool factors = AppliesFactors(m);
    // A truss model leaves the shear areas out even when the option is on.
    const bool shear = ao.ConsiderBeamShearDeformation != 0 && !IsTruss(m);
    AddUnits(h, m);
    h.Int(ao.ModelType);
    h.Bool(m.VerticalAxis != 0);
    h.Bool(factors);
    // An option is written only if the model has elements it acts on: switching shear deformation
    // in a model without beams changes nothing.
    if (!m.Beams.empty())
        h.Bool(shear);
    if (HasShells(m)) {
        h.Bool(ao.UseThinPlate != 0);
        h.Bool(ao.UseCompatibleModes != 0);
        h.Setting(m.DataOptions.FictitiousOzFactor);
    }

    // Coordinates go in bit by bit, so even the smallest move of a node counts.
    h.Count(m.Nodes.size());
    for (const pqNd& n : m.Nodes) {
        h.Int(n.Id);
        h.Real(n.x);
        h.Real(n.y);
        h.Real(n.z);
    }
    // Properties are referred to by their place in the list, not by their number; one that no
    // element refers to is read by no run. The weight density weighs only with a self weight.
    const Used used(m);
    // Whether there is a self weight is not written here. Both runs that use this part add the
    // multiplier themselves, AddStaticOnly through AddLoads and AddFrequencyOnly by its size.
    const bool weighs = Weighs(m);
    h.Count(m.Materials.size());
    for (std::size_t i = 0; i < m.Materials.size(); ++i) {
        // The flag holds the place of an unused property: with the second of three materials
        // unused, the words are true and its values, false, true and its values. Editing the
        // second one's values then changes nothing, while adding or removing a material changes
        // the count.
        h.Bool(used.Material(i));
        if (!used.Material(i))
            continue;
        const pqMat& mt = m.Materials[i];
        h.Real(mt.E);
        h.Real(mt.Poisson);
        if (weighs)
            h.Real(mt.Density);
    }
    h.Count(m.Sections.size());
    for (std::size_t i = 0; i < m.Sections.size(); ++i) {
        h.Bool(used.Section(i));
        if (!used.Section(i))
            continue;
        const pqSect& s = m.Sections[i];
        h.Real(s.A);
        h.Real(s.Ix);
        h.Real(s.Iy);
        h.Real(s.J);
        // Follows the same flag as the beams' shear factors further down, so that areas and
        // factors come and go together.
        if (shear) {
            h.Real(s.Ax);
            h.Real(s.Ay);
        }
    }
    h.Count(m.Thicknesses.size());
    for (std::size_t i = 0; i < m.Thicknesses.size(); ++i) {
        h.Bool(used.Thickness(i));
        if (used.Thickness(i))
            h.Real(m.Thicknesses[i].fThick);
    }

    h.Count(m.Beams.size());
    // Inactive beams are written in full as well, although they mark no property as used. Mat and
    // Sect are positions in the lists above, which is why those lists keep a flag for every place.
    for (const pqBm& b : m.Beams) {
        h.Int(b.Id);
        h.Ints(b.Nodes);
        h.Int(b.Mat);
        h.Int(b.Sect);
        h.Real(b.Beta);
        h.Bool(b.Inactive != 0);
        if (weighs)
            h.Bool(b.SelfWeightExcluded != 0);
        if (factors) {
            // The shear areas' factors count only where the shear areas do.
            for (int k = 0; k < BM_STIFFNESS_FACTOR_COUNT; ++k)
                if (shear || (k != BM_F_AY && k != BM_F_AZ))
                    h.Real(b.StiffnessFactors[k]);
            h.Real(b.CrackingFactor);
        }
    }
    AddShells(h, m.Shell3s, factors, weighs);
    AddShells(h, m.Shell4s, factors, weighs);
    h.Count(m.Bricks.size());
    for (const pqBrick& b : m.Bricks) {
        h.Int(b.Id);
        h.Ints(b.Nodes);
        h.Int(b.Mat);
        h.Bool(b.Inactive != 0);
        if (weighs)
            h.Bool(b.SelfWeightExcluded != 0);
    }

    // A truss model's members are pinned at both ends whatever their releases say.
    if (!IsTruss(m)) {
        // The model type was written above, so leaving out the whole list, count included, cannot
        // make a truss look like another model.
        h.Count(m.Releases.size());
        for (const pqRels& r : m.Releases) {
            h.Int(r.Id);
            h.Code(r.StartRelease, 6);
            h.Code(r.EndRelease, 6);
        }
    }
    h.Count(m.Supports.size());
    // Only which directions are held belongs to the stiffness; the displacements prescribed there
    // come in AddSettlements.
    for (const pqSupt& s : m.Supports) {
        h.Int(s.Id);
        h.Code(s.Restraint, 6);
    }
    h.Count(m.NodalSprings.size());
    // Only the stiffnesses, as both runs read them. One-way behaviour matters to the static run
    // alone and is added in AddStaticOnly.
    for (const pqSpring& s : m.NodalSprings) {
        h.Int(s.Id);
        h.Reals(s.K);
    }
    h.Count(m.CoupledSprings.size());
    for (const pqCoupledSpring& s : m.CoupledSprings) {
        h.Int(s.Id);
        h.Reals(s.K);
    }
    AddDistributedSprings(h, m.LineSprings);
    AddDistributedSprings(h, m.Shell3Springs);
    AddDistributedSprings(h, m.Shell4Springs);
    // The tolerance decides which nodes a plane diaphragm ties.
    if (ao.ConsiderRigidDiaphragms != 0 && !m.Diaphragms.empty()) {
        // With the option off or the list empty, neither the tolerance nor the list is written, so
        // changing the tolerance leaves such a model's stiffness part as it was.
        h.Setting(m.DataOptions.ModelTolerance);
        h.Count(m.Diaphragms.size());
        for (const pqDiaphragm& d : m.Diaphragms) {
            h.Int(d.Id);
            h.Int(d.Type);
            h.Ints(d.Nodes);
        }
    }
    h.Count(m.MultiDofConstraints.size());
    for (const pqMultiDofConstraint& c : m.MultiDofConstraints) {
        h.Int(c.Id);
        h.Ints(c.Nodes);
        h.Ints(c.Dofs);
        h.Reals(c.Values);
    }
}

template <class List>
void AddThermalLoads(InputHash& h, const List& loads)
{
    h.Count(loads.size());
    for (const pqThermalLoad& l : loads) {
        h.Int(l.Id);
        h.Real(l.Temperature);
    }
}

void AddSurfaceLoads(InputHash& h, const IdSortedRecordVector<pqShellLoad>& loads)
{
    h.Count(loads.size());
    for (const pqShellLoad& l : loads) {
        h.Int(l.Id);
        h.Int(l.CoordSystem);
        h.Int(l.Direction);
        h.Real(l.Value);
    }
}

void AddCaseLoads(InputHash& h, const pqCaseLoad& c)
{
    // Every list writes its count even when empty. A load moved from the 3-node to the 4-node
    // shells thus changes the words from 1, load, 0 to 0, 1, load.
    h.Count(c.NodalLoads.size());
    for (const pqNdLoad& l : c.NodalLoads) {
        h.Int(l.Id);
        h.Int(l.Direction);
        h.Real(l.Value);
    }
    h.Count(c.PointLoads.size());
    for (const pqPtLoad& l : c.PointLoads) {
        h.Int(l.Id);
        h.Int(l.CoordSystem);
        // Reduced to relative or not, so all other values of the field count as the same.
        h.Bool(l.DistanceType == DISTANCE_RELATIVE);
        h.Int(l.Direction);
        h.Real(l.Distance);
        h.Real(l.Value);
    }
    h.Count(c.LineLoads.size());
    for (const pqLnLoad& l : c.LineLoads) {
        h.Int(l.Id);
        h.Int(l.CoordSystem);
        h.Bool(l.DistanceType == DISTANCE_RELATIVE);
        h.Int(l.Direction);
        h.Reals(l.Distance);
        h.Reals(l.Value);
    }
    AddThermalLoads(h, c.MemberThermalLoads);
    AddThermalLoads(h, c.Shell4ThermalLoads);
    AddThermalLoads(h, c.BrickThermalLoads);
    AddSurfaceLoads(h, c.Shell3Loads);
    AddSurfaceLoads(h, c.Shell4Loads);
    h.Count(c.AreaLoads.size());
    // An area load is told by its nodes; no id is written for it.
    for (const pqAreaload& l : c.AreaLoads) {
        h.Ints(l.Nodes);
        h.Int(l.CoordSystem);
        h.Int(l.Direction);
        h.Int(l.Distribution);
        h.Real(l.Value);
    }
}

// The case a combination's term names: the first of that label, as the run finds it; -1 for none.
int CaseNamed(const CpqStruct& m, const std::string& label)
{
    // With the labels D, L, D, the name D gives 0, L gives 1 and W gives -1. The second D is never
    // found by name.
    for (std::size_t k = 0; k < m.LoadCases.size(); ++k)
        if (m.LoadCases[k].Label == label)
            return static_cast<int>(k);
    return -1;
}

// The loads of every case and the self weight, with the tolerance when area loads are turned
// into member loads by it; the cases are told by their place, not by their names.
void AddLoads(InputHash& h, const CpqStruct& m)
{
    if (HasAreaLoads(m))
        h.Setting(m.DataOptions.ModelTolerance);
    h.Count(m.LoadCases.size());
    // The list of cases leads. A case with no entry in CaseLoads is written as one with no loads,
    // so a missing entry and an empty one give the same words, and entries past the last case are
    // left out.
    for (std::size_t c = 0; c < m.LoadCases.size(); ++c) {
        static const pqCaseLoad none;
        AddCaseLoads(h, c < m.CaseLoads.size() ? m.CaseLoads[c] : none);
    }
    const pqGravitySettings& g = m.GravitySettings;
    // The multiplier is written even when it is zero; the case and direction only when there is a
    // weight to apply.
    h.Setting(g.Multiplier);
    if (g.Multiplier != 0) {
        h.Int(g.LoadCase);
        h.Int(g.Direction);
    }
}

// The prescribed displacements of the directions a support holds (the others move freely).
void AddSettlements(InputHash& h, const CpqStruct& m)
{
    // Which direction a value belongs to is not written here, since the restraint codes are
    // already in the stiffness part that goes before. A support coded 110000 adds two values.
    h.Count(m.Supports.size());
    for (const pqSupt& s : m.Supports)
        for (int d = 0; d < 6; ++d)
            if (s.Restraint[d] == '1')
                h.Real(s.Displacement[d]);
}

void AddCombinationTerms(InputHash& h, const CpqStruct& m, const pqLoadComb& c)
{
    h.Count(c.Terms.size());
    for (const pqLoadCombTerm& t : c.Terms) {
        // The place stands in for the name, so renaming a case together with its terms changes
        // nothing, while a term that comes to mean another case does. Unknown names all give -1.
        h.Int(CaseNamed(m, t.Name));
        h.Setting(t.Factor);
    }
}

// Whether the static run iterates: members or springs that act one way, or P-Delta.
bool Iterates(const CpqStruct& m)
{
    // n is the number of directions that count: 6 for nodal springs, 3 for line and surface
    // springs. Entries past n are not looked at.
    auto oneWay = [](const pqSpring& s, int n) {
        return std::any_of(s.Nonlinear, s.Nonlinear + n, [](char c) { return c != SPRING_LINEAR; });
    };
    auto anyOneWay = [&](const IdSortedRecordVector<pqSpring>& list, int n) {
        return std::any_of(list.begin(), list.end(), [&](const pqSpring& s) { return oneWay(s, n); });
    };
    // P-Delta needs both an iteration limit above zero and a combination that asks for it; either
    // one alone does not make the run iterate.
    if (m.AnalysisOptions.MaximumPDeltaIterations > 0
        && std::any_of(m.LoadCombinations.begin(), m.LoadCombinations.end(),
                       [](const pqLoadComb& c) { return c.PDelta != 0; }))
        return true;
    // Looks at all beams, the inactive ones included.
    return std::any_of(m.Beams.begin(), m.Beams.end(), [](const pqBm& b) { return b.Nonlinear != NONLINEAR_NONE; })
           || anyOneWay(m.NodalSprings, 6) || anyOneWay(m.LineSprings, 3) || anyOneWay(m.Shell3Springs, 3)
           || anyOneWay(m.Shell4Springs, 3);
}

void AddStaticOnly(InputHash& h, const CpqStruct& m, const pqResultStamps& stamps)
{
    const pqAnalysisOptions& ao = m.AnalysisOptions;
    const Used used(m);
    // Thermal expansion counts where there are temperatures.
    const bool thermal = std::any_of(m.CaseLoads.begin(), m.CaseLoads.end(), [](const pqCaseLoad& c) {
        return !c.MemberThermalLoads.empty() || !c.Shell4ThermalLoads.empty() || !c.BrickThermalLoads.empty();
    });
    h.Count(m.Materials.size());
    // The test for temperatures stands in the loop's condition, so without any thermal load no
    // expansion value is written and editing one changes nothing.
    for (std::size_t i = 0; thermal && i < m.Materials.size(); ++i)
        if (used.Material(i))
            h.Real(m.Materials[i].Alpha);
    h.Count(m.Beams.size());
    for (const pqBm& b : m.Beams)
        h.Int(b.Nonlinear);
    AddSettlements(h, m);
    // Written in the same order as the springs' stiffnesses in AddStiffness, where their ids are,
    // so the ids are not repeated.
    auto behaviours = [&](const IdSortedRecordVector<pqSpring>& springs, int n) {
        h.Count(springs.size());
        for (const pqSpring& s : springs)
            h.Code(s.Nonlinear, n);
    };
    behaviours(m.NodalSprings, 6);
    behaviours(m.LineSprings, 3);
    behaviours(m.Shell3Springs, 3);
    behaviours(m.Shell4Springs, 3);
    // Clamped before hashing, so that 0 and 1 segments count as the same input, and so do all
    // numbers from the maximum up.
    if (!m.Beams.empty())
        h.Int(std::clamp(ao.NumberOfSegmentsForBeamOutput, 1u, kMaxMemberOutputSegments));
    // The averaging mode concerns shells and bricks only; a model of beams alone ignores it.
    if (HasShells(m) || !m.Bricks.empty())
        h.Bool(ao.AverageStressMode != 0);
    const bool iterates = Iterates(m);
    h.Bool(iterates);
    // A linear run reads neither limit nor tolerance, so changing them must not make its results
    // look out of date.
    if (iterates) {
        h.Int(ao.MaximumPDeltaIterations);
        // Zero or less stands for 0.1, so a tolerance of 0, of -1 and of 0.1 all give the same
        // words.
        h.Setting(ao.PDeltaToleranceInPercentage > 0 ? ao.PDeltaToleranceInPercentage : 0.1);
    }
    AddLoads(h, m);
    h.Count(m.LoadCombinations.size());
    for (const pqLoadComb& c : m.LoadCombinations) {
        AddCombinationTerms(h, m, c);
        // The flag as it takes effect: with an iteration limit of 0 a combination that asks for
        // P-Delta is written as one that does not.
        h.Bool(c.PDelta != 0 && ao.MaximumPDeltaIterations > 0);
    }
    // A combination with a spectrum part adds the spectrum results there are, by its factor.
    if (stamps.Spectrum && m.HasResponseSpectrumLoadCombination()) {
        // The stamp stands for all that the spectrum run read. Without one, or with no spectrum
        // combination, the factors are left out too.
        h.Print(*stamps.Spectrum);
        for (const pqLoadComb& c : m.LoadCombinations)
            h.Setting(c.RsFactor);
    }
}

void AddFrequencyOnly(InputHash& h, const CpqStruct& m)
{
    const pqFrequencyOptions& fo = m.FrequencyOptions;
    // The sign is dropped, as 1 and -1 weigh the same mass; it is written further down, where
    // loads turned into mass make it count.
    h.Setting(std::abs(m.GravitySettings.Multiplier));
    h.Count(m.Masses.size());
    for (const pqNdLoad& r : m.Masses) {
        h.Int(r.Id);
        h.Int(r.Direction);
        h.Real(r.Value);
    }
    h.Int(fo.EigenNumber);
    // Zero or less stands for 1e-6, as with the P-Delta tolerance above.
    h.Setting(fo.EigenTolerance > 0 ? fo.EigenTolerance : 1e-6);
    h.Int(fo.MaximumSubspaceIterations);
    h.Int(fo.IterationVectors);
    h.Bool(fo.ConvertLoadToMass != 0);
    if (fo.ConvertLoadToMass != 0) {
        // The mass combination's loads, with the sense of gravity they are weighed along.
        h.Int(fo.MassCombinationIndex);
        h.Bool(m.GravitySettings.Multiplier > 0);
        // The index counts from 0 and is checked before it is used. With two combinations, -1 and
        // 2 add only their own number and no terms.
        const bool inRange = fo.MassCombinationIndex >= 0
                             && fo.MassCombinationIndex < static_cast<int>(m.LoadCombinations.size());
        if (inRange)
            AddCombinationTerms(h, m, m.LoadCombinations[static_cast<std::size_t>(fo.MassCombinationIndex)]);
        // All the cases go in, not only those the mass combination names, so a load edited in any
        // case changes the fingerprint once loads are turned into mass.
        AddLoads(h, m);
        // Written again without a condition, because AddLoads gives the direction only when the
        // multiplier is not zero.
        h.Int(m.GravitySettings.Direction);
        AddSettlements(h, m);
    }
}

void AddSpectrum(InputHash& h, const CpqStruct& m, const pqResultStamps& stamps)
{
    const pqResponseSpectrumSettings& rs = m.ResponseSpectrumSettings;
    // The stamp stands in for the stiffness and masses: a changed model reaches this family only
    // once the frequency run's stamp has changed.
    h.Stamp(stamps.Frequency);
    const double factors[3] = {rs.Setting4, rs.Setting5, rs.Setting6};
    for (int d = 0; d < 3; ++d) {
        // The factor goes in before the skip, so a direction switched off still leaves its zero.
        // With factors 1, 0 and 0.3 the first and third curves are written, and the second can be
        // edited freely.
        h.Setting(factors[d]);
        if (factors[d] == 0)
            continue;
        h.Count(rs.Spectra[d].Points.size());
        for (const auto& [period, acceleration] : rs.Spectra[d].Points) {
            h.Setting(period);
            h.Setting(acceleration);
        }
    }
    h.Setting(rs.DampingRatio);
    h.Int(rs.ModalCombination);
    h.Bool(rs.bUseDominantModeForSignage != 0);
}

// What the concrete design designs, and the criteria, sections and materials it reads for them.
struct ConcreteDesigned {
    explicit ConcreteDesigned(const CpqStruct& m)
        : Beams(m.BeamRcCriteria.size()), Columns(m.ColumnRcCriteria.size()), Plates(m.PlateRcCriteria.size()),
          Sections(m.Sections.size()), Materials(m.Materials.size())
    {
        // The lists are sized first, then marked from the members that are neither inactive nor
        // excluded.
        for (const pqBm& b : m.Beams) {
            if (b.Inactive || b.RcExcluded)
                continue;
            // B in either case makes a beam; every other letter makes a column. RcCrit is
            // therefore a position in one of two lists, chosen by this test, and AddConcreteDesign
            // has to use the same one.
            const bool beam = pqAsciiUpper(b.RcDesignType) == 'B';
            (beam ? Beams : Columns).Mark(b.RcCrit);
            AnyColumn = AnyColumn || !beam;
            Sections.Mark(b.Sect);
            Materials.Mark(b.Mat);
        }
        for (const pqShell4& s : m.Shell4s)
            if (!s.Inactive && !s.RcExcluded) {
                Plates.Mark(s.PlateRcCrit);
                Materials.Mark(s.Mat);
            }
    }
    Marks Beams, Columns, Plates, Sections, Materials;
    bool AnyColumn = false;
};

void AddConcreteDesign(InputHash& h, const CpqStruct& m, const pqResultStamps& stamps)
{
    const pqConcreteDesignOptions& o = m.ConcreteDesignOptions;
    const ConcreteDesigned designed(m);
    // The design works on the static run's results, so its stamp stands for geometry, loads and
    // stiffness. Only what the design reads besides them follows.
    h.Stamp(stamps.Static);
    AddUnits(h, m);
    h.Int(o.DesignCode);
    h.Int(o.RebarDatabaseIndex);
    h.Bool(o.ExcludeDisplacedConcrete != 0);
    h.Bool(o.DesignTorsion != 0);
    h.Setting(o.LightweightFactorOrDefault());
    // What only columns read.
    h.Bool(designed.AnyColumn);
    // A model whose designed members are all beams ignores these, and the sustained factors below
    // as well.
    if (designed.AnyColumn) {
        h.Int(o.NeutralAxisStepsOrDefault());
        h.Int(o.BiaxialAngleStepsOrDefault());
        h.Setting(o.ColumnMinRatioOrDefault());
        h.Setting(o.ColumnMaxRatioOrDefault());
    }
    h.Count(m.LoadCombinations.size());
    for (const pqLoadComb& c : m.LoadCombinations) {
        h.Bool(c.ConcreteDesign != 0);
        if (designed.AnyColumn)
            h.Setting(c.SustainedFactor);
    }
    h.Count(m.Beams.size());
    for (const pqBm& b : m.Beams) {
        // The same condition as in ConcreteDesigned. The two must stay alike, or a member would be
        // written whose criterion is not marked.
        const bool member = !b.Inactive && !b.RcExcluded;
        h.Bool(member);
        if (member) {
            h.Bool(pqAsciiUpper(b.RcDesignType) == 'B');
            // Follows the beam flag, which tells which of the two criteria lists the position is
            // in.
            h.Int(b.RcCrit);
        }
    }
    h.Count(m.Shell4s.size());
    for (const pqShell4& s : m.Shell4s) {
        const bool plate = !s.Inactive && !s.RcExcluded;
        h.Bool(plate);
        if (plate)
            h.Int(s.PlateRcCrit);
    }
    h.Count(m.Sections.size());
    // Unlike AddStiffness, this writes no flag for a section left out: only the count and the
    // marked sections' values go in.
    for (std::size_t i = 0; i < m.Sections.size(); ++i)
        if (designed.Sections[i]) {
            const pqSect& s = m.Sections[i];
            h.Real(s.Width);
            h.Real(s.Depth);
            // Only whether the label is in the pool counts, so a section renamed outside the pool
            // changes nothing.
            h.Bool(m.SteelSectionPool.count(s.Label) != 0);  // a pool section is no concrete section
        }
    h.Count(m.Materials.size());
    for (std::size_t i = 0; i < m.Materials.size(); ++i)
        if (designed.Materials[i]) {
            const pqMat& mt = m.Materials[i];
            h.Real(mt.fc);
            h.Real(mt.fy);
            h.Real(mt.fys);
        }
    h.Count(m.BeamRcCriteria.size());
    // A criterion no member uses keeps its covers and stirrup legs out, so it can be edited
    // without touching the fingerprint, apart from the bar indexes at the end.
    for (std::size_t i = 0; i < m.BeamRcCriteria.size(); ++i)
        if (designed.Beams[i]) {
            const pqBmRcCrit& c = m.BeamRcCriteria[i];
            h.Real(c.TopCover);
            h.Real(c.BottomCover);
            h.Int(c.StirrupLegs);
            h.Int(c.StirrupBarIndex);
        }
    h.Count(m.ColumnRcCriteria.size());
    for (std::size_t i = 0; i < m.ColumnRcCriteria.size(); ++i)
        if (designed.Columns[i]) {
            const pqColRcCrit& c = m.ColumnRcCriteria[i];
            h.Ints(c.Sway);
            h.Reals(c.Lu);
            h.Reals(c.K);
            h.Reals(c.Cm);
            h.Real(c.Cover);
            h.Int(c.StirrupLegs);
            h.Int(c.StirrupBarIndex);
            h.Int(c.BarLayout);
            h.Int(c.ColBarStartIndex);
            h.Int(c.ColBarEndIndex);
            h.Int(c.Confinement);
        }
    h.Count(m.PlateRcCriteria.size());
    for (std::size_t i = 0; i < m.PlateRcCriteria.size(); ++i)
        if (designed.Plates[i]) {
            const pqPlateRcCrit& c = m.PlateRcCriteria[i];
            h.Real(c.CoverXBottom);
            h.Real(c.CoverYBottom);
            h.Real(c.CoverXTop);
            h.Real(c.CoverYTop);
        }
    // Every criterion's bar indexes are checked against the rebar database before the design.
    for (const pqBmRcCrit& c : m.BeamRcCriteria)
        h.Int(c.StirrupBarIndex);
    // The criteria in use have their indexes written a second time here, which does no harm; the
    // loops cover the unused ones as well.
    for (const pqColRcCrit& c : m.ColumnRcCriteria) {
        h.Int(c.StirrupBarIndex);
        h.Int(c.ColBarStartIndex);
        h.Int(c.ColBarEndIndex);
    }
}

void AddSteelDesign(InputHash& h, const CpqStruct& m, const pqResultStamps& stamps)
{
    const pqSteelDesignOptions& o = m.SteelDesignOptions;
    h.Stamp(stamps.Static);
    AddUnits(h, m);
    h.Int(o.DesignCode);
    h.Bool(o.DirectAnalysis());
    h.Bool(o.ApplyB1());
    h.Setting(o.AllowedRatio());
    h.Bool(o.ChooseFromPool());
    // The number kept is read only when sections are chosen from the pool; the pool itself is
    // added at the end under the same condition.
    if (o.ChooseFromPool())
        h.Int(o.PoolSectionsKept());
    h.Setting(o.TotalDeflectionLimit());
    h.Setting(o.LiveDeflectionLimit());
    h.Count(m.LoadCombinations.size());
    for (const pqLoadComb& c : m.LoadCombinations) {
        h.Bool(c.SteelDesign != 0);
        h.Bool(c.TotalDeflectionCheck != 0);
        h.Bool(c.LiveDeflectionCheck != 0);
    }
    // A member's criteria by position; one that names none takes the first.
    Marks criteria(m.SteelCriteria.size()), sections(m.Sections.size()), materials(m.Materials.size());
    h.Count(m.Beams.size());
    for (const pqBm& b : m.Beams) {
        const bool designed = !b.Inactive && !b.SteelExcluded;
        h.Bool(designed);
        if (!designed)
            continue;
        // The position is settled before it is hashed: with three criteria, 0, -2 and 5 all become
        // 1, the same as a member that names the first. With no criteria at all it is still 1, and
        // Mark ignores it.
        const int32_t crit = b.SteelCrit >= 1 && b.SteelCrit <= static_cast<int32_t>(m.SteelCriteria.size()) ? b.SteelCrit : 1;
        h.Int(crit);
        criteria.Mark(crit);
        sections.Mark(b.Sect);
        materials.Mark(b.Mat);
    }
    // A section is found in the steel table by its name.
    h.Count(m.Sections.size());
    // Sections no designed member uses can be renamed freely. Their dimensions are not written
    // here at all, only the names.
    for (std::size_t i = 0; i < m.Sections.size(); ++i)
        if (sections[i])
            h.Text(m.Sections[i].Label);
    h.Count(m.Materials.size());
    for (std::size_t i = 0; i < m.Materials.size(); ++i)
        if (materials[i]) {
            h.Real(m.Materials[i].fy);
            h.Real(m.Materials[i].fys);
        }
    h.Count(m.SteelCriteria.size());
    // Must come after the loop over the members, which sets the marks read here.
    for (std::size_t i = 0; i < m.SteelCriteria.size(); ++i)
        if (criteria[i]) {
            const pqSteelCrit& c = m.SteelCriteria[i];
            h.Ints(c.Sway);
            h.Real(c.Lb);
            h.Real(c.Cb);
            h.Reals(c.Lu);
            h.Reals(c.K);
            h.Reals(c.Cm);
        }
    if (o.ChooseFromPool()) {
        h.Count(m.SteelSectionPool.size());
        // Both key and name count, so a section renamed under the same key changes the
        // fingerprint.
        for (const auto& [key, name] : m.SteelSectionPool) {
            h.Text(key);
            h.Text(name);
        }
    }
}

}  // namespace

pqModelFingerprint pqAnalysisInput::Of(pqResultFamily family)
{
    const CpqStruct& m = m_model;
    // Worked out on first need and kept, so asking for both static and frequency walks the model's
    // stiffness once. The model must not change between calls on the same object, or the kept part
    // would be stale.
    if ((family == pqResultFamily::Static || family == pqResultFamily::Frequency) && !m_stiffness) {
        InputHash stiffness;
        AddStiffness(stiffness, m);
        m_stiffness = stiffness.Value();
    }
    // Stamps given by the caller take the place of the model's own and are read anew at each call.
    const pqResultStamps& stamps = m_stamps ? *m_stamps : m.ResultStamps;
    InputHash h;
    // The family goes first, so that no two families start from the same words.
    h.Int(static_cast<int>(family));
    switch (family) {
    case pqResultFamily::Frequency:
        h.Print(*m_stiffness);
        AddFrequencyOnly(h, m);
        break;
    case pqResultFamily::Spectrum:
        AddSpectrum(h, m, stamps);
        break;
    case pqResultFamily::Static:
        h.Print(*m_stiffness);
        AddStaticOnly(h, m, stamps);
        break;
    case pqResultFamily::Concrete:
        AddConcreteDesign(h, m, stamps);
        break;
    case pqResultFamily::Steel:
        AddSteelDesign(h, m, stamps);
        break;
    }
    return h.Value();
}

pqModelFingerprint AnalysisInputFingerprint(const CpqStruct& model, pqResultFamily family)
{
    // A new object each time, so nothing is kept from call to call; for several families of one
    // unchanged model, a shared pqAnalysisInput saves repeating the stiffness part.
    return pqAnalysisInput(model).Of(family);
}

pqResultStamps StampsTakingResultsAsTheModels(const CpqStruct& model)
{
    // Works on a copy, so the model's own stamps stay as they are.
    pqResultStamps stamps = model.ResultStamps;
    // The input looks at this same copy, so a stamp filled in below is seen by the families that
    // come later in the loop. The order matters: spectrum reads the frequency stamp, static the
    // spectrum's, and both designs the static one. Stamps already there are kept, and a family
    // without results gets none.
    pqAnalysisInput input(model, &stamps);
    for (const pqResultFamily family : pqResultFamilies)
        if (!stamps[family] && model.HasResults(family))
            stamps[family] = input.Of(family);
    return stamps;
}
