// Which results each field of a model file decides, found by the runs themselves and compared
// with the fingerprints that say which results stand (AnalysisInputFingerprint.h): every field
// of the lines of each kind of each example changed by text, one at a time, and the batch run on
// the file before and after (static, and the modes where the example has masses); the designs
// and the response spectrum, which the batch does not run, by the runs the program makes on the
// model read from the file. The results of a family differ exactly where its fingerprint
// differs, but for the disagreements listed with their reasons below; never do results differ
// under the same fingerprint. A file that no longer reads is no model and is passed over.
//
// The oracle shares no code with the fingerprint: it compares what the runs write.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/BatchMode.h"
#include "analysis/RunDrivers.h"
#include "analysis/SolverWindow.h"
#include "batch_fixture.h"
#include "document/BatchText.h"
#include "document/CMainDoc.h"
#include "document/ResultFiles.h"
#include "framework/core/DialogHost.h"
#include "libs/zelFEM/AnalysisInputFingerprint.h"
#include "libs/zelFEM/RsaCurve.h"
#include "libs/zelTools/pqRecordText.h"

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// --- the oracle: what the runs wrote ---------------------------------------------------------

bool IsNumber(const std::string& token, double& value)
{
    return pqParseDouble(token, value);
}

std::vector<std::string> Tokens(const std::string& text)
{
    std::vector<std::string> tokens;
    std::string token;
    for (char c : text) {
        if (c == ',' || c == ' ' || c == '\n' || c == '\t' || c == '[' || c == ']') {
            if (!token.empty())
                tokens.push_back(token);
            token.clear();
        } else {
            token += c;
        }
    }
    if (!token.empty())
        tokens.push_back(token);
    return tokens;
}

// Text results the same but for the last printed digit and for round-off far below the largest
// value (a zero that comes out 1e-15 one time and 3e-15 the next).
bool SameText(const std::string& a, const std::string& b)
{
    const std::vector<std::string> ta = Tokens(a), tb = Tokens(b);
    if (ta.size() != tb.size())
        return false;
    double largest = 0;
    for (const std::string& t : ta)
        if (double v = 0; IsNumber(t, v))
            largest = std::max(largest, std::abs(v));
    for (std::size_t i = 0; i < ta.size(); ++i) {
        double x = 0, y = 0;
        const bool nx = IsNumber(ta[i], x), ny = IsNumber(tb[i], y);
        if (nx != ny || (!nx && ta[i] != tb[i]))
            return false;
        if (nx && std::abs(x - y) > 2e-6 * std::max(std::abs(x), std::abs(y)) + 1e-11 * largest)
            return false;
    }
    return true;
}

// The records of a result file, without the stamp after them.
std::string RecordsOf(const std::string& path)
{
    std::string bytes = ReadFile(path);
    if (bytes.size() < 12)
        return bytes;
    uint32_t length = 0;
    std::memcpy(&length, bytes.data() + bytes.size() - 12, sizeof length);
    return bytes.substr(0, bytes.size() - 12 - length);
}

enum Family { kStatic, kModes, kSpectrum, kConcrete, kSteel, kFamilies };
const char* const kNames[kFamilies] = {"static", "modes", "spectrum", "concrete", "steel"};

// What one text of a model gave: per family the results written (or the failure) and the
// fingerprint of the model read from the text (with the stamps the runs before it set).
struct Outcome {
    bool read = false;
    std::string results[kFamilies];
    pqModelFingerprint prints[kFamilies];
};

struct Example {
    std::string name;
    std::string text;
    bool families[kFamilies];
};

class Runner {
public:
    explicit Runner(const BatchFolder& folder) : m_path((folder.Dir / "m" / "sweep.trv").string()) {}

