#pragma once
// Letter case by the ASCII rules alone. The host program runs under the user's locale, where the
// C library's tolower need not pair 'I' with 'i' (Turkish); file names and keywords are ASCII.

namespace tessaline {

constexpr char ascii_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace tessaline
