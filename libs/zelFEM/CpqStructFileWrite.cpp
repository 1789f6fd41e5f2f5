// Writing the model file: every section in the fixed order.
#include "libs/zelFEM/CpqStructFile.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "libs/zelFEM/CpqStructFileFormat.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqRecordText.h"
#include "libs/zelTools/pqText.h"

using namespace trvfile;

namespace {

// --- writing ------------------------------------------------------------------------------------

std::string Zeros(int n, bool trailingBlank)
{
    // Each zero brings its own leading blank, so Zeros(3, false) gives " 0 0 0". Put after a
    // Writer value, which already ends in a blank, the filler starts with a second blank.
    std::string s;
    for (int i = 0; i < n; ++i)
        s += " 0";
    // The sections differ in whether a filler line ends in a blank, so the caller chooses it.
    if (trailingBlank)
        s += ' ';
    return s;
}

// Builds one line at a time: the value calls append to m_line and can be chained, and End adds the
// filler, sends the line and empties the buffer. Line, Text, Count and Stream go straight to the
// stream and leave m_line alone, so close a pending line with End before using them; otherwise its
// values land after the text that was meant to follow.
class Writer {
public:
    // Only a reference is kept, so the stream must outlive the writer.
    explicit Writer(std::ostream& out) : m_out(out) {}

    // Values, each followed by one blank.
    Writer& I(int32_t v) { m_line += std::to_string(v); m_line += ' '; return *this; }
    Writer& U(uint32_t v) { m_line += std::to_string(v); m_line += ' '; return *this; }
    // On failure the message carries the values already on the pending line, then the bad one,
    // which shows the record it came from. The lines sent before the throw stay in the stream.
    Writer& D(double v)
    {
        // A file with NaN or an infinity would not open again.
        if (!std::isfinite(v))
            throw pqException("A setting holds a value that is not a finite number: " + m_line + pqFormatDouble10(v));
        m_line += pqFormatDouble10(v);
        m_line += ' ';
        return *this;
    }
    Writer& L(std::string_view v) { m_line += pqFormatLabel(v); m_line += ' '; return *this; }
    // The array is taken by reference, so its length comes from its type. Changing the size of
    // such a member changes the number of values on the line, and so the file layout.
    template <std::size_t N>
    Writer& Is(const int32_t (&v)[N]) { for (auto x : v) I(x); return *this; }
    template <std::size_t N>
    Writer& Ds(const double (&v)[N]) { for (auto x : v) D(x); return *this; }
    // Ends the line with its filler.
    void End(const std::string& filler = std::string())
    {
        // With the default empty filler the line ends in the blank of its last value.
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
        // Works on a copy because the caller's text must stay as it is. A CR LF pair becomes two
        // blanks.
        std::string t(text);
        std::replace(t.begin(), t.end(), '\n', ' ');
        std::replace(t.begin(), t.end(), '\r', ' ');
        Line(t);
    }
    void Count(std::size_t n) { Line(std::to_string(n)); }
    std::string& Raw() { return m_line; }
    // For records that have their own operator<<. What they write does not pass through m_line.
    std::ostream& Stream() { return m_out; }

private:
    std::ostream& m_out;
    std::string m_line;
};

// Frames a list as keyword, comment lines, records and "End keyword". No count is written, so the
// End line alone marks where the records stop. Nothing is added after a record either, so its
// operator<< must finish its own line. An empty list still gives the keyword, the comments and the
// End line.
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
    // The braces turn the three arrays into plain pointers and lose their lengths, so each must
    // hold at least UnitSlotCount values. The row order here is the line order in the file.
    for (const int32_t* row : {m.Units.UnitIds, m.Units.UnitPrecisions, m.Units.UnitOptions}) {
        for (int i = 0; i < UnitSlotCount; ++i)
            w.I(row[i]);
        w.End(Zeros(10, true));
    }
    w.Line(std::string("End ") + kUnit);
}

// Unlike the plain record sections, both lists here are preceded by their count. A combination
// with two terms takes four lines: its settings, "2", and one line for each term.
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

