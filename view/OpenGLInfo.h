#pragma once
// The identification of the OpenGL driver that draws a view, as Help > OpenGL Information
// shows it.
#include <string>

#include "framework/core/CString.h"

namespace fwgl {
class GLContext;
}

struct OpenGLInfo {
    std::string Vendor;
    std::string Renderer;
    std::string Version;
    std::string GluVersion;
};

// Reads the strings through 'context', made current for it and released after; false (info
// untouched) when the context cannot be made current. A string the driver does not give
// reads as empty.
bool ReadOpenGLInfo(fwgl::GLContext& context, OpenGLInfo& info);

// "Video card vendor: ...\nRenderer: ...\nOpenGL version: ...\nGLU version: ...", whole.
CString OpenGLInfoText(const OpenGLInfo& info);
