/*
 * Builds exceptions from UTF-16 text, converted to UTF-8, and from printf-style arguments, which
 * are expanded into a string before the argument list is closed.
 */
#include "libs/zelTools/pqException.h"

#include "libs/zelTools/pqFormat.h"
#include "libs/zelTools/pqText.h"

#include <cstdarg>

pqException::pqException(const std::u16string& text) : m_Text(pqToUtf8(text)) {}

pqException pqException::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = pqFormatV(format, args);
    va_end(args);
    return pqException(std::move(text));
}
