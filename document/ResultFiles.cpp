#include "document/ResultFiles.h"

#include "libs/zelFEM/AnalysisInputFingerprint.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/CpqStructFile.h"
#include "libs/zelTools/pqReadFile.h"
#include "libs/zelTools/pqSafeFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <type_traits>

static_assert(std::endian::native == std::endian::little, "result files are little-endian record images");

namespace {

// ---------------------------------------------------------------------------------- writing

class Writer
{
public:
    explicit Writer(std::ostream& out) : m_out(out) {}
    void Int(int32_t v) { Raw(&v, sizeof v); }
    void Count(size_t n) { Int(static_cast<int32_t>(n)); }
    void Double(double v) { Raw(&v, sizeof v); }
    void Raw(const void* p, size_t n) { m_out.write(static_cast<const char*>(p), static_cast<std::streamsize>(n)); }
    template <class T>
    void Records(const std::vector<T>& list)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        Count(list.size());
        if (!list.empty())
            Raw(list.data(), sizeof(T) * list.size());
    }

private:
    std::ostream& m_out;
};

// The stamp of the input a family was computed from; results made without one (by hand) are
// taken as the model's as it is.
pqModelFingerprint StampOf(const CpqStruct& m, pqResultFamily family)
{
    if (const std::optional<pqModelFingerprint>& stamp = m.ResultStamps[family])
        return *stamp;
    return StampsTakingResultsAsTheModels(m)[family].value_or(AnalysisInputFingerprint(m, family));
}

// After the records, where readers of the records alone do not look: the stamp of the input
// the results were computed from and what a family keeps beyond its records, then the
// supplement's length and a tag, so that a reader finds it from the end of the file. Files of
// the earlier tag carry a mark of whole lines of the model file, which is no stamp: their
// results are taken as unmarked.
constexpr char kSupplementTag[8] = {'T', 'r', 'v', 'I', 'n', 'p', 'u', 't'};
constexpr char kEarlierSupplementTag[8] = {'T', 'r', 'v', 'M', 'o', 'd', 'e', 'l'};
constexpr size_t kSupplementTail = sizeof(uint32_t) + sizeof kSupplementTag;
constexpr size_t kStampBytes = sizeof(pqModelFingerprint::Words);

std::string StampBytes(const std::optional<pqModelFingerprint>& stamp)
{
    const pqModelFingerprint none;
    const pqModelFingerprint& f = stamp ? *stamp : none;
    return std::string(reinterpret_cast<const char*>(f.Words), kStampBytes);
}

// An all-zero stamp stands for none.
std::optional<pqModelFingerprint> StampFrom(const std::string& supplement, size_t at)
{
    if (supplement.size() < at + kStampBytes)
        return std::nullopt;
    pqModelFingerprint f;
    std::memcpy(f.Words, supplement.data() + at, kStampBytes);
    if (f == pqModelFingerprint {})
        return std::nullopt;
    return f;
}

std::string Supplement(const pqModelFingerprint& stamp, const std::string& extra = std::string())
{
    return StampBytes(stamp) + extra;
}

void WriteSupplement(Writer& w, const std::string& supplement)
{
    w.Raw(supplement.data(), supplement.size());
    const uint32_t length = static_cast<uint32_t>(supplement.size());
    w.Raw(&length, sizeof length);
    w.Raw(kSupplementTag, sizeof kSupplementTag);
}

