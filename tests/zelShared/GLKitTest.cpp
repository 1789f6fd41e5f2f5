// The GL kit in the offscreen context: fonts placed by their codes, the error check, the contour
// ramp, the list guard.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/gl/OffscreenContext.h"
#include "libs/zelFEM/solver/FeLoopThreads.h"
#include "libs/zelShared/pqFont.h"
#include "libs/zelShared/pqGL.h"
#include "libs/zelTools/pqException.h"

namespace {

struct Box {
    int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
    bool Empty() const { return Right < 0; }
    double CentreX() const { return (Left + Right) / 2.0; }
};

// Lit pixels of an image, top-down.
Box Drawn(const fwgl::GLImage& image)
{
    Box b;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            if (image.Pixel(x, y) & 0xFFFFFF) {
                b.Left = std::min(b.Left, x);
                b.Right = std::max(b.Right, x);
                b.Top = std::min(b.Top, y);
                b.Bottom = std::max(b.Bottom, y);
            }
    return b;
}

class GLKit : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Context.IsValid()) << Context.ErrorText();
        ASSERT_TRUE(Context.MakeCurrent());
        // One model unit is one pixel, origin at the lower-left corner.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, W, 0, H, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override { Context.DoneCurrent(); }

    // A cleared view with the depth test on and a plane over its right half, in front of labels
    // at depth 0.
    static void PlaneScene()
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glColor3d(0.2, 0.2, 0.8);
        glBegin(GL_QUADS);
        for (std::array<double, 2> xy : {std::array<double, 2> {100, 0}, {200, 0}, {200, 120}, {100, 120}})
            glVertex3d(xy[0], xy[1], 0.2);
        glEnd();
    }

    static constexpr int W = 200, H = 120;
    fwgl::OffscreenContext Context {W, H};
};

TEST_F(GLKit, ArialIsFoundAsAMetricCompatibleFace)
{
    std::unique_ptr<pqFont2d, void (*)(pqFont2d*)> font(Font2dCreate(nullptr, "Arial", 16, 0, 0), Font2dDelete);
    ASSERT_NE(font, nullptr);
    EXPECT_NE(Font2dFacePath(font.get()).find("LiberationSans"), std::string::npos) << Font2dFacePath(font.get());
    EXPECT_GT(Font2dLineHeight(font.get()), 12);
    EXPECT_GT(Font2dTextWidth(font.get(), "N12"), Font2dTextWidth(font.get(), "N1"));
}

TEST_F(GLKit, PlacementCodesPutTheTextAroundItsAnchor)
{
    std::unique_ptr<pqFont2d, void (*)(pqFont2d*)> font(Font2dCreate(nullptr, "Arial", 16, 0, 0), Font2dDelete);
    ASSERT_NE(font, nullptr);
    const double anchor[3] = {100, 60, 0};  // image row 120 - 60 = 60 from the top
    const int width = Font2dTextWidth(font.get(), "N12");
    struct Case {
        int code;
        bool above;
        bool centred;
    };
    for (Case c : {Case {17, true, false}, Case {10, false, true}, Case {18, true, true}}) {
        SCOPED_TRACE(c.code);
        glClear(GL_COLOR_BUFFER_BIT);
        // Compiled into a list as the label builders do: the text follows the anchor point.
        const GLuint list = glGenLists(1);
        {
            pqglListScope scope(list);
            glColor3d(1, 1, 1);
            Font2dPrintf(font.get(), c.code, anchor, "N%d", 12);
        }
        glCallList(list);
        glDeleteLists(list, 1);
        const Box box = Drawn(Context.ReadPixels());
        ASSERT_FALSE(box.Empty());
        // The line above or below the anchor: clear of it by less than a line.
        const int half = Font2dLineHeight(font.get());
        if (c.above) {
            EXPECT_LT(box.Bottom, 60);
            EXPECT_GE(box.Bottom, 60 - half);
        } else {
            EXPECT_GT(box.Top, 60);
            EXPECT_LE(box.Top, 60 + half);
        }
        if (c.centred) {
            EXPECT_NEAR(box.CentreX(), 100, 2);
        } else {
            EXPECT_GE(box.Left, 100);
            EXPECT_LE(box.Left, 103);
        }
        EXPECT_NEAR(box.Right - box.Left + 1, width, 4);
    }
}

TEST_F(GLKit, ATextIsItsGlyphsSideBySide)
{
    std::unique_ptr<pqFont2d, void (*)(pqFont2d*)> font(Font2dCreate(nullptr, "Arial", 15, 0, 0), Font2dDelete);
    ASSERT_NE(font, nullptr);
    // Glyphs of many widths, so that they start at every bit of a byte.
    for (const std::string text : {"N12345", "(1.5, -2, 3e+06)", "Wq@#mil|"}) {
        SCOPED_TRACE(text);
        const double anchor[3] = {4, 50, 0};
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3d(1, 1, 1);
        Font2dPrintf(font.get(), TEXT_START, anchor, "%s", text.c_str());
        const fwgl::GLImage whole = Context.ReadPixels();
        glClear(GL_COLOR_BUFFER_BIT);
        for (std::size_t k = 0; k < text.size(); ++k) {
            const double at[3] = {anchor[0] + Font2dTextWidth(font.get(), text.substr(0, k).c_str()), anchor[1], 0};
            Font2dPrintf(font.get(), TEXT_START, at, "%c", text[k]);
        }
        const fwgl::GLImage glyphs = Context.ReadPixels();
        ASSERT_FALSE(Drawn(whole).Empty());
        int differ = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                differ += (whole.Pixel(x, y) & 0xFFFFFF) != (glyphs.Pixel(x, y) & 0xFFFFFF);
        EXPECT_EQ(differ, 0);
    }
}

