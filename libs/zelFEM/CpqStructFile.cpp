#include "libs/zelFEM/CpqStructFile.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqRecordText.h"
#include "libs/zelTools/pqSafeFile.h"
#include "libs/zelTools/pqText.h"

// Versions of older files from which the reader expects what they carry.
namespace {

constexpr double VersionReadsRstWithoutBricks = 296;
constexpr double VersionHasResultsFlag = 430;
constexpr double VersionHasAreaLoads = 461;
constexpr double VersionHasSecondInfoText = 511;
constexpr double VersionHasSecondColorFlag = 710;
constexpr double VersionHasThermalLoads = 1303;
constexpr double VersionKeepsReportLine = 2023.06;
constexpr double VersionReadsRstAlways = 2025.02;

// Far above any line the writer makes; a longer line is taken for a damaged file rather than
// read into memory without bound.
constexpr std::size_t MaxLineLength = 1 << 20;

constexpr int CombinationLabelLength = 127;
constexpr int NameLength = 127;
constexpr int CommentLength = 255;

const char* const kVersion = "[VERSION Block]";
const char* const kUnit = "[Unit Block]";
const char* const kGrid = "[Grid Block]";
const char* const kNode = "[Node Block]";
const char* const kBeam = "[Beam Block]";
const char* const kShell3 = "[Shell3 Block]";
const char* const kShell4 = "[Shell4 Block]";
const char* const kBrick = "[Brick Block]";
const char* const kMaterial = "[Material Block]";
const char* const kSection = "[Section Block]";
const char* const kThickness = "[Thickness Block]";
const char* const kLevel = "[Level Block]";
const char* const kBeamRcCrit = "[BeamRcCrit Block]";
const char* const kColumnRcCrit = "[ColumnRcCrit Block]";
const char* const kPlateRcCrit = "[PlateRcCrit Block]";
const char* const kSteelCrit = "[SteelCrit Block]";
const char* const kPool = "[SteelSectionPool Block]";
const char* const kSupport = "[Support Block]";
const char* const kDiaphragm = "[Diaphragm Block]";
const char* const kMultiDof = "[MultiDofConstraint Block]";
const char* const kNodalSpring = "[Nodal Spring Block]";
const char* const kCoupledSpring = "[Nodal Coupled Spring Block]";
const char* const kLineSpring = "[Line Spring Block]";
const char* const kShell3Spring = "[Shell3 Spring Block]";
const char* const kShell4Spring = "[Shell4 Spring Block]";
const char* const kRelease = "[Release Block]";
const char* const kCaseCombo = "[CASE_COMBO]";
const char* const kLoad = "[Load Block]";
const char* const kNodalLoad = "[Nodal Load Block]";
const char* const kPointLoad = "[Point Load Block]";
const char* const kLineLoad = "[Line Load Block]";
const char* const kShell3Load = "[Shell3 Load Block]";
const char* const kShell4Load = "[Shell4 Load Block]";
const char* const kAreaLoad = "[Area Load Block]";
const char* const kMemberThermal = "[Member Thermal Load Block]";
const char* const kShell4Thermal = "[Shell4 Thermal Load Block]";
const char* const kBrickThermal = "[Brick Thermal Load Block]";
const char* const kMass = "[Mass Block]";
const char* const kConcreteDesign = "[Concrete Design Block]";
const char* const kSteelDesign = "[Steel Design Block]";
const char* const kSpectrum = "[Response Spectrum Block]";
const char* const kMisc = "[Miscellaneous]";
const char* const kEnvelope = "[ENVELOP_REPORT]";
const char* const kViewSetting = "[View_Setting]";
const char* const kReport = "[REPORT]";
const char* const kGroups = "[Named_Selection Block]";
const char* const kResultantGroups = "[Shell4_Nodal_Resultant_Group Block]";
const char* const kComments = "[Comment Block]";
const char* const kNamedViews = "[Named_View Block]";
const char* const kColors = "[Color Block]";
const char* const kViewImages = "[ViewImage Info]";
const char* const kSteelCheck = "[Steel_BeamColumn_Check Block]";
const char* const kSteelDesignTool = "[Steel_BeamColumn_Design Block]";
const char* const kConcreteTool = "[Concrete_Tool Block]";
const char* const kMesh = "[Mesh Block]";
const char* const kMeshParameters = "[Mesh Parameter Block]";

// --- reading ------------------------------------------------------------------------------------

// A fault of one line; the section reader turns it into the user's message.
struct LineFault {
    std::string Detail;
};

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return pqCompareNoCase(a, b) == 0;
}

bool ContainsNoCase(std::string_view text, std::string_view part)
{
    if (part.size() > text.size())
        return false;
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i)
        if (EqualNoCase(text.substr(i, part.size()), part))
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
    // A count that must not be negative (a list is sized from it).
    long long NextSize()
    {
        const long long n = NextCCount();
        if (n < 0)
            throw LineFault{"negative count"};
        return n;
    }

    pqModelFileHooks& Hooks() { return m_hooks; }

private:
    std::istream& m_in;
    pqModelFileHooks& m_hooks;
    int m_counter = 0;
    std::string m_line;
};

