// The real program on a plate whose Shell4s face up and down, with a node above it: all
// selected, local axes shown, Align Local z-Axes typed, the form's Pick button by key, a real
// click on the node above; the form opens again with that node's point and Enter turns every
// local z up. Ctrl+Z brings the mix back. Screenshots before and after.

#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include "app/CommandBar.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/FrameWnd.h"
#include "framework/qt/DialogFormWidget.h"
#include "framework/qt/QtDialogHost.h"
#include "framework/qt/QtWindowBackend.h"
#include "libs/zelTools/pqRecordLookups.h"
#include "tests/support/ProgramWindow.h"
#include "libs/zelFEM/StructBuilder.h"
#include "view/MainView.h"

#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Nodes 1 to 9 on a 2 m grid in z = 0, node 10 at (2, 2, 5) above the middle; Shell4s 1 and 4
// run anticlockwise seen from above (z up), 2 and 3 clockwise (z down).
void WritePlate(const std::filesystem::path& path)
{
    CMainDoc doc;
    doc.DeleteContents();
    StructBuilder b(doc);
    int id = 1;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            b.Node(id++, 2.0 * i, 2.0 * j, 0);
    b.Node(10, 2, 2, 5);
    doc.Materials.clear();
    b.Material(1, 200e6, 78.5).Poisson = 0.3;
    pqThick t;
    t.Id = 1;
    t.fThick = 200;
    doc.Thicknesses = {t};
    const int up[4][4] = {{1, 2, 5, 4}, {2, 3, 6, 5}, {4, 5, 8, 7}, {5, 6, 9, 8}};
    for (int k = 0; k < 4; ++k) {
        pqShell4 s;
        s.Id = k + 1;
        for (int n = 0; n < 4; ++n)
            s.Nodes[n] = up[k][n];
        doc.Shell4s.push_back(s);
    }
    // 2 and 3 given clockwise.
    for (int k : {1, 2})
        std::reverse(std::begin(doc.Shell4s[k].Nodes), std::end(doc.Shell4s[k].Nodes));
    std::ofstream out(path);
    doc.WriteModelFile(out);
}

// Local z of each Shell4 from its first three corners: +1 up, -1 down.
std::vector<int> Facing(const CMainDoc& doc)
{
    std::vector<int> out;
    for (const pqShell4& s : doc.Shell4s) {
        pqNd c[4];
        FindShell4Nodes(c, doc.Nodes, s);
        const double ax = c[1].x - c[0].x, ay = c[1].y - c[0].y, bx = c[3].x - c[0].x, by = c[3].y - c[0].y;
        out.push_back(ax * by - ay * bx > 0 ? 1 : -1);
    }
    return out;
}

std::string ModelText(CMainDoc& doc)
{
    std::ostringstream out;
    doc.WriteModelFile(out);
    return out.str();
}

TEST(AlignShellAxesGui, PickTheNodeAboveAndEveryShellFacesIt)
{
    trelvo::test::ProgramWindow program {"align-z-gui"};
    const auto model = program.Box().Root() / "plate.trv";
    WritePlate(model);

    ASSERT_TRUE(program.Open(model));
    guitest::GuiSession& session = program.Session();
    CMainDoc* doc = program.Doc();
    auto* view = dynamic_cast<CMainView*>(session.Frame()->MDIGetActive()->GetActiveView());
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(Facing(*doc), (std::vector<int> {1, -1, -1, 1}));
    auto* edit = qobject_cast<QLineEdit*>(session.FindControl(ID_COMMANDBAR, IDC_COMMAND_EDIT));
    ASSERT_NE(edit, nullptr);
    auto typeLine = [&](const char* text) {
        edit->setFocus();
        session.Type(text, edit);
        session.PressKey(Qt::Key_Return, 0, edit);
        session.Process(300);
    };

    // The real forms, driven by keys once shown.
    fwqt::CQtDialogHost forms;
    int shown = 0;
    QString pointShown[3];
    forms.SetBeforeModal([&](QWidget& w) {
        auto* form = qobject_cast<fwqt::CQtDialogForm*>(&w);
        ASSERT_NE(form, nullptr);
        const int n = ++shown;
        QTimer::singleShot(100, form, [&, form, n] {
            if (n == 1) {
                // A button's mnemonic acts in the active window only, and a late activation of
                // the main window may still take that from the form: the key is pressed while
                // the form is the active one, until it closes.
                EXPECT_TRUE(guitest::WaitFor([&] {
                    if (!form->isVisible())
                        return true;
                    if (!form->isActiveWindow()) {
                        form->activateWindow();
                        return false;
                    }
                    session.PressKey(Qt::Key_P, Qt::AltModifier, form);
                    return !form->isVisible();
                }));
                return;
            }
            for (int i = 0; i < 3; ++i)
                pointShown[i] = form->FieldText(std::string("Point") + "XYZ"[i]);
            form->grab().save(QString::fromStdString(guitest::OutputFolder() + "/align-z-form.png"));
            session.PressKey(Qt::Key_Return, 0, form);
        });
        QTimer::singleShot(guitest::DefaultWaitMs * 2, form, [form] { form->done(QDialog::Rejected); });
    });
    ScopedDialogHost useForms(forms);

    QWidget* viewWidget = fwqt::CQtWindowBackend::ViewWidgetOf(view->GetViewPeer());
    ASSERT_NE(viewWidget, nullptr);
    viewWidget->setFocus();
    session.PressKey(Qt::Key_A, Qt::ControlModifier, viewWidget);
    session.Process(100);
    typeLine("iso");
    typeLine("ze");
    typeLine("as5");
    const std::string mixed = ModelText(*doc);  // everything selected
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/align-z-before.png"));

    typeLine("alignz");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(view->MouseMode, 31);
    EXPECT_EQ(ModelText(*doc), mixed);

    const pqNd above = view->ProjectNodes().at(9);
    ASSERT_EQ(above.Id, 10);
    session.Click(viewWidget, QPoint(static_cast<int>(above.x), static_cast<int>(above.y)));
    session.Process(300);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(pointShown[0].toDouble(), 2.0);
    EXPECT_EQ(pointShown[1].toDouble(), 2.0);
    EXPECT_EQ(pointShown[2].toDouble(), 5.0);
    EXPECT_EQ(Facing(*doc), (std::vector<int> {1, 1, 1, 1}));
    EXPECT_EQ(view->MouseMode, 5);
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/align-z-after.png"));

    session.PressKey(Qt::Key_Z, Qt::ControlModifier, viewWidget);
    session.Process(300);
    EXPECT_EQ(Facing(*doc), (std::vector<int> {1, -1, -1, 1}));
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/align-z-undone.png"));
}

}  // namespace
