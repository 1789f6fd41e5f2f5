#pragma once
// A rendering context that its user makes current only for one paint, rebuild, capture or
// query, and releases afterwards. The Qt widget peer and the offscreen context both offer it.

#include <cstdint>
#include <string>
#include <vector>

namespace fwgl {

// Pixels read back from a framebuffer: RGBA8, rows top to bottom.
struct GLImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgba;

    bool IsEmpty() const { return Width <= 0 || Height <= 0; }
    // Pixel at (x, y) counted from the top-left corner, as 0xAARRGGBB.
    std::uint32_t Pixel(int x, int y) const;
};

class GLContext {
public:
    virtual ~GLContext() = default;
    virtual bool MakeCurrent() = 0;
    virtual void DoneCurrent() = 0;
    // The drawable's size in device pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Device pixels per logical (layout) pixel of the window the context draws into.
    virtual double DevicePixelRatio() const { return 1.0; }
};

// Makes a context current for one scope.
class GLCurrentScope {
public:
    explicit GLCurrentScope(GLContext& context) : Context(context), Current(context.MakeCurrent()) {}
    ~GLCurrentScope() { if (Current) Context.DoneCurrent(); }
    GLCurrentScope(const GLCurrentScope&) = delete;
    GLCurrentScope& operator=(const GLCurrentScope&) = delete;
    bool IsCurrent() const { return Current; }

private:
    GLContext& Context;
    bool Current;
};

// Reads the given rectangle of the currently bound read framebuffer (bottom-up in GL) into
// a top-down image. A context must be current.
GLImage ReadFramebufferImage(int x, int y, int width, int height);

// "GL_RENDERER" and "GL_VERSION" of the current context; empty when none is current.
std::string CurrentRendererString();
std::string CurrentVersionString();

}  // namespace fwgl
