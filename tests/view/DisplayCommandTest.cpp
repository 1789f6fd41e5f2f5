// The view's display commands: toggles and their check marks, Quick Render, the result and
// display dialogs, comments and the OpenGL identification.
#include <GL/gl.h>
#include <GL/glu.h>

#include <functional>
#include <string>

#include "document/CommandIds.h"
#include "document/ModelRegistry.h"
#include "libs/zelTrelvoDlgs/CCommentDataDlg.h"
#include "libs/zelFEM/StructBuilder.h"
#include "tests/view/DisplayCommandFixture.h"

namespace viewtest {
namespace {

using Field = std::function<int(const ViewSetting&)>;

// Runs the commands against the MaskView that the base fixture opened. A test sets up state
// through S(), sends one command, then reads the settings, the recorded masks and the modified
// mark.
class DisplayCommands : public DisplayCommandFixture {
protected:
    // Adds a unit square on nodes 1 to 4 with one Shell4, Id 1. Quick Render steps differently
    // depending on whether Doc->Shell4s is empty.
    void AddShell4()
    {
        StructBuilder b(*Doc);
        b.Node(1, 0, 0, 0);
        b.Node(2, 1, 0, 0);
        b.Node(3, 1, 1, 0);
        b.Node(4, 0, 1, 0);
        pqShell4 s;
        s.Id = 1;
        s.Nodes[0] = 1;
        s.Nodes[1] = 2;
        s.Nodes[2] = 3;
        s.Nodes[3] = 4;
        Doc->Shell4s.push_back(s);
    }
    // This is a reference into the view, so an assignment through it changes the setting without
    // running a command. Copy it to keep a snapshot, since a bound reference would follow later
    // changes.
    ViewSetting& S() { return View->Settings; }
};

// Each case uses its command twice: the first use must give After, the second must bring Before
// back. All cases share one view, so Before is also the value a new view starts with.
TEST_F(DisplayCommands, TogglesChangeTheirSettingRebuildTheirFamiliesAndMarkAsTold)
{
    struct Case {
        const char* Keyword;
        // Reads the setting as an int, so that bool and int settings fit in one table.
        Field Value;
        int Before, After;  // the setting before and after one use
        bool Marks;
        std::vector<int> Masks;  // rebuilt by one use
        bool Checked;            // has an update handler that checks the item while on
    };
    // An empty mask list means the command rebuilds no list at all, while -1 has every bit set and
    // asks for all families. "redraw" has no setting, so its reader returns a constant 0 and only
    // its mask and modified mark say anything.
    const Case cases[] = {
        {"unity", [](const ViewSetting& s) { return s.ShowUnityCheck; }, 0, 1, true, {0x2400000}, true},
        {"showgrid", [](const ViewSetting& s) { return int(s.ShowDrawingGrid); }, 1, 0, true, {0x20000}, true},
        {"showaxis", [](const ViewSetting& s) { return int(s.ShowGlobalAxes); }, 1, 0, true, {}, true},
        {"showlegend", [](const ViewSetting& s) { return int(s.ShowContourLegend); }, 1, 0, true, {}, true},
        {"redraw", [](const ViewSetting&) { return 0; }, 0, 0, false, {-1}, false},
        {"qcontour", [](const ViewSetting& s) { return s.IsoSurfaceMode; }, 3, 1, false, {0x1200000}, false},
        {"qm&v", [](const ViewSetting& s) { return s.DiagramScope; }, 2, 0, false, {0x880000}, false},
        {"renderdiaphragm", [](const ViewSetting& s) { return s.ShowDiaphragms; }, 1, 0, true, {0x4000}, true},
        {"viewmeshmodel", [](const ViewSetting& s) { return s.ShowMeshModel; }, 1, 0, true, {0x4040000}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Keyword);
        const UINT id = CommandOf(c.Keyword);
        ASSERT_EQ(c.Value(S()), c.Before);
        // Drops what the previous case's second use recorded; otherwise the mask comparison below
        // would see more than one use.
        Reset();
        Command(id);
        EXPECT_EQ(c.Value(S()), c.After);
        EXPECT_EQ(Modified(), c.Marks);
        EXPECT_EQ(View->Masks, c.Masks);
        if (c.Checked) {
            // Any non-zero setting counts as on, so the expected check is 1 or 0 whatever the
            // value.
            EXPECT_EQ(CheckOf(id), c.After != 0 ? 1 : 0);
        }
        Command(id);
        EXPECT_EQ(c.Value(S()), c.Before);
        if (c.Checked) {
            EXPECT_EQ(CheckOf(id), c.Before != 0 ? 1 : 0);
        }
    }
}

TEST_F(DisplayCommands, QuickContourAndDiagramsTurnAnyOtherModeOff)
{
    // The toggle table covers 3 to 1 and back. Here the start values 0 and 2 are neither of these,
    // and both must go to 3. The same holds for DiagramScope, where 1 goes to 2 and not to 0.
    S().IsoSurfaceMode = 0;
    Command(ID_QCONTOUR);
    EXPECT_EQ(S().IsoSurfaceMode, 3);
    S().IsoSurfaceMode = 2;
    Command(ID_QCONTOUR);
    EXPECT_EQ(S().IsoSurfaceMode, 3);
    S().DiagramScope = 1;
    Command(ID_QM_AND_V);
    EXPECT_EQ(S().DiagramScope, 2);
}

TEST_F(DisplayCommands, QuickRenderStepsThroughShellThicknessOnlyWithShell4s)
{
    AddShell4();
    // Pairs of RenderOn and RenderShellThickness. The first pair is repeated at the end, so entry
    // i + 1 is the expected result of step i: off, on, on with thickness, off again.
    const std::pair<int, int> cycle[] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}};
    for (int i = 0; i + 1 < 4; ++i) {
        SCOPED_TRACE(i);
        // The start of each step is set by hand, so a wrong result in one step does not carry over
        // into the next.
        S().RenderOn = cycle[i].first;
        S().RenderShellThickness = cycle[i].second;
        Reset();
        Command(CommandOf("qrender"));
        EXPECT_EQ(S().RenderOn, cycle[i + 1].first);
        EXPECT_EQ(S().RenderShellThickness, cycle[i + 1].second);
        // 0x1E sets bits 1 to 4. The render dialog rebuilds with the same mask.
        EXPECT_EQ(View->Masks, std::vector<int> {0x1E});
        EXPECT_TRUE(Modified());
        EXPECT_TRUE(Boxes().empty());
    }
    // A thickness left at 1 while rendering is off must not be taken up: turning on starts at (1,
    // 0), not at (1, 1).
    S().RenderOn = 0;
    S().RenderShellThickness = 1;
    Command(ID_QRENDER);
    EXPECT_EQ(S().RenderOn, 1);
    EXPECT_EQ(S().RenderShellThickness, 0);

