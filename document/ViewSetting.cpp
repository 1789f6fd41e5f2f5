/*
 * Gives the view settings their defaults, converts them by unit factors, and reads and writes them
 * as the lines of a model's view section. The text holds bare values without names, so
 * ReadViewSetting and WriteViewSetting depend on the same order of values and lines. Reading goes
 * through LineReader, which hands out one line at a time and rejects a line that ran short. Values
 * left over at the end of a line are ignored, which lets the writer pad lines with zeros.
 */
#include "document/ViewSetting.h"

#include <cmath>
#include <sstream>
#include <string>

#include "document/ModelRegistry.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqText.h"

// Entries stand in the order of the scale indices, which is also their order in the file. Moving
// one here alone gives two scales each other's default; renumbering the indices misreads saved
// files.
const double DefaultGraphicScales[GraphicScaleCount] = {
    60.0,                 // AreaLoadScale
    5.0,                  // ForceScale
    0.2,                  // LineForceScale
    1.0,                  // LineMomentScale
    30.0,                 // MomentScale
    4.0,                  // NodePointSize
    1.0,                  // SymbolSize
    1.0,                  // LocalAxesSize
    0.5,                  // ReleaseSymbolSize
    1.0,                  // LineWidth
    0.15544041450777205,  // MassScale
    12.0,                 // RotationalMassScale
    1.0,                  // FlexuralReinforcementScale
    1.0,                  // ShearReinforcementScale
    8.0,                  // RigidLinkWidth
    5.0,                  // ForceDiagramScale
    30.0,                 // MomentDiagramScale
};

ViewSetting::ViewSetting()
{
    // Labels 19 and 28 to 31 lie beyond those a file before version 461 lists, so they keep these
    // values when such a file is read into a new ViewSetting.
    for (int i : {0, 19, 28, 29, 30, 31})
        LabelFlags[i] = 1;
    for (int i = 0; i < GraphicScaleCount; ++i)
        GraphicScales[i] = DefaultGraphicScales[i];
    // The preference sets only the starting view: reading a section that is not empty replaces
    // RotX.
    if (ReadProfileInt("Preferences", "bUseZAsVertical", 0) != 0)
        RotX = -90.0;
}

void ViewSetting::ConvertGraphicScales(const double* f)
{
    // The factors are multiplied onto the scales in place, so each change of units may be applied
    // only once. f needs seven entries, and f[0], the length factor, must not be 0 because it
    // divides. With f[0] = 12 and the others 1, SymbolSize goes from 1 to 12, ForceScale from 5 to
    // 5/12 and MassScale is divided by 144.
    double* s = GraphicScales;
    s[AreaLoadScale] *= f[6] / f[0];
    s[ForceScale] *= f[2] / f[0];
    s[LineForceScale] *= f[3] / f[0];
    s[LineMomentScale] *= f[5] / f[0];
    s[MomentScale] *= f[4] / f[0];
    s[SymbolSize] *= f[0];
    s[LocalAxesSize] *= f[0];
    s[ReleaseSymbolSize] *= f[0];
    s[MassScale] *= f[2] / (f[0] * f[0]);
    s[RotationalMassScale] *= f[2] / f[0] * f[0];
    s[FlexuralReinforcementScale] *= f[1] * f[1];
    s[ForceDiagramScale] *= f[2] / f[0];
    s[MomentDiagramScale] *= f[4] / f[0];
}

void ViewSetting::ConvertCamera(double lengthFactor)
{
    // Written as a negated comparison so that NaN is refused along with 0 and negative factors;
    // the second test stops infinity.
    if (!(lengthFactor > 0) || !std::isfinite(lengthFactor))
        return;
    // The paint reads a half size of 0 or less as 2.
    HalfSize = (HalfSize > 0 ? HalfSize : 2.0) * lengthFactor;
}

