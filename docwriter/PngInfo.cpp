#include "docwriter/PngInfo.h"

#include "docwriter/DocError.h"
#include "docwriter/PictureFile.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace dw {

namespace {

std::uint32_t Be32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

[[noreturn]] void Fail(const std::string& path, const char* reason)
{
    throw DocError("Picture " + path + ": " + reason);
}

}  // namespace

PngInfo ReadPngInfo(const std::string& path)
{
    const std::string bytes = ReadPictureFile(path);
    const std::vector<unsigned char> data(bytes.begin(), bytes.end());
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data.size() < 8 || std::memcmp(data.data(), kSignature, 8) != 0) Fail(path, "not a PNG file");

    PngInfo info;
    bool sawHeader = false, sawData = false;
    std::size_t pos = 8;
    for (;;) {
        if (pos + 8 > data.size()) Fail(path, "the PNG file is truncated");
        std::uint32_t length = Be32(&data[pos]);
        const unsigned char* type = &data[pos + 4];
        if (length > data.size() || pos + 12 + length > data.size()) Fail(path, "the PNG file is truncated");
        const unsigned char* body = &data[pos + 8];
        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 8) {
            info.width = static_cast<int>(Be32(body));
            info.height = static_cast<int>(Be32(body + 4));
            sawHeader = true;
        } else if (std::memcmp(type, "pHYs", 4) == 0 && length >= 9 && body[8] == 1) {
            std::uint32_t ppmX = Be32(body), ppmY = Be32(body + 4);
            if (ppmX > 0 && ppmY > 0) {
                info.dpiX = ppmX * 0.0254;
                info.dpiY = ppmY * 0.0254;
            }
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            sawData = true;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        pos += 12 + length;
    }
    if (!sawHeader || !sawData || info.width <= 0 || info.height <= 0) Fail(path, "the PNG file has no image");
    return info;
}

}  // namespace dw