    // Without Shell4s the thickness step drops out, so four uses give RenderOn 1, 0, 1, 0 with the
    // thickness staying 0.
    Doc->Shell4s.clear();
    S().RenderOn = 0;
    S().RenderShellThickness = 0;
    for (int i = 0; i < 4; ++i) {
        Command(ID_QRENDER);
        EXPECT_EQ(S().RenderOn, i % 2 == 0 ? 1 : 0);
        EXPECT_EQ(S().RenderShellThickness, 0);
    }
}

TEST_F(DisplayCommands, QuickRenderGivesRatiosOnlyWhenAllThreeAreZero)
{
    // With all three ratios at 0 the command fills in 0.8 for each of them.
    S().MemberRenderRatio = S().ShellRenderRatio = S().BrickRenderRatio = 0;
    Command(ID_QRENDER);
    EXPECT_EQ(S().MemberRenderRatio, 0.8);
    EXPECT_EQ(S().ShellRenderRatio, 0.8);
    EXPECT_EQ(S().BrickRenderRatio, 0.8);

    // One ratio that is not 0 is enough to stop the filling, so the two zeros beside it stay as
    // they are.
    S().MemberRenderRatio = 0;
    S().ShellRenderRatio = 0.5;
    S().BrickRenderRatio = 0;
    Command(ID_QRENDER);
    EXPECT_EQ(S().MemberRenderRatio, 0);
    EXPECT_EQ(S().ShellRenderRatio, 0.5);
    EXPECT_EQ(S().BrickRenderRatio, 0);
}