void WriteLoads(Writer& w, const CpqStruct& m)
{
    // One set with no loads in it, standing in when the model has none, so that the nine inner
    // sections are still written. Being a const vector like m.CaseLoads, it lets the conditional
    // below pick either one without copying.
    static const std::vector<pqCaseLoad> oneEmptySet(1);
    w.Line(kLoad);
    // Neither a set count nor a case number is written. Sets can be told apart only by the
    // repeating run of nine sections, so each set must write all nine in the same order, even the
    // empty ones.
    for (const pqCaseLoad& set : m.CaseLoads.empty() ? oneEmptySet : m.CaseLoads) {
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
    // The same filler closes every value line in this function except the spectrum points, which
    // use six zeros.
    const std::string z20 = Zeros(20, false);

    w.Line(kConcreteDesign);
    const pqConcreteDesignOptions& c = m.ConcreteDesignOptions;
    // The order of the chain is the layout of the line. The current criteria come from the model
    // and not from the options, and as an array they take several places in the middle of the
    // line.
    w.I(c.DesignCode).I(c.NeutralAxisSteps).I(c.BiaxialAngleSteps).Is(m.CurrentRcCriteria).U(c.RebarDatabaseIndex).U(c.ExcludeDisplacedConcrete).U(c.DesignTorsion)
        .I(c.Setting7).D(c.ColumnMinRatio).D(c.ColumnMaxRatio).I(c.Setting10).I(c.Setting11).I(c.Setting12).I(c.Setting13)
        .I(c.Setting14).D(c.LightweightFactor).D(c.Setting16).I(c.Setting17).I(c.Setting18).I(c.Setting19).End(z20);
    w.Line(std::string("End ") + kConcreteDesign);

    w.Line(kSteelDesign);
    const pqSteelDesignOptions& s = m.SteelDesignOptions;
    // The current steel criterion is a model member placed between Setting4 and Setting5, so the
    // line does not simply follow the options struct.
    w.I(s.DesignCode).I(s.Setting2).I(s.Setting3).D(s.Setting4).I(m.CurrentSteelCriteria).I(s.Setting5)
        .I(s.Setting6).D(s.Setting7).D(s.Setting8).I(s.Setting9).I(s.Setting10).I(s.Setting11).End(z20);
    w.Line(std::string("End ") + kSteelDesign);

    w.Line(kSpectrum);
    const pqResponseSpectrumSettings& r = m.ResponseSpectrumSettings;
    w.I(r.Setting1).I(r.Setting2).I(r.Setting3).I(r.bUseDominantModeForSignage).D(r.DampingRatio)
        .I(r.ModalCombination).D(r.Setting4).D(r.Setting5).D(r.Setting6).End(z20);
    // The number of spectra is not written; the End line follows the last one. Each spectrum gives
    // its name, then a line with the built-in flag and point count, then that many point lines.
    for (const pqSpectrum& sp : r.Spectra) {
        w.Text(sp.Name);
        w.Line(std::to_string(sp.bBuiltIn) + " " + std::to_string(sp.Points.size()));
        for (const auto& [x, y] : sp.Points) {
            // Points are formatted here without Writer::D, so its check for finite values has to
            // be repeated. Doing it here also lets the message name the spectrum.
            if (!std::isfinite(x) || !std::isfinite(y))
                throw pqException("A point of spectrum " + sp.Name + " is not a finite number.");
            w.Line(pqFormatDouble10(x) + " " + pqFormatDouble10(y) + Zeros(6, false));
        }
    }
    w.Line(std::string("End ") + kSpectrum);

    w.Line(kMisc);
    const pqDataOptions& d = m.DataOptions;
    const pqAnalysisOptions& a = m.AnalysisOptions;
    const pqFrequencyOptions& f = m.FrequencyOptions;
    // One line gathers members from the analysis, data, frequency and gravity settings and from
    // the model itself, interleaved. Moving a call to sit with its group would shift the values
    // after it.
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
    // The count must equal the number of lines the loop below writes. Empty notes give 1 and one
    // empty line; "a\nb" gives 2; "a\n" also gives 2, the second line being empty.
    w.Count(1 + std::count(notes.begin(), notes.end(), '\n'));
    std::size_t start = 0;
    // Writes before testing for the end, so it runs once more than there are line breaks. For
    // "ab\ncd" the first pass finds the break at 2 and writes "ab", then start becomes 3, no break
    // is found, "cd" is written and the loop stops.
    for (;;) {
        const std::size_t end = notes.find('\n', start);
        std::string_view line(notes.data() + start, (end == std::string::npos ? notes.size() : end) - start);
        // Only a CR at the end of a line is dropped. The count above looks at LF alone, so this
        // does not affect it.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1); // CR LF notes: the reader drops the CR anyway
        w.Line(line);
        if (end == std::string::npos)
            break;
        // If the notes end in a line break, start is now the text's size. That is still a valid
        // position: the search finds nothing and the last line comes out empty.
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
    // Sixty option words plus the font size in the last slot. The copy has no bounds check and the
    // array starts uninitialised, so Words must hold exactly 60 values.
    int32_t values[61];
    std::copy(x.ReportOptions.Words.begin(), x.ReportOptions.Words.end(), values);
    values[60] = x.ReportFontSize;
    int index = 0;
    // The row lengths add up to 61, and index runs on across the rows, standing at 8, 20, 27, 49
    // and 61 after them. The font size is thus the last value of the last row.
    for (int count : {8, 12, 7, 22, 12}) {
        for (int i = 0; i < count; ++i, ++index) {
            // This word, the second on the last row, is written unsigned: a stored -1 appears as
            // 4294967295.
            if (index == 50)
                w.U(static_cast<uint32_t>(values[index]));
            else
                w.I(values[index]);
        }
        // Two rows have 12 values, so the length alone does not identify the last one. By now
        // index has moved past the row: it is 20 after the first of them and 61 after the last,
        // which gets 27 zeros instead of 20.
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
        // Both loops below go through this array, which keeps the counts in the header and the id
        // lists in the same order. The id lines do not say what kind of element they name; only
        // the counts divide them. A group with two nodes and one beam has the counts 2 1 0 0 0,
        // then two node lines and one beam line.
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
    // A comment takes exactly two lines, position and text, because Text turns line breaks inside
    // it into blanks.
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
    // The count is the format's constant while the loop follows the table, so ColorTable must have
    // exactly ModelFileColorCount entries. The case colours below are counted by their own size.
    w.Count(ModelFileColorCount);
    for (uint32_t c : x.ColorTable)
        w.Line(std::to_string(c));
    w.Count(x.CaseColors.size());
    for (uint32_t c : x.CaseColors)
        w.Line(std::to_string(c));
    w.Line(std::string("End ") + kColors);

    w.Line(kViewImages);
    // Counts images, not lines: each one takes two, the suffix and then the caption.
    w.Count(x.ViewImages.size());
    for (const auto& [suffix, caption] : x.ViewImages) {
        w.Text(suffix);
        w.Text(caption);
    }
    w.Line(std::string("End ") + kViewImages);

    // Shared by both steel tools, whose load lists have the same form: a count, then one line of
    // values for each load.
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
    // Closed without filler, unlike the value lines around it.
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
    // These fillers end in a blank, unlike the z11 of the group and document sections.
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
    // Points and curves take their name from the map key, so the key is what the file keeps.
    for (const auto& [name, p] : mesh.PointMap) {
        w.Text(name);
        w.I(p.Id).I(p.Option).D(p.x).D(p.y).D(p.z).End(z11);
    }
    w.Count(mesh.CurveMap.size());
    // The ids of the curve's points follow on separate lines after their own count, in the order
    // of the list.
    for (const auto& [name, c] : mesh.CurveMap) {
        w.Text(name);
        w.I(c.Id).I(c.Type).I(c.Option).D(c.STEP).End(z12);
        w.Count(c.PointIds.size());
        for (int32_t id : c.PointIds)
            w.Line(std::to_string(id));
    }
    w.Count(mesh.RegionMap.size());
    // Here the key is not written; the region's own Name and Id are. The same holds for its holes
    // and trees, so these members must be kept right as well as the keys.
    for (const auto& [id, r] : mesh.RegionMap) {
        w.Text(r.Name);
        w.I(r.Id).D(r.REF).I(r.MeshInactive).End(z12);
        names(r.BoundaryCurves);
        // Takes any map type, so one body serves both holes and trees. Each entry is a name, a
        // line with id and option, and a counted list of curve names.
        auto holes = [&](const auto& map) {
            w.Count(map.size());
            for (const auto& [hid, h] : map) {
                w.Text(h.Name);
                w.I(h.Id).I(h.Option).End(z11);
                names(h.CurveNames);
            }
        };
        // Nothing in the file labels these two lists. Only their order tells holes from trees, and
        // an empty one still writes its count of 0.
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

// --- hooks --------------------------------------------------------------------------------------

void pqModelFileHooks::WriteViewSetting(std::ostream& out, double)
{
    // The default hook puts the stored lines back unchanged and does not use the version it is
    // given.
    for (const std::string& line : ViewSettingLines)
        out << line << '\n';
}

// --- writer -------------------------------------------------------------------------------------

namespace {

// Shared by WriteModelFile and ModelFileText. The model stays const here. Sections go to the
// stream as they are produced, so an exception part way leaves the earlier ones written, and the
// caller has to deal with the incomplete output.
void WriteModel(std::ostream& out, const CpqStruct& m, const pqModelFileExtras& x, pqModelFileHooks& hooks)
{
    errno = 0; // the reason of a failed write is told from it
    Writer w(out);

    w.Line(kVersion);
    w.Text(x.VersionText);
    w.Line(pqFormatDouble10(ModelFileVersion) + " 2" + Zeros(5, false));
    w.Line(std::string("End ") + kVersion);

    WriteUnits(w, m);

    w.Line(kGrid);
    // The spans are written without a count, directly before the line with origin, axis and angle.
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
    // Only the keys of the pool are stored; the mapped names do not reach the file.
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
    // The hook writes directly to the stream, which is in order here because the keyword line has
    // already been sent and no line is pending in w.
    hooks.WriteViewSetting(out, ModelFileVersion);
    // Put back so that the records streamed after this, such as the named views, do not inherit
    // the changed precision.
    out.precision(precision);
    w.Line(std::string("End ") + kViewSetting);

    WriteReport(w, x);
    WriteGroups(w, m, x);
    WriteSectionRecords(w, kNamedViews, {"//name, Tx, Ty, Rx, Ry, Rz, Zoom"}, m.NamedViews);
    WriteDocumentSections(w, x);
    WriteMesh(w, m);
    w.Line("//end of file");

    // Buffered data may fail only when it is pushed out, so the flush has to come before the test.
    // Stream errors stay set, so this one test also catches a write that failed in an earlier
    // section.
    out.flush();
    if (!out) {
        // Saved first, because building the message could change errno. Zero means no reason was
        // recorded, and the message then ends with a full stop.
        const int reason = errno;
        throw pqException(std::string("The model file could not be written") +
                          (reason != 0 ? ": " + std::string(std::strerror(reason)) : std::string(".")));
    }
}

} // namespace

// Takes the model by non-const reference because a model without load sets gets one empty set.
// After saving, the model in memory therefore has the same single set that the file shows.
void WriteModelFile(std::ostream& out, CpqStruct& m, const pqModelFileExtras& x, pqModelFileHooks& hooks)
{
    if (m.CaseLoads.empty())
        m.CaseLoads.emplace_back();
    WriteModel(out, m, x, hooks);
}

// Gives the same layout as text without touching the model: if there are no load sets, WriteLoads
// supplies the empty one. Extras and hooks are default-constructed, so the document's own report
// options, comments, colours and view settings are not in the result.
std::string ModelFileText(const CpqStruct& m)
{
    std::ostringstream out;
    pqModelFileHooks hooks;
    WriteModel(out, m, pqModelFileExtras(), hooks);
    return std::move(out).str();
}

