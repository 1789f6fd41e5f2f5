#include "tests/support/GuiTestMain.h"

#include "framework/qt/QtApplication.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

namespace guitest {

namespace {
int argc = 1;
char arg0[] = "framework_gui_tests";
char* argv[] = {arg0, nullptr};
// Kept to the end of the process, like the program's own: destroying it unloads the GL
// driver, whose few lifetime allocations would then be reported without a name.
QApplication* app = nullptr;

// A test must never wait for a user: a modal window that stays up this long is closed and
// the test fails. Long enough for a test's own waits on a busy machine.
constexpr int ModalLimitMs = 2 * DefaultWaitMs;

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        std::string why;
        app = fwqt::CreateApplication(argc, argv, &why).release();
        ASSERT_TRUE(app) << why;
        auto* watchdog = new QTimer(app);
        watchdog->setInterval(250);
        QObject::connect(watchdog, &QTimer::timeout, [] {
            static QPointer<QWidget> seen;
            static QElapsedTimer since;
            QWidget* modal = QApplication::activeModalWidget();
            if (modal != seen) {
                seen = modal;
                since.start();
                return;
            }
            if (modal && since.elapsed() > ModalLimitMs) {
                ADD_FAILURE() << "a modal window waited for a user: " << modal->metaObject()->className();
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
                since.start();
            }
        });
        watchdog->start();
    }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new QtEnvironment);
}  // namespace

QApplication& App()
{
    return *app;
}

void ProcessEvents(int milliseconds)
{
    // A real loop, as the program runs: it goes idle (toolbar updates) and deletes what
    // was scheduled for deletion.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (done())
            return true;
        if (clock.elapsed() >= timeoutMs)
            return false;
        ProcessEvents(10);
    }
}

}  // namespace guitest