TEST_F(GLKit, PrintsAreRecordedEvenWithoutAFont)
{
    std::vector<pqFontPrintRecord> printed;
    auto old = SetFontPrintRecorder([&](const pqFontPrintRecord& r) { printed.push_back(r); });
    const double p[3] = {1, 2, 3};
    Font2dPrintf(nullptr, 258, p, "%.2f kN", 1.5);
    SetFontPrintRecorder(old);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].Text, "1.50 kN");
    EXPECT_EQ(printed[0].Code, 258);
    EXPECT_EQ(printed[0].Point[1], 2.0);
    EXPECT_TRUE(Drawn(Context.ReadPixels()).Empty());
}

TEST_F(GLKit, TheErrorCheckNamesTheErrorAndClearsIt)
{
    EXPECT_NO_THROW(pqglCheckError());
    glEnd();             // no glBegin: GL_INVALID_OPERATION
    glLineWidth(-1.0f);  // GL_INVALID_VALUE, second in line
    try {
        pqglCheckError();
        FAIL() << "no exception";
    } catch (const pqException& e) {
        EXPECT_EQ(e.GetText(), "OpenGL error: GL_INVALID_OPERATION");
    }
    EXPECT_NO_THROW(pqglCheckError());
}

TEST_F(GLKit, ContoursRunFromBlueAtTheLowValueToRedAtTheHigh)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    create_texture1d(8, texture, false);
    glEnable(GL_TEXTURE_1D);
    glColor3d(1, 1, 1);
    const double quad[4][3] = {{0, 0, 0}, {W, 0, 0}, {W, H, 0}, {0, H, 0}};
    // Values low on the left, high on the right.
    const double values[4] = {-5, 15, 15, -5};
    drawcontour4(15, -5, quad, values);
    glDisable(GL_TEXTURE_1D);
    const fwgl::GLImage image = Context.ReadPixels();
    const std::uint32_t left = image.Pixel(2, H / 2) & 0xFFFFFF, right = image.Pixel(W - 3, H / 2) & 0xFFFFFF;
    EXPECT_EQ(left, 0x0000FFu);
    EXPECT_EQ(right, 0xFF0000u);
    // Eight bands: the colour changes exactly 7 times along a row.
    int changes = 0;
    for (int x = 1; x < W; ++x)
        changes += (image.Pixel(x, H / 2) & 0xFFFFFF) != (image.Pixel(x - 1, H / 2) & 0xFFFFFF);
    EXPECT_EQ(changes, 7);
    EXPECT_EQ(contour_texcoord(3, 3, 3), 0.5);
    EXPECT_EQ(contour_texcoord(99, 15, -5), 1.0);

    // The reversed ramp: the same colours, red at the low value and blue at the high.
    create_texture1d(8, texture, true);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_1D);
    drawcontour4(15, -5, quad, values);
    glDisable(GL_TEXTURE_1D);
    const fwgl::GLImage reversed = Context.ReadPixels();
    for (int x = 2; x < W - 2; x += 7)
        EXPECT_EQ(reversed.Pixel(x, H / 2) & 0xFFFFFF, image.Pixel(W - 1 - x, H / 2) & 0xFFFFFF) << x;
    glDeleteTextures(1, &texture);
}

TEST_F(GLKit, ABuilderThatThrowsStillClosesItsList)
{
    const GLuint list = glGenLists(1);
    try {
        pqglListScope scope(list);
        glColor3d(1, 1, 1);
        glRectd(0, 0, 10, 10);
        throw pqException("lookup failed");
    } catch (const pqException&) { }
    GLint mode = -1;
    glGetIntegerv(GL_LIST_INDEX, &mode);
    EXPECT_EQ(mode, 0) << "no list left open";
    glCallList(list);
    EXPECT_FALSE(Drawn(Context.ReadPixels()).Empty());
    glDeleteLists(list, 1);
}

