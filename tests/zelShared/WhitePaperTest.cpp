// A view's picture made for white paper: the background white, what would vanish on white dark,
// the other colours as on the screen.
#include <array>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "libs/zelShared/pqImage.h"

namespace {

using Pixel = std::array<int, 3>;

Pixel OnPaper(Pixel p, COLORREF background)
{
    std::vector<std::uint8_t> rgba = {std::uint8_t(p[0]), std::uint8_t(p[1]), std::uint8_t(p[2]), 255};
    PrepareForWhitePaper(rgba.data(), rgba.size(), background);
    return {rgba[0], rgba[1], rgba[2]};
}

}  // namespace

TEST(WhitePaper, TheBackgroundTurnsWhiteAndWhatWouldVanishTurnsDark)
{
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255), navy = RGB(0, 0, 64);
    const struct {
        const char* what;
        Pixel screen;
        COLORREF background;
        Pixel paper;
    } cases[] = {
        {"the black background", {0, 0, 0}, black, {255, 255, 255}},
        {"a white label", {255, 255, 255}, black, {0, 0, 0}},
        {"a label's smoothed edge mirrors", {100, 100, 100}, black, {155, 155, 155}},
        {"the grid's grey", {96, 96, 96}, black, {159, 159, 159}},
        {"a yellow node, too light for paper", {255, 255, 0}, black, {153, 153, 0}},
        {"a light annotation colour", {255, 255, 128}, black, {153, 153, 76}},
        {"a red member stays", {255, 0, 0}, black, {255, 0, 0}},
        {"a blue contour band stays", {0, 0, 255}, black, {0, 0, 255}},
        {"a green shell stays", {0, 192, 0}, black, {0, 192, 0}},
        {"a dark background of another colour", {0, 0, 64}, navy, {255, 255, 255}},
        // On a light background the user's dark labels already read on paper: greys stay.
        {"a white background stays white", {255, 255, 255}, white, {255, 255, 255}},
        {"a black label on white stays", {0, 0, 0}, white, {0, 0, 0}},
        {"a grey line on white stays", {128, 128, 128}, white, {128, 128, 128}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OnPaper(c.screen, c.background), c.paper);
    }
}
