/*
 * Replays one compiled display list in OpenGL feedback mode and turns the returned floats into
 * points, lines and polygons that tests can compare in model coordinates. Feedback makes the
 * view's context current, calls the list under its own viewport and matrices, and parses the
 * buffer once the context is released. It compiles nothing, so the list must be built beforehand.
 * PrintLog works apart from it, swapping the font recorder for as long as it lives.
 */
#pragma once
// One display list read back in GL feedback mode on a 200 x 200 viewport showing model x and y
// from -10 to 10 (z from -10 to 10 as depth), with the texts the font kit printed meanwhile.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <vector>

#include "libs/zelShared/pqFont.h"
#include "view/MainView.h"

namespace viewtest {

struct FbVertex {
    double x, y, z;  // model coordinates
    double rgba[4];
};

struct FbPrimitive {
    GLenum Kind;  // GL_POINT_TOKEN, GL_LINE_TOKEN or GL_POLYGON_TOKEN
    std::vector<FbVertex> Vertices;
};

inline std::vector<FbPrimitive> Feedback(CMainView* view, int slot)
{
    auto* peer = view->GetGLPeer();
    EXPECT_TRUE(peer->MakeCurrent());
    std::vector<GLfloat> buffer(1 << 20);
    // The buffer must be set before feedback mode is entered. GL_3D_COLOR writes seven floats a
    // vertex: x, y, z and RGBA.
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    glPushAttrib(GL_VIEWPORT_BIT | GL_ENABLE_BIT);
    glViewport(0, 0, 200, 200);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-10, 10, -10, 10, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glCallList(view->ListName(slot));
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
    // Returns the number of floats written, or a negative value on overflow, in which case the
    // parsing loop does not run.
    const GLint size = glRenderMode(GL_RENDER);
    peer->DoneCurrent();
    EXPECT_GE(size, 0) << "feedback buffer too small";
    std::vector<FbPrimitive> out;
    auto vertex = [&](int& i) {
        // Ten pixels make one unit: window x 150 is model 5. Depth 0 is the near plane at z = 10,
        // hence the reversed sign.
        FbVertex v {buffer[i] / 10.0 - 10, buffer[i + 1] / 10.0 - 10, 10 - 20.0 * buffer[i + 2], {}};
        for (int k = 0; k < 4; ++k)
            v.rgba[k] = buffer[i + 3 + k];
        i += 7;
        return v;
    };
    for (int i = 0; i < size;) {
        const GLenum token = static_cast<GLenum>(buffer[i++]);
        if (token == GL_POINT_TOKEN) {
            out.push_back({GL_POINT_TOKEN, {vertex(i)}});
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            FbPrimitive p {GL_LINE_TOKEN, {}};
            p.Vertices.push_back(vertex(i));
            p.Vertices.push_back(vertex(i));
            out.push_back(p);
        } else if (token == GL_POLYGON_TOKEN) {
            const int n = static_cast<int>(buffer[i++]);
            FbPrimitive p {GL_POLYGON_TOKEN, {}};
            for (int k = 0; k < n; ++k)
                p.Vertices.push_back(vertex(i));
            out.push_back(p);
        } else if (token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN || token == GL_COPY_PIXEL_TOKEN) {
            vertex(i);
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            ++i;
        } else {
            // The length of an unknown token is not known either, so the rest cannot be parsed.
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
    }
    return out;
}

inline std::size_t Count(const std::vector<FbPrimitive>& prims, GLenum kind)
{
    std::size_t n = 0;
    for (const FbPrimitive& p : prims)
        n += p.Kind == kind;
    return n;
}

// The texts printed while it lives.
class PrintLog {
public:
    PrintLog()
    {
        // The callback holds this object's address, so the log must stay where it was constructed.
        Old = SetFontPrintRecorder([this](const pqFontPrintRecord& r) { Records.push_back(r); });
    }
    ~PrintLog() { SetFontPrintRecorder(Old); }
    std::vector<pqFontPrintRecord> Records;

private:
    pqFontPrintRecorder Old;
};

}  // namespace viewtest