// Opens the temporary file, lets body write, adds the supplement, commits; an empty model
// deletes the file.
template <class Body>
bool WriteResultFile(const std::string& path, const std::string& modelFile, bool nothingToStore, std::string* error,
                     const std::string& supplement, Body body)
{
    // A model named like one of its result files (m.rst) is neither removed nor replaced by it.
    if (pqIsModelItself(path, modelFile, error))
        return false;
    if (nothingToStore) {
        if (pqRemoveFileIfPresent(path))
            return true;
        if (error)
            *error = "Cannot delete the outdated result file " + path;
        return false;
    }
    pqSafeFile file;
    if (!file.Open(path, true, modelFile)) {
        if (error)
            *error = file.Error();
        return false;
    }
    Writer w(file.Stream());
    body(w);
    WriteSupplement(w, supplement);
    if (!file.Commit()) {
        if (error)
            *error = file.Error();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------- reading

bool Finite(double v)
{
    return std::isfinite(v);
}

// The value arrays of a result record; NaN in a result would pass every later comparison.
template <class T>
bool FiniteValues(const T& r)
{
    auto all = [](const auto& values) {
        for (const auto& v : values) {
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(v)>, double>) {
                if (!std::isfinite(v))
                    return false;
            }
        }
        return true;
    };
    bool ok = true;
    if constexpr (requires { r.Values; })
        ok = ok && all(r.Values);
    if constexpr (requires { r.Forces; })
        ok = ok && all(r.Forces);
    return ok;
}


class Reader
{
public:
    // What is not a regular file (a pipe would block the open) is no result file.
    explicit Reader(const std::string& path) : m_file(path), m_in(m_file.Stream())
    {
        if (m_file.IsOpen()) {
            m_size = m_file.Size();
            TakeSupplement();
            m_in.seekg(0);
        }
    }
    bool IsOpen() const { return m_file.IsOpen() && static_cast<bool>(m_in); }
    bool Exists() const { return m_file.IsOpen(); }
    // The supplement after the records (empty in a file written before there was one, or with
    // the earlier tag), which the records' reading does not see.
    const std::string& Supplement() const { return m_supplement; }
    uint64_t Remaining() { return m_size - m_pos; }

    bool Raw(void* p, size_t n)
    {
        if (n > Remaining())
            return false;
        try {
            m_in.read(static_cast<char*>(p), static_cast<std::streamsize>(n));
        } catch (const std::ios_base::failure&) {
            return false; // a device error: the file is as unreadable as a short one
        }
        if (!m_in)
            return false;
        m_pos += n;
        return true;
    }
    bool Skip(size_t n)
    {
        if (n > Remaining())
            return false;
        m_in.seekg(static_cast<std::streamoff>(n), std::ios::cur);
        m_pos += n;
        return static_cast<bool>(m_in);
    }
    bool Int(int32_t& v) { return Raw(&v, sizeof v); }
    bool Double(double& v) { return Raw(&v, sizeof v) && Finite(v); }
    // Raw doubles, which must be finite.
    template <std::size_t N>
    bool Doubles(double (&v)[N]) { return Raw(v, sizeof v) && std::all_of(v, v + N, Finite); }
    // The whole file read: a file with data after its last record is a damaged or doubled one.
    bool AtEnd() { return Remaining() == 0; }
    // A count of items of itemBytes each that the rest of the file can hold.
    bool Count(int32_t& n, size_t itemBytes)
    {
        if (!Int(n) || n < 0)
            return false;
        return itemBytes == 0 || static_cast<uint64_t>(n) * itemBytes <= Remaining();
    }
    // A count that the format lets a short file read as 0.
    int32_t CountOrZero()
    {
        int32_t n = 0;
        if (Remaining() < sizeof n)
            return 0;
        Int(n);
        return n;
    }
    template <class T>
    bool Records(std::vector<T>& list, int32_t n)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        if (n < 0 || static_cast<uint64_t>(n) * sizeof(T) > Remaining())
            return false;
        list.assign(static_cast<size_t>(n), T{});
        if (n != 0 && !Raw(list.data(), sizeof(T) * static_cast<size_t>(n)))
            return false;
        return std::all_of(list.begin(), list.end(), [](const T& record) { return FiniteValues(record); });
    }
    template <class T>
    bool CountedRecords(std::vector<T>& list)
    {
        int32_t n = 0;
        return Count(n, sizeof(T)) && Records(list, n);
    }

private:
    void TakeSupplement()
    {
        char tail[kSupplementTail];
        if (m_size < sizeof tail + sizeof(pqModelFingerprint::Words))
            return;
        m_in.seekg(static_cast<std::streamoff>(m_size - sizeof tail));
        if (!m_in.read(tail, sizeof tail)) {
            m_in.clear();
            return;
        }
        const bool current = std::memcmp(tail + sizeof(uint32_t), kSupplementTag, sizeof kSupplementTag) == 0;
        if (!current && std::memcmp(tail + sizeof(uint32_t), kEarlierSupplementTag, sizeof kEarlierSupplementTag) != 0)
            return;
        uint32_t length = 0;
        std::memcpy(&length, tail, sizeof length);
        if (length < sizeof(pqModelFingerprint::Words) || length > m_size - sizeof tail)
            return;
        std::string supplement(length, '\0');
        m_in.seekg(static_cast<std::streamoff>(m_size - sizeof tail - length));
        if (!m_in.read(supplement.data(), length)) {
            m_in.clear();
            return;
        }
        if (current)
            m_supplement = std::move(supplement);
        m_size -= sizeof tail + length;
    }

    pqInputFile m_file;
    std::istream& m_in;
    uint64_t m_size = 0;
    uint64_t m_pos = 0;
    std::string m_supplement;
};

