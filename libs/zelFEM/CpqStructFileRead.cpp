// Reading the model file: the section readers and the main loop.
#include "libs/zelFEM/CpqStructFile.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <limits>
#include <optional>
#include <sstream>
#include <string_view>

#include "libs/zelFEM/CpqStructFileFormat.h"
#include "libs/zelFEM/solver/FeThreadPolicy.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqReadFile.h"
#include "libs/zelTools/pqRecordText.h"
#include "libs/zelTools/pqText.h"

using namespace trvfile;

namespace {

// --- reading ------------------------------------------------------------------------------------

// A fault of one line; the section reader turns it into the user's message.
struct LineFault {
    std::string Detail;
    int Line = 0;  // the line it is in, when that is not the line the reader is at
};

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return pqCompareNoCase(a, b) == 0;
}

bool ContainsNoCase(std::string_view text, std::string_view part)
{
    if (part.size() > text.size())
        return false;
    if (part.empty())
        return true;
    // Every line of a section is searched: the first letter is compared here before the rest.
    const char head = pqAsciiLower(part[0]);
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i)
        if (pqAsciiLower(text[i]) == head && EqualNoCase(text.substr(i, part.size()), part))
            return true;
    return false;
}

// Reads one line straight from the stream buffer (nothing is read ahead, so the view settings
// reader can go on from the same stream). A line ends at LF; a CR before it is dropped.
bool ReadLine(std::istream& in, std::string& line, int& counter)
{
    line.clear();
    std::streambuf* sb = in.rdbuf();
    using Traits = std::char_traits<char>;
    if (!sb || sb->sgetc() == Traits::eof())
        return false;
    ++counter;
    for (int c = sb->sbumpc(); c != Traits::eof() && c != '\n'; c = sb->sbumpc()) {
        if (line.size() >= MaxLineLength)
            throw LineFault{"the line is longer than " + std::to_string(MaxLineLength) + " characters"};
        line += static_cast<char>(c);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

class Reader {
public:
    Reader(std::istream& in, pqModelFileHooks& hooks) : m_in(in), m_hooks(hooks) {}

    std::istream& Stream() { return m_in; }
    int& Counter() { return m_counter; }
    int LineNumber() const { return m_counter; }

    // The next line, at the top level: false at the end of the file. The byte order mark
    // that some editors put before the first line is dropped.
    bool NextTop(std::string& line)
    {
        if (!ReadLine(m_in, line, m_counter))
            return false;
        if (m_counter == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        return true;
    }

    // The next line inside a section: the file must not end here.
    const std::string& Next()
    {
        if (!ReadLine(m_in, m_line, m_counter))
            throw LineFault{"the file ends inside a section"};
        return m_line;
    }

    // A line of fields: the values in order; a missing or bad value is a fault of the line.
    class Fields {
    public:
        explicit Fields(const std::string& line) : m_s(line) {}
        template <class T>
        T Get()
        {
            T v{};
            if (!pqReadField(m_s, v))
                throw LineFault{};
            return v;
        }
        int32_t I() { return Get<int32_t>(); }
        uint32_t U() { return Get<uint32_t>(); }
        double D() { return Get<double>(); }
        std::string L() { return Get<std::string>(); }
        // True when the line holds a further field.
        bool More() { return pqSkipBlanks(m_s); }
        template <std::size_t N>
        void Is(int32_t (&v)[N]) { for (auto& x : v) x = I(); }
        template <std::size_t N>
        void Ds(double (&v)[N]) { for (auto& x : v) x = D(); }

    private:
        std::istringstream m_s;
    };
    Fields NextFields() { return Fields(Next()); }

    // A count converted as the C library converts a leading decimal number: 0 when the line
    // does not begin with one.
    long long NextCCount()
    {
        const std::string& line = Next();
        std::size_t i = 0;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        bool negative = false;
        if (i < line.size() && (line[i] == '+' || line[i] == '-'))
            negative = line[i++] == '-';
        long long value = 0;
        for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
            value = std::min<long long>(value * 10 + (line[i] - '0'), std::numeric_limits<int32_t>::max());
        return negative ? -value : value;
    }
    pqModelFileHooks& Hooks() { return m_hooks; }

private:
    std::istream& m_in;
    pqModelFileHooks& m_hooks;
    int m_counter = 0;
    std::string m_line;
};

// How the count before a list is taken. The sections grew apart and files of every age rely on
// their own section's rule, so each list names its rule.
enum class CountRule {
    KeepUnlessPositive, // a count below 1 leaves the list as a new model has it
    RefuseNegative,     // a negative count is a damaged file
    NegativeIsEmpty,    // a negative count reads no item
};

// Reads `count` items, one readItem(i) each; every item takes at least one line, so a count
// beyond the file ends as "the file ends inside a section" rather than as an allocation.
// False when the rule keeps the list as it was: the caller then leaves it alone.
template <class ReadItem>
bool ReadCountedList(long long count, CountRule rule, ReadItem&& readItem)
{
    if (count < 1 && rule == CountRule::KeepUnlessPositive)
        return false;
    if (count < 0 && rule == CountRule::RefuseNegative)
        throw LineFault{"negative count"};
    for (long long i = 0; i < count; ++i)
        readItem(i);
    return true;
}

// A setting that sizes memory or output: refused outside the range a user can need.
template <class T>
T Bounded(T value, long long lowest, long long highest, const char* what)
{
    const auto v = static_cast<long long>(value);
    if (v < lowest || v > highest)
        throw LineFault{std::string(what) + " " + std::to_string(v) + " is not in " + std::to_string(lowest) +
                        " to " + std::to_string(highest)};
    return value;
}

constexpr long long MaxMemberOutputSegments = 1000;
constexpr long long MaxEigenNumber = 10000;
constexpr long long MaxIterationVectors = 100000;

// A header or end line as it stands: blanks, tabs and CRs after it are no part of it (an editor
// or a script that pads lines). The fingerprint takes lines the same way.
std::string_view Trimmed(std::string_view line)
{
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

bool IsEndLine(std::string_view line)
{
    return line.size() >= 4 && EqualNoCase(line.substr(0, 4), "End ");
}

bool IsInlineSection(std::string_view line)
{
    for (const char* keyword : {kVersion, kUnit, kGrid, kPool, kCaseCombo, kLoad, kConcreteDesign, kSteelDesign,
                                kSpectrum, kMisc, kEnvelope, kReport, kGroups, kResultantGroups, kComments, kColors,
                                kViewImages, kSteelCheck, kSteelDesignTool, kConcreteTool, kMesh, kMeshParameters})
        if (EqualNoCase(line, keyword))
            return true;
    return false;
}

bool IsLoadSubSection(std::string_view line)
{
    for (const char* keyword : {kNodalLoad, kPointLoad, kLineLoad, kShell3Load, kShell4Load, kAreaLoad, kMemberThermal,
                                kShell4Thermal, kBrickThermal})
        if (EqualNoCase(line, keyword))
            return true;
    return false;
}

// A section passed over whole: up to the line that holds its keyword and "End", as a record
// section ends.
void SkipSection(Reader& rd, std::string_view header)
{
    const std::string keyword(header);
    std::string line;
    while (rd.NextTop(line))
        if (ContainsNoCase(line, keyword) && ContainsNoCase(line, "End"))
            return;
}

// The same line, for a message: its start, when it is long.
std::string Quoted(std::string_view line)
{
    constexpr std::size_t shown = 60;
    return "\"" + std::string(line.substr(0, shown)) + (line.size() > shown ? "...\"" : "\"");
}

bool IsCommentOrEmpty(const std::string& line)
{
    const std::size_t i = line.find_first_not_of(" \t");
    return i == std::string::npos || line.compare(i, 2, "//") == 0;
}

template <class Record>
void SortByKey(std::vector<Record>& list)
{
    const auto byId = [](const Record& a, const Record& b) { return a.Id < b.Id; };
    if (!std::is_sorted(list.begin(), list.end(), byId))
        std::stable_sort(list.begin(), list.end(), byId);
}

void SortByName(std::vector<pqNamedView>& views)
{
    std::stable_sort(views.begin(), views.end(), [](const pqNamedView& a, const pqNamedView& b) {
        return pqToUtf16(a.Name) < pqToUtf16(b.Name);
    });
}

// The record lines of a section, gathered before they are parsed.
struct RecordLines {
    std::string text;               // the lines one after another
    std::vector<std::size_t> ends;  // where each ends in text
    std::vector<int> numbers;       // and its line in the file

    std::size_t Size() const { return ends.size(); }
    std::string_view Line(std::size_t k) const
    {
        const std::size_t from = k == 0 ? 0 : ends[k - 1];
        return std::string_view(text).substr(from, ends[k] - from);
    }
    void Add(const std::string& line, int number)
    {
        text += line;
        ends.push_back(text.size());
        numbers.push_back(number);
    }
};

// Parses one line after another from memory, without copying them into a string stream.
class RecordLineStream {
public:
    RecordLineStream() : m_in(&m_buffer) { }
    template <class Record>
    bool Read(std::string_view line, Record& r)
    {
        m_buffer.Point(line);
        m_in.clear();
        return static_cast<bool>(m_in >> r);
    }

private:
    struct Buffer : std::streambuf {
        void Point(std::string_view line)
        {
            char* first = const_cast<char*>(line.data());
            setg(first, first, first + line.size());
        }
    } m_buffer;
    std::istream m_in;
};

// Long sections are parsed on several threads, a chunk each at a time.
constexpr long RecordChunk = 2048;

// Appends the records of the lines to the list; a bad line is reported by its number, the first
// one in the file when there are several.
template <class Record>
void ParseRecords(const RecordLines& lines, std::vector<Record>& list)
{
    const std::size_t first = list.size();
    const long count = static_cast<long>(lines.Size());
    list.resize(first + count);
    const long chunks = (count + RecordChunk - 1) / RecordChunk;
    std::vector<long> failedAt(chunks, count);
    std::vector<std::exception_ptr> thrown(chunks);
    fe::ParallelFor(chunks, fe::ElementLoopThreads(count, 0), [&](long c) {
        RecordLineStream s;
        for (long k = c * RecordChunk; k < std::min(count, (c + 1) * RecordChunk); ++k) {
            try {
                if (s.Read(lines.Line(k), list[first + k]))
                    continue;
            } catch (...) {
                thrown[c] = std::current_exception();
            }
            failedAt[c] = k;
            return;
        }
    });
    const auto bad = std::find_if(failedAt.begin(), failedAt.end(), [&](long k) { return k < count; });
    if (bad == failedAt.end())
        return;
    if (const std::exception_ptr& e = thrown[bad - failedAt.begin()])
        std::rethrow_exception(e);
    throw LineFault {"", lines.numbers[*bad]};
}

// One record section, after its header: records up to the line that holds the keyword and
// "End"; comment and empty lines skipped; the list sorted at the end.
template <class Record>
void ReadSectionRecords(std::vector<Record>& list, Reader& rd, const char* keyword)
{
    try {
        RecordLines lines;
        std::optional<LineFault> ending;  // a section that ends in a fault: after its records
        try {
            std::string line;
            for (;;) {
                if (!rd.NextTop(line))
                    throw LineFault {std::string("missing \"End ") + keyword + "\""};
                if (ContainsNoCase(line, keyword) && ContainsNoCase(line, "End"))
                    break;
                if (!IsCommentOrEmpty(line))
                    lines.Add(line, rd.LineNumber());
            }
        } catch (const LineFault& f) {
            ending = f;
            if (!ending->Line)
                ending->Line = rd.LineNumber();
        }
        ParseRecords(lines, list);
        if (ending)
            throw *ending;
        if constexpr (std::is_same_v<Record, pqNamedView>)
            SortByName(list);
        else
            SortByKey(list);
    } catch (const LineFault& f) {
        const int line = f.Line ? f.Line : rd.LineNumber();
        std::string text = pqException::Format("Error reading block %s, line = %d", keyword, line).GetText();
        if (!f.Detail.empty())
            text += ": " + f.Detail;
        throw pqException(text);
    }
}

void ReadVersion(Reader& rd, pqModelFileExtras& extras, pqModelFileInfo& info)
{
    extras.VersionText = rd.Next();
    auto f = rd.NextFields();
    info.Version = f.D();
    if (info.Version >= VersionHasResultsFlag)
        info.ResultsFlag = f.I();
    if (info.Version > ModelFileVersion)
        info.NewerVersion = true;
}

// Number formats a unit's precision may choose (the program's number format table).
constexpr int NumberFormatCount = 13;

// Unit ids and precisions index the program's tables: one outside them is refused here
// rather than read past a table's end later.
void ReadUnits(Reader& rd, CpqStruct& m)
{
    const std::pair<int32_t*, int> rows[] = {
        {m.Units.UnitIds, UnitIdCount}, {m.Units.UnitPrecisions, NumberFormatCount}, {m.Units.UnitOptions, 0}};
    for (const auto& [row, limit] : rows) {
        auto f = rd.NextFields();
        for (int i = 0; i < UnitSlotCount; ++i) {
            row[i] = f.I();
            if (limit > 0 && (row[i] < 0 || row[i] >= limit))
                throw LineFault{"no such unit or number format: " + std::to_string(row[i])};
        }
    }
}

void ReadGrid(Reader& rd, pqModelFileExtras& x)
{
    for (std::string& span : x.GridSpans)
        span = rd.Next();
    auto f = rd.NextFields();
    f.Ds(x.GridOrigin);
    x.GridAxis = f.I();
    x.GridAngle = f.D();
}

void ReadPool(Reader& rd, CpqStruct& m)
{
    decltype(m.SteelSectionPool) pool;
    if (ReadCountedList(rd.NextCCount(), CountRule::KeepUnlessPositive, [&](long long) {
            const std::string& name = rd.Next();
            pool.emplace(name, name);
        }))
        m.SteelSectionPool = std::move(pool);
}

pqLoadComb ReadCombination(Reader& rd)
{
    pqLoadComb c{};
    auto f = rd.NextFields();
    c.Label = pqTruncateText(f.L(), CombinationLabelLength);
    // A line that ends after the label keeps the values of a new combination.
    if (f.More()) {
        c.PDelta = f.I();
        c.SteelDesign = f.I();
        c.ConcreteDesign = f.I();
        c.Option = f.I();
        c.SustainedFactor = f.D();
        c.TotalDeflectionCheck = f.I();
        c.LiveDeflectionCheck = f.I();
        c.RsFactor = f.D();
    }
    ReadCountedList(rd.NextCCount(), CountRule::RefuseNegative, [&](long long) {
        auto t = rd.NextFields();
        pqLoadCombTerm term;
        term.Name = t.L();
        term.Factor = t.D();
        c.Terms.push_back(std::move(term));
    });
    return c;
}

void ReadCaseCombo(Reader& rd, CpqStruct& m)
{
    std::vector<pqLoadCase> cases;
    if (ReadCountedList(rd.NextCCount(), CountRule::KeepUnlessPositive, [&](long long) {
            std::istringstream s(rd.Next());
            pqLoadCase c{};
            if (!(s >> c))
                throw LineFault{};
            cases.push_back(std::move(c));
        }))
        m.LoadCases = std::move(cases);
    std::vector<pqLoadComb> combinations;
    if (ReadCountedList(rd.NextCCount(), CountRule::KeepUnlessPositive,
                        [&](long long) { combinations.push_back(ReadCombination(rd)); }))
        m.LoadCombinations = std::move(combinations);
    m.CombinationResults.assign(m.LoadCombinations.size(), pqCombResult{});
}

// True when the section's end line was read.
bool ReadLoads(Reader& rd, CpqStruct& m, double version)
{
    m.CaseLoads.resize(m.LoadCases.size());
    // The end line of the section ends it early: load sets a file leaves out stay empty, and
    // the sections after it are not taken for sub-section headers.
    bool ended = false;
    for (pqCaseLoad& set : m.CaseLoads) {
        auto sub = [&](auto& list, const char* keyword) {
            if (ended)
                return;
            // Empty and comment lines stand between the sub-sections as anywhere between sections.
            const std::string* next = &rd.Next();
            while (IsCommentOrEmpty(*next))
                next = &rd.Next();
            const std::string_view line = Trimmed(*next);
            if (EqualNoCase(line, keyword))
                ReadSectionRecords(list, rd, keyword);
            else if (EqualNoCase(line, std::string("End ") + kLoad))
                ended = true;
            else  // taken for the header, it would take the section's records with it
                throw LineFault {std::string(keyword) + " or \"End " + kLoad + "\" was expected, not " + Quoted(line)};
        };
        sub(set.NodalLoads, kNodalLoad);
        sub(set.PointLoads, kPointLoad);
        sub(set.LineLoads, kLineLoad);
        sub(set.Shell3Loads, kShell3Load);
        sub(set.Shell4Loads, kShell4Load);
        if (version >= VersionHasAreaLoads)
            sub(set.AreaLoads, kAreaLoad);
        if (version >= VersionHasThermalLoads) {
            sub(set.MemberThermalLoads, kMemberThermal);
            sub(set.Shell4ThermalLoads, kShell4Thermal);
            sub(set.BrickThermalLoads, kBrickThermal);
        }
    }
    return ended;
}

void ReadConcreteDesign(Reader& rd, CpqStruct& m)
{
    auto f = rd.NextFields();
    pqConcreteDesignOptions& o = m.ConcreteDesignOptions;
    o.DesignCode = f.I();
    o.NeutralAxisSteps = f.I();
    o.BiaxialAngleSteps = f.I();
    f.Is(m.CurrentRcCriteria);
    o.RebarDatabaseIndex = f.U();
    o.ExcludeDisplacedConcrete = f.U();
    o.DesignTorsion = f.U();
    o.Setting7 = f.I();
    o.ColumnMinRatio = f.D();
    o.ColumnMaxRatio = f.D();
    o.Setting10 = f.I();
    o.Setting11 = f.I();
    o.Setting12 = f.I();
    o.Setting13 = f.I();
    o.Setting14 = f.I();
    o.LightweightFactor = f.D();
    o.Setting16 = f.D();
    o.Setting17 = f.I();
    o.Setting18 = f.I();
    o.Setting19 = f.I();
}

void ReadSteelDesign(Reader& rd, CpqStruct& m)
{
    auto f = rd.NextFields();
    pqSteelDesignOptions& o = m.SteelDesignOptions;
    o.DesignCode = f.I();
    o.Setting2 = f.I();
    o.Setting3 = f.I();
    o.Setting4 = f.D();
    m.CurrentSteelCriteria = f.I();
    o.Setting5 = f.I();
    o.Setting6 = f.I();
    o.Setting7 = f.D();
    o.Setting8 = f.D();
    o.Setting9 = f.I();
    o.Setting10 = f.I();
    o.Setting11 = f.I();
}

void ReadSpectrum(Reader& rd, CpqStruct& m)
{
    pqResponseSpectrumSettings& s = m.ResponseSpectrumSettings;
    auto f = rd.NextFields();
    s.Setting1 = f.I();
    s.Setting2 = f.I();
    s.Setting3 = f.I();
    s.bUseDominantModeForSignage = f.I();
    s.DampingRatio = f.D();
    s.ModalCombination = f.I();
    s.Setting4 = f.D();
    s.Setting5 = f.D();
    s.Setting6 = f.D();
    for (pqSpectrum& sp : s.Spectra) {
        sp.Name = pqTruncateText(rd.Next(), NameLength);
        auto h = rd.NextFields();
        sp.bBuiltIn = h.I();
        sp.Points.clear();
        ReadCountedList(h.I(), CountRule::NegativeIsEmpty, [&](long long) {
            auto p = rd.NextFields();
            const double x = p.D();
            sp.Points.emplace_back(x, p.D());
        });
    }
}

void ReadMisc(Reader& rd, CpqStruct& m, double version)
{
    auto f = rd.NextFields();
    m.AnalysisOptions.ModelType = f.I();
    m.DataOptions.SpreadsheetSelectedOnly = f.I();
    m.DataOptions.ModelTolerance = f.D();
    m.DataOptions.UndoLevels = static_cast<int32_t>(f.U());
    m.DataOptions.GeneralSetting2 = f.I();
    m.DataOptions.RoundOffValue = f.D();
    m.CurrentLoadCase = f.I();
    m.DataOptions.SaveResults = f.I();
    m.ModelLocked = f.I();
    m.GravitySettings.LoadCase = f.I();
    m.GravitySettings.Direction = f.I();
    m.GravitySettings.Multiplier = f.D();
    m.AnalysisOptions.SolverType = f.I();
    m.GeneralSetting3 = f.U();
    m.GeneralSetting4 = f.U();
    m.CurrentMaterial = f.I();
    m.CurrentSection = f.I();
    m.CurrentThickness = f.I();
    m.FrequencyOptions.MassCombinationIndex = f.I();
    m.FrequencyOptions.MaximumSubspaceIterations = f.U();
    m.FrequencyOptions.IterationVectors = Bounded(f.U(), 0, MaxIterationVectors, "The number of iteration vectors");
    m.FrequencyOptions.ConvertLoadToMass = f.I();
    double& oz = m.DataOptions.FictitiousOzFactor;
    oz = f.D();
    double& diaphragm = m.DataOptions.DiaphragmStiffnessFactor;
    diaphragm = f.D();
    m.VerticalAxis = f.I();
    if (!(oz > 0 && oz <= 0.001))
        oz = 1e-7;
    if (!(diaphragm >= 0 && diaphragm <= 1e20))
        diaphragm = 10000;

    auto g = rd.NextFields();
    pqAnalysisOptions& a = m.AnalysisOptions;
    a.ConsiderBeamShearDeformation = g.I();
    a.NumberOfSegmentsForBeamOutput = Bounded(g.U(), 0, MaxMemberOutputSegments, "The number of member output segments");
    a.UseThinPlate = g.I();
    a.MaximumPDeltaIterations = g.U();
    a.PDeltaToleranceInPercentage = g.D();
    a.AverageStressMode = g.I();
    m.FrequencyOptions.EigenNumber = Bounded(g.I(), 0, MaxEigenNumber, "The number of eigenvalues");
    a.UseCompatibleModes = g.I();
    m.FrequencyOptions.EigenTolerance = g.D();
    a.ApplyStiffnessFactors = g.I();
    a.UseOoc = g.I();
    a.ConsiderRigidDiaphragms = g.I();

    m.GeneralInfoTexts[INFO_PROJECT] = rd.Next();
    if (version >= VersionHasSecondInfoText)
        m.GeneralInfoTexts[INFO_SECOND] = rd.Next();
    m.GeneralInfoTexts[INFO_ENGINEER] = rd.Next();
    std::string notes;
    ReadCountedList(rd.NextCCount(), CountRule::NegativeIsEmpty, [&](long long i) {
        if (i > 0)
            notes += '\n';
        notes += rd.Next();
    });
    // The notes are appended to; a fresh model has none.
    m.GeneralInfoTexts[INFO_NOTES] += notes;
    m.FindSuppressedDofs();
}

void ReadEnvelope(Reader& rd, CpqStruct& m)
{
    pqEnvelopeReport& e = m.EnvelopeReportSettings;
    e.Name = pqTruncateText(rd.Next(), NameLength);
    std::vector<std::string> texts;
    ReadCountedList(rd.NextCCount(), CountRule::RefuseNegative, [&](long long) { texts.push_back(rd.Next()); });
    e.Texts = std::move(texts);
    auto f = rd.NextFields();
    f.Is(e.Settings);
}

void ReadReport(Reader& rd, pqModelFileExtras& x, double version)
{
    int32_t values[61];
    int index = 0;
    for (int count : {8, 12, 7, 22, 12}) {
        auto f = rd.NextFields();
        for (int i = 0; i < count; ++i, ++index)
            values[index] = (index == 50) ? static_cast<int32_t>(f.U()) : f.I();
    }
    if (version < VersionKeepsReportLine) {
        int32_t* last = values + 49; // last[k - 1] is the line's k-th value
        last[7] = last[2] != 0 ? 1 : 0;
        last[8] = 1;
        last[9] = 0;
        last[10] = 2;
        last[11] = 2;
    }
    std::copy(values, values + REPORT_WORD_COUNT, x.ReportOptions.Words.begin());
    x.ReportFontSize = values[60];
}

pqNamedSelection ReadGroup(Reader& rd)
{
    pqNamedSelection group;
    long long sizes[5];
    {
        auto f = rd.NextFields();
        group.Name = f.L();
        for (long long& size : sizes)
            size = f.I();
    }
    std::vector<int32_t>* lists[5] = {&group.Nodes, &group.Beams, &group.Shell3s, &group.Shell4s, &group.Bricks};
    for (int k = 0; k < 5; ++k)
        ReadCountedList(sizes[k], CountRule::RefuseNegative,
                        [&](long long) { lists[k]->push_back(rd.NextFields().I()); });
    return group;
}

void ReadGroups(Reader& rd, CpqStruct& m)
{
    std::vector<pqNamedSelection> groups;
    if (ReadCountedList(rd.NextCCount(), CountRule::KeepUnlessPositive,
                        [&](long long) { groups.push_back(ReadGroup(rd)); }))
        m.GroupList = std::move(groups);
}

void ReadResultantGroups(Reader& rd, CpqStruct& m)
{
    std::vector<pqResultantGroup> list;
    if (ReadCountedList(rd.NextCCount(), CountRule::KeepUnlessPositive, [&](long long) {
            auto f = rd.NextFields();
            pqResultantGroup r;
            r.Id = f.I();
            r.Name = f.L();
            r.RefPointOption = f.I();
            r.x = f.D();
            r.y = f.D();
            r.z = f.D();
            list.push_back(std::move(r));
        }))
        m.ResultantGroupList = std::move(list);
}

void ReadComments(Reader& rd, pqModelFileExtras& x)
{
    std::vector<pqComment> list;
    if (ReadCountedList(rd.NextCCount(), CountRule::KeepUnlessPositive, [&](long long) {
            auto f = rd.NextFields();
            pqComment c;
            c.x = f.D();
            c.y = f.D();
            c.z = f.D();
            c.Alignment = f.I();
            c.Text = pqTruncateText(rd.Next(), CommentLength);
            list.push_back(std::move(c));
        }))
        x.Comments = std::move(list);
}

void ReadColors(Reader& rd, pqModelFileExtras& x, double version)
{
    {
        auto f = rd.NextFields();
        x.PrintBackground = f.I();
        if (version >= VersionHasSecondColorFlag)
            x.UseMaterialColorCue = f.I();
    }
    // Colours past the table's end are passed over.
    ReadCountedList(rd.NextFields().I(), CountRule::NegativeIsEmpty, [&](long long i) {
        const std::string& line = rd.Next();
        if (i < ModelFileColorCount) {
            Reader::Fields f(line);
            x.ColorTable[i] = f.U();
        }
    });
    std::vector<uint32_t> colors;
    ReadCountedList(rd.NextFields().I(), CountRule::RefuseNegative,
                    [&](long long) { colors.push_back(rd.NextFields().U()); });
    x.CaseColors = std::move(colors);
}

void ReadViewImages(Reader& rd, pqModelFileExtras& x)
{
    ReadCountedList(rd.NextFields().I(), CountRule::NegativeIsEmpty, [&](long long) {
        std::string suffix = rd.Next();
        x.ViewImages.emplace_back(std::move(suffix), rd.Next());
    });
}

void ReadSteelLoads(Reader& rd, std::vector<pqSteelLoad>& loads)
{
    ReadCountedList(rd.NextFields().I(), CountRule::NegativeIsEmpty, [&](long long) {
        pqSteelLoad load;
        rd.NextFields().Ds(load.Values);
        loads.push_back(load);
    });
}

void ReadSteelCheck(Reader& rd, pqModelFileExtras& x)
{
    pqSteelCheckToolInput& t = x.SteelCheckTool;
    t.SectionName = rd.Next();
    rd.NextFields().Is(t.Settings);
    rd.NextFields().Ds(t.Values);
    ReadSteelLoads(rd, t.Loads);
}

void ReadSteelDesignTool(Reader& rd, pqModelFileExtras& x)
{
    pqSteelDesignToolInput& t = x.SteelDesignTool;
    t.SectionName = rd.Next();
    {
        auto f = rd.NextFields();
        f.Ds(t.Limits);
        t.Count = f.U();
    }
    rd.NextFields().Is(t.Settings);
    rd.NextFields().Ds(t.Values);
    ReadSteelLoads(rd, t.Loads);
}

void ReadConcreteTool(Reader& rd, pqModelFileExtras& x)
{
    pqConcreteToolInput& t = x.ConcreteTool;
    rd.NextFields().Ds(t.KValues);
    {
        auto f = rd.NextFields();
        t.RectOption1 = f.I();
        f.Ds(t.RectValues);
        t.RectOption2 = f.I();
    }
    auto f = rd.NextFields();
    f.Ds(t.TeeValues);
    t.TeeOption = f.I();
    f.Ds(t.TeeValues2);
}

std::vector<std::string> ReadNames(Reader& rd)
{
    std::vector<std::string> names;
    ReadCountedList(rd.NextCCount(), CountRule::NegativeIsEmpty, [&](long long) { names.push_back(rd.Next()); });
    return names;
}

template <class HoleOrTree>
void ReadHolesOrTrees(Reader& rd, std::map<int32_t, HoleOrTree>& map)
{
    ReadCountedList(rd.NextCCount(), CountRule::NegativeIsEmpty, [&](long long) {
        HoleOrTree h;
        h.Name = rd.Next();
        auto f = rd.NextFields();
        h.Id = f.I();
        h.Option = f.I();
        h.CurveNames = ReadNames(rd);
        map.insert_or_assign(h.Id, std::move(h));
    });
}

pqMeshCurve ReadMeshCurve(Reader& rd)
{
    pqMeshCurve c;
    c.Name = rd.Next();
    auto f = rd.NextFields();
    c.Id = f.I();
    c.Type = f.I();
    c.Option = f.I();
    c.STEP = f.D();
    ReadCountedList(rd.NextCCount(), CountRule::NegativeIsEmpty,
                    [&](long long) { c.PointIds.push_back(rd.NextFields().I()); });
    return c;
}

pqMeshRegion ReadMeshRegion(Reader& rd)
{
    pqMeshRegion r;
    r.Name = pqTruncateText(rd.Next(), NameLength);
    {
        auto f = rd.NextFields();
        r.Id = f.I();
        r.REF = f.D();
        r.MeshInactive = static_cast<uint8_t>(f.I());
    }
    r.BoundaryCurves = ReadNames(rd);
    ReadHolesOrTrees(rd, r.Holes);
    ReadHolesOrTrees(rd, r.Trees);
    ReadCountedList(rd.NextCCount(), CountRule::NegativeIsEmpty, [&](long long) {
        pqMeshInternalPoint p;
        p.Name = rd.Next();
        auto f = rd.NextFields();
        p.Id = f.I();
        p.Option = f.I();
        p.x = f.D();
        p.y = f.D();
        p.z = f.D();
        p.RegionId = f.I();
        p.STEP = f.D();
        p.RAD = f.D();
        r.InternalPoints.push_back(std::move(p));
    });
    return r;
}

void ReadMesh(Reader& rd, CpqStruct& m)
{
    pqMesh& mesh = m.MeshModel;
    ReadCountedList(rd.NextCCount(), CountRule::NegativeIsEmpty, [&](long long) {
        pqMeshPoint p;
        p.Name = pqTruncateText(rd.Next(), NameLength);
        auto f = rd.NextFields();
        p.Id = f.I();
        p.Option = f.I();
        p.x = f.D();
        p.y = f.D();
        p.z = f.D();
        mesh.PointMap.insert_or_assign(p.Name, p);
    });
    ReadCountedList(rd.NextCCount(), CountRule::NegativeIsEmpty, [&](long long) {
        pqMeshCurve c = ReadMeshCurve(rd);
        std::string key = c.Name;
        mesh.CurveMap.insert_or_assign(std::move(key), std::move(c));
    });
    ReadCountedList(rd.NextCCount(), CountRule::NegativeIsEmpty, [&](long long) {
        pqMeshRegion r = ReadMeshRegion(rd);
        const int32_t id = r.Id;
        mesh.RegionMap.insert_or_assign(id, std::move(r));
    });
}

void ReadMeshParameters(Reader& rd, CpqStruct& m)
{
    auto f = rd.NextFields();
    m.MeshParameters.MaxSubregions = f.I();
    m.MeshParameters.MaxCurvesPerTree = f.I();
    m.MeshParameters.MaxPointsPerTree = f.I();
    m.MeshParameters.MaxGlobalNodes = f.I();
}

// Lists sorted by id; a second record of an id would shadow the first in every lookup.
template <class Record>
void RefuseDuplicateIds(const std::vector<Record>& list, const char* what, const char* keyword)
{
    std::vector<int32_t> ids;
    for (std::size_t i = 1; i < list.size(); ++i)
        if (list[i].Id == list[i - 1].Id && (ids.empty() || ids.back() != list[i].Id))
            ids.push_back(list[i].Id);
    if (ids.empty())
        return;
    std::string text = std::string("Error reading block ") + keyword + ": " + what + (ids.size() > 1 ? " ids " : " id ");
    const std::size_t shown = std::min<std::size_t>(ids.size(), 10);
    for (std::size_t i = 0; i < shown; ++i)
        text += (i > 0 ? ", " : "") + std::to_string(ids[i]);
    if (shown < ids.size())
        text += " and " + std::to_string(ids.size() - shown) + " more";
    throw pqException(text + (ids.size() > 1 ? " occur" : " occurs") + " more than once");
}

template <class Index>
void ResetIndex(Index& index, std::size_t count)
{
    if (static_cast<long long>(index) > static_cast<long long>(count) - 1)
        index = 0;
}

void ProbeViewImages(const CpqStruct& m, pqModelFileExtras& x)
{
    if (!x.ViewImages.empty() || m.ModelBasePath.empty())
        return;
    // Only regular files count: a pipe of such a name, which another user may make in a shared
    // folder, would hold the open for good.
    for (int i = 0; i < 100; ++i) {
        const std::string suffix = "_" + std::to_string(i) + ".jpg";
        if (pqInputFile(m.ModelBasePath + suffix).IsOpen())
            x.ViewImages.emplace_back(suffix, std::string());
    }
}

void ReadResults(CpqStruct& m, pqModelFileHooks& hooks, pqModelFileInfo& info, bool readResults)
{
    info.ReadResults = readResults && info.ResultsFlag == 2;
    if (!info.ReadResults)
        return;
    const double v = info.Version;
    auto one = [&](const char* ext, void (CpqStruct::*clear)()) {
        if (hooks.ReadResultFile(m, ext, v))
            info.ResultFilesRead.push_back(ext);
        else
            (m.*clear)();
    };
    if (v >= VersionReadsRstAlways || (v >= VersionReadsRstWithoutBricks && m.Bricks.empty()))
        one(".rst", &CpqStruct::ClearStaticResult);
    one(".dyn", &CpqStruct::ClearFrequencyResult);
    one(".rcd", &CpqStruct::ClearConcreteResult);
    one(".rsd", &CpqStruct::ClearSteelResult);
}

} // namespace

// --- hooks --------------------------------------------------------------------------------------

void pqModelFileHooks::ReadViewSetting(std::istream& in, int& lineCounter, double)
{
    ViewSettingLines.clear();
    std::string line;
    try {
        for (;;) {
            if (!ReadLine(in, line, lineCounter))
                throw LineFault{"the file ends inside a section"};
            if (EqualNoCase(Trimmed(line), std::string("End ") + kViewSetting))
                return;
            ViewSettingLines.push_back(line);
        }
    } catch (const LineFault& f) {
        throw pqException(f.Detail);
    }
}
// --- reader -------------------------------------------------------------------------------------

pqModelFileInfo ReadModelFile(std::istream& in, CpqStruct& m, pqModelFileExtras& x, pqModelFileHooks& hooks)
{
    pqModelFileInfo info;
    Reader rd(in, hooks);
    bool readResults = true;
    std::string line;
    bool sections = false;
    std::optional<LineFault> unplaced;  // the first line outside any section that is none of its own
    bool inlineOpen = false;            // a section read field by field has not met its end line yet
    try {
        while (rd.NextTop(line)) {
            const std::string_view header = Trimmed(line);
            bool matched = false;
            auto is = [&](const char* keyword) {
                const bool match = EqualNoCase(header, keyword);
                sections = sections || match;
                matched = matched || match;
                return match;
            };
            // Lines after the fields of a section read field by field, up to its end line, were
            // ever passed over; record sections read their own end line.
            const bool inlineSection = IsInlineSection(header);
            if (is(kVersion)) {
                ReadVersion(rd, x, info);
                if (info.NewerVersion)
                    readResults = hooks.AskReadNewerResults();
            } else if (is(kUnit)) ReadUnits(rd, m);
            else if (is(kGrid)) ReadGrid(rd, x);
            else if (is(kNode)) ReadSectionRecords(m.Nodes, rd, kNode);
            else if (is(kBeam)) ReadSectionRecords(m.Beams, rd, kBeam);
            else if (is(kShell3)) ReadSectionRecords(m.Shell3s, rd, kShell3);
            else if (is(kShell4)) ReadSectionRecords(m.Shell4s, rd, kShell4);
            else if (is(kBrick)) ReadSectionRecords(m.Bricks, rd, kBrick);
            else if (is(kMaterial)) { m.Materials.clear(); ReadSectionRecords(m.Materials, rd, kMaterial); }
            else if (is(kSection)) { m.Sections.clear(); ReadSectionRecords(m.Sections, rd, kSection); }
            else if (is(kThickness)) { m.Thicknesses.clear(); ReadSectionRecords(m.Thicknesses, rd, kThickness); }
            else if (is(kLevel)) { m.Levels.clear(); ReadSectionRecords(m.Levels, rd, kLevel); }
            else if (is(kBeamRcCrit)) { m.BeamRcCriteria.clear(); ReadSectionRecords(m.BeamRcCriteria, rd, kBeamRcCrit); }
            else if (is(kColumnRcCrit)) { m.ColumnRcCriteria.clear(); ReadSectionRecords(m.ColumnRcCriteria, rd, kColumnRcCrit); }
            else if (is(kPlateRcCrit)) { m.PlateRcCriteria.clear(); ReadSectionRecords(m.PlateRcCriteria, rd, kPlateRcCrit); }
            else if (is(kSteelCrit)) { m.SteelCriteria.clear(); ReadSectionRecords(m.SteelCriteria, rd, kSteelCrit); }
            else if (is(kPool)) ReadPool(rd, m);
            else if (is(kSupport)) ReadSectionRecords(m.Supports, rd, kSupport);
            else if (is(kDiaphragm)) { m.Diaphragms.clear(); ReadSectionRecords(m.Diaphragms, rd, kDiaphragm); }
            else if (is(kMultiDof)) { m.MultiDofConstraints.clear(); ReadSectionRecords(m.MultiDofConstraints, rd, kMultiDof); }
            else if (is(kNodalSpring)) ReadSectionRecords(m.NodalSprings, rd, kNodalSpring);
            else if (is(kCoupledSpring)) ReadSectionRecords(m.CoupledSprings, rd, kCoupledSpring);
            else if (is(kLineSpring)) ReadSectionRecords(m.LineSprings, rd, kLineSpring);
            else if (is(kShell3Spring)) ReadSectionRecords(m.Shell3Springs, rd, kShell3Spring);
            else if (is(kShell4Spring)) ReadSectionRecords(m.Shell4Springs, rd, kShell4Spring);
            else if (is(kRelease)) ReadSectionRecords(m.Releases, rd, kRelease);
            else if (is(kCaseCombo)) ReadCaseCombo(rd, m);
            else if (is(kLoad)) inlineOpen = !ReadLoads(rd, m, info.Version);
            else if (is(kMass)) { m.Masses.clear(); ReadSectionRecords(m.Masses, rd, kMass); }
            else if (is(kConcreteDesign)) ReadConcreteDesign(rd, m);
            else if (is(kSteelDesign)) ReadSteelDesign(rd, m);
            else if (is(kSpectrum)) ReadSpectrum(rd, m);
            else if (is(kMisc)) ReadMisc(rd, m, info.Version);
            else if (is(kEnvelope)) ReadEnvelope(rd, m);
            else if (is(kViewSetting)) {
                try {
                    hooks.ReadViewSetting(in, rd.Counter(), info.Version);
                } catch (const pqException& e) {
                    throw LineFault{e.GetText() == "input error" ? std::string() : e.GetText()};
                }
            }
            else if (is(kReport)) ReadReport(rd, x, info.Version);
            else if (is(kGroups)) ReadGroups(rd, m);
            else if (is(kResultantGroups)) ReadResultantGroups(rd, m);
            else if (is(kComments)) ReadComments(rd, x);
            else if (is(kNamedViews)) { m.NamedViews.clear(); ReadSectionRecords(m.NamedViews, rd, kNamedViews); }
            else if (is(kColors)) ReadColors(rd, x, info.Version);
            else if (is(kViewImages)) ReadViewImages(rd, x);
            else if (is(kSteelCheck)) ReadSteelCheck(rd, x);
            else if (is(kSteelDesignTool)) ReadSteelDesignTool(rd, x);
            else if (is(kConcreteTool)) ReadConcreteTool(rd, x);
            else if (is(kMesh)) ReadMesh(rd, m);
            else if (is(kMeshParameters)) ReadMeshParameters(rd, m);
            if (matched) {
                if (!EqualNoCase(header, kLoad))
                    inlineOpen = inlineSection;
                continue;
            }
            // Comments and end lines are passed over, and so are the sections a later version
            // may add; any other line would be passed over with its section's data, in silence.
            if (IsLoadSubSection(header))
                SkipSection(rd, header);  // a load set beyond the load cases, dropped as ever
            else if (IsEndLine(header))
                inlineOpen = false;
            else if (!IsCommentOrEmpty(line) && !inlineOpen && !info.NewerVersion && !unplaced)
                unplaced = LineFault {Quoted(header) + " is no section header of a model file, nor a line of a section",
                                      rd.LineNumber()};
        }
    } catch (const LineFault& f) {
        std::string text = pqException::Format("input error, line = %d", rd.LineNumber()).GetText();
        if (!f.Detail.empty())
            text += ": " + f.Detail;
        throw pqException(text);
    } catch (const std::ios_base::failure& e) {
        // A stream that cannot be read (a folder, a device error) throws from its buffer.
        throw pqException("The model file could not be read: " + e.code().message());
    }
    if (in.bad())
        throw pqException("The model file could not be read.");
    // Taken for an empty model, a file of another kind would be overwritten by the next save.
    if (!sections)
        throw pqException("This is not a model file: it holds none of the model file's sections.");
    if (unplaced)
        throw pqException(pqException::Format("input error, line = %d", unplaced->Line).GetText() + ": "
                          + unplaced->Detail);
    RefuseDuplicateIds(m.Nodes, "node", kNode);
    RefuseDuplicateIds(m.Beams, "member", kBeam);
    RefuseDuplicateIds(m.Shell3s, "Shell3", kShell3);
    RefuseDuplicateIds(m.Shell4s, "Shell4", kShell4);
    RefuseDuplicateIds(m.Bricks, "brick", kBrick);

    // A file without loads keeps one load set per load case all the same.
    if (m.CaseLoads.size() != m.LoadCases.size())
        m.CaseLoads.resize(m.LoadCases.size());

    if (m.DataOptions.UndoLevels < 50)
        m.DataOptions.UndoLevels = 100;
    ResetIndex(m.CurrentLoadCase, m.LoadCases.size());
    ResetIndex(m.FrequencyOptions.MassCombinationIndex, m.LoadCombinations.size());
    hooks.ResetViewCombinationIndex(m.LoadCombinations.size());
    ResetIndex(m.CurrentMaterial, m.Materials.size());
    ResetIndex(m.CurrentSection, m.Sections.size());
    ResetIndex(m.CurrentThickness, m.Thicknesses.size());
    ResetIndex(m.CurrentRcCriteria[0], m.BeamRcCriteria.size());
    ResetIndex(m.CurrentRcCriteria[1], m.ColumnRcCriteria.size());
    ResetIndex(m.CurrentRcCriteria[2], m.PlateRcCriteria.size());
    ResetIndex(m.CurrentSteelCriteria, m.SteelCriteria.size());

    ProbeViewImages(m, x);
    ReadResults(m, hooks, info, readResults);
    return info;
}

