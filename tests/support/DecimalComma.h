#pragma once
// A locale whose decimal separator is a comma (de_DE.UTF-8), as much of the world runs the
// program under. The build makes it from the locale sources into a folder of its own, so no
// test needs root or the system's list of locales.

#include <map>
#include <string>

namespace trelvo::test {

// The locale's name, and the environment that runs a program under it (LC_ALL, LOCPATH).
const char* DecimalCommaLocaleName();
std::map<std::string, std::string> DecimalCommaEnvironment();

// Switches this process's C locale to it, every category, as a Qt program does from its
// environment at start; restores "C" when it goes. Ok() says whether the locale was had.
class ScopedDecimalComma {
public:
    ScopedDecimalComma();
    ~ScopedDecimalComma();
    ScopedDecimalComma(const ScopedDecimalComma&) = delete;
    ScopedDecimalComma& operator=(const ScopedDecimalComma&) = delete;
    bool Ok() const { return m_ok; }

private:
    bool m_ok = false;
};

}  // namespace trelvo::test
