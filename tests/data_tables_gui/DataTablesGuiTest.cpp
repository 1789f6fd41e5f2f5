// The data tables in the real form: a table of 200,000 nodes opens and scrolls as a view over
// the model's list (a picture of it is left beside the test for a look), rows deleted in the
// middle of the load cases keep every case's loads, colour and flags, and a locked model's
// tables only show. Headings read against their cells: a material added in a metric model,
// the concrete beam results, and the distances of line loads.
#include <filesystem>
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

#include "commands/DataCommands.h"
#include "commands/DocumentCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ModelView.h"
#include "document/ViewSetting.h"
#include "framework/core/View.h"
#include "framework/qt/DialogFormWidget.h"
#include "framework/qt/DialogTableModel.h"
#include "framework/qt/QtDialogHost.h"
#include "libs/zelFEM/pqUnitTable.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/Sandbox.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

// A bare view that also answers as IModelView and keeps its settings in a public member. Tests
// fill Settings before a command and read it back afterwards, as the case deletion test does with
// LoadCaseShown.
class TableView : public CView, public IModelView {
public:
    ::ViewSetting Settings;
    // Returned by reference, so a change made through the interface lands in the Settings the
    // tests read.
    ViewSetting& GetViewSetting() override { return Settings; }
};

// Runs a command whose dialog `drive` works through the form, as a user would.
void RunDriven(CMainDoc& doc, UINT id, std::function<void(fwqt::CQtDialogForm&)> drive)
{
    fwqt::CQtDialogHost host;
    host.SetBeforeModal([&](QWidget& w) {
        auto* form = qobject_cast<fwqt::CQtDialogForm*>(&w);
        ASSERT_TRUE(form);
        // The zero timer fires once the dialog's event loop is running, so `drive` meets an open
        // form. `drive` is captured by value because the callback that sets the timer has returned
        // by then, and `form` as the context object drops the call if the form is destroyed first.
        QTimer::singleShot(0, form, [form, drive] {
            drive(*form);
            // A `drive` that only reads, or that stops at a failed assertion, leaves the form
            // open. Rejecting it ends the modal loop so that the command can return; after a
            // successful accept the form is hidden and this is skipped.
            if (form->isVisible())
                form->reject();
        });
    });
    ScopedDialogHost scoped(host);
    // The dialog is modal, so `drive` has finished when this returns. That is why callers may
    // capture their locals by reference and check them on the next line.
    ASSERT_TRUE(doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr));
}

// The heading the form shows over a table's column, and the column's position; -1 when none
// starts with `prefix`.
int ColumnHeaded(fwqt::CQtDialogForm& form, const std::string& table, const QString& prefix, QString* heading)
{
    // A null model ends the loop before its first pass, so an unknown table gives -1 as well.
    fwqt::CDialogTableModel* model = form.TableModel(table);
    for (int c = 0; model && c < model->columnCount(); ++c) {
        const QString text = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // The match is case-sensitive and the leftmost column wins. A short prefix such as "E" can
        // fit several headings, so its caller also compares the full heading.
        if (text.startsWith(prefix)) {
            if (heading)
                *heading = text;
            return c;
        }
    }
    return -1;
}

QString CellAt(fwqt::CQtDialogForm& form, const std::string& table, int row, int column)
{
    // Gives the text as displayed, after units and rounding, rather than the stored number. The
    // model is used unchecked, so callers first get a valid column from ColumnHeaded.
    fwqt::CDialogTableModel* model = form.TableModel(table);
    return model->data(model->index(row, column), Qt::DisplayRole).toString();
}

class DataTablesGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is created.
        guitest::App();
        RegisterDocumentCommands();
        Doc.AddView(&View);
        Doc.DeleteContents();
    }
    // The document was given a pointer to View, and View is destroyed before Doc because it is
    // declared after it, so it has to be taken out here.
    void TearDown() override { Doc.RemoveView(&View); }

    // Declared first, so the sandbox exists before the document is constructed and outlives it.
    trelvo::test::Sandbox Box {"datatables", trelvo::test::Sandbox::SettingsAndData};
    CMainDoc Doc;
    TableView View;
};

}  // namespace

