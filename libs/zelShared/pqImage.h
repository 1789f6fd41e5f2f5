#pragma once
// Pictures of a view as files: the window's frame read back as RGBA, copied into a CImage and
// written as a JPEG (libjpeg-turbo), so a capture needs no display.
//
// Failures: ReadRGBAFromScreen gives null when the window has no frame; CreateImageFromARGB
// and SaveImageAsJpeg give false (the second with a reason) and leave no file behind.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/GdiImage.h"
#include "framework/core/WinTypes.h"

namespace fwgl {
class GLViewPeer;
}

// The window's picture as RGBA bytes, rows top down, with its size; null when it has none.
// With printBackground 0 every pixel of the background colour (0x00BBGGRR) turns white, as on
// paper; otherwise the background is kept.
std::unique_ptr<std::uint8_t[]> ReadRGBAFromScreen(fwgl::GLViewPeer& window, int printBackground, COLORREF background,
                                                   int* width, int* height);

// Fills 'image' with a copy of the width x height RGBA buffer; false for a null buffer or a
// size the image cannot take.
bool CreateImageFromARGB(CImage& image, const std::uint8_t* rgba, int width, int height);

// Writes the image as a baseline JPEG (quality 0 to 100) through a temporary file beside
// 'path', which takes the name only when the whole file was written; with no more permission
// than 'model' (the model it shows) when the file is new, and never over the model itself.
bool SaveImageAsJpeg(const CImage& image, const std::string& path, int quality = 90, std::string* error = nullptr,
                     const std::string& model = std::string());
