#pragma once
// Start-up of the Qt GUI: the GL format every view needs is made the default before the
// QApplication exists, so that shared and widget contexts all agree.

#include <QSurfaceFormat>

#include <memory>
#include <string>

class QApplication;

namespace fwqt {

// Compatibility profile (legacy GL and display lists), 24-bit depth, double-buffered RGBA.
QSurfaceFormat GLViewSurfaceFormat();

// True when this display gives the compatibility-profile OpenGL that views draw with (checked
// once, with a throw-away context); otherwise false with the reason.
bool CanCreateGLViews(std::string* why = nullptr);

// True when Qt can reach a display (or a platform such as "offscreen" was chosen). Without
// one Qt aborts, so callers check first and say why.
bool HasDisplay(std::string* why = nullptr);

// Sets the default GL format and application attributes, then creates the QApplication; the
// numeric locale (the C library's and Qt's default) is "C" from then on, whatever the
// environment says.
// Returns null (with the reason in *why) when there is no display.
std::unique_ptr<QApplication> CreateApplication(int& argc, char** argv, std::string* why = nullptr);

}  // namespace fwqt