    Outcome Run(const Example& example, const std::string& text) const
    {
        {
            std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
            out << text;
        }
        Outcome o;
        CMainDoc doc;
        doc.BatchMode = 1;
        if (!doc.LoadModelForBatch(m_path.c_str()))
            return o;
        o.read = true;
        doc.SteelSectionTablePath = TRELVO_STEEL_TABLE;
        const bool* wanted = example.families;
        if (wanted[kStatic])
            o.results[kStatic] = Batch("/[batch] /[file] " + m_path, m_path + ".txt");
        if (wanted[kModes])
            o.results[kModes] = Batch("/[batch] /[freq] /[file] " + m_path, m_path + ".txt");

        // As the batch runs them: no spectrum results before the static run.
        pqAnalysisInput before(doc);
        o.prints[kModes] = before.Of(pqResultFamily::Frequency);
        o.prints[kStatic] = before.Of(pqResultFamily::Static);
        if (wanted[kSpectrum]) {
            const bool modes = RunFrequencyAnalysis(&doc, false, false, false);
            bool responses = modes;
            try {
                if (modes)
                    doc.ConvertInertiaForces();
            } catch (const pqException&) {
                responses = false;
            }
            o.results[kSpectrum] = responses ? Records(doc, WriteFrequencyResults, ".dyn") : "failed";
        }
        // The spectrum's results are its responses and the static results they are added to.
        const pqModelFingerprint spectrum = AnalysisInputFingerprint(doc, pqResultFamily::Spectrum);
        const pqModelFingerprint withSpectrum = AnalysisInputFingerprint(doc, pqResultFamily::Static);
        o.prints[kSpectrum] = {{spectrum.Words[0] ^ (withSpectrum.Words[0] * 3), spectrum.Words[1] ^ withSpectrum.Words[1]}};
        const bool solved = RunStaticAnalysis(&doc, false);
        if (wanted[kSpectrum]) {  // the static results with the spectrum part, which the batch has not
            std::string error;
            o.results[kSpectrum] += solved && WriteBatchStaticText(doc, m_path + ".rs.txt", &error)
                                        ? ReadFile(m_path + ".rs.txt")
                                        : std::string("failed");
        }
        o.prints[kConcrete] = AnalysisInputFingerprint(doc, pqResultFamily::Concrete);
        o.prints[kSteel] = AnalysisInputFingerprint(doc, pqResultFamily::Steel);
        if (wanted[kConcrete])
            o.results[kConcrete] = solved && RunConcreteDesign(&doc, false, false)
                                       ? Records(doc, WriteConcreteResults, ".rcd")
                                       : "failed";
        if (wanted[kSteel])
            o.results[kSteel] = solved && RunSteelDesign(&doc) ? Records(doc, WriteSteelResults, ".rsd") : "failed";
        StopSolverWindow(&doc);
        return o;
    }

private:
    std::string Batch(const std::string& line, const std::string& text) const
    {
        std::remove(text.c_str());
        int code = 0;
        RunBatchCommandLine(CString(line.c_str()), &code);
        return code == BatchSucceeded ? ReadFile(text) : "failed " + std::to_string(code);
    }
    using Write = bool (*)(const CpqStruct&, const std::string&, std::string*);
    std::string Records(const CMainDoc& doc, Write write, const char* extension) const
    {
        const std::string file = m_path + extension;
        return write(doc, file, nullptr) ? RecordsOf(file) : "not written";
    }
    std::string m_path;
};

// --- the fields ------------------------------------------------------------------------------

// The fields a line holds, up to the zeros a settings line is filled with (after two blanks).
std::vector<std::string> Fields(const std::string& line)
{
    const std::size_t filler = line.find("  ");
    std::vector<std::string> fields;
    std::istringstream in(line.substr(0, filler));
    for (std::string f; in >> f;)
        fields.push_back(f);
    return fields;
}

// Another value for a field, of its kind, that a run would read differently if it read it.
std::string Changed(const std::string& field)
{
    if (field.size() == 6 && field.find_first_not_of("012") == std::string::npos)
        return std::string(1, field[0] == '1' ? '0' : '1') + field.substr(1);  // a DOF code
    if (field == "B" || field == "C")
        return field == "B" ? "C" : "B";
    // A whole number: the next (ids, codes, counts), or twice a large one (a value written whole).
    if (int32_t whole = 0; pqParseInt(field, whole))
        return std::to_string(std::abs(whole) >= 1000 ? 2 * static_cast<int64_t>(whole) : whole + 1);
    if (uint32_t word = 0; pqParseUnsigned(field, word))
        return std::to_string(static_cast<uint64_t>(word) + 1);
    double value = 0;
    if (IsNumber(field, value))
        return pqFormatDouble10(value * 1.25 + 0.0625);
    if (field.size() >= 2 && field.front() == '"')
        return field.substr(0, field.size() - 1) + "x\"";
    return field + "x";
}