TEST_F(DisplayCommands, RenderOptionsShowRatiosInPercent)
{
    // Ratios are kept as fractions and shown in percent: 0.25 opens as "25", and an entered "60"
    // is stored as 0.6. Transparencies are kept in percent already, so 40 shows as "40" and "70"
    // is stored as 70.
    S().MemberRenderRatio = 0.25;
    S().ShellTransparency = 40;
    Dialogs.ExpectOk("CRenderDlg",
                     {{"RenderOn", "1"}, {"ShellPercent", "60"}, {"ShellThickness", "1"}, {"BrickTransparency", "70"}});
    Command(CommandOf("render"));
    // Shown holds the texts from the moment the dialog opened, before the scripted values were
    // set, so it tells what the settings were turned into.
    EXPECT_EQ(Dialogs.Shown.at(0).at("MemberPercent"), "25");
    EXPECT_EQ(Dialogs.Shown.at(0).at("ShellTransparency"), "40");
    EXPECT_EQ(S().RenderOn, 1);
    // The script left this field alone, so OK wrote the shown "25" back and the ratio must survive
    // the round trip.
    EXPECT_EQ(S().MemberRenderRatio, 0.25);
    EXPECT_EQ(S().ShellRenderRatio, 0.6);
    EXPECT_EQ(S().RenderShellThickness, 1);
    EXPECT_EQ(S().ShellTransparency, 40);
    EXPECT_EQ(S().BrickTransparency, 70);
    EXPECT_EQ(View->Masks, std::vector<int> {0x1E});
    EXPECT_TRUE(Modified());

    // Percent outside 0 to 100 is refused; a cancel changes nothing.
    Reset();
    Dialogs.ExpectOk("CRenderDlg", {{"MemberPercent", "150"}});
    EXPECT_THROW(Command(ID_RENDER), DialogScriptError);
    // Clears whatever the throw left in the script, so that the cancel queued next is the one the
    // following command meets.
    Dialogs.ClearScript();
    Dialogs.ExpectCancel("CRenderDlg");
    Command(ID_RENDER);
    EXPECT_EQ(S().MemberRenderRatio, 0.25);
    EXPECT_TRUE(View->Masks.empty());
    EXPECT_FALSE(Modified());
}

TEST_F(DisplayCommands, ContourDiagramStoresTheColourCountAndLeavesThePlateDesign)
{
    // Both start opposite to what OK must leave, so the changes can be seen. EightColours stands
    // for the colour count: 1 is 8 colours and 0 is 16.
    S().ShowPlateDesignContours = true;
    S().ContourColourCount = 8;
    Dialogs.ExpectOk(
        "CContourDlg",
        {{"EightColours", "0"}, {"DisplayMode", "1"}, {"Component", "6"}, {"SignMode", "2"}, {"Layer", "1"}});
    Command(CommandOf("contour"));
    EXPECT_EQ(Dialogs.Shown.at(0).at("EightColours"), "1");
    EXPECT_EQ(S().ContourColourCount, 16);
    EXPECT_FALSE(S().ShowPlateDesignContours);
    EXPECT_EQ(S().IsoSurfaceMode, 1);
    EXPECT_EQ(S().ContourComponent, 6);
    EXPECT_EQ(S().ContourSignMode, 2);
    EXPECT_EQ(S().ContourLayer, 1);
    EXPECT_EQ(View->Masks, std::vector<int> {-1});
    EXPECT_TRUE(Modified());

    // The concrete plate contour sets what the result contour cleared.
    Reset();
    // Reset clears the records but not the settings, so this dialog opens on the 16 colours stored
    // above and shows EightColours as "0".
    Dialogs.ExpectOk("CContourEnvelopDlg", {{"EightColours", "1"}, {"Result", "1"}, {"Layer", "3"}});
    Command(CommandOf("rcenvelopecontour"));
    EXPECT_EQ(Dialogs.Shown.at(0).at("EightColours"), "0");
    EXPECT_EQ(S().ContourColourCount, 8);
    EXPECT_TRUE(S().ShowPlateDesignContours);
    EXPECT_EQ(S().PlateDesignResult, 1);
    EXPECT_EQ(S().PlateDesignLayer, 3);
    EXPECT_EQ(View->Masks, std::vector<int> {-1});

    Reset();
    Dialogs.ExpectCancel("CContourDlg");
    Command(ID_CONTOUR);
    // Still true from the plate contour before, as a cancelled result contour must not clear it.
    EXPECT_TRUE(S().ShowPlateDesignContours);
    EXPECT_TRUE(View->Masks.empty());
    EXPECT_FALSE(Modified());
}