namespace {

// The leading space matters where the filler follows a value directly, as after HalfSize: without
// it a 2 would run into the first zero and read back as 20.
const char* const Filler = " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 ";

bool IsSectionEnd(const std::string& line)
{
    return pqCompareNoCase(line, "end [view_setting]") == 0;
}

// Line-wise reader: the values of a line are checked when the next line is fetched and once
// more at the end of the body, so a short line fails wherever the next read happens.
class LineReader {
public:
    LineReader(std::istream& in, int& counter) : m_in(in), m_counter(counter) {}

    // Reads the section's first line ahead: an empty section (the end line at once) keeps the
    // settings as they are, since files written without a view still have to open.
    bool SectionIsEmpty()
    {
        if (!std::getline(m_in, m_pending))
            throw pqException("input error");
        // The counter belongs to the caller and follows the lines taken from the stream, including
        // this one read ahead.
        ++m_counter;
        std::string trimmed = m_pending;
        while (!trimmed.empty() && (trimmed.back() == '\r' || trimmed.back() == ' ' || trimmed.back() == '\t'))
            trimmed.pop_back();
        // The end line has been consumed here. After a section with contents it is not, since
        // ReadViewSetting stops at the last load case value.
        if (IsSectionEnd(trimmed))
            return true;
        m_hasPending = true;
        return false;
    }

    std::istringstream& Next()
    {
        // Checking before the next line is fetched leaves the counter on the short line when this
        // throws.
        Check();
        std::string line;
        // The line read ahead was counted when it was fetched, so the counter stays as it is.
        if (m_hasPending) {
            line = std::move(m_pending);
            m_hasPending = false;
        } else {
            if (!std::getline(m_in, line))
                throw pqException("input error");
            ++m_counter;
        }
        // str() replaces the text but not the state flags. Without clear(), the end-of-line state
        // left by the previous line would make the first read of this one fail.
        m_line.clear();
        m_line.str(line);
        m_started = true;
        return m_line;
    }

    void Check() const
    {
        // fail() ignores a plain end of input, so a line whose last value ends exactly at the
        // line's end passes.
        if (m_started && m_line.fail())
            throw pqException("input error");
    }

private:
    std::istream& m_in;
    int& m_counter;
    std::istringstream m_line;
    bool m_started = false;
    std::string m_pending;
    bool m_hasPending = false;
};

void ReadBool(std::istream& s, bool& b)
{
    // Going through int accepts any nonzero number as true, where extracting a bool would fail on
    // a 2. When the read fails, b keeps its value and the stream's fail state is left for Check.
    int v = 0;
    if (s >> v)
        b = v != 0;
}

}  // namespace

