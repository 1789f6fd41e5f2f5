// Values written into the selected elements, the Comment and the Vertical Axis through the
// document's routing; the typed keywords and their aliases, and the lock.
#include <algorithm>
#include <set>

#include "document/CommandMap.h"
#include "document/ModelRegistry.h"
#include "tests/support/DataTableFixture.h"

namespace {

using Values = HeadlessDialogHost::Values;

// Runs element commands, the Comment and the Vertical Axis with scripted dialogs and checks what
// reaches the document. A test sets the selection and the results by hand, scripts the dialog,
// runs the command id and then reads the records, the view hints, the checkpoint count and the
// results. The fixture's Reset gives the table-driven cases a fresh start, so SelectMore and
// PutResults have to follow it. The commands take their targets from the selection flags, which is
// why deselection is checked as closely as the written values.
class ElementFlags : public trelvo::test::DataTableFixture {
protected:
    // Member 2 and Shell4 1 are selected by the fixture; Shell3 1, member 1 (frozen too) and
    // brick 1 are selected here.
    void SelectMore()
    {
        // Assigning the flags replaces whatever was set before. Frozen is combined with selected
        // here so that the angle and nonlinear cases can show that a frozen element is still
        // written when it is selected.
        Doc.Beams[0].Flags = RECORD_SELECTED | RECORD_FROZEN;
        Doc.Shell3s[0].Flags = RECORD_SELECTED;
        Doc.Bricks[0].Flags = RECORD_SELECTED;
    }
};

}  // namespace

