#pragma once
// A picture read back from an X server's screen (RGB, top row first) and the judges the
// screen tests ask of an area of it: coloured pixels, pixels that are not black, pixels that
// changed, the largest region of one colour. Saved as PNG for a person to look at.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <vector>

namespace trelvo::test {

struct ScreenRect {
    int X = 0, Y = 0, Width = 0, Height = 0;
    bool IsEmpty() const { return Width <= 0 || Height <= 0; }
    int Right() const { return X + Width; }
    int Bottom() const { return Y + Height; }
    int CentreX() const { return X + Width / 2; }
    int CentreY() const { return Y + Height / 2; }
    // Shrunk by margin on every side.
    ScreenRect Inset(int margin) const { return {X + margin, Y + margin, Width - 2 * margin, Height - 2 * margin}; }
    bool operator==(const ScreenRect&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ScreenRect& rect);

struct Rgb {
    std::uint8_t R = 0, G = 0, B = 0;
    bool operator==(const Rgb&) const = default;
    int Max() const;
    int Min() const;
};

class ScreenImage {
public:
    ScreenImage() = default;
    ScreenImage(int width, int height) : m_width(width), m_height(height), m_pixels(std::size_t(width) * height) { }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool IsEmpty() const { return m_pixels.empty(); }
    ScreenRect Bounds() const { return {0, 0, m_width, m_height}; }
    Rgb& At(int x, int y) { return m_pixels[std::size_t(y) * m_width + x]; }
    const Rgb& At(int x, int y) const { return m_pixels[std::size_t(y) * m_width + x]; }

    // The part of the picture inside rect (clipped to it).
    ScreenImage Crop(const ScreenRect& rect) const;
    bool SavePng(const std::filesystem::path& path) const;
    static ScreenImage LoadPng(const std::filesystem::path& path);
    // A JPEG the program wrote (a captured image); empty when it cannot be opened.
    static ScreenImage LoadJpeg(const std::filesystem::path& path);
    // Paints rect (clipped) in one colour: a window over the part judged, left out.
    void Fill(const ScreenRect& rect, Rgb colour = {});

    // Pixels of rect (clipped) for which test holds.
    int Count(const ScreenRect& rect, const std::function<bool(const Rgb&)>& test) const;
    // Pixels whose channels differ by more than chroma: the model's coloured lines and
    // contours, never black, white or the greys of the window's frame.
    int Coloured(const ScreenRect& rect, int chroma = 60) const;
    // Pixels brighter than level in some channel.
    int NotBlack(const ScreenRect& rect, int level = 40) const;
    // Pixels of rect that differ from the same pixel of other by more than tolerance in a channel.
    int Differing(const ScreenImage& other, const ScreenRect& rect, int tolerance = 24) const;
    // The things side by side in a strip (the buttons of a toolbar row): runs of columns, at
    // least minWidth wide, holding pixels that differ from the strip's commonest colour.
    std::vector<ScreenRect> ItemsInRow(const ScreenRect& strip, int minWidth = 6) const;
    // The bounding box of the largest 4-connected region of pixels for which test holds.
    ScreenRect LargestRegion(const ScreenRect& within, const std::function<bool(const Rgb&)>& test) const;

private:
    ScreenRect Clip(const ScreenRect& rect) const;

    int m_width = 0;
    int m_height = 0;
    std::vector<Rgb> m_pixels;
};

}  // namespace trelvo::test
