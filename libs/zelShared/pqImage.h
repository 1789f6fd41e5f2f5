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
// With printBackground 0 the picture is made for white paper (PrepareForWhitePaper);
// otherwise it is kept as the screen shows it.
std::unique_ptr<std::uint8_t[]> ReadRGBAFromScreen(fwgl::GLViewPeer& window, int printBackground, COLORREF background,
                                                   int* width, int* height);

// Every pixel of the background colour (0x00BBGGRR) turns white. What would vanish on white
// is drawn dark: on a dark background the greys mirror (white labels black, their edges
// blended the other way), and any other colour too light for white paper (yellow nodes,
// light annotation colours) is darkened in its own hue. `bytes` counts RGBA bytes.
void PrepareForWhitePaper(std::uint8_t* rgba, std::size_t bytes, COLORREF background);

// Fills 'image' with a copy of the width x height RGBA buffer; false for a null buffer or a
// size the image cannot take.
bool CreateImageFromARGB(CImage& image, const std::uint8_t* rgba, int width, int height);

// Writes the image as a baseline JPEG (quality 0 to 100) through a temporary file beside
// 'path', which takes the name only when the whole file was written; with no more permission
// than 'model' (the model it shows) when the file is new, and never over the model itself.
bool SaveImageAsJpeg(const CImage& image, const std::string& path, int quality = 90, std::string* error = nullptr,
                     const std::string& model = std::string());
