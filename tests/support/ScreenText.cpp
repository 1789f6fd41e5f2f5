#include "tests/support/ScreenText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace trelvo::test {

namespace {

// Screen type reads best enlarged, dark on light. Light type on a darker bar (a title bar) is
// made black on white: the lighter pixels are then the few.
ScreenImage Enlarged(const ScreenImage& part, int factor)
{
    auto grey = [](const Rgb& p) { return (p.R + p.G + p.B) / 3; };
    long sum = 0;
    for (int y = 0; y < part.Height(); ++y)
        for (int x = 0; x < part.Width(); ++x)
            sum += grey(part.At(x, y));
    const int mean = static_cast<int>(sum / std::max(1, part.Width() * part.Height()));
    const int lighter = part.Count(part.Bounds(), [&](const Rgb& p) { return grey(p) > mean; });
    const bool lightType = lighter * 2 < part.Width() * part.Height();
    ScreenImage big(part.Width() * factor, part.Height() * factor);
    for (int y = 0; y < big.Height(); ++y)
        for (int x = 0; x < big.Width(); ++x) {
            const int g = grey(part.At(x / factor, y / factor));
            const auto shown = static_cast<std::uint8_t>(lightType ? (g > mean + 16 ? 0 : 255) : g);
            big.At(x, y) = {shown, shown, shown};
        }
    return big;
}

std::string Shell(const std::string& command)
{
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return {};
    std::string out;
    std::array<char, 512> chunk {};
    while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe.get()))
        out += chunk.data();
    return out;
}

std::string Normalised(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (!std::isalnum(c) && c != '|')
            continue;
        char n = static_cast<char>(std::tolower(c));
        if (n == 'i' || n == '|' || n == '1')
            n = 'l';
        if (n == '0')
            n = 'o';
        out += n;
    }
    return out;
}

}  // namespace

std::optional<std::string> ReadScreenText(const ScreenImage& screen, const ScreenRect& rect,
                                          const std::filesystem::path& picture)
{
    const ScreenImage part = screen.Crop(rect);
    // A line of type four times, a dialog twice: enough for the reader, and quick.
    const int factor = part.Height() < 80 ? 4 : 2;
    if (part.IsEmpty() || !Enlarged(part, factor).SavePng(picture))
        return std::nullopt;
    if (Shell("command -v tesseract").empty())
        return std::nullopt;
    // One block of text; the program's notes go to standard error.
    // One thread: beside parallel tests its threads only wait for each other.
    return Shell("OMP_THREAD_LIMIT=1 tesseract '" + picture.string() + "' stdout --psm 6 2>/dev/null");
}

bool TextHas(const std::string& text, const std::string& words)
{
    return Normalised(text).find(Normalised(words)) != std::string::npos;
}

}  // namespace trelvo::test
