#include "framework/qt/QtApplication.h"

#include <QApplication>
#include <QLocale>
#include <QOpenGLContext>

#include <clocale>
#include <cstdlib>

namespace fwqt {

QSurfaceFormat GLViewSurfaceFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(8);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    return format;
}

bool CanCreateGLViews(std::string* why)
{
    static const std::string problem = [] {
        QOpenGLContext context;
        context.setFormat(GLViewSurfaceFormat());
        if (!context.create())
            return std::string("OpenGL is not available on this display.");
        if (context.isOpenGLES() || context.format().profile() == QSurfaceFormat::CoreProfile)
            return std::string("This display offers no compatibility-profile OpenGL.");
        return std::string();
    }();
    if (why)
        *why = problem;
    return problem.empty();
}

static bool EnvironmentSet(const char* name)
{
    const char* v = std::getenv(name);
    return v && *v;
}

bool HasDisplay(std::string* why)
{
    if (EnvironmentSet("QT_QPA_PLATFORM") || EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY"))
        return true;
    if (why)
        *why = "No display is available (DISPLAY is not set). Run the program under a desktop session or xvfb-run.";
    return false;
}

std::unique_ptr<QApplication> CreateApplication(int& argc, char** argv, std::string* why)
{
    if (!HasDisplay(why))
        return nullptr;
    QSurfaceFormat::setDefaultFormat(GLViewSurfaceFormat());
    // One share group: lists and textures survive a view moving to another top-level window.
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto app = std::make_unique<QApplication>(argc, argv);
    // QApplication took the C library's locale from the environment; numbers in files,
    // settings, typed commands and the mesher's input are always written with the dot.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    QApplication::setApplicationName("Trelvo");
    QApplication::setOrganizationName("Quenmark, Inc.");
    return app;
}

}  // namespace fwqt