bool Fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

// A list whose count the model fixes: the count read must match before the records are read.
template <class T>
bool MatchedList(Reader& r, std::vector<T>& list, size_t expected)
{
    int32_t n = r.CountOrZero();
    if (n < 0 || static_cast<size_t>(n) != expected)
        return false;
    return r.Records(list, n);
}

// A list of one result per model record, in the model's order.
template <class T, class Model>
bool MatchedIds(Reader& r, std::vector<T>& list, const Model& model)
{
    if (!MatchedList(r, list, model.size()))
        return false;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Id != model[i].Id)
            return false;
    return true;
}

// One combination's block, as the static results and the modal combination store it.
void WriteCombination(Writer& w, const pqCombResult& c)
{
    w.Records(c.NodalDisplacements);
    w.Records(c.SupportReactions);
    w.Records(c.ConstraintForces);
    w.Records(c.NodalSpringReactions);
    w.Records(c.CoupledSpringReactions);
    w.Records(c.LineSpringReactions);
    w.Records(c.Shell3SpringReactions);
    w.Records(c.Shell4SpringReactions);
    w.Records(c.Shell3Stresses);
    w.Records(c.Shell4Stresses);
    w.Records(c.BrickStresses);
    w.Records(c.MemberEndForces);
    w.Records(c.MemberEndValues);
    w.Count(c.MemberForces.size());
    for (const pqBmVMD& g : c.MemberForces) {
        w.Int(g.Id);
        w.Records(g.Stations);
    }
}

bool ReadCombination(Reader& r, pqCombResult& c, const CpqStruct& m, double version)
{
    bool ok = MatchedIds(r, c.NodalDisplacements, m.Nodes) && MatchedIds(r, c.SupportReactions, m.Supports)
              && (version < 1305 || MatchedIds(r, c.ConstraintForces, m.MultiDofConstraints))
              && MatchedIds(r, c.NodalSpringReactions, m.NodalSprings)
              && (version < 1530 || MatchedIds(r, c.CoupledSpringReactions, m.CoupledSprings))
              && MatchedIds(r, c.LineSpringReactions, m.LineSprings)
              && MatchedIds(r, c.Shell3SpringReactions, m.Shell3Springs)
              && MatchedIds(r, c.Shell4SpringReactions, m.Shell4Springs) && MatchedIds(r, c.Shell3Stresses, m.Shell3s)
              && MatchedIds(r, c.Shell4Stresses, m.Shell4s) && MatchedIds(r, c.BrickStresses, m.Bricks);
    if (!ok)
        return false;
    int32_t k = r.CountOrZero();
    if (k < 0 || static_cast<size_t>(k) > m.Beams.size() || !r.Records(c.MemberEndForces, k))
        return false;
    if (!MatchedIds(r, c.MemberEndValues, m.Beams))
        return false;
    int32_t groups = r.CountOrZero();
    if (groups < 0 || static_cast<size_t>(groups) != m.Beams.size())
        return false;
    c.MemberForces.resize(static_cast<size_t>(groups));
    for (size_t i = 0; i < c.MemberForces.size(); ++i) {
        pqBmVMD& g = c.MemberForces[i];
        int32_t stations = 0;
        if (!r.Int(g.Id) || g.Id != m.Beams[i].Id || !r.Count(stations, sizeof(pqVMD))
            || !r.Records(g.Stations, stations))
            return false;
    }
    return true;
}

}  // namespace

// ------------------------------------------------------------------------------------ .rst

bool WriteStaticResults(const CpqStruct& m, const std::string& path, std::string* error)
{
    return WriteStaticResults(m, path, error, std::string());
}

