#include "libs/zelShared/pqFont.h"
#include "libs/zelTools/pqFormat.h"

#include <GL/gl.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

struct pqFont2d {
    struct Glyph {
        int Width = 0;
        int Height = 0;
        int Left = 0;
        int Top = 0;
        int Advance = 0;
        std::vector<GLubyte> Bits;  // 1 bit a pixel, rows bottom to top, byte-aligned
    };
    FT_Face Face = nullptr;
    std::string Path;
    int Ascent = 0;
    int Descent = 0;  // below the baseline, negative
    int LineHeight = 0;
    std::map<char32_t, Glyph> Glyphs;
    // The map's entries of ASCII characters: a model's labels look up a glyph per character.
    const Glyph* Ascii[128] = {};
};

struct pqFont3d {
    std::string Face;
    int Size = 0;
};

namespace {

FT_Library Library()
{
    static FT_Library library = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0)
            l = nullptr;
        return l;
    }();
    return library;
}

pqFontPrintRecorder& Recorder()
{
    static pqFontPrintRecorder recorder;
    return recorder;
}

std::u32string DecodeUtf8(const std::string& s)
{
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(U'?');
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

const pqFont2d::Glyph& LoadGlyph(pqFont2d& font, char32_t c);

const pqFont2d::Glyph& GlyphOf(pqFont2d& font, char32_t c)
{
    if (c < 128) {
        const pqFont2d::Glyph*& known = font.Ascii[c];
        if (!known)
            known = &LoadGlyph(font, c);
        return *known;
    }
    return LoadGlyph(font, c);
}

const pqFont2d::Glyph& LoadGlyph(pqFont2d& font, char32_t c)
{
    auto it = font.Glyphs.find(c);
    if (it != font.Glyphs.end())
        return it->second;
    pqFont2d::Glyph g;
    if (FT_Load_Char(font.Face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0) {
        const FT_GlyphSlot slot = font.Face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.Width = static_cast<int>(bm.width);
        g.Height = static_cast<int>(bm.rows);
        g.Left = slot->bitmap_left;
        g.Top = slot->bitmap_top;
        g.Advance = static_cast<int>(slot->advance.x >> 6);
        const int rowBytes = (g.Width + 7) / 8;
        g.Bits.assign(static_cast<std::size_t>(rowBytes) * g.Height, 0);
        for (int row = 0; row < g.Height; ++row) {
            const unsigned char* src = bm.buffer + row * bm.pitch;
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                std::copy_n(src, rowBytes, &g.Bits[static_cast<std::size_t>(g.Height - 1 - row) * rowBytes]);
            } else {  // grey: threshold at half
                for (int x = 0; x < g.Width; ++x)
                    if (src[x] >= 128)
                        g.Bits[static_cast<std::size_t>(g.Height - 1 - row) * rowBytes + x / 8] |= 0x80 >> (x % 8);
            }
        }
    }
    return font.Glyphs.emplace(c, std::move(g)).first->second;
}

// ORs the glyph's bits into a bitmap of 'rowBytes' a row with its corner at (ox, oy), a byte
// at a time: a big model's labels are composed here by the hundred thousand.
void PutGlyph(const pqFont2d::Glyph& g, int ox, int oy, GLubyte* bits, int rowBytes)
{
    const int gRowBytes = (g.Width + 7) / 8;
    const int shift = ox % 8;
    const GLubyte lastMask = g.Width % 8 ? static_cast<GLubyte>(0xFF << (8 - g.Width % 8)) : 0xFF;
    for (int row = 0; row < g.Height; ++row) {
        const GLubyte* src = &g.Bits[static_cast<std::size_t>(row) * gRowBytes];
        GLubyte* dst = bits + static_cast<std::size_t>(oy + row) * rowBytes + ox / 8;
        for (int j = 0; j < gRowBytes; ++j) {
            const unsigned b = src[j] & (j + 1 == gRowBytes ? lastMask : 0xFF);
            dst[j] |= static_cast<GLubyte>(b >> shift);
            if (shift && ((b << (8 - shift)) & 0xFF))
                dst[j + 1] |= static_cast<GLubyte>(b << (8 - shift));
        }
    }
}

}  // namespace

std::string FindFontFile(const char* name, int* faceIndex)
{
    if (faceIndex)
        *faceIndex = 0;
    if (!FcInit())
        return {};
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name && *name ? name : "sans-serif"));
    if (!pattern)
        return {};
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string path;
    if (match) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
        int index = 0;
        if (faceIndex && FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
            *faceIndex = index;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path;
}

pqFont2d* Font2dCreate(void*, const char* face, int size, int, int)
{
    FT_Library library = Library();
    if (!library)
        return nullptr;
    int index = 0;
    const std::string path = FindFontFile(face, &index);
    if (path.empty())
        return nullptr;
    auto font = std::make_unique<pqFont2d>();
    if (FT_New_Face(library, path.c_str(), index, &font->Face) != 0)
        return nullptr;
    if (FT_Set_Pixel_Sizes(font->Face, 0, static_cast<FT_UInt>(size > 0 ? size : 16)) != 0) {
        FT_Done_Face(font->Face);
        return nullptr;
    }
    font->Path = path;
    const FT_Size_Metrics& m = font->Face->size->metrics;
    font->Ascent = static_cast<int>(m.ascender >> 6);
    font->Descent = static_cast<int>(m.descender >> 6);
    font->LineHeight = static_cast<int>(m.height >> 6);
    if (font->LineHeight <= 0)
        font->LineHeight = font->Ascent - font->Descent;
    return font.release();
}