// The lines to change: the first data line of every record section and of every kind of load
// (any case), and the settings lines (units, combinations, design blocks, spectrum, the two
// analysis settings lines), besides one line of some sections no run reads.
std::vector<std::size_t> LinesToChange(const std::vector<std::string>& lines)
{
    std::vector<std::size_t> chosen;
    std::set<std::string> loadsSeen, comboKinds;
    std::string section;
    bool first = false;
    int settings = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (!l.empty() && l.front() == '[') {
            const bool loads = l != "[Load Block]" && section == "[Load Block]";
            if (!loads)
                section = l;
            first = !loads || !loadsSeen.count(l);
            if (loads)
                loadsSeen.insert(l);
            settings = l == "[Unit Block]" ? 3 : l == "[Miscellaneous]" ? 2 : l == "[Concrete Design Block]" ? 1
                       : l == "[Steel Design Block]" || l == "[Response Spectrum Block]" || l == "[REPORT]" ? 1
                                                                                                            : 0;
            continue;
        }
        if (l.empty() || l.rfind("//", 0) == 0 || l.rfind("End [", 0) == 0 || Fields(l).size() < 2)
            continue;
        if (settings > 0) {
            chosen.push_back(i);
            --settings;
        } else if (section == "[CASE_COMBO]") {
            // The first case, combination and term: each line is of its own kind.
            const std::string kind = Fields(l).size() == 2 ? "term" : Fields(l).size() == 4 ? "case" : "combination";
            if (comboKinds.insert(kind).second)
                chosen.push_back(i);
        } else if (first && section.find("Block]") != std::string::npos && section != "[View_Setting]"
                   && section != "[Color Block]") {
            chosen.push_back(i);
            first = false;
        }
    }
    return chosen;
}

// --- the disagreements that are right --------------------------------------------------------

// A field the run reads that, changed as the sweep changes it, leaves the results of this
// example as they were (the fingerprint counts it, the results cannot tell); or, marked
// `refused`, one whose change makes a run refuse the model for a fault outside what its
// results are made of.
struct Known {
    const char* example;  // a part of the example's name; "*": every example
    const char* section;  // the section (or kind of load) the line is in
    int fields;           // the line's number of fields, 0: any
    int field;            // 1-based, 0: any
    Family family;        // kFamilies: any
    bool refused;
    const char* why;
};

