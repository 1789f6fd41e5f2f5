#pragma once
// Text in OpenGL views: a 2D font whose glyphs are drawn as bitmaps at a 3D point (so a label
// compiled into a display list follows the model), and a 3D font kept for the list builders.
//
// Glyphs come from FreeType, from the face fontconfig chooses for the name ("Arial" gives a
// metric-compatible face such as Liberation Sans). Font2dCreate returns null when no face can
// be found or loaded; Font2dPrintf with a null font draws nothing.
//
// Placement codes of Font2dPrintf (bits, combined): 1 the text starts at the point, 2 it is
// centred on it, 4 it ends at it (none: starts). Vertically a text takes one whole line slot:
// none centred on the point (slot 0); 16 the line above it (1), 8 the line below it (-1); 32
// and 64 one or two lines over the line above (2, 3); 256, 512 and 1024 one, two or three
// lines under the line below (-2 to -4). Texts of one anchor in different slots never
// overlap, and title lines 12, 260, 516, 1028 stack downwards.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct pqFont2d;
struct pqFont3d;

enum pqTextPlacement : int {
    TEXT_START = 1,
    TEXT_CENTRE = 2,
    TEXT_END = 4,
    TEXT_BELOW = 8,
    TEXT_ABOVE = 16,
    TEXT_UP_1 = 32,
    TEXT_UP_2 = 64,
    TEXT_DOWN_1 = 256,
    TEXT_DOWN_2 = 512,
    TEXT_DOWN_3 = 1024,
};

// The fonts draw into the current GL context, so the device context argument is unused.
// 'size' is the pixel height of the em square.
pqFont2d* Font2dCreate(void* dc, const char* face, int size, int weight, int italic);
void Font2dDelete(pqFont2d* font);
// Prints 'text' (UTF-8) at the model point 'p' with the placement 'code'.
void Font2dPrintf(pqFont2d* font, int code, const double p[3], const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// A text's bitmap (rows bottom to top, byte-aligned, most significant bit first) at the model
// point 'p', its corner 'xorig', 'yorig' pixels left of and below the point: as Font2dPrintf
// draws one.
void Font2dBitmap(const double p[3], int width, int height, float xorig, float yorig, const unsigned char* bits);
// The path of the face file in use, and the line height in pixels.
const std::string& Font2dFacePath(const pqFont2d* font);
int Font2dLineHeight(const pqFont2d* font);
// The line slot of a placement code (see above): the text's middle lies that many line
// heights above the point.
int TextLineSlot(int code);
// Width in pixels of 'text' as Font2dPrintf draws it.
int Font2dTextWidth(pqFont2d* font, const char* text);

// Kept for the list builders that ask for one; draws nothing yet.
pqFont3d* Font3dCreate(void* dc, const char* face, int size, int weight, int italic);
void Font3dDelete(pqFont3d* font);

// What Font2dPrintf printed, for tests: the text, the code and the anchor point.
struct pqFontPrintRecord {
    std::string Text;
    int Code = 0;
    double Point[3] = {0, 0, 0};
};
using pqFontPrintRecorder = std::function<void(const pqFontPrintRecord&)>;
// Installs a recorder (empty: none); the previous one is returned.
pqFontPrintRecorder SetFontPrintRecorder(pqFontPrintRecorder recorder);

// Labels gathered instead of drawn. A display list of tens of thousands of bitmaps costs a
// software GL seconds a frame; gathered, they are projected and composed into one image at
// each paint. While a batch is installed, Font2dPrintf keeps each label's bitmap, anchor and
// the batch's current colour in it (the recorder still hears of it).
class pqFontLabelBatch {
public:
    void Clear();
    bool Empty() const { return Labels.empty(); }
    std::size_t Size() const { return Labels.size(); }
    // The colour of the labels that follow, as glColor would set it for a bitmap.
    void SetColor(double r, double g, double b, double a = 1);
    // Draws every label as glRasterPos and glBitmap would at this point of a paint: with the
    // current matrices, viewport and depth test, an anchor outside the view drawing nothing.
    void Draw() const;

    // Called by Font2dPrintf.
    void Add(const double p[3], int width, int height, float xorig, float yorig,
             const std::vector<unsigned char>& bits);

private:
    struct Label {
        double Anchor[3];
        float Color[4];
        float XOrig, YOrig;
        int Width, Height;
        std::size_t Bits;  // offset into BitData; rows bottom to top, byte-aligned, MSB first
    };
    void DrawOneByOne() const;
    std::vector<Label> Labels;
    std::vector<unsigned char> BitData;
    float Color[4] = {1, 1, 1, 1};
};
// Installs the batch Font2dPrintf gathers into (null: it draws); the previous one is returned.
pqFontLabelBatch* SetFontLabelBatch(pqFontLabelBatch* batch);
pqFontLabelBatch* CurrentFontLabelBatch();

// The file of the face fontconfig chooses for 'name' ("" when none).
std::string FindFontFile(const char* name, int* faceIndex = nullptr);