// Fields are filled as their lines are read, so after an exception vs may hold a mix of old and
// new values; only LoadCaseShown is replaced as a whole.
void ReadViewSetting(std::istream& in, ViewSetting& vs, int& lineCounter, double version)
{
    LineReader reader(in, lineCounter);
    if (reader.SectionIsEmpty())
        return;

    std::istringstream* s = &reader.Next();
    ReadBool(*s, vs.ShowDrawingGrid);
    ReadBool(*s, vs.ShowGlobalAxes);
    ReadBool(*s, vs.ShowContourLegend);
    unsigned diagramScope = 0;
    *s >> vs.ContourColourCount >> vs.ContourSignMode >> vs.IsoSurfaceMode >> vs.ContourComponent
       >> vs.DiagramComponent >> vs.ShowDiagramValues >> vs.ShowDiagramUnits
       >> vs.ResultCombinationIndex >> diagramScope >> vs.ContourSelectedOnly >> vs.ShowUnityCheck
       >> vs.ContourLayer >> vs.ModeIndex;
    // The writer casts to unsigned, so with 32-bit integers a scope of -1 is stored as 4294967295
    // and becomes -1 again here.
    vs.DiagramScope = static_cast<int>(diagramScope);
    ReadBool(*s, vs.ShowModeShape);
    *s >> vs.CentreEndValues >> vs.PlateDesignResult >> vs.PlateDesignLayer;
    ReadBool(*s, vs.ShowPlateDesignContours);
    ReadBool(*s, vs.ShowConcreteEnvelopes);
    *s >> vs.ContourColourOption >> vs.ShowDiaphragms >> vs.DiagramSizeSlider >> vs.LoadSizeSlider
       >> vs.ShowMeshModel;
    // The value is still read above, then overridden for these files.
    if (version < 1621)
        vs.ShowMeshModel = 1;
    if (vs.DiagramComponent < 0 || vs.DiagramComponent > 5)
        vs.DiagramComponent = 5;
    // An out-of-range slider goes back to the middle, not to the nearest limit: 150 becomes 50,
    // not 100.
    if (vs.DiagramSizeSlider < 1 || vs.DiagramSizeSlider > 100)
        vs.DiagramSizeSlider = 50;
    if (vs.LoadSizeSlider < 1 || vs.LoadSizeSlider > 100)
        vs.LoadSizeSlider = 50;

    // Next() returns the same stream object each time, loaded with a new line, so whatever was not
    // read from the previous line is gone.
    s = &reader.Next();
    *s >> vs.PanX >> vs.PanY >> vs.RotX >> vs.RotY >> vs.RotZ >> vs.Scale >> vs.HalfSize;

    // From 461 on the envelope item has its own line ahead of the labels; before that it follows
    // the labels on their line.
    if (version >= 461) {
        s = &reader.Next();
        *s >> vs.ConcreteEnvelopeItem;
        s = &reader.Next();
        *s >> vs.LabelSelectedOnly;
        for (int& flag : vs.LabelFlags)
            *s >> flag;
    } else {
        // Older files knew 19 labels, without "Support reactions" (label 14).
        s = &reader.Next();
        *s >> vs.LabelSelectedOnly;
        for (int i = 0; i <= 18; ++i)
            if (i != 14)
                *s >> vs.LabelFlags[i];
        *s >> vs.ConcreteEnvelopeItem;
    }

    s = &reader.Next();
    for (int i = 0; i < GraphicScaleCount; ++i) {
        double& scale = vs.GraphicScales[i];
        *s >> scale;
        // ForceScale and MomentScale come earlier in the order, so their own zeros are already
        // replaced when the diagram scales copy them: a ForceScale of 0 becomes 1, and a
        // ForceDiagramScale of 0 then becomes 1 too.
        if (scale != 0)
            continue;
        // Files written before a scale existed carry 0 for it.
        if (i == RigidLinkWidth)
            scale = 8.0;
        else if (i == ForceDiagramScale)
            scale = vs.GraphicScales[ForceScale];
        else if (i == MomentDiagramScale)
            scale = vs.GraphicScales[MomentScale];
        else
            scale = 1.0;
    }

    s = &reader.Next();
    *s >> vs.MemberRenderRatio >> vs.ShellRenderRatio >> vs.RenderShellThickness
       >> vs.BrickRenderRatio >> vs.DeflectionScale >> vs.DeflectionCurve >> vs.ShowDeflectionValue
       >> vs.ShowDeflectionUnit >> vs.HideUndeformedShadow >> vs.RenderOn
       >> vs.HideMemberLinesWhenDeformed >> vs.ModeShapeScale >> vs.MemberTransparency
       >> vs.ShellTransparency >> vs.BrickTransparency >> vs.LoadTransparency
       >> vs.AreaLoadTransparency;

    s = &reader.Next();
    int count = 0;
    *s >> count >> vs.ShowLoadUnits >> vs.ShowLoadValues >> vs.LineLoadStyle >> vs.AreaLoadRatio;
    if (vs.AreaLoadRatio == 0)
        vs.AreaLoadRatio = 0.98;
    // The program never writes a negative count; such a file is damaged.
    if (count < 0)
        throw pqException("input error");

    s = &reader.Next();
    for (int& shown : vs.LoadKindShown)
        *s >> shown;

    // A count of 0 keeps the list and reads as many values as it holds. Values are gathered
    // first, so a count larger than the lines that follow takes no memory of its own.
    const std::size_t entries = count != 0 ? static_cast<std::size_t>(count) : vs.LoadCaseShown.size();
    std::vector<int> shown;
    shown.reserve(std::min<std::size_t>(entries, 4096));
    for (std::size_t i = 0; i < entries; ++i) {
        int value = 0;
        // Each value has a line of its own, and fetching the next line checks the one before.
        reader.Next() >> value;
        shown.push_back(value);
    }
    // No further Next() follows to check the last line read, so a bad final value would otherwise
    // be accepted.
    reader.Check();
    vs.LoadCaseShown = std::move(shown);
}