TEST_F(DataTablesGui, TwoHundredThousandNodesOpenAndScrollAsAView)
{
    Doc.Nodes.resize(200000);
    // The integer division puts 100 nodes in each row of a grid. For i = 12344 the Id is 12345 and
    // the coordinates are 0.5 * 44 = 22, 0.25 * 123 = 30.75 and 3.
    for (int i = 0; i < 200000; ++i)
        Doc.Nodes[i] = pqNd {i + 1, 0, 0, 0.5 * (i % 100), 0.25 * (i / 100), 3.0};
    QString last;
    RunDriven(Doc, ID_NODEDATA, [&](fwqt::CQtDialogForm& form) {
        form.resize(720, 520);
        QTableView* view = form.TableEditor("Nodes");
        ASSERT_TRUE(view);
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        // Lets the view handle the scroll before the last row is read.
        QApplication::processEvents();
        last = form.CellText("Nodes", 199999, "Id");
        fwqt::CDialogTableModel* model = form.TableModel("Nodes");
        ASSERT_TRUE(model->AppendRows(1));
        // Rows count from 0, so the appended row is 200000. Only X is typed; the Id has to come
        // from the table.
        form.SetCellText("Nodes", 200000, "X", "7.5");
        view->scrollToBottom();
        QApplication::processEvents();
        const auto picture = std::filesystem::current_path() / "node_table_200000.png";
        form.grab().save(QString::fromStdString(picture.string()));
        form.accept();
    });
    // `last` stays empty if the callback stopped early, so this also shows that the form was
    // really driven.
    EXPECT_EQ(last, QStringLiteral("200000"));
    ASSERT_EQ(Doc.Nodes.size(), 200001u);
    // The new node is expected to take the Id after the highest one, 200000 + 1.
    EXPECT_EQ(Doc.Nodes.back().Id, 200001);
    EXPECT_EQ(Doc.Nodes.back().x, 7.5);
}

TEST_F(DataTablesGui, DeletingACaseInTheMiddleKeepsTheOthersWhole)
{
    StructBuilder b(Doc);
    b.Node(1, 0, 0, 0);
    b.Node(2, 1, 0, 0);
    // Emptied so that Dead, Live and Wind sit at indexes 0, 1 and 2, which the lists and indexes
    // below count on.
    Doc.LoadCases.clear();
    Doc.CaseLoads.clear();
    Doc.LoadCombinations.clear();
    // Each case gets a different value, so 20 and 30 later tell whose loads were kept.
    b.NodalLoad("Dead", 1, DIR_Z, 10);
    b.NodalLoad("Live", 1, DIR_Z, 20);
    b.NodalLoad("Wind", 2, DIR_X, 30);
    // Terms refer to cases by name, so a rename in the table has to reach them.
    b.Combination("C1", {{"Live", 1.6}, {"Wind", 1.0}});
    Doc.OnLoadCasesChanged();
    Doc.CaseColorList = {0x111111, 0x222222, 0x333333};
    View.Settings.LoadCaseShown = {1, 0, 1};
    Doc.CurrentLoadCase = 2;           // Wind
    Doc.GravitySettings.LoadCase = 1;  // Live

    RunDriven(Doc, ID_LOADCASE, [](fwqt::CQtDialogForm& form) {
        // Dead is row 0. Once it is gone Live is row 0 and Wind is row 1, so the rename on the
        // next line hits Wind.
        ASSERT_TRUE(form.TableModel("LoadCases")->DeleteRows({0}));
        form.SetCellText("LoadCases", 1, "Name", "Wind X");
        form.accept();
    });
    ASSERT_EQ(Doc.LoadCases.size(), 2u);
    EXPECT_EQ(Doc.LoadCases[1].Label, "Wind X");
    ASSERT_EQ(Doc.CaseLoads.size(), 2u);
    EXPECT_EQ(Doc.CaseLoads[0].NodalLoads.at(0).Value, 20);
    EXPECT_EQ(Doc.CaseLoads[1].NodalLoads.at(0).Value, 30);
    // Each per-case list loses its first entry only: the flags {1, 0, 1} become {0, 1}, and the
    // stored indexes 2 and 1 become 1 and 0, still meaning Wind and Live.
    EXPECT_EQ(Doc.CaseColorList, (std::vector<COLORREF> {0x222222, 0x333333}));
    EXPECT_EQ(View.Settings.LoadCaseShown, (std::vector<int> {0, 1}));
    EXPECT_EQ(Doc.CurrentLoadCase, 1);
    EXPECT_EQ(Doc.GravitySettings.LoadCase, 0);
    ASSERT_EQ(Doc.LoadCombinations[0].Terms.size(), 2u);
    EXPECT_EQ(Doc.LoadCombinations[0].Terms[1].Name, "Wind X");
}

