#pragma once
// Words read off a part of the screen, as a person reads a status bar, a title bar or a message:
// the part is enlarged and handed to the tesseract OCR program (scripts/setup installs it).
// Reading is not exact ("l" and "I" look alike in small type): judge with TextHas, which
// compares letters and digits only, in lower case.

#include "tests/support/ScreenImage.h"

#include <filesystem>
#include <optional>
#include <string>

namespace trelvo::test {

// The text in rect of screen; the enlarged part is kept as picture (a PNG) for a person to see
// what was read. Nothing when the OCR program cannot be run.
std::optional<std::string> ReadScreenText(const ScreenImage& screen, const ScreenRect& rect,
                                          const std::filesystem::path& picture);

// Whether text holds words, both taken as their letters and digits in lower case, with the
// look-alikes of small type ("I", "|", "1" for "l"; "0" for "o") made one.
bool TextHas(const std::string& text, const std::string& words);

}  // namespace trelvo::test