// A mode is scaled to a largest translation of one displacement unit (mm here), so a scale of 0
// or 1 shows nothing on a 12 m frame: the dialog proposes one that draws it at a tenth of the
// model, and keeps a scale the user set.
TEST_F(DisplayCommands, ModeShapeProposesAVisibleScaleWhenNoneIsSet)
{
    StructBuilder b(*Doc);
    b.Node(1, 0, 0, 0);
    b.Node(2, 12, 0, 0);
    // A tenth of the 12 m model is 1200 mm. The largest translation is 1 mm in size, so a scale of
    // 1000 draws it at 1000 mm, close to that tenth; the test expects this round value and not
    // 1200.
    Doc->Units.UnitIds[0] = 4;  // m
    Doc->Units.UnitIds[7] = 2;  // mm
    Doc->EigenResults.resize(1);
    pqResult6Val r;
    r.Id = 2;
    // The only translation is negative, so the largest one has to be found by size and not by
    // sign.
    r.Values[1] = -1;
    Doc->EigenResults[0].ModeShape.push_back(r);
    // A scale of 0 counts as not set and is replaced by 1000, while 250 is shown as it stands.
    for (const auto& [set, proposed] : {std::pair {0.0, "1000"}, std::pair {250.0, "250"}}) {
        SCOPED_TRACE(set);
        S().ModeShapeScale = set;
        Reset();
        Dialogs.ExpectCancel("CModeShapeDlg");
        Command(CommandOf("modeshape"));
        ASSERT_EQ(Dialogs.Shown.size(), 1u);
        // Compares numbers and not texts, so the way the dialog formats the scale does not matter.
        EXPECT_EQ(std::stod(Dialogs.Shown.at(0).at("Scale").str()), std::stod(proposed));
    }
}

TEST_F(DisplayCommands, ModeShapeNeedsFrequencyResultsAndOpensOnAModeThatExists)
{
    // The document has no eigen results yet, so the command must stop at the message box and open
    // no dialog.
    Command(CommandOf("modeshape"));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].name, "No frequency analysis results.\nPlease run frequency analysis first.");
    EXPECT_TRUE(Dialogs.Shown.empty());
    EXPECT_FALSE(Modified());

    Doc->EigenResults.resize(3);
    // With three modes the valid indices are 0 to 2: 7 is brought down to 2, -4 up to 0, and 1
    // stays.
    for (const auto& [asked, shown] : {std::pair {7, 2}, std::pair {-4, 0}, std::pair {1, 1}}) {
        SCOPED_TRACE(asked);
        S().ModeIndex = asked;
        Reset();
        Dialogs.ExpectCancel("CModeShapeDlg");
        Command(ID_MODESHAPE);
        EXPECT_EQ(Dialogs.Shown.at(0).at("Mode"), CString(std::to_string(shown)));
        EXPECT_TRUE(View->Masks.empty());
        EXPECT_FALSE(Modified());
    }

    Reset();
    // Starts off, so that only the OK can have turned the mode shape on. The deflection part below
    // relies on it being on by then.
    S().ShowModeShape = false;
    Dialogs.ExpectOk("CModeShapeDlg", {{"Mode", "2"}, {"Scale", "40"}, {"HideUndeformedShadow", "1"}});
    Command(ID_MODESHAPE);
    EXPECT_TRUE(S().ShowModeShape);
    EXPECT_EQ(S().ModeIndex, 2);
    EXPECT_EQ(S().ModeShapeScale, 40);
    EXPECT_EQ(S().HideUndeformedShadow, 1);
    EXPECT_EQ(View->Masks, std::vector<int> {-1});
    EXPECT_TRUE(Modified());

    // The deflection diagram goes back to the static deflection.
    Reset();
    Dialogs.ExpectOk("CDeflectionDlg", {{"Scale", "25"}, {"Curve", "3"}, {"HideMemberLines", "1"}});
    Command(CommandOf("deflection"));
    EXPECT_FALSE(S().ShowModeShape);
    EXPECT_EQ(S().DeflectionScale, 25);
    EXPECT_EQ(S().DeflectionCurve, 3);
    EXPECT_EQ(S().HideMemberLinesWhenDeformed, 1);
    EXPECT_EQ(View->Masks, std::vector<int> {-1});
    EXPECT_TRUE(Modified());
}

