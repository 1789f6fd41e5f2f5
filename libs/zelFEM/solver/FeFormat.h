#pragma once
// printf into a std::string, with numbers always in the "C" form (the dot), whatever locale
// the process runs under: the C library's printf takes the decimal separator from the locale,
// and the window program runs under the user's. Log lines, messages and files all read the same
// in every country.

#include <cstdarg>
#include <string>

std::string FeFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FeFormatV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
