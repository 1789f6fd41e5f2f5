// Concrete design in the real program on the example frame: "rcbeam" and "rccol" each get a new
// criterion with the form's Add Row button and assign it to the selection (every member, then the
// columns), F10 solves, "rcrun" designs, "rcbeamresult" shows each design value under the
// heading that names it (in the heading's unit), and "pmx+" shows the first column section's
// interaction diagram.
// Screenshots of the criteria form, the beam results and the diagram.

#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include "app/CommandBar.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/FrameWnd.h"
#include "framework/core/View.h"
#include "framework/qt/DialogFormWidget.h"
#include "framework/qt/QtDialogHost.h"
#include "libs/zelTools/pqUnitTables.h"
#include "tests/support/ProgramWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

QPushButton* ButtonLabelled(QWidget& form, const QString& text)
{
    for (QPushButton* b : form.findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

TEST(ConcreteDesignGui, CriteriaAddedAndAssignedWithKeysThenDesignedAndTheDiagramShown)
{
    trelvo::test::ProgramWindow program {"concrete-design-gui"};
    const auto model = program.CopyExample("frame3d.trv");

    ASSERT_TRUE(program.Open(model));
    guitest::GuiSession& session = program.Session();
    CMainDoc* doc = program.Doc();
    ASSERT_TRUE(doc->BeamRcCriteria.empty());
    ASSERT_TRUE(doc->ColumnRcCriteria.empty());
    // The example's column section is drawn 12 x 12 dimension units, too small for any bars.
    doc->Sections[0].Width = doc->Sections[0].Depth = 400;
    doc->Sections[1].Width = 300, doc->Sections[1].Depth = 600;  // the beams, likewise
    auto* edit = qobject_cast<QLineEdit*>(session.FindControl(ID_COMMANDBAR, IDC_COMMAND_EDIT));
    ASSERT_NE(edit, nullptr);
    auto type = [&](const char* keyword, int wait) {
        ASSERT_TRUE(program.ActivateModel(false));
        edit->setFocus();
        session.Process(50);
        session.Type(keyword, edit);
        session.PressKey(Qt::Key_Return, 0, edit);
        session.Process(wait);
    };
    type("selectall", 300);

    // Each criteria form: Add Row, the assign check ticked with the space bar, Return is OK.
    fwqt::CQtDialogHost host;
    int rowsAdded = 0;
    std::string shot;
    host.SetBeforeModal([&](QWidget& w) {
        auto* form = qobject_cast<fwqt::CQtDialogForm*>(&w);
        if (!form)
            return;
        QTimer::singleShot(0, form, [&, form] {
            QTableView* table = form->TableEditor("Criteria");
            QPushButton* add = ButtonLabelled(*form, QStringLiteral("Add Row"));
            auto* assign = qobject_cast<QCheckBox*>(form->FieldEditor("AssignToSelection"));
            if (!table || !add || !assign) {
                form->done(QDialog::Rejected);
                return;
            }
            const int before = table->model()->rowCount();
            add->setFocus();
            QTest::keyClick(add, Qt::Key_Space);
            QApplication::processEvents();
            rowsAdded += table->model()->rowCount() - before;
            assign->setFocus();
            QTest::keyClick(assign, Qt::Key_Space);
            QApplication::processEvents();
            if (!shot.empty())
                form->grab().save(QString::fromStdString(guitest::OutputFolder() + "/" + shot));
            form->accept();
            if (form->isVisible())
                form->reject();
        });
        QTimer::singleShot(guitest::DefaultWaitMs * 2, form, [form] { form->done(QDialog::Rejected); });
    });
    {
        ScopedDialogHost use(host);
        shot = "concrete-beam-criteria.png";
        type("rcbeam", 500);
        shot.clear();
        // The column criteria go to the vertical members only (assigning makes a member a column).
        for (pqBm& m : doc->Beams)
            m.Flags = m.Sect == 1 ? (m.Flags | RECORD_SELECTED) : (m.Flags & ~RECORD_SELECTED);
        type("rccol", 500);
    }
    EXPECT_EQ(rowsAdded, 2);
    ASSERT_EQ(doc->BeamRcCriteria.size(), 1u);
    ASSERT_EQ(doc->ColumnRcCriteria.size(), 1u);

    session.PressKey(Qt::Key_F10);
    session.Process(800);
    ASSERT_TRUE(guitest::WaitFor([&] { return doc->HasStaticSolution(); }));
    type("rcrun", 500);
    // The run works on its own thread; its results arrive when it ends.
    for (int i = 0; i < 200 && doc->ColumnRcResults.empty(); ++i)
        session.Process(100);
    ASSERT_FALSE(doc->BeamRcResults.empty()) << "the beams were designed";
    ASSERT_FALSE(doc->ColumnRcResults.empty()) << "the columns were designed";
    ASSERT_FALSE(doc->ConcreteSections.empty());
    ASSERT_FALSE(doc->PMSections.empty());

    // RC Beam Results as the window shows them: the first member's stations, row by row, with
    // Mu+ under "Mu+" in the moment unit and the bottom steel under "As Bottom" in the
    // reinforcement area unit (the design keeps it in the dimension unit squared: mm^2 here).
    QStringList headings;
    std::vector<std::pair<double, double>> shown;  // Mu+, As bottom of the first member's rows
    fwqt::CQtDialogHost tableHost;
    tableHost.SetBeforeModal([&](QWidget& w) {
        auto* form = qobject_cast<fwqt::CQtDialogForm*>(&w);
        if (!form)
            return;
        QTimer::singleShot(200, form, [&, form] {
            QTableView* view = form->TableEditor("Results");
            QAbstractItemModel* m = view ? view->model() : nullptr;
            const size_t stations = doc->BeamRcResults[0].Stations.size();
            if (m) {
                for (int c = 0; c < m->columnCount(); ++c)
                    headings << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
                auto column = [&](const QString& name) {
                    for (int c = 0; c < headings.size(); ++c)
                        if (headings[c].startsWith(name + " ("))
                            return c;
                    return -1;
                };
                const int mu = column("Mu+"), as = column("As Bottom");
                for (int r = 0; mu >= 0 && as >= 0 && r < static_cast<int>(stations) && r < m->rowCount(); ++r)
                    shown.emplace_back(m->data(m->index(r, mu)).toDouble(), m->data(m->index(r, as)).toDouble());
            }
            form->resize(1000, 500);
            QApplication::processEvents();
            form->grab().save(QString::fromStdString(guitest::OutputFolder() + "/concrete-beam-results.png"));
            form->done(QDialog::Rejected);
        });
        QTimer::singleShot(10000, form, [form] { form->done(QDialog::Rejected); });
    });
    {
        ScopedDialogHost use(tableHost);
        type("rcbeamresult", 500);
    }
    const pqUnit& u = doc->Units;
    EXPECT_TRUE(headings.contains(QString("Mu+ (%1)").arg(UnitNameTable[u.UnitIds[UNIT_MOMENT]])))
        << headings.join(" | ").toStdString();
    EXPECT_TRUE(headings.contains(QString("As Bottom (%1)").arg(UnitNameTable[u.UnitIds[UNIT_REINFORCEMENT_AREA]])));
    const pqBmRcResult& first = doc->BeamRcResults[0];
    ASSERT_FALSE(first.Stations.empty()) << "the first beam was designed";
    ASSERT_EQ(shown.size(), first.Stations.size());
    const double dimension = UnitConversionFactors[u.UnitIds[UNIT_DIMENSION]];
    const double toArea = dimension * dimension / UnitConversionFactors[u.UnitIds[UNIT_REINFORCEMENT_AREA]];
    for (size_t k = 0; k < shown.size(); ++k) {
        const double mu = first.Stations[k].Values[2], as = first.Stations[k].Values[4] * toArea;
        EXPECT_NEAR(shown[k].first, mu, 1e-3 * std::fabs(mu) + 1e-9) << "station " << k;
        EXPECT_NEAR(shown[k].second, as, 1e-3 * std::fabs(as) + 1e-9) << "station " << k;
    }

    // The diagram: shown in the real form, its picture kept.
    bool diagramShown = false;
    fwqt::CQtDialogHost diagramHost;
    diagramHost.SetBeforeModal([&](QWidget& w) {
        diagramShown = w.windowTitle().contains(QStringLiteral("P-Mx (+)"));
        QTimer::singleShot(300, &w, [&w] {
            w.grab().save(QString::fromStdString(guitest::OutputFolder() + "/concrete-pmx-plus.png"));
            if (auto* dialog = qobject_cast<QDialog*>(&w))
                dialog->reject();
        });
    });
    {
        ScopedDialogHost use(diagramHost);
        type("pmx+", 800);
    }
    EXPECT_TRUE(diagramShown);
    EXPECT_TRUE(std::filesystem::exists(guitest::OutputFolder() + "/concrete-pmx-plus.png"));
}

}  // namespace
