#pragma once
// printf into a std::string, of any length. The program's texts keep printf's number forms
// (%g, %.2f, widths for the aligned columns), and some formats are data (a table's column
// format), so this stands in for std::format, which the compilers we build with lack.
// Numbers always take the dot, whatever the process's locale: the C library's own printf
// takes the separator from the locale, so program code formats numbers here (or with
// pqFormatDouble), never with snprintf.

#include <cstdarg>
#include <string>

std::string pqFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string pqFormatV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
