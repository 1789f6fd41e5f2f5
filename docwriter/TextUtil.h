#pragma once
// Text as the writers can use it: valid UTF-8, control characters other than the tab shown as
// U+FFFD (XML 1.0 cannot hold them).

#include <string>
#include <string_view>

namespace dw {

std::string SanitizeText(std::string_view text);
std::string XmlEscape(std::string_view text);
// A number as printf's "%.<significant>g" gives it in the "C" locale: the dot whatever the
// process's locale (the program runs under the user's; files and cairo's attributes need the dot).
std::string NumberText(double value, int significant = 6);

}  // namespace dw