void Font2dDelete(pqFont2d* font)
{
    if (!font)
        return;
    FT_Done_Face(font->Face);
    delete font;
}

const std::string& Font2dFacePath(const pqFont2d* font)
{
    static const std::string none;
    return font ? font->Path : none;
}

int Font2dLineHeight(const pqFont2d* font)
{
    return font ? font->LineHeight : 0;
}

int Font2dTextWidth(pqFont2d* font, const char* text)
{
    if (!font || !text)
        return 0;
    int width = 0;
    for (char32_t c : DecodeUtf8(text))
        width += GlyphOf(*font, c).Advance;
    return width;
}

int TextLineSlot(int code)
{
    int slot = (code & TEXT_ABOVE) ? 1 : (code & TEXT_BELOW) ? -1 : 0;
    const int up = ((code & TEXT_UP_1) ? 1 : 0) + ((code & TEXT_UP_2) ? 2 : 0);
    const int down = ((code & TEXT_DOWN_1) ? 1 : 0) + ((code & TEXT_DOWN_2) ? 2 : 0) + ((code & TEXT_DOWN_3) ? 3 : 0);
    if (up > 0)
        slot = std::max(slot, 1) + up;
    else if (down > 0)
        slot = std::min(slot, -1) - down;
    return slot;
}

void Font2dPrintf(pqFont2d* font, int code, const double p[3], const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string buffer = pqFormatV(format, args);
    va_end(args);

    if (Recorder()) {
        pqFontPrintRecord record;
        record.Text = buffer;
        record.Code = code;
        for (int i = 0; i < 3; ++i)
            record.Point[i] = p[i];
        Recorder()(record);
    }
    if (!font)
        return;

    const std::u32string text = DecodeUtf8(buffer);
    thread_local std::vector<const pqFont2d::Glyph*> glyphs;
    glyphs.clear();
    int width = 0;
    for (char32_t c : text) {
        glyphs.push_back(&GlyphOf(*font, c));
        width += glyphs.back()->Advance;
    }

    int dx = 0;
    if (code & TEXT_CENTRE)
        dx = -width / 2;
    else if ((code & TEXT_END) && !(code & TEXT_START))
        dx = -width;
    // Whole line slots, so that texts of one anchor with different codes never overlap.
    const int baseline = TextLineSlot(code) * font->LineHeight - (font->Ascent + font->Descent) / 2;

    // The whole text as one bitmap: a display list of many labels keeps one bitmap per label
    // instead of one per glyph, which the GL driver compiles and draws far faster.
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0, pen = 0;
    bool any = false;
    for (const pqFont2d::Glyph* glyph : glyphs) {
        const pqFont2d::Glyph& g = *glyph;
        if (!g.Bits.empty()) {
            const int gx0 = pen + g.Left, gy0 = g.Top - g.Height;
            x0 = any ? std::min(x0, gx0) : gx0;
            x1 = any ? std::max(x1, gx0 + g.Width) : gx0 + g.Width;
            y0 = any ? std::min(y0, gy0) : gy0;
            y1 = any ? std::max(y1, g.Top) : g.Top;
            any = true;
        }
        pen += g.Advance;
    }
    if (!any)
        return;
    const int w = x1 - x0, h = y1 - y0, rowBytes = (w + 7) / 8;
    thread_local std::vector<GLubyte> bits;
    bits.assign(static_cast<std::size_t>(rowBytes) * h, 0);
    pen = 0;
    for (const pqFont2d::Glyph* glyph : glyphs) {
        const pqFont2d::Glyph& g = *glyph;
        if (!g.Bits.empty())
            PutGlyph(g, pen + g.Left - x0, g.Top - g.Height - y0, bits.data(), rowBytes);
        pen += g.Advance;
    }
    if (pqFontLabelBatch* batch = CurrentFontLabelBatch()) {
        batch->Add(p, w, h, static_cast<float>(-(dx + x0)), static_cast<float>(-(baseline + y0)), bits);
        return;
    }
    Font2dBitmap(p, w, h, static_cast<float>(-(dx + x0)), static_cast<float>(-(baseline + y0)), bits.data());
}

void Font2dBitmap(const double p[3], int width, int height, float xorig, float yorig, const unsigned char* bits)
{
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glRasterPos3dv(p);
    glBitmap(width, height, xorig, yorig, 0, 0, bits);
    glPopClientAttrib();
}

pqFont3d* Font3dCreate(void*, const char* face, int size, int, int)
{
    auto* font = new pqFont3d;
    font->Face = face ? face : "";
    font->Size = size;
    return font;
}

void Font3dDelete(pqFont3d* font)
{
    delete font;
}

pqFontPrintRecorder SetFontPrintRecorder(pqFontPrintRecorder recorder)
{
    pqFontPrintRecorder old = std::move(Recorder());
    Recorder() = std::move(recorder);
    return old;
}
