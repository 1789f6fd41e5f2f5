#include "tests/support/DecimalComma.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace trelvo::test {

const char* DecimalCommaLocaleName()
{
    return "de_DE.UTF-8";
}

std::map<std::string, std::string> DecimalCommaEnvironment()
{
    return {
        {"LC_ALL", DecimalCommaLocaleName()}, {"LOCPATH", TRELVO_TEST_LOCALE_DIR}, {"LANG", DecimalCommaLocaleName()}};
}

ScopedDecimalComma::ScopedDecimalComma()
{
    ::setenv("LOCPATH", TRELVO_TEST_LOCALE_DIR, 1);
    // Checked by what it does, not by its name: a locale that prints 0.5 with a dot is no test.
    char text[16];
    m_ok = std::setlocale(LC_ALL, DecimalCommaLocaleName()) != nullptr
           && std::snprintf(text, sizeof text, "%.1f", 0.5) > 0 && std::strcmp(text, "0,5") == 0;
}

ScopedDecimalComma::~ScopedDecimalComma()
{
    std::setlocale(LC_ALL, "C");
}

}  // namespace trelvo::test
