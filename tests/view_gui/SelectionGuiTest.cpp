// The real program on an example model: Freeze All Except Plane typed at the command line and
// answered with keys leaves one floor drawn; Select by IDs then shows the chosen nodes in the
// selected colour.
#include "tests/support/GuiSession.h"
#include "tests/support/GuiTestMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableView>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string>

#include "app/CommandBar.h"
#include "app/MainApp.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/DialogHost.h"
#include "framework/qt/DialogFormWidget.h"
#include "framework/qt/QtDialogHost.h"
#include "libs/zelTrelvoDlgs/GroupDialogs.h"
#include "tests/support/Sandbox.h"
#include "view/MainView.h"

namespace {

// Window position of a model point from the matrices and viewport of the view's last paint,
// in image pixels (y from the top).
bool Project(const CMainView& view, double px, double py, double pz, int imageHeight, int& x, int& y)
{
    // The saved matrices are stored by columns, as OpenGL keeps them, so row r of column c is at c
    // * 4 + r. The point goes through the model view matrix first and the projection second.
    const double p[4] = {px, py, pz, 1};
    double eye[4] = {}, clip[4] = {};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            eye[r] += view.SavedModelView[c * 4 + r] * p[c];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            clip[r] += view.SavedProjection[c * 4 + r] * eye[c];
    // The division below needs a w other than 0; on false, x and y keep their old values.
    if (clip[3] == 0)
        return false;
    const int* vp = view.SavedViewport;
    // Maps -1..1 to the viewport. With a viewport of 0, 0, 800, 600 and an image 600 high, 0.5 in
    // both directions gives x = 0.75 * 800 = 600 and y = 600 - 0.75 * 600 = 150; y is turned over
    // because OpenGL counts from the bottom.
    x = static_cast<int>(vp[0] + (clip[0] / clip[3] + 1) / 2 * vp[2]);
    y = static_cast<int>(imageHeight - (vp[1] + (clip[1] / clip[3] + 1) / 2 * vp[3]));
    return true;
}

// Swaps the red and blue bytes so that a table colour can be compared with a masked pixel: RGB(10,
// 20, 30) is 0x1E140A and becomes 0x0A141E.
std::uint32_t Rgb(COLORREF c)
{
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Pixels within `radius` of (x, y) that `match` accepts.
int CountNear(const fwgl::GLImage& image, int x, int y, int radius, const std::function<bool(std::uint32_t)>& match)
{
    int n = 0;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            // The neighbourhood is a square of 2 * radius + 1 pixels a side, 9 pixels for radius
            // 1; the part of it outside the image is skipped.
            const int px = x + dx, py = y + dy;
            if (px >= 0 && py >= 0 && px < image.Width && py < image.Height)
                n += match(image.Pixel(px, py) & 0xFFFFFF);
        }
    return n;
}

// Returns a pointer into the document's own list, valid only as long as that list is not changed,
// or null for an unknown number.
const pqNd* FindNode(const CMainDoc& doc, int id)
{
    for (const pqNd& n : doc.Nodes)
        if (n.Id == id)
            return &n;
    return nullptr;
}

// Answers the next form the host shows with `answer`, as a user would once it is up.
void WhenFormShows(fwqt::CQtDialogHost& host, const std::function<void(QWidget&)>& answer)
{
    // The answer is copied into the hook and its timer, since this function returns before any
    // form opens. What the answer itself captures by reference must still live when the form comes
    // up. The second timer rejects a form that the answer left open, so that the test cannot hang
    // in the modal loop.
    host.SetBeforeModal([answer](QWidget& form) {
        QTimer::singleShot(50, &form, [answer, &form] { answer(form); });
        QTimer::singleShot(guitest::DefaultWaitMs * 2, &form, [&form] {
            if (auto* dialog = qobject_cast<QDialog*>(&form))
                dialog->done(QDialog::Rejected);
        });
    });
}

// Selects the old text first, so that the typed text replaces it instead of being added to it. A
// missing field is recorded as a failure but returns from here only; the caller goes on.
void TypeInto(QWidget& form, const char* field, const char* text)
{
    auto* edit = form.findChild<QLineEdit*>(field);
    ASSERT_NE(edit, nullptr) << field;
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

TEST(SelectionGui, FreezeAllButOneFloorThenSelectNodesByIds)
{
    trelvo::test::Sandbox sandbox {"selection-gui", trelvo::test::Sandbox::SettingsAndData};
    CMainApp app;
    guitest::GuiSession session(app, {"/nologo", std::string(TRELVO_SOURCE_DIR) + "/examples/frame3d.trv"});
    ASSERT_TRUE(session.Started());
    session.Activate();
    session.Process(500);

    const std::vector<CMainView*> views = AllMainViews();
    ASSERT_EQ(views.size(), 1u);
    CMainView* view = views[0];
    CMainDoc* doc = view->GetDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->VerticalAxis, 0) << "frame3d has Z up: its floors lie in X-Y planes";
    const std::uint32_t background = Rgb(doc->ColorTable[0]);
    auto* edit = qobject_cast<QLineEdit*>(session.FindControl(ID_COMMANDBAR, IDC_COMMAND_EDIT));
    ASSERT_NE(edit, nullptr);
    fwqt::CQtDialogHost host;
    // Installed for the rest of the test, so both typed commands show their forms through this
    // host. It is declared after the host and therefore goes before it.
    ScopedDialogHost useHost(host);

    // The X-Y plane (two steps down the plane list) at the first floor's height, OK by Enter.
    bool answered = false;
    WhenFormShows(host, [&](QWidget& form) {
        auto* plane = form.findChild<QComboBox*>("Plane");
        ASSERT_NE(plane, nullptr);
        plane->setFocus();
        QTest::keyClick(plane, Qt::Key_Down);
        QTest::keyClick(plane, Qt::Key_Down);
        TypeInto(form, "Coordinate", "3.5");
        // Set before Return, which closes the form. The check after the command then tells a form
        // that was answered from one that never came or was ended by the timeout.
        answered = true;
        QTest::keyClick(form.findChild<QLineEdit*>("Coordinate"), Qt::Key_Return);
    });
    edit->setFocus();
    session.Process(50);
    session.Type("freezeex", edit);
    session.PressKey(Qt::Key_Return, 0, edit);
    session.Process(500);
    ASSERT_TRUE(answered);
    int visible = 0;
    for (const pqNd& n : doc->Nodes) {
        // Checks both directions at once: nodes at the height are free, all others frozen. The
        // exact comparison works because 3.5 has an exact binary value.
        EXPECT_EQ(!IsRecordFrozen(n), n.z == 3.5) << "node " << n.Id;
        visible += !IsRecordFrozen(n);
    }
    EXPECT_EQ(visible, 6);

    const fwgl::GLImage frozen = view->GetGLPeer()->GrabImage();
    ASSERT_FALSE(frozen.IsEmpty());
    // Nodes 1 and 101 are the ends of the column looked at, 101 and 102 those of the beam.
    const pqNd* bottom = FindNode(*doc, 1);
    const pqNd* top = FindNode(*doc, 101);
    const pqNd* other = FindNode(*doc, 102);
    ASSERT_TRUE(bottom && top && other);
    int x = 0, y = 0;
    // The middle of the first column reads background; the middle of a floor beam does not.
    ASSERT_TRUE(Project(*view, bottom->x, bottom->y, (bottom->z + top->z) / 2, frozen.Height, x, y));
    // All nine pixels must be background, while for the beam one drawn pixel is enough, as a thin
    // line may pass beside the computed point.
    EXPECT_EQ(CountNear(frozen, x, y, 1, [&](std::uint32_t p) { return p != background; }), 0);
    ASSERT_TRUE(Project(*view, (top->x + other->x) / 2, top->y, top->z, frozen.Height, x, y));
    EXPECT_GT(CountNear(frozen, x, y, 1, [&](std::uint32_t p) { return p != background; }), 0);

    // Select by IDs: 101 to 113 step 10 takes 101, 111 and the end 113.
    answered = false;
    WhenFormShows(host, [&](QWidget& form) {
        TypeInto(form, "From", "101");
        TypeInto(form, "To", "113");
        TypeInto(form, "Step", "10");
        answered = true;
        QTest::keyClick(form.findChild<QLineEdit*>("Step"), Qt::Key_Return);
    });
    edit->setFocus();
    session.Type("seln", edit);
    session.PressKey(Qt::Key_Return, 0, edit);
    session.Process(500);
    ASSERT_TRUE(answered);
    std::vector<int> selected;
    for (const pqNd& n : doc->Nodes)
        if (IsRecordSelected(n))
            selected.push_back(n.Id);
    EXPECT_EQ(selected, (std::vector<int>{101, 111, 113}));

    // Loads share the selected colour: look at the pixels the selection turned that colour.
    const fwgl::GLImage picked = view->GetGLPeer()->GrabImage();
    // The two images are compared pixel by pixel at the same positions, which only makes sense at
    // one size.
    ASSERT_EQ(picked.Width, frozen.Width);
    const std::uint32_t chosen = Rgb(doc->ColorTable[5]);
    // Counts pixels in a 9 by 9 square that changed between the two images and are now close to
    // the selected colour. Either condition alone would not do: loads have that colour already,
    // and other things may change.
    const auto turned = [&](int cx, int cy) {
        int n = 0;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                const int px = cx + dx, py = cy + dy;
                if (px < 0 || py < 0 || px >= picked.Width || py >= picked.Height)
                    continue;
                const std::uint32_t now = picked.Pixel(px, py) & 0xFFFFFF;
                bool match = now != (frozen.Pixel(px, py) & 0xFFFFFF);
                // Takes the three colour bytes in turn and stops at the first that is off by more
                // than 40: for a chosen value of 200, 160 to 240 pass. The margin lets blended
                // edges count.
                for (int k = 0; k < 24 && match; k += 8)
                    match = std::abs(int((now >> k) & 0xFF) - int((chosen >> k) & 0xFF)) <= 40;
                n += match;
            }
        return n;
    };
    for (int id : selected) {
        const pqNd* n = FindNode(*doc, id);
        ASSERT_TRUE(Project(*view, n->x, n->y, n->z, picked.Height, x, y));
        EXPECT_GT(turned(x, y), 0) << "node " << id;
    }
    // The counter-check: 112 lies within the range 101 to 113 but is not hit by the step of 10, so
    // nothing around it may have turned.
    const pqNd* plain = FindNode(*doc, 112);
    ASSERT_TRUE(Project(*view, plain->x, plain->y, plain->z, picked.Height, x, y));
    EXPECT_EQ(turned(x, y), 0) << "node 112 is not selected";
    ASSERT_TRUE(session.SaveScreenshot(guitest::OutputFolder() + "/freeze-select.png"));
}

