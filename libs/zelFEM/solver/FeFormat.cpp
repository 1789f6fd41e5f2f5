/*
 * Formats into a stack buffer first and allocates only for text that does not fit, with the
 * calling thread switched to the "C" locale until the function returns.
 */
#include "libs/zelFEM/solver/FeFormat.h"

#include <clocale>
#include <cstdio>
#include <locale.h>

namespace {

// The "C" locale on this thread while one text is formatted; the process's locale and other
// threads' stay as they are.
class ScopedCNumbers {
public:
    ScopedCNumbers() : m_previous(CLocale() ? uselocale(CLocale()) : nullptr) { }
    ~ScopedCNumbers()
    {
        // Null when the "C" locale could not be created: nothing was switched, so nothing is
        // restored.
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

}  // namespace

std::string FeFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FeFormatV(format, args);
    va_end(args);
    return text;
}

std::string FeFormatV(const char* format, va_list args)
{
    const ScopedCNumbers cNumbers;
    va_list copy;
    // The first vsnprintf uses up the list it is given, so args is kept for the second pass.
    va_copy(copy, args);
    char small[256];
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return {};
    // n leaves out the terminator: 255 characters still fit, 256 need the second pass.
    if (static_cast<std::size_t>(n) < sizeof small)
        return std::string(small, static_cast<std::size_t>(n));
    std::string text(static_cast<std::size_t>(n), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}
