/*
 * Pins down the text record of a ViewSetting: its defaults, its exact layout, and how reading
 * treats older versions, values out of range and broken input. Several tests write a record, split
 * the text into lines, patch some of them, join them again and read the result, so an index into
 * the lines is a place in the record. Each test sets up a SettingsSandbox before it builds a
 * ViewSetting, because the starting values depend on stored preferences. The last tests cover unit
 * changes, which rescale sizes in the record, and a section holding only its end line.
 */
#include <cmath>
#include <optional>
#include <sstream>
#include <string>

#include "document/ViewSetting.h"
#include "libs/zelTools/pqException.h"
#include "maindoc_fixture.h"
#include "tests/support/TurkishLocale.h"

namespace {

// Ten significant digits go into the text, so a value such as 0.15544041450777205 becomes
// 0.1554404145. Tests that need an exact round trip therefore use shorter numbers or compare text
// with text.
std::string Write(const ViewSetting& vs)
{
    std::ostringstream out;
    out.precision(10);
    WriteViewSetting(out, vs, 2026.07);
    return out.str();
}

// The counter starts at 0 for each call, so `lines` receives the number of lines this one read
// took. When ReadViewSetting throws, `lines` keeps its old value.
void Read(const std::string& text, ViewSetting& vs, double version = 2026.07, int* lines = nullptr)
{
    std::istringstream in(text);
    int counter = 0;
    ReadViewSetting(in, vs, counter, version);
    if (lines)
        *lines = counter;
}

// The newline that ends the last line adds no empty entry, so the size is the number of written
// lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

// Undoes Lines: each entry gets its newline back, the last one too.
std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string s;
    for (const auto& l : lines)
        s += l + "\n";
    return s;
}

// The zero padding that ends a body line. It starts with a blank of its own, so the expected
// layouts below have two blanks before it where the writer leaves one after its last value, and
// one blank where it does not.
const std::string Filler = " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 ";

TEST(ViewSettingRecord, Defaults)
{
    SettingsSandbox sandbox;
    ViewSetting vs;
    EXPECT_TRUE(vs.ShowDrawingGrid && vs.ShowGlobalAxes && vs.ShowContourLegend);
    EXPECT_FALSE(vs.ShowModeShape || vs.ShowPlateDesignContours || vs.ShowConcreteEnvelopes);
    EXPECT_EQ(vs.ContourColourCount, 8);
    EXPECT_EQ(vs.IsoSurfaceMode, 3);
    EXPECT_EQ(vs.DiagramComponent, 5);
    EXPECT_EQ(vs.ShowDiagramValues, 1);
    EXPECT_EQ(vs.DiagramScope, 2);
    EXPECT_EQ(vs.CentreEndValues, 1);
    EXPECT_EQ(vs.RotX, 0.0);
    EXPECT_EQ(vs.Scale, 1.0);
    EXPECT_EQ(vs.HalfSize, 0.0);
    // On by default are label 0, label 19 and labels 28 to 31; the index is printed so that a
    // failure names the label.
    for (int i = 0; i < LabelFlagCount; ++i)
        EXPECT_EQ(vs.LabelFlags[i], (i == 0 || i == 19 || (i >= 28 && i <= 31)) ? 1 : 0) << i;
    const double scales[GraphicScaleCount] = {60, 5, 0.2, 1, 30, 4, 1, 1, 0.5, 1, 0.15544041450777205, 12, 1, 1, 8, 5, 30};
    for (int i = 0; i < GraphicScaleCount; ++i)
        EXPECT_EQ(vs.GraphicScales[i], scales[i]) << i;
    EXPECT_EQ(vs.AreaLoadTransparency, 20);
    EXPECT_EQ(vs.LoadCaseShown, std::vector<int>{1});
    for (int k : vs.LoadKindShown)
        EXPECT_EQ(k, 1);
    EXPECT_EQ(vs.ShowLoadValues, 1);
    EXPECT_EQ(vs.LineLoadStyle, 2);
    EXPECT_EQ(vs.AreaLoadRatio, 0.98);
    EXPECT_EQ(vs.ShowDiaphragms, 1);
    EXPECT_EQ(vs.ShowMeshModel, 1);
    EXPECT_EQ(vs.DiagramSizeSlider, 50);
    EXPECT_EQ(vs.LoadSizeSlider, 50);

    // The preference acts at construction: the object built above had RotX 0, and one built after
    // this line starts at -90.
    WriteSetting("Preferences", "bUseZAsVertical", 1);
    EXPECT_EQ(ViewSetting().RotX, -90.0);
}

