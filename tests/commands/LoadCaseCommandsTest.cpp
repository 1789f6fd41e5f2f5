// The Loads menu's tools on whole load cases through the document's routing, with scripted
// dialogs: scaling, case copies, the self-weight settings, the load conversions and the lock.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/DocumentCommands.h"
#include "commands/LoadCaseCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/CommandMap.h"
#include "document/ModelView.h"
#include "document/ViewSetting.h"
#include "framework/core/DialogHost.h"
#include "framework/core/View.h"
#include "tests/support/Sandbox.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

// Runs load case commands against a small two-member model and checks what they leave in the
// document, while a headless host answers the dialogs. SetUp builds the model, empties the hint
// list and notes the state count. A test scripts the dialogs on Host, sends a command id through
// Run, then reads the loads, the recorded message boxes and the hints the view collected.
// ExpectOneEdit and ExpectNoEdit compare with SetUp's baseline, so a test that checks a second
// edit must call SetUp again first. The last test calls the append function directly, without a
// document.
class HintView : public CView, public IModelView {
public:
    ::ViewSetting Settings;
    std::vector<LPARAM> Hints;
    ViewSetting& GetViewSetting() override { return Settings; }
    void OnUpdate(CView*, LPARAM hint, CObject*) override { Hints.push_back(hint); }
};

// Members 1 (1-2) and 2 (2-3) along X; cases Dead (a nodal load 10 on node 3, a line load
// 1..2 on member 2), Live (a nodal load 5 on node 1, a point load 3 on member 1, a line load
// 4..6 on member 1 and a thermal load 20 on member 2) and Wind (empty).
class LoadCaseCommands : public ::testing::Test {
protected:
    // Also called from inside tests to get a fresh model, so it must clear whatever an earlier
    // pass left behind.
    void SetUp() override
    {
        RegisterDocumentCommands();
        Doc.AddView(&View);
        Doc.DeleteContents();
        Doc.LoadCases.clear();
        Doc.CaseLoads.clear();
        Doc.LoadCombinations.clear();
        StructBuilder b(Doc);
        b.Node(1, 0, 0, 0);
        b.Node(2, 10, 0, 0);
        b.Node(3, 20, 0, 0);
        b.Material(1, 29000, 0.0);
        b.Section(1, 10, 100, 100, 50);
        b.Beam(1, 1, 2);
        b.Beam(2, 2, 3);
        b.Support(1);
        // Cases are listed in the order they are first named, which gives Dead index 0, Live 1 and
        // Wind 2. The tests index CaseLoads by these numbers.
        b.NodalLoad("Dead", 3, DIR_Y, 10);
        b.NodalLoad("Live", 1, DIR_Y, 5);
        b.LoadCase("Wind");
        Doc.CaseLoads[0].LineLoads.push_back(Line(2, 1, 2));
        Doc.CaseLoads[1].LineLoads.push_back(Line(1, 4, 6));
        pqPtLoad p;
        p.Id = 1;
        p.Value = 3;
        Doc.CaseLoads[1].PointLoads.push_back(p);
        pqThermalLoad t;
        t.Id = 2;
        t.Temperature = 20;
        Doc.CaseLoads[1].MemberThermalLoads.push_back(t);
        Doc.OnLoadCasesChanged();
        Doc.NotifyModelChanged(-1);
        // The baseline comes last: hints sent while the model was being built are dropped, and the
        // state count is read once nothing more will change it.
        View.Hints.clear();
        States = Doc.GetStateCount();
    }
    void TearDown() override { Doc.RemoveView(&View); }

