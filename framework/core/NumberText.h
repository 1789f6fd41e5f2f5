#pragma once
// Numbers as text, the same in every locale. The window program runs under the user's locale
// (a decimal comma in much of the world), while files, settings, typed commands and dialogs
// always use the dot: nothing here reads the C library's or the stream's locale.

#include <string>
#include <string_view>

// The shortest text that reads back to the same double ("0.1", "3605000", "1e-07").
std::string NumberText(double value);

// As printf's "%.<significant>g" gives it in the "C" locale ("0.3", "1e+06").
std::string NumberText(double value, int significant);

// A whole text as a finite double: blanks at both ends, an optional sign, digits with an
// optional fraction and exponent ("2.", ".5", "1E3"). "nan", "inf", hexadecimal, a comma or
// trailing text fail and leave value as it was.
bool ParseNumber(std::string_view text, double& value);

// One printf directive ("%.3f", "%-10g", "%+e") applied to value, always as in the "C" locale.
// The printf family of the C library takes the decimal separator from the process's locale.
std::string FormatRealDirective(const std::string& directive, double value);
