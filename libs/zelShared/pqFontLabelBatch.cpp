/*
 * Gathers text labels as bitmaps with an anchor and a colour, and in render mode composes them in
 * main memory into one viewport-sized RGBA image that a single glDrawPixels puts on screen. Add
 * stores the labels; Draw projects their anchors, splits the rows into bands of like work, fills
 * the bands and sends only the touched rectangle. GL calls stay on the thread that calls Draw,
 * while the pieces given to other threads work on plain arrays. Draw reads the depth buffer before
 * composing, so the model that may hide labels must be drawn first.
 */
#include "libs/zelShared/pqFont.h"

#include "libs/zelFEM/solver/FeLoopThreads.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace {

// A model point through the current matrices to window coordinates; false where the raster
// position would be invalid (outside the clip volume).
struct Projection {
    double M[16], P[16];
    GLint Viewport[4];
    double DepthNear = 0, DepthFar = 1;

    Projection()
    {
        // The GL state is copied once here, on the thread that owns the context; Window then needs
        // only arithmetic and can run on threads that have no context.
        glGetDoublev(GL_MODELVIEW_MATRIX, M);
        glGetDoublev(GL_PROJECTION_MATRIX, P);
        glGetIntegerv(GL_VIEWPORT, Viewport);
        GLdouble range[2] = {0, 1};
        glGetDoublev(GL_DEPTH_RANGE, range);
        DepthNear = range[0];
        DepthFar = range[1];
    }

    bool Window(const double p[3], double out[3]) const
    {
        double eye[4], clip[4];
        // GL matrices are stored by column, so row r takes elements r, 4 + r, 8 + r and 12 + r.
        for (int r = 0; r < 4; ++r)
            eye[r] = M[r] * p[0] + M[4 + r] * p[1] + M[8 + r] * p[2] + M[12 + r];
        for (int r = 0; r < 4; ++r)
            clip[r] = P[r] * eye[0] + P[4 + r] * eye[1] + P[8 + r] * eye[2] + P[12 + r] * eye[3];
        const double w = clip[3];
        // Written as !(w > 0) so that a NaN w is refused too, and tested before the divisions by w
        // below.
        if (!(w > 0) || std::abs(clip[0]) > w || std::abs(clip[1]) > w || std::abs(clip[2]) > w)
            return false;
        // From -1 .. 1 to pixels: clip x / w of 0.5 in a viewport 800 wide starting at 0 gives 1.5
        // * 800 / 2 = 600.
        out[0] = Viewport[0] + (clip[0] / w + 1) * Viewport[2] / 2;
        out[1] = Viewport[1] + (clip[1] / w + 1) * Viewport[3] / 2;
        out[2] = DepthNear + (clip[2] / w + 1) * (DepthFar - DepthNear) / 2;
        return true;
    }
};

bool DepthPasses(GLint func, float incoming, float stored)
{
    switch (func) {
    case GL_NEVER:
        return false;
    case GL_LESS:
        return incoming < stored;
    case GL_EQUAL:
        return incoming == stored;
    case GL_LEQUAL:
        return incoming <= stored;
    case GL_GREATER:
        return incoming > stored;
    case GL_NOTEQUAL:
        return incoming != stored;
    case GL_GEQUAL:
        return incoming >= stored;
    // GL_ALWAYS ends up here.
    default:
        return true;
    }
}

// One pointer per thread: a batch installed on one thread does not gather another's labels. It is
// not owned, so the batch must outlive its installation.
thread_local pqFontLabelBatch* Gathering = nullptr;

// Row edges of 'bands' bands over [0, rows) holding like amounts of label pixels: a model
// seen small puts all its labels in a few rows, which equal bands left to one thread.
template <class Label, class Place>
std::vector<int> BandEdges(const std::vector<Label>& labels, const std::vector<Place>& placed, int rows, int bands)
{
    // Width is added at a label's first row and taken off at the row after its last, so a running
    // sum gives each row's load. With 6 rows and one label 10 wide on rows 2 to 4, the rows before
    // row 3 hold 10 and those before row 4 hold 20; two bands aim at 15 and the edges are 0, 4, 6.
    // The extra element takes labels that reach the top row.
    std::vector<double> change(static_cast<std::size_t>(rows) + 1, 0.0);
    for (std::size_t k = 0; k < labels.size(); ++k) {
        if (!placed[k].Shown)
            continue;
        const int low = std::clamp(placed[k].Bottom, 0, rows);
        const int high = std::clamp(placed[k].Bottom + labels[k].Height, 0, rows);
        change[low] += labels[k].Width;
        change[high] -= labels[k].Width;
    }
    double running = 0;
    std::vector<double> before(static_cast<std::size_t>(rows) + 1, 0.0);
    for (int y = 0; y < rows; ++y) {
        running += change[y];
        before[y + 1] = before[y] + running;
    }
    const double total = before[rows];
    std::vector<int> edges(static_cast<std::size_t>(bands) + 1, rows);
    edges[0] = 0;
    int y = 0;
    // The edges never decrease and the last stays at rows, so the bands cover every row once,
    // though some may be empty. Without visible labels the inner edges are all 0 and the last band
    // takes everything.
    for (int b = 1; b < bands; ++b) {
        const double target = total * b / bands;
        while (y < rows && before[y] < target)
            ++y;
        edges[b] = std::max(edges[b - 1], y);
    }
    return edges;
}

}  // namespace