    // Distances keep the type's defaults. The scaling test relies on this when it expects the end
    // distance to be 1.0.
    static pqLnLoad Line(int member, double v1, double v2)
    {
        pqLnLoad l;
        l.Id = member;
        l.Direction = DIR_Y;
        l.Value[0] = v1;
        l.Value[1] = v2;
        return l;
    }
    // A failed ASSERT here leaves only Run, not the calling test. Exceptions from the command pass
    // through, which the refusal test needs for its EXPECT_THROW.
    void Run(UINT id) { ASSERT_TRUE(Doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id; }
    bool Enabled(UINT id)
    {
        CCmdUI ui(id);
        ui.DoUpdate(&Doc, true);
        return ui.m_enabled;
    }
    // Texts of the message boxes in the order they were shown, since the last ClearRecords. A
    // box's record carries its text in the name field.
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        for (const auto& r : Host.Records())
            if (r.kind == HeadlessDialogHost::Record::Kind::MessageBox)
                texts.push_back(r.name.str());
        return texts;
    }
    // One command must be one undoable step and one notification, however many loads it touched.
    // The size is asserted first because Hints[0] is read next.
    void ExpectOneEdit(int hint)
    {
        ASSERT_EQ(View.Hints.size(), 1u);
        EXPECT_EQ(View.Hints[0], hint);
        EXPECT_EQ(Doc.GetStateCount(), States + 1);
    }
    void ExpectNoEdit()
    {
        EXPECT_TRUE(View.Hints.empty());
        EXPECT_EQ(Doc.GetStateCount(), States);
    }

    // Order matters here: Use is built from Host, so Host precedes it, and Doc and View come later
    // so that they are destroyed while the scripted host is still in place.
    trelvo::test::Sandbox Box {"commands", trelvo::test::Sandbox::SettingsAndData};
    HeadlessDialogHost Host;
    ScopedDialogHost Use {Host};
    CMainDoc Doc;
    HintView View;
    int States = 0;
};

}  // namespace

TEST_F(LoadCaseCommands, ScalingMultipliesEveryValueOfOneCase)
{
    // The factors are exact in binary and in the six decimals of std::to_string, so the products
    // can be compared with EXPECT_EQ. Factor 0 leaves the loads in their lists with value 0
    // instead of removing them.
    for (double factor : {0.0, -1.0, 2.5}) {
        // Without a rebuild the factors would compound: after 0.0 each later product would be 0 as
        // well.
        SetUp();
        const std::vector<pqCaseLoad> before = Doc.CaseLoads;
        Host.ExpectOk("CScaleCaseLoadDlg", {{"LoadCase", "Live"}, {"Factor", std::to_string(factor).c_str()}});
        Run(ID_CASESCALE);
        ExpectOneEdit(0x7E0);
        const pqCaseLoad& live = Doc.CaseLoads[1];
        ASSERT_EQ(live.LineLoads.size(), 1u) << factor;
        EXPECT_EQ(live.NodalLoads[0].Value, 5 * factor);
        EXPECT_EQ(live.PointLoads[0].Value, 3 * factor);
        EXPECT_EQ(live.LineLoads[0].Value[0], 4 * factor);
        EXPECT_EQ(live.LineLoads[0].Value[1], 6 * factor);
        EXPECT_EQ(live.MemberThermalLoads[0].Temperature, 20 * factor);
        EXPECT_EQ(live.LineLoads[0].Distance[1], 1.0);  // positions stay
        // Dead is compared with the copy taken before the command, to show that scaling Live does
        // not reach another case.
        EXPECT_EQ(Doc.CaseLoads[0].NodalLoads, before[0].NodalLoads);
        EXPECT_EQ(Doc.CaseLoads[0].LineLoads, before[0].LineLoads);
        TearDown();
    }
}

