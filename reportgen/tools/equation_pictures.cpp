// Draws the steel report's equation pictures from their markup file at build time:
//   equation_pictures EQUATIONS.txt OUTPUT_FOLDER
// One PNG per picture name, its density written into pHYs so that the document sizes it.
#include "reportgen/SteelEquationScales.h"

#include <cairo.h>
#include <pango/pangocairo.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <vector>
#include <string>

namespace {

// Both are in pixels: the white border on each side, and the space between an equation and its
// number.
constexpr int kMargin = 8;
constexpr int kNumberGap = 60;

// Each line holds a picture name, a tab and Pango markup. The map sorts the names, and a name
// given twice keeps its last markup.
std::map<std::string, std::string> ReadRows(const std::string& path)
{
    std::map<std::string, std::string> rows;
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto tab = line.find('\t');
        if (tab == std::string::npos) throw std::runtime_error("no tab in the line: " + line);
        std::string markup;
        for (std::size_t i = tab + 1; i < line.size(); ++i) {
            // A backslash followed by n in the file becomes a real line break, which lets one line
            // of the file hold an equation of several lines. Any other backslash is kept as it
            // stands.
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
                markup += '\n';
                ++i;
            } else {
                markup += line[i];
            }
        }
        rows[line.substr(0, tab)] = markup;
    }
    return rows;
}

// "(F2-2)" for "Eq.F2-2.png" and "Eq.G2-6-with-notes.png"; nothing for "_clean" and the
// descriptive names.
std::string EquationNumber(const std::string& name)
{
    if (name.rfind("Eq.", 0) != 0 || name.find("_clean") != std::string::npos) return {};
    // The 7 is the length of "Eq." plus that of ".png": "Eq.F2-2.png" has 11 characters, so 4 are
    // kept, "F2-2".
    std::string n = name.substr(3, name.size() - 7);
    const auto notes = n.find("-with-notes");
    if (notes != std::string::npos) n.erase(notes);
    return "(" + n + ")";
}

// The caller owns the returned layout and releases it with g_object_unref.
PangoLayout* Layout(cairo_t* cr, const std::string& markup)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Serif");
    // An absolute size is in device units, so the em is 40 pixels whatever the screen resolution.
    // EquationPictureDensity relies on exactly that size.
    pango_font_description_set_absolute_size(font, EquationPictureFontPixels * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    GError* error = nullptr;
    // The markup is parsed once just for its error, because pango_layout_set_markup only logs a
    // warning on bad markup and the tool would go on to draw a wrong picture.
    if (!pango_parse_markup(markup.c_str(), -1, 0, nullptr, nullptr, nullptr, &error)) {
        // The message is copied first, since freeing the error frees its text.
        std::string text = error->message;
        g_error_free(error);
        g_object_unref(layout);
        throw std::runtime_error("bad markup: " + text);
    }
    pango_layout_set_markup(layout, markup.c_str(), -1);
    return layout;
}

void WritePng(cairo_surface_t* surface, const std::string& path, double dpi)
{
    // Pending drawing must reach the pixel memory before it is read directly.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, where setjmp then returns nonzero;
    // the structs and the file are released here before the exception leaves.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        throw std::runtime_error("cannot encode " + path);
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // pHYs counts pixels per metre in whole numbers: 198 dpi / 0.0254 gives 7795.
    const auto ppm = static_cast<png_uint_32>(std::lround(dpi / 0.0254));
    png_set_pHYs(png, info, ppm, ppm, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    std::vector<unsigned char> row(static_cast<std::size_t>(w) * 3);
    for (int y = 0; y < h; ++y) {
        // Rows are found by stride, in bytes, because cairo may pad them. An RGB24 pixel is a
        // 32-bit word in native byte order with red in bits 16 to 23, so the shifts work on any
        // byte order, while copying bytes would not.
        const auto* src = reinterpret_cast<const uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            row[3 * x] = (src[x] >> 16) & 0xFF;
            row[3 * x + 1] = (src[x] >> 8) & 0xFF;
            row[3 * x + 2] = src[x] & 0xFF;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may be written only now, so a full disk can first show up here.
    if (std::fclose(f) != 0) throw std::runtime_error("cannot write " + path);
}

void Draw(const std::string& name, const std::string& markup, const std::filesystem::path& folder)
{
    // The picture's size depends on the text, so the text is measured on a 1 by 1 surface before
    // the real one is created.
    cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* pcr = cairo_create(probe);
    PangoLayout* equation = Layout(pcr, markup);
    const std::string numberText = EquationNumber(name);
    PangoLayout* number = numberText.empty() ? nullptr : Layout(pcr, numberText);
    int ew, eh, nw = 0, nh = 0;
    pango_layout_get_pixel_size(equation, &ew, &eh);
    if (number) pango_layout_get_pixel_size(number, &nw, &nh);
    // An equation 300 wide with a number 120 wide gives 300 + 60 + 120 + 16 = 496 pixels; without
    // a number it is 316.
    const int width = ew + (number ? kNumberGap + nw : 0) + 2 * kMargin;
    const int height = std::max(eh, nh) + 2 * kMargin;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    // RGB24 has no transparency and a new surface is black, so the background is painted white
    // before the black text.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, kMargin, kMargin);
    // The layouts were made for the probe's context and have to be matched to this one before they
    // are shown.
    pango_cairo_update_layout(cr, equation);
    pango_cairo_show_layout(cr, equation);
    if (number) {
        // The number stands at the right, level with the equation's first line.
        cairo_move_to(cr, width - kMargin - nw, kMargin);
        pango_cairo_update_layout(cr, number);
        pango_cairo_show_layout(cr, number);
        g_object_unref(number);
    }
    g_object_unref(equation);
    WritePng(surface, (folder / name).string(), EquationPictureDensity(name));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    cairo_destroy(pcr);
    cairo_surface_destroy(probe);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: equation_pictures EQUATIONS.txt OUTPUT_FOLDER\n";
        return 2;
    }
    try {
        const auto rows = ReadRows(argv[1]);
        std::filesystem::create_directories(argv[2]);
        int missing = 0;
        // A scale row without markup does not stop the run: each one is named, the rest are still
        // drawn, and the exit code 1 then lets a build fail.
        for (const EquationScaleRow& row : EquationImageScales) {
            if (rows.count(row.key)) continue;
            std::cerr << "no equation for " << row.key << "\n";
            ++missing;
        }
        // Every row is drawn: pictures beyond the scale tables (the interaction equations
        // H1-1a and H1-1b) are shown at the scale 1 they are drawn for.
        for (const auto& [name, markup] : rows) Draw(name, markup, argv[2]);
        return missing ? 1 : 0;
    } catch (const std::exception& e) {
        std::cerr << "equation_pictures: " << e.what() << "\n";
        return 1;
    }
}
