// The load, thermal-load and mass tables through the document's routing, with scripted dialogs:
// keyed rows added, edited and deleted (the model text against golden copies), the case choice
// and the current load case, bad rows, the selected-only view and the lock, the area-load
// conversion and the calculated masses.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <sstream>

#include "libs/zelTools/pqException.h"
#include "libs/zelTrelvoDlgs/LoadDataDlgs.h"
#include "tests/support/DataTableFixture.h"

namespace {

using trelvo::test::ExpectGolden;
using trelvo::test::RecordIds;
using Values = HeadlessDialogHost::Values;

// Adds no state or helpers of its own. Doc, Host, View, States, Run, Reset, ModelText,
// ExpectNoEdit and PutResults are all inherited, so a change to the fixture's sample model shifts
// the ids, row counts and golden texts used below.
class LoadTables : public trelvo::test::DataTableFixture { };

}  // namespace

// Each entry starts from a fresh model, answers one dialog with OK and then expects one view hint,
// one new checkpoint, the entry's own checks and a model text equal to the golden copy of that
// name. Renaming an entry therefore means renaming its golden copy.
TEST_F(LoadTables, EachTableAddsEditsAndDeletesRowsOfTheShownCase)
{
    // The entries are filled by position, so the order of the fields matters. In a script,
    // "Loads.rows" sets the row count and "Loads[1].Id" a cell, with rows counted from 0; values
    // are given as text, as typed in the dialog.
    struct Case {
        const char* golden;
        UINT id;
        const char* dialog;
        Values script;
        int hint;
        std::function<void(CMainDoc&)> check;
    } cases[] = {
        {"nodal-loads", ID_NODALLOADDATA, "CNodalLoadDataDlg",
         {{"Loads.rows", "2"}, {"Loads[1].Id", "1"}, {"Loads[1].Direction", "5"}, {"Loads[1].Value", "7.5"}},
         0x20,
         [](CMainDoc& d) {
             // The row for node 1 was typed second, after the one for node 3, yet comes first: the
             // table stores its rows ordered by id. That is why the next check finds the added row
             // at index 0.
             EXPECT_EQ(RecordIds(d.CaseLoads[0].NodalLoads), (std::vector<int> {1, 3}));
             // Choices are sent as indexes from 0, so "5" is the last direction; the bad-row test
             // below shows "6" being refused.
             EXPECT_EQ(d.CaseLoads[0].NodalLoads[0].Direction, DIR_OZ);
             EXPECT_EQ(d.CaseLoads[1].NodalLoads.size(), 1u) << "the other case untouched";
         }},
        {"point-loads", ID_POINTLOADDATA, "CPointLoadDataDlg",
         {{"Loads[0].DistanceType", "1"}, {"Loads[0].Distance", "0.25"}, {"Loads[0].System", "0"},
          {"Loads.rows", "2"}, {"Loads[1].Id", "2"}, {"Loads[1].Value", "9"}},
         0x40,
         [](CMainDoc& d) {
             // Row 0 is edited in place and row 1 is new, so this covers both ways through the
             // table in one OK.
             const auto& p = d.CaseLoads[0].PointLoads;
             ASSERT_EQ(RecordIds(p), (std::vector<int> {1, 2}));
             EXPECT_EQ(p[0].DistanceType, DISTANCE_ABSOLUTE);
             EXPECT_EQ(p[0].CoordSystem, COORD_LOCAL);
             EXPECT_EQ(p[1].Value, 9.0);
         }},
        {"line-loads", ID_LINELOADDATA, "CLineLoadDataDlg",
         {{"Loads[0].Start", "0.2"}, {"Loads[0].EndValue", "-6"}, {"Loads[0].System", "2"}},
         0x80,
         [](CMainDoc& d) {
             // Index 0 of Distance and Value is the start of the load and index 1 its end: "Start"
             // lands in Distance[0] and "EndValue" in Value[1].
             const pqLnLoad& l = d.CaseLoads[0].LineLoads[0];
             EXPECT_EQ(l.Distance[0], 0.2);
             EXPECT_EQ(l.Value[1], -6.0);
             EXPECT_EQ(l.CoordSystem, COORD_PROJECTED);
         }},
        {"surface-loads", ID_SURFACELOADDATA, "CShellLoadDataDlg",
         {{"Shell4Loads.rows", "0"}, {"Shell3Loads.rows", "1"}, {"Shell3Loads[0].Value", "-2"},
          {"Shell3Loads[0].Direction", "1"}},
         0x100,
         [](CMainDoc& d) {
             // This dialog holds two tables. Setting the row count of one to 0 deletes its loads,
             // while the other is edited in the same OK; both changes share one hint and one
             // checkpoint.
             EXPECT_TRUE(d.CaseLoads[0].Shell4Loads.empty());
             ASSERT_EQ(RecordIds(d.CaseLoads[0].Shell3Loads), (std::vector<int> {1}));
             EXPECT_EQ(d.CaseLoads[0].Shell3Loads[0].Direction, DIR_Y);
         }},
        {"member-thermal-loads", ID_MTHERMALDATA, "CMemberThermalLoadDataDlg",
         {{"Loads.rows", "2"}, {"Loads[1].Id", "2"}, {"Loads[1].Temperature", "-15"}},
         0x400,
         [](CMainDoc& d) { EXPECT_EQ(RecordIds(d.CaseLoads[0].MemberThermalLoads), (std::vector<int> {1, 2})); }},
        {"shell4-thermal-loads", ID_STHERMALDATA, "CShell4ThermalLoadDataDlg",
         {{"Loads.rows", "1"}, {"Loads[0].Temperature", "12"}},
         0x400,
         [](CMainDoc& d) { EXPECT_EQ(d.CaseLoads[0].Shell4ThermalLoads.at(0).Temperature, 12.0); }},
        {"brick-thermal-loads", ID_BTHERMALDATA, "CBrickThermalLoadDataDlg",
         {{"Loads.rows", "2"}, {"Loads[1].Temperature", "3"}},
         0x400,
         [](CMainDoc& d) {
             // The script gives no Id for the second row, which still ends on brick 1. Code that
             // looks up brick loads by id must expect repeated ids.
             EXPECT_EQ(RecordIds(d.CaseLoads[0].BrickThermalLoads), (std::vector<int> {1, 1}))
                 << "a brick takes several rows";
         }},
        {"additional-masses", ID_MASSDATA, "CNodalMassDataDlg",
         {{"Masses.rows", "2"}, {"Masses[1].Id", "1"}, {"Masses[1].Direction", "1"}, {"Masses[1].Value", "2"}},
         0x20,
         [](CMainDoc& d) { EXPECT_EQ(RecordIds(d.Masses), (std::vector<int> {1, 2})); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        // The scripts address rows by index, so each entry needs the untouched model; without the
        // reset the hints and checkpoints of the entry before would be counted too.
        Reset();
        // The answer has to be queued before Run, because the dialog is opened and answered within
        // the command.
        Host.ExpectOk(c.dialog, c.script);
        Run(c.id);
        EXPECT_TRUE(Host.ScriptDone());
        ASSERT_EQ(View.Hints.size(), 1u);
        EXPECT_EQ(View.Hints[0], c.hint);
        // However many rows or tables a dialog changed, OK adds exactly one checkpoint, so one
        // Undo covers it.
        EXPECT_EQ(Doc.GetStateCount(), States + 1);
        // A failed ASSERT inside the lambda leaves only the lambda, so the golden comparison after
        // it still runs.
        c.check(Doc);
        ExpectGolden(ModelText(), c.golden);
    }
}

// Choosing another case closes the dialog with ShowCaseResult and the command opens it again on
// that case. One Run therefore uses two script answers, and edits made before the switch must
// survive it or be taken back with it.
TEST_F(LoadTables, TheCaseShownAtOkBecomesTheCurrentCaseAndCancelPutsEveryCaseBack)
{
    const std::string before = ModelText();
    // DL edited, then LL shown and edited, then Cancel: both cases as they were.
    Host.ExpectResult("CNodalLoadDataDlg", CLoadTableDlg::ShowCaseResult, {{"Loads[0].Value", "-99"}, {"Case", "1"}});
    // By now the -99 typed for case 0 has been accepted by the switch, so Cancel has to restore
    // more than the case on show.
    Host.ExpectResult("CNodalLoadDataDlg", IDCANCEL);
    Run(ID_NODALLOADDATA);
    EXPECT_TRUE(Host.ScriptDone());
    ExpectNoEdit(before);
    EXPECT_EQ(Doc.CurrentLoadCase, 0);

    // The same with OK: the edits of both cases stay and LL is the current case.
    Host.ExpectResult("CNodalLoadDataDlg", CLoadTableDlg::ShowCaseResult, {{"Loads[0].Value", "-99"}, {"Case", "1"}});
    // The same cell name now means a different load: the switch moved the table to case 1, so -99
    // belongs to case 0 and 8 to case 1.
    Host.ExpectOk("CNodalLoadDataDlg", {{"Loads[0].Value", "8"}});
    Run(ID_NODALLOADDATA);
    EXPECT_EQ(Doc.CaseLoads[0].NodalLoads[0].Value, -99.0);
    EXPECT_EQ(Doc.CaseLoads[1].NodalLoads[0].Value, 8.0);
    EXPECT_EQ(Doc.CurrentLoadCase, 1);
    // Two openings of the dialog within one command still make a single checkpoint.
    EXPECT_EQ(Doc.GetStateCount(), States + 1);

    // A thermal table opened on LL and switched back to DL leaves DL current.
    Host.ExpectResult("CMemberThermalLoadDataDlg", CLoadTableDlg::ShowCaseResult, {{"Case", "0"}});
    // This part relies on the OK above having left case 1 current; otherwise the switch to case 0
    // would prove nothing.
    Host.ExpectOk("CMemberThermalLoadDataDlg", {{"Loads[0].Temperature", "25"}});
    Run(ID_MTHERMALDATA);
    EXPECT_EQ(Doc.CurrentLoadCase, 0);
    EXPECT_EQ(Doc.CaseLoads[0].MemberThermalLoads[0].Temperature, 25.0);
}

TEST_F(LoadTables, BadRowsAreRefusedWithRowAndColumnAndChangeNothing)
{
    struct Case {
        UINT id;
        const char* dialog;
        Values script;
        // Only looked for as a part of the error text, so the host may add its own words around
        // it.
        const char* reason;
    } cases[] = {
        {ID_NODALLOADDATA, "CNodalLoadDataDlg", {{"Loads[0].Id", "99"}}, "Row 1, Node: node 99 does not exist."},
        {ID_NODALLOADDATA, "CNodalLoadDataDlg", {{"Loads[0].Value", "ten"}}, "not a number: ten"},
        {ID_NODALLOADDATA, "CNodalLoadDataDlg", {{"Loads[0].Direction", "6"}}, "choice out of range: 6"},
        {ID_POINTLOADDATA, "CPointLoadDataDlg", {{"Loads[0].Distance", "1.5"}},
         "Row 1, Distance from start: a relative distance lies between 0 and 1."},
        {ID_LINELOADDATA, "CLineLoadDataDlg", {{"Loads[0].Start", "0.8"}, {"Loads[0].End", "0.3"}},
         "Row 1, End: the load ends before it starts."},
        {ID_SURFACELOADDATA, "CShellLoadDataDlg", {{"Shell4Loads[0].Id", "2"}},
         "Row 1, Shell4: Shell4 2 does not exist."},
        {ID_AREALOADDATA, "CAreaLoadDataDlg", {{"Case", "1"}, {"Loads[0].NodeC", "1"}},
         "Row 1, Node C: node 1 is used twice."},
        {ID_BTHERMALDATA, "CBrickThermalLoadDataDlg", {{"Loads.rows", "1"}, {"Loads[0].Id", "2"}},
         "Row 1, Brick: brick 2 does not exist."},
        {ID_MASSDATA, "CNodalMassDataDlg", {{"Masses[0].Value", "-1"}}, "Row 1, Mass: a mass cannot be negative."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        Reset();
        // The sample area load is in case 1, so the area table needs that case; the other tables
        // are tried on case 0.
        Doc.CurrentLoadCase = c.id == ID_AREALOADDATA ? 1 : 0;
        const std::string before = ModelText();
        Host.ExpectOk(c.dialog, c.script);
        // A refused OK leaves the dialog open, which a script cannot answer further, so the host
        // reports it as DialogScriptError. Getting past Run means the bad row was taken.
        try {
            Run(c.id);
            ADD_FAILURE() << "accepted";
        } catch (const DialogScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        // The exception may leave answers queued, and they would be used by the next Run.
        Host.ClearScript();
        // The dialog stays: the user cancels it.
        Host.ExpectCancel(c.dialog);
        Run(c.id);
        ExpectNoEdit(before);
    }
}

TEST_F(LoadTables, SelectedOnlyShowsTheRowsOfSelectedEntitiesForEditing)
{
    Doc.DataOptions.SpreadsheetSelectedOnly = 1;
    pqNdLoad hidden;
    hidden.Id = 99;  // a load on a node that is gone: hidden, kept, never refused
    // The stored list now holds nodes 3 and 99, but the table shows only the row of node 3.
    Doc.CaseLoads[0].NodalLoads.push_back(hidden);
    // With one row on show, three edits must fail: changing the number of rows, moving a row to
    // another node, and writing to index 1, which exists in the model but not in the table.
    for (const Values& refused : std::vector<Values> {{{"Loads.rows", "3"}}, {{"Loads[0].Id", "2"}},
                                                      {{"Loads[1].Value", "1"}}}) {
        Host.ExpectOk("CNodalLoadDataDlg", refused);
        EXPECT_THROW(Run(ID_NODALLOADDATA), DialogScriptError);
        Host.ClearScript();
    }
    Host.ExpectOk("CNodalLoadDataDlg", {{"Loads[0].Value", "-12"}});
    Run(ID_NODALLOADDATA);
    EXPECT_EQ(Doc.CaseLoads[0].NodalLoads[0].Value, -12.0);
    // The edited row is written back to its own place, and the hidden row keeps its place after
    // it.
    EXPECT_EQ(RecordIds(Doc.CaseLoads[0].NodalLoads), (std::vector<int> {3, 99}));

    // Member 2 is selected: its line load shows, member 1's point load does not.
    Host.ExpectOk("CLineLoadDataDlg", {{"Loads[0].StartValue", "-1"}});
    Run(ID_LINELOADDATA);
    EXPECT_EQ(Doc.CaseLoads[0].LineLoads[0].Value[0], -1.0);
    Host.ExpectOk("CPointLoadDataDlg", {{"Loads[0].Value", "1"}});
    // The only point load is on a member that is not selected, so the table is empty and has no
    // row 0 to write to.
    EXPECT_THROW(Run(ID_POINTLOADDATA), DialogScriptError);
    Host.ClearScript();

    // A hidden row that the full table would refuse does not block the rows shown.
    Doc.CaseLoads[0].PointLoads[0].Distance = 1.5;
    // The copy also takes over the distance of 1.5, so it is set to 0.5 below to lie within the
    // relative range of 0 to 1.
    pqPtLoad shown = Doc.CaseLoads[0].PointLoads[0];
    shown.Id = 2;
    shown.Distance = 0.5;
    Doc.CaseLoads[0].PointLoads.push_back(shown);
    Host.ExpectOk("CPointLoadDataDlg", {{"Loads[0].Value", "4"}});
    Run(ID_POINTLOADDATA);
    // Row 0 of the table is row 1 of the stored list, because the hidden row comes first. Writing
    // back by table index would change the wrong load.
    EXPECT_EQ(Doc.CaseLoads[0].PointLoads[1].Value, 4.0);
    EXPECT_EQ(Doc.CaseLoads[0].PointLoads[0].Distance, 1.5);
}

TEST_F(LoadTables, LockedModelShowsTheTablesButKeepsResultsAndTakesNoCheckpoint)
{
    // The results must exist before the lock, since the last checks prove that none of the tables
    // cleared them.
    PutResults();
    Doc.ModelLocked = 1;
    const std::string before = ModelText();
    const struct {
        UINT id;
        const char* dialog;
        // One cell or row count per table, set to "5" below; the lock has to refuse both kinds of
        // change.
        const char* edit;
    } cases[] = {
        {ID_NODALLOADDATA, "CNodalLoadDataDlg", "Loads[0].Value"},
        {ID_POINTLOADDATA, "CPointLoadDataDlg", "Loads.rows"},
        {ID_LINELOADDATA, "CLineLoadDataDlg", "Loads[0].Start"},
        {ID_SURFACELOADDATA, "CShellLoadDataDlg", "Shell4Loads[0].Value"},
        {ID_AREALOADDATA, "CAreaLoadDataDlg", "Loads.rows"},
        {ID_MTHERMALDATA, "CMemberThermalLoadDataDlg", "Loads[0].Temperature"},
        {ID_STHERMALDATA, "CShell4ThermalLoadDataDlg", "Loads.rows"},
        {ID_BTHERMALDATA, "CBrickThermalLoadDataDlg", "Loads.rows"},
        {ID_MASSDATA, "CNodalMassDataDlg", "Masses[0].Value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        // The lock makes the tables read-only but leaves their commands available.
        EXPECT_TRUE(Enabled(c.id));
        Host.ExpectOk(c.dialog, {{c.edit, "5"}});
        EXPECT_THROW(Run(c.id), DialogScriptError);
        Host.ClearScript();
        // Another case can still be looked at; OK ends as cancelled.
        if (std::string(c.dialog) != "CNodalMassDataDlg")
            Host.ExpectResult(c.dialog, CLoadTableDlg::ShowCaseResult, {{"Case", "1"}});
        Host.ExpectOk(c.dialog);
        Run(c.id);
        EXPECT_TRUE(Host.ScriptDone());
        ExpectNoEdit(before);
        EXPECT_EQ(Doc.CurrentLoadCase, 0);
    }
    EXPECT_TRUE(Doc.HasStaticSolution());
    EXPECT_FALSE(Doc.EigenResults.empty());
}

// Additional masses enter the frequency analysis but not the static one, so an edit drops the
// modes and keeps the static solution.
TEST_F(LoadTables, AdditionalMassesClearOnlyTheFrequencyResults)
{
    PutResults();
    Host.ExpectOk("CNodalMassDataDlg", {{"Masses[0].Value", "0.75"}});
    Run(ID_MASSDATA);
    EXPECT_TRUE(Doc.HasStaticSolution());
    EXPECT_TRUE(Doc.EigenResults.empty());
}

TEST_F(LoadTables, AreaLoadsConvertTheCurrentCaseOrEveryCaseReportingEachFailure)
{
    // Members along all four sides of the area 1 2 3 4; the area 5 6 7 8 has none.
    StructBuilder b(Doc);
    // These two beams close the sides 3-4 and 4-1. A conversion needs members along the sides to
    // carry the line loads that replace the area load.
    b.Beam(3, 3, 4);
    b.Beam(4, 4, 1);
    pqAreaload area = Doc.CaseLoads[1].AreaLoads[0];
    Doc.CaseLoads[0].AreaLoads.push_back(area);
    b.LoadCase("W");
    b.LoadCase("S");
    pqAreaload loose = area;
    // Gives nodes 5, 6, 7 and 8, the area without members, so that case 2 is bound to fail.
    for (int k = 0; k < 4; ++k)
        loose.Nodes[k] = k + 5;
    Doc.CaseLoads[2].AreaLoads.push_back(loose);
    Doc.CaseLoads[3].AreaLoads.push_back(area);
    Doc.CurrentLoadCase = 1;
    // Every case holds an area load at this point, so an empty list later can only mean that the
    // case was converted.
    const auto snapshot = Doc.CaseLoads;

    struct Case {
        const char* what;
        Values script;
        // A conversion adds the 0x80 of the line-load table to the area table's own 0x200, giving
        // 0x280, because both kinds of load change.
        int hint;
        std::vector<bool> converted;  // per case
        std::size_t boxes;
    } cases[] = {
        {"no choice", {}, 0x200, {false, false, false, false}, 0},
        {"both choices: the current case only", {{"ConvertCurrentCase", "1"}, {"ConvertAllCases", "1"}}, 0x280,
         {false, true, false, false}, 0},
        {"every case: case 3 fails with one box, case 4 is still converted", {{"ConvertAllCases", "1"}}, 0x280,
         {true, true, false, true}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores the loads converted by the entry before. The hints and records add up as well,
        // so they are cleared before the counts below.
        Doc.CaseLoads = snapshot;
        View.Hints.clear();
        Host.ClearRecords();
        Host.ExpectOk("CAreaLoadDataDlg", c.script);
        Run(ID_AREALOADDATA);
        ASSERT_EQ(View.Hints.size(), 1u);
        EXPECT_EQ(View.Hints[0], c.hint);
        std::size_t boxes = 0;
        for (const auto& r : Host.Records())
            boxes += r.kind == HeadlessDialogHost::Record::Kind::MessageBox;
        EXPECT_EQ(boxes, c.boxes);
        for (std::size_t i = 0; i < 4; ++i) {
            const bool emptied = Doc.CaseLoads[i].AreaLoads.empty();
            if (i == 2)
                continue;  // the failing case keeps what it could not convert or not
            EXPECT_EQ(emptied, c.converted[i]) << "case " << i;
            // A converted case must both lose its area loads and gain line loads; an unconverted
            // one must show neither.
            EXPECT_EQ(Doc.CaseLoads[i].LineLoads.size() > snapshot[i].LineLoads.size(), c.converted[i]) << i;
        }
    }
}

// Follows the calculated masses through Cancel, a first OK, a repeated OK answered No and then
// Yes, and Undo. The steps build on each other, so their order cannot be changed.
TEST_F(LoadTables, CalculatedMassesAreAddedToTheAdditionalMassesOncePerNodeAndDirection)
{
    // The mass of DL's downward load on node 3 in each translation.
    Doc.FrequencyOptions.MassCombinationIndex = 0;
    Doc.FrequencyOptions.ConvertLoadToMass = 1;
    pqNdLoad x3;
    x3.Id = 3, x3.Direction = DIR_X, x3.Value = 1;
    Doc.Masses.push_back(x3);
    PutResults();
    States = Doc.GetStateCount();
    // Taken after the x mass of 1 on node 3 was added, so this is the state the last Undo has to
    // reach.
    const auto additional = Doc.Masses;

    // The table shown, cancelled: the masses it lists. Then OK adds them, and the list goes
    // with the modes.
    Host.ExpectCancel("CCombMassDataDlg");
    Run(ID_CALCMASSDATA);
    // A copy is needed, because OK empties the document's list.
    const auto calculated = Doc.CalculatedMasses;
    ASSERT_FALSE(calculated.empty());
    Host.ExpectOk("CCombMassDataDlg");
    Run(ID_CALCMASSDATA);
    EXPECT_TRUE(Doc.CalculatedMasses.empty());
    // Node 3 had an x mass of its own: one record, summed; every node and direction once.
    std::map<std::pair<int, int>, double> expected;
    for (const pqNdLoad& m : additional)
        expected[{m.Id, m.Direction}] += m.Value;
    for (const pqNdLoad& m : calculated)
        expected[{m.Id, m.Direction}] += m.Value;
    // The 1 is the node's own mass, so a larger sum proves that the calculation also gave node 3
    // an x mass and that two records had to be merged.
    ASSERT_GT((expected[{3, DIR_X}]), 1.0);
    std::map<std::pair<int, int>, double> merged;
    for (const pqNdLoad& m : Doc.Masses) {
        // Checked before the assignment, which would otherwise overwrite a duplicate and hide it.
        EXPECT_EQ(merged.count({m.Id, m.Direction}), 0u) << m.Id << "/" << m.Direction;
        merged[{m.Id, m.Direction}] = m.Value;
    }
    EXPECT_EQ(merged, expected);
    EXPECT_TRUE(std::is_sorted(Doc.Masses.begin(), Doc.Masses.end(),
                               [](const pqNdLoad& a, const pqNdLoad& b) { return a.Id < b.Id; }));
    // The calculated share alone, used below to predict the value after a second addition.
    const double onNode3X = expected[{3, DIR_X}] - 1;
    EXPECT_EQ(Doc.FrequencyOptions.ConvertLoadToMass, 0);
    // The masses stand in the model now, in its units, and the conversion is off: the modes of
    // the run before are not this model's (before, they stayed).
    EXPECT_TRUE(Doc.EigenResults.empty());
    EXPECT_TRUE(Doc.IsModified());
    EXPECT_EQ(View.Hints.back(), -1);
    const auto once = Doc.Masses;

    // Again, with the conversion off: asked first (No by default), nothing added.
    Host.ExpectOk("CCombMassDataDlg");
    Run(ID_CALCMASSDATA);
    EXPECT_EQ(Doc.Masses, once);
    ASSERT_FALSE(Host.Records().empty());
    EXPECT_EQ(Host.Records().back().kind, HeadlessDialogHost::Record::Kind::MessageBox);
    // No answer was scripted for the question, so this is the default the host fell back on.
    EXPECT_EQ(Host.Records().back().result, IDNO);

    // Yes adds them again and the frequency results go.
    Host.ExpectOk("CCombMassDataDlg");
    Host.ExpectMessageBox(IDYES);
    Run(ID_CALCMASSDATA);
    for (const pqNdLoad& m : Doc.Masses)
        if (m.Id == 3 && m.Direction == DIR_X) {
            // The node's own 1 plus the calculated share twice: with a share of 0.5 the record
            // would hold 2.
            EXPECT_DOUBLE_EQ(m.Value, 1 + 2 * onNode3X);
        }
    EXPECT_TRUE(Doc.EigenResults.empty());

    // Undo takes the second addition back, then the first.
    Doc.OnCmdMsg(ID_UNDO, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(Doc.Masses, once);
    // How many checkpoints lie between the two states is left open; the limit of 6 only keeps a
    // broken Undo from looping forever.
    for (int step = 0; step < 6 && Doc.Masses != additional; ++step)
        Doc.OnCmdMsg(ID_UNDO, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(Doc.Masses, additional);
    // Undo brings back the conversion option together with the masses. If it stayed off, the loads
    // would no longer count as mass anywhere.
    EXPECT_EQ(Doc.FrequencyOptions.ConvertLoadToMass, 1);
}

TEST_F(LoadTables, CalculatedMassesCancelledLeaveTheAdditionalMasses)
{
    Host.ExpectCancel("CCombMassDataDlg");
    const auto additional = Doc.Masses;
    Run(ID_CALCMASSDATA);
    EXPECT_EQ(Doc.Masses, additional);
    // The masses are calculated for the table to show, so Cancel leaves them listed without adding
    // them.
    EXPECT_FALSE(Doc.CalculatedMasses.empty());
}

namespace {

// A dialog host whose point-load table fails in the model library.
class ThrowingHost : public HeadlessDialogHost {
public:
    int RunModal(CDialog& dialog) override
    {
        // Thrown before the base class is called, so the dialog is neither run nor recorded.
        if (dialog.GetDialogClassName() == "CPointLoadDataDlg")
            throw pqException("member 9 not found");
        return HeadlessDialogHost::RunModal(dialog);
    }
};

}  // namespace

TEST_F(LoadTables, PointLoadsFailingInTheModelLibraryRepairTheModelAndRebuildTheViews)
{
    pqPtLoad orphan = Doc.CaseLoads[0].PointLoads[0];
    orphan.Id = 9;  // no such member: the repair drops it
    Doc.CaseLoads[0].PointLoads.push_back(orphan);
    ThrowingHost host;
    // From here on dialogs go to this host instead of the fixture's, which is why the last check
    // reads its records.
    ScopedDialogHost use(host);
    // Returns normally: the command routing catches the library's exception and repairs the model
    // instead of passing it on.
    Run(ID_POINTLOADDATA);
    EXPECT_EQ(RecordIds(Doc.CaseLoads[0].PointLoads), (std::vector<int> {1}));
    // Exactly one hint of -1, the same value the views receive after the calculated masses are
    // added.
    EXPECT_EQ(View.Hints, (std::vector<LPARAM> {-1}));
    EXPECT_EQ(Doc.GetStateCount(), States) << "no notification, no checkpoint";
    EXPECT_TRUE(host.Records().empty()) << "nothing shown";
}