const Known kKnown[] = {
    {"*", "[Unit Block]", 0, 0, kFamilies, false,
     "the unit of a quantity the example has none of, or one that scales stiffness and mass alike"},
    {"*", "[CASE_COMBO]", 4, 2, kModes, true,
     "a load case renamed from under its combinations: the frequency run checks every combination"},
    {"*", "[CASE_COMBO]", 2, 1, kModes, true,
     "a combination naming a load case there is none of: the frequency run checks every combination"},
    // The modes, and the spectrum's responses made of them.
    {"*", "[Miscellaneous]", 0, 20, kFamilies, false, "a subspace iteration limit the modes converge within"},
    {"*", "[Miscellaneous]", 0, 21, kFamilies, false, "the number of iteration vectors: the solver takes as many"},
    {"*", "[Miscellaneous]", 0, 9, kFamilies, false, "an eigen tolerance the modes converge within"},
    // The frames of frame3d and modal_frame (its masses added).
    {"frame", "[Beam Block]", 0, 13, kStatic, false, "the frame's loads twist no member: J does not show"},
    {"frame", "[Section Block]", 0, 8, kStatic, false, "the frame's loads twist no member: J does not show"},
    {"frame", "[Material Block]", 0, 4, kStatic, false,
     "the frame's loads twist no member and it has no shear deformation: G does not show"},
    {"frame", "[Line Load Block]", 0, 2, kFamilies, false,
     "a vertical load projected on a horizontal member is the global load"},
    // slab_rc: a slab on beams and four short columns.
    {"slab_rc", "[Section Block]", 0, 8, kStatic, false, "the columns (section 1) are twisted by nothing"},
    {"slab_rc", "[BeamRcCrit Block]", 0, 5, kConcrete, false,
     "no beam needs stirrups closer than the largest spacing: the legs do not show"},
    {"slab_rc", "[BeamRcCrit Block]", 0, 6, kConcrete, false,
     "no beam needs stirrups closer than the largest spacing: the bar size does not show"},
    {"slab_rc", "[ColumnRcCrit Block]", 0, 5, kConcrete, false,
     "an unbraced length shorter than the column's own: still a short column"},
    {"slab_rc", "[ColumnRcCrit Block]", 0, 6, kConcrete, false,
     "an unbraced length shorter than the column's own: still a short column"},
    {"slab_rc", "[ColumnRcCrit Block]", 0, 12, kConcrete, false, "the columns need no shear steel"},
    {"slab_rc", "[ColumnRcCrit Block]", 0, 14, kConcrete, false, "the columns' least steel fits either bar layout"},
    {"slab_rc", "[ColumnRcCrit Block]", 0, 15, kConcrete, false, "the bars chosen lie inside either range"},
    {"slab_rc", "[ColumnRcCrit Block]", 0, 16, kConcrete, false, "the bars chosen lie inside either range"},
    {"slab_rc", "[ColumnRcCrit Block]", 0, 17, kConcrete, false, "spiral confinement counts for round columns only"},
    {"slab_rc", "[PlateRcCrit Block]", 0, 5, kConcrete, false,
     "the slab's top steel is the least the code asks, whatever its cover"},
    {"slab_rc", "[PlateRcCrit Block]", 0, 6, kConcrete, false,
     "the slab's top steel is the least the code asks, whatever its cover"},
    {"slab_rc", "[CASE_COMBO]", 0, 6, kConcrete, false, "the columns are short: the sustained factor does not show"},
    {"slab_rc", "[Concrete Design Block]", 0, 12, kConcrete, false, "no column nears the largest steel ratio"},
    // steel_frame: a plane frame loaded in its plane, designed with the table's sections.
    {"steel_frame", "[Beam Block]", 0, 12, kFamilies, false, "the minor axis of a frame loaded in its plane"},
    {"steel_frame", "[Beam Block]", 0, 13, kSteel, false, "the design takes torsion from the table's section"},
    {"steel_frame", "[Material Block]", 0, 4, kSteel, false, "G governs no check of these members"},
    {"steel_frame", "[Material Block]", 0, 9, kSteel, false, "tension rupture (Fu) governs no member"},
    {"steel_frame", "[Section Block]", 0, 7, kFamilies, false, "the minor axis of a frame loaded in its plane"},
    {"steel_frame", "[Section Block]", 0, 8, kSteel, false, "the design takes J from the table's section"},
    {"steel_frame", "[SteelCrit Block]", 0, 4, kSteel, false, "the minor axis of a frame loaded in its plane"},
    {"steel_frame", "[SteelCrit Block]", 0, 14, kSteel, false, "the minor axis of a frame loaded in its plane"},
    {"steel_frame", "[CASE_COMBO]", 0, 3, kSteel, false, "a combination that governs no strength check"},
    {"steel_frame", "[CASE_COMBO]", 0, 7, kSteel, false, "a deflection that governs no deflection check"},
    {"steel_frame", "[Steel Design Block]", 0, 2, kSteel, false, "the members' K are 1 already"},
    {"steel_frame", "[Steel Design Block]", 0, 6, kSteel, false, "fewer pool sections pass than either count"},
    {"steel_frame", "[Miscellaneous]", 0, 1, kStatic, false, "a plane frame in the XZ plane is a 2D frame"},
    // plate: a slab loaded across its plane, on brick pedestals.
    {"plate", "[Shell4 Block]", 0, 12, kStatic, false, "a slab loaded across its plane carries no membrane force"},
    {"plate", "[Shell4 Block]", 0, 13, kStatic, false, "a slab loaded across its plane carries no membrane force"},
    {"plate", "[Shell4 Block]", 0, 14, kStatic, false, "a slab loaded across its plane carries no membrane force"},
};

bool IsKnown(const std::string& example, const std::string& section, int fields, int field, Family family,
             bool refused)
{
    for (const Known& k : kKnown)
        if ((std::string(k.example) == "*" || example.find(k.example) != std::string::npos) && section == k.section
            && (k.fields == 0 || k.fields == fields) && (k.field == 0 || k.field == field)
            && (k.family == kFamilies || k.family == family) && k.refused == refused)
            return true;
    return false;
}

// The section each line is in: its header, or the kind of load inside the load section.
std::vector<std::string> Sections(const std::vector<std::string>& lines)
{
    std::vector<std::string> of(lines.size());
    std::string section;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].empty() && lines[i].front() == '[')
            section = lines[i];
        of[i] = section;
    }
    return of;
}

// --- the examples ------------------------------------------------------------------------------

std::string ExampleText(const std::string& name)
{
    return ReadFile(fs::path(TRELVO_SOURCE_DIR) / "examples" / (name + ".trv"));
}

