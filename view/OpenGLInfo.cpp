/*
 * Reads the driver's identification strings through a view's context and joins them into one text
 * for display.
 */
#include "view/OpenGLInfo.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "framework/gl/GLContext.h"

namespace {

std::string Text(const GLubyte* s)
{
    // glGetString returns null on an error, and a std::string must not be built from a null
    // pointer.
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
}

}  // namespace

bool ReadOpenGLInfo(fwgl::GLContext& context, OpenGLInfo& info)
{
    if (!context.MakeCurrent())
        return false;
    info.Vendor = Text(glGetString(GL_VENDOR));
    info.Renderer = Text(glGetString(GL_RENDERER));
    info.Version = Text(glGetString(GL_VERSION));
    info.GluVersion = Text(gluGetString(GLU_VERSION));
    // The strings are already copied into info, so nothing read here depends on the context any
    // longer.
    context.DoneCurrent();
    return true;
}

CString OpenGLInfoText(const OpenGLInfo& info)
{
    // Appended, not formatted into a fixed buffer: driver strings can be long.
    return CString("Video card vendor: ") + info.Vendor.c_str() + "\nRenderer: " + info.Renderer.c_str()
           + "\nOpenGL version: " + info.Version.c_str() + "\nGLU version: " + info.GluVersion.c_str();
}