// A record with every field away from its default.
ViewSetting Changed()
{
    ViewSetting vs;
    vs.ShowDrawingGrid = false;
    vs.ShowModeShape = true;
    vs.ResultCombinationIndex = 3;
    vs.ModeIndex = 2;
    vs.ContourColourCount = 16;
    vs.ContourSignMode = 1;
    vs.ContourSelectedOnly = 1;
    vs.ContourColourOption = 1;
    vs.IsoSurfaceMode = 0;
    vs.ContourComponent = 31;
    vs.ContourLayer = 1;
    vs.PlateDesignResult = 1;
    vs.PlateDesignLayer = 3;
    vs.ShowPlateDesignContours = true;
    vs.ShowConcreteEnvelopes = true;
    vs.DiagramComponent = 2;
    vs.ShowDiagramValues = 0;
    vs.ShowDiagramUnits = 1;
    vs.DiagramScope = 1;
    vs.CentreEndValues = 0;
    vs.PanX = 0.125;
    vs.PanY = -1.5;
    vs.RotX = -90;
    vs.RotY = 12.5;
    vs.RotZ = 45;
    vs.Scale = 2.75;
    vs.HalfSize = 1234.5;
    // Flags 0, 3, 6 and so on are on, so a reader that slips by one place gives a different
    // pattern.
    for (int i = 0; i < LabelFlagCount; ++i)
        vs.LabelFlags[i] = i % 3 == 0;
    vs.LabelSelectedOnly = 1;
    vs.ConcreteEnvelopeItem = 2;
    // 1.5, 2.5, 3.5 and so on: no two scales are equal, so swapped ones show, and the text holds
    // them exactly.
    for (int i = 0; i < GraphicScaleCount; ++i)
        vs.GraphicScales[i] = 1.5 + i;
    vs.MemberRenderRatio = 0.8;
    vs.ShellRenderRatio = 0.9;
    vs.RenderShellThickness = 1;
    vs.BrickRenderRatio = 0.7;
    vs.RenderOn = 1;
    vs.MemberTransparency = 10;
    vs.ShellTransparency = 20;
    vs.BrickTransparency = 30;
    vs.LoadTransparency = 40;
    vs.AreaLoadTransparency = 50;
    vs.DeflectionScale = 100;
    vs.ShowDeflectionValue = 1;
    vs.ShowDeflectionUnit = 1;
    vs.DeflectionCurve = 3;
    vs.HideUndeformedShadow = 1;
    vs.HideMemberLinesWhenDeformed = 1;
    vs.ModeShapeScale = 25;
    // Three load cases, so the written record has three lines after its body instead of the
    // default one.
    vs.LoadCaseShown = {1, 0, 1};
    vs.LoadKindShown[3] = 0;
    vs.ShowLoadUnits = 1;
    vs.ShowLoadValues = 0;
    vs.LineLoadStyle = 1;
    vs.AreaLoadRatio = 0.5;
    vs.ShowUnityCheck = 1;
    vs.ShowDiaphragms = 0;
    vs.ShowMeshModel = 0;
    vs.DiagramSizeSlider = 77;
    vs.LoadSizeSlider = 12;
    return vs;
}

TEST(ViewSettingRecord, WriteThenReadGivesEveryFieldBack)
{
    SettingsSandbox sandbox;
    const ViewSetting written = Changed();
    const std::string text = Write(written);
    ViewSetting read;
    int lines = 0;
    Read(text, read, 2026.07, &lines);
    // Eight body lines and one line for each of the three load cases.
    EXPECT_EQ(lines, 8 + 3);
    // Writing the read record again compares all written fields at once; the checks after it look
    // at some values directly, without the writer in between.
    EXPECT_EQ(Write(read), text);
    EXPECT_EQ(read.HalfSize, 1234.5);
    EXPECT_EQ(read.LoadCaseShown, written.LoadCaseShown);
    EXPECT_TRUE(read.ShowPlateDesignContours);
    EXPECT_EQ(read.DiagramScope, 1);
    EXPECT_EQ(read.ConcreteEnvelopeItem, 2);
}

