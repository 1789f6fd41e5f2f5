#include "tests/support/TurkishLocale.h"

#include <cctype>
#include <clocale>
#include <cstdlib>

namespace trelvo::test {

const char* TurkishLocaleName()
{
    return "tr_TR.UTF-8";
}

std::map<std::string, std::string> TurkishEnvironment()
{
    return {{"LC_ALL", TurkishLocaleName()}, {"LOCPATH", TRELVO_TEST_LOCALE_DIR}, {"LANG", TurkishLocaleName()}};
}

ScopedTurkishLocale::ScopedTurkishLocale()
{
    ::setenv("LOCPATH", TRELVO_TEST_LOCALE_DIR, 1);
    // Checked by what it does, not by its name: a locale that pairs 'i' with 'I' is no test.
    m_ok = std::setlocale(LC_ALL, TurkishLocaleName()) != nullptr && std::toupper('i') != 'I'
           && std::tolower('I') != 'i';
    std::setlocale(LC_NUMERIC, "C");
}

ScopedTurkishLocale::~ScopedTurkishLocale()
{
    std::setlocale(LC_ALL, "C");
}

}  // namespace trelvo::test