bool WriteStaticResults(const CpqStruct& m, const std::string& path, std::string* error, const std::string& modelFile)
{
    const pqModelFingerprint fingerprint = StampOf(m, pqResultFamily::Static);
    bool nothing = m.CombinationResults.empty() || m.CombinationResults.front().NodalDisplacements.empty();
    return WriteResultFile(path, modelFile, nothing, error, Supplement(fingerprint), [&](Writer& w) {
        w.Count(m.CombinationResults.size());
        for (const pqCombResult& c : m.CombinationResults)
            WriteCombination(w, c);
    });
}

bool ReadStaticResults(CpqStruct& m, const std::string& path, double version, std::string* error)
{
    Reader r(path);
    if (!r.IsOpen())
        return Fail(error, "Cannot open " + path);
    const std::string mismatch = "The static results in " + path + " do not match the model";
    int32_t n = r.CountOrZero();
    if (n < 0 || static_cast<size_t>(n) != m.LoadCombinations.size())
        return Fail(error, mismatch);
    std::vector<pqCombResult> results(static_cast<size_t>(n));
    for (pqCombResult& c : results)
        if (!ReadCombination(r, c, m, version))
            return Fail(error, mismatch);
    if (!r.AtEnd())
        return Fail(error, mismatch);
    m.CombinationResults = std::move(results);
    m.CalcRcBeamEnvelop();
    m.CalcRcWoodArmerMoment();
    return true;
}

// ------------------------------------------------------------------------------------ .dyn

namespace {

// The effective mass ratios of the modes, which the frequency run finds and the modes alone do
// not give back: int32 count (the number of modes, or 0 when not every mode has them), then
// three doubles per mode.
std::string MassRatios(const CpqStruct& m)
{
    const bool known = std::all_of(m.EigenResults.begin(), m.EigenResults.end(),
                                   [](const pqEigenResult& e) { return e.MassRatioKnown; });
    const int32_t count = known ? static_cast<int32_t>(m.EigenResults.size()) : 0;
    std::string s(reinterpret_cast<const char*>(&count), sizeof count);
    for (int32_t i = 0; i < count; ++i)
        s.append(reinterpret_cast<const char*>(m.EigenResults[static_cast<size_t>(i)].MassRatio),
                 sizeof(pqEigenResult::MassRatio));
    return s;
}

// The mass ratios of a supplement given to the modes read; they stay unknown when the
// supplement has none for this many modes.
void TakeMassRatios(const std::string& supplement, std::vector<pqEigenResult>& modes)
{
    const size_t start = 2 * kStampBytes;
    int32_t count = 0;
    if (supplement.size() < start + sizeof count)
        return;
    std::memcpy(&count, supplement.data() + start, sizeof count);
    const size_t each = sizeof(pqEigenResult::MassRatio);
    if (count <= 0 || static_cast<size_t>(count) != modes.size() ||
        supplement.size() != start + sizeof count + modes.size() * each)
        return;
    std::vector<double> ratios(3 * modes.size());
    std::memcpy(ratios.data(), supplement.data() + start + sizeof count, modes.size() * each);
    if (!std::all_of(ratios.begin(), ratios.end(), Finite))
        return;
    for (size_t i = 0; i < modes.size(); ++i) {
        std::copy_n(ratios.begin() + static_cast<std::ptrdiff_t>(3 * i), 3, modes[i].MassRatio);
        modes[i].MassRatioKnown = true;
    }
}

}  // namespace

bool WriteFrequencyResults(const CpqStruct& m, const std::string& path, std::string* error)
{
    return WriteFrequencyResults(m, path, error, std::string());
}