TEST(ViewSettingRecord, WrittenLayout)
{
    SettingsSandbox sandbox;
    const auto lines = Lines(Write(ViewSetting()));
    // Eight body lines and the single default load case. It has to be an ASSERT, since the indexes
    // below would otherwise run past the end.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "1 1 1 8 0 3 0 5 1 0 0 2 0 0 0 0 0 1 0 0 0 0 0 1 50 50 1 " + Filler);
    EXPECT_EQ(lines[1], "0 0 0 0 0 1 0" + Filler);
    EXPECT_EQ(lines[2], "0 " + Filler);
    // The eleventh scale shows the stream's ten digits: 0.15544041450777205 is written as
    // 0.1554404145.
    EXPECT_EQ(lines[4], "60 5 0.2 1 30 4 1 1 0.5 1 0.1554404145 12 1 1 8 5 30 " + Filler);
    // The line opens with the number of load cases, here 1, which tells the reader how many lines
    // follow the body. The LoadCaseCount test patches this first value.
    EXPECT_EQ(lines[6], "1 0 1 2 0.98 " + Filler);
    EXPECT_EQ(lines[7], "1 1 1 1 1 1 1 " + Filler);
    EXPECT_EQ(lines[8], "1");
}

TEST(ViewSettingRecord, ReadingFixesOldAndOutOfRangeValues)
{
    SettingsSandbox sandbox;
    ViewSetting source;
    source.ShowMeshModel = 0;
    // The values from here on are not acceptable to the reader: component 9, sliders at 0 and 101,
    // and a ratio of 0. The writer puts them out as they are; the correction happens on reading,
    // back to 5, 50, 50 and 0.98.
    source.DiagramComponent = 9;
    source.DiagramSizeSlider = 0;
    source.LoadSizeSlider = 101;
    source.AreaLoadRatio = 0;
    std::vector<std::string> lines = Lines(Write(source));
    // Scales of a file that knew 14 of them, and a zero first scale.
    lines[4] = "0 7 0.2 1 33 4 1 1 0.5 1 0.15 12 1 1 0 0 0 " + Filler;

    ViewSetting vs;
    Read(JoinLines(lines), vs, 1620);
    EXPECT_EQ(vs.ShowMeshModel, 1);
    EXPECT_EQ(vs.DiagramComponent, 5);
    EXPECT_EQ(vs.DiagramSizeSlider, 50);
    EXPECT_EQ(vs.LoadSizeSlider, 50);
    EXPECT_EQ(vs.AreaLoadRatio, 0.98);
    EXPECT_EQ(vs.GraphicScales[AreaLoadScale], 1.0);
    // A zero in the line means the older file had no such scale, so the width comes out as its
    // default 8 and not as 0.
    EXPECT_EQ(vs.GraphicScales[RigidLinkWidth], 8.0);
    // The line has its only 7 in second place and its only 33 in fifth, while its last three
    // scales are 0. The two diagram scales must end up with the file's own 7 and 33, not with the
    // defaults 5 and 30.
    EXPECT_EQ(vs.GraphicScales[ForceDiagramScale], 7.0);
    EXPECT_EQ(vs.GraphicScales[MomentDiagramScale], 33.0);

    ViewSetting current;
    // The same text read as version 1621 keeps the stored 0, while 1620 forced ShowMeshModel to 1:
    // the switch lies exactly between these two versions.
    Read(JoinLines(lines), current, 1621);
    EXPECT_EQ(current.ShowMeshModel, 0);

    // Starts from fresh lines, because the scale line of the earlier ones was patched.
    lines = Lines(Write(source));
    // Searching with the blanks finds the component as a whole value, and the replacement puts the
    // blanks back. A negative component falls back to 5 just as 9 does.
    lines[0].replace(lines[0].find(" 9 "), 3, " -1 ");
    Read(JoinLines(lines), vs);
    EXPECT_EQ(vs.DiagramComponent, 5);
}

