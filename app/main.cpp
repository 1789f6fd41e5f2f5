// zelTrelvo: hands the application object to the GUI's event loop.

#include "app/MainApp.h"
#include "framework/qt/QtAppRunner.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    CMainApp app;
    // A batch run shows no window, with or without a display: it never starts the GUI.
    if (CMainApp::IsBatchCommandLine(argc, argv))
        return fwqt::RunWithoutDisplay(app, argc, argv, "A batch run cannot open windows.");
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/trelvo.svg")));
    return fwqt::RunApplication(app, argc, argv);
}