TEST_F(DisplayCommands, GraphicScalesGoToTheSettingsOnlyWhenAsked)
{
    // The number in a field name is the index in GraphicScales, so "Scale1" sets entry 1. Without
    // SaveAsDefault the value goes to the view's settings only and the registry stays empty of
    // scales.
    Dialogs.ExpectOk("CScaleDlg", {{"Scale1", "7.5"}});
    Command(CommandOf("graphicscale"));
    EXPECT_EQ(S().GraphicScales[1], 7.5);
    EXPECT_EQ(View->Masks, std::vector<int> {-1});
    EXPECT_TRUE(Modified());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(ModelRegistry().Has("Scales", "1"));

    Reset();
    Dialogs.ExpectOk("CScaleDlg", {{"Scale0", "12.25"}, {"SaveAsDefault", "1"}});
    Command(ID_GRAPHICSCALE);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].name,
              "It is a good idea to save units also at this time.\nTo do that, go to menu Setting | Units... ");
    // Saving writes every scale, not just the one edited in this dialog: entry 1 holds the 7.5
    // that the first dialog set without saving.
    EXPECT_EQ(ModelRegistry().GetString("Scales", "0"), "12.25");
    EXPECT_EQ(ModelRegistry().GetString("Scales", "1"), "7.5");
    EXPECT_EQ(ModelRegistry().GetString("Scales", "10"), "0.15544");  // the mass scale, "%g"
    for (int i = 0; i < GraphicScaleCount; ++i)
        EXPECT_TRUE(ModelRegistry().Has("Scales", std::to_string(i).c_str())) << i;
    EXPECT_FALSE(ModelRegistry().Has("Scales", "17"));
    // The file is the test's own.
    EXPECT_EQ(ModelRegistry().FilePath().string().rfind(
                  trelvo::test::SandboxEnvironment::Current().SettingsDir().string(), 0),
              0u);
    // A new model starts from the saved scales.
    CMainDoc fresh;
    // The document reads the saved scales by itself, as no template or view was involved in making
    // it.
    EXPECT_EQ(fresh.ViewSetting.GraphicScales[0], 12.25);

    // A scale of 0 is refused with the scale's name.
    Reset();
    Dialogs.ExpectOk("CScaleDlg", {{"Scale15", "0"}});
    EXPECT_THROW(Command(ID_GRAPHICSCALE), DialogScriptError);
    EXPECT_EQ(S().GraphicScales[15], DefaultGraphicScales[15]);
}

// A new model's scales follow it until the user changes one; accepting them as shown does not.
TEST_F(DisplayCommands, FittedScalesFollowTheModelUntilTheUserSetsOne)
{
    StructBuilder b(*Doc);
    b.Node(1, 0, 0, 0);
    b.Node(2, 600, 0, 0);
    b.Beam(1, 1, 2);
    View->FitScalesToModel = true;
    // While FitScalesToModel is on, a rebuild also fits the scales to the model's size, here a 600
    // long beam.
    View->BuildDisplayLists(LF_SUPPORTS);
    const double fitted = S().GraphicScales[SymbolSize];
    EXPECT_NE(fitted, DefaultGraphicScales[SymbolSize]);

    // OK with no field changed must not count as a user's choice, so the scales go on being
    // fitted.
    Dialogs.ExpectOk("CScaleDlg");
    Command(ID_GRAPHICSCALE);
    EXPECT_TRUE(View->FitScalesToModel);
    // The model grows tenfold and another list family is rebuilt, which shows that fitting is not
    // tied to the family used before.
    b.Node(3, 6000, 0, 0);
    View->BuildDisplayLists(LF_NODES);
    EXPECT_GT(S().GraphicScales[SymbolSize], fitted);

    Reset();
    // "Scale6" is the SymbolSize entry. Changing it turns the fitting off, so the larger model and
    // the full rebuild below leave 2.5 alone.
    Dialogs.ExpectOk("CScaleDlg", {{"Scale6", "2.5"}});
    Command(ID_GRAPHICSCALE);
    EXPECT_FALSE(View->FitScalesToModel);
    b.Node(4, 60000, 0, 0);
    View->BuildDisplayLists(-1);
    EXPECT_EQ(S().GraphicScales[SymbolSize], 2.5);
}

