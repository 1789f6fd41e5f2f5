// Units & Precisions in the real program on the example frame: typed at the command line, the
// units chosen with keys in the form, the model saved; Ctrl+Z then gives the file back as it
// was. The form is kept as a screenshot.

#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include "app/CommandBar.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/FrameWnd.h"
#include "framework/qt/DialogFormWidget.h"
#include "framework/qt/QtDialogHost.h"
#include "tests/support/ProgramWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(UnitsGui, KeysChooseFeetAndKipsAndCtrlZGivesTheFileBack)
{
    trelvo::test::ProgramWindow program {"units-gui"};
    const auto model = program.CopyExample("frame3d.trv");

    ASSERT_TRUE(program.Open(model));
    guitest::GuiSession& session = program.Session();
    CMainDoc* doc = program.Doc();
    ASSERT_EQ(doc->Units.UnitIds[UNIT_LENGTH], 4);  // m
    ASSERT_EQ(doc->Units.UnitIds[UNIT_FORCE], 18);  // kN
    const double x = doc->Nodes[1].x;
    ASSERT_NE(x, 0.0);
    auto* edit = qobject_cast<QLineEdit*>(session.FindControl(ID_COMMANDBAR, IDC_COMMAND_EDIT));
    ASSERT_NE(edit, nullptr);
    auto save = [&] {
        session.PressKey(Qt::Key_S, Qt::ControlModifier);
        session.Process(200);
        EXPECT_FALSE(doc->IsModified());
        return FileText(model);
    };
    const std::string opened = save();

    // The form driven by keys only: each unit's list gets the focus and the unit's first
    // letters, Return is the form's OK.
    fwqt::CQtDialogHost host;
    bool shown = false;
    host.SetBeforeModal([&](QWidget& w) {
        auto* form = qobject_cast<fwqt::CQtDialogForm*>(&w);
        if (!form)
            return;
        shown = true;
        QTimer::singleShot(0, form, [&session, form] {
            auto* length = qobject_cast<QComboBox*>(form->FieldEditor("Unit0"));
            auto* force = qobject_cast<QComboBox*>(form->FieldEditor("Unit2"));
            ASSERT_TRUE(length && force);
            length->setFocus();
            session.Type("ft", length);
            force->setFocus();
            session.Type("kip", force);
            session.Process(50);
            form->grab().save(QString::fromStdString(guitest::OutputFolder() + "/units-form.png"));
            session.PressKey(Qt::Key_Return, 0, force);
        });
        QTimer::singleShot(guitest::DefaultWaitMs * 2, form, [form] { form->done(QDialog::Rejected); });
    });
    {
        ScopedDialogHost scoped(host);
        edit->setFocus();
        session.Process(50);
        session.Type("un", edit);
        session.PressKey(Qt::Key_Return, 0, edit);
        session.Process(300);
    }
    ASSERT_TRUE(shown);
    EXPECT_EQ(doc->Units.UnitIds[UNIT_LENGTH], 1);   // ft
    EXPECT_EQ(doc->Units.UnitIds[UNIT_FORCE], 16);   // kip
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/units-converted.png"));

    // The file written now holds the new units and the converted coordinates.
    const std::string converted = save();
    ASSERT_NE(converted, opened);
    {
        CMainDoc reread;
        std::istringstream in(converted);
        ASSERT_TRUE(reread.ReadModelFile(in));
        EXPECT_EQ(reread.Units.UnitIds[UNIT_LENGTH], 1);
        EXPECT_EQ(reread.Units.UnitIds[UNIT_FORCE], 16);
        EXPECT_NEAR(reread.Nodes[1].x, x / 0.3048, 1e-6 * std::abs(x));
    }

    session.PressKey(Qt::Key_Z, Qt::ControlModifier, edit);
    session.Process(300);
    EXPECT_EQ(doc->Units.UnitIds[UNIT_LENGTH], 4);
    EXPECT_EQ(save(), opened);
}

}  // namespace
