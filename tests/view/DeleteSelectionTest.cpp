// The deletion on the selection: a table of choice sets over one model with every kind of
// dependent, its edge cases, and a failing step that leaves the model as it was.
#include "tests/view/AssignFixture.h"

#include <sstream>

#include "document/CommandIds.h"
#include "document/ViewSetting.h"
#include "view/DeleteSelection.h"

namespace assigntest {
namespace {

// Writes one text line: the name, a colon, then each Id with a space before it. An empty list
// gives just the name and colon, as in "releases:", and the expected texts rely on that form.
template <class Record>
void Line(std::ostringstream& out, const char* name, const std::vector<Record>& list)
{
    out << name << ":";
    for (const Record& r : list)
        out << " " << r.Id;
    out << "\n";
}

// The records that remain, list by list, by their keys.
std::string Remaining(const CpqStruct& m)
{
    // The whole model becomes one string, so the order and the names here must match Untouched and
    // CaseText exactly. A new list needs a line in all of them.
    std::ostringstream out;
    Line(out, "nodes", m.Nodes);
    Line(out, "beams", m.Beams);
    Line(out, "shell3s", m.Shell3s);
    Line(out, "shell4s", m.Shell4s);
    Line(out, "bricks", m.Bricks);
    Line(out, "supports", m.Supports);
    Line(out, "nodal springs", m.NodalSprings);
    Line(out, "coupled springs", m.CoupledSprings);
    Line(out, "releases", m.Releases);
    Line(out, "line springs", m.LineSprings);
    Line(out, "shell3 springs", m.Shell3Springs);
    Line(out, "shell4 springs", m.Shell4Springs);
    Line(out, "diaphragms", m.Diaphragms);
    Line(out, "constraints", m.MultiDofConstraints);
    Line(out, "masses", m.Masses);
    // The case number printed is the index into CaseLoads, counted from 0, while the load case Ids
    // in the fixture start at 1.
    for (std::size_t i = 0; i < m.CaseLoads.size(); ++i) {
        const pqCaseLoad& c = m.CaseLoads[i];
        out << "case " << i << "\n";
        Line(out, " nodal", c.NodalLoads);
        Line(out, " point", c.PointLoads);
        Line(out, " line", c.LineLoads);
        Line(out, " member thermal", c.MemberThermalLoads);
        Line(out, " shell4 thermal", c.Shell4ThermalLoads);
        Line(out, " brick thermal", c.BrickThermalLoads);
        Line(out, " shell3 surface", c.Shell3Loads);
        Line(out, " shell4 surface", c.Shell4Loads);
        Line(out, " area", c.AreaLoads);
    }
    return out.str();
}

// Builds a record with the given Id and fills Nodes from the front. The caller must pass no more
// nodes than the record's array holds; entries past the list keep what the default construction
// left there.
template <class E>
E Element(int id, std::initializer_list<int> nodes)
{
    E e;
    e.Id = id;
    int i = 0;
    for (int n : nodes)
        e.Nodes[i++] = n;
    return e;
}

// Nodes 1..12; members 1 (1-2), 2 (2-3), 3 (3-4); Shell3 1 (4 5 6); Shell4 1 (6 7 8 9);
// brick 1 (5..12); every kind of dependent; two load cases with one load of every kind each.
void BuildFixture(CpqStruct& m)
{
    for (int i = 1; i <= 12; ++i) {
        pqNd n;
        n.Id = i;
        n.x = i;
        m.Nodes.push_back(n);
    }
    // The members form a chain, so node 2 belongs to members 1 and 2 but not to 3. Deleting that
    // node therefore leaves only member 3.
    m.Beams = {Element<pqBm>(1, {1, 2}), Element<pqBm>(2, {2, 3}), Element<pqBm>(3, {3, 4})};
    m.Shell3s = {Element<pqShell3>(1, {4, 5, 6})};
    m.Shell4s = {Element<pqShell4>(1, {6, 7, 8, 9})};
    m.Bricks = {Element<pqBrick>(1, {5, 6, 7, 8, 9, 10, 11, 12})};
    // The Id of a support, nodal spring, coupled spring or mass is the node it sits on, so these
    // are found by node and not by a number of their own.
    m.Supports = {pqSupt {1, 0, "111111", {}}, pqSupt {4, 0, "111111", {}}};
    m.NodalSprings = {pqSpring {2, 0, {}, "000000"}};
    m.CoupledSprings = {pqCoupledSpring {3, 0, {}}};
    // Releases and line springs carry the Id of their member, and the shell springs below carry
    // the Id of their shell.
    m.Releases = {pqRels {1, 0, "000001", "000000", {}, {}}, pqRels {2, 0, "000001", "000000", {}, {}}};
    m.LineSprings = {pqSpring {2, 0, {}, "000000"}};
    m.Shell3Springs = {pqSpring {1, 0, {}, "000000"}};
    m.Shell4Springs = {pqSpring {1, 0, {}, "000000"}};
    // Two diaphragms on separate nodes let a row remove one and show that the other stays. The
    // constraints overlap instead: both use node 2, but only the first lies wholly within nodes 1
    // to 3.
    m.Diaphragms = {Element<pqDiaphragm>(1, {1, 2, 3, 4}), Element<pqDiaphragm>(2, {9, 10, 11, 12})};
    m.MultiDofConstraints = {Element<pqMultiDofConstraint>(1, {1, 2}), Element<pqMultiDofConstraint>(2, {2, 12})};
    m.Masses = {pqNdLoad {2, 0, DIR_X, 1}, pqNdLoad {10, 0, DIR_X, 1}};
    // Each pass adds one entry to LoadCases and one to CaseLoads, which keeps the two lists
    // parallel by index. Both cases get the same loads, so a difference after a deletion comes
    // from whether the case is shown.
    for (const char* label : {"Shown", "Hidden"}) {
        pqLoadCase lc;
        // The size is read before the push, so the Ids come out as 1 and 2.
        lc.Id = static_cast<int>(m.LoadCases.size()) + 1;
        lc.Label = label;
        m.LoadCases.push_back(lc);
        pqCaseLoad c;
        c.NodalLoads = {pqNdLoad {2, 0, DIR_X, 1}};
        c.PointLoads = {pqPtLoad {1, 0, COORD_GLOBAL, DISTANCE_RELATIVE, DIR_Y, 0.5, 1}};
        c.LineLoads = {pqLnLoad {2, 0, COORD_GLOBAL, DISTANCE_RELATIVE, DIR_Y, {0, 1}, {1, 1}}};
        c.MemberThermalLoads = {pqThermalLoad {1, 0, 10}};
        c.Shell4ThermalLoads = {pqThermalLoad {1, 0, 10}};
        c.BrickThermalLoads = {pqThermalLoad {1, 0, 10}};
        c.Shell3Loads = {pqShellLoad {1, 0, COORD_GLOBAL, DIR_Z, 1}};
        c.Shell4Loads = {pqShellLoad {1, 0, COORD_GLOBAL, DIR_Z, 1}};
        // The area loads use the same corner nodes as the two diaphragms, so one node selection
        // can test both kinds together.
        pqAreaload a1 = Element<pqAreaload>(1, {1, 2, 3, 4}), a2 = Element<pqAreaload>(2, {9, 10, 11, 12});
        c.AreaLoads = {a1, a2};
        m.CaseLoads.push_back(c);
    }
}

// The expected text of everything outside the load cases when nothing was removed. It starts right
// after the opening parenthesis and ends with a line break, so a CaseText can be appended
// directly.
const char* const Untouched = R"(nodes: 1 2 3 4 5 6 7 8 9 10 11 12
beams: 1 2 3
shell3s: 1
shell4s: 1
bricks: 1
supports: 1 4
nodal springs: 2
coupled springs: 3
releases: 1 2
line springs: 2
shell3 springs: 1
shell4 springs: 1
diaphragms: 1 2
constraints: 1 2
masses: 2 10
)";

// Expected text of one load case, in the form that Remaining writes. Each list argument brings its
// own leading space, so " 1 2" gives " area: 1 2", and "" stands for a list that was emptied.
std::string CaseText(int i, const char* nodal, const char* point, const char* line, const char* memberThermal,
                     const char* shell4Thermal, const char* brickThermal, const char* s3, const char* s4,
                     const char* area)
{
    std::ostringstream out;
    out << "case " << i << "\n nodal:" << nodal << "\n point:" << point << "\n line:" << line
        << "\n member thermal:" << memberThermal << "\n shell4 thermal:" << shell4Thermal
        << "\n brick thermal:" << brickThermal << "\n shell3 surface:" << s3 << "\n shell4 surface:" << s4
        << "\n area:" << area << "\n";
    return out.str();
}
const std::string FullCase0 = CaseText(0, " 2", " 1", " 2", " 1", " 1", " 1", " 1", " 1", " 1 2");
const std::string FullCase1 = CaseText(1, " 2", " 1", " 2", " 1", " 1", " 1", " 1", " 1", " 1 2");

// Turns choice numbers into the flag array the deletion reads: DeleteChoiceCount entries, 1 for a
// chosen kind and 0 for the others. Each number is used as an index, so it must be below
// DeleteChoiceCount.
std::vector<int> Choices(std::initializer_list<int> set)
{
    std::vector<int> c(DeleteChoiceCount, 0);
    for (int i : set)
        c[i] = 1;
    return c;
}

// One deletion: the Ids to select in each list, the choices made, whether diaphragms are drawn,
// and the full text the model must give afterwards.
struct Row {
    const char* Name;
    std::vector<int> Nodes, Beams, Shell3s, Shell4s, Bricks;
    std::vector<int> Choices;
    int ShowDiaphragms;
    std::string Expected;
};

// Selects the records whose Id is in the list. The flag is added with a bitwise or, so other flags
// of a record are kept, and an Id with no record is ignored.
template <class Record>
void SelectIds(std::vector<Record>& list, const std::vector<int>& ids)
{
    for (Record& r : list)
        for (int id : ids)
            if (r.Id == id)
                r.Flags |= RECORD_SELECTED;
}

TEST(DeleteSelectionTable, ChoiceSetsOverOneModel)
{
    const std::vector<int> all = Choices({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    // The rows contrast two rules. Removing an object takes its loads in both cases, while
    // choosing only loads touches just the shown case. Likewise, deleting node 2 takes diaphragm 1
    // with it, but when nodes are not chosen, selecting nodes 1 to 3 leaves that diaphragm, since
    // node 4 is not selected. Constraint 1 (1-2) goes in that row and constraint 2 (2-12) stays
    // for the same reason.
    const Row rows[] = {
        {"a node with every dependent",
         {2},
         {},
         {},
         {},
         {},
         all,
         1,
         "nodes: 1 3 4 5 6 7 8 9 10 11 12\nbeams: 3\nshell3s: 1\nshell4s: 1\nbricks: 1\nsupports: 1 4\n"
         "nodal springs:\ncoupled springs: 3\nreleases:\nline springs:\nshell3 springs: 1\nshell4 springs: 1\n"
         "diaphragms: 2\nconstraints:\nmasses: 10\n"
             + CaseText(0, "", "", "", "", " 1", " 1", " 1", " 1", " 2")
             + CaseText(1, "", "", "", "", " 1", " 1", " 1", " 1", " 2")},
        {"only displayed line loads: the shown case only, the member stays",
         {},
         {2},
         {},
         {},
         {},
         Choices({DELETE_LINE_LOADS}),
         1,
         std::string(Untouched) + CaseText(0, " 2", " 1", "", " 1", " 1", " 1", " 1", " 1", " 1 2") + FullCase1},
        {"members with their loads in every case, releases kept when not chosen",
         {},
         {1},
         {},
         {},
         {},
         Choices({DELETE_MEMBERS, DELETE_POINT_LOADS, DELETE_MEMBER_THERMAL_LOADS}),
         1,
         "nodes: 1 2 3 4 5 6 7 8 9 10 11 12\nbeams: 2 3\nshell3s: 1\nshell4s: 1\nbricks: 1\nsupports: 1 4\n"
         "nodal springs: 2\ncoupled springs: 3\nreleases: 1 2\nline springs: 2\nshell3 springs: 1\n"
         "shell4 springs: 1\ndiaphragms: 1 2\nconstraints: 1 2\nmasses: 2 10\n"
             + CaseText(0, " 2", "", " 2", "", " 1", " 1", " 1", " 1", " 1 2")
             + CaseText(1, " 2", "", " 2", "", " 1", " 1", " 1", " 1", " 1 2")},
        {"a diaphragm with only some nodes selected survives; constraints on both nodes go",
         {1, 2, 3},
         {},
         {},
         {},
         {},
         Choices({DELETE_DIAPHRAGMS, DELETE_CONSTRAINTS, DELETE_SUPPORTS, DELETE_NODAL_MASSES}),
         1,
         "nodes: 1 2 3 4 5 6 7 8 9 10 11 12\nbeams: 1 2 3\nshell3s: 1\nshell4s: 1\nbricks: 1\nsupports: 4\n"
         "nodal springs: 2\ncoupled springs: 3\nreleases: 1 2\nline springs: 2\nshell3 springs: 1\n"
         "shell4 springs: 1\ndiaphragms: 1 2\nconstraints: 2\nmasses: 10\n"
             + FullCase0 + FullCase1},
        {"all four diaphragm nodes shown and selected",
         {9, 10, 11, 12},
         {},
         {},
         {},
         {},
         Choices({DELETE_DIAPHRAGMS, DELETE_AREA_LOADS}),
         1,
         "nodes: 1 2 3 4 5 6 7 8 9 10 11 12\nbeams: 1 2 3\nshell3s: 1\nshell4s: 1\nbricks: 1\nsupports: 1 4\n"
         "nodal springs: 2\ncoupled springs: 3\nreleases: 1 2\nline springs: 2\nshell3 springs: 1\n"
         "shell4 springs: 1\ndiaphragms: 1\nconstraints: 1 2\nmasses: 2 10\n"
             + CaseText(0, " 2", " 1", " 2", " 1", " 1", " 1", " 1", " 1", " 1") + FullCase1},
        {"the same with diaphragms not drawn",
         {9, 10, 11, 12},
         {},
         {},
         {},
         {},
         Choices({DELETE_DIAPHRAGMS}),
         0,
         std::string(Untouched) + FullCase0 + FullCase1},
        {"shells and bricks with their dependents",
         {},
         {},
         {1},
         {1},
         {1},
         Choices({DELETE_SHELLS, DELETE_SURFACE_LOADS, DELETE_SHELL4_THERMAL_LOADS, DELETE_SURFACE_SPRINGS,
                  DELETE_BRICKS, DELETE_BRICK_THERMAL_LOADS}),
         1,
         "nodes: 1 2 3 4 5 6 7 8 9 10 11 12\nbeams: 1 2 3\nshell3s:\nshell4s:\nbricks:\nsupports: 1 4\n"
         "nodal springs: 2\ncoupled springs: 3\nreleases: 1 2\nline springs: 2\nshell3 springs:\n"
         "shell4 springs:\ndiaphragms: 1 2\nconstraints: 1 2\nmasses: 2 10\n"
             + CaseText(0, " 2", " 1", " 2", " 1", "", "", "", "", " 1 2")
             + CaseText(1, " 2", " 1", " 2", " 1", "", "", "", "", " 1 2")},
        {"elements selected but not chosen stay, unselected",
         {},
         {3},
         {1},
         {},
         {},
         Choices({DELETE_RELEASES, DELETE_LINE_SPRINGS}),
         1,
         std::string(Untouched) + FullCase0 + FullCase1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // The deletion changes the model, so each row starts from a newly built one.
        CpqStruct m;
        BuildFixture(m);
        SelectIds(m.Nodes, row.Nodes);
        SelectIds(m.Beams, row.Beams);
        SelectIds(m.Shell3s, row.Shell3s);
        SelectIds(m.Shell4s, row.Shell4s);
        SelectIds(m.Bricks, row.Bricks);
        ViewSetting shown;
        // Case 0 is shown and case 1 hidden. That makes the two halves of the expected text differ
        // when only displayed loads may go.
        shown.LoadCaseShown = {1, 0};
        shown.ShowDiaphragms = row.ShowDiaphragms;
        DeleteSelectedRecords(m, shown, row.Choices.data());
        EXPECT_EQ(Remaining(m), row.Expected);
        // The deletion also clears the selection of what survives. In the last row member 3 is
        // selected but not chosen, so it must remain and be unselected.
        for (const pqBm& b : m.Beams)
            EXPECT_FALSE(IsRecordSelected(b));
        for (const pqNd& n : m.Nodes)
            EXPECT_FALSE(IsRecordSelected(n));
    }
}

// Node 6 belongs to the Shell3, the Shell4 and the brick, but to no member. Only nodes are chosen,
// yet the three elements must go because they cannot stand without the node, and their loads go
// with them.
TEST(DeleteSelectionTable, ANodeTakesItsElementsAndTheirLoadsInHiddenCasesToo)
{
    CpqStruct m;
    BuildFixture(m);
    SelectIds(m.Nodes, {6});
    ViewSetting shown;
    // With both cases hidden and the load kinds switched off below, the display settings would
    // protect these loads if they applied to loads of removed elements.
    shown.LoadCaseShown = {0, 0};
    std::fill(std::begin(shown.LoadKindShown), std::end(shown.LoadKindShown), 0);
    const std::vector<int> choices = Choices({DELETE_NODES});
    DeleteSelectedRecords(m, shown, choices.data());
    EXPECT_TRUE(m.Shell3s.empty());
    EXPECT_TRUE(m.Shell4s.empty());
    EXPECT_TRUE(m.Bricks.empty());
    for (const pqCaseLoad& c : m.CaseLoads) {
        EXPECT_TRUE(c.Shell3Loads.empty());
        EXPECT_TRUE(c.Shell4Loads.empty());
        EXPECT_TRUE(c.Shell4ThermalLoads.empty());
        EXPECT_TRUE(c.BrickThermalLoads.empty());
        // The point load is on member 1, which does not touch node 6, so it stays in each case.
        EXPECT_EQ(c.PointLoads.size(), 1u);
    }
    EXPECT_TRUE(m.Shell4Springs.empty());
    EXPECT_EQ(m.Nodes.size(), 11u);
}

using DeleteCommands = AssignFixture;

// The callback receives the step number and throws at an early, a middle and a late step. Each
// time the exception must be caught inside, the call must return false, and the model text must
// equal the one taken before the first attempt.
TEST_F(DeleteCommands, AFailingStepLeavesTheModelAsItWas)
{
    Select(Doc->Nodes, {2});
    const std::string before = ModelText();
    const std::vector<int> all(DeleteChoiceCount, 1);
    for (int failAt : {1, 12, 19}) {
        // Cleared on every pass, so the check below sees only hints sent by this attempt: a failed
        // deletion must not tell the view to update.
        View->Hints.clear();
        const bool done = DeleteSelectionWithChoices(*Doc, View->Settings, all.data(), [&](int step) {
            if (step == failAt)
                throw std::runtime_error("disk full");
        });
        EXPECT_FALSE(done);
        EXPECT_EQ(ModelText(), before) << failAt;
        EXPECT_TRUE(View->Hints.empty());
        EXPECT_EQ(LastHistory(), "The command failed: disk full");
    }
}

// Runs both menu commands on the fixture's model of 11 nodes: first with the dialog cancelled,
// then accepted without nodes, then the command that skips the dialog.
TEST_F(DeleteCommands, DeleteAsksDeleteAllSelectedDoesNot)
{
    Select(Doc->Nodes, {3});
    Host.ExpectCancel("CDeleteDlg");
    Menu(ID_DELETE);
    EXPECT_EQ(Doc->Nodes.size(), 11u);

    // Choice0 is turned off, so node 3 survives, but the accepted deletion still clears the
    // selection and sends a view update. A cancelled dialog leaves the nodes in place too, which
    // is why the selection is checked here.
    Host.ExpectOk("CDeleteDlg", {{"Choice0", "0"}});
    Menu(ID_DELETE);
    EXPECT_EQ(Doc->Nodes.size(), 11u);  // nodes were not chosen
    EXPECT_TRUE(SelectedIds(Doc->Nodes).empty());
    EXPECT_EQ(View->Hints.back(), -1);

    // The accepted deletion above cleared the selection, so node 3 has to be selected again.
    Select(Doc->Nodes, {3});
    // Emptying the host's records first means that any dialog opened by the next command would
    // show up in the check below.
    Host.ClearRecords();
    Menu(ID_DELETE_ALL_SELECTED);
    EXPECT_TRUE(Host.Records().empty());
    EXPECT_EQ(Doc->Nodes.size(), 10u);
    // The members attached to node 3 go with it, leaving only member 1.
    EXPECT_EQ(Ids(Doc->Beams), std::vector<int> {1});
}

}  // namespace
}  // namespace assigntest
