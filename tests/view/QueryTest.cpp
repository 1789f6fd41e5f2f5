// Query (mode 12): the results dialog of the entity under the click, with the entity shown
// selected while it is up and the selection as before afterwards.
#include "libs/zelTrelvoDlgs/CResultsDlg.h"
#include "tests/view/CameraFixture.h"

namespace {

using viewtest::LoggingView;

// Keeps what the results dialog showed and whether the entity was selected meanwhile.
class QueryHost : public HeadlessDialogHost {
public:
    CMainDoc* Doc = nullptr;
    int Table = 0;
    int32_t Id = -1;
    std::vector<ResultsTable> Tables;
    bool NodeSelected = false, MemberSelected = false;
    int RunModal(CDialog& dialog) override
    {
        if (auto* results = dynamic_cast<CResultsDlg*>(&dialog)) {
            results->BuildTables();
            Table = results->ResultTableNumber;
            Id = results->EntityId;
            Tables = results->Tables;
            NodeSelected = IsRecordSelected(Doc->Nodes[2]);
            MemberSelected = IsRecordSelected(Doc->Beams[0]);
        }
        return HeadlessDialogHost::RunModal(dialog);
    }
};

class Query : public viewtest::CameraFixture {
protected:
    LoggingView* Square()
    {
        LoggingView* view = Model({{1, 0, 0, 0}, {2, 10, 0, 0}, {3, 10, 4, 0}, {4, 0, 4, 0}},
                                  {{1, 1, 2}, {2, 2, 3}, {3, 3, 4}, {4, 4, 1}});
        QHost.Doc = view->GetDocument();
        return view;
    }
    static CPoint At(CMainView* view, int nodeIndex)
    {
        const pqNd n = view->ProjectNodes().at(nodeIndex);
        return {static_cast<int>(n.x), static_cast<int>(n.y)};
    }
    QueryHost QHost;
};

TEST_F(Query, ANodeShowsItsRecordAndDisplacements)
{
    LoggingView* view = Square();
    CMainDoc* doc = view->GetDocument();
    pqLoadComb combination;
    combination.Label = "LC1";
    doc->LoadCombinations = {combination};
    doc->CombinationResults.resize(1);
    pqResult6Val d;
    d.Id = 3;
    d.Values[0] = 0.25;
    d.Values[5] = -0.001;
    doc->CombinationResults[0].NodalDisplacements = {d};
    view->Settings.DeflectionScale = 0;  // shown undeformed: no question
    view->MouseMode = 12;
    {
        ScopedDialogHost scope(QHost);
        view->OnLButtonDown(0, At(view, 2));
    }
    EXPECT_EQ(QHost.Table, 31);
    EXPECT_EQ(QHost.Id, 3);
    EXPECT_TRUE(QHost.NodeSelected);
    EXPECT_FALSE(IsRecordSelected(doc->Nodes[2]));
    ASSERT_EQ(QHost.Tables.size(), 2u);
    const CString unit = UnitNameTable[doc->Units.UnitIds[0]];
    EXPECT_EQ(QHost.Tables[0].Headings[1], "X (" + unit + ")");
    EXPECT_EQ(QHost.Tables[0].Rows, (std::vector<std::vector<CString>> {{"3", "10", "4", "0"}}));
    ASSERT_EQ(QHost.Tables[1].Rows.size(), 1u);
    EXPECT_EQ(QHost.Tables[1].Rows[0], (std::vector<CString> {"LC1", "0.25", "0", "0", "0", "0", "-0.001"}));
    EXPECT_EQ(view->MouseMode, 12);
}

// A member keeps its selection mark through the query, whatever it was; Shell3s are never
// queried; a click on nothing opens nothing.
TEST_F(Query, SelectionStaysAsItWas)
{
    LoggingView* view = Square();
    CMainDoc* doc = view->GetDocument();
    doc->Beams[0].Flags = RECORD_SELECTED;
    view->MouseMode = 12;
    const CPoint n1 = At(view, 0), n2 = At(view, 1);
    {
        ScopedDialogHost scope(QHost);
        view->OnLButtonDown(0, CPoint {(n1.x + n2.x) / 2, n1.y});
    }
    EXPECT_EQ(QHost.Table, 32);
    EXPECT_EQ(QHost.Id, 1);
    EXPECT_FALSE(QHost.MemberSelected);  // toggled while up
    EXPECT_TRUE(IsRecordSelected(doc->Beams[0]));
    ASSERT_EQ(QHost.Tables.size(), 2u);
    EXPECT_EQ(QHost.Tables[0].Rows[0][1], "1");
    EXPECT_EQ(QHost.Tables[0].Rows[0][2], "2");
    EXPECT_TRUE(QHost.Tables[1].Rows.empty());  // no results

    QHost.Table = 0;
    {
        ScopedDialogHost scope(QHost);
        view->OnLButtonDown(0, CPoint {2, 2});
    }
    EXPECT_EQ(QHost.Table, 0);
}

// Member end forces: one row per end and combination from the first and last force stations.
TEST(ResultsDialog, MemberEndForcesAndBrickStresses)
{
    CpqStruct model;
    StructBuilder b(model);
    b.Node(1, 0, 0, 0);
    b.Node(2, 1, 0, 0);
    b.Beam(7, 1, 2);
    model.LoadCombinations.resize(2);
    model.LoadCombinations[1].Label = "Wind";
    model.CombinationResults.resize(2);
    pqBmVMD forces;
    forces.Id = 7;
    forces.Stations.resize(3);
    for (int c = 1; c <= 6; ++c) {
        forces.Stations.front().Values[c] = c;
        forces.Stations.back().Values[c] = -c;
    }
    model.CombinationResults[1].MemberForces = {forces};
    CResultsDlg dialog;
    dialog.Model = &model;
    dialog.ResultTableNumber = 32;
    dialog.EntityId = 7;
    dialog.BuildTables();
    ASSERT_EQ(dialog.Tables.size(), 2u);
    const ResultsTable& t = dialog.Tables[1];
    EXPECT_EQ(t.Headings.size(), 8u);
    ASSERT_EQ(t.Rows.size(), 2u);
    EXPECT_EQ(t.Rows[0], (std::vector<CString> {"Wind", "1", "1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(t.Rows[1], (std::vector<CString> {"Wind", "2", "-1", "-2", "-3", "-4", "-5", "-6"}));

    // A table number without tables, and an id that is not there, give empty tables.
    dialog.ResultTableNumber = 34;
    dialog.EntityId = 1;
    dialog.BuildTables();
    ASSERT_EQ(dialog.Tables.size(), 2u);
    EXPECT_TRUE(dialog.Tables[0].Rows.empty());
    dialog.ResultTableNumber = 5;
    dialog.BuildTables();
    EXPECT_TRUE(dialog.Tables.empty());
}

}  // namespace