TEST_F(DataTablesGui, LockedTablesOnlyShowAndSelectedOnlyShowsTheSelection)
{
    StructBuilder b(Doc);
    // Odd Ids are selected, so nodes 1, 3 and 5 make up the selection, and each x equals its Id.
    for (int i = 1; i <= 6; ++i)
        b.Node(i, i, 0, 0).Flags = i % 2 ? RECORD_SELECTED : 0;
    struct Seen {
        int rows = -1;
        bool editable = false, addRow = false, ok = false;
    };
    auto look = [&](Seen& seen) {
        RunDriven(Doc, ID_NODEDATA, [&](fwqt::CQtDialogForm& form) {
            fwqt::CDialogTableModel* model = form.TableModel("Nodes");
            seen.rows = model->rowCount();
            seen.editable = (model->flags(model->index(0, 1)) & Qt::ItemIsEditable) != 0;
            for (QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
                // Qt marks a button's shortcut letter with '&', which would spoil the comparison
                // with the plain caption.
                const QString text = button->text().remove('&');
                seen.addRow = seen.addRow || text == "Add Row";
                seen.ok = seen.ok || text == "OK";
            }
            // Tried in both states. Locked, the cell must refuse the 9 and node 1 keeps x = 1;
            // unlocked, it must reach the document.
            form.SetCellText("Nodes", 0, "X", "9");
            form.accept();
        });
    };
    Doc.ModelLocked = 1;
    Seen locked;
    look(locked);
    EXPECT_EQ(locked.rows, 6);
    EXPECT_FALSE(locked.editable);
    EXPECT_FALSE(locked.addRow);
    EXPECT_FALSE(locked.ok);
    EXPECT_EQ(Doc.Nodes[0].x, 1.0);

    Doc.ModelLocked = 0;
    Doc.DataOptions.SpreadsheetSelectedOnly = 1;
    Seen selected;
    look(selected);
    // With the filter on, the table's row 0 is node 1, which is also Doc.Nodes[0], so the edit can
    // be checked there.
    EXPECT_EQ(selected.rows, 3);
    EXPECT_TRUE(selected.editable);
    EXPECT_FALSE(selected.addRow);
    EXPECT_TRUE(selected.ok);
    EXPECT_EQ(Doc.Nodes[0].x, 9.0);
}

// A model whose moduli are in kN/m^2 and whose strengths are in N/mm^2: a material added with
// Add Row gets its strengths in N/mm^2 too, and the steel and concrete material tables show
// each value under a heading that names the unit it is in.
TEST_F(DataTablesGui, AMaterialAddedInAMetricModelShowsEachValueInItsHeadingsUnit)
{
    pqUnit metric = Doc.Units;
    metric.UnitIds[UNIT_MODULUS] = 78;  // kN/m^2
    metric.UnitIds[UNIT_STRESS] = 73;   // N/mm^2
    // The conversion needs both the old and the new units, so it runs before Doc.Units is
    // replaced.
    Doc.ConvertUnits(Doc.Units, metric);
    Doc.Units = metric;
    // The count before the addition is also the index of the new row.
    const size_t added = Doc.Materials.size();

    RunDriven(Doc, ID_MATERIAL, [](fwqt::CQtDialogForm& form) {
        // Nothing is typed into the row, so the values checked below are the defaults it was
        // given.
        ASSERT_TRUE(form.TableModel("Materials")->AppendRows(1));
        form.accept();
    });
    ASSERT_EQ(Doc.Materials.size(), added + 1);

    // One psi in N/mm^2, so the default Fy of 60000 psi should read about 413.69 and f'c of 4000
    // psi about 27.58.
    const double psi = 6.894757e-3;  // N/mm^2
    struct Seen {
        QString heading;
        double value = 0;
    };
    auto look = [&](UINT command, const QString& prefix) {
        Seen seen;
        // The callback only reads, so RunDriven rejects the form and the materials stay as they
        // were.
        RunDriven(Doc, command, [&](fwqt::CQtDialogForm& form) {
            const int c = ColumnHeaded(form, "Materials", prefix, &seen.heading);
            ASSERT_GE(c, 0) << prefix.toStdString();
            seen.value = CellAt(form, "Materials", static_cast<int>(added), c).toDouble();
        });
        return seen;
    };
    const Seen fy = look(ID_SMATERIAL, "Fy");
    EXPECT_EQ(fy.heading, QStringLiteral("Fy (N/mm^2)"));
    // The tolerance is one part in a million of the shown value, so a value left at 0 fails.
    EXPECT_NEAR(fy.value, 60000 * psi, 1e-6 * fy.value);
    const Seen e = look(ID_SMATERIAL, "E");
    EXPECT_EQ(e.heading, QStringLiteral("E (kN/m^2)"));
    // 1 N/mm^2 is 1000 kN/m^2, hence the extra factor: 3605000 psi is about 24855.6 N/mm^2, or
    // 24855600 kN/m^2.
    EXPECT_NEAR(e.value, 3605000 * psi * 1000, 1e-6 * e.value);
    const Seen fc = look(ID_RCMATERIAL, "f'c");
    EXPECT_EQ(fc.heading, QStringLiteral("f'c (N/mm^2)"));
    EXPECT_NEAR(fc.value, 4000 * psi, 1e-6 * fc.value);
    const Seen fys = look(ID_RCMATERIAL, "fys");
    EXPECT_NEAR(fys.value, 60000 * psi, 1e-6 * fys.value);
}

