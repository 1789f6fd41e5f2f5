/*
 * Turns a window's frame into an opaque RGBA buffer, recolours it for paper on request, and stores
 * an image as a JPEG. The buffer from ReadRGBAFromScreen can be loaded into a CImage by
 * CreateImageFromARGB; SaveImageAsJpeg then drops the alpha, compresses into a temporary file and
 * puts that in place of the target. Fatal libjpeg errors jump back into CompressRgbRows and come
 * out as false with a message.
 */
#include "libs/zelShared/pqImage.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "framework/gl/GLViewPeer.h"
#include "libs/zelTools/pqSafeFile.h"

namespace {

// libjpeg reports fatal errors through a callback that must not return: jump back instead of
// letting it end the program.
struct JpegError {
    // Must stay the first member: OnJpegError gets only a pointer to this manager and casts it
    // back to the whole JpegError.
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, error->Message);
    std::longjmp(error->Jump, 1);
}

// The compression itself; false with the library's message. Kept free of C++ objects with
// destructors, since a fatal error leaves it by longjmp.
bool CompressRgbRows(std::FILE* file, const std::uint8_t* rgb, int width, int height, int quality, std::string* error)
{
    jpeg_compress_struct info;
    JpegError failure;
    info.err = jpeg_std_error(&failure.Manager);
    failure.Manager.error_exit = OnJpegError;
    failure.Message[0] = '\0';
    // setjmp gives 0 on the direct call and 1 when OnJpegError jumps back. It is armed before the
    // compressor is created, so that later errors have a live frame to return to.
    if (setjmp(failure.Jump)) {
        jpeg_destroy_compress(&info);
        if (error)
            *error = failure.Message;
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first. They also fill comp_info, so
    // the sampling factors can only be changed afterwards.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Full-resolution colour: halving it would wash out one-pixel coloured lines.
    for (int c = 0; c < info.num_components; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    while (info.next_scanline < info.image_height) {
        // libjpeg takes a non-const row but only reads it. The write call advances next_scanline,
        // which is what ends this loop.
        JSAMPROW row = const_cast<JSAMPROW>(rgb + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

std::unique_ptr<std::uint8_t[]> ReadRGBAFromScreen(fwgl::GLViewPeer& window, int printBackground, COLORREF background,
                                                   int* width, int* height)
{
    const fwgl::GLImage frame = window.GrabImage();
    // A buffer shorter than its size claims counts as no frame, which keeps the copy below within
    // bounds. The caller's width and height stay untouched on null.
    if (frame.IsEmpty() || frame.Rgba.size() < static_cast<std::size_t>(frame.Width) * frame.Height * 4)
        return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(frame.Width) * frame.Height * 4;
    auto rgba = std::make_unique<std::uint8_t[]>(bytes);
    std::memcpy(rgba.get(), frame.Rgba.data(), bytes);
    if (printBackground == 0)
        PrepareForWhitePaper(rgba.get(), bytes, background);
    // The window's alpha channel says nothing about the picture.
    for (std::size_t i = 3; i < bytes; i += 4)
        rgba[i] = 0xFF;
    *width = frame.Width;
    *height = frame.Height;
    return rgba;
}

// Works in place and leaves alpha alone. On black, a white label mirrors from 255 to 0, while
// yellow (255, 255, 0) is no grey, has lightness 236 and becomes (153, 153, 0).
void PrepareForWhitePaper(std::uint8_t* rgba, std::size_t bytes, COLORREF background)
{
    const int r0 = background & 0xFF, g0 = (background >> 8) & 0xFF, b0 = (background >> 16) & 0xFF;
    // The weights add up to 10000, so the result stays in 0..255 like the channels.
    auto lightness = [](int r, int g, int b) { return (2126 * r + 7152 * g + 722 * b) / 10000; };
    const bool darkBackground = lightness(r0, g0, b0) < 128;
    // Lighter than this a colour is hard to see on white.
    constexpr int TooLight = 178;
    for (std::size_t i = 0; i + 3 < bytes; i += 4) {
        const int r = rgba[i], g = rgba[i + 1], b = rgba[i + 2];
        // Only an exact match is background; blended edge pixels fall through to the rules below.
        if (r == r0 && g == g0 && b == b0) {
            rgba[i] = rgba[i + 1] = rgba[i + 2] = 0xFF;
            continue;
        }
        const bool grey = std::max({r, g, b}) - std::min({r, g, b}) <= 24;
        if (grey && darkBackground) {
            rgba[i] = static_cast<std::uint8_t>(255 - r);
            rgba[i + 1] = static_cast<std::uint8_t>(255 - g);
            rgba[i + 2] = static_cast<std::uint8_t>(255 - b);
        } else if (lightness(r, g, b) > TooLight) {
            rgba[i] = static_cast<std::uint8_t>(r * 3 / 5);
            rgba[i + 1] = static_cast<std::uint8_t>(g * 3 / 5);
            rgba[i + 2] = static_cast<std::uint8_t>(b * 3 / 5);
        }
    }
}

bool CreateImageFromARGB(CImage& image, const std::uint8_t* rgba, int width, int height)
{
    if (!rgba)
        return false;
    return image.CreateFromRGBA(rgba, width, height) != FALSE;
}

bool SaveImageAsJpeg(const CImage& image, const std::string& path, int quality, std::string* error,
                     const std::string& model)
{
    if (image.IsNull()) {
        if (error)
            *error = "the image is empty";
        return false;
    }
    const int width = image.GetWidth(), height = image.GetHeight();
    const std::vector<std::uint8_t>& rgba = image.Rgba();
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    // The loop is bounded by the RGB side, so the image must hold four bytes for each of its
    // pixels.
    for (std::size_t i = 0, j = 0; j < rgb.size(); i += 4, j += 3) {
        rgb[j] = rgba[i];
        rgb[j + 1] = rgba[i + 1];
        rgb[j + 2] = rgba[i + 2];
    }

    std::string reason;
    const std::string temp = pqMakeTempFileBeside(path, &reason, model);
    if (temp.empty()) {
        if (error)
            *error = reason;
        return false;
    }
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    bool written = file && CompressRgbRows(file, rgb.data(), width, height, quality, &reason);
    // Without a file the compression was skipped, so errno is still the one fopen set.
    if (!file)
        reason = std::strerror(errno);
    if (file) {
        // The flush and the close stand before the && so that they run even after a failed
        // compression; the other way round the file would stay open. Either can report a full disk
        // that the earlier writes did not.
        written = std::fflush(file) == 0 && written;
        written = std::fclose(file) == 0 && written;
        if (!written && reason.empty())
            reason = std::strerror(errno);
    }
    if (!written) {
        pqRemoveFileIfPresent(temp);
        if (error)
            *error = reason;
        return false;
    }
    if (!pqReplaceFile(temp, path, &reason, model)) {
        if (error)
            *error = reason;
        return false;
    }
    return true;
}