TEST_F(LoadCaseCommands, CaseCopyAppendsOrReplacesAndKeepsIdOrder)
{
    // Live holds a nodal load 5 on node 1. Doubled and appended, it joins Dead's 10 on node 3 and
    // gives values 10, 10 on nodes 1, 3. With replace, Dead's own load goes and just the copy on
    // node 1 stays.
    struct Case {
        const char* replace;
        std::vector<double> nodal;  // Dead's nodal load values afterwards, in list order
        std::vector<int> nodalIds;
        std::size_t lines;
    } cases[] = {
        {"0", {10, 10}, {1, 3}, 2},  // Live's node-1 load, doubled, sorts before Dead's own
        {"1", {10}, {1}, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        Host.ExpectOk("CCopyCaseLoadDlg", {{"Source", "Live"}, {"Target", "Dead"}, {"Factor", "2"}, {"Replace", c.replace}});
        Run(ID_CASECOPY);
        ExpectOneEdit(0x7E0);
        const pqCaseLoad& dead = Doc.CaseLoads[0];
        ASSERT_EQ(dead.NodalLoads.size(), c.nodal.size()) << c.replace;
        for (std::size_t i = 0; i < c.nodal.size(); ++i) {
            EXPECT_EQ(dead.NodalLoads[i].Value, c.nodal[i]);
            EXPECT_EQ(dead.NodalLoads[i].Id, c.nodalIds[i]);
        }
        ASSERT_EQ(dead.LineLoads.size(), c.lines);
        // Live's line load 4..6 on member 1 arrives as 8..12. It is first in both rows: appended,
        // it sorts before Dead's load on member 2, and with replace it is alone.
        EXPECT_EQ(dead.LineLoads[0].Id, 1);
        EXPECT_EQ(dead.LineLoads[0].Value[1], 12);
        EXPECT_EQ(dead.PointLoads.at(0).Value, 6);
        EXPECT_EQ(dead.MemberThermalLoads.at(0).Temperature, 40);
        EXPECT_EQ(Doc.CaseLoads[1].NodalLoads.at(0).Value, 5);  // the source stays
        TearDown();
    }
}

TEST_F(LoadCaseCommands, CaseCopyRefusesOneCaseAndTheSameCaseTwice)
{
    Host.ExpectOk("CCopyCaseLoadDlg", {{"Source", "Live"}, {"Target", "Live"}});
    // The dialog does not accept the scripted OK for a copy onto itself, and the host reports that
    // as a DialogScriptError.
    EXPECT_THROW(Run(ID_CASECOPY), DialogScriptError);
    ExpectNoEdit();

    SetUp();
    // Just Dead is left, so there is no second case to copy to.
    Doc.LoadCases.resize(1);
    Doc.OnLoadCasesChanged();
    // Taken after the case list was cut, so the comparison below shows the command's effect alone.
    const std::vector<pqCaseLoad> before = Doc.CaseLoads;
    Host.ClearRecords();
    Run(ID_CASECOPY);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"You must have at least two load cases to run this command."});
    // The case count is checked before the dialog opens, so no dialog may be recorded, only the
    // message box.
    for (const auto& r : Host.Records())
        EXPECT_NE(r.kind, HeadlessDialogHost::Record::Kind::Dialog);
    EXPECT_EQ(Doc.CaseLoads[0].NodalLoads, before[0].NodalLoads);
}

TEST_F(LoadCaseCommands, SelfWeightsStoreTheDialogAndResetAnInvalidCase)
{
    // The first field is a zero-based case index: 2 is Wind, which exists, so no warning appears.
    // Choosing Live in the dialog stores index 1.
    Doc.GravitySettings = {2, DIR_Z, -1.0};
    Host.ExpectOk("CGravityLoadDlg", {{"LoadCase", "Live"}, {"Direction", "Y"}, {"Factor", "-1.5"}});
    Run(ID_SELFWEIGHT);
    ExpectOneEdit(0x3F80000);
    EXPECT_EQ(Doc.GravitySettings, (pqGravitySettings {1, DIR_Y, -1.5}));
    EXPECT_TRUE(Boxes().empty());

    // A case deleted since: case 0 and factor 0 before the dialog, the direction kept.
    Doc.GravitySettings = {7, DIR_Z, -1.0};
    Host.ClearRecords();
    // Cancelling shows that the reset happens before the dialog and stays even when the user backs
    // out. Index 7 is invalid because the model has cases 0 to 2.
    Host.ExpectCancel("CGravityLoadDlg");
    Run(ID_SELFWEIGHT);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Load case for self weight is invalid.\nDefault values are reset."});
    EXPECT_EQ(Doc.GravitySettings, (pqGravitySettings {0, DIR_Z, 0.0}));
}

