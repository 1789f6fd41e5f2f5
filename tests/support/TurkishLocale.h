#pragma once
// A locale whose letter case rules are not ASCII's (tr_TR.UTF-8: the C library's toupper keeps
// 'i', tolower keeps 'I'). Made by the build beside the decimal-comma locale (DecimalComma.h),
// so no test needs root or the system's list of locales.

#include <map>
#include <string>

namespace trelvo::test {

// The locale's name, and the environment that runs a program under it (LC_ALL, LOCPATH).
const char* TurkishLocaleName();
std::map<std::string, std::string> TurkishEnvironment();

// Switches this process's C locale to it as the window program runs under it: every category
// from the environment, as Qt does at start, then the numbers back to "C", as the program does
// (DecimalComma.h tests those). Restores "C" when it goes. Ok() says whether the locale was had.
class ScopedTurkishLocale {
public:
    ScopedTurkishLocale();
    ~ScopedTurkishLocale();
    ScopedTurkishLocale(const ScopedTurkishLocale&) = delete;
    ScopedTurkishLocale& operator=(const ScopedTurkishLocale&) = delete;
    bool Ok() const { return m_ok; }

private:
    bool m_ok = false;
};

}  // namespace trelvo::test