TEST(ViewSettingRecord, OldFilesHaveOneLabelLine)
{
    SettingsSandbox sandbox;
    std::vector<std::string> lines = Lines(Write(ViewSetting()));
    // Version 460: LabelSelectedOnly, 18 flags (labels 0-13, 15-18), ConcreteEnvelopeItem.
    std::string old = "1 ";
    for (int i = 0; i < 18; ++i)
        old += "1 ";
    old += "3 " + Filler;
    lines.erase(lines.begin() + 2, lines.begin() + 4);
    lines.insert(lines.begin() + 2, old);

    ViewSetting vs;
    // The old line has no value for label 14. The 7 is a mark that no flag in the text could
    // produce, so it survives only if the reader skips this label and gives the fifteenth flag to
    // label 15.
    vs.LabelFlags[14] = 7;
    Read(JoinLines(lines), vs, 460);
    EXPECT_EQ(vs.LabelSelectedOnly, 1);
    EXPECT_EQ(vs.ConcreteEnvelopeItem, 3);
    for (int i = 0; i <= 18; ++i)
        EXPECT_EQ(vs.LabelFlags[i], i == 14 ? 7 : 1) << i;
    EXPECT_EQ(vs.LabelFlags[19], 1);  // later labels keep their values
    EXPECT_EQ(vs.LabelFlags[20], 0);
}

TEST(ViewSettingRecord, LoadCaseCount)
{
    SettingsSandbox sandbox;
    std::vector<std::string> lines = Lines(Write(ViewSetting()));
    // Drops the one load case line, leaving the eight body lines to which each case below adds its
    // own.
    lines.pop_back();

    std::vector<std::string> three = lines;
    three[6] = "3 0 1 2 0.98 " + Filler;
    // The text after the third value must stay unread: the count of 3 ends the record, and the
    // counter stops at 8 + 3 = 11.
    three.insert(three.end(), {"0", "1", "0", "garbage after the body"});
    ViewSetting vs;
    std::istringstream in(JoinLines(three));
    int counter = 0;
    ReadViewSetting(in, vs, counter, 2026.07);
    EXPECT_EQ(vs.LoadCaseShown, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(counter, 11);

    // A count of 0 keeps the list and reads as many values as it has.
    std::vector<std::string> zero = lines;
    zero[6] = "0 0 1 2 0.98 " + Filler;
    zero.insert(zero.end(), {"1", "1", "1"});
    // Relies on the three entries vs got from the read above: with a count of 0 the length of the
    // existing list decides, so three lines are read.
    Read(JoinLines(zero), vs);
    EXPECT_EQ(vs.LoadCaseShown, (std::vector<int>{1, 1, 1}));

    std::vector<std::string> negative = lines;
    negative[6] = "-2 0 1 2 0.98 " + Filler;
    EXPECT_THROW(Read(JoinLines(negative), vs), pqException);
}

TEST(ViewSettingRecord, BadInputFailsWithInputError)
{
    SettingsSandbox sandbox;
    const std::vector<std::string> lines = Lines(Write(ViewSetting()));
    // Two of the patched lines leave off the padding, because its zeros would otherwise stand in
    // for the missing value. Nor may the reader borrow a value from the next line.
    struct Case {
        int line;
        std::string text;
    } cases[] = {
        {1, "0 0 0 0 0 1"},                 // a value short
        {4, "60 5 x 1 30 4 1 1 0.5 1 0.1554404145 12 1 1 8 5 30"},
        {8, "maybe"},                       // the last line: checked at the end
    };
    for (const auto& c : cases) {
        std::vector<std::string> broken = lines;
        broken[c.line] = c.text;
        ViewSetting vs;
        try {
            Read(JoinLines(broken), vs);
            // Reached only when the read returned normally, which is the failure here.
            ADD_FAILURE() << "line " << c.line;
        } catch (const pqException& e) {
            EXPECT_STREQ(e.what(), "input error");
        }
    }
    // Five of the eight body lines: input that ends inside the body raises the same exception
    // type.
    std::vector<std::string> shortBody(lines.begin(), lines.begin() + 5);
    ViewSetting vs;
    EXPECT_THROW(Read(JoinLines(shortBody), vs), pqException);
}

TEST(ViewSettingRecord, GraphicScalesFollowAUnitChange)
{
    SettingsSandbox sandbox;
    ViewSetting vs;
    double f[18];
    for (double& v : f)
        v = 1.0;
    // With the other factors at 1, only length and force change. A scale that depended on another
    // quantity would not move.
    f[0] = 2.0;  // length
    f[2] = 3.0;  // force
    vs.ConvertGraphicScales(f);
    // Force over length: 3 / 2 = 1.5, so 5 becomes 7.5.
    EXPECT_EQ(vs.GraphicScales[ForceScale], 5.0 * 1.5);
    EXPECT_EQ(vs.GraphicScales[SymbolSize], 2.0);
    EXPECT_EQ(vs.GraphicScales[LocalAxesSize], 2.0);
    EXPECT_EQ(vs.GraphicScales[ReleaseSymbolSize], 1.0);
    EXPECT_EQ(vs.GraphicScales[NodePointSize], 4.0);
    EXPECT_EQ(vs.GraphicScales[LineWidth], 1.0);
    EXPECT_EQ(vs.GraphicScales[RigidLinkWidth], 8.0);
    // Force over length squared, 3 / 4. The product is not exact in binary, hence the tolerant
    // comparison.
    EXPECT_DOUBLE_EQ(vs.GraphicScales[MassScale], 0.15544041450777205 * 3.0 / 4.0);
    EXPECT_EQ(vs.GraphicScales[AreaLoadScale], 30.0);
}

// The camera's box grows with the lengths, so that the picture stays; pan, zoom and turn stay.
TEST(ViewSettingRecord, CameraFollowsALengthChange)
{
    SettingsSandbox sandbox;
    struct Case {
        double halfSize, factor, expected;
    };
    // 10 by 39.37 gives 393.7. A half size of 0 is converted as if it were 2, giving 0.0508. A
    // factor of NaN or 0 leaves the box at 10.
    for (const Case c : {Case {10.0, 39.37, 393.7}, Case {0.0, 0.0254, 2.0 * 0.0254}, Case {10.0, std::nan(""), 10.0},
                         Case {10.0, 0.0, 10.0}}) {
        ViewSetting vs;
        vs.HalfSize = c.halfSize;
        vs.PanX = 0.4;
        vs.Scale = 1.8;
        vs.RotX = -60;
        vs.ConvertCamera(c.factor);
        EXPECT_DOUBLE_EQ(vs.HalfSize, c.expected) << c.halfSize << " by " << c.factor;
        EXPECT_EQ(vs.PanX, 0.4);
        EXPECT_EQ(vs.Scale, 1.8);
        EXPECT_EQ(vs.RotX, -60);
    }
}

}  // namespace