TEST_F(LoadCaseCommands, LocalToGlobalAsksAndRefusesAModelWithAreaLoads)
{
    // Nodes[1] is node 2, so member 1 now runs from (0, 0) to (10, 10).
    Doc.Nodes[1].y = 10;  // member 1 inclined at 45 degrees in the XY plane
    Doc.CaseLoads[1].LineLoads[0].CoordSystem = COORD_LOCAL;

    Host.ExpectMessageBox(IDNO);
    Run(ID_LOCAL2GLOBALLOAD);
    ExpectNoEdit();
    EXPECT_EQ(Doc.CaseLoads[1].LineLoads.size(), 1u);

    pqAreaload a;
    a.Id = 1;
    a.Nodes[0] = 1, a.Nodes[1] = 2, a.Nodes[2] = 3, a.Nodes[3] = 1;
    // The area load sits in Wind while the local load is in Live: one area load in any case blocks
    // the conversion of the whole model.
    Doc.CaseLoads[2].AreaLoads.push_back(a);
    const std::vector<pqCaseLoad> before = Doc.CaseLoads;
    Host.ClearRecords();
    Host.ExpectMessageBox(IDYES);
    Run(ID_LOCAL2GLOBALLOAD);
    ExpectNoEdit();
    // The question is recorded first and the refusal after it, hence the last box.
    EXPECT_EQ(Boxes().back(), "The model contains area loads.  You must first convert the area loads to line loads "
                              "before converting local loads to global loads.");
    EXPECT_EQ(Doc.CaseLoads[1].LineLoads, before[1].LineLoads);

    // Neither earlier attempt was an edit, so SetUp's baseline still holds for ExpectOneEdit
    // below.
    Doc.CaseLoads[2].AreaLoads.clear();
    Host.ExpectMessageBox(IDYES);
    Run(ID_LOCAL2GLOBALLOAD);
    ExpectOneEdit(0x4435CE);
    const auto& lines = Doc.CaseLoads[1].LineLoads;
    ASSERT_EQ(lines.size(), 2u);  // local y of a 45-degree member: -x and +y halves
    // Local y is (-c, c) with c about 0.7071, so the load 4..6 becomes about -2.83..-4.24 along X
    // and 2.83..4.24 along Y. There is no Z part and no load for it.
    const double c = std::sqrt(0.5);
    EXPECT_EQ(lines[0].CoordSystem, COORD_GLOBAL);
    EXPECT_EQ(lines[0].Direction, DIR_X);
    EXPECT_NEAR(lines[0].Value[1], -6 * c, 1e-12);
    EXPECT_EQ(lines[1].Direction, DIR_Y);
    EXPECT_NEAR(lines[1].Value[0], 4 * c, 1e-12);
}

