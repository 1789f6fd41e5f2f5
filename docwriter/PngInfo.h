#pragma once
// What the writers need of a PNG file before they embed it: its pixel size and resolution.
// The chunk walk refuses a file that is missing, not a PNG or cut short.

#include <string>

namespace dw {

struct PngInfo {
    int width = 0, height = 0;
    double dpiX = 96, dpiY = 96;  // from pHYs when the file gives metres, else 96
    double WidthPoints() const { return width * 72.0 / dpiX; }
    double HeightPoints() const { return height * 72.0 / dpiY; }
};

// Throws DocError naming the file and the reason.
PngInfo ReadPngInfo(const std::string& path);

}  // namespace dw
