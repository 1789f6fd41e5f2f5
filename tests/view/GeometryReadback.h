#pragma once
// Reading a view's compiled list back: as GL feedback (primitives with window positions and
// colours) and as pixels, both through an orthographic camera of 10 pixels per model unit
// over a 150 x 150 viewport centred on the origin (x -7.5 .. 7.5, y the same).
#include <GL/gl.h>

#include <cmath>
#include <vector>

#include "tests/view/ViewFixture.h"

namespace viewtest {

struct FbPoint {
    double x, y;  // model units (the camera's x and y)
    float r, g, b, a;
};

struct FbPrimitive {
    GLenum kind;  // GL_POINT_TOKEN, GL_LINE_TOKEN or GL_POLYGON_TOKEN
    std::vector<FbPoint> points;
};

// 'rotate' turns the model before the camera: degrees about x, then about y.
inline void SetReadbackCamera(double rotX = 0, double rotY = 0)
{
    glViewport(0, 0, 150, 150);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-7.5, 7.5, -7.5, 7.5, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotated(rotX, 1, 0, 0);
    glRotated(rotY, 0, 1, 0);
}

inline std::vector<FbPrimitive> ReadFeedback(CMainView* view, int slot, double rotX = 0, double rotY = 0,
                                             bool cull = false)
{
    auto* peer = view->GetGLPeer();
    EXPECT_TRUE(peer->MakeCurrent());
    std::vector<GLfloat> buffer(1 << 22);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    if (cull) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
    SetReadbackCamera(rotX, rotY);
    glCallList(view->ListName(slot));
    glPopAttrib();
    const GLint size = glRenderMode(GL_RENDER);
    peer->DoneCurrent();
    std::vector<FbPrimitive> out;
    auto vertex = [&](int& i, FbPrimitive& p) {
        p.points.push_back({buffer[i] / 10.0 - 7.5, buffer[i + 1] / 10.0 - 7.5, buffer[i + 3], buffer[i + 4],
                            buffer[i + 5], buffer[i + 6]});
        i += 7;
    };
    EXPECT_GE(size, 0) << "feedback buffer overflow";
    for (int i = 0; i < size;) {
        const GLenum token = static_cast<GLenum>(buffer[i++]);
        FbPrimitive p;
        if (token == GL_POINT_TOKEN) {
            p.kind = GL_POINT_TOKEN;
            vertex(i, p);
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            p.kind = GL_LINE_TOKEN;
            vertex(i, p);
            vertex(i, p);
        } else if (token == GL_POLYGON_TOKEN) {
            p.kind = GL_POLYGON_TOKEN;
            const int n = static_cast<int>(buffer[i++]);
            for (int k = 0; k < n; ++k)
                vertex(i, p);
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            ++i;
            continue;
        } else {
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
        out.push_back(std::move(p));
    }
    return out;
}

inline std::vector<FbPrimitive> OfKind(const std::vector<FbPrimitive>& all, GLenum kind)
{
    std::vector<FbPrimitive> out;
    for (const auto& p : all)
        if (p.kind == kind)
            out.push_back(p);
    return out;
}

struct Extent {
    double x0 = 1e30, x1 = -1e30, y0 = 1e30, y1 = -1e30;
    bool Empty() const { return x1 < x0; }
};

inline Extent ExtentOf(const std::vector<FbPrimitive>& prims)
{
    Extent e;
    for (const auto& p : prims)
        for (const auto& v : p.points) {
            e.x0 = std::min(e.x0, v.x);
            e.x1 = std::max(e.x1, v.x);
            e.y0 = std::min(e.y0, v.y);
            e.y1 = std::max(e.y1, v.y);
        }
    return e;
}

// The list drawn on black with depth test and lighting as the paint cycle leaves them, read
// back as 150 x 150 pixels (row 0 at the bottom), 0x00BBGGRR.
inline std::vector<uint32_t> ReadPixels(CMainView* view, int slot, double rotX = 0, double rotY = 0)
{
    auto* peer = view->GetGLPeer();
    EXPECT_TRUE(peer->MakeCurrent());
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_BLEND);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_POINT_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SetReadbackCamera(rotX, rotY);
    glCallList(view->ListName(slot));
    glFinish();
    std::vector<uint32_t> pixels(150 * 150);
    glReadPixels(0, 0, 150, 150, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPopAttrib();
    peer->DoneCurrent();
    for (uint32_t& p : pixels)
        p &= 0xFFFFFF;
    return pixels;
}

// Pixel at model point (x, y).
inline uint32_t PixelAt(const std::vector<uint32_t>& pixels, double x, double y)
{
    const int px = static_cast<int>(std::floor((x + 7.5) * 10)), py = static_cast<int>(std::floor((y + 7.5) * 10));
    return pixels[static_cast<std::size_t>(py) * 150 + px];
}

// Width and height in pixels of the non-black pixels' bounding box.
inline std::pair<int, int> LitBox(const std::vector<uint32_t>& pixels)
{
    int x0 = 150, x1 = -1, y0 = 150, y1 = -1;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 150; ++x)
            if (pixels[static_cast<std::size_t>(y) * 150 + x]) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    return {x1 < 0 ? 0 : x1 - x0 + 1, y1 < 0 ? 0 : y1 - y0 + 1};
}

}  // namespace viewtest
