#pragma once
// Numbers in the "C" form on the calling thread for as long as one of these lives. The host
// program may run under the user's locale, whose decimal separator can be a comma; the input
// file, the mesh written and the log always use the dot, and other threads of the host keep
// their own locale.

#include <clocale>
#include <locale.h>

namespace tessaline {

class ScopedCNumbers {
public:
    ScopedCNumbers() : m_previous(CLocale() ? uselocale(CLocale()) : nullptr) { }
    ~ScopedCNumbers()
    {
        if (m_previous)
            uselocale(m_previous);
    }
    ScopedCNumbers(const ScopedCNumbers&) = delete;
    ScopedCNumbers& operator=(const ScopedCNumbers&) = delete;

private:
    static locale_t CLocale()
    {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return c;
    }
    locale_t m_previous;
};

}  // namespace tessaline
