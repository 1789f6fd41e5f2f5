#pragma once
// The result diagram lists read back: GL feedback of a list (points, lines and polygons with
// their colours, in model coordinates of the x-y plane) and the labels the font printed while
// the lists were built.
#include <cmath>
#include <string>
#include <vector>

#include "tests/view/ViewFixture.h"

namespace viewtest {

struct FbVertex {
    double x, y;
    double rgba[4];
};

// One primitive of the feedback: 1 point, 2 line ends or a polygon's vertices.
struct FbPrimitive {
    enum Kind { Point, Line, Polygon } kind;
    std::vector<FbVertex> v;
};

class DiagramFixture : public ViewFixture {
protected:
    // Feedback is read on a 2000 x 2000 viewport over model -100 .. 100 unless told otherwise.
    static constexpr double Half = 100;

    void SetUp() override
    {
        ViewFixture::SetUp();
        SetFontPrintRecorder([this](const pqFontPrintRecord& r) { Labels.push_back(r); });
    }
    void TearDown() override
    {
        SetFontPrintRecorder({});
        ViewFixture::TearDown();
    }

    // A model with a plain look and a camera on it; nodes and members come from the test.
    CMainDoc* DiagramModel()
    {
        CMainDoc* doc = NewModel();
        View = ViewOf(doc);
        PlainCamera(View);
        Grab(View);
        return doc;
    }
    static pqNd Node(int id, double x, double y = 0, double z = 0)
    {
        pqNd n;
        n.Id = id;
        n.x = x;
        n.y = y;
        n.z = z;
        return n;
    }
    static pqBm Member(int id, int n1, int n2, uint32_t flags = 0)
    {
        pqBm b;
        b.Id = id;
        b.Nodes[0] = n1;
        b.Nodes[1] = n2;
        b.Flags = flags;
        return b;
    }
    // Rebuilds 'mask' with the label record emptied first.
    void Build(int mask)
    {
        Labels.clear();
        View->BuildDisplayLists(mask);
    }

    // half: the model range -half .. half read back; tiltX: degrees the model is turned about x
    // first (-90 reads x and z of a z-up model).
    std::vector<FbPrimitive> Feedback(int slot, double half = Half, double tiltX = 0)
    {
        auto* peer = View->GetGLPeer();
        EXPECT_TRUE(peer->MakeCurrent());
        std::vector<GLfloat> buffer(1 << 20);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
        glRenderMode(GL_FEEDBACK);
        glPushAttrib(GL_VIEWPORT_BIT | GL_ENABLE_BIT);
        glDisable(GL_CULL_FACE);
        glViewport(0, 0, 2000, 2000);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-half, half, -half, half, -half, half);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotated(tiltX, 1, 0, 0);
        glCallList(View->ListName(slot));
        glPopAttrib();
        const GLint size = glRenderMode(GL_RENDER);
        peer->DoneCurrent();
        std::vector<FbPrimitive> out;
        auto vertex = [&](int& i) {
            FbVertex v {buffer[i] / 1000.0 * half - half, buffer[i + 1] / 1000.0 * half - half, {}};
            for (int c = 0; c < 4; ++c)
                v.rgba[c] = buffer[i + 3 + c];
            i += 7;
            return v;
        };
        for (int i = 0; i < size;) {
            const GLenum token = static_cast<GLenum>(buffer[i++]);
            if (token == GL_POINT_TOKEN) {
                out.push_back({FbPrimitive::Point, {vertex(i)}});
            } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                FbPrimitive p {FbPrimitive::Line, {}};
                p.v.push_back(vertex(i));
                p.v.push_back(vertex(i));
                out.push_back(p);
            } else if (token == GL_POLYGON_TOKEN) {
                const int n = static_cast<int>(buffer[i++]);
                FbPrimitive p {FbPrimitive::Polygon, {}};
                for (int k = 0; k < n; ++k)
                    p.v.push_back(vertex(i));
                out.push_back(p);
            } else if (token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN || token == GL_COPY_PIXEL_TOKEN) {
                vertex(i);  // label glyphs
            } else if (token == GL_PASS_THROUGH_TOKEN) {
                ++i;
            } else {
                ADD_FAILURE() << "unexpected feedback token " << token;
                break;
            }
        }
        return out;
    }
    static std::vector<FbPrimitive> OfKind(const std::vector<FbPrimitive>& all, FbPrimitive::Kind kind)
    {
        std::vector<FbPrimitive> out;
        for (const FbPrimitive& p : all)
            if (p.kind == kind)
                out.push_back(p);
        return out;
    }
    // The line segments of a list as one polyline's points (consecutive segments joined).
    static std::vector<FbVertex> Polyline(const std::vector<FbPrimitive>& all)
    {
        std::vector<FbVertex> out;
        for (const FbPrimitive& p : OfKind(all, FbPrimitive::Line)) {
            if (out.empty() || std::hypot(out.back().x - p.v[0].x, out.back().y - p.v[0].y) > 1e-3)
                out.push_back(p.v[0]);
            out.push_back(p.v[1]);
        }
        return out;
    }

    LoggingView* View = nullptr;
    std::vector<pqFontPrintRecord> Labels;
};

}  // namespace viewtest