pqFontLabelBatch* SetFontLabelBatch(pqFontLabelBatch* batch)
{
    pqFontLabelBatch* old = Gathering;
    Gathering = batch;
    return old;
}

pqFontLabelBatch* CurrentFontLabelBatch()
{
    return Gathering;
}

void pqFontLabelBatch::Clear()
{
    // The vectors give their memory back as well, since a big model's labels can be large; the
    // current colour is kept.
    Labels.clear();
    Labels.shrink_to_fit();
    BitData.clear();
    BitData.shrink_to_fit();
}

void pqFontLabelBatch::SetColor(double r, double g, double b, double a)
{
    Color[0] = static_cast<float>(r);
    Color[1] = static_cast<float>(g);
    Color[2] = static_cast<float>(b);
    Color[3] = static_cast<float>(a);
}

void pqFontLabelBatch::Add(const double p[3], int width, int height, float xorig, float yorig,
                           const std::vector<unsigned char>& bits)
{
    Label l;
    std::copy(p, p + 3, l.Anchor);
    // The colour is copied into the label, so a later SetColor affects only the labels added after
    // it.
    std::copy(Color, Color + 4, l.Color);
    l.XOrig = xorig;
    l.YOrig = yorig;
    l.Width = width;
    l.Height = height;
    // An offset, not a pointer, because BitData may move when it grows.
    l.Bits = BitData.size();
    BitData.insert(BitData.end(), bits.begin(), bits.end());
    Labels.push_back(l);
}

// Feedback and selection modes record what glBitmap draws; they get the bitmaps themselves.
void pqFontLabelBatch::DrawOneByOne() const
{
    // The colour is set before each bitmap because GL latches it together with the raster
    // position; the caller's colour comes back with the pop.
    glPushAttrib(GL_CURRENT_BIT);
    for (const Label& l : Labels) {
        glColor4fv(l.Color);
        Font2dBitmap(l.Anchor, l.Width, l.Height, l.XOrig, l.YOrig, &BitData[l.Bits]);
    }
    glPopAttrib();
}