bool WriteFrequencyResults(const CpqStruct& m, const std::string& path, std::string* error, const std::string& modelFile)
{
    const pqModelFingerprint fingerprint = StampOf(m, pqResultFamily::Frequency);
    // The spectrum's own stamp follows the modes': it may be gone while the modes stand.
    const std::optional<pqModelFingerprint> spectrum =
        m.ResponseSpectrumResults.empty() ? std::nullopt : std::optional(StampOf(m, pqResultFamily::Spectrum));
    return WriteResultFile(path, modelFile, m.EigenResults.empty(), error,
                           Supplement(fingerprint, StampBytes(spectrum) + MassRatios(m)),
                           [&](Writer& w) {
        w.Count(m.EigenResults.size());
        for (const pqEigenResult& e : m.EigenResults) {
            w.Double(e.Eigenvalue);
            w.Double(e.Error);
            w.Records(e.ModeShape);
        }
        w.Count(m.ResponseSpectrumResults.size());
        for (const pqResponseSpectrumResult& s : m.ResponseSpectrumResults) {
            w.Double(s.Eigenvalue);
            w.Raw(s.Participation, sizeof s.Participation);
            w.Count(s.Lists[0].size());
            for (const auto& list : s.Lists) {
                if (!list.empty())
                    w.Raw(list.data(), list.size() * sizeof(pqResult6Val));
            }
        }
        // The modal combination comes from the static run and cannot be made from the modes
        // alone; a file without it (written before it was kept) ends here.
        if (!m.ResponseSpectrumResults.empty() && m.GetResponseSpectrumResults()) {
            w.Raw(m.ResponseSpectrumBaseShear, sizeof m.ResponseSpectrumBaseShear);
            WriteCombination(w, m.ResponseSpectrumCombinedResult);
        }
    });
}

bool ReadFrequencyResults(CpqStruct& m, const std::string& path, double version, std::string* error)
{
    Reader r(path);
    if (!r.IsOpen())
        return Fail(error, "Cannot open " + path);
    const std::string mismatch = "The frequency results in " + path + " do not match the model";
    if (version < 326)
        return true;
    const size_t nodes = m.Nodes.size();
    int32_t count = 0;
    if (!r.Count(count, 2 * sizeof(double) + sizeof(int32_t)))
        return Fail(error, mismatch);
    std::vector<pqEigenResult> eigen(static_cast<size_t>(count));
    for (pqEigenResult& e : eigen)
        if (!r.Double(e.Eigenvalue) || !r.Double(e.Error) || !MatchedList(r, e.ModeShape, nodes))
            return Fail(error, mismatch);
    std::vector<pqResponseSpectrumResult> spectra;
    if (version >= 1117) {
        if (!r.Count(count, sizeof(double) * 4 + sizeof(int32_t)))
            return Fail(error, mismatch);
        spectra.resize(static_cast<size_t>(count));
        for (pqResponseSpectrumResult& s : spectra) {
            int32_t n = 0;
            if (!r.Double(s.Eigenvalue) || !r.Doubles(s.Participation) || !r.Int(n) || n < 0 ||
                static_cast<size_t>(n) != nodes)
                return Fail(error, mismatch);
            for (auto& list : s.Lists)
                if (!r.Records(list, n))
                    return Fail(error, mismatch);
        }
    }
    double baseShear[3] = {};
    pqCombResult combined;
    if (!spectra.empty() && !r.AtEnd()) {
        if (!r.Doubles(baseShear) || !ReadCombination(r, combined, m, version) || combined.NodalDisplacements.empty())
            return Fail(error, mismatch);
    }
    if (!r.AtEnd())
        return Fail(error, mismatch);
    TakeMassRatios(r.Supplement(), eigen);
    m.EigenResults = std::move(eigen);
    if (version >= 1117) {
        m.ResponseSpectrumResults = std::move(spectra);
        m.ResponseSpectrumCombinedResult = std::move(combined);
        std::copy(std::begin(baseShear), std::end(baseShear), m.ResponseSpectrumBaseShear);
    }
    return true;
}

// ------------------------------------------------------------------------------------ .rcd

