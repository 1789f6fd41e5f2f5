// zelTrelvo: hands the application object to the GUI's event loop.

#include "app/MainApp.h"
#include "framework/qt/QtAppRunner.h"

#include <QApplication>
#include <QIcon>

#include <csignal>
#include <malloc.h>

int main(int argc, char** argv)
{
    // The solver's threads allocate as they go: their heaps are made usable in large steps,
    // since each step changes the process's memory map, which holds up every thread's first
    // touch of new memory meanwhile.
    mallopt(M_TOP_PAD, 32 << 20);
    // Under a file-size limit a write fails and says why (a batch run with its exit code),
    // instead of the signal ending the program without a word and leaving its temporaries.
    std::signal(SIGXFSZ, SIG_IGN);
    CMainApp app;
    // A batch run shows no window, with or without a display: it never starts the GUI.
    if (CMainApp::IsBatchCommandLine(argc, argv))
        return fwqt::RunWithoutDisplay(app, argc, argv, "A batch run cannot open windows.");
    CMainApp::ApplyGraphicsAcceleration();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/trelvo.svg")));
    return fwqt::RunApplication(app, argc, argv);
}