// modal_frame with a flat 1.0 g spectrum along X and a spectrum part in its first combination.
std::string WithSpectrum(const std::string& text)
{
    std::istringstream in(text);
    CpqStruct model;
    pqModelFileExtras extras;
    pqModelFileHooks hooks;
    ReadModelFile(in, model, extras, hooks);
    model.LoadCombinations[0].RsFactor = 1.0;
    pqResponseSpectrumSettings& rs = model.ResponseSpectrumSettings;
    for (pqSpectrum& s : rs.Spectra)
        s = FlatSpectrum();
    rs.Setting4 = 1.0;
    std::ostringstream out;
    WriteModelFile(out, model, extras, hooks);
    return out.str();
}

void Sweep(const Example& example)
{
    BatchFolder folder;
    HeadlessDialogHost host;  // every box answered and recorded, none shown
    ScopedDialogHost scoped(host);
    const Runner runner(folder);
    const Outcome base = runner.Run(example, example.text);
    ASSERT_TRUE(base.read);
    for (int f = 0; f < kFamilies; ++f) {
        if (example.families[f]) {
            ASSERT_EQ(base.results[f].rfind("failed", 0), std::string::npos) << kNames[f] << " of the example";
        }
    }
    // The runs give the same for the same file (else no difference below would mean anything).
    const Outcome again = runner.Run(example, example.text);
    for (int f = 0; f < kFamilies; ++f)
        ASSERT_TRUE(SameText(base.results[f], again.results[f]) || base.results[f] == again.results[f]) << kNames[f];

    const std::vector<std::string> lines = Lines(example.text);
    const std::vector<std::string> sections = Sections(lines);
    int changes = 0, differing = 0, passedOver = 0;
    std::string unexplained, listed;
    for (std::size_t at : LinesToChange(lines)) {
        const std::vector<std::string> fields = Fields(lines[at]);
        for (std::size_t k = 0; k < fields.size(); ++k) {
            std::string line;
            for (std::size_t j = 0; j < fields.size(); ++j)
                line += (j ? " " : "") + (j == k ? Changed(fields[j]) : fields[j]);
            std::string text;
            for (std::size_t i = 0; i < lines.size(); ++i)
                text += (i == at ? line : lines[i]) + '\n';
            const Outcome o = runner.Run(example, text);
            if (!o.read) {
                ++passedOver;
                continue;
            }
            ++changes;
            for (int f = 0; f < kFamilies; ++f) {
                if (!example.families[f])
                    continue;
                const bool results = !(base.results[f] == o.results[f] || SameText(base.results[f], o.results[f]));
                const bool print = !(base.prints[f] == o.prints[f]);
                differing += results;
                if (results == print)
                    continue;
                const std::string where = "line " + std::to_string(at + 1) + " \"" + lines[at].substr(0, 48)
                                          + "\" field " + std::to_string(k + 1) + ", " + kNames[f] + ": "
                                          + (results ? "results differ, fingerprint the same"
                                                     : "fingerprint differs, results the same");
                const bool refused = results && o.results[f].rfind("failed", 0) == 0;
                if ((!results || refused)
                    && IsKnown(example.name, sections[at], static_cast<int>(fields.size()), static_cast<int>(k + 1),
                               static_cast<Family>(f), refused))
                    listed += "\n  " + where;
                else
                    unexplained += "\n  " + where;
            }
        }
    }
    std::cout << "[ sweep   ] " << example.name << ": " << changes << " fields changed (" << passedOver
              << " files that no longer read passed over), " << differing << " differing results"
              << (listed.empty() ? "" : "; disagreements listed:") << listed << '\n';
    EXPECT_EQ(unexplained, "");
    EXPECT_GT(differing, 20) << "the sweep changes results";
}

}  // namespace

TEST(FieldSweep, Frame)
{
    Sweep({"frame3d", ExampleText("frame3d"), {true, true, false, false, false}});
}

TEST(FieldSweep, ModalFrameWithItsSpectrum)
{
    Sweep({"modal_frame", WithSpectrum(ExampleText("modal_frame")), {true, true, true, false, false}});
}

TEST(FieldSweep, ConcreteSlabAndMembers)
{
    Sweep({"slab_rc", ExampleText("slab_rc"), {true, false, false, true, false}});
}

TEST(FieldSweep, SteelFrame)
{
    Sweep({"steel_frame", ExampleText("steel_frame"), {true, false, false, false, true}});
}

TEST(FieldSweep, PlateAndBricks)
{
    Sweep({"plate", ExampleText("plate"), {true, false, false, false, false}});
}