namespace {

void WriteSection(Writer& w, const pqConcreteSection& s)
{
    w.Int(s.Id);
    w.Raw(s.Name, sizeof s.Name);
    w.Int(s.Shape);
    w.Int(s.Option);
    w.Raw(s.Dimensions, sizeof s.Dimensions);
    w.Raw(s.Ints, sizeof s.Ints);
    w.Int(s.BarCount);
    w.Raw(s.Values, sizeof s.Values);
    w.Raw(&s.Point, sizeof s.Point);
    w.Raw(s.Vector, sizeof s.Vector);
    w.Raw(s.Values2, sizeof s.Values2);
    w.Int(s.Int2);
    w.Raw(&s.Point2, sizeof s.Point2);
    for (const auto& list : s.Lists)
        w.Records(list);
    w.Records(s.Bars);
}

bool ReadSection(Reader& r, pqConcreteSection& s, double version)
{
    bool ok = r.Int(s.Id) && r.Raw(s.Name, sizeof s.Name) && r.Int(s.Shape) &&
              (version < 2022.5 || r.Int(s.Option)) && r.Raw(s.Dimensions, sizeof s.Dimensions) &&
              r.Raw(s.Ints, sizeof s.Ints) && r.Int(s.BarCount) && r.Raw(s.Values, sizeof s.Values) &&
              r.Raw(&s.Point, sizeof s.Point) && r.Raw(s.Vector, sizeof s.Vector) &&
              r.Raw(s.Values2, sizeof s.Values2) && r.Int(s.Int2) && r.Raw(&s.Point2, sizeof s.Point2);
    for (auto& list : s.Lists)
        ok = ok && r.CountedRecords(list);
    return ok && r.CountedRecords(s.Bars);
}

constexpr size_t kPMIntMinBytes = 2 * sizeof(int32_t) + P_M_Int::FixedCount * sizeof(P_M_Point);

bool ReadPMSection(Reader& r, P_M_Sect& s)
{
    for (auto& list : s.Lists) {
        int32_t k = 0;
        if (!r.Count(k, kPMIntMinBytes))
            return false;
        list.resize(static_cast<size_t>(k));
        for (P_M_Int& i : list) {
            int32_t fixed = 0;
            if (!r.Int(fixed) || fixed != P_M_Int::FixedCount || !r.Raw(i.Fixed, sizeof i.Fixed) ||
                !r.CountedRecords(i.Points))
                return false;
        }
    }
    return true;
}

}  // namespace

bool WriteConcreteResults(const CpqStruct& m, const std::string& path, std::string* error)
{
    return WriteConcreteResults(m, path, error, std::string());
}

bool WriteConcreteResults(const CpqStruct& m, const std::string& path, std::string* error, const std::string& modelFile)
{
    const pqModelFingerprint fingerprint = StampOf(m, pqResultFamily::Concrete);
    bool nothing = m.BeamRcResults.empty() && m.ConcreteSections.empty() && m.PMSections.empty() &&
                   m.ColumnRcResults.empty() && m.RcShearResults.empty() && m.PlateRcResults.empty();
    return WriteResultFile(path, modelFile, nothing, error, Supplement(fingerprint), [&](Writer& w) {
        w.Count(m.BeamRcResults.size());
        for (const pqBmRcResult& b : m.BeamRcResults) {
            w.Int(b.Id);
            w.Int(b.Status);
            w.Raw(b.Values, sizeof b.Values);
            w.Records(b.Stations);
        }
        w.Count(m.ConcreteSections.size());
        for (const pqConcreteSection& s : m.ConcreteSections)
            WriteSection(w, s);
        w.Count(m.PMSections.size());
        for (const P_M_Sect& s : m.PMSections)
            for (const auto& list : s.Lists) {
                w.Count(list.size());
                for (const P_M_Int& i : list) {
                    w.Int(P_M_Int::FixedCount);
                    w.Raw(i.Fixed, sizeof i.Fixed);
                    w.Records(i.Points);
                }
            }
        w.Records(m.ColumnRcResults);
        w.Count(m.RcShearResults.size());
        for (const pqRcShearResult& s : m.RcShearResults) {
            w.Int(s.Id);
            w.Int(s.Status);
            w.Records(s.Stations);
        }
        w.Records(m.PlateRcResults);
    });
}

