// The real program on the concrete slab example: F8 twice draws the Shell4s rendered and then as solids
// of their thickness; "an2" typed at the command bar labels the nodes with their numbers.
#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <string>

#include "app/CommandBar.h"
#include "app/MainApp.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/qt/DialogFormWidget.h"
#include "framework/qt/QtDialogHost.h"
#include "libs/zelTrelvoDlgs/CShearMomentDlg.h"
#include "tests/support/Sandbox.h"
#include "view/ColorItems.h"
#include "view/MainView.h"

namespace {

// Compares grabbed images of one model as its drawing changes, by counting pixels that differ from
// the background or have exactly a given colour. Colours of the document's table are first brought
// into the byte order of the image so that the two can be compared. The first test goes through
// its states in order, lines, rendered, solid, labelled, and each check relies on the settings the
// step before left. The second needs no model: it runs one dialog on a real form and watches its
// callback.
std::uint32_t Rgb(COLORREF c)
{
    // A COLORREF has red in its lowest byte, the masked pixel in its highest of three: RGB(255,
    // 128, 0) is 0x0080FF and becomes 0xFF8000.
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Pixels that differ from 'background'.
int Drawn(const fwgl::GLImage& image, std::uint32_t background)
{
    int n = 0;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            n += (image.Pixel(x, y) & 0xFFFFFF) != background;
    return n;
}

// Counts exact matches only, so a label's edge pixels blended with what lies behind them are left
// out.
int PixelsOf(const fwgl::GLImage& image, std::uint32_t rgb)
{
    int n = 0;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            n += (image.Pixel(x, y) & 0xFFFFFF) == rgb;
    return n;
}

TEST(RenderToggleGui, F8TwiceGivesShellsTheirThicknessAndAn2LabelsTheNodes)
{
    trelvo::test::Sandbox sandbox {"render-toggle-gui", trelvo::test::Sandbox::SettingsAndData};
    CMainApp app;
    guitest::GuiSession session(app, {"/nologo", std::string(TRELVO_SOURCE_DIR) + "/examples/slab_rc.trv"});
    ASSERT_TRUE(session.Started());
    session.Activate();
    session.Process(500);
    const std::vector<CMainView*> views = AllMainViews();
    // When the view is missing, the message gives the name of the first dialog recorded, as a hint
    // at what came up instead.
    ASSERT_EQ(views.size(), 1u) << (session.Dialogs().Records().empty() ? std::string()
                                                                        : session.Dialogs().Records()[0].name.str());
    CMainView* view = views[0];
    CMainDoc* doc = view->GetDocument();
    ASSERT_FALSE(doc->Shell4s.empty());
    const std::uint32_t background = Rgb(doc->ColorTable[0]);
    // A colour the rest of the drawing does not use, so that each such pixel belongs to a label;
    // the count of 0 taken before the labels are switched on confirms it.
    doc->ColorTable[COLOR_NODE_ANNOTATION] = RGB(255, 0, 255);
    // Only the shells: no grid, axes, nodes' labels or supports in the count.
    view->Settings.ShowDrawingGrid = false;
    view->Settings.ShowGlobalAxes = false;
    std::fill(std::begin(view->Settings.LabelFlags), std::end(view->Settings.LabelFlags), 0);
    // Nor the slab's load arrows, which are as many as its shells.
    std::fill(std::begin(view->Settings.LoadKindShown), std::end(view->Settings.LoadKindShown), 0);
    view->OnCmdMsg(ID_ISOMETRIC, CN_COMMAND, nullptr, nullptr);
    view->BuildDisplayLists(-1);
    session.Process(300);
    const fwgl::GLImage lines = view->GetGLPeer()->GrabImage();
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/render-toggle-lines.png"));

    // The key is meant for the model view, so the view takes the focus first. The first press
    // switches rendering on with flat shells, the second keeps it on and adds the thickness.
    view->SetFocus();
    session.Process(100);
    session.PressKey(Qt::Key_F8);
    session.Process(400);
    EXPECT_EQ(view->Settings.RenderOn, 1);
    EXPECT_EQ(view->Settings.RenderShellThickness, 0);
    const fwgl::GLImage rendered = view->GetGLPeer()->GrabImage();
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/render-toggle-rendered.png"));

    session.PressKey(Qt::Key_F8);
    session.Process(400);
    EXPECT_EQ(view->Settings.RenderOn, 1);
    EXPECT_EQ(view->Settings.RenderShellThickness, 1);
    const fwgl::GLImage thick = view->GetGLPeer()->GrabImage();
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/render-toggle-thickness.png"));

    // Areas are compared with each other and not with fixed numbers, as they depend on the
    // window's size: 3000 line pixels would ask for more than 15000 face pixels.
    const int lineArea = Drawn(lines, background), faceArea = Drawn(rendered, background),
              solidArea = Drawn(thick, background);
    EXPECT_GT(faceArea, 5 * lineArea) << "lines " << lineArea << ", faces " << faceArea;
    // The slab's sides show below its faces: a wider footprint.
    EXPECT_GT(solidArea, faceArea + 200) << "faces " << faceArea << ", solids " << solidArea;

    const std::uint32_t label = Rgb(doc->ColorTable[COLOR_NODE_ANNOTATION]);
    const int labelsBefore = PixelsOf(thick, label);
    auto* edit = qobject_cast<QLineEdit*>(session.FindControl(ID_COMMANDBAR, IDC_COMMAND_EDIT));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    session.Process(50);
    session.Type("an2", edit);
    session.PressKey(Qt::Key_Return, 0, edit);
    session.Process(400);
    // All label flags were zeroed above, so a 1 here can only come from the typed command.
    EXPECT_EQ(view->Settings.LabelFlags[0], 1);
    const fwgl::GLImage labelled = view->GetGLPeer()->GrabImage();
    EXPECT_EQ(labelsBefore, 0);
    EXPECT_GT(PixelsOf(labelled, label), 20 * 10) << "the node numbers";
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/render-toggle-node-numbers.png"));
}

TEST(RenderToggleGui, TheShearMomentDialogsApplyButtonCallsBackAndStaysOpen)
{
    guitest::App();
    std::vector<int> applied;
    // Keeps three of the values passed on Apply. The vector is empty until then, so the comparison
    // at the end also fails if the callback never ran.
    CShearMomentDlg dlg(nullptr, [&](int component, int, int, int, int slider, int, int scope) {
        applied = {component, slider, scope};
        return 1;
    });
    dlg.Scopes = {"All", "Selected", "None"};
    dlg.Components = {"Vx", "Vy", "Vz", "Mx", "My", "Mz"};
    fwqt::CQtDialogHost host;
    bool stillOpen = false;
    host.SetBeforeModal([&](QWidget& w) {
        auto* form = qobject_cast<fwqt::CQtDialogForm*>(&w);
        // A timer of 0 ms waits until the modal loop runs, when the form is up and can be worked.
        // The form is its context object, so nothing fires once the form is gone.
        QTimer::singleShot(0, form, [&, form] {
            form->SetFieldText("Component", QStringLiteral("2"));
            form->SetFieldText("SizeSlider", QStringLiteral("70"));
            QPushButton* apply = form->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Apply);
            ASSERT_NE(apply, nullptr);
            apply->click();
            // Read between the click and the reject: later the form is closed in either case.
            stillOpen = form->isVisible();
            form->reject();
        });
        // A way out if the steps above stop early, for a failed ASSERT only leaves its lambda and
        // DoModal would go on waiting.
        QTimer::singleShot(guitest::DefaultWaitMs * 2, form, [form] { form->done(QDialog::Rejected); });
    });
    ScopedDialogHost scoped(host);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(dlg.Applied);
    // Component and slider come back as typed into the form; the scope was not touched and reads
    // 0.
    EXPECT_EQ(applied, (std::vector<int> {2, 70, 0}));
}

}  // namespace