// The Groups form as the user sees it: one row per group with its counts; a row added with
// the form's own button is a new group of the selection.
TEST(SelectionGui, TheGroupsFormAddsAGroupOfTheSelection)
{
    guitest::App();
    IdSortedRecordVector<pqNd> nodes(3);
    for (int i = 0; i < 3; ++i)
        nodes[i].Id = i + 1;
    // Indexes 1 and 2 are the nodes numbered 2 and 3; the new group is expected to hold the
    // numbers.
    nodes[1].Flags |= RECORD_SELECTED;
    nodes[2].Flags |= RECORD_SELECTED;
    std::vector<pqNamedSelection> groups(2);
    groups[0].Name = "Slab";
    groups[0].Nodes = {1, 2, 3};
    groups[1].Name = "Core walls";
    groups[1].Nodes = {1};
    CNamedSelectionDlg dlg;
    // The dialog gets pointers to these locals, so they must outlive it; the result is read from
    // the same list of groups after OK.
    dlg.Nodes = &nodes;
    dlg.GroupList = &groups;
    fwqt::CQtDialogHost host;
    bool shown = false;
    host.SetBeforeModal([&](QWidget& w) {
        auto* form = qobject_cast<fwqt::CQtDialogForm*>(&w);
        ASSERT_NE(form, nullptr);
        QTimer::singleShot(0, form, [&, form] {
            shown = true;
            QPushButton* add = nullptr;
            // Looks the button up by its text, in any case of letters; if several contained the
            // word, the last would be taken.
            for (QPushButton* b : form->findChildren<QPushButton*>())
                if (b->text().contains("Add", Qt::CaseInsensitive))
                    add = b;
            ASSERT_NE(add, nullptr);
            add->click();
            auto* table = form->findChild<QTableView*>();
            ASSERT_NE(table, nullptr);
            // Two groups were there, so the new row has index 2; column 1 shows its number of
            // nodes, 2 for the two selected ones.
            EXPECT_EQ(table->model()->index(2, 1).data().toString(), QStringLiteral("2")) << "the selected nodes";
            form->adjustSize();
            form->grab().save(QString::fromStdString(guitest::OutputFolder() + "/groups-form.png"));
            // Pressing the real OK button makes DoModal return IDOK; the timeout below rejects
            // instead, so the check on the result tells the two apart.
            form->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        QTimer::singleShot(guitest::DefaultWaitMs * 2, form, [form] { form->done(QDialog::Rejected); });
    });
    ScopedDialogHost scoped(host);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(shown);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[2].Name, "Group 1");
    EXPECT_EQ(groups[2].Nodes, (std::vector<int32_t>{2, 3}));
}

}  // namespace