// RC Beam Results as the window shows it: each heading over the number it names.
TEST_F(DataTablesGui, ConcreteBeamResultsShowEachValueUnderItsHeading)
{
    StructBuilder b(Doc);
    b.Node(1, 0, 0, 0);
    b.Node(2, 144, 0, 0);
    b.Beam(1, 1, 2);
    pqBmRcResult r;  // x, Mu-, Mu+, As top, As bottom: a beam of 144 in with 50 kips at midspan
    r.Id = 1;
    r.Stations.resize(1);
    // The moment is 50 * 144 / 4 = 1800 kip-in. Mu+ and As bottom each have a zero just before
    // them, so a heading shifted by one column would show up.
    const double v[5] = {50, 0, 1800, 0, 0.82};
    std::copy(v, v + 5, r.Stations[0].Values);
    Doc.BeamRcResults = {r};
    Doc.Units.UnitIds[UNIT_FORCE] = 16;   // kip
    Doc.Units.UnitIds[UNIT_MOMENT] = 23;  // kip-in
    Doc.Units.UnitPrecisions[UNIT_MOMENT] = 1;
    Doc.Units.UnitPrecisions[UNIT_REINFORCEMENT_AREA] = 2;

    QString mu, as;
    QString muCell, asCell;
    RunDriven(Doc, ID_RCBEAMRESULT, [&](fwqt::CQtDialogForm& form) {
        const int m = ColumnHeaded(form, "Results", "Mu+", &mu);
        const int a = ColumnHeaded(form, "Results", "As Bottom", &as);
        ASSERT_GE(m, 0);
        ASSERT_GE(a, 0);
        muCell = CellAt(form, "Results", 0, m);
        asCell = CellAt(form, "Results", 0, a);
    });
    EXPECT_EQ(mu, QStringLiteral("Mu+ (kip-in)"));
    // The expected text has one decimal more than the precision set above: 1 gives "1800.00" and 2
    // gives "0.820".
    EXPECT_EQ(muCell, QStringLiteral("1800.00"));
    EXPECT_EQ(as, QStringLiteral("As Bottom (in^2)"));
    EXPECT_EQ(asCell, QStringLiteral("0.820"));
}

// Line loads head their distances by what the rows hold: fractions, lengths, or both.
TEST_F(DataTablesGui, LineLoadDistancesAreHeadedByWhatTheyHold)
{
    StructBuilder b(Doc);
    b.Node(1, 0, 0, 0);
    b.Node(2, 5, 0, 0);
    b.Beam(1, 1, 2);
    Doc.LoadCases.clear();
    Doc.CaseLoads.clear();
    b.LoadCase("Dead");
    Doc.OnLoadCasesChanged();
    Doc.Units.UnitIds[UNIT_LENGTH] = 4;  // m
    pqLnLoad relative;
    relative.Id = 1;
    relative.DistanceType = DISTANCE_RELATIVE;
    relative.Distance[0] = 0.25, relative.Distance[1] = 0.75;
    // Copied so that the two loads differ only in distance type and distances.
    pqLnLoad absolute = relative;
    absolute.DistanceType = DISTANCE_ABSOLUTE;
    absolute.Distance[0] = 1, absolute.Distance[1] = 4;

    struct Case {
        std::vector<pqLnLoad> loads;
        QString start, end;
    };
    const Case cases[] = {
        {{relative}, "Start (fraction of length)", "End (fraction of length)"},
        {{absolute}, "Start (m)", "End (m)"},
        {{relative, absolute}, "Start (fraction of length or m)", "End (fraction of length or m)"},
    };
    for (const Case& c : cases) {
        // Dead is the only case, so index 0 holds its loads, and each pass opens a new form over a
        // new list.
        Doc.CaseLoads[0].LineLoads = c.loads;
        QString start, end, cell;
        RunDriven(Doc, ID_LINELOADDATA, [&](fwqt::CQtDialogForm& form) {
            const int s = ColumnHeaded(form, "Loads", "Start", &start);
            // Only the heading is wanted here; a missing column leaves `end` empty and fails the
            // comparison below.
            ColumnHeaded(form, "Loads", "End", &end);
            ASSERT_GE(s, 0);
            cell = CellAt(form, "Loads", 0, s);
        });
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
        // The cell shows the stored distance unchanged: 0.25 for the relative and mixed lists, 1
        // for the absolute one.
        EXPECT_EQ(cell.toDouble(), c.loads[0].Distance[0]);
    }
}