TEST_F(LoadCaseCommands, AreaToLineConvertsEveryCase)
{
    // Node 3 moves to (10, 10) and member 3 closes the triangle 1-2-3, so each edge of the area
    // load lies on a member.
    Doc.Nodes[2].x = 10, Doc.Nodes[2].y = 10;
    pqBm closing;
    closing.Id = 3;
    closing.Nodes[0] = 3, closing.Nodes[1] = 1;
    Doc.Beams.push_back(closing);
    pqAreaload a;
    a.Id = 1;
    a.Nodes[0] = 1, a.Nodes[1] = 2, a.Nodes[2] = 3, a.Nodes[3] = 3;
    a.Direction = DIR_Z;
    a.Value = -1;
    Doc.CaseLoads[0].AreaLoads.push_back(a);
    Doc.CaseLoads[2].AreaLoads.push_back(a);
    Host.ExpectMessageBox(IDYES);
    Run(ID_AREA2LINELOAD);
    // Two cases are converted, yet the command counts as one edit.
    ExpectOneEdit(0x4436C2);
    EXPECT_TRUE(Doc.CaseLoads[0].AreaLoads.empty());
    EXPECT_TRUE(Doc.CaseLoads[2].AreaLoads.empty());
    // Wind had no line loads before, so whatever it holds now came from its area load. Dead would
    // prove less, as it starts with one.
    EXPECT_GT(Doc.CaseLoads[2].LineLoads.size(), 0u);
}

TEST_F(LoadCaseCommands, KeywordsAliasesAndTheLock)
{
    CommandKeywordMap map;
    BuildCommandMap(map);
    const struct {
        const char* typed;
        UINT id;
    } typed[] = {{"casescale", ID_CASESCALE}, {"casecopy", ID_CASECOPY}, {"selfweight", ID_SELFWEIGHT},
                 {"self", ID_SELFWEIGHT}, {"local2globalload", ID_LOCAL2GLOBALLOAD},
                 {"area2lineload", ID_AREA2LINELOAD}};
    for (const auto& t : typed) {
        CommandRecord r;
        ASSERT_EQ(FindCommand(map, r, t.typed), 1) << t.typed;
        EXPECT_EQ(r.CommandId, t.id) << t.typed;
        // Checked while unlocked, so that the disabled state below can only come from the lock.
        EXPECT_TRUE(Enabled(t.id)) << t.typed;
    }
    Doc.ModelLocked = 1;
    for (const auto& t : typed)
        EXPECT_FALSE(Enabled(t.id)) << t.typed;
}

// Lists in id order merge in one pass; a list out of order (a hand-written file) is sorted whole.
// Either way the target's loads of an id stay before the copies.
TEST(CaseLoadAppend, IdOrderWithTheTargetsLoadsFirst)
{
    auto nodal = [](int id, double value) { return pqNdLoad {id, 0, DIR_Y, value}; };
    const struct {
        const char* what;
        std::vector<pqNdLoad> target, source;
        // Source values are doubled. In the first row the copies are 20, 40 and 80 on ids 1, 2 and
        // 4; merged with the target's 1 and 3 on ids 1 and 3 they give 1, 20, 40, 3, 80. In the
        // last row the copy 20 on id 1 goes first, then the target's 2 before the copy 40, both on
        // id 2.
        std::vector<double> values;  // afterwards, in list order
    } table[] = {
        {"in order", {nodal(1, 1), nodal(3, 3)}, {nodal(1, 10), nodal(2, 20), nodal(4, 40)}, {1, 20, 40, 3, 80}},
        {"target out of order", {nodal(3, 3), nodal(1, 1)}, {nodal(1, 10), nodal(2, 20)}, {1, 20, 40, 3}},
        {"source out of order", {nodal(2, 2)}, {nodal(2, 20), nodal(1, 10)}, {20, 2, 40}},
    };
    for (const auto& t : table) {
        pqCaseLoad target, source;
        target.NodalLoads = t.target;
        source.NodalLoads = t.source;
        AppendScaledCaseLoads(target, source, 2.0);
        std::vector<double> values;
        for (const pqNdLoad& l : target.NodalLoads)
            values.push_back(l.Value);
        EXPECT_EQ(values, t.values) << t.what;
        // Equal ids pass this check, so it shows the id order alone; the order among loads of one
        // id is settled by the values above.
        EXPECT_TRUE(std::is_sorted(target.NodalLoads.begin(), target.NodalLoads.end(),
                                   [](const pqNdLoad& a, const pqNdLoad& b) { return a.Id < b.Id; }))
            << t.what;
    }
}