// Uses the layout of version 461 and later whatever version is passed, and leaves the section's
// end line to the caller. The stream's precision decides how many digits survive: at the default
// of six, 0.15544041450777205 is stored as 0.15544.
void WriteViewSetting(std::ostream& out, const ViewSetting& vs, double /*version*/)
{
    auto b = [](bool v) { return v ? 1 : 0; };

    out << b(vs.ShowDrawingGrid) << ' ' << b(vs.ShowGlobalAxes) << ' ' << b(vs.ShowContourLegend)
        << ' ' << vs.ContourColourCount << ' ' << vs.ContourSignMode << ' ' << vs.IsoSurfaceMode
        << ' ' << vs.ContourComponent << ' ' << vs.DiagramComponent << ' ' << vs.ShowDiagramValues
        << ' ' << vs.ShowDiagramUnits << ' ' << vs.ResultCombinationIndex << ' '
        << static_cast<unsigned>(vs.DiagramScope) << ' ' << vs.ContourSelectedOnly << ' '
        << vs.ShowUnityCheck << ' ' << vs.ContourLayer << ' ' << vs.ModeIndex << ' '
        << b(vs.ShowModeShape) << ' ' << vs.CentreEndValues << ' ' << vs.PlateDesignResult << ' '
        << vs.PlateDesignLayer << ' ' << b(vs.ShowPlateDesignContours) << ' '
        << b(vs.ShowConcreteEnvelopes) << ' ' << vs.ContourColourOption << ' ' << vs.ShowDiaphragms
        << ' ' << vs.DiagramSizeSlider << ' ' << vs.LoadSizeSlider << ' ' << vs.ShowMeshModel << ' '
        << Filler << '\n';

    out << vs.PanX << ' ' << vs.PanY << ' ' << vs.RotX << ' ' << vs.RotY << ' ' << vs.RotZ << ' '
        << vs.Scale << ' ' << vs.HalfSize << Filler << '\n';

    out << vs.ConcreteEnvelopeItem << ' ' << Filler << '\n';

    out << vs.LabelSelectedOnly << ' ';
    for (int flag : vs.LabelFlags)
        out << flag << ' ';
    out << Filler << '\n';

    for (double scale : vs.GraphicScales)
        out << scale << ' ';
    out << Filler << '\n';

    out << vs.MemberRenderRatio << ' ' << vs.ShellRenderRatio << ' ' << vs.RenderShellThickness
        << ' ' << vs.BrickRenderRatio << ' ' << vs.DeflectionScale << ' ' << vs.DeflectionCurve
        << ' ' << vs.ShowDeflectionValue << ' ' << vs.ShowDeflectionUnit << ' '
        << vs.HideUndeformedShadow << ' ' << vs.RenderOn << ' ' << vs.HideMemberLinesWhenDeformed
        << ' ' << vs.ModeShapeScale << ' ' << vs.MemberTransparency << ' ' << vs.ShellTransparency
        << ' ' << vs.BrickTransparency << ' ' << vs.LoadTransparency << ' '
        << vs.AreaLoadTransparency << ' ' << Filler << '\n';

    // The list's size goes out ahead of the load kinds, because the reader needs it before it
    // reaches the values.
    out << vs.LoadCaseShown.size() << ' ' << vs.ShowLoadUnits << ' ' << vs.ShowLoadValues << ' '
        << vs.LineLoadStyle << ' ' << vs.AreaLoadRatio << ' ' << Filler << '\n';

    for (int shown : vs.LoadKindShown)
        out << shown << ' ';
    out << Filler << '\n';

    // One value per line, as the reader fetches a new line for each; several on one line would
    // lose all but the first.
    for (int shown : vs.LoadCaseShown)
        out << shown << '\n';
}