// Labels of a big model are gathered and composed at paint time; what the screen shows must
// be what their bitmaps drew: same pixels, the same depth test, nothing for an anchor out of
// the view, and bitmaps still in feedback mode.
TEST_F(GLKit, GatheredLabelsDrawWhatTheirBitmapsDrew)
{
    std::unique_ptr<pqFont2d, void (*)(pqFont2d*)> font(Font2dCreate(nullptr, "Arial", 14, 0, 0), Font2dDelete);
    ASSERT_NE(font, nullptr);
    struct Label {
        double p[3];
        int code;
        double rgb[3];
        const char* text;
    };
    // Fractional anchors, overlapping texts of two colours, one behind the plane below, one
    // half off the edge and one whose anchor lies outside the view.
    const Label labels[] = {
        {{20.3, 40.7, 0}, 17, {1, 1, 1}, "N1"},        {{30.5, 44.5, 0}, 10, {1, 0, 0}, "-12.5"},
        {{150.49, 90.51, 0.5}, 18, {0, 1, 0}, "N213"}, {{195.2, 10.8, 0}, 17, {1, 1, 0}, "N9999"},
        {{-30, 60, 0}, 17, {1, 1, 1}, "N7"},           {{110.5, 60.2, -0.5}, 2, {0, 1, 1}, "behind"},
    };
    PlaneScene();
    const GLuint list = glGenLists(1);
    {
        pqglListScope scope(list);
        for (const Label& l : labels) {
            glColor3dv(l.rgb);
            Font2dPrintf(font.get(), l.code, l.p, "%s", l.text);
        }
    }
    glCallList(list);
    glDeleteLists(list, 1);
    const fwgl::GLImage direct = Context.ReadPixels();

    pqFontLabelBatch batch;
    pqFontLabelBatch* previous = SetFontLabelBatch(&batch);
    for (const Label& l : labels) {
        batch.SetColor(l.rgb[0], l.rgb[1], l.rgb[2]);
        Font2dPrintf(font.get(), l.code, l.p, "%s", l.text);
    }
    SetFontLabelBatch(previous);
    ASSERT_EQ(batch.Size(), std::size(labels));
    PlaneScene();
    batch.Draw();
    const fwgl::GLImage gathered = Context.ReadPixels();
    int lit = 0, differ = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            lit += (direct.Pixel(x, y) & 0xFFFFFF) != 0 && (direct.Pixel(x, y) & 0xFFFFFF) != 0x3333CC;
            differ += direct.Pixel(x, y) != gathered.Pixel(x, y);
        }
    EXPECT_GT(lit, 100);
    EXPECT_EQ(differ, 0);

    std::vector<GLfloat> buffer(4096);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    batch.Draw();
    const GLint size = glRenderMode(GL_RENDER);
    int bitmaps = 0;
    for (GLint i = 0; i < size; i += 3)
        bitmaps += static_cast<GLenum>(buffer[i]) == GL_BITMAP_TOKEN;
    EXPECT_EQ(bitmaps, static_cast<int>(std::size(labels)) - 1) << "all but the one outside the view";
    glDisable(GL_DEPTH_TEST);
}

// As many labels as a big model's (composed on several threads, a band of rows each, whether the
// process's kept threads are free or a solver's loop holds them): still what their bitmaps drew, overlaps across the
// bands' edges in the labels' order included, and hidden behind the plane alike. (All at one depth: a label's bitmap
// writes the depth buffer, which the composition, reading it once, does not follow for labels behind other labels.)
TEST_F(GLKit, ManyGatheredLabelsDrawWhatTheirBitmapsDrew)
{
    std::unique_ptr<pqFont2d, void (*)(pqFont2d*)> font(Font2dCreate(nullptr, "Arial", 14, 0, 0), Font2dDelete);
    ASSERT_NE(font, nullptr);
    const double colours[3][3] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}};
    auto draw = [&](pqFontLabelBatch* batch) {
        for (int k = 0; k < 24000; ++k) {
            const double p[3] = {std::fmod(k * 7.31, W + 20.0) - 10, std::fmod(k * 3.17, H + 20.0) - 10, 0};
            const double* c = colours[k % 3];
            if (batch)
                batch->SetColor(c[0], c[1], c[2]);
            else
                glColor3dv(c);
            Font2dPrintf(font.get(), 17, p, "%d", k % 1000);
        }
    };
    PlaneScene();
    draw(nullptr);
    const fwgl::GLImage direct = Context.ReadPixels();

    pqFontLabelBatch batch;
    pqFontLabelBatch* previous = SetFontLabelBatch(&batch);
    draw(&batch);
    SetFontLabelBatch(previous);
    ASSERT_EQ(batch.Size(), 24000u);
    auto differing = [&] {
        PlaneScene();
        batch.Draw();
        const fwgl::GLImage gathered = Context.ReadPixels();
        int differ = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                differ += direct.Pixel(x, y) != gathered.Pixel(x, y);
        return differ;
    };
    // On the process's kept loop threads, twice (the second paint finds them waiting) ...
    EXPECT_EQ(differing(), 0);
    EXPECT_EQ(differing(), 0);
    // ... and while a solver's loop holds them, on threads of its own.
    std::promise<void> held, released;
    std::shared_future<void> release = released.get_future().share();
    std::thread solver([&] {
        fe::RunOnLoopThreads(2, [&](int t) {
            if (t == 0) {
                held.set_value();
                release.wait();
            }
        });
    });
    held.get_future().wait();
    EXPECT_EQ(differing(), 0);
    released.set_value();
    solver.join();
    glDisable(GL_DEPTH_TEST);
}

}  // namespace
