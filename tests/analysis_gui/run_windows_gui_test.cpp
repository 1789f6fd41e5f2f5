// The solver message window and the progress window stay alive while a run holds the GUI
// thread: lines and progress show as they come, and the windows repaint about ten times a second.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include <QApplication>
#include <QListView>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QtTest/QTest>

#include "../analysis/analysis_fixture.h"
#include "analysis/ProgressWindow.h"
#include "analysis/SolverWindow.h"
#include "framework/qt/DialogFormWidget.h"
#include "framework/qt/QtApplication.h"
#include "framework/qt/QtDialogHost.h"
#include "framework/qt/QtLongJobPump.h"
#include "tests/support/GuiTestMain.h"

namespace {

int argc = 1;
char arg0[] = "analysis_gui_tests";
char* argv[] = {arg0, nullptr};

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        std::string why;
        App = fwqt::CreateApplication(argc, argv, &why).release();
        ASSERT_TRUE(App) << why;
    }
    QApplication* App = nullptr;
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

class PaintCounter : public QObject {
public:
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

// The title each window of the program bore as it was shown.
class ShownTitles : public QObject {
public:
    std::map<std::string, std::string> Titles;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow())
                Titles[w->objectName().toStdString()] = w->windowTitle().toStdString();
        return false;
    }
};

fwqt::CQtDialogForm* FormOf(const char* dialogClass)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<fwqt::CQtDialogForm*>(w); form && form->objectName() == dialogClass)
            return form;
    }
    return nullptr;
}

TEST(RunWindows, SolverWindowShowsItsLinesWhileAThreeSecondJobRuns)
{
    RunFolder folder;
    fwqt::CQtDialogHost host;
    ScopedDialogHost use(host);
    fwqt::CQtLongJobPump pump;
    TestDoc doc;
    doc.AnalysisOptions.SolverType = SOLVER_SPARSE_64;
    ShownTitles shown;
    qApp->installEventFilter(&shown);
    StartSolverWindow(&doc);
    // Mapped with its name: never for a moment under the program's (a window a person or a
    // script looks for among the boxes a run raises).
    EXPECT_EQ(shown.Titles["CSolverDlg"], "Solver");
    auto progress = InstallProgressWindow(doc);

    fwqt::CQtDialogForm* solver = FormOf("CSolverDlg");
    ASSERT_NE(solver, nullptr);
    EXPECT_TRUE(solver->isVisible());
    EXPECT_EQ(solver->windowTitle(), QStringLiteral("Solver"));
    QListView* list = solver->ListEditor("Messages");
    ASSERT_NE(list, nullptr);
    PaintCounter counter;
    list->viewport()->installEventFilter(&counter);

    // The window is on the screen before the run holds the thread, however slow the server.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(solver, guitest::DefaultWaitMs));

    // The run: 150 lines on this thread with 20 ms of work each (3 s on a quiet machine, longer
    // on a busy one), progress with every tenth line; looked at after line 75.
    constexpr int Lines = 150;
    int rowsMidway = 0;
    int paintsMidway = 0;
    bool lastLineInSight = false;
    int percentShown = -1;
    for (int line = 1; line <= Lines; ++line) {
        doc.list_msg("Step " + std::to_string(line), "solved");
        if (line % 10 == 0)
            doc.ProgressCallback(line * 100 / Lines, "Load case " + std::to_string(line / 10));
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
        while (std::chrono::steady_clock::now() < until) {
        }
        if (line == Lines / 2) {
            rowsMidway = list->model()->rowCount();
            paintsMidway = counter.Paints;
            const QModelIndex last = list->model()->index(rowsMidway - 1, 0);
            lastLineInSight = list->viewport()->rect().intersects(list->visualRect(last));
            if (fwqt::CQtDialogForm* bar = FormOf("CProgressDlg")) {
                if (auto* p = bar->findChild<QProgressBar*>())
                    percentShown = p->value();
            }
            const char* dir = std::getenv("TRELVO_SCREENSHOT_DIR");
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                QString::fromStdString((std::filesystem::path(dir ? dir : ".") / "solver_window_running.png").string()));
        }
    }
    EXPECT_EQ(rowsMidway, Lines / 2) << "every line so far is a row";
    EXPECT_GE(paintsMidway, 5) << "the window painted while the run held the thread";
    EXPECT_TRUE(lastLineInSight) << "the list follows the newest line";
    EXPECT_GE(percentShown, 30);
    EXPECT_LE(percentShown, 60);
    qApp->removeEventFilter(&shown);
    EXPECT_EQ(shown.Titles["CProgressDlg"], "Progress");

    QuitProgressWindow(*progress);
    StopSolverWindow(&doc);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FormOf("CSolverDlg"), nullptr);
}

}  // namespace
