/*
 * Cleans and formats text for output. SanitizeText walks the input by the sequence lengths
 * ValidSequence reports and copies or replaces each piece, XmlEscape swaps the five markup
 * characters for entities, and NumberText formats doubles. XmlEscape does no UTF-8 check, so text
 * of unknown origin goes through SanitizeText first.
 */
#include "docwriter/TextUtil.h"

#include <charconv>

namespace dw {

namespace {

const char kReplacement[] = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at s[i], or 0.
std::size_t ValidSequence(std::string_view s, std::size_t i)
{
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    std::size_t n;
    unsigned cp;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) { n = 2; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { n = 3; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { n = 4; cp = c & 0x07; }
    else return 0;
    // A sequence cut off by the end of the text is invalid, which also keeps the loop below inside
    // the view.
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms and values past Unicode fail here: E0 80 80 decodes to 0, below 0x800, and F4
    // 90 80 80 to 0x110000.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
    if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
    if (cp == 0xFFFE || cp == 0xFFFF) return 0;
    return n;
}

}  // namespace

std::string SanitizeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = ValidSequence(text, i);
        if (n == 0) {
            out += kReplacement;
            // One byte is skipped, so a broken sequence yields a replacement for each byte that
            // starts nothing valid.
            ++i;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (n == 1 && ((c < 0x20 && c != '\t') || c == 0x7F))
            out += kReplacement;
        else
            out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

std::string XmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string NumberText(double value, int significant)
{
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, significant);
    // A failed conversion gives an empty string.
    return std::string(buf, r.ec == std::errc() ? r.ptr : buf);
}

}  // namespace dw