void pqFontLabelBatch::Draw() const
{
    if (Labels.empty())
        return;
    GLint mode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    if (mode != GL_RENDER) {
        DrawOneByOne();
        return;
    }
    const Projection proj;
    const int vx = proj.Viewport[0], vy = proj.Viewport[1], vw = proj.Viewport[2], vh = proj.Viewport[3];
    if (vw <= 0 || vh <= 0)
        return;

    const bool depthTest = glIsEnabled(GL_DEPTH_TEST);
    GLint depthFunc = GL_LESS;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    std::vector<float> depth;
    if (depthTest) {
        depth.resize(static_cast<std::size_t>(vw) * vh);
        // The caller's pack settings are saved and set to tightly packed rows of vw floats, so
        // that depth and image share the index y * vw + x, relative to the viewport corner.
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glPixelStorei(GL_PACK_SKIP_ROWS, 0);
        glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
        glReadPixels(vx, vy, vw, vh, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        glPopClientAttrib();
    }

    // Later labels cover earlier ones, as their bitmaps would. Each label's place first, then
    // the image in bands of rows, one a thread, every band taking the labels in their order: the
    // same pixels as one pass (a big model's labels are hundreds of thousands).
    struct Placed {
        int Left, Bottom;
        float Z;
        unsigned char Rgba[4];
        bool Shown;
    };
    std::vector<Placed> placed(Labels.size());
    auto place = [&](std::size_t first, std::size_t end) {
        // Each call writes only its own range of placed, so the slices need no lock.
        for (std::size_t k = first; k < end; ++k) {
            const Label& l = Labels[k];
            Placed& p = placed[k];
            double win[3];
            p.Shown = proj.Window(l.Anchor, win);
            if (!p.Shown)
                continue;
            // The bitmap's corner as GL drivers place it: the raster position, as a float, less
            // the origin, rounded down past a small epsilon.
            const float epsilon = 0.0001f;
            // The epsilon lifts a position just short of a whole pixel: 99.99995 with origin 0
            // goes to 100, not 99. Taking off vx makes the column relative to the viewport, as the
            // image is.
            p.Left = static_cast<int>(std::floor(static_cast<float>(win[0]) + epsilon - l.XOrig)) - vx;
            p.Bottom = static_cast<int>(std::floor(static_cast<float>(win[1]) + epsilon - l.YOrig)) - vy;
            p.Z = static_cast<float>(win[2]);
            for (int c = 0; c < 4; ++c)
                p.Rgba[c] = static_cast<unsigned char>(std::lround(std::clamp(l.Color[c], 0.0f, 1.0f) * 255));
        }
    };
    // Alpha 0 everywhere at first, so pixels no label touches leave the frame as it is when
    // blended.
    std::vector<unsigned char> image(static_cast<std::size_t>(vw) * vh * 4, 0);
    struct Bounds {
        int MinX, MinY, MaxX, MaxY;
    };
    auto compose = [&](int rowLow, int rowHigh, Bounds& b) {
        for (std::size_t k = 0; k < Labels.size(); ++k) {
            const Label& l = Labels[k];
            const Placed& p = placed[k];
            // Bands are half open, [rowLow, rowHigh). A label crossing an edge is drawn in part by
            // each band it meets; no two bands write the same pixel, and within a band the label
            // order holds.
            if (!p.Shown || p.Bottom >= rowHigh || p.Bottom + l.Height <= rowLow)
                continue;
            // Rows are padded to whole bytes: a width of 10 takes 2.
            const int rowBytes = (l.Width + 7) / 8;
            const unsigned char* bits = &BitData[l.Bits];
            for (int row = std::max(0, rowLow - p.Bottom); row < l.Height; ++row) {
                const int y = p.Bottom + row;
                if (y >= rowHigh)
                    break;
                if (y < 0 || y >= vh)
                    continue;
                for (int col = 0; col < l.Width; ++col) {
                    const unsigned char byte = bits[row * rowBytes + col / 8];
                    if (byte == 0) {
                        // Jumps to the last column of an empty byte, and the loop's increment goes
                        // on to the next byte: 8 becomes 15, then 16.
                        col |= 7;
                        continue;
                    }
                    const int x = p.Left + col;
                    // The leftmost pixel is the highest bit: column 10 is tested with 0x80 >> 2,
                    // which is 0x20.
                    if (x < 0 || x >= vw || !(byte & (0x80 >> (col % 8))))
                        continue;
                    const std::size_t at = static_cast<std::size_t>(y) * vw + x;
                    if (depthTest && !DepthPasses(depthFunc, p.Z, depth[at]))
                        continue;
                    // Replaces the colour and alpha of an earlier label instead of blending with
                    // it. The depth array is not updated, so between labels the order decides, not
                    // the distance.
                    std::memcpy(&image[at * 4], p.Rgba, 4);
                    b.MinX = std::min(b.MinX, x);
                    b.MaxX = std::max(b.MaxX, x);
                    b.MinY = std::min(b.MinY, y);
                    b.MaxY = std::max(b.MaxY, y);
                }
            }
        }
    };
    constexpr std::size_t kThreadedLabels = 20000;
    // hardware_concurrency may return 0, which the clamp turns into 1.
    const int threads = Labels.size() < kThreadedLabels
                            ? 1
                            : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    // Starts inverted, so the first pixel sets all four sides and a band without pixels changes
    // nothing in the merge below.
    std::vector<Bounds> bounds(threads, Bounds {vw, vh, -1, -1});
    // The pieces on the process's kept loop threads, not threads started for every paint (threads
    // of its own only while a solver's loop holds those). Each thread takes pieces until none
    // is left: a kept thread that wakes late finds its share done by the others.
    auto onThreads = [threads](const std::function<void(int)>& piece) {
        std::atomic<int> next {0};
        const std::function<void(int)> work = [&](int) {
            // The shared counter hands out each piece once, whichever thread asks, so the index
            // passed to work is not used.
            for (int p = next++; p < threads; p = next++)
                piece(p);
        };
        if (fe::RunOnLoopThreads(threads, work))
            return;
        std::vector<std::thread> own = fe::StartThreads(threads, work);
        work(0);
        // next and work are locals the threads refer to, so they must end before this returns.
        for (std::thread& t : own)
            t.join();
    };
    // Neighbouring slices share their boundary, leaving no gap: 20000 labels in 3 pieces split at
    // 6666 and 13333. All places must be known before BandEdges reads them.
    onThreads([&](int t) { place(Labels.size() * t / threads, Labels.size() * (t + 1) / threads); });
    const std::vector<int> edges = BandEdges(Labels, placed, vh, threads);
    onThreads([&](int t) { compose(edges[t], edges[t + 1], bounds[t]); });
    int minX = vw, minY = vh, maxX = -1, maxY = -1;
    for (const Bounds& b : bounds) {
        minX = std::min(minX, b.MinX);
        minY = std::min(minY, b.MinY);
        maxX = std::max(maxX, b.MaxX);
        maxY = std::max(maxY, b.MaxY);
    }
    if (maxX < 0)
        return;

    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // The fragments of glDrawPixels pass through texturing, depth test and blending like others.
    // Depth was already tested per pixel above, and a second test would use the one depth of the
    // raster position for the whole image.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    // The stride stays that of the full image while the skips select the rectangle: minX 120 and
    // minY 40 with vw 800 start at pixel 40 * 800 + 120 = 32120.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, vw);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, minY);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, minX);
    // Sets the raster position directly in window pixels, past the matrices and clipping; vx and
    // vy undo the shift made when the labels were placed.
    glWindowPos2i(vx + minX, vy + minY);
    // The bounds are inclusive, hence the + 1.
    glDrawPixels(maxX - minX + 1, maxY - minY + 1, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    glPopClientAttrib();
    glPopAttrib();
}