// Each case runs twice from the same selection: once with results present, where clearing them
// must give the hint -1, and once without, where the command's own hint must arrive. A new case
// needs both the hint for the second run and a check for the first.
TEST_F(ElementFlags, SelectedElementsOfTheTickedKindsAreWrittenAndDeselected)
{
    struct Case {
        const char* what;
        UINT id;
        const char* dialog;
        Values script;
        int hint;
        std::function<void(CMainDoc&)> check;
    } cases[] = {
        {"90 degrees on members and shells is 90 x 0.017453293, not pi/2", ID_ELEMENTANGLE, "CLocalAngleDlg",
         {{"Angle", "90"}}, -1,
         [](CMainDoc& d) {
             // The comparison is exact on purpose. 90 x 0.017453293 is 1.57079637, about 4e-8
             // above pi/2, so converting with a more precise factor would fail here and on the
             // shells below.
             EXPECT_EQ(d.Beams[0].Beta, 90 * 0.017453293) << "frozen but selected: written";
             EXPECT_NE(d.Beams[1].Beta, 3.14159265358979 / 2);
             EXPECT_EQ(d.Shell3s[0].Angle, 90 * 0.017453293);
             EXPECT_EQ(d.Shell4s[0].Angle, 90 * 0.017453293);
             EXPECT_FALSE(IsRecordSelected(d.Beams[0]) || IsRecordSelected(d.Shell3s[0]));
             // Bricks have no part in the angle command, so the brick must come out still
             // selected; only the kinds that were written lose their selection.
             EXPECT_TRUE(IsRecordSelected(d.Bricks[0]));
         }},
        {"angles on shells only leave the members selected and untouched", ID_ELEMENTANGLE, "CLocalAngleDlg",
         {{"Members", "0"}, {"Angle", "30"}}, -1,
         [](CMainDoc& d) {
             EXPECT_EQ(d.Beams[1].Beta, 0.0);
             // An unticked kind is left out entirely: its value stays and so does its selection,
             // ready for another command.
             EXPECT_TRUE(IsRecordSelected(d.Beams[1]));
             EXPECT_EQ(d.Shell4s[0].Angle, 30 * 0.017453293);
             EXPECT_FALSE(IsRecordSelected(d.Shell4s[0]));
         }},
        {"compression only is code 2 on members; shells and bricks keep their selection",
         ID_TENSIONCOMPRESSIONONLY, "CTensionCompressionOnlyDlg", {{"NonlinearType", "2"}}, 0x2,
         [](CMainDoc& d) {
             // The list position and the stored code are the same number here. The next case picks
             // its entry by the text instead, so both ways of scripting a list are used.
             EXPECT_EQ(d.Beams[0].Nonlinear, NONLINEAR_COMPRESSION_ONLY);
             EXPECT_EQ(d.Beams[1].Nonlinear, 2);
             EXPECT_FALSE(IsRecordSelected(d.Beams[1]));
             EXPECT_TRUE(IsRecordSelected(d.Shell4s[0]) && IsRecordSelected(d.Bricks[0]));
         }},
        {"tension only is code 1", ID_TENSIONCOMPRESSIONONLY, "CTensionCompressionOnlyDlg",
         {{"NonlinearType", "Tension only"}}, 0x2,
         [](CMainDoc& d) { EXPECT_EQ(d.Beams[1].Nonlinear, NONLINEAR_TENSION_ONLY); }},
        {"cracking factors on Shell4s leave the Shell3 selected", ID_CRACKINGFACTOR, "CElementCrackingFactorDlg",
         {{"Factor", "0.35"}, {"Members", "0"}}, -1,
         [](CMainDoc& d) {
             EXPECT_EQ(d.Shell4s[0].CrackingFactor, 0.35);
             // Shell3s stay at 1.0 and selected although the script does not untick them: this
             // command writes members and Shell4s only.
             EXPECT_EQ(d.Shell3s[0].CrackingFactor, 1.0);
             EXPECT_TRUE(IsRecordSelected(d.Shell3s[0]));
             EXPECT_EQ(d.Beams[1].CrackingFactor, 1.0);
         }},
        {"self weight excluded on members and bricks", ID_SELFWEIGHTEXCLUDE, "CElementSelfWeightDlg",
         {{"Shell4s", "0"}, {"Value", "1"}}, -1,
         [](CMainDoc& d) {
             EXPECT_EQ(d.Beams[1].SelfWeightExcluded, 1);
             EXPECT_EQ(d.Bricks[0].SelfWeightExcluded, 1);
             EXPECT_EQ(d.Shell4s[0].SelfWeightExcluded, 0);
             // Self weight exclusion and activation are separate fields set through similar
             // dialogs. This line and its counterpart in the activation case catch a value that
             // lands in the wrong one.
             EXPECT_EQ(d.Beams[1].Inactive, 0);
         }},
        {"activation with only Shell4s ticked", ID_ELEMENTACTIVATE, "CElementActivationDlg",
         {{"Members", "0"}, {"Bricks", "0"}, {"Value", "Inactive"}}, -1,
         [](CMainDoc& d) {
             EXPECT_EQ(d.Shell4s[0].Inactive, 1);
             EXPECT_FALSE(IsRecordSelected(d.Shell4s[0]));
             EXPECT_TRUE(IsRecordSelected(d.Beams[1]) && IsRecordSelected(d.Bricks[0]));
             EXPECT_EQ(d.Beams[1].Inactive, 0);
             EXPECT_EQ(d.Shell4s[0].SelfWeightExcluded, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        SelectMore();
        Doc.GravitySettings.Multiplier = -1;  // a self weight, from which an element may be excluded
        PutResults();
        Host.ExpectOk(c.dialog, c.script);
        Run(c.id);
        EXPECT_TRUE(Host.ScriptDone());
        // Exactly one hint is allowed, so clearing the results and writing the elements must not
        // redraw twice. The assertion also has to stop the test before the first hint is read from
        // an empty list.
        ASSERT_EQ(View.Hints.size(), 1u);
        EXPECT_EQ(View.Hints[0], -1) << "the results went";
        EXPECT_FALSE(Doc.HasStaticSolution());
        // However many elements and kinds are written, one OK takes one checkpoint.
        EXPECT_EQ(Doc.GetStateCount(), States + 1);
        c.check(Doc);
        // Without results the table's own hint.
        Reset();
        SelectMore();
        Host.ExpectOk(c.dialog, c.script);
        Run(c.id);
        ASSERT_EQ(View.Hints.size(), 1u);
        EXPECT_EQ(View.Hints[0], c.hint);
    }
}

// With nothing selected an OK says so in the command history and changes nothing; with the
// selection already holding the values only the selection goes. The results stay both times.
TEST_F(ElementFlags, AnOkThatChangesNothingSaysSoAndKeepsTheResults)
{
    // The scripts carry the values that the elements already hold, such as angle 0 and factor 1.
    // The same script therefore serves both halves: first with no selection, then with a selection
    // that has nothing to change.
    const struct {
        UINT id;
        const char* dialog;
        Values script;
        const char* said;
    } cases[] = {
        {ID_ELEMENTANGLE, "CLocalAngleDlg", {{"Angle", "0"}}, "No members or shells are selected"},
        {ID_TENSIONCOMPRESSIONONLY, "CTensionCompressionOnlyDlg", {{"NonlinearType", "0"}}, "No members are selected"},
        {ID_CRACKINGFACTOR, "CElementCrackingFactorDlg", {{"Factor", "1"}}, "No members or Shell4s are selected"},
        {ID_SELFWEIGHTEXCLUDE, "CElementSelfWeightDlg", {{"Value", "0"}}, "No elements are selected"},
        {ID_ELEMENTACTIVATE, "CElementActivationDlg", {{"Value", "0"}}, "No elements are selected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        Reset();
        // The fixture selects member 2 and Shell4 1 itself, so the selection has to be emptied
        // before the command can find nothing to work on.
        Doc.SelectAll(0, 0);
        PutResults();
        const std::string before = ModelText();
        Host.ExpectOk(c.dialog, c.script);
        Run(c.id);
        ExpectNoEdit(before);
        EXPECT_TRUE(Doc.HasStaticSolution());
        ASSERT_FALSE(Doc.CommandState.History.empty());
        // rfind from position 0 is a prefix test: it gives 0 only if the line starts with the
        // expected words, so the message may go on after them. The assertion above keeps back()
        // from being called on an empty history.
        EXPECT_EQ(Doc.CommandState.History.back().str().rfind(c.said, 0), 0u) << Doc.CommandState.History.back().str();

        // Selected, the values already there: deselected and redrawn, nothing else.
        Reset();
        SelectMore();
        PutResults();
        Host.ExpectOk(c.dialog, c.script);
        Run(c.id);
        EXPECT_TRUE(Doc.HasStaticSolution());
        // An unchanged count means that a mere deselection takes no checkpoint.
        EXPECT_EQ(Doc.GetStateCount(), States);
        // At least one of the two must be deselected, not both. The tension and compression
        // command works on members only, so there member 2 loses its selection while Shell4 1
        // keeps it, and the condition still holds.
        EXPECT_FALSE(IsRecordSelected(Doc.Beams[1]) && IsRecordSelected(Doc.Shell4s[0]));
    }
}

TEST_F(ElementFlags, CancelLeavesSelectionAndModelAndTakesNoCheckpoint)
{
    // The selection is made once, before the loop. A cancel that cleared it or edited the model
    // would therefore also show up in the checks of the dialogs that follow.
    SelectMore();
    const std::string before = ModelText();
    for (const auto& [id, dialog] : std::vector<std::pair<UINT, const char*>> {
             {ID_ELEMENTANGLE, "CLocalAngleDlg"},
             {ID_TENSIONCOMPRESSIONONLY, "CTensionCompressionOnlyDlg"},
             {ID_CRACKINGFACTOR, "CElementCrackingFactorDlg"},
             {ID_SELFWEIGHTEXCLUDE, "CElementSelfWeightDlg"},
             {ID_ELEMENTACTIVATE, "CElementActivationDlg"},
             {ID_COMMENT, "CCommentDlg"},
             {ID_VERTICALAXIS, "CVerticalAxisDlg"}}) {
        SCOPED_TRACE(dialog);
        Host.ExpectCancel(dialog);
        Run(id);
        ExpectNoEdit(before);
        EXPECT_TRUE(IsRecordSelected(Doc.Beams[0]) && IsRecordSelected(Doc.Bricks[0]));
    }
    // A cracking factor of 0 cannot be confirmed: the scripted OK ends in a DialogScriptError
    // instead of a write.
    Host.ExpectOk("CElementCrackingFactorDlg", {{"Factor", "0"}});
    EXPECT_THROW(Run(ID_CRACKINGFACTOR), DialogScriptError);
}

TEST_F(ElementFlags, CommentIsAddedCutTo255AndMarksTheModelModifiedKeepingResults)
{
    // The alignment list's positions are not the stored codes: positions 0, 1 and 2 become 1, 4
    // and 2. Storing the position itself would fail for the first two.
    const struct {
        const char* choice;
        int32_t code;
    } placements[] = {{"0", 1}, {"1", 4}, {"2", 2}};
    PutResults();
    // The flag is cleared after the results are put in, so that it is the comment command that has
    // to set it again.
    Doc.SetModifiedFlag(FALSE);
    for (const auto& p : placements) {
        SCOPED_TRACE(p.choice);
        // There is no Reset in this loop, because the comments are meant to accumulate. The hints
        // are emptied and the checkpoints counted afresh on each pass instead.
        View.Hints.clear();
        const int states = Doc.GetStateCount();
        Host.ExpectOk("CCommentDlg", {{"Text", CString(std::string(300, 'c'))}, {"X", "1.5"}, {"Z", "-2"},
                                      {"Alignment", p.choice}});
        Run(ID_COMMENT);
        const pqComment& c = Doc.CommentList.back();
        EXPECT_EQ(c.Text, std::string(255, 'c'));
        EXPECT_EQ(c.Alignment, p.code);
        EXPECT_EQ(c.x, 1.5);
        EXPECT_EQ(c.z, -2.0);
        // The comment's own hint must be the only one. A -1 here would mean that results had been
        // cleared, which a comment must not do.
        EXPECT_EQ(View.Hints, (std::vector<LPARAM> {0x40000}));
        EXPECT_EQ(Doc.GetStateCount(), states + 1);
        EXPECT_TRUE(Doc.IsModified());
    }
    // One comment is there from the start and the three placements add one each: 1 + 3 = 4.
    EXPECT_EQ(Doc.CommentList.size(), 4u);
    EXPECT_TRUE(Doc.HasStaticSolution());
    EXPECT_FALSE(Doc.EigenResults.empty());
}

// The vertical axis orients the elements' local axes: a change clears every result, in a
// three-dimensional model too (where before the results of the other axis stayed "Solved").
TEST_F(ElementFlags, VerticalAxisClearsResultsOfEveryModelType)
{
    struct Case {
        const char* what;
        int modelType;
    } cases[] = {
        {"plane frame", MODEL_2D_FRAME},
        {"three-dimensional frame", MODEL_3D_FRAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        // The model type and the axis are written straight into the document, not through a
        // command, so FindSuppressedDofs is called by hand after them and before the results are
        // put in.
        Doc.AnalysisOptions.ModelType = c.modelType;
        Doc.VerticalAxis = 0;
        Doc.FindSuppressedDofs();
        PutResults();
        Doc.SetModifiedFlag(FALSE);
        Host.ExpectOk("CVerticalAxisDlg", {{"Axis", "1"}});
        Run(ID_VERTICALAXIS);
        EXPECT_EQ(Doc.VerticalAxis, 1);
        EXPECT_TRUE(Doc.IsModified());
        EXPECT_EQ(Doc.GetStateCount(), States + 1);
        EXPECT_FALSE(Doc.HasStaticSolution());
        EXPECT_TRUE(Doc.EigenResults.empty());
        // The fallback of 0 makes a missing entry and a stored 0 read alike. This check must stay
        // ahead of the locked part below, which does save a 1.
        EXPECT_EQ(ReadProfileInt("Preferences", "bUseZAsVertical", 0), 0) << "the default is not saved";
    }

    // A locked model refuses the change with a message.
    Reset();
    Doc.AnalysisOptions.ModelType = MODEL_3D_FRAME;
    Doc.VerticalAxis = 0;
    Doc.FindSuppressedDofs();
    Doc.ModelLocked = 1;
    PutResults();
    const std::string before = ModelText();
    // The lock guards the model, not the preferences: the axis must stay 0 while the ticked
    // default box still writes its setting.
    Host.ExpectOk("CVerticalAxisDlg", {{"Axis", "1"}, {"SaveAsDefault", "1"}});
    Run(ID_VERTICALAXIS);
    EXPECT_EQ(Doc.VerticalAxis, 0);
    ExpectNoEdit(before);
    ASSERT_FALSE(Host.Records().empty());
    EXPECT_EQ(Host.Records().back().kind, HeadlessDialogHost::Record::Kind::MessageBox);
    EXPECT_EQ(ReadProfileInt("Preferences", "bUseZAsVertical", 0), 1) << "the default box still saves";
}

TEST_F(ElementFlags, KeywordsAndAliasesRunAndTheLockDropsTheElementCommandsWithoutEcho)
{
    CommandKeywordMap map;
    BuildCommandMap(map);
    const struct {
        const char* typed;
        UINT id;
    } typed[] = {{"elementangle", ID_ELEMENTANGLE},
                 {"eangle", ID_ELEMENTANGLE},
                 {"tensioncompressiononly", ID_TENSIONCOMPRESSIONONLY},
                 {"tconly", ID_TENSIONCOMPRESSIONONLY},
                 {"crackingfactor", ID_CRACKINGFACTOR},
                 {"crack", ID_CRACKINGFACTOR},
                 {"selfweightexclude", ID_SELFWEIGHTEXCLUDE},
                 {"elementactivate", ID_ELEMENTACTIVATE},
                 {"comment", ID_COMMENT},
                 {"verticalaxis", ID_VERTICALAXIS},
                 {"supportdata", ID_SUPPORTDATA},
                 {"suptdata", ID_SUPPORTDATA},
                 {"nodalspringdata", ID_NODALSPRINGDATA},
                 {"nspringdata", ID_NODALSPRINGDATA},
                 {"linespringdata", ID_LINESPRINGDATA},
                 {"lspringdata", ID_LINESPRINGDATA},
                 {"surfacespringdata", ID_SURFACESPRINGDATA},
                 {"sspringdata", ID_SURFACESPRINGDATA},
                 {"releasedata", ID_RELEASEDATA},
                 {"relsdata", ID_RELEASEDATA},
                 {"nodalloaddata", ID_NODALLOADDATA},
                 {"nloaddata", ID_NODALLOADDATA},
                 {"pointloaddata", ID_POINTLOADDATA},
                 {"ploaddata", ID_POINTLOADDATA},
                 {"lineloaddata", ID_LINELOADDATA},
                 {"lloaddata", ID_LINELOADDATA},
                 {"surfaceloaddata", ID_SURFACELOADDATA},
                 {"sloaddata", ID_SURFACELOADDATA},
                 {"arealoaddata", ID_AREALOADDATA},
                 {"aloaddata", ID_AREALOADDATA},
                 {"massdata", ID_MASSDATA},
                 {"calcmassdata", ID_CALCMASSDATA},
                 {"diaphragmdata", ID_DIAPHRAGMDATA},
                 {"multidofdata", ID_MULTIDOFDATA},
                 {"cspringdata", ID_CSPRINGDATA},
                 {"mthermaldata", ID_MTHERMALDATA},
                 {"sthermaldata", ID_STHERMALDATA},
                 {"bthermaldata", ID_BTHERMALDATA},
                 {"driftnodesdata", ID_DRIFTNODESDATA},
                 {"levels", ID_LEVELS},
                 {"level", ID_LEVELS}};
    for (const auto& t : typed) {
        SCOPED_TRACE(t.typed);
        CommandRecord r;
        // The lookup fills the record that the next lines read, so a keyword that is not found has
        // to end the test here.
        ASSERT_EQ(FindCommand(map, r, t.typed), 1);
        EXPECT_EQ(r.CommandId, t.id);
        EXPECT_EQ(r.CancelsInteraction, 1);
        EXPECT_TRUE(Enabled(t.id));
        // The command reaches its handler: its dialog is shown (and cancelled).
        Host.ClearRecords();
        Run(t.id);
        EXPECT_TRUE(std::any_of(Host.Records().begin(), Host.Records().end(), [](const auto& r) {
            return r.kind == HeadlessDialogHost::Record::Kind::Dialog;
        }));
    }
    // The lock is set only after the first loop, which needs each command enabled in order to
    // reach its dialog.
    Doc.ModelLocked = 1;
    // The set holds the full keywords only; the aliases eangle, tconly and crack are ruled out by
    // name in the loop. For "crack" the count is 0, yet the last comparison makes the expected
    // state disabled. The vertical axis stays enabled under the lock because its handler refuses
    // the change itself, with a message.
    const std::set<std::string> dropped {"elementangle", "tensioncompressiononly", "crackingfactor",
                                         "selfweightexclude", "elementactivate"};
    for (const auto& t : typed)
        EXPECT_EQ(Enabled(t.id), dropped.count(t.typed) == 0 && std::string(t.typed) != "eangle"
                                     && std::string(t.typed) != "tconly" && std::string(t.typed) != "crack")
            << t.typed;
}