bool ReadConcreteResults(CpqStruct& m, const std::string& path, double version, std::string* error)
{
    Reader r(path);
    if (!r.IsOpen())
        return Fail(error, "Cannot open " + path);
    if (version < 375)
        return true;
    const std::string corrupt = "The concrete design results in " + path + " are damaged";
    int32_t n = 0;

    std::vector<pqBmRcResult> beams;
    if (!r.Count(n, 3 * sizeof(int32_t) + 2 * sizeof(double)))
        return Fail(error, corrupt);
    beams.resize(static_cast<size_t>(n));
    for (pqBmRcResult& b : beams)
        if (!r.Int(b.Id) || !r.Int(b.Status) || !r.Raw(b.Values, sizeof b.Values) || !r.CountedRecords(b.Stations))
            return Fail(error, corrupt);

    std::vector<pqConcreteSection> sections;
    if (!r.Count(n, 200))
        return Fail(error, corrupt);
    sections.resize(static_cast<size_t>(n));
    for (pqConcreteSection& s : sections)
        if (!ReadSection(r, s, version))
            return Fail(error, corrupt);

    std::vector<P_M_Sect> pm;
    if (!r.Count(n, 3 * sizeof(int32_t)))
        return Fail(error, corrupt);
    pm.resize(static_cast<size_t>(n));
    for (P_M_Sect& s : pm)
        if (!ReadPMSection(r, s))
            return Fail(error, corrupt);

    std::vector<pqColRcResult> columns;
    if (!r.CountedRecords(columns))
        return Fail(error, corrupt);

    std::vector<pqRcShearResult> shear;
    if (!r.Count(n, 3 * sizeof(int32_t)))
        return Fail(error, corrupt);
    shear.resize(static_cast<size_t>(n));
    for (pqRcShearResult& s : shear) {
        if (!r.Int(s.Id) || !r.Int(s.Status) || !r.CountedRecords(s.Stations))
            return Fail(error, corrupt);
        if (version < 1208)
            for (pqShearReinf& st : s.Stations)
                st.Values[5] = -1.0;
    }

    std::vector<pqPlateRcResult> plates;
    if (!r.CountedRecords(plates) || !r.AtEnd())
        return Fail(error, corrupt);

    m.BeamRcResults = std::move(beams);
    m.ConcreteSections = std::move(sections);
    m.PMSections = std::move(pm);
    m.ColumnRcResults = std::move(columns);
    m.RcShearResults = std::move(shear);
    m.PlateRcResults = std::move(plates);
    return true;
}

// ------------------------------------------------------------------------------------ .rsd

bool WriteSteelResults(const CpqStruct& m, const std::string& path, std::string* error)
{
    return WriteSteelResults(m, path, error, std::string());
}

bool WriteSteelResults(const CpqStruct& m, const std::string& path, std::string* error, const std::string& modelFile)
{
    const pqModelFingerprint fingerprint = StampOf(m, pqResultFamily::Steel);
    return WriteResultFile(path, modelFile, m.SteelResults.empty(), error, Supplement(fingerprint), [&](Writer& w) {
        w.Count(m.SteelResults.size());
        for (const pqSteelResult& s : m.SteelResults) {
            w.Int(s.Id);
            const double lengths[3] = {s.UnityRatio, s.Length, s.Lb};
            const uint8_t bytes[2] = {s.Passes, s.PoolOutcome};
            const double factors[4] = {s.Cb, s.Cmx, s.Cmy, s.B1};
            w.Raw(lengths, sizeof lengths);
            w.Raw(bytes, sizeof bytes);
            w.Raw(s.Lc, sizeof s.Lc);
            w.Raw(s.K, sizeof s.K);
            w.Raw(factors, sizeof factors);
            w.Records(s.Sections);
        }
    });
}

bool ReadSteelResults(CpqStruct& m, const std::string& path, double version, std::string* error)
{
    Reader r(path);
    if (!r.IsOpen())
        return Fail(error, "Cannot open " + path);
    if (version < 950)
        return true;
    const std::string corrupt = "The steel design results in " + path + " are damaged";
    int32_t n = 0;
    if (!r.Count(n, 2 * sizeof(int32_t) + 9 * sizeof(double) + 2 + 48))
        return Fail(error, corrupt);
    std::vector<pqSteelResult> results(static_cast<size_t>(n));
    for (pqSteelResult& s : results) {
        double lengths[3] = {}, factors[4] = {};
        uint8_t bytes[2] = {};
        if (!r.Int(s.Id) || !r.Doubles(lengths) || !r.Raw(bytes, sizeof bytes) || !r.Doubles(s.Lc) || !r.Doubles(s.K)
            || !r.Doubles(factors) || !r.CountedRecords(s.Sections))
            return Fail(error, corrupt);
        s.UnityRatio = lengths[0];
        s.Length = lengths[1];
        s.Lb = lengths[2];
        s.Passes = bytes[0];
        s.PoolOutcome = bytes[1];
        s.Cb = factors[0];
        s.Cmx = factors[1];
        s.Cmy = factors[2];
        s.B1 = factors[3];
    }
    if (!r.AtEnd())
        return Fail(error, corrupt);
    m.SteelResults = std::move(results);
    return true;
}