TEST(ViewSettingRecord, AnEmptySectionKeepsTheSettings)
{
    SettingsSandbox sandbox;
    ViewSetting vs;
    vs.ContourColourCount = 16;
    vs.Scale = 2.5;
    int lines = 0;
    // Its end line in any letter case, also where the user's locale does not pair 'I' with 'i'.
    for (const bool turkish : {false, true}) {
        // Left empty on the first pass and filled on the second, so the Turkish locale holds for
        // that pass alone and ends with it.
        std::optional<trelvo::test::ScopedTurkishLocale> locale;
        if (turkish) {
            locale.emplace();
            ASSERT_TRUE(locale->Ok()) << "the tests' Turkish locale could not be had";
        }
        // The second form ends in a carriage return and a newline, so the carriage return left on
        // the line must not spoil the match.
        for (const char* end : {"End [View_Setting]\n", "end [VIEW_SETTING]\r\n", "END [VIEW_SETTING]\n"}) {
            SCOPED_TRACE(std::string(end) + (turkish ? " (Turkish)" : ""));
            Read(end, vs, 2026.07, &lines);
            EXPECT_EQ(vs.ContourColourCount, 16);
            EXPECT_EQ(vs.Scale, 2.5);
            EXPECT_EQ(lines, 1);
        }
    }
    // Without even the end line the section is incomplete, and that is an error rather than an
    // empty section.
    EXPECT_THROW(Read("", vs), pqException);
}