TEST_F(DisplayCommands, ShearMomentOkClearsTheEnvelopesAndTheMemberEnvelopeSetsThem)
{
    S().ShowConcreteEnvelopes = true;
    Dialogs.ExpectOk("CShearMomentDlg", {{"Component", "1"}, {"Scope", "0"}, {"SizeSlider", "80"}});
    Command(CommandOf("momentshear"));
    EXPECT_FALSE(S().ShowConcreteEnvelopes);
    EXPECT_EQ(S().DiagramComponent, 1);
    EXPECT_EQ(S().DiagramScope, 0);
    EXPECT_EQ(S().DiagramSizeSlider, 80);
    EXPECT_EQ(View->Masks, std::vector<int> {-1});
    EXPECT_TRUE(Modified());

    Reset();
    Dialogs.ExpectOk("CBeamEnvelopDiagramDlg", {{"Item", "2"}, {"Scope", "1"}});
    Command(CommandOf("rcenvelopediagram"));
    EXPECT_TRUE(S().ShowConcreteEnvelopes);
    EXPECT_EQ(S().ConcreteEnvelopeItem, 2);
    EXPECT_EQ(S().DiagramScope, 1);
    // Only one family is rebuilt here, one of the two bits in the 0x880000 that "qm&v" rebuilds,
    // while the shear and moment dialog rebuilds everything.
    EXPECT_EQ(View->Masks, std::vector<int> {0x800000});
    EXPECT_TRUE(Modified());
}

TEST_F(DisplayCommands, ShearMomentCancelAfterApplyPutsEverySettingBack)
{
    // Start values differ from what the apply sets, so both the apply and the way back can be
    // seen.
    S().ShowConcreteEnvelopes = true;
    S().DiagramScope = 2;
    Doc->LoadCases.resize(3);
    S().LoadCaseShown = {1, 0, 1};
    // A copy and not a reference, because the settings change under the command and are compared
    // with this afterwards.
    const ViewSetting before = S();
    // The host sets these fields, calls OnApply and runs the lambda while the dialog is still
    // open, then goes on to the scripted cancel.
    Dialogs.Applies.push_back({"CShearMomentDlg", {{"Component", "3"}, {"Scope", "0"}}, [this] {
                                   // What the apply showed, before the cancel.
                                   EXPECT_EQ(S().DiagramComponent, 3);
                                   EXPECT_EQ(S().DiagramScope, 0);
                                   EXPECT_FALSE(S().ShowConcreteEnvelopes);
                                   EXPECT_EQ(View->Masks, std::vector<int> {-1});
                                   EXPECT_FALSE(Modified());
                                   // Neither of these is a field the script sets in the dialog.
                                   // Changing them shows that a cancel after an apply restores the
                                   // whole of the settings, not just the dialog's own values.
                                   S().LoadCaseShown = {0, 0, 0};
                                   S().RotY = 30;
                               }});
    Dialogs.ExpectCancel("CShearMomentDlg");
    Command(ID_MOMENTSHEAR);
    // Proves that the apply step ran; had it been left in the queue, the checks inside its lambda
    // would have been skipped without a failure.
    EXPECT_TRUE(Dialogs.Applies.empty());
    EXPECT_EQ(S().DiagramComponent, before.DiagramComponent);
    EXPECT_EQ(S().DiagramScope, 2);
    EXPECT_TRUE(S().ShowConcreteEnvelopes);
    EXPECT_EQ(S().LoadCaseShown, (std::vector<int> {1, 0, 1}));
    EXPECT_EQ(S().RotY, before.RotY);
    // One full rebuild came from the apply and the other from the cancel putting the settings
    // back.
    EXPECT_EQ(View->Masks, (std::vector<int> {-1, -1}));
    EXPECT_FALSE(Modified());

    // Without an apply a cancel rebuilds nothing.
    Reset();
    Dialogs.ExpectCancel("CShearMomentDlg");
    Command(ID_MOMENTSHEAR);
    EXPECT_TRUE(View->Masks.empty());
}