bool IsCommentOrEmpty(const std::string& line)
{
    const std::size_t i = line.find_first_not_of(" \t");
    return i == std::string::npos || line.compare(i, 2, "//") == 0;
}

template <class Record>
void SortByKey(std::vector<Record>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const Record& a, const Record& b) { return a.Id < b.Id; });
}

void SortByName(std::vector<pqNamedView>& views)
{
    std::stable_sort(views.begin(), views.end(), [](const pqNamedView& a, const pqNamedView& b) {
        return pqToUtf16(a.Name) < pqToUtf16(b.Name);
    });
}

// One record section, after its header: records up to the line that holds the keyword and
// "End"; comment and empty lines skipped; the list sorted at the end.
template <class Record>
void ReadSectionRecords(std::vector<Record>& list, Reader& rd, const char* keyword)
{
    try {
        std::string line;
        std::istringstream s;
        for (;;) {
            if (!rd.NextTop(line))
                throw LineFault{std::string("missing \"End ") + keyword + "\""};
            if (ContainsNoCase(line, keyword) && ContainsNoCase(line, "End"))
                break;
            if (IsCommentOrEmpty(line))
                continue;
            Record r{};
            s.clear();
            s.str(line);
            if (!(s >> r))
                throw LineFault{};
            list.push_back(std::move(r));
        }
        if constexpr (std::is_same_v<Record, pqNamedView>)
            SortByName(list);
        else
            SortByKey(list);
    } catch (const LineFault& f) {
        std::string text = pqException::Format("Error reading block %s, line = %d", keyword, rd.LineNumber()).GetText();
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
    const long long n = rd.NextCCount();
    if (n < 1)
        return;
    m.SteelSectionPool.clear();
    for (long long i = 0; i < n; ++i) {
        const std::string& name = rd.Next();
        m.SteelSectionPool.emplace(name, name);
    }
}

void ReadCaseCombo(Reader& rd, CpqStruct& m)
{
    const long long cases = rd.NextCCount();
    if (cases > 0) {
        std::vector<pqLoadCase> list;
        for (long long i = 0; i < cases; ++i) {
            std::istringstream s(rd.Next());
            pqLoadCase c{};
            if (!(s >> c))
                throw LineFault{};
            list.push_back(std::move(c));
        }
        m.LoadCases = std::move(list);
    }
    const long long combos = rd.NextCCount();
    if (combos > 0) {
        std::vector<pqLoadComb> list;
        for (long long i = 0; i < combos; ++i) {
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
            const long long terms = rd.NextSize();
            for (long long k = 0; k < terms; ++k) {
                auto t = rd.NextFields();
                pqLoadCombTerm term;
                term.Name = t.L();
                term.Factor = t.D();
                c.Terms.push_back(std::move(term));
            }
            list.push_back(std::move(c));
        }
        m.LoadCombinations = std::move(list);
    }
    m.CombinationResults.assign(m.LoadCombinations.size(), pqCombResult{});
}

void ReadLoads(Reader& rd, CpqStruct& m, double version)
{
    m.CaseLoads.resize(m.LoadCases.size());
    // The end line of the section ends it early: load sets a file leaves out stay empty, and
    // the sections after it are not taken for sub-section headers.
    bool ended = false;
    for (pqCaseLoad& set : m.CaseLoads) {
        auto sub = [&](auto& list, const char* keyword) {
            if (ended)
                return;
            const std::string& line = rd.Next();
            if (EqualNoCase(line, keyword))
                ReadSectionRecords(list, rd, keyword);
            else if (EqualNoCase(line, std::string("End ") + kLoad))
                ended = true;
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
        const int32_t points = h.I();
        sp.Points.clear();
        for (int32_t i = 0; i < points; ++i) {
            auto p = rd.NextFields();
            const double x = p.D();
            sp.Points.emplace_back(x, p.D());
        }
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
    m.FrequencyOptions.IterationVectors = f.U();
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
    a.NumberOfSegmentsForBeamOutput = g.U();
    a.UseThinPlate = g.I();
    a.MaximumPDeltaIterations = g.U();
    a.PDeltaToleranceInPercentage = g.D();
    a.AverageStressMode = g.I();
    m.FrequencyOptions.EigenNumber = g.I();
    a.UseCompatibleModes = g.I();
    m.FrequencyOptions.EigenTolerance = g.D();
    a.ApplyStiffnessFactors = g.I();
    a.UseOoc = g.I();
    a.ConsiderRigidDiaphragms = g.I();

    m.GeneralInfoTexts[INFO_PROJECT] = rd.Next();
    if (version >= VersionHasSecondInfoText)
        m.GeneralInfoTexts[INFO_SECOND] = rd.Next();
    m.GeneralInfoTexts[INFO_ENGINEER] = rd.Next();
    const long long lines = rd.NextCCount();
    std::string notes;
    for (long long i = 0; i < lines; ++i) {
        if (i > 0)
            notes += '\n';
        notes += rd.Next();
    }
    // The notes are appended to; a fresh model has none.
    m.GeneralInfoTexts[INFO_NOTES] += notes;
    m.FindSuppressedDofs();
}

void ReadEnvelope(Reader& rd, CpqStruct& m)
{
    pqEnvelopeReport& e = m.EnvelopeReportSettings;
    e.Name = pqTruncateText(rd.Next(), NameLength);
    const long long n = rd.NextSize();
    std::vector<std::string> texts;
    for (long long i = 0; i < n; ++i)
        texts.push_back(rd.Next());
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

void ReadGroups(Reader& rd, CpqStruct& m)
{
    const long long n = rd.NextCCount();
    if (n <= 0)
        return;
    std::vector<pqNamedSelection> groups;
    for (long long g = 0; g < n; ++g) {
        pqNamedSelection group;
        long long sizes[5];
        {
            auto f = rd.NextFields();
            group.Name = f.L();
            for (long long& s : sizes) {
                s = f.I();
                if (s < 0)
                    throw LineFault{"negative count"};
            }
        }
        std::vector<int32_t>* lists[5] = {&group.Nodes, &group.Beams, &group.Shell3s, &group.Shell4s, &group.Bricks};
        for (int k = 0; k < 5; ++k)
            for (long long i = 0; i < sizes[k]; ++i)
                lists[k]->push_back(rd.NextFields().I());
        groups.push_back(std::move(group));
    }
    m.GroupList = std::move(groups);
}

void ReadResultantGroups(Reader& rd, CpqStruct& m)
{
    const long long n = rd.NextCCount();
    if (n <= 0)
        return;
    std::vector<pqResultantGroup> list;
    for (long long i = 0; i < n; ++i) {
        auto f = rd.NextFields();
        pqResultantGroup r;
        r.Id = f.I();
        r.Name = f.L();
        r.RefPointOption = f.I();
        r.x = f.D();
        r.y = f.D();
        r.z = f.D();
        list.push_back(std::move(r));
    }
    m.ResultantGroupList = std::move(list);
}

void ReadComments(Reader& rd, pqModelFileExtras& x)
{
    const long long n = rd.NextCCount();
    if (n <= 0)
        return;
    std::vector<pqComment> list;
    for (long long i = 0; i < n; ++i) {
        auto f = rd.NextFields();
        pqComment c;
        c.x = f.D();
        c.y = f.D();
        c.z = f.D();
        c.Alignment = f.I();
        c.Text = pqTruncateText(rd.Next(), CommentLength);
        list.push_back(std::move(c));
    }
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
    const int32_t n = rd.NextFields().I();
    for (int32_t i = 0; i < n; ++i) {
        const std::string& line = rd.Next();
        if (i < ModelFileColorCount) {
            Reader::Fields f(line);
            x.ColorTable[i] = f.U();
        }
    }
    const int32_t cases = rd.NextFields().I();
    if (cases < 0)
        throw LineFault{"negative count"};
    std::vector<uint32_t> colors;
    for (int32_t i = 0; i < cases; ++i)
        colors.push_back(rd.NextFields().U());
    x.CaseColors = std::move(colors);
}

void ReadViewImages(Reader& rd, pqModelFileExtras& x)
{
    const int32_t n = rd.NextFields().I();
    for (int32_t i = 0; i < n; ++i) {
        std::string suffix = rd.Next();
        x.ViewImages.emplace_back(std::move(suffix), rd.Next());
    }
}

void ReadSteelLoads(Reader& rd, std::vector<pqSteelLoad>& loads)
{
    const int32_t n = rd.NextFields().I();
    for (int32_t i = 0; i < n; ++i) {
        pqSteelLoad load;
        rd.NextFields().Ds(load.Values);
        loads.push_back(load);
    }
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
    const long long n = rd.NextCCount();
    std::vector<std::string> names;
    for (long long i = 0; i < n; ++i)
        names.push_back(rd.Next());
    return names;
}

template <class HoleOrTree>
void ReadHolesOrTrees(Reader& rd, std::map<int32_t, HoleOrTree>& map)
{
    const long long n = rd.NextCCount();
    for (long long i = 0; i < n; ++i) {
        HoleOrTree h;
        h.Name = rd.Next();
        auto f = rd.NextFields();
        h.Id = f.I();
        h.Option = f.I();
        h.CurveNames = ReadNames(rd);
        map.insert_or_assign(h.Id, std::move(h));
    }
}

void ReadMesh(Reader& rd, CpqStruct& m)
{
    pqMesh& mesh = m.MeshModel;
    const long long points = rd.NextCCount();
    for (long long i = 0; i < points; ++i) {
        pqMeshPoint p;
        p.Name = pqTruncateText(rd.Next(), NameLength);
        auto f = rd.NextFields();
        p.Id = f.I();
        p.Option = f.I();
        p.x = f.D();
        p.y = f.D();
        p.z = f.D();
        mesh.PointMap.insert_or_assign(p.Name, p);
    }
    const long long curves = rd.NextCCount();
    for (long long i = 0; i < curves; ++i) {
        pqMeshCurve c;
        c.Name = rd.Next();
        auto f = rd.NextFields();
        c.Id = f.I();
        c.Type = f.I();
        c.Option = f.I();
        c.STEP = f.D();
        const long long k = rd.NextCCount();
        for (long long j = 0; j < k; ++j)
            c.PointIds.push_back(rd.NextFields().I());
        std::string key = c.Name;
        mesh.CurveMap.insert_or_assign(std::move(key), std::move(c));
    }
    const long long regions = rd.NextCCount();
    for (long long i = 0; i < regions; ++i) {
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
        const long long n = rd.NextCCount();
        for (long long j = 0; j < n; ++j) {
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
        }
        const int32_t id = r.Id;
        mesh.RegionMap.insert_or_assign(id, std::move(r));
    }
}

void ReadMeshParameters(Reader& rd, CpqStruct& m)
{
    auto f = rd.NextFields();
    m.MeshParameters.MaxSubregions = f.I();
    m.MeshParameters.MaxCurvesPerTree = f.I();
    m.MeshParameters.MaxPointsPerTree = f.I();
    m.MeshParameters.MaxGlobalNodes = f.I();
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
    for (int i = 0; i < 100; ++i) {
        const std::string suffix = "_" + std::to_string(i) + ".jpg";
        std::ifstream probe(m.ModelBasePath + suffix, std::ios::binary);
        if (probe.is_open())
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

// --- writing ------------------------------------------------------------------------------------

std::string Zeros(int n, bool trailingBlank)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += " 0";
    if (trailingBlank)
        s += ' ';
    return s;
}

class Writer {
public:
    explicit Writer(std::ostream& out) : m_out(out) {}

    // Values, each followed by one blank.
    Writer& I(int32_t v) { m_line += std::to_string(v); m_line += ' '; return *this; }
    Writer& U(uint32_t v) { m_line += std::to_string(v); m_line += ' '; return *this; }
    Writer& D(double v) { m_line += pqFormatDouble10(v); m_line += ' '; return *this; }
    Writer& L(std::string_view v) { m_line += pqFormatLabel(v); m_line += ' '; return *this; }
    template <std::size_t N>
    Writer& Is(const int32_t (&v)[N]) { for (auto x : v) I(x); return *this; }
    template <std::size_t N>
    Writer& Ds(const double (&v)[N]) { for (auto x : v) D(x); return *this; }
    // Ends the line with its filler.
    void End(const std::string& filler = std::string())
    {
        m_line += filler;
        Line(m_line);
        m_line.clear();
    }
    // A line as it stands.
    void Line(std::string_view text)
    {
        m_out.write(text.data(), static_cast<std::streamsize>(text.size()));
        m_out.put('\n');
    }
    // A text that stands alone on its line. A line break inside would split it and shift
    // every line after it, so it is written as a blank.
    void Text(std::string_view text)
    {
        std::string t(text);
        std::replace(t.begin(), t.end(), '\n', ' ');
        std::replace(t.begin(), t.end(), '\r', ' ');
        Line(t);
    }
    void Count(std::size_t n) { Line(std::to_string(n)); }
    std::string& Raw() { return m_line; }
    std::ostream& Stream() { return m_out; }

private:
    std::ostream& m_out;
    std::string m_line;
};

template <class Record>
void WriteSectionRecords(Writer& w, const char* keyword, std::initializer_list<const char*> comments,
                         const std::vector<Record>& list)
{
    w.Line(keyword);
    for (const char* c : comments)
        w.Line(c);
    for (const Record& r : list)
        w.Stream() << r;
    w.Line(std::string("End ") + keyword);
}

void WriteUnits(Writer& w, const CpqStruct& m)
{
    w.Line(kUnit);
    for (const int32_t* row : {m.Units.UnitIds, m.Units.UnitPrecisions, m.Units.UnitOptions}) {
        for (int i = 0; i < UnitSlotCount; ++i)
            w.I(row[i]);
        w.End(Zeros(10, true));
    }
    w.Line(std::string("End ") + kUnit);
}

void WriteCaseCombo(Writer& w, const CpqStruct& m)
{
    w.Line(kCaseCombo);
    w.Count(m.LoadCases.size());
    for (const pqLoadCase& c : m.LoadCases)
        w.Stream() << c;
    w.Count(m.LoadCombinations.size());
    for (const pqLoadComb& c : m.LoadCombinations) {
        w.L(c.Label).I(c.PDelta).I(c.SteelDesign).I(c.ConcreteDesign).I(c.Option).D(c.SustainedFactor)
            .I(c.TotalDeflectionCheck).I(c.LiveDeflectionCheck).D(c.RsFactor).End(Zeros(11, false));
        w.Count(c.Terms.size());
        for (const pqLoadCombTerm& t : c.Terms)
            w.L(t.Name).D(t.Factor).End(Zeros(11, false));
    }
    w.Line(std::string("End ") + kCaseCombo);
}

void WriteLoads(Writer& w, CpqStruct& m)
{
    if (m.CaseLoads.empty())
        m.CaseLoads.emplace_back();
    w.Line(kLoad);
    for (const pqCaseLoad& set : m.CaseLoads) {
        WriteSectionRecords(w, kNodalLoad, {"//node_no, direction, value"}, set.NodalLoads);
        WriteSectionRecords(w, kPointLoad,
                            {"//beam_no, coordinate_type(local, global, projected), distance_type\t=>",
                             "//direction, distance, value"},
                            set.PointLoads);
        WriteSectionRecords(w, kLineLoad,
                            {"//beam_no, coordinate_type(local, global, projected), distance_type\t=>",
                             "//direction, distance1, distance2, value1, value2"},
                            set.LineLoads);
        WriteSectionRecords(w, kShell3Load, {"//shell3_no, coordinate_type(local, global), =>", "//direction, value"},
                            set.Shell3Loads);
        WriteSectionRecords(w, kShell4Load, {"//shell4_no, coordinate_type(local, global), =>", "//direction, value"},
                            set.Shell4Loads);
        WriteSectionRecords(w, kAreaLoad,
                            {"//nodes, coordinate_type(local, global), =>", "//direction, distribution, value"},
                            set.AreaLoads);
        WriteSectionRecords(w, kMemberThermal, {"//beams, temperature increase"}, set.MemberThermalLoads);
        WriteSectionRecords(w, kShell4Thermal, {"//shell4, temperature increase"}, set.Shell4ThermalLoads);
        WriteSectionRecords(w, kBrickThermal, {"//brick, temperature increase"}, set.BrickThermalLoads);
    }
    w.Line(std::string("End ") + kLoad);
}

void WriteSettings(Writer& w, const CpqStruct& m)
{
    const std::string z20 = Zeros(20, false);

    w.Line(kConcreteDesign);
    const pqConcreteDesignOptions& c = m.ConcreteDesignOptions;
    w.I(c.DesignCode).I(c.NeutralAxisSteps).I(c.BiaxialAngleSteps).Is(m.CurrentRcCriteria).U(c.RebarDatabaseIndex)
        .U(c.ExcludeDisplacedConcrete).U(c.DesignTorsion).I(c.Setting7).D(c.ColumnMinRatio).D(c.ColumnMaxRatio).I(c.Setting10).I(c.Setting11).I(c.Setting12).I(c.Setting13)
        .I(c.Setting14).D(c.LightweightFactor).D(c.Setting16).I(c.Setting17).I(c.Setting18).I(c.Setting19).End(z20);
    w.Line(std::string("End ") + kConcreteDesign);

    w.Line(kSteelDesign);
    const pqSteelDesignOptions& s = m.SteelDesignOptions;
    w.I(s.DesignCode).I(s.Setting2).I(s.Setting3).D(s.Setting4).I(m.CurrentSteelCriteria).I(s.Setting5)
        .I(s.Setting6).D(s.Setting7).D(s.Setting8).I(s.Setting9).I(s.Setting10).I(s.Setting11).End(z20);
    w.Line(std::string("End ") + kSteelDesign);

    w.Line(kSpectrum);
    const pqResponseSpectrumSettings& r = m.ResponseSpectrumSettings;
    w.I(r.Setting1).I(r.Setting2).I(r.Setting3).I(r.bUseDominantModeForSignage).D(r.DampingRatio)
        .I(r.ModalCombination).D(r.Setting4).D(r.Setting5).D(r.Setting6).End(z20);
    for (const pqSpectrum& sp : r.Spectra) {
        w.Text(sp.Name);
        w.Line(std::to_string(sp.bBuiltIn) + " " + std::to_string(sp.Points.size()));
        for (const auto& [x, y] : sp.Points)
            w.Line(pqFormatDouble10(x) + " " + pqFormatDouble10(y) + Zeros(6, false));
    }
    w.Line(std::string("End ") + kSpectrum);

    w.Line(kMisc);
    const pqDataOptions& d = m.DataOptions;
    const pqAnalysisOptions& a = m.AnalysisOptions;
    const pqFrequencyOptions& f = m.FrequencyOptions;
    w.I(a.ModelType).I(d.SpreadsheetSelectedOnly).D(d.ModelTolerance).U(static_cast<uint32_t>(d.UndoLevels))
        .I(d.GeneralSetting2).D(d.RoundOffValue).I(m.CurrentLoadCase).I(d.SaveResults).I(m.ModelLocked)
        .I(m.GravitySettings.LoadCase).I(m.GravitySettings.Direction).D(m.GravitySettings.Multiplier)
        .I(a.SolverType).U(m.GeneralSetting3).U(m.GeneralSetting4).I(m.CurrentMaterial).I(m.CurrentSection)
        .I(m.CurrentThickness).I(f.MassCombinationIndex).U(f.MaximumSubspaceIterations).U(f.IterationVectors)
        .I(f.ConvertLoadToMass).D(d.FictitiousOzFactor).D(d.DiaphragmStiffnessFactor).I(m.VerticalAxis).End(z20);
    w.I(a.ConsiderBeamShearDeformation).U(a.NumberOfSegmentsForBeamOutput).I(a.UseThinPlate)
        .U(a.MaximumPDeltaIterations).D(a.PDeltaToleranceInPercentage).I(a.AverageStressMode).I(f.EigenNumber)
        .I(a.UseCompatibleModes).D(f.EigenTolerance).I(a.ApplyStiffnessFactors).I(a.UseOoc)
        .I(a.ConsiderRigidDiaphragms).End(z20);
    w.Text(m.GeneralInfoTexts[INFO_PROJECT]);
    w.Text(m.GeneralInfoTexts[INFO_SECOND]);
    w.Text(m.GeneralInfoTexts[INFO_ENGINEER]);
    const std::string& notes = m.GeneralInfoTexts[INFO_NOTES];
    w.Count(1 + std::count(notes.begin(), notes.end(), '\n'));
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = notes.find('\n', start);
        std::string_view line(notes.data() + start, (end == std::string::npos ? notes.size() : end) - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1); // CR LF notes: the reader drops the CR anyway
        w.Line(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    w.Line(std::string("End ") + kMisc);

    w.Line(kEnvelope);
    const pqEnvelopeReport& e = m.EnvelopeReportSettings;
    w.Text(e.Name);
    w.Count(e.Texts.size());
    for (const std::string& t : e.Texts)
        w.Text(t);
    w.Is(e.Settings).End(z20);
    w.Line(std::string("End ") + kEnvelope);
}

void WriteReport(Writer& w, const pqModelFileExtras& x)
{
    w.Line(kReport);
    int32_t values[61];
    std::copy(x.ReportOptions.Words.begin(), x.ReportOptions.Words.end(), values);
    values[60] = x.ReportFontSize;
    int index = 0;
    for (int count : {8, 12, 7, 22, 12}) {
        for (int i = 0; i < count; ++i, ++index) {
            if (index == 50)
                w.U(static_cast<uint32_t>(values[index]));
            else
                w.I(values[index]);
        }
        w.End(Zeros(count == 12 && index == 61 ? 27 : 20, false));
    }
    w.Line(std::string("End ") + kReport);
}

void WriteGroups(Writer& w, const CpqStruct& m, const pqModelFileExtras& x)
{
    const std::string z11 = Zeros(11, false);
    w.Line(kGroups);
    w.Count(m.GroupList.size());
    for (const pqNamedSelection& g : m.GroupList) {
        const std::vector<int32_t>* lists[5] = {&g.Nodes, &g.Beams, &g.Shell3s, &g.Shell4s, &g.Bricks};
        w.L(g.Name);
        for (const auto* l : lists)
            w.U(static_cast<uint32_t>(l->size()));
        w.End(z11);
        for (const auto* l : lists)
            for (int32_t id : *l)
                w.Line(std::to_string(id) + " 0 0 0");
    }
    w.Line(std::string("End ") + kGroups);

    w.Line(kResultantGroups);
    w.Count(m.ResultantGroupList.size());
    for (const pqResultantGroup& r : m.ResultantGroupList)
        w.I(r.Id).L(r.Name).I(r.RefPointOption).D(r.x).D(r.y).D(r.z).End(z11);
    w.Line(std::string("End ") + kResultantGroups);

    w.Line(kComments);
    w.Count(x.Comments.size());
    for (const pqComment& c : x.Comments) {
        w.D(c.x).D(c.y).D(c.z).I(c.Alignment).End(z11);
        w.Text(c.Text);
    }
    w.Line(std::string("End ") + kComments);
}

void WriteDocumentSections(Writer& w, const pqModelFileExtras& x)
{
    const std::string z11 = Zeros(11, false);

    w.Line(kColors);
    w.I(x.PrintBackground).I(x.UseMaterialColorCue).End(Zeros(9, true));
    w.Count(ModelFileColorCount);
    for (uint32_t c : x.ColorTable)
        w.Line(std::to_string(c));
    w.Count(x.CaseColors.size());
    for (uint32_t c : x.CaseColors)
        w.Line(std::to_string(c));
    w.Line(std::string("End ") + kColors);

    w.Line(kViewImages);
    w.Count(x.ViewImages.size());
    for (const auto& [suffix, caption] : x.ViewImages) {
        w.Text(suffix);
        w.Text(caption);
    }
    w.Line(std::string("End ") + kViewImages);

    auto loads = [&](const std::vector<pqSteelLoad>& list) {
        w.Count(list.size());
        for (const pqSteelLoad& l : list)
            w.Ds(l.Values).End(z11);
    };
    w.Line(kSteelCheck);
    const pqSteelCheckToolInput& c = x.SteelCheckTool;
    w.Text(c.SectionName);
    w.Is(c.Settings).End(z11);
    w.Ds(c.Values).End(z11);
    loads(c.Loads);
    w.Line(std::string("End ") + kSteelCheck);

    w.Line(kSteelDesignTool);
    const pqSteelDesignToolInput& d = x.SteelDesignTool;
    w.Text(d.SectionName);
    w.Ds(d.Limits).U(d.Count).End();
    w.Is(d.Settings).End(z11);
    w.Ds(d.Values).End(z11);
    loads(d.Loads);
    w.Line(std::string("End ") + kSteelDesignTool);

    w.Line(kConcreteTool);
    const pqConcreteToolInput& t = x.ConcreteTool;
    w.Ds(t.KValues).End(z11);
    w.I(t.RectOption1).Ds(t.RectValues).I(t.RectOption2).End(z11);
    w.Ds(t.TeeValues).I(t.TeeOption).Ds(t.TeeValues2).End(z11);
    w.Line(std::string("End ") + kConcreteTool);
}

void WriteMesh(Writer& w, const CpqStruct& m)
{
    const std::string z11 = Zeros(11, true);
    const std::string z12 = Zeros(12, true);
    const pqMesh& mesh = m.MeshModel;
    auto names = [&](const std::vector<std::string>& list) {
        w.Count(list.size());
        for (const std::string& n : list)
            w.Text(n);
    };
    w.Line(kMesh);
    w.Count(mesh.PointMap.size());
    for (const auto& [name, p] : mesh.PointMap) {
        w.Text(name);
        w.I(p.Id).I(p.Option).D(p.x).D(p.y).D(p.z).End(z11);
    }
    w.Count(mesh.CurveMap.size());
    for (const auto& [name, c] : mesh.CurveMap) {
        w.Text(name);
        w.I(c.Id).I(c.Type).I(c.Option).D(c.STEP).End(z12);
        w.Count(c.PointIds.size());
        for (int32_t id : c.PointIds)
            w.Line(std::to_string(id));
    }
    w.Count(mesh.RegionMap.size());
    for (const auto& [id, r] : mesh.RegionMap) {
        w.Text(r.Name);
        w.I(r.Id).D(r.REF).I(r.MeshInactive).End(z12);
        names(r.BoundaryCurves);
        auto holes = [&](const auto& map) {
            w.Count(map.size());
            for (const auto& [hid, h] : map) {
                w.Text(h.Name);
                w.I(h.Id).I(h.Option).End(z11);
                names(h.CurveNames);
            }
        };
        holes(r.Holes);
        holes(r.Trees);
        w.Count(r.InternalPoints.size());
        for (const pqMeshInternalPoint& p : r.InternalPoints) {
            w.Text(p.Name);
            w.I(p.Id).I(p.Option).D(p.x).D(p.y).D(p.z).I(p.RegionId).D(p.STEP).D(p.RAD).End(z11);
        }
    }
    w.Line(std::string("End ") + kMesh);

    w.Line(kMeshParameters);
    const pqMeshParameters& p = m.MeshParameters;
    w.I(p.MaxSubregions).I(p.MaxCurvesPerTree).I(p.MaxPointsPerTree).I(p.MaxGlobalNodes).End(Zeros(17, true));
    w.Line(std::string("End ") + kMeshParameters);
}

} // namespace

// --- hooks --------------------------------------------------------------------------------------

void pqModelFileHooks::WriteViewSetting(std::ostream& out, double)
{
    for (const std::string& line : ViewSettingLines)
        out << line << '\n';
}

void pqModelFileHooks::ReadViewSetting(std::istream& in, int& lineCounter, double)
{
    ViewSettingLines.clear();
    std::string line;
    try {
        for (;;) {
            if (!ReadLine(in, line, lineCounter))
                throw LineFault{"the file ends inside a section"};
            if (EqualNoCase(line, std::string("End ") + kViewSetting))
                return;
            ViewSettingLines.push_back(line);
        }
    } catch (const LineFault& f) {
        throw pqException(f.Detail);
    }
}

// --- writer -------------------------------------------------------------------------------------

void WriteModelFile(std::ostream& out, CpqStruct& m, const pqModelFileExtras& x, pqModelFileHooks& hooks)
{
    Writer w(out);

    w.Line(kVersion);
    w.Text(x.VersionText);
    w.Line(pqFormatDouble10(ModelFileVersion) + " 2" + Zeros(5, false));
    w.Line(std::string("End ") + kVersion);

    WriteUnits(w, m);

    w.Line(kGrid);
    for (const std::string& span : x.GridSpans)
        w.Text(span);
    w.Ds(x.GridOrigin).I(x.GridAxis).D(x.GridAngle).End(Zeros(8, false));
    w.Line(std::string("End ") + kGrid);

    WriteSectionRecords(w, kNode, {"//node_id, x, y, z coordinates"}, m.Nodes);
    WriteSectionRecords(w, kBeam, {"//beam_no, node1, node2, mat, sect"}, m.Beams);
    WriteSectionRecords(w, kShell3, {"// shell3_no, node1, node2, node3, thickness, mat"}, m.Shell3s);
    WriteSectionRecords(w, kShell4, {"// shell4_no, node1, node2, node3, node4, thickness, mat"}, m.Shell4s);
    WriteSectionRecords(w, kBrick, {"// brick_no, node1, node2, ... node8, mat"}, m.Bricks);
    WriteSectionRecords(w, kMaterial, {"//material_no, label, E, Poisson, Density, Alpha"}, m.Materials);
    WriteSectionRecords(w, kSection, {"//section_no, label, A, Ax, Ay, Ix, Iy, J, Cw"}, m.Sections);
    WriteSectionRecords(w, kThickness, {"//thick_no, label, fThick"}, m.Thicknesses);
    WriteSectionRecords(w, kLevel, {"//level_no, label, fElevation"}, m.Levels);
    WriteSectionRecords(w, kBeamRcCrit,
                        {"//crit_no, label, top cover, bottom cover, stirrupLegs, stirrupBarIndex"}, m.BeamRcCriteria);
    WriteSectionRecords(w, kColumnRcCrit,
                        {"//crit_no, label, sway[2], Lu[2], K[2], Cm[2], cover, stirruplegs, stirrupBarIndex, "
                         "barLayout, colBarStartIndex, colBarEndIndex, confinement"},
                        m.ColumnRcCriteria);
    WriteSectionRecords(w, kPlateRcCrit, {"//crit_no, label, cover_x_bottom, _y_bottom, _x_top, _y_top"},
                        m.PlateRcCriteria);
    WriteSectionRecords(w, kSteelCrit, {"//crit_no, label, sway[2], Lb, Cb, Lu[3], K[3], Cm[2]"}, m.SteelCriteria);

    w.Line(kPool);
    w.Count(m.SteelSectionPool.size());
    for (const auto& [key, name] : m.SteelSectionPool)
        w.Text(key);
    w.Line(std::string("End ") + kPool);

    WriteSectionRecords(w, kSupport, {"//support_no, Flag, 6-components of displacement"}, m.Supports);
    WriteSectionRecords(w, kDiaphragm, {"//node "}, m.Diaphragms);
    WriteSectionRecords(w, kMultiDof, {"//node "}, m.MultiDofConstraints);
    const char* springComment = "//spring_no, K coefficients, non-linearity";
    WriteSectionRecords(w, kNodalSpring, {springComment}, m.NodalSprings);
    WriteSectionRecords(w, kCoupledSpring, {springComment}, m.CoupledSprings);
    WriteSectionRecords(w, kLineSpring, {springComment}, m.LineSprings);
    WriteSectionRecords(w, kShell3Spring, {springComment}, m.Shell3Springs);
    WriteSectionRecords(w, kShell4Spring, {springComment}, m.Shell4Springs);
    WriteSectionRecords(w, kRelease, {"//beam_no, end1_Flag, end2_Flag, end1_coef, end2_coef"}, m.Releases);

    WriteCaseCombo(w, m);
    WriteLoads(w, m);
    WriteSectionRecords(w, kMass, {"//node, direction, mass or mass-moment-of-inertia"}, m.Masses);
    WriteSettings(w, m);

    w.Line(kViewSetting);
    // The view settings writer formats through the stream, with the file's 10 digits.
    const std::streamsize precision = out.precision(10);
    hooks.WriteViewSetting(out, ModelFileVersion);
    out.precision(precision);
    w.Line(std::string("End ") + kViewSetting);

    WriteReport(w, x);
    WriteGroups(w, m, x);
    WriteSectionRecords(w, kNamedViews, {"//name, Tx, Ty, Rx, Ry, Rz, Zoom"}, m.NamedViews);
    WriteDocumentSections(w, x);
    WriteMesh(w, m);
    w.Line("//end of file");

    out.flush();
    if (!out)
        throw pqException("The model file could not be written.");
}

// --- reader -------------------------------------------------------------------------------------

pqModelFileInfo ReadModelFile(std::istream& in, CpqStruct& m, pqModelFileExtras& x, pqModelFileHooks& hooks)
{
    pqModelFileInfo info;
    Reader rd(in, hooks);
    bool readResults = true;
    std::string line;
    bool sections = false;
    try {
        while (rd.NextTop(line)) {
            auto is = [&](const char* keyword) {
                const bool match = EqualNoCase(line, keyword);
                sections = sections || match;
                return match;
            };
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
            else if (is(kLoad)) ReadLoads(rd, m, info.Version);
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
            // Any other line (comments, end lines, sections of no interest) is passed over.
        }
    } catch (const LineFault& f) {
        std::string text = pqException::Format("input error, line = %d", rd.LineNumber()).GetText();
        if (!f.Detail.empty())
            text += ": " + f.Detail;
        throw pqException(text);
    }
    if (in.bad())
        throw pqException("The model file could not be read.");
    // Taken for an empty model, a file of another kind would be overwritten by the next save.
    if (!sections)
        throw pqException("This is not a model file: it holds none of the model file's sections.");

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

// --- files --------------------------------------------------------------------------------------

void SaveModelFile(const std::string& path, CpqStruct& model, const pqModelFileExtras& extras,
                   pqModelFileHooks& hooks)
{
    pqSafeFile file;
    if (!file.Open(path, true))
        throw pqException(file.Error());
    WriteModelFile(file.Stream(), model, extras, hooks);
    if (!file.Commit())
        throw pqException(file.Error());
}

void RewriteModelFile(const std::string& inPath, const std::string& outPath)
{
    std::ifstream in(inPath, std::ios::binary);
    if (!in)
        throw pqException("The model file " + inPath + " cannot be opened.");
    auto model = std::make_unique<CpqStruct>();
    pqModelFileExtras extras;
    pqModelFileHooks hooks;
    ReadModelFile(in, *model, extras, hooks);
    SaveModelFile(outPath, *model, extras, hooks);
}
