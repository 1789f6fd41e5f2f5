/*
 * Reads and writes pictures through libpng and libjpeg and judges areas of them pixel by pixel.
 * Every rectangle a caller passes goes through Clip first, because At checks no bounds. Coloured
 * and NotBlack are Count with a ready-made test, while Differing, ItemsInRow and LargestRegion
 * walk the clipped area themselves. The loaders and SavePng hand the library raw pointers into the
 * row-by-row pixel array, so they depend on an Rgb being three bytes in the order R, G, B.
 */
#include "tests/support/ScreenImage.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>

#include <jpeglib.h>
#include <png.h>

namespace trelvo::test {

// Prints size before position, so {2, 1, 6, 4} reads "6x4+2+1"; a negative X of -5 shows as "+-5".
std::ostream& operator<<(std::ostream& out, const ScreenRect& rect)
{
    return out << rect.Width << "x" << rect.Height << "+" << rect.X << "+" << rect.Y;
}

int Rgb::Max() const
{
    return std::max({R, G, B});
}

int Rgb::Min() const
{
    return std::min({R, G, B});
}

// Clamps both corners rather than the size, so a part cut off on the left or top also shortens the
// rectangle: {-5, 2, 10, 4} in an 8 x 5 picture becomes {0, 2, 5, 3}. A rectangle wholly outside,
// or of negative size, comes out with no area, and the callers' loops then do nothing.
ScreenRect ScreenImage::Clip(const ScreenRect& rect) const
{
    const int x0 = std::clamp(rect.X, 0, m_width), y0 = std::clamp(rect.Y, 0, m_height);
    const int x1 = std::clamp(rect.Right(), 0, m_width), y1 = std::clamp(rect.Bottom(), 0, m_height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void ScreenImage::Fill(const ScreenRect& rect, Rgb colour)
{
    const ScreenRect area = Clip(rect);
    for (int y = area.Y; y < area.Bottom(); ++y)
        for (int x = area.X; x < area.Right(); ++x)
            At(x, y) = colour;
}

ScreenImage ScreenImage::Crop(const ScreenRect& rect) const
{
    const ScreenRect r = Clip(rect);
    ScreenImage part(r.Width, r.Height);
    for (int y = 0; y < r.Height; ++y)
        for (int x = 0; x < r.Width; ++x)
            part.At(x, y) = At(r.X + x, r.Y + y);
    return part;
}

// False when the picture is empty, the file cannot be opened or libpng reports an error.
bool ScreenImage::SavePng(const std::filesystem::path& path) const
{
    if (IsEmpty())
        return false;
    // A folder that cannot be made needs no check here: the fopen below then fails.
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng reports an error in any call below by jumping back here. The file is opened above
    // this point so that the return still closes it, and png and info are not assigned again after
    // it, so their values hold after the jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, m_width, m_height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < m_height; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(&m_pixels[std::size_t(y) * m_width]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Gives an empty picture when the file cannot be opened or decoded.
ScreenImage ScreenImage::LoadPng(const std::filesystem::path& path)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    // Set between the two reads: the first fills in the size, the second converts to this format,
    // three bytes a pixel to match Rgb.
    image.format = PNG_FORMAT_RGB;
    ScreenImage loaded(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, loaded.m_pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    return loaded;
}

ScreenImage ScreenImage::LoadJpeg(const std::filesystem::path& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return {};
    jpeg_decompress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    // A damaged file ends the program through libjpeg's default handler: fine for a test.
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // The colour space must be chosen after the header is read, which sets a default, and before
    // decompression starts, which fixes the output size used below.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    ScreenImage loaded(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    while (info.output_scanline < info.output_height) {
        // Each call decodes one row straight into its place in the picture and moves
        // output_scanline on, which ends the loop.
        JSAMPROW row = reinterpret_cast<JSAMPROW>(&loaded.m_pixels[std::size_t(info.output_scanline) * loaded.m_width]);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return loaded;
}

int ScreenImage::Count(const ScreenRect& rect, const std::function<bool(const Rgb&)>& test) const
{
    const ScreenRect r = Clip(rect);
    int n = 0;
    for (int y = r.Y; y < r.Bottom(); ++y)
        for (int x = r.X; x < r.Right(); ++x)
            n += test(At(x, y)) ? 1 : 0;
    return n;
}

// The limit itself does not count: with chroma 60, (200, 120, 130) has a spread of 80 and counts,
// (160, 100, 100) has exactly 60 and does not.
int ScreenImage::Coloured(const ScreenRect& rect, int chroma) const
{
    return Count(rect, [chroma](const Rgb& p) { return p.Max() - p.Min() > chroma; });
}

int ScreenImage::NotBlack(const ScreenRect& rect, int level) const
{
    return Count(rect, [level](const Rgb& p) { return p.Max() > level; });
}

int ScreenImage::Differing(const ScreenImage& other, const ScreenRect& rect, int tolerance) const
{
    // Pictures of different sizes count as changed throughout the clipped area; this also keeps
    // other.At below within its own pixels.
    if (other.m_width != m_width || other.m_height != m_height)
        return Clip(rect).Width * Clip(rect).Height;
    const ScreenRect r = Clip(rect);
    int n = 0;
    for (int y = r.Y; y < r.Bottom(); ++y)
        for (int x = r.X; x < r.Right(); ++x) {
            const Rgb& a = At(x, y);
            const Rgb& b = other.At(x, y);
            n += std::abs(a.R - b.R) > tolerance || std::abs(a.G - b.G) > tolerance || std::abs(a.B - b.B) > tolerance;
        }
    return n;
}

std::vector<ScreenRect> ScreenImage::ItemsInRow(const ScreenRect& strip, int minWidth) const
{
    const ScreenRect r = Clip(strip);
    std::map<std::tuple<int, int, int>, int> counts;
    for (int y = r.Y; y < r.Bottom(); ++y)
        for (int x = r.X; x < r.Right(); ++x)
            ++counts[{At(x, y).R, At(x, y).G, At(x, y).B}];
    // A strip clipped to nothing has no commonest colour to take.
    if (counts.empty())
        return {};
    const auto common = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                            return a.second < b.second;
                        })->first;
    const Rgb background {static_cast<std::uint8_t>(std::get<0>(common)),
                          static_cast<std::uint8_t>(std::get<1>(common)),
                          static_cast<std::uint8_t>(std::get<2>(common))};
    auto differs = [&](const Rgb& p) {
        // The three channel differences are summed, so a shade 20 off in each channel (60) still
        // passes as background.
        return std::abs(p.R - background.R) + std::abs(p.G - background.G) + std::abs(p.B - background.B) > 60;
    };
    std::vector<ScreenRect> items;
    int start = -1, top = r.Bottom(), bottom = r.Y;
    // Runs one column past the strip, where nothing is looked at, so that an item touching the
    // right edge is closed too.
    for (int x = r.X; x <= r.Right(); ++x) {
        int first = -1, last = -1;
        for (int y = r.Y; x < r.Right() && y < r.Bottom(); ++y)
            if (differs(At(x, y))) {
                if (first < 0)
                    first = y;
                last = y;
            }
        if (first >= 0) {
            if (start < 0)
                start = x, top = first, bottom = last;
            top = std::min(top, first), bottom = std::max(bottom, last);
        } else if (start >= 0) {
            // x is the first column after the run: columns 10 to 15 end at x = 16, 6 wide, and are
            // kept when minWidth is 6. Narrower runs are dropped.
            if (x - start >= minWidth)
                items.push_back({start, top, x - start, bottom - top + 1});
            start = -1;
        }
    }
    return items;
}

// Flood fill with its own stack, so a large region cannot exhaust the call stack. Gives an empty
// rectangle when no pixel passes; test may be asked about the same pixel more than once and must
// answer alike.
ScreenRect ScreenImage::LargestRegion(const ScreenRect& within, const std::function<bool(const Rgb&)>& test) const
{
    const ScreenRect r = Clip(within);
    std::vector<int> label(std::size_t(m_width) * m_height, 0);
    std::vector<int> stack;
    ScreenRect best;
    long bestSize = 0;
    int next = 0;
    for (int y0 = r.Y; y0 < r.Bottom(); ++y0)
        for (int x0 = r.X; x0 < r.Right(); ++x0) {
            const std::size_t start = std::size_t(y0) * m_width + x0;
            if (label[start] || !test(m_pixels[start]))
                continue;
            label[start] = ++next;
            stack.assign(1, static_cast<int>(start));
            long size = 0;
            int minX = x0, maxX = x0, minY = y0, maxY = y0;
            while (!stack.empty()) {
                const int at = stack.back();
                stack.pop_back();
                ++size;
                const int x = at % m_width, y = at / m_width;
                minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
                const int nx[4] = {x - 1, x + 1, x, x};
                const int ny[4] = {y, y, y - 1, y + 1};
                for (int k = 0; k < 4; ++k) {
                    // Checked on x and y before the index is formed: x = -1 would otherwise land
                    // on the last pixel of the row above.
                    if (nx[k] < r.X || nx[k] >= r.Right() || ny[k] < r.Y || ny[k] >= r.Bottom())
                        continue;
                    const std::size_t n = std::size_t(ny[k]) * m_width + nx[k];
                    if (!label[n] && test(m_pixels[n])) {
                        // Labelled when pushed, not when popped, so that no pixel enters the stack
                        // twice and size stays exact.
                        label[n] = next;
                        stack.push_back(static_cast<int>(n));
                    }
                }
            }
            // Of regions equal in size, the one met first, row by row from the top, stays.
            if (size > bestSize) {
                bestSize = size;
                best = {minX, minY, maxX - minX + 1, maxY - minY + 1};
            }
        }
    return best;
}

}  // namespace trelvo::test