TEST_F(DisplayCommands, CommentsAreEditedInTheModelAndEveryViewRelabels)
{
    Doc->CommentList.push_back(pqComment {1, 2, 3, 0, "North"});
    // Opens a second view on the same document, to see that an edit made from one view reaches
    // both.
    CFrameWnd* frame = MaskModels->CreateNewFrame(Doc);
    ASSERT_NE(frame, nullptr);
    MaskModels->InitialUpdateFrame(frame, Doc);
    auto* second = dynamic_cast<MaskView*>(Doc->GetViews().at(1));
    ASSERT_NE(second, nullptr);
    Reset();
    // Reset clears only the first view's records, so the hints from opening the second view are
    // dropped here.
    second->Hints.clear();

    // The rows value makes the list grow from one comment to two. Cells that are not scripted keep
    // their value in the old row and are 0 in the new one, so "Roof" ends up at (4.5, 0, 0).
    Dialogs.ExpectOk("CCommentDataDlg", {{"Comments.rows", "2"},
                                         {"Comments[0].Text", "North wall"},
                                         {"Comments[1].X", "4.5"},
                                         {"Comments[1].Text", "Roof"},
                                         {"Comments[1].Placement", "2"}});
    Command(CommandOf("commentdata"));
    ASSERT_EQ(Doc->CommentList.size(), 2u);
    EXPECT_EQ(Doc->CommentList[0], (pqComment {1, 2, 3, 0, "North wall"}));
    EXPECT_EQ(Doc->CommentList[1], (pqComment {4.5, 0, 0, 2, "Roof"}));
    EXPECT_TRUE(Modified());
    // The view that ran the command hears the hint as well, and each view hears it just once.
    EXPECT_EQ(View->Hints, std::vector<LPARAM> {0x40000});
    EXPECT_EQ(second->Hints, std::vector<LPARAM> {0x40000});

    // A text over 255 characters is refused and the list stays.
    Reset();
    // 256 characters is the shortest text over the limit.
    Dialogs.ExpectOk("CCommentDataDlg", {{"Comments[0].Text", CString(std::string(256, 'x'))}});
    EXPECT_THROW(Command(ID_COMMENTDATA), DialogScriptError);
    Dialogs.ClearScript();
    Dialogs.ExpectCancel("CCommentDataDlg");
    Command(ID_COMMENTDATA);
    EXPECT_EQ(Doc->CommentList[0].Text, "North wall");
    EXPECT_TRUE(View->Hints.empty());
    EXPECT_FALSE(Modified());
}

TEST_F(DisplayCommands, OpenGLInfoShowsTheContextsAndGlusStrings)
{
    Grab(View);
    Command(ID_SHOW_OPENGL_INFO);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].type, UINT(MB_OK | MB_ICONINFORMATION));

    fwgl::GLViewPeer* peer = View->GetGLPeer();
    // The strings can be read only while a context is current. Without one glGetString returns
    // null, from which no std::string may be built, so the test stops here on failure.
    ASSERT_TRUE(peer->MakeCurrent());
    auto text = [](const GLubyte* s) { return std::string(reinterpret_cast<const char*>(s)); };
    // The texts are copied while the context is current, so they can still be compared after
    // DoneCurrent.
    const std::string vendor = text(glGetString(GL_VENDOR)), renderer = text(glGetString(GL_RENDERER)),
                      version = text(glGetString(GL_VERSION)), glu = text(gluGetString(GLU_VERSION));
    peer->DoneCurrent();
    EXPECT_FALSE(vendor.empty());
    EXPECT_EQ(Boxes()[0].name.str(), "Video card vendor: " + vendor + "\nRenderer: " + renderer
                                         + "\nOpenGL version: " + version + "\nGLU version: " + glu);
    // The view's context is not left current.
    EXPECT_EQ(fwgl::CurrentVersionString(), "");
}

}  // namespace
}  // namespace viewtest