// ------------------------------------------------------------------------ whose results

namespace {

using ResultReader = bool (*)(CpqStruct&, const std::string&, double, std::string*);

struct ResultFile {
    const char* extension;
    const char* name;
    ResultReader read;
    pqResultFamily family;
};

const ResultFile kFiles[] = {
    {".rst", "static results", ReadStaticResults, pqResultFamily::Static},
    {".dyn", "frequency results", ReadFrequencyResults, pqResultFamily::Frequency},
    {".rcd", "concrete design results", ReadConcreteResults, pqResultFamily::Concrete},
    {".rsd", "steel design results", ReadSteelResults, pqResultFamily::Steel},
};

const ResultFile* FileOf(const std::string& extension)
{
    for (const ResultFile& f : kFiles)
        if (extension == f.extension)
            return &f;
    return nullptr;
}

// The response spectrum's part of ".dyn", which may go while the modes stand.
constexpr const char* kSpectrumPart = ".dyn spectrum";

}  // namespace

SavedResults ReadSavedResults(CpqStruct& model, const std::string& basePath, const std::string& extension,
                              double version)
{
    const ResultFile* file = FileOf(extension);
    if (file == nullptr)
        return SavedResults::Unreadable;
    const std::string path = basePath + extension;
    std::string supplement;
    {
        const Reader r(path);
        if (!r.Exists() || !r.IsOpen()) {
            model.ClearResults(file->family);
            return SavedResults::Unreadable;
        }
        supplement = r.Supplement();
    }
    const bool read = file->read(model, path, version, nullptr);
    const std::optional<pqModelFingerprint> stamp = StampFrom(supplement, 0);
    if (!read || !stamp) {
        model.ClearResults(file->family);
        // A whole file of an earlier version is left out for want of the stamp; a damaged one
        // is as unreadable as ever.
        return read ? SavedResults::Unmarked : SavedResults::Unreadable;
    }
    model.ResultStamps[file->family] = stamp;
    if (file->family == pqResultFamily::Frequency) {
        model.ResultStamps.Spectrum = StampFrom(supplement, kStampBytes);
        if (!model.ResultStamps.Spectrum)
            model.ClearResponseSpectrumResult();
    }
    return SavedResults::Read;
}

void SettleReadResults(CpqStruct& model, std::vector<std::pair<std::string, SavedResults>>& outcomes)
{
    const unsigned cleared = model.ClearStaleResults();
    for (auto& [extension, outcome] : outcomes) {
        const ResultFile* file = FileOf(extension);
        if (file && outcome == SavedResults::Read && (cleared & pqResultFamilyBit(file->family)))
            outcome = SavedResults::OtherModel;
    }
    const bool modesRead = std::any_of(outcomes.begin(), outcomes.end(), [](const auto& o) {
        return o.first == ".dyn" && o.second == SavedResults::Read;
    });
    if (modesRead && (cleared & pqResultFamilyBit(pqResultFamily::Spectrum)))
        outcomes.emplace_back(kSpectrumPart, SavedResults::OtherModel);
}

std::string LeftOutResultsText(const std::string& basePath,
                               const std::vector<std::pair<std::string, SavedResults>>& outcomes)
{
    const std::string file = std::filesystem::path(basePath).filename().string();
    std::string text;
    for (const auto& [extension, outcome] : outcomes) {
        const bool spectrum = extension == kSpectrumPart;
        const ResultFile* family = FileOf(spectrum ? ".dyn" : extension);
        if (family == nullptr || outcome == SavedResults::Read || outcome == SavedResults::Unreadable)
            continue;
        text += text.empty() ? "" : "\n";
        text += file + (spectrum ? ".dyn" : extension) + ": "
                + (spectrum ? "response spectrum results" : family->name);
        text += outcome == SavedResults::OtherModel
                    ? " computed for another state of the model (it was changed after they were saved)"
                    : " without the mark of the model they were computed for (saved by an earlier version)";
    }
    return text;
}
