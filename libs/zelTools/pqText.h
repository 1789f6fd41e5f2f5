#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Model texts are UTF-8 in memory. Fixed wide-text fields of binary record images are
// char16_t arrays (UTF-16), so that the images keep their sizes.

std::u16string pqToUtf16(std::string_view utf8);
std::string pqToUtf8(std::u16string_view utf16);

// Copy a text into a fixed wide field: cut to size - 1 code units (never inside a
// surrogate pair), terminated, the rest zero-filled so that record images are reproducible.
void pqSetFixedText(char16_t* field, std::size_t size, std::string_view utf8);
// The text of a fixed wide field, up to its terminator or its end.
std::string pqGetFixedText(const char16_t* field, std::size_t size);

template <std::size_t N>
void pqSetFixedText(char16_t (&field)[N], std::string_view utf8)
{
    pqSetFixedText(field, N, utf8);
}

template <std::size_t N>
std::string pqGetFixedText(const char16_t (&field)[N])
{
    return pqGetFixedText(field, N);
}

// Keep at most maxChars characters (code points) of a UTF-8 text, never cutting one in two.
std::string pqTruncateText(std::string_view utf8, std::size_t maxChars);

// Case rules for every keyword, name, unit and extension the program reads or matches: ASCII
// letters only, whatever the user's locale. The C library's toupper/tolower follow LC_CTYPE,
// and under Turkish rules 'i' and 'I' are no pair. Other bytes (UTF-8 included) stay as they are.
constexpr char pqAsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char pqAsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string pqAsciiUpper(std::string_view s);
std::string pqAsciiLower(std::string_view s);

// Case-insensitive (ASCII letters) three-way comparison, as the model's name-keyed maps use.
int pqCompareNoCase(std::string_view a, std::string_view b);
bool pqStartsWithNoCase(std::string_view text, std::string_view prefix);

struct pqLessNoCase
{
    bool operator()(const std::string& a, const std::string& b) const { return pqCompareNoCase(a, b) < 0; }
};
